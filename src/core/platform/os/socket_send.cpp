/*
 * Pushes a buffer through a stream socket, sending until the socket is full and only then polling
 * for room. The deadline is set once at the start, so a peer that reads slowly cannot extend it by
 * partial progress.
 */
#include "core/platform/os/socket_send.h"

#include "core/platform/os/deadline.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

using Clock = std::chrono::steady_clock;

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
        const int wait = PollTimeout(timeoutMs, deadline);
        if (wait == 0)
            return -ETIMEDOUT;
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        int ready = poll(fds, wakeFd >= 0 ? 2 : 1, wait);
        if (ready < 0 && errno != EINTR)
            return -errno;
        // Room to send and a wake-up can come together; the wake-up wins, even when part of the
        // message is already out.
        if (ready > 0 && wakeFd >= 0 && (fds[1].revents & POLLIN))
            return -ECANCELED;
    }
    return 0;
}
