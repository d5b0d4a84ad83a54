/*
 * Draws the mouse as layered vector shapes, from the light behind it up to the buttons on top. The
 * body, strips and logo have fixed coordinates, while buttons, wheel and side keys follow the
 * rectangles the caller passes, so the two must share one coordinate system. BodyPath supplies the
 * outline for the shell, its shadow, the main buttons' outer edge and the bounds used for
 * centring. FillPart gives the separate parts their normal or lit look.
 */
#include "mouse_art.h"

#include "skin_style.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr qreal CENTRE_X = 164;
constexpr qreal TOP = 166;
constexpr qreal BOTTOM = 500;
constexpr qreal BUTTON_LINE = 302; // where the main buttons end and the palm rest begins

// Three curves run down the left flank and three back up the right. The x values mirror around
// 164, as in 98 and 230, which add up to 328, so a change to one flank needs its twin on the
// other.
QPainterPath BodyPath()
{
    QPainterPath body;
    body.moveTo(CENTRE_X, TOP);
    body.cubicTo(124, TOP, 102, 184, 98, 228);
    body.cubicTo(94, 272, 88, 330, 90, 382);
    body.cubicTo(93, 452, 120, BOTTOM, CENTRE_X, BOTTOM);
    body.cubicTo(208, BOTTOM, 235, 452, 238, 382);
    body.cubicTo(240, 330, 234, 272, 230, 228);
    body.cubicTo(226, 184, 204, TOP, CENTRE_X, TOP);
    body.closeSubpath();
    return body;
}

QPainterPath RectPath(const QRectF& r)
{
    QPainterPath path;
    path.addRect(r);
    return path;
}

QPainterPath Rounded(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// A main button: the body inside the part's area, above the palm line.
QPainterPath MainButton(const QPainterPath& body, const QRect& area)
{
    const QRectF r = QRectF(area).adjusted(1, 1, -1, 0);
    QRectF top = r;
    // Stops the button at y 300 even if its area reaches further down, leaving a gap above the
    // palm line at 302; a shorter area keeps its own bottom.
    top.setBottom(std::min<qreal>(r.bottom(), BUTTON_LINE - 2));
    // Intersecting with the body gives the button the curved outer edge of the shell.
    return body.intersected(RectPath(top));
}

// The gradient runs from top to bottom of the shape's own box, so parts of different heights shade
// alike. When lit, base is ignored. The painter's pen and brush are left changed.
void FillPart(QPainter& p, const QPainterPath& shape, bool lit, const QColor& base)
{
    const QRectF b = shape.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    if (lit) {
        g.setColorAt(0, QColor(0xff, 0x5a, 0x78));
        g.setColorAt(1, QColor(0xb0, 0x14, 0x34));
    } else {
        g.setColorAt(0, base.lighter(130));
        g.setColorAt(1, base);
    }
    p.setPen(QPen(lit ? QColor(0xff, 0xb0, 0xc0) : QColor(0x3c, 0x44, 0x56), 1));
    p.setBrush(g);
    p.drawPath(shape);
}

} // namespace

// Leaves out the shadow and the light spill, which both reach beyond the outline.
QRectF MouseBounds()
{
    return BodyPath().boundingRect();
}

void DrawMouse(QPainter& p, const MouseParts& parts, bool highlighted, std::optional<QColor> led)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath body = BodyPath();

    if (led) { // light spilling onto the desk
        // The gradient fades to nothing at radius 190, inside the ellipse drawn with it, so no
        // hard rim shows.
        QRadialGradient spill(QPointF(CENTRE_X, 360), 190);
        spill.setColorAt(0, WithAlpha(*led, 110));
        spill.setColorAt(0.6, WithAlpha(*led, 35));
        spill.setColorAt(1, WithAlpha(*led, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(spill);
        p.drawEllipse(QPointF(CENTRE_X, 350), 200, 230);
    }
    // Drop shadow and body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawPath(body.translated(4, 8));
    // Spans the body's width from x 90 to 238; the brightest stop lies near x 157, just left of
    // the centre.
    QLinearGradient shell(QPointF(90, 0), QPointF(238, 0));
    shell.setColorAt(0, QColor(0x14, 0x17, 0x1e));
    shell.setColorAt(0.45, QColor(0x2a, 0x30, 0x3c));
    shell.setColorAt(1, QColor(0x12, 0x15, 0x1b));
    p.setBrush(shell);
    p.setPen(QPen(QColor(0x4a, 0x52, 0x64), 1.2));
    p.drawPath(body);

    // Lighting strips along both flanks and the logo on the palm rest.
    const QColor strip = led ? *led : QColor(0x30, 0x35, 0x40);
    QPainterPath flanks;
    // The second moveTo starts a separate curve, so the two flanks are not joined by a line.
    flanks.moveTo(100, 318);
    flanks.cubicTo(98, 380, 104, 440, 134, 480);
    flanks.moveTo(228, 318);
    flanks.cubicTo(230, 380, 224, 440, 194, 480);
    if (led) {
        // The wide translucent stroke goes first, so that it does not tint the narrow bright one.
        p.setPen(QPen(WithAlpha(*led, 90), 9, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(flanks);
    }
    p.setPen(QPen(led ? strip.lighter(150) : strip, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(flanks);
    QPainterPath logo; // an angular emblem
    logo.moveTo(CENTRE_X, 388);
    logo.lineTo(CENTRE_X + 22, 406);
    logo.lineTo(CENTRE_X + 12, 432);
    logo.lineTo(CENTRE_X, 424);
    logo.lineTo(CENTRE_X - 12, 432);
    logo.lineTo(CENTRE_X - 22, 406);
    logo.closeSubpath();
    if (led) {
        QRadialGradient halo(QPointF(CENTRE_X, 410), 46);
        halo.setColorAt(0, WithAlpha(*led, 160));
        halo.setColorAt(1, WithAlpha(*led, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(QPointF(CENTRE_X, 410), 46, 46);
    }
    p.setPen(QPen(led ? strip.lighter(160) : QColor(0x44, 0x4a, 0x58), 1.5));
    p.setBrush(led ? WithAlpha(*led, 200) : QColor(0x1c, 0x20, 0x28));
    p.drawPath(logo);

    // Main buttons, separated from the palm rest by a groove.
    const QColor buttonBase(0x1c, 0x20, 0x29);
    // Drawn after the shell, which would otherwise cover them.
    FillPart(p, MainButton(body, parts[0]), highlighted, buttonBase);
    FillPart(p, MainButton(body, parts[1]), highlighted, buttonBase);

    // Wheel with ribs, DPI button.
    const QRectF wheel = QRectF(parts[2]).adjusted(2, 2, -2, -2);
    FillPart(p, Rounded(wheel, 4), highlighted, QColor(0x15, 0x18, 0x1f));
    p.setPen(QPen(highlighted ? QColor(255, 255, 255, 140) : QColor(0x4a, 0x52, 0x64), 1));
    // Ribs start 5 below the top, 4 apart, and stop short of the lower edge: a wheel 40 high gets
    // eight, at 5 to 33.
    for (qreal y = wheel.top() + 5; y < wheel.bottom() - 3; y += 4)
        p.drawLine(QPointF(wheel.left() + 2, y), QPointF(wheel.right() - 2, y));
    FillPart(p, Rounded(QRectF(parts[5]).adjusted(2, 3, -2, -3), 3), highlighted,
             QColor(0x20, 0x24, 0x2e));

    // Side buttons stand out of the left flank; the fire button has a red cap.
    for (int i : {3, 4, 6}) {
        // The insets keep the outline within the part's area, so copying that rectangle does not
        // cut it off.
        const QRectF side = QRectF(parts[i]).adjusted(5, 2, -2, -2);
        FillPart(p, Rounded(side, 4), highlighted,
                 i == 6 ? QColor(0x5a, 0x12, 0x20) : QColor(0x22, 0x27, 0x31));
    }
    p.restore();
}
