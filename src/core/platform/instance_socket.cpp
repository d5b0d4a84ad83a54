/*
 * Finds the user's private folder and the socket in it, and puts one question to the utility
 * listening there. AskRunningInstance checks the folder, then the socket file, connects, sends the
 * request as a line and collects bytes until a newline. One deadline spans connecting, sending and
 * receiving. Once connected, every failure is NoAnswer; before that, most mean NotRunning. Asking
 * never creates or repairs the folder, which is left to MakePrivateInstanceFolder.
 */
#include "core/platform/instance_socket.h"

#include "core/platform/own_socket.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t MAX_REPLY = 256;

// Expects the result of lstat, so that a symbolic link fails the directory test. Permission bits
// are left to the callers, as one tightens them and the other refuses.
bool IsOwnPrivateDirectory(const struct stat& info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

} // namespace

std::string InstanceFolderPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative value would depend on the current directory, so it is passed over like an unset
    // one. The fallback carries the user id to keep users apart in the shared /tmp.
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/tz608";
    return "/tmp/tz608-" + std::to_string(getuid());
}

bool MakePrivateInstanceFolder(const std::string& folder)
{
    // EEXIST is no failure yet: whatever already has the name must pass the checks below.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !IsOwnPrivateDirectory(info))
        return false;
    // A folder of mode 0755 has 055 left under the mask and is closed to 0700; one already closed
    // needs no chmod.
    return (info.st_mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0;
}

bool IsPrivateInstanceFolder(const std::string& folder)
{
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && IsOwnPrivateDirectory(info) &&
           (info.st_mode & 077) == 0;
}

std::string InstanceSocketPath(const std::string& folder)
{
    return folder + "/CKPL_DUruvaApp";
}

InstanceAnswer AskRunningInstance(const std::string& request, int timeoutMs, std::string* reply)
{
    const std::string folder = InstanceFolderPath();
    // Only a folder nobody else can enter holds a socket worth talking to.
    if (!IsPrivateInstanceFolder(folder))
        return InstanceAnswer::NotRunning;
    const std::string path = InstanceSocketPath(folder);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return InstanceAnswer::NotRunning;

    using Clock = std::chrono::steady_clock;
    // Taken before connecting, so the time spent there shortens what is left for the exchange.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const UniqueFd fd = ConnectOwnSocket(path, timeoutMs);
    // A socket file that nobody accepts on is what a killed utility leaves behind.
    if (!fd)
        return errno == ETIMEDOUT || errno == EACCES ? InstanceAnswer::NoAnswer
                                                     : InstanceAnswer::NotRunning;
    // Recomputes the remaining time on each pass, so interrupted polls cannot stretch the
    // deadline. True can also mean a hang-up or socket error, which the following send or recv
    // then brings out.
    auto waitFor = [&](short events) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{fd.Get(), events, 0};
            const int n = poll(&p, 1, static_cast<int>(left.count()));
            if (n > 0)
                return true;
            if (n < 0 && errno != EINTR)
                return false;
        }
    };

    const std::string line = request + "\n";
    size_t sent = 0;
    while (sent < line.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
        // process. MSG_DONTWAIT leaves the waiting to waitFor, where the deadline applies.
        const ssize_t n =
            send(fd.Get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(POLLOUT))
                return InstanceAnswer::NoAnswer;
        } else {
            return InstanceAnswer::NoAnswer;
        }
    }

    std::string received;
    for (;;) {
        // The line may come in pieces, so the whole buffer is searched before each wait. Bytes
        // after the first newline are dropped.
        const size_t newline = received.find('\n');
        if (newline != std::string::npos) {
            *reply = received.substr(0, newline);
            return InstanceAnswer::Answered;
        }
        // The size is tested before reading: at 256 bytes one more read is allowed, so received
        // can reach 512, and a newline found there still counts.
        if (received.size() > MAX_REPLY || !waitFor(POLLIN))
            return InstanceAnswer::NoAnswer;
        char buffer[MAX_REPLY];
        const ssize_t n = recv(fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
        // The peer closed before finishing its line, and the partial text is discarded.
        if (n == 0)
            return InstanceAnswer::NoAnswer;
        if (n > 0)
            received.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR && errno != EAGAIN)
            return InstanceAnswer::NoAnswer;
    }
}
