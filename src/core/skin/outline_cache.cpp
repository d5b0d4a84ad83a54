#include "core/skin/outline_cache.h"

#include "core/platform/files/atomic_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>

namespace {

constexpr std::string_view MAGIC = "tz608 outline 1";

// The mask line: what identifies the mask file.
std::string MaskLine(const MaskFile& mask)
{
    const FileIdentity& id = mask.identity;
    return "mask " + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
           std::to_string(id.size) + " " + std::to_string(id.modified.tv_sec) + " " +
           std::to_string(id.modified.tv_nsec) + " " + std::to_string(id.changed.tv_sec) + " " +
           std::to_string(id.changed.tv_nsec) + " " + mask.path;
}

// Takes the next line (without its '\n'); false at the end of the text.
bool NextLine(std::string_view& text, std::string_view& line)
{
    if (text.empty())
        return false;
    const size_t end = text.find('\n');
    line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return true;
}

// Reads count decimal numbers separated by single spaces, the whole line.
template <size_t N> bool ReadNumbers(std::string_view line, std::array<int64_t, N>& numbers)
{
    const char* at = line.data();
    const char* end = line.data() + line.size();
    for (size_t i = 0; i < N; ++i) {
        if (i > 0) {
            if (at == end || *at != ' ')
                return false;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc() || next == at)
            return false;
        at = next;
    }
    return at == end;
}

// Whether b may follow a in the outline's order (see the header).
bool Follows(const LayoutItem& a, const LayoutItem& b)
{
    if (b.y == a.y)
        return b.height == a.height && int64_t(b.x) > int64_t(a.x) + a.width;
    return int64_t(b.y) >= int64_t(a.y) + a.height;
}

} // namespace

std::string FormatOutlineCache(const MaskFile& mask, const Outline& outline)
{
    std::string text = std::string(MAGIC) + "\n" + MaskLine(mask) + "\n";
    text += "size " + std::to_string(outline.width) + " " + std::to_string(outline.height) + " " +
            std::to_string(outline.rects.size()) + "\n";
    for (const LayoutItem& r : outline.rects)
        text += std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
                " " + std::to_string(r.height) + "\n";
    return text;
}

std::optional<Outline> ParseOutlineCache(std::string_view text, const MaskFile& mask)
{
    std::string_view line;
    if (!NextLine(text, line) || line != MAGIC)
        return std::nullopt;
    if (!NextLine(text, line) || line != MaskLine(mask))
        return std::nullopt;

    std::array<int64_t, 3> size{};
    if (!NextLine(text, line) || !line.starts_with("size ") || !ReadNumbers(line.substr(5), size))
        return std::nullopt;
    const auto [width, height, count] = size;
    if (width < 1 || width > OUTLINE_MAX_SIDE || height < 1 || height > OUTLINE_MAX_SIDE ||
        count < 0 || count > width * height)
        return std::nullopt;

    Outline outline{int32_t(width), int32_t(height), {}};
    // Each line takes at least eight bytes: no more rectangles than that can be in the text.
    outline.rects.reserve(std::min<size_t>(size_t(count), text.size() / 8));
    for (int64_t i = 0; i < count; ++i) {
        std::array<int64_t, 4> r{};
        if (!NextLine(text, line) || !ReadNumbers(line, r))
            return std::nullopt;
        const auto [x, y, w, h] = r;
        if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > width || y + h > height)
            return std::nullopt;
        const LayoutItem rect{int32_t(x), int32_t(y), int32_t(w), int32_t(h)};
        if (!outline.rects.empty() && !Follows(outline.rects.back(), rect))
            return std::nullopt;
        outline.rects.push_back(rect);
    }
    if (!text.empty())
        return std::nullopt;
    return outline;
}

std::optional<Outline> ReadOutlineCache(const std::string& folder, const MaskFile& mask)
{
    const FileBytes file = ReadFileBytes(folder + "/" + OUTLINE_CACHE_NAME, INI_FILE_MAX_BYTES);
    if (!file.exists || file.error != 0)
        return std::nullopt;
    return ParseOutlineCache(file.bytes, mask);
}

bool WriteOutlineCache(const std::string& folder, const MaskFile& mask, const Outline& outline)
{
    // A path the mask line cannot hold is not written.
    if (folder.empty() || mask.path.find('\n') != std::string::npos)
        return false;
    std::error_code error;
    const bool created = std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    // A folder made here is this user's own, as the XDG rules want of the cache folder.
    if (created)
        ::chmod(folder.c_str(), S_IRWXU);
    return ReplaceCacheFile(folder + "/" + OUTLINE_CACHE_NAME, FormatOutlineCache(mask, outline),
                            0600);
}
