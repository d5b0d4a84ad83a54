// Whole-file reads and crash-safe whole-file replacement for the small files the utility keeps
// (config.ini, the macro files, the pointer-settings file, the first-start copies).
//
// A replacement writes a temporary file beside the target, fsyncs it, renames it over the
// target and fsyncs the folder: a crash leaves the old file or the new one, never a mix.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// The largest files read whole: beyond these a file is refused, not read.
constexpr size_t INI_FILE_MAX_BYTES = size_t{1} << 20;   // config.ini, exchange and layout files
constexpr size_t MACRO_FILE_MAX_BYTES = size_t{4} << 20; // macro files

struct FileBytes {
    std::string bytes;
    bool exists = false; // false for a missing file: no bytes and no error
    int error = 0;       // errno when it could not be read; EFBIG when it is over the limit
};

// The whole file, when it is a regular file of at most maxBytes. Anything else (a folder, a
// FIFO, a device) is not read and gives an error.
FileBytes ReadFileBytes(const std::string& path, size_t maxBytes);

// Replaces path with bytes. mode, when given, is the new file's mode; otherwise it is created
// with 0666 less the umask. False when any step failed, with errno telling why; the target is
// then unchanged.
bool ReplaceFile(const std::string& path, std::string_view bytes,
                 std::optional<mode_t> mode = std::nullopt);

// The same without waiting for the disk, for a file that can be made again (a cache): a crash
// soon after may leave the old file, the new one, or an empty or partial new one, which its
// reader must refuse.
bool ReplaceCacheFile(const std::string& path, std::string_view bytes, mode_t mode);

// Removes the temporary files of earlier writers of path that were killed before their rename.
void RemoveStaleTempFiles(const std::string& path);

// Where a replacement of path may write, honouring what the user set up: path itself, or the
// file a symbolic link names when that is a regular file of this user (the link stays). A file
// without write permission, or a link to anything else, is refused: the result is then
// nullopt and error the errno value that says why. A missing path is a new file.
std::optional<std::string> WriteTarget(const std::string& path, int& error);
