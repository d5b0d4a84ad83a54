/*
 * Serves the virtual mouse to several connections at once through one listening Unix socket. The
 * caller's loop drives it: Start, then rounds of AddPollFds, poll and HandleReady, with SendInput
 * between rounds and Stop at the end. A connection first gets the hello frame; Serve then decodes
 * its bytes into frames and hands feature reports to the callback. The order of m_clients ties
 * poll entries to connections, so it must not change between AddPollFds and HandleReady.
 */
#include "sim_socket.h"

#include "core/platform/files/private_folder.h"
#include "core/platform/hid/wire/virtual_socket.h"
#include "core/platform/os/own_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SimSocketServer::~SimSocketServer()
{
    Stop();
}

bool SimSocketServer::Start(const std::string& dir, const VirtualHello& hello, std::string* error)
{
    if (!MakePrivateFolder(dir)) {
        *error = errno == ELOOP || errno == ENOTDIR || errno == EPERM
                     ? dir + " is not a folder of this user"
                     : "cannot create " + dir + ": " + std::strerror(errno);
        return false;
    }
    // The process ID keeps simulators that run side by side in one folder from using the same
    // name.
    std::string name = "tz608-sim-" + std::to_string(getpid());
    std::string temporary = dir + "/." + name + ".tmp";
    m_socketPath = dir + "/" + name + ".sock";

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The test is >= because sun_path must also hold the ending zero byte. The final path is not
    // bound here, but whoever connects has to fit it into the same field.
    if (temporary.size() >= sizeof address.sun_path ||
        m_socketPath.size() >= sizeof address.sun_path) {
        *error = "socket path too long: " + m_socketPath;
        m_socketPath.clear();
        return false;
    }
    // The lock file exists before the announcement, so a driver never has to create it.
    m_lockPath = VirtualLockPath(m_socketPath);
    // A lock file left by an earlier run is reused, while O_NOFOLLOW refuses a symbolic link in
    // its place. The descriptor closes when Start returns; the file stays until Stop.
    UniqueFd lockFile(open(m_lockPath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lockFile) {
        *error = "cannot create " + m_lockPath + ": " + std::strerror(errno);
        m_lockPath.clear();
        m_socketPath.clear();
        return false;
    }
    std::memcpy(address.sun_path, temporary.c_str(), temporary.size() + 1);
    m_listenFd.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // bind fails on a path that already exists, so a leftover with the same process ID has to go
    // first.
    unlink(temporary.c_str());
    // Listen under a hidden name, then rename: whoever sees the announcement can connect.
    if (!m_listenFd ||
        bind(m_listenFd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listenFd.Get(), 16) != 0 || rename(temporary.c_str(), m_socketPath.c_str()) != 0) {
        *error = "cannot announce " + m_socketPath + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        // The socket never got its final name, so Stop must not unlink that path. m_lockPath stays
        // set, which lets Stop remove the lock file.
        m_socketPath.clear();
        Stop();
        return false;
    }
    m_helloFrame = EncodeHello(hello);
    return true;
}

// May run repeatedly, as it does when the destructor follows an explicit call: the cleared paths
// leave nothing to unlink the second time.
void SimSocketServer::Stop()
{
    m_clients.clear();
    m_listenFd.Reset();
    if (!m_socketPath.empty())
        unlink(m_socketPath.c_str());
    m_socketPath.clear();
    if (!m_lockPath.empty())
        unlink(m_lockPath.c_str());
    m_lockPath.clear();
}

void SimSocketServer::AddPollFds(std::vector<pollfd>& fds) const
{
    fds.push_back({m_listenFd.Get(), POLLIN, 0});
    for (const Client& client : m_clients)
        fds.push_back({client.fd.Get(), POLLIN, 0});
}

void SimSocketServer::HandleReady(const std::vector<pollfd>& fds, size_t first,
                                  const FeatureHandler& onFeature)
{
    // The entries follow the order of AddPollFds: listener, then the clients as they were.
    size_t clientCount = fds.size() - first - 1;
    // Clients are just marked in the first loop, since erasing there would shift the rest away
    // from their poll entries.
    std::vector<bool> drop(m_clients.size(), false);
    for (size_t i = 0; i < clientCount && i < m_clients.size(); ++i) {
        // Any event counts, because poll also reports hang-ups and errors that were not asked for;
        // recv in Serve then finds out whether the connection has ended.
        if (fds[first + 1 + i].revents != 0)
            drop[i] = !Serve(m_clients[i], onFeature);
    }
    for (size_t i = m_clients.size(); i-- > 0;) {
        if (drop[i])
            m_clients.erase(m_clients.begin() + static_cast<ptrdiff_t>(i));
    }
    if (fds[first].revents != 0)
        Accept();
}

void SimSocketServer::Accept()
{
    UniqueFd fd(accept4(m_listenFd.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    // A failure costs this one connection, as fd closes on return. The client is listed after its
    // hello has been sent, so SendInput cannot put an input frame ahead of it.
    if (!fd || !SocketPeerIsOwnUser(fd.Get()) ||
        SendAll(fd.Get(), m_helloFrame, VIRTUAL_REPLY_TIMEOUT_MS) != 0)
        return;
    m_clients.push_back({std::move(fd), {}, false});
}

bool SimSocketServer::Serve(Client& client, const FeatureHandler& onFeature)
{
    uint8_t buffer[4096];
    ssize_t n = recv(client.fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (n <= 0)
        return false;
    // One read may bring part of a frame or several frames, so the decoder belongs to the client
    // and the loop runs until it needs more bytes.
    client.decoder.Feed(buffer, static_cast<size_t>(n));
    VirtualFrame frame;
    for (;;) {
        switch (client.decoder.Next(frame)) {
        case VirtualFrameDecoder::NEED_MORE:
            return true;
        case VirtualFrameDecoder::BAD:
            return false;
        case VirtualFrameDecoder::FRAME:
            break;
        }
        if (frame.type == VirtualFrameType::SUBSCRIBE) {
            client.subscribed = true;
        } else if (frame.type == VirtualFrameType::SET_FEATURE && !frame.body.empty()) {
            // The settings change before the acknowledgement goes out, so a host that has received
            // it can rely on the report having been handled.
            onFeature(frame.body);
            // A host that does not read its acknowledgements is dropped, not waited for.
            if (SendAll(client.fd.Get(), EncodeFrame(VirtualFrameType::FEATURE_ACK, nullptr, 0),
                        VIRTUAL_REPLY_TIMEOUT_MS) != 0)
                return false;
        }
    }
}

void SimSocketServer::SendInput(const std::vector<uint8_t>& report)
{
    std::vector<uint8_t> frame = EncodeFrame(VirtualFrameType::INPUT, report.data(), report.size());
    // Runs from the back because erasing a client moves those behind it, which have been served
    // already.
    for (size_t i = m_clients.size(); i-- > 0;) {
        Client& client = m_clients[i];
        if (!client.subscribed)
            continue;
        // A reader that does not keep up loses reports, as on a real HID queue; a frame that
        // went out only in part would break the stream, so that reader is dropped.
        ssize_t n = send(client.fd.Get(), frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // Also catches -1 from other errors, such as a closed connection, which MSG_NOSIGNAL turns
        // into an error code instead of SIGPIPE.
        if (n != static_cast<ssize_t>(frame.size()))
            m_clients.erase(m_clients.begin() + static_cast<ptrdiff_t>(i));
    }
}
