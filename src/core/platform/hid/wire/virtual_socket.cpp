#include "core/platform/hid/wire/virtual_socket.h"

#include "core/platform/os/deadline.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

std::string VirtualLockPath(const std::string& socketPath)
{
    return socketPath + ".lock";
}

namespace {

using Clock = std::chrono::steady_clock;

// What poll waits: -1 (no limit) for a negative timeout, else what is left until deadline.
int PollWait(int timeoutMs, Clock::time_point deadline)
{
    return timeoutMs < 0 ? -1 : MillisecondsLeft(deadline);
}

} // namespace

int SendAll(int fd, const std::vector<uint8_t>& bytes, int timeoutMs, int wakeFd)
{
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
        const int wait = PollWait(timeoutMs, deadline);
        if (wait == 0)
            return -ETIMEDOUT;
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        int ready = poll(fds, wakeFd >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno != EINTR)
            return -errno;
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
        switch (decoder.Next(frame)) {
        case VirtualFrameDecoder::FRAME:
            return ReceiveResult::FRAME;
        case VirtualFrameDecoder::BAD:
            return ReceiveResult::CLOSED;
        case VirtualFrameDecoder::NEED_MORE:
            break;
        }
        const int wait = PollWait(timeoutMs, deadline);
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
