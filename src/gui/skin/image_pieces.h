// The parts of a picture inside a set of rectangles, kept apart from the rest of it. A page's over
// and down images are only ever drawn item by item, so their pieces are all a paint needs, at a
// fraction of the memory of the whole picture.
#pragma once

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;

// Pictures kept between paints have three bytes a pixel, as a JPEG gives them, not the four that
// painting on a 32-bit picture prefers: drawing converts the few rows it draws, and memory
// is what the window keeps for as long as it runs.
constexpr QImage::Format KEPT_FORMAT = QImage::Format_RGB888;

class ImagePieces {
public:
    ImagePieces() = default;
    // Copies the parts of image inside rects, in KEPT_FORMAT; the parts of a rectangle outside
    // the image, and rectangles that hold no pixel of it, are left out. A null image gives no
    // pieces.
    ImagePieces(const QImage& image, const std::vector<QRect>& rects);

    bool IsNull() const { return !m_pieces || m_pieces->empty(); }

    // Draws area of the picture at the same place of the painter, from a piece that holds all of
    // its part inside the picture. Parts outside the picture, and an area that no piece holds,
    // draw nothing.
    void Draw(QPainter& painter, const QRect& area) const;

    // The bytes of pixels kept.
    qsizetype Bytes() const;

private:
    struct Piece {
        QRect rect;
        QImage image;
    };
    QRect m_bounds;
    // Shared by the copies: a paint takes its own copy from the kept images.
    std::shared_ptr<const std::vector<Piece>> m_pieces;
};
