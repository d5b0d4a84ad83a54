// The main page: mouse picture, button assignment, wheel and the DPI grid.
#include "mouse_art.h"
#include "skin_pages.h"

#include "core/model/pointer_state.h"

namespace {

// The painter's fill colours of the four DPI levels.
const QColor LEVEL_COLOURS[4] = {QColor(0, 0, 255), QColor(255, 0, 255), QColor(255, 0, 0),
                                 QColor(128, 0, 255)};
const char* const STEP_LABELS[12] = {"200",  "400",  "600",  "800",  "1000", "1200",
                                     "1600", "2000", "2400", "3200", "4000", "4800"};

// The gaps between these ranges belong to real controls: 25 to 31 are dropdowns, 41 and 42
// segments, 46 to 49 check boxes. The ranges must stay in step with the chain in PaintMainPage.
bool IsCaption(int k)
{
    return (k >= 20 && k <= 24) || (k >= 32 && k <= 40) || (k >= 43 && k <= 45) ||
           (k >= 50 && k <= 53);
}

void DrawModelBadge(QPainter& p, const QRect& r, Look look)
{
    DrawValue(p, r, look);
    DrawStaticText(p, r, QStringLiteral("TZ-608  \u00b7  4800 DPI"), 10,
                   look == Look::Normal ? Palette::MUTED_TEXT : Qt::white, Qt::AlignCenter, true,
                   1);
}

} // namespace

QImage PaintMainPage(const SkinLayouts& layouts, Look pageLook)
{
    QImage image = NewWindowImage(layouts, pageLook);
    QPainter p(&image);
    // Render hints belong to a painter, not to the image, so the one set in NewWindowImage does
    // not carry over.
    p.setRenderHint(QPainter::Antialiasing);
    const auto& items = layouts.m_mainItems;
    auto rect = [&](int k) { return ToQRect(items[k]); };

    // The panels go down before the items, which would otherwise be covered. The left panel ends
    // at x 304, 16 pixels before the other two, and both columns end at y 596.
    DrawPanel(p, QRect(24, 122, 280, 474));
    DrawPanel(p, QRect(320, 122, 656, 230));
    DrawPanel(p, QRect(320, 360, 656, 236));

    for (int k = 20; k < 115; ++k) {
        const QRect r = rect(k);
        const Look look = PageItemLook(PAGE_MAIN, k, pageLook);
        if (IsCaption(k))
            DrawCaption(p, r, look);
        else if (k >= 25 && k <= 31)
            DrawDropdown(p, r, look);
        else if (k == 41 || k == 42)
            DrawSegment(p, r, look);
        else if (k >= 46 && k <= 49)
            DrawCheck(p, r, look);
        else if (k >= 54 && k <= 57)
            DrawRadio(p, r, look);
        else if (k >= 58 && k <= 61)
            DrawChip(p, r, look, LEVEL_COLOURS[k - 58]);
        else if (k >= 62 && k <= 65)
            DrawEndCap(p, r, look);
        else if (k >= 66 && k <= 113)
            DrawCell(p, r, look);
        else if (k == 114)
            DrawModelBadge(p, r, look);
    }

    // Step values under the grid columns.
    const QRect lastRow = rect(66 + 36);
    for (int s = 0; s < 12; ++s) {
        // The grid is items 66 to 113, four rows of twelve, so its last row starts at 66 + 36 =
        // 102. With s = 11 this reaches item 113, the last cell.
        const QRect cell = rect(66 + 36 + s);
        DrawStaticText(p, QRectF(cell.center().x() - 16, lastRow.bottom() + 3, 32, 12),
                       QString::fromLatin1(STEP_LABELS[s]), 9, Palette::MUTED_TEXT);
    }

    // The mouse: in the over image every part is lit; the window copies one part at a time.
    MouseParts parts;
    // Items 115 to 121 are the seven mouse parts. The down image draws them unlit, just like the
    // normal one.
    for (int i = 0; i < 7; ++i)
        parts[i] = rect(115 + i);
    DrawMouse(p, parts, pageLook == Look::Over);
    return image;
}
