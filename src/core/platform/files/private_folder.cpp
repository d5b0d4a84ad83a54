/*
 * Checks that a folder belongs to the effective user, creating it first if asked, and gives the
 * reason for a refusal in errno.
 */
#include "core/platform/files/private_folder.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool IsOwnFolder(const std::string& path, mode_t* mode)
{
    struct stat info {};
    // lstat does not follow a link at the end of the path, so the link itself is examined and
    // refused.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        errno = S_ISLNK(info.st_mode) ? ELOOP : !S_ISDIR(info.st_mode) ? ENOTDIR : EPERM;
        return false;
    }
    if (mode != nullptr)
        *mode = info.st_mode & 07777;
    return true;
}

bool MakePrivateFolder(const std::string& path, mode_t* mode)
{
    // EEXIST says nothing about what is there, so the check below decides.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsOwnFolder(path, mode);
}
