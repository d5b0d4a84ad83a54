// The main window's outline, kept between starts: making it from the mask image takes a JPEG
// decode and a pass over every pixel, and the mask seldom changes.
//
// The cache file names the mask it was made from and that file's identity. It is text:
//
//     tz608 outline 1
//     mask DEVICE INODE SIZE MTIME_S MTIME_NS CTIME_S CTIME_NS PATH
//     size WIDTH HEIGHT COUNT
//     X Y WIDTH HEIGHT          (COUNT lines, the outline's rectangles)
//
// The rectangles are in rows: sorted top to bottom and, within a row of equal top and height,
// left to right with a gap between them; rows do not overlap. A file written for another mask,
// or anything the reader does not take whole, is no outline: it is made afresh from the mask.
#pragma once

#include "core/platform/files/file_identity.h"
#include "core/skin/skin_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The cache file's name in the cache folder.
constexpr const char* OUTLINE_CACHE_NAME = "main-outline.cache";

// The largest window side the reader takes.
constexpr int32_t OUTLINE_MAX_SIDE = 32767;

// The outline's rectangles are in window pixels, as the layouts' items are.
struct Outline {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<LayoutItem> rects;
};

// A mask image as the outline was made from it.
struct MaskFile {
    std::string path;
    FileIdentity identity;
};

std::string FormatOutlineCache(const MaskFile& mask, const Outline& outline);

// The outline a cache file holds for that mask file, when it holds one whole.
std::optional<Outline> ParseOutlineCache(std::string_view text, const MaskFile& mask);

// The same from the cache file in folder.
std::optional<Outline> ReadOutlineCache(const std::string& folder, const MaskFile& mask);

// Writes the cache file in folder, creating the folder (for this user only) when it is missing.
// False when it could not be written; nothing is kept then.
bool WriteOutlineCache(const std::string& folder, const MaskFile& mask, const Outline& outline);
