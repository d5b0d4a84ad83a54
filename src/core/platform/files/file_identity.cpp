/*
 * Builds a file's identity from its stat data and compares two of them field by field, times down
 * to the nanosecond.
 */
#include "core/platform/files/file_identity.h"

#include <sys/stat.h>

namespace {

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

std::optional<FileIdentity> RegularFileIdentity(const std::string& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link gets the identity of the file it names.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}
