#include "gui/skin/skin_image.h"

#include "core/model/settings_model.h"
#include "core/platform/files/file_identity.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// A file's decoded image as the painters asked for it: whole, as pieces for one set of
// rectangles, or both. A file that cannot be decoded is kept as a null image or no pieces.
struct CachedImage {
    FileIdentity identity;
    std::optional<QImage> image;
    std::optional<std::vector<QRect>> rects;
    ImagePieces pieces;
};

// A skin has about twenty images; more distinct paths than this means the skin folder moved,
// and the old entries are dropped.
constexpr size_t MAX_CACHED_IMAGES = 32;

// The kept images are shared by the GUI thread and the thread that decodes ahead; decoding
// itself runs outside the lock.
std::mutex g_cacheMutex;
bool g_cacheEnabled = true;
std::map<std::string, CachedImage> g_imageCache;
// The path the thread that decodes ahead is decoding now: one who needs it waits for that
// decode instead of decoding it a second time.
std::string g_decodingAhead;
std::condition_variable g_decodedAhead;

// An image to decode ahead, by its full path.
struct AheadImage {
    std::string path;
    std::vector<QRect> rects;
};

// The images given to the thread that decodes ahead and not begun; the thread ends when there
// are none left. Guarded by g_cacheMutex.
std::deque<AheadImage> g_aheadWork;
bool g_aheadRunning = false;
std::thread g_aheadThread;

QImage Decode(const std::string& path)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return {};
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

// Waits while the thread that decodes ahead decodes path. Called with the lock held.
void WaitForDecodingAhead(std::unique_lock<std::mutex>& lock, const std::string& path)
{
    g_decodedAhead.wait(lock, [&] { return g_decodingAhead != path; });
}

// The kept entry's answer to a request, if it holds one: the whole image when rects is null,
// else the pieces for those rectangles.
bool Holds(const CachedImage& kept, const std::vector<QRect>* rects)
{
    return rects ? kept.rects == *rects : kept.image.has_value();
}

// What a paint asked for: the whole image, or the pieces.
struct KeptImage {
    QImage image;
    ImagePieces pieces;
};

KeptImage Answer(const CachedImage& kept)
{
    return {kept.image.value_or(QImage()), kept.pieces};
}

// The decoded file, whole (rects null) or as the pieces inside rects; kept for the next paint.
KeptImage LoadKept(const std::string& path, const std::vector<QRect>* rects, bool ahead = false)
{
    const std::optional<FileIdentity> identity = RegularFileIdentity(path);
    {
        std::unique_lock lock(g_cacheMutex);
        WaitForDecodingAhead(lock, path);
        if (!identity) {
            g_imageCache.erase(path);
            return {};
        }
        if (g_cacheEnabled) {
            const auto found = g_imageCache.find(path);
            if (found != g_imageCache.end() && found->second.identity == *identity &&
                Holds(found->second, rects))
                return Answer(found->second);
        }
        if (ahead)
            g_decodingAhead = path;
    }

    CachedImage decoded{*identity};
    if (rects) {
        decoded.pieces = ImagePieces(Decode(path), *rects);
        decoded.rects = *rects;
    } else {
        decoded.image = Decode(path).convertToFormat(KEPT_FORMAT);
    }
    std::lock_guard lock(g_cacheMutex);
    if (ahead) {
        g_decodingAhead.clear();
        g_decodedAhead.notify_all();
    }
    if (!g_cacheEnabled)
        return Answer(decoded);
    auto found = g_imageCache.find(path);
    if (found == g_imageCache.end() || !(found->second.identity == *identity)) {
        if (found == g_imageCache.end() && g_imageCache.size() >= MAX_CACHED_IMAGES)
            g_imageCache.clear();
        g_imageCache[path] = decoded;
    } else if (rects) {
        found->second.rects = decoded.rects;
        found->second.pieces = decoded.pieces;
    } else {
        found->second.image = decoded.image;
    }
    return Answer(decoded);
}

// The thread that decodes ahead: decodes the images given to it in order, and ends when none
// is left.
void DecodeAhead()
{
    for (;;) {
        AheadImage image;
        {
            std::lock_guard lock(g_cacheMutex);
            if (g_aheadWork.empty()) {
                g_aheadRunning = false;
                return;
            }
            image = std::move(g_aheadWork.front());
            g_aheadWork.pop_front();
        }
        LoadKept(image.path, image.rects.empty() ? nullptr : &image.rects, true);
    }
}

} // namespace

QImage LoadSkinImage(std::string_view name)
{
    return LoadKept(g_skinDir + std::string(name), nullptr).image;
}

ImagePieces LoadSkinImagePieces(std::string_view name, const std::vector<QRect>& rects)
{
    return LoadKept(g_skinDir + std::string(name), &rects).pieces;
}

QImage ReadSkinImage(std::string_view name)
{
    const std::string path = g_skinDir + std::string(name);
    return RegularFileIdentity(path) ? Decode(path) : QImage();
}

QSize ImageSize(const QImage& image)
{
    return image.isNull() ? QSize(0, 0) : image.size();
}

void SetSkinImageCacheEnabled(bool enabled)
{
    if (!enabled)
        StopDecodingAhead();
    std::lock_guard lock(g_cacheMutex);
    g_cacheEnabled = enabled;
    if (!enabled)
        g_imageCache.clear();
}

void DecodeSkinImagesAhead(std::vector<SkinImageRequest> images)
{
    std::lock_guard lock(g_cacheMutex);
    for (SkinImageRequest& image : images)
        g_aheadWork.push_back({g_skinDir + image.name, std::move(image.rects)});
    if (g_aheadRunning)
        return;
    // A thread that found nothing left has ended, or is about to.
    if (g_aheadThread.joinable())
        g_aheadThread.join();
    g_aheadRunning = true;
    g_aheadThread = std::thread(DecodeAhead);
}

void StopDecodingAhead()
{
    {
        std::lock_guard lock(g_cacheMutex);
        g_aheadWork.clear();
    }
    FinishDecodingAhead();
}

void FinishDecodingAhead()
{
    if (g_aheadThread.joinable())
        g_aheadThread.join();
}
