#include "core/platform/os/instance_socket.h"

#include "core/platform/files/private_folder.h"
#include "core/platform/os/deadline.h"
#include "core/platform/os/lock_file.h"
#include "core/platform/os/own_socket.h"
#include "core/platform/os/runtime_folder.h"
#include "core/platform/os/socket_send.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr size_t MAX_REPLY = 256;

} // namespace

std::string InstanceFolderPath()
{
    return RuntimeFolderPath("tz608");
}

bool MakePrivateInstanceFolder(const std::string& folder)
{
    mode_t mode = 0;
    if (!MakePrivateFolder(folder, &mode))
        return false;
    return (mode & 077) == 0 || chmod(folder.c_str(), 0700) == 0;
}

bool IsPrivateInstanceFolder(const std::string& folder)
{
    mode_t mode = 0;
    return IsOwnFolder(folder, &mode) && (mode & 077) == 0;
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
    // Without a socket to talk to, a utility that still holds the instance lock runs all the
    // same: it does not answer, which is not the same as running none.
    auto gone = [&] {
        return LockFileClaimed(path + ".lock") ? InstanceAnswer::NoAnswer
                                               : InstanceAnswer::NotRunning;
    };
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return gone();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const UniqueFd fd = ConnectOwnSocket(path, timeoutMs);
    // A socket file that nobody accepts on is what a killed utility leaves behind.
    if (!fd)
        return errno == ETIMEDOUT || errno == EACCES ? InstanceAnswer::NoAnswer : gone();
    return ExchangeRequestLine(fd.Get(), request, MillisecondsLeft(deadline), reply);
}

InstanceAnswer ExchangeRequestLine(int fd, const std::string& request, int timeoutMs,
                                   std::string* reply)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string line = request + "\n";
    if (SendAll(fd, std::vector<uint8_t>(line.begin(), line.end()), MillisecondsLeft(deadline)) !=
        0)
        return InstanceAnswer::NoAnswer;

    std::string received;
    for (;;) {
        const size_t newline = received.find('\n');
        if (newline != std::string::npos) {
            *reply = received.substr(0, newline);
            return InstanceAnswer::Answered;
        }
        pollfd readable{fd, POLLIN, 0};
        const int wait = MillisecondsLeft(deadline);
        const int ready = wait > 0 ? poll(&readable, 1, wait) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (received.size() > MAX_REPLY || ready <= 0)
            return InstanceAnswer::NoAnswer;
        char buffer[MAX_REPLY];
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0)
            return InstanceAnswer::NoAnswer;
        if (n > 0)
            received.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR && errno != EAGAIN)
            return InstanceAnswer::NoAnswer;
    }
}

UniqueFd ListenInstanceSocket(const std::string& path)
{
    // Bound under a name of its own, closed to others, then renamed into place: no moment
    // exists in which the socket at path is open to anyone else or half made.
    const std::string temporary = path + ".new";
    sockaddr_un address;
    if (!UnixSocketAddress(temporary, address))
        return {};
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd)
        return {};
    unlink(temporary.c_str());
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return {};
    if (chmod(temporary.c_str(), 0600) != 0 || listen(fd.Get(), SOMAXCONN) != 0 ||
        rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        errno = error;
        return {};
    }
    return fd;
}
