// Skin images: every picture of the skinned windows is a JPEG in g_skinDir. A painter loads the
// images of its window at every paint, so an image replaced on disk shows at the next paint.
#pragma once

#include <QImage>
#include <QSize>

#include <string_view>

// The decoded image g_skinDir + name (name begins with '/'), as 32-bit RGB, or a null image when
// the file is missing or cannot be decoded. Decoded images are kept between paints only as long
// as the file on disk is the same one (device, inode, size, modification and change times), so
// a replaced or rewritten file is decoded afresh.
QImage LoadSkinImage(std::string_view name);

// Width and height of an image in pixels; (0, 0) for a null image.
QSize ImageSize(const QImage& image);

// Turns keeping decoded images between paints on or off (on by default); off drops what is kept.
void SetSkinImageCacheEnabled(bool enabled);
