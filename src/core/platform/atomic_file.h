// Whole-file reads and crash-safe whole-file replacement for the small files the utility keeps
// (config.ini, the macro files, the pointer-settings file, the first-start copies).
//
// A replacement writes a temporary file beside the target, fsyncs it, renames it over the
// target and fsyncs the folder: a crash leaves the old file or the new one, never a mix.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// The whole file; nullopt when it cannot be read. A missing file reads as empty with
// exists == false.
std::optional<std::string> ReadFileBytes(const std::string& path, bool& exists);

// Replaces path with bytes. mode, when given, is the new file's mode; otherwise it is created
// with 0666 less the umask. False when any step failed; the target is then unchanged.
bool ReplaceFile(const std::string& path, std::string_view bytes,
                 std::optional<mode_t> mode = std::nullopt);

// Removes the temporary files of earlier writers of path that were killed before their rename.
void RemoveStaleTempFiles(const std::string& path);

// The file a write of path replaces: a symbolic link is followed, so the link stays.
std::string WriteTarget(const std::string& path);
