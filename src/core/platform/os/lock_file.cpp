#include "core/platform/os/lock_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

int LockExclusive(int fd)
{
    while (flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

UniqueFd ClaimLockFile(const std::string& path, int* error)
{
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        *error = errno == ELOOP ? EACCES : errno;
        return {};
    }
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        *error = EACCES;
        return {};
    }
    *error = LockExclusive(fd.Get());
    return *error == 0 ? std::move(fd) : UniqueFd();
}

bool LockFileClaimed(const std::string& path)
{
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return false;
    // A shared claim, let go at once, is refused only while the exclusive one is held.
    while (flock(fd.Get(), LOCK_SH | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno == EWOULDBLOCK;
    return false; // the descriptor's close lets it go
}
