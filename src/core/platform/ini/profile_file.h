// Profile-string access to INI files, with the lookup and edit rules of ProfileDocument.
//
// Files are read whole, up to a size limit: a larger file reads as empty and is never replaced.
// Every write replaces the file atomically (temporary file in the same folder, fsync, rename,
// fsync of the folder): a crash leaves the old file or the new one, never a mix. Writes of this
// process are serialised, so two threads writing the same file never lose each other's changes.
// A write honours what the user set up: a read-only file stays as it is, and a symbolic link is
// written through only to a regular file of the same user (see WriteTarget). A failed write is
// reported on standard error with the file and the reason.
//
// Strings in and out are UTF-8.
#pragma once

#include "core/platform/diag/status.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/files/file_status.h"
#include "core/platform/ini/profile_document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProfileWrite {
    std::string section;
    std::string key;
    std::string value;
};

// A file read once for many look-ups (loading a profile reads 23 keys). A missing file gives an
// empty document and success; a file that cannot be read or is larger than maxBytes gives an
// empty document and the failure.
struct LoadedProfileFile {
    ProfileDocument document;
    FileStatus status;
};
LoadedProfileFile LoadProfileFile(const std::string& path, size_t maxBytes);

// A file the utility cannot do without (a layout or macro file), read whole; or an empty document
// and the status that says why: ConfigFileMissing ("找不到配置文件") when it is not a regular file
// (standard error gets a line naming it, `what` being what kind of file it is, e.g. "layout
// file"), else the failed read.
struct RequiredProfileFile {
    ProfileDocument document;
    Status status;
};
RequiredProfileFile LoadRequiredProfileFile(const std::string& path, size_t maxBytes,
                                            const char* what);

// Reads one value; bufferSize counts characters including the terminator, as the Windows call
// does, so at most bufferSize - 1 characters come back (none for a size of 0). A file that
// cannot be read gives the default.
std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             size_t bufferSize);

// Writes one key. Fails when the file could not be written (it is then unchanged) or when a
// name or the value cannot be stored (EINVAL, see ProfileDocument::Set).
FileStatus WriteProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view value);

// Applies several writes, in order, as one replacement of the file. Either all of them land or,
// on failure, none does. A file that is or would become larger than maxBytes is refused
// (EFBIG).
FileStatus WriteProfileStrings(const std::string& path, const std::vector<ProfileWrite>& writes,
                               size_t maxBytes = INI_FILE_MAX_BYTES);
