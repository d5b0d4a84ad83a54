// Skin images: every picture of the skinned windows is a JPEG in g_skinDir. Painters ask for the
// images of their window at every paint; a decoded image is kept as long as its file on disk
// stays the same, so an image replaced on disk shows at the next paint.
#pragma once

#include "gui/skin/image_pieces.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <string>
#include <string_view>
#include <vector>

// The decoded image g_skinDir + name (name begins with '/'), in KEPT_FORMAT, or a null image when
// the file is missing or cannot be decoded. Decoded images are kept between paints only as long
// as the file on disk is the same one (device, inode, size, modification and change times), so
// a replaced or rewritten file is decoded afresh.
QImage LoadSkinImage(std::string_view name);

// The parts of the image inside rects (see ImagePieces), kept like a whole image: as long as the
// file on disk is the same one and they are asked for with the same rectangles.
ImagePieces LoadSkinImagePieces(std::string_view name, const std::vector<QRect>& rects);

// The same image for a single use (masks, read once for an outline), decoded for this use alone
// and not kept.
QImage ReadSkinImage(std::string_view name);

// Width and height of an image in pixels; (0, 0) for a null image.
QSize ImageSize(const QImage& image);

// Turns keeping decoded images between paints on or off (on by default); off drops what is kept
// and stops decoding ahead.
void SetSkinImageCacheEnabled(bool enabled);

// An image of g_skinDir to decode ahead: whole, or only its pieces inside rects when there are
// any.
struct SkinImageRequest {
    std::string name;
    std::vector<QRect> rects;
};

// Decodes the images, in that order, on a thread of their own and keeps them, so that their first
// paint finds them decoded. A paint that needs one of them before the thread got to it decodes it
// itself; one that needs the image the thread is decoding waits for it. The images follow those
// given before that the thread has not decoded yet.
void DecodeSkinImagesAhead(std::vector<SkinImageRequest> images);

// Drops the images the thread that decodes ahead has not begun, and waits for it; returns at
// once when it has nothing to do.
void StopDecodingAhead();

// Waits until the thread that decodes ahead has decoded all it was given; returns at once when
// it has nothing to do.
void FinishDecodingAhead();
