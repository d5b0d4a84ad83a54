/*
 * Connects to a Unix socket after checking who owns it, then moves whole frames over it under a
 * deadline. SendAll and ReceiveFrame share one pattern: try to make progress, work out the time
 * left with MillisecondsLeft, and poll the socket together with an optional wake descriptor. The
 * wake descriptor is polled but not read, so it stays readable until its owner clears it.
 */
#include "core/platform/virtual_socket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

std::string VirtualLockPath(const std::string& socketPath)
{
    return socketPath + ".lock";
}

bool SocketPeerIsOwnUser(int fd)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // The kernel supplies these credentials, so the answer does not depend on anything the peer
    // sends.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == geteuid();
}

UniqueFd ConnectVirtualMouse(const std::string& socketPath)
{
    struct stat info {};
    // lstat does not follow a symbolic link, so a link at this path fails the socket test below.
    if (lstat(socketPath.c_str(), &info) != 0)
        return {};
    if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) {
        errno = EACCES;
        return {};
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminator needs a place too: with a sun_path of 108 bytes, a path of 107 fits and one
    // of 108 is refused.
    if (socketPath.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return {};
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return {};
    // A listener whose queue is full would hold connect() for good; the send timeout bounds it.
    const timeval limit = {VIRTUAL_REPLY_TIMEOUT_MS / 1000,
                           (VIRTUAL_REPLY_TIMEOUT_MS % 1000) * 1000};
    // For 2000 ms the limit is 2 s and 0 µs. It stays set on the returned descriptor, but SendAll
    // does not block in send and keeps its own deadline.
    if (setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0)
        return {};
    int result;
    while ((result = connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address)) !=
               0 &&
           errno == EINTR) {
    }
    if (result != 0) {
        // An expired send timeout surfaces from connect as one of these codes; callers see a
        // single timeout error.
        if (errno == EAGAIN || errno == EINPROGRESS)
            errno = ETIMEDOUT;
        return {};
    }
    // The earlier check covered the file at the path; this one covers the process that is
    // listening.
    if (!SocketPeerIsOwnUser(fd.Get())) {
        errno = EACCES;
        return {};
    }
    return fd;
}

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline for poll: -1 without a limit, 0 once it has passed.
int MillisecondsLeft(bool limited, Clock::time_point deadline)
{
    if (!limited)
        return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The cast truncates, so 0.7 ms left counts as 0 and the callers report a timeout.
    return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

int SendAll(int fd, const std::vector<uint8_t>& bytes, int timeoutMs, int wakeFd)
{
    // One deadline covers all waits: of 2000 ms, a first wait of 1500 leaves 500 for the next. It
    // is consulted only when the socket is full, so a timeout of 0 still sends what fits at once.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n == 0)
            return -EPIPE;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -errno;
        const int wait = MillisecondsLeft(timeoutMs >= 0, deadline);
        if (wait == 0)
            return -ETIMEDOUT;
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        int ready = poll(fds, wakeFd >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno != EINTR)
            return -errno;
        // Part of the bytes may already be sent here, as with a timeout or an error; the return
        // value does not say how many.
        if (ready > 0 && wakeFd >= 0 && (fds[1].revents & POLLIN))
            return -ECANCELED;
    }
    return 0;
}

ReceiveResult ReceiveFrame(int fd, VirtualFrameDecoder& decoder, VirtualFrame& frame, int timeoutMs,
                           int wakeFd)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // The decoder is asked before the socket, so a frame completed by bytes fed earlier is
        // returned without waiting, even with a timeout of 0.
        switch (decoder.Next(frame)) {
        case VirtualFrameDecoder::FRAME:
            return ReceiveResult::FRAME;
        case VirtualFrameDecoder::BAD:
            return ReceiveResult::CLOSED;
        case VirtualFrameDecoder::NEED_MORE:
            break;
        }
        const int wait = MillisecondsLeft(timeoutMs >= 0, deadline);
        if (wait == 0)
            return ReceiveResult::TIMEOUT;
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        int ready = poll(fds, wakeFd >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ReceiveResult::CLOSED;
        if (ready == 0)
            return ReceiveResult::TIMEOUT;
        // A wake-up wins over data that is ready at the same time; that data stays in the socket
        // for the next call.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN))
            return ReceiveResult::WOKEN;
        uint8_t buffer[4096];
        // A hang-up or socket error also ends the poll and shows here as 0 or an error, which
        // gives CLOSED.
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return ReceiveResult::CLOSED;
        decoder.Feed(buffer, static_cast<size_t>(n));
    }
}
