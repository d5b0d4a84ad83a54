/*
 * Cuts a decoded picture into converted copies of the given rectangles, then paints a requested
 * area from the first copy that holds its visible part.
 */
#include "gui/skin/image_pieces.h"

#include <QPainter>

ImagePieces::ImagePieces(const QImage& image, const std::vector<QRect>& rects)
    : m_bounds(image.rect())
{
    auto pieces = std::make_shared<std::vector<Piece>>();
    pieces->reserve(rects.size());
    for (const QRect& rect : rects) {
        const QRect inside = rect & m_bounds;
        if (!inside.isEmpty())
            pieces->push_back({inside, image.copy(inside).convertToFormat(KEPT_FORMAT)});
    }
    m_pieces = std::move(pieces);
}

void ImagePieces::Draw(QPainter& painter, const QRect& area) const
{
    const QRect inside = area & m_bounds;
    if (IsNull() || inside.isEmpty())
        return;
    // IsNull above guards this loop, as a default-made object has no list.
    for (const Piece& piece : *m_pieces) {
        if (piece.rect.contains(inside)) {
            // The source is relative to the piece: x 30 in a piece starting at x 20 reads from
            // column 10.
            painter.drawImage(inside.topLeft(), piece.image,
                              inside.translated(-piece.rect.topLeft()));
            return;
        }
    }
}

qsizetype ImagePieces::Bytes() const
{
    qsizetype bytes = 0;
    if (m_pieces) {
        for (const Piece& piece : *m_pieces)
            bytes += piece.image.sizeInBytes();
    }
    return bytes;
}
