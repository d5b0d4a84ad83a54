// The parts every page image shares: background, logo and header strip.
#include "skin_pages.h"

#include "core/model/pointer_state.h"
#include "core/skin/pointer_actions.h"

QRect ToQRect(const LayoutItem& item)
{
    return QRect(item.x, item.y, item.width, item.height);
}

// Header items are indexed in the main layout, so only hover.main is filled, whichever page is
// asked. The first page that acts on the item settles the answer.
Look HeaderItemLook(int item, Look look)
{
    HoverItems hover;
    hover.main = item;
    for (uint8_t page : {PAGE_MAIN, PAGE_ADVANCED, PAGE_COLOUR})
        if (PointerActsOn(page, hover))
            return look;
    return Look::Normal;
}

// The index goes into the one hover field that belongs to the page, because the same number means
// a different item in each layout. A page other than main or advanced is taken as the colour page.
Look PageItemLook(uint8_t page, int item, Look look)
{
    HoverItems hover;
    if (page == PAGE_MAIN)
        hover.main = item;
    else if (page == PAGE_ADVANCED)
        hover.advanced = item;
    else
        hover.colour = item;
    return PointerActsOn(page, hover) ? look : Look::Normal;
}

namespace {

void DrawLogo(QPainter& p)
{
    // An angular emblem followed by the model name.
    QPainterPath emblem;
    emblem.moveTo(30, 16);
    emblem.lineTo(52, 16);
    emblem.lineTo(44, 30);
    emblem.lineTo(52, 44);
    emblem.lineTo(30, 44);
    emblem.lineTo(38, 30);
    emblem.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::ACCENT);
    p.drawPath(emblem);
    p.setBrush(WithAlpha(Palette::ACCENT, 110));
    // The fainter copy spans x 44 to 66, overlaps the first emblem (30 to 52) and ends before the
    // lettering at 76.
    p.drawPath(emblem.translated(14, 0));
    DrawStaticText(p, QRectF(76, 10, 170, 28), QStringLiteral("TZ-608"), 24, Qt::white,
                   Qt::AlignLeft | Qt::AlignVCenter, true, 1.5);
    DrawStaticText(p, QRectF(78, 36, 170, 14), QStringLiteral("GAMING MOUSE"), 10,
                   Palette::MUTED_TEXT, Qt::AlignLeft | Qt::AlignVCenter, false, 3);
}

// The numbers are positions in the main layout, so a reordered layout needs this switch changed
// too. Items without a case get a plain button.
void DrawHeaderItem(QPainter& p, int k, const QRect& r, Look look)
{
    switch (k) {
    case 1:
        DrawCaption(p, r, look);
        break;
    case 3:
        DrawButton(p, r, look, true);
        break;
    case 9:
    case 10:
    case 11:
        DrawTab(p, r, look);
        break;
    case 12:
        DrawIconButton(p, r, look, Glyph::Minimise, false);
        break;
    case 13:
        DrawIconButton(p, r, look, Glyph::Close, true);
        break;
    case 19:
        DrawButton(p, r, look);
        DrawGlyph(p, QRectF(r.left() + 6, r.center().y() - 6, 12, 12), Glyph::Globe,
                  look == Look::Normal ? Palette::MUTED_TEXT : Palette::ACCENT, 1.2);
        break;
    default:
        DrawButton(p, r, look);
        break;
    }
}

} // namespace

QImage NewWindowImage(const SkinLayouts& layouts, Look look)
{
    // A new QImage holds undefined pixels. DrawWindowBackground fills the whole rectangle, so it
    // has to run before the logo and the header items.
    QImage image(WINDOW_SIZE, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawWindowBackground(p, WINDOW_SIZE);
    DrawLogo(p);
    for (int k = 0; k < 20; ++k)
        DrawHeaderItem(p, k, ToQRect(layouts.m_mainItems[k]), HeaderItemLook(k, look));
    return image;
}

QImage PaintMask(QSize size, const QPainterPath& outline)
{
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter p(&mask);
    p.fillPath(outline, Qt::black); // no antialiasing: every pixel is clearly in or out
    return mask;
}
