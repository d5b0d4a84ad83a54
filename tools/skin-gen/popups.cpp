// The function menus and the warning dialog.
#include "skin_pages.h"

// firstGroupRow counts from 1 and marks that row and all rows after it: with 10 rows and a value
// of 8, the rows with index 7, 8 and 9 get an arrow. Zero marks none. Each row is drawn in the
// same look.
QImage PaintMenu(QSize mask, int rows, int firstGroupRow, Look look)
{
    // Integer division drops a remainder, and rows must not be zero. A height of 300 with 10 rows
    // gives 30 per row and an image 301 high; the extra pixel row holds the bottom line of the
    // frame.
    const int rowHeight = mask.height() / rows;
    QImage image(mask.width(), rows * rowHeight + 1, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(image.rect());
    QLinearGradient g(all.topLeft(), all.bottomLeft());
    g.setColorAt(0, QColor(0x1a, 0x1e, 0x27));
    g.setColorAt(1, QColor(0x10, 0x13, 0x19));
    p.fillRect(all, g);

    for (int row = 0; row < rows; ++row) {
        const QRectF band(0, row * rowHeight, mask.width(), rowHeight);
        if (look == Look::Over) {
            QLinearGradient lit(band.topLeft(), band.topRight());
            lit.setColorAt(0, WithAlpha(Palette::ACCENT, 70));
            lit.setColorAt(1, WithAlpha(Palette::ACCENT, 10));
            p.fillRect(band, lit);
            p.fillRect(QRectF(band.left(), band.top() + 3, 3, band.height() - 6), Palette::ACCENT);
        } else if (look == Look::Down) {
            p.fillRect(band, Palette::ACCENT_DARK);
            p.fillRect(QRectF(band.left(), band.top(), 3, band.height()), Palette::ACCENT);
        }
        if (row > 0) {
            p.setPen(QPen(QColor(255, 255, 255, 14), 1));
            // The half pixel centres the one-pixel line on a pixel row, so antialiasing does not
            // smear it over two.
            p.drawLine(QPointF(10, band.top() + 0.5), QPointF(mask.width() - 10, band.top() + 0.5));
        }
        if (firstGroupRow > 0 && row + 1 >= firstGroupRow) {
            // A group row opens a second-level menu beside it.
            p.save();
            const QRectF arrow(mask.width() - 20, band.center().y() - 5, 10, 10);
            // Moving to the arrow's centre and back makes it turn in place; -90 degrees turns the
            // downward chevron to the right.
            p.translate(arrow.center());
            p.rotate(-90);
            p.translate(-arrow.center());
            DrawGlyph(p, arrow, Glyph::Chevron,
                      look == Look::Normal ? Palette::MUTED_TEXT : Qt::white, 1.8);
            p.restore();
        }
    }
    // The frame comes last so that the row bands cannot paint over it.
    p.setPen(QPen(WithAlpha(Palette::ACCENT, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
    return image;
}

// Only the top-left and bottom-right corners are cut, by 16 pixels each. At 420 by 170 the right
// edge stops at y 154 and the bottom edge starts at x 404.
QPainterPath WarningOutline()
{
    const qreal w = WARNING_SIZE.width();
    const qreal h = WARNING_SIZE.height();
    const qreal cut = 16;
    QPainterPath path;
    path.moveTo(cut, 0);
    path.lineTo(w, 0);
    path.lineTo(w, h - cut);
    path.lineTo(w - cut, h);
    path.lineTo(0, h);
    path.lineTo(0, cut);
    path.closeSubpath();
    return path;
}

QImage PaintWarning(Look look)
{
    QImage image(WARNING_SIZE, QImage::Format_RGB32);
    image.fill(Qt::black); // outside the outline: never shown
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = WarningOutline();
    const QRectF all(image.rect());
    QLinearGradient g(all.topLeft(), all.bottomLeft());
    g.setColorAt(0, QColor(0x1c, 0x20, 0x2a));
    g.setColorAt(1, QColor(0x0e, 0x10, 0x15));
    p.fillPath(outline, g);
    // The strip starts at x 16, where the corner cut ends.
    p.fillRect(QRectF(16, 0, WARNING_SIZE.width() - 16, 3), Palette::ACCENT);
    DrawGlyph(p, QRectF(WARNING_SIZE.width() / 2.0 - 13, 14, 26, 24), Glyph::Warning,
              Palette::ACCENT, 2.2);
    p.setPen(QPen(WithAlpha(Palette::ACCENT, 150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    for (int k = 0; k < 2; ++k)
        DrawButton(p, ToQRect(g_warningItems[k]), look);
    return image;
}
