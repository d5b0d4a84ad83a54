// Skin images: every picture of the skinned windows is a JPEG in g_skinDir. Painters ask for the
// images of their window at every paint; a decoded image is kept as long as its file on disk
// stays the same, so an image replaced on disk shows at the next paint.
#pragma once

#include <QImage>
#include <QSize>

#include <string>
#include <string_view>
#include <vector>

// The decoded image g_skinDir + name (name begins with '/'), as 32-bit RGB, or a null image when
// the file is missing or cannot be decoded. Decoded images are kept between paints only as long
// as the file on disk is the same one (device, inode, size, modification and change times), so
// a replaced or rewritten file is decoded afresh.
QImage LoadSkinImage(std::string_view name);

// The same image for a single use, not kept afterwards (masks, read once for an outline): one
// decoded ahead is taken out of what is kept, any other is decoded for this use alone.
QImage ReadSkinImage(std::string_view name);

// Width and height of an image in pixels; (0, 0) for a null image.
QSize ImageSize(const QImage& image);

// Turns keeping decoded images between paints on or off (on by default); off drops what is kept
// and stops decoding ahead.
void SetSkinImageCacheEnabled(bool enabled);

// Decodes the named images of g_skinDir, in that order, on a thread of its own and keeps them,
// so that their first paint finds them decoded. A paint that needs one of them before the thread
// got to it decodes it itself; one that needs the image the thread is decoding waits for it.
// Replaces a decoding ahead that is still running.
void DecodeSkinImagesAhead(std::vector<std::string> names);

// Stops the decoding ahead and waits for its thread; returns at once when none runs.
void StopDecodingAhead();

// Waits until the decoding ahead has decoded all its images; returns at once when none runs.
void FinishDecodingAhead();
