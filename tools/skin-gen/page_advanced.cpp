// The advanced page: macro editor, pointer and wheel speed, rapid-fire interval.
#include "skin_pages.h"

#include "core/model/pointer_state.h"

namespace {

// Treats right and bottom as exclusive, while QRect's corner constructor includes both corners.
// Left 10 and right 30 thus cover pixels 10 to 29, a width of 20.
QRect ControlRect(const LayoutRect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

QImage PaintAdvancedPage(const SkinLayouts& layouts, Look pageLook)
{
    QImage image = NewWindowImage(layouts, pageLook);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    auto rect = [&](int k) { return ToQRect(layouts.m_advancedItems[k]); };

    DrawPanel(p, QRect(24, 122, 576, 474));
    DrawPanel(p, QRect(616, 122, 360, 474));
    for (const LayoutRect& control : g_controlRects)
        DrawWell(p, ControlRect(control));

    // The item number alone picks the kind of control, so these ranges must follow the layout's
    // numbering. Items 28, 29 and 34 to 37 fall through to captions.
    for (int k = 0; k <= 37; ++k) {
        const QRect r = rect(k);
        // The look is decided per item, so one page image can mix looks.
        const Look look = PageItemLook(PAGE_ADVANCED, k, pageLook);
        if (k <= 5 || k == 31 || k == 32)
            DrawButton(p, r, look);
        else if (k == 6 || k == 7)
            DrawCheck(p, r, look);
        else if (k >= 8 && k <= 27)
            DrawSegment(p, r, look);
        else if (k == 30)
            DrawTrack(p, r, look);
        else if (k == 33)
            DrawValue(p, r, look);
        else
            DrawCaption(p, r, look);
    }
    // The record button carries a red dot.
    const QRect record = rect(4);
    // Comes after the loop, since drawing button 4 later would paint over the dot. Its colour
    // follows that button's look.
    p.setPen(Qt::NoPen);
    p.setBrush(PageItemLook(PAGE_ADVANCED, 4, pageLook) == Look::Normal ? QColor(0xc0, 0x20, 0x30)
                                                                        : QColor(0xff, 0x30, 0x40));
    p.drawEllipse(QPointF(record.left() + 13, record.center().y() + 0.5), 4.5, 4.5);
    // Event counters sit on small plates.
    for (int k : {43, 44})
        DrawValue(p, rect(k), Look::Normal);
    return image;
}
