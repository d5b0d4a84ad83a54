/*
 * Connects to an i3-compatible IPC socket, subscribes to window events and turns what arrives into
 * the application that last got the focus. OpenSwayFocus sends the subscription and has Subscribed
 * wait for the reply; bytes that came in behind that reply become the first content of the
 * SwayFocus buffer, so events sent straight away are not lost. From then on Read drains the socket
 * without blocking and cuts the buffer into frames. Once m_lost is set it stays set: Fd gives -1
 * and no further frame is parsed.
 */
#include "core/platform/desktop/focus_sway.h"

#include "core/platform/desktop/sway_event.h"
#include "core/platform/os/own_socket.h"
#include "core/platform/os/socket_send.h"
#include "core/platform/os/unique_fd.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::string_view MAGIC = "i3-ipc";
// Six bytes of magic, then the payload length and the message type, four bytes each: the length
// sits at offset 6, the type at 10 and the payload starts at 14.
constexpr size_t HEADER_SIZE = 6 + 4 + 4;
constexpr uint32_t SUBSCRIBE = 2;
// Event types have the high bit set, which tells them from replies to requests.
constexpr uint32_t WINDOW_EVENT = 0x80000003u;
constexpr size_t MAX_MESSAGE = size_t{4} << 20; // far above any window event

// Builds one frame, with both integers in the machine's own byte order as the protocol has them.
// The payload ["window"] is 10 bytes, so its frame is 24.
std::vector<uint8_t> Message(uint32_t type, std::string_view payload)
{
    std::vector<uint8_t> message(MAGIC.begin(), MAGIC.end());
    const uint32_t length = static_cast<uint32_t>(payload.size());
    const auto* lengthBytes = reinterpret_cast<const uint8_t*>(&length);
    const auto* typeBytes = reinterpret_cast<const uint8_t*>(&type);
    message.insert(message.end(), lengthBytes, lengthBytes + 4);
    message.insert(message.end(), typeBytes, typeBytes + 4);
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

class SwayFocus : public FocusSource {
public:
    SwayFocus(UniqueFd fd, std::string pending) : m_fd(std::move(fd)), m_buffer(std::move(pending))
    {
    }

    int Fd() const override { return m_lost ? -1 : m_fd.Get(); }
    bool Lost() const override { return m_lost; }
    const char* Name() const override { return "sway"; }

    std::optional<FocusedApp> Read() override
    {
        char chunk[65536];
        for (;;) {
            const ssize_t n = recv(m_fd.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                m_buffer.append(chunk, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EINTR))
                continue;
            // errno means something only after a negative result, so n == 0, the other end
            // closing, is tested first. Would-block just ends the draining; other errors lose the
            // connection.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                m_lost = true;
            break;
        }
        std::optional<FocusedApp> focused;
        while (!m_lost && m_buffer.size() >= HEADER_SIZE) {
            uint32_t length = 0;
            uint32_t type = 0;
            std::memcpy(&length, m_buffer.data() + 6, 4);
            std::memcpy(&type, m_buffer.data() + 10, 4);
            if (m_buffer.compare(0, MAGIC.size(), MAGIC) != 0 || length > MAX_MESSAGE) {
                m_lost = true; // not the protocol: stop listening
                break;
            }
            // Only part of the frame has arrived: it stays in the buffer until a later Read
            // completes it. A length of 100 needs 114 bytes here.
            if (m_buffer.size() < HEADER_SIZE + length)
                break;
            // A view into m_buffer, valid only until the erase below.
            const std::string_view payload(m_buffer.data() + HEADER_SIZE, length);
            // A later focus event overwrites an earlier one, so a burst yields just the newest;
            // other window changes are skipped.
            if (type == WINDOW_EVENT)
                if (auto event = ParseSwayWindowEvent(payload); event && event->change == "focus")
                    focused = Describe(*event);
            m_buffer.erase(0, HEADER_SIZE + length);
        }
        return focused;
    }

private:
    // Lists the app id, class and instance in that order, without empty ones, then the
    // executable's name when it can be found.
    static FocusedApp Describe(const SwayWindowEvent& event)
    {
        FocusedApp app;
        for (const std::string* name : {&event.appId, &event.windowClass, &event.instance})
            if (!name->empty())
                app.names.push_back(*name);
        app.pid = static_cast<pid_t>(event.pid);
        if (std::string exe = ExecutableName(app.pid); !exe.empty())
            app.names.push_back(std::move(exe));
        return app;
    }

    UniqueFd m_fd;
    // Received bytes not parsed yet; the front is the start of a frame, which is why Read erases
    // whole frames only.
    std::string m_buffer;
    bool m_lost = false;
};

// Reads the reply to the subscription, waiting at most two seconds: true when it says
// {"success":true}. What came after it (events already) stays in `rest`.
bool Subscribed(int fd, std::string& rest)
{
    std::string reply;
    // Reads the length field afresh at each call, so it may be called only once the header is
    // complete; the conditions below test the size first.
    auto length = [&] {
        uint32_t n = 0;
        std::memcpy(&n, reply.data() + 6, 4);
        return static_cast<size_t>(n);
    };
    while (reply.size() < HEADER_SIZE || reply.size() < HEADER_SIZE + length()) {
        if (reply.size() >= HEADER_SIZE && length() > 65536)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            return false;
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        reply.append(chunk, static_cast<size_t>(n));
    }
    // Taken before the cut below. The cut then keeps the search for "success" inside the reply,
    // out of any event text behind it.
    rest = reply.substr(HEADER_SIZE + length());
    reply.resize(HEADER_SIZE + length());
    if (reply.compare(0, MAGIC.size(), MAGIC) != 0)
        return false;
    // {"success": true}, blanks anywhere.
    size_t at = reply.find("\"success\"", HEADER_SIZE);
    if (at == std::string::npos)
        return false;
    // Skips the 9 characters of the quoted key, then blanks and the colon. In {"success": true}
    // the key is found at 15, the search goes on from 24 and stops at the t at 26.
    at = reply.find_first_not_of(" \t\r\n:", at + 9);
    return at != std::string::npos && reply.compare(at, 4, "true") == 0;
}

} // namespace

std::unique_ptr<FocusSource> OpenSwayFocus(const std::string& socketPath)
{
    sockaddr_un address;
    if (!UnixSocketAddress(socketPath, address))
        return nullptr;
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0 ||
        connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return nullptr;
    std::string pending;
    // The order matters: the reply is awaited only once the whole request is out, and `pending`
    // may end in the middle of an event.
    if (SendAll(fd.Get(), Message(SUBSCRIBE, "[\"window\"]"), 2000) != 0 ||
        !Subscribed(fd.Get(), pending))
        return nullptr;
    return std::make_unique<SwayFocus>(std::move(fd), std::move(pending));
}
