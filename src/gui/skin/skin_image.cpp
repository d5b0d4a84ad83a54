#include "gui/skin/skin_image.h"

#include "core/model/settings_model.h"

#include <sys/stat.h>

#include <QString>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// What identifies the contents of a file without reading it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

struct CachedImage {
    FileIdentity identity;
    QImage image;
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

std::thread g_aheadThread;
std::atomic<bool> g_stopAhead{false};

QImage Decode(const std::string& path)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return {};
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

// The identity of a regular file; none for a missing file or anything else.
std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// Waits while the thread that decodes ahead decodes path. Called with the lock held.
void WaitForDecodingAhead(std::unique_lock<std::mutex>& lock, const std::string& path)
{
    g_decodedAhead.wait(lock, [&] { return g_decodingAhead != path; });
}

QImage LoadKept(const std::string& path, bool ahead = false)
{
    const std::optional<FileIdentity> identity = IdentityOf(path);
    {
        std::unique_lock lock(g_cacheMutex);
        WaitForDecodingAhead(lock, path);
        if (!identity) {
            g_imageCache.erase(path);
            return {};
        }
        if (g_cacheEnabled) {
            const auto found = g_imageCache.find(path);
            if (found != g_imageCache.end() && found->second.identity == *identity)
                return found->second.image;
        }
        if (ahead)
            g_decodingAhead = path;
    }

    QImage image = Decode(path);
    std::lock_guard lock(g_cacheMutex);
    if (ahead) {
        g_decodingAhead.clear();
        g_decodedAhead.notify_all();
    }
    if (!g_cacheEnabled)
        return image;
    if (!g_imageCache.contains(path) && g_imageCache.size() >= MAX_CACHED_IMAGES)
        g_imageCache.clear();
    g_imageCache[path] = CachedImage{*identity, image};
    return image;
}

} // namespace

QImage LoadSkinImage(std::string_view name)
{
    return LoadKept(g_skinDir + std::string(name));
}

QImage ReadSkinImage(std::string_view name)
{
    const std::string path = g_skinDir + std::string(name);
    const std::optional<FileIdentity> identity = IdentityOf(path);
    if (!identity)
        return {};
    {
        std::unique_lock lock(g_cacheMutex);
        WaitForDecodingAhead(lock, path);
        const auto found = g_imageCache.find(path);
        if (found != g_imageCache.end()) {
            QImage image = found->second.identity == *identity ? found->second.image : QImage();
            g_imageCache.erase(found);
            if (!image.isNull())
                return image;
        }
    }
    return Decode(path);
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

void DecodeSkinImagesAhead(std::vector<std::string> names)
{
    StopDecodingAhead();
    g_stopAhead = false;
    g_aheadThread = std::thread([folder = g_skinDir, names = std::move(names)] {
        for (const std::string& name : names) {
            if (g_stopAhead)
                return;
            LoadKept(folder + name, true);
        }
    });
}

void StopDecodingAhead()
{
    g_stopAhead = true;
    FinishDecodingAhead();
}

void FinishDecodingAhead()
{
    if (g_aheadThread.joinable())
        g_aheadThread.join();
}
