/*
 * Builds Unix socket addresses and opens stream connections that stay within one user.
 * ConnectOwnSocket checks the owner of the path before it connects and the user of the listening
 * process afterwards, since the path alone does not tell who answers. The descriptor is held by a
 * UniqueFd from the start, so a failure at a later step closes it.
 */
#include "core/platform/os/own_socket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

bool UnixSocketAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The terminating null needs a byte too, so a path as long as sun_path is refused.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SocketPeerIsOwnUser(int fd)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == geteuid();
}

UniqueFd ConnectOwnSocket(const std::string& path, int timeoutMs)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return {};
    if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) {
        errno = EACCES;
        return {};
    }
    sockaddr_un address;
    if (!UnixSocketAddress(path, address))
        return {};
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return {};
    // A listener whose queue is full would hold connect() for good; the send timeout bounds it.
    // A zero timeout would mean none at all.
    const int ms = std::max(timeoutMs, 1);
    // 1500 ms becomes 1 s and 500000 us, as tv_usec must stay below a million.
    const timeval limit = {ms / 1000, (ms % 1000) * 1000};
    if (setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0)
        return {};
    int result;
    while ((result = connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address)) !=
               0 &&
           errno == EINTR) {
    }
    if (result != 0) {
        // An expired send timeout shows up as EAGAIN here.
        if (errno == EAGAIN || errno == EINPROGRESS)
            errno = ETIMEDOUT;
        return {};
    }
    if (!SocketPeerIsOwnUser(fd.Get())) {
        errno = EACCES;
        return {};
    }
    return fd;
}
