/*
 * Paints the window background, panels, controls, glyphs and lettering of the skin with a caller's
 * QPainter. The control functions take an integer rectangle, shrink it by half a pixel for sharp
 * edges, and choose fill, edge and glow from the look; marks such as chevrons or ticks go on top
 * of the body. FillRounded, Glow and Vertical supply the shared rounded bodies, halos and
 * gradients. The painter is the only state they share: many functions leave their pen and brush
 * set on it, so each sets what it needs before drawing, while DrawGlyph and DrawStaticText restore
 * the painter when they finish.
 */
#include "skin_style.h"

#include <QFont>
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace {

// With 0.5 a one-pixel pen, which is centred on its path, covers whole pixels. A QRect at x 10
// with width 30 becomes 10.5 to 39.5, so the edge fills pixel columns 10 and 39 exactly.
QRectF Inset(const QRect& r, qreal by)
{
    return QRectF(r).adjusted(by, by, -by, -by);
}

void FillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& fill, const QColor& edge,
                 qreal edgeWidth = 1.0)
{
    // A width of zero has to become NoPen, since Qt draws a pen of width 0 as a one-pixel line.
    // The pen and brush stay set on the painter afterwards.
    p.setPen(edgeWidth > 0 ? QPen(edge, edgeWidth) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

// The gradient is fixed to the coordinates of r, not to the shape filled with it, so pass the
// rectangle of the shape itself.
QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A soft halo of the accent colour just outside a rounded rectangle.
void Glow(QPainter& p, const QRectF& r, qreal radius, const QColor& colour, int strength)
{
    p.setBrush(Qt::NoBrush);
    // Three strokes on the same path, 6, 4 and 2 wide, overlap so that the light is strongest at
    // the edge. A strength of 120 gives alphas of 30, 40 and 60. Half of each stroke falls inside
    // the rectangle, so callers draw the body after the glow to cover it. The halo reaches 3
    // pixels outside r.
    for (int i = 3; i >= 1; --i) {
        p.setPen(QPen(WithAlpha(colour, strength / (i + 1)), 2.0 * i));
        p.drawRoundedRect(r, radius, radius);
    }
}

} // namespace

// The colour is taken by value, so the palette constants passed in stay unchanged. Alpha runs from
// 0 (clear) to 255 (solid).
QColor WithAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The top-left and bottom-right corners are cut by 26 pixels, the other two by 12. The left end of
// the notch is fixed and the right end follows the width: at 1000 wide its floor runs from x 238
// to 750. The width must exceed 488, or the two ends would cross.
QPainterPath WindowOutline(QSize size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal big = 26;
    const qreal small = 12;
    QPainterPath path;
    path.moveTo(big, 0);
    // The top edge dips into a shallow notch between the logo and the tabs.
    path.lineTo(226, 0);
    path.lineTo(238, 6);
    path.lineTo(w - 250, 6);
    path.lineTo(w - 238, 0);
    path.lineTo(w - small, 0);
    path.lineTo(w, small);
    path.lineTo(w, h - big);
    path.lineTo(w - big, h);
    path.lineTo(small, h);
    path.lineTo(0, h - small);
    path.lineTo(0, big);
    path.closeSubpath();
    return path;
}

void DrawWindowBackground(QPainter& p, QSize size)
{
    const QRectF all(QPointF(0, 0), QSizeF(size));
    p.fillRect(all, Qt::black); // outside the outline: never shown
    const QPainterPath outline = WindowOutline(size);
    p.fillPath(outline, Vertical(all, Palette::WINDOW_TOP, Palette::WINDOW_BOTTOM));

    // The clip keeps the texture, haze and bars inside the outline. It is undone before the rim is
    // drawn, as the clip would cut off the outer half of that stroke.
    p.save();
    p.setClipPath(outline);
    // Fine diagonal hatching, barely visible, gives the surface some texture.
    p.setPen(QPen(QColor(255, 255, 255, 6), 1));
    // Each line leans right by the full height, so the start lies one height left of the window.
    // Starting at 0 would leave the top-left triangle without hatching.
    for (int x = -size.height(); x < size.width(); x += 6)
        p.drawLine(QPointF(x, size.height()), QPointF(x + size.height(), 0));
    // A red haze behind the logo corner.
    QRadialGradient haze(QPointF(90, 20), 360);
    haze.setColorAt(0, WithAlpha(Palette::ACCENT, 40));
    haze.setColorAt(1, WithAlpha(Palette::ACCENT, 0));
    // Filling the whole window is fine here: beyond the radius of 360 the gradient continues its
    // last stop, which is fully transparent.
    p.fillRect(all, haze);
    // Title bar and bottom bar.
    p.fillRect(QRectF(0, 0, size.width(), 60), QColor(0, 0, 0, 70));
    // The accent line is the last pixel row of the 60-pixel title bar, row 59. The bottom bar has
    // its line on its first row instead.
    p.fillRect(QRectF(0, 59, size.width(), 1), WithAlpha(Palette::ACCENT, 120));
    p.fillRect(QRectF(0, size.height() - 64, size.width(), 64), QColor(0, 0, 0, 60));
    p.fillRect(QRectF(0, size.height() - 64, size.width(), 1), Palette::PANEL_EDGE);
    p.restore();

    // Accent rim along the outline.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(WithAlpha(Palette::ACCENT, 150), 2));
    p.drawPath(outline);
}

// The top-left and bottom-right corners are cut by 10 pixels. The fill is slightly transparent, so
// a little of what lies beneath shows through.
void DrawPanel(QPainter& p, const QRect& r)
{
    const QRectF f = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    const qreal cut = 10;
    shape.moveTo(f.left() + cut, f.top());
    shape.lineTo(f.right(), f.top());
    shape.lineTo(f.right(), f.bottom() - cut);
    shape.lineTo(f.right() - cut, f.bottom());
    shape.lineTo(f.left(), f.bottom());
    shape.lineTo(f.left(), f.top() + cut);
    shape.closeSubpath();
    p.setPen(QPen(Palette::PANEL_EDGE, 1));
    p.setBrush(Vertical(f, QColor(0x17, 0x1b, 0x24, 235), QColor(0x10, 0x13, 0x19, 235)));
    p.drawPath(shape);
    // Accent tick on the top-left corner.
    p.setPen(QPen(Palette::ACCENT, 2));
    // The tick starts 2 pixels after the corner cut and is 40 long, so a panel should be wider
    // than 52 pixels to hold it.
    p.drawLine(QPointF(f.left() + cut + 2, f.top() + 0.5),
               QPointF(f.left() + cut + 42, f.top() + 0.5));
}

void DrawWell(QPainter& p, const QRect& r)
{
    // The frame grows outwards because the rectangle itself belongs to the child control. At 3.5
    // pixels the edge line fills the fourth pixel out, which leaves three black pixels between it
    // and the control.
    const QRectF f = QRectF(r).adjusted(-3.5, -3.5, 3.5, 3.5);
    FillRounded(p, f, 4, QColor(0, 0, 0), Palette::CONTROL_EDGE);
}

// A primary button differs only in the normal and over looks; pressed, both kinds are the same.
void DrawButton(QPainter& p, const QRect& r, Look look, bool primary)
{
    const QRectF f = Inset(r, 0.5);
    const qreal radius = 5;
    switch (look) {
    case Look::Normal:
        if (primary)
            FillRounded(p, f, radius,
                        Vertical(f, QColor(0x5a, 0x12, 0x22), QColor(0x3a, 0x0b, 0x16)),
                        WithAlpha(Palette::ACCENT, 200));
        else
            FillRounded(p, f, radius, Vertical(f, QColor(0x22, 0x27, 0x33), Palette::CONTROL),
                        Palette::CONTROL_EDGE);
        break;
    case Look::Over:
        Glow(p, f, radius, Palette::ACCENT, primary ? 120 : 70);
        FillRounded(p, f, radius,
                    primary
                        ? QBrush(Vertical(f, QColor(0x72, 0x18, 0x2c), QColor(0x4c, 0x0e, 0x1c)))
                        : QBrush(Vertical(f, QColor(0x2c, 0x33, 0x42), Palette::CONTROL_OVER)),
                    Palette::ACCENT);
        break;
    case Look::Down:
        FillRounded(p, f, radius, Vertical(f, QColor(0x2a, 0x08, 0x10), Palette::ACCENT_DARK),
                    Palette::ACCENT, 1.5);
        // The bar is inset by 6 pixels on each side to stay clear of the rounded corners, whose
        // radius is 5.
        p.fillRect(QRectF(f.left() + 6, f.bottom() - 3, f.width() - 12, 2), Palette::ACCENT);
        break;
    }
}

// The shape is a parallelogram whose top edge sits 10 pixels to the right of its bottom edge.
// Being no rounded rectangle, it sets its own pen and brush instead of using FillRounded.
void DrawTab(QPainter& p, const QRect& r, Look look)
{
    const QRectF f = Inset(r, 0.5);
    QPainterPath shape; // a slanted tab
    const qreal slant = 10;
    shape.moveTo(f.left() + slant, f.top());
    shape.lineTo(f.right(), f.top());
    shape.lineTo(f.right() - slant, f.bottom());
    shape.lineTo(f.left(), f.bottom());
    shape.closeSubpath();
    switch (look) {
    case Look::Normal:
        p.setPen(QPen(Palette::CONTROL_EDGE, 1));
        p.setBrush(WithAlpha(Palette::CONTROL, 200));
        p.drawPath(shape);
        break;
    case Look::Over:
        p.setPen(QPen(WithAlpha(Palette::ACCENT, 200), 1));
        p.setBrush(Vertical(f, QColor(0x2e, 0x35, 0x45), Palette::CONTROL_OVER));
        p.drawPath(shape);
        break;
    case Look::Down:
        p.setPen(QPen(Palette::ACCENT, 1.5));
        p.setBrush(Vertical(f, QColor(0x6a, 0x14, 0x28), QColor(0x2a, 0x08, 0x10)));
        p.drawPath(shape);
        // The bottom edge ends at right - 10 because of the slant. Starting at left + 4 and being
        // 18 narrower, the bar ends at right - 14, so it stops 4 pixels short of both bottom
        // corners.
        p.fillRect(QRectF(f.left() + 4, f.bottom() - 2.5, f.width() - 18, 2.5), Palette::ACCENT);
        break;
    }
}

void DrawCaption(QPainter& p, const QRect& r, Look look)
{
    // In the normal look nothing is painted, and whatever is already in the image stays visible
    // behind the text.
    if (look == Look::Normal)
        return;
    const QRectF f = Inset(r, 0.5);
    QLinearGradient g(f.topLeft(), f.topRight());
    g.setColorAt(0, WithAlpha(Palette::ACCENT, look == Look::Down ? 70 : 45));
    g.setColorAt(1, WithAlpha(Palette::ACCENT, 0));
    p.fillRect(f, g);
    p.fillRect(QRectF(f.left(), f.top() + 3, 2, f.height() - 6), Palette::ACCENT);
}

void DrawDropdown(QPainter& p, const QRect& r, Look look)
{
    const QRectF f = Inset(r, 0.5);
    const qreal radius = 4;
    QColor chevron = Palette::MUTED_TEXT;
    switch (look) {
    case Look::Normal:
        FillRounded(p, f, radius, Palette::WELL, Palette::CONTROL_EDGE);
        break;
    case Look::Over:
        Glow(p, f, radius, Palette::ACCENT, 60);
        FillRounded(p, f, radius, QColor(0x16, 0x1a, 0x23), Palette::ACCENT);
        chevron = Palette::ACCENT;
        break;
    case Look::Down:
        FillRounded(p, f, radius, Palette::ACCENT_DARK, Palette::ACCENT, 1.5);
        chevron = Qt::white;
        break;
    }
    // Separator and chevron on the right.
    const qreal sx = f.right() - 24;
    p.setPen(
        QPen(look == Look::Normal ? Palette::CONTROL_EDGE : WithAlpha(Palette::ACCENT, 160), 1));
    p.drawLine(QPointF(sx, f.top() + 6), QPointF(sx, f.bottom() - 6));
    DrawGlyph(p, QRectF(sx + 6, f.center().y() - 6, 12, 12), Glyph::Chevron, chevron, 1.8);
}

void DrawRadio(QPainter& p, const QRect& r, Look look)
{
    // The ring leaves 5 pixels free on the shorter side: an item of 30 by 24 gets a diameter of
    // 14. Both sides must be larger than 10. The centre is taken from a QRectF because
    // QRect::center() rounds to whole pixels.
    const qreal d = std::min(r.width(), r.height()) - 10;
    const QRectF ring(QRectF(r).center().x() - d / 2, QRectF(r).center().y() - d / 2, d, d);
    if (look != Look::Normal) {
        QRadialGradient halo(ring.center(), d);
        halo.setColorAt(0, WithAlpha(Palette::ACCENT, look == Look::Down ? 90 : 60));
        halo.setColorAt(1, WithAlpha(Palette::ACCENT, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        // The last two arguments are radii, so the halo is twice as wide as the ring. It is drawn
        // first, and the ring's own fill then covers its middle.
        p.drawEllipse(ring.center(), d, d);
    }
    p.setPen(QPen(look == Look::Normal ? Palette::MUTED_TEXT : Palette::ACCENT, 2));
    p.setBrush(Palette::WELL);
    p.drawEllipse(ring);
    if (look == Look::Down) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::ACCENT);
        p.drawEllipse(ring.center(), d / 4.5, d / 4.5);
    }
}

void DrawCheck(QPainter& p, const QRect& r, Look look)
{
    const QRectF f = Inset(r, 0.5);
    // Half the height as corner radius makes the ends full semicircles.
    const qreal radius = f.height() / 2;
    switch (look) {
    case Look::Normal:
        FillRounded(p, f, radius, Palette::CONTROL, Palette::CONTROL_EDGE);
        break;
    case Look::Over:
        Glow(p, f, radius, Palette::ACCENT, 60);
        FillRounded(p, f, radius, Palette::CONTROL_OVER, Palette::ACCENT);
        break;
    case Look::Down:
        FillRounded(p, f, radius, Palette::ACCENT_DARK, Palette::ACCENT, 1.5);
        break;
    }
    const qreal s = 12;
    const QRectF box(f.left() + 9, f.center().y() - s / 2, s, s);
    p.setPen(QPen(look == Look::Normal ? Palette::MUTED_TEXT : Palette::ACCENT, 1.5));
    p.setBrush(look == Look::Down ? QBrush(Palette::ACCENT) : QBrush(Palette::WELL));
    p.drawRoundedRect(box, 2.5, 2.5);
    if (look == Look::Down) {
        QPainterPath tick;
        // In the 12-pixel box the tick runs from (2.5, 6) down to (5, 9) and up to (9.5, 3). The
        // brush is cleared below, since drawPath would otherwise fill the open path.
        tick.moveTo(box.left() + 2.5, box.center().y());
        tick.lineTo(box.left() + 5, box.bottom() - 3);
        tick.lineTo(box.right() - 2.5, box.top() + 3);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

// Here the glow marks the down look, not the over look as on buttons and dropdowns. It spreads
// past the item, so neighbours drawn later can cover part of it.
void DrawSegment(QPainter& p, const QRect& r, Look look)
{
    const QRectF f = Inset(r, 0.5);
    switch (look) {
    case Look::Normal:
        FillRounded(p, f, 3, Vertical(f, QColor(0x1f, 0x24, 0x2f), Palette::CONTROL),
                    Palette::CONTROL_EDGE);
        break;
    case Look::Over:
        FillRounded(p, f, 3, Vertical(f, QColor(0x2e, 0x35, 0x44), Palette::CONTROL_OVER),
                    Palette::ACCENT);
        break;
    case Look::Down:
        Glow(p, f, 3, Palette::ACCENT, 80);
        FillRounded(p, f, 3, Vertical(f, QColor(0x70, 0x16, 0x2a), QColor(0x3a, 0x0b, 0x16)),
                    Palette::ACCENT, 1.5);
        break;
    }
}

void DrawCell(QPainter& p, const QRect& r, Look look)
{
    const QRectF f = Inset(r, 0.5);
    switch (look) {
    case Look::Normal:
        FillRounded(p, f, 2, Palette::WELL, Palette::CONTROL_EDGE);
        break;
    case Look::Over:
        FillRounded(p, f, 2, QColor(0x2a, 0x30, 0x3e), Palette::ACCENT);
        break;
    case Look::Down:
        FillRounded(p, f, 2, QColor(0x3a, 0x42, 0x54), Qt::white);
        break;
    }
}

// Over and down are drawn the same. The factors are percentages of the brightness: darker(140)
// divides by 1.4, so a full blue of 255 drops to about 182. lighter(115) cannot raise a channel
// already at 255, so Qt lowers the saturation and the colour turns paler.
void DrawChip(QPainter& p, const QRect& r, Look look, const QColor& colour)
{
    const QRectF f = Inset(r, 0.5);
    if (look != Look::Normal)
        Glow(p, f, 3, colour, 160);
    FillRounded(p, f, 3, look == Look::Normal ? colour.darker(140) : colour.lighter(115),
                look == Look::Normal ? colour.darker(200) : Qt::white);
}

void DrawEndCap(QPainter& p, const QRect& r, Look look)
{
    const QRectF f = Inset(r, 0.5);
    const QColor colour = look == Look::Normal ? Palette::CONTROL_EDGE : Palette::ACCENT;
    if (look != Look::Normal)
        FillRounded(p, f, 3, Palette::CONTROL_OVER, WithAlpha(Palette::ACCENT, 160));
    // Two stacked chevrons pointing at the end of the scale.
    const QRectF a(f.center().x() - 9, f.center().y() - 6, 12, 12);
    // The painter is turned by -90 degrees around the centre of the first chevron, so both point
    // right. Inside the turned system a shift of 7 downwards becomes 7 to the right on the image,
    // which puts the second chevron beside the first. The restore is needed so that later drawing
    // is not rotated.
    p.save();
    p.translate(a.center());
    p.rotate(-90);
    p.translate(-a.center());
    DrawGlyph(p, a, Glyph::Chevron, colour, 2);
    DrawGlyph(p, a.translated(0, 7), Glyph::Chevron, colour, 2);
    p.restore();
}

// Over and down share the same fill and differ only in the edge, accent against white.
void DrawValue(QPainter& p, const QRect& r, Look look)
{
    const QRectF f = Inset(r, 0.5);
    const qreal radius = f.height() / 2;
    if (look == Look::Normal)
        FillRounded(p, f, radius, Palette::WELL, Palette::CONTROL_EDGE);
    else
        FillRounded(p, f, radius, QColor(0x16, 0x1a, 0x23),
                    look == Look::Over ? Palette::ACCENT : Qt::white);
}

void DrawTrack(QPainter& p, const QRect& r, Look look)
{
    const QRectF f = Inset(r, 0.5);
    if (look == Look::Down) {
        // The whole bar lit; the window shows the left part of it for the current value.
        QLinearGradient g(f.topLeft(), f.topRight());
        g.setColorAt(0, QColor(0x7a, 0x10, 0x28));
        g.setColorAt(1, Palette::ACCENT);
        FillRounded(p, f, 3, g, Palette::ACCENT);
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.drawLine(QPointF(f.left() + 3, f.top() + 2), QPointF(f.right() - 3, f.top() + 2));
    } else {
        FillRounded(p, f, 3, Palette::WELL,
                    look == Look::Over ? Palette::ACCENT : Palette::CONTROL_EDGE);
    }
    // Ticks every tenth of the range.
    p.setPen(QPen(look == Look::Down ? QColor(255, 255, 255, 90) : QColor(255, 255, 255, 30), 1));
    // Only the nine inner ticks are drawn, as the ends of the range are the edges of the bar.
    // Rounding and then adding 0.5 keeps each line on one pixel column: with a left edge of 10.5
    // and a width of 199, the first tick moves from 30.4 to 30.5.
    for (int i = 1; i < 10; ++i) {
        const qreal x = std::round(f.left() + f.width() * i / 10) + 0.5;
        p.drawLine(QPointF(x, f.bottom() - 6), QPointF(x, f.bottom() - 2));
    }
}

// Coordinates are fractions of r, so a glyph scales with its box, but the pen width does not.
// Strokes that touch the edge of r reach half a pen width beyond it. The saved state spares
// callers from losing their pen and brush.
void DrawGlyph(QPainter& p, const QRectF& r, Glyph glyph, const QColor& colour, qreal width)
{
    p.save();
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = r.center();
    const qreal w = r.width();
    const qreal h = r.height();
    switch (glyph) {
    case Glyph::Minimise:
        p.drawLine(QPointF(r.left() + w * 0.2, c.y() + h * 0.15),
                   QPointF(r.right() - w * 0.2, c.y() + h * 0.15));
        break;
    case Glyph::Close:
        p.drawLine(QPointF(r.left() + w * 0.22, r.top() + h * 0.22),
                   QPointF(r.right() - w * 0.22, r.bottom() - h * 0.22));
        p.drawLine(QPointF(r.right() - w * 0.22, r.top() + h * 0.22),
                   QPointF(r.left() + w * 0.22, r.bottom() - h * 0.22));
        break;
    case Glyph::Globe:
        p.drawEllipse(c, w * 0.42, h * 0.42);
        p.drawEllipse(c, w * 0.18, h * 0.42);
        p.drawLine(QPointF(c.x() - w * 0.42, c.y()), QPointF(c.x() + w * 0.42, c.y()));
        break;
    case Glyph::Wave: {
        QPainterPath wave;
        wave.moveTo(r.left(), c.y());
        // One full sine period in 24 straight pieces. The sine is subtracted because y grows
        // downwards, so the wave rises first and peaks at i = 6, 0.35 of the height above the
        // centre.
        for (int i = 1; i <= 24; ++i) {
            const qreal t = i / 24.0;
            wave.lineTo(r.left() + w * t, c.y() - std::sin(t * 2 * M_PI) * h * 0.35);
        }
        p.drawPath(wave);
        break;
    }
    case Glyph::Bolt: {
        QPainterPath bolt;
        bolt.moveTo(c.x() + w * 0.12, r.top());
        bolt.lineTo(c.x() - w * 0.28, c.y() + h * 0.06);
        bolt.lineTo(c.x() + w * 0.02, c.y() + h * 0.06);
        bolt.lineTo(c.x() - w * 0.12, r.bottom());
        bolt.lineTo(c.x() + w * 0.28, c.y() - h * 0.08);
        bolt.lineTo(c.x() - w * 0.02, c.y() - h * 0.08);
        bolt.closeSubpath();
        p.drawPath(bolt);
        break;
    }
    case Glyph::Sun:
        // The only filled glyph. Its eight rays, 45 degrees apart, run from 0.32 to 0.46 of the
        // box and leave a gap around the disc of radius 0.2.
        p.setBrush(colour);
        p.drawEllipse(c, w * 0.2, h * 0.2);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(QPointF(c.x() + std::cos(a) * w * 0.32, c.y() + std::sin(a) * h * 0.32),
                       QPointF(c.x() + std::cos(a) * w * 0.46, c.y() + std::sin(a) * h * 0.46));
        }
        break;
    case Glyph::Off:
        p.drawEllipse(c, w * 0.4, h * 0.4);
        // In a square box the slash ends on the ring, since 0.4 times the cosine of 45 degrees is
        // about 0.28.
        p.drawLine(QPointF(c.x() - w * 0.28, c.y() + h * 0.28),
                   QPointF(c.x() + w * 0.28, c.y() - h * 0.28));
        break;
    case Glyph::Warning: {
        QPainterPath tri;
        tri.moveTo(c.x(), r.top());
        tri.lineTo(r.right(), r.bottom());
        tri.lineTo(r.left(), r.bottom());
        tri.closeSubpath();
        p.drawPath(tri);
        p.drawLine(QPointF(c.x(), r.top() + h * 0.35), QPointF(c.x(), r.top() + h * 0.65));
        // A point takes its size from the pen, and the round cap makes it a dot as wide as the
        // stroke.
        p.drawPoint(QPointF(c.x(), r.top() + h * 0.82));
        break;
    }
    // It points down; callers that need another direction rotate the painter first.
    case Glyph::Chevron:
        p.drawPolyline(QPolygonF({QPointF(r.left() + w * 0.2, r.top() + h * 0.35),
                                  QPointF(c.x(), r.top() + h * 0.65),
                                  QPointF(r.right() - w * 0.2, r.top() + h * 0.35)}));
        break;
    }
    p.restore();
}

// The normal look has no background, only the muted glyph. danger changes the colours of the over
// and down looks alone.
void DrawIconButton(QPainter& p, const QRect& r, Look look, Glyph glyph, bool danger)
{
    const QRectF f = Inset(r, 0.5);
    QColor icon = Palette::MUTED_TEXT;
    if (look == Look::Over) {
        FillRounded(p, f, 4,
                    danger ? QBrush(QColor(0xc8, 0x1e, 0x3c)) : QBrush(Palette::CONTROL_OVER),
                    danger ? Palette::ACCENT : Palette::CONTROL_EDGE);
        icon = Qt::white;
    } else if (look == Look::Down) {
        FillRounded(p, f, 4,
                    danger ? QBrush(QColor(0x8a, 0x10, 0x26)) : QBrush(Palette::ACCENT_DARK),
                    Palette::ACCENT);
        icon = Qt::white;
    }
    // The icon box is 17 pixels smaller than the item each way, half a pixel and 8 more per side,
    // so an item 30 wide leaves 13 for the glyph.
    DrawGlyph(p, f.adjusted(8, 8, -8, -8), glyph, icon, 1.8);
}

void DrawStaticText(QPainter& p, const QRectF& r, const QString& text, int pixelSize,
                    const QColor& colour, int flags, bool bold, qreal letterSpacing)
{
    // Qt substitutes another font where this one is not installed, which changes the lettering in
    // the images. The size is set in pixels so that it does not depend on the resolution of the
    // paint device.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
    p.restore();
}
