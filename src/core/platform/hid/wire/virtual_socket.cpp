/*
 * Turns a socket's byte stream into whole frames. Bytes already held by the decoder are tried
 * first, and the socket is read only while a frame is incomplete, so one read can serve several
 * calls.
 */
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

using Clock = std::chrono::steady_clock;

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
        // Worked out from the one deadline on each pass, so interrupted polls and frames arriving
        // in pieces do not extend the wait.
        const int wait = PollTimeout(timeoutMs, deadline);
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
        // Checked before reading, so a wake leaves unread bytes in the socket.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN))
            return ReceiveResult::WOKEN;
        uint8_t buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A hangup also ends up here: recv first delivers what is still queued, then returns 0.
        if (n <= 0)
            return ReceiveResult::CLOSED;
        decoder.Feed(buffer, static_cast<size_t>(n));
    }
}
