#include "core/platform/virtual_socket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

bool SocketPeerIsOwnUser(int fd)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == geteuid();
}

int ConnectVirtualMouse(const std::string& socketPath)
{
    struct stat info {};
    if (lstat(socketPath.c_str(), &info) != 0)
        return -1;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) {
        errno = EACCES;
        return -1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    if (!SocketPeerIsOwnUser(fd)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

ReceiveResult ReceiveFrame(int fd, VirtualFrameDecoder& decoder, VirtualFrame& frame, int timeoutMs,
                           int wakeFd)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        switch (decoder.Next(frame)) {
        case VirtualFrameDecoder::FRAME:
            return ReceiveResult::FRAME;
        case VirtualFrameDecoder::BAD:
            return ReceiveResult::CLOSED;
        case VirtualFrameDecoder::NEED_MORE:
            break;
        }
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return ReceiveResult::TIMEOUT;
            wait = static_cast<int>(left.count());
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        int ready = poll(fds, wakeFd >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ReceiveResult::CLOSED;
        if (ready == 0)
            return ReceiveResult::TIMEOUT;
        if (wakeFd >= 0 && (fds[1].revents & POLLIN))
            return ReceiveResult::WOKEN;
        uint8_t buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return ReceiveResult::CLOSED;
        decoder.Feed(buffer, static_cast<size_t>(n));
    }
}
