// The virtual backend: mice that tz608-sim announces as Unix sockets in HidVirtualDir().
#include "core/platform/hid/hid_virtual.h"
#include "core/platform/hid/hid_channel.h"
#include "core/platform/os/own_socket.h"
#include "core/platform/hid/wire/virtual_dir.h"
#include "core/platform/hid/wire/virtual_socket.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// Atomic because it can be changed while other threads use channels. Each wait takes the value
// when it begins, so a change affects later waits only.
std::atomic<int> g_replyTimeoutMs{VIRTUAL_REPLY_TIMEOUT_MS};

// Both directions share one stream and one decoder, so a single mutex covers them: a channel
// carries out one transfer at a time, and a waiting ReceiveReport holds up SendFeature.
class VirtualChannel : public HidChannel {
public:
    VirtualChannel(UniqueFd fd, UniqueFd wakeFd, VirtualFrameDecoder decoder)
        : HidChannel(std::move(fd), std::move(wakeFd)), m_decoder(std::move(decoder))
    {
    }

    int SendFeature(const uint8_t* data, size_t length) override
    {
        if (length + 1 > VIRTUAL_MAX_FRAME)
            return -EMSGSIZE;
        std::lock_guard lock(m_mutex);
        if (!m_fd)
            return -EBADF;
        const int sent =
            SendAll(m_fd.Get(), EncodeFrame(VirtualFrameType::SET_FEATURE, data, length),
                    g_replyTimeoutMs, m_wakeFd.Get());
        // A mouse that closed its end is reported as a missing device, the same as CLOSED while
        // waiting for the answer.
        if (sent == -EPIPE || sent == -ECONNRESET)
            return -ENODEV;
        if (sent < 0)
            return sent;
        VirtualFrame frame;
        // Frames other than the acknowledgement are dropped. The timeout starts afresh for each
        // frame: at 2000 ms, an unrelated frame after 1500 ms leaves another 2000 ms for the
        // acknowledgement.
        for (;;) {
            switch (ReceiveFrame(m_fd.Get(), m_decoder, frame, g_replyTimeoutMs, m_wakeFd.Get())) {
            case ReceiveResult::FRAME:
                if (frame.type == VirtualFrameType::FEATURE_ACK)
                    return 0;
                continue;
            case ReceiveResult::TIMEOUT:
                return -ETIMEDOUT;
            case ReceiveResult::WOKEN:
                return -ECANCELED;
            case ReceiveResult::CLOSED:
                return -ENODEV;
            }
        }
    }

    int ReceiveReport(std::vector<uint8_t>& report) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_fd)
            return -EBADF;
        VirtualFrame frame;
        for (;;) {
            switch (ReceiveFrame(m_fd.Get(), m_decoder, frame, -1, m_wakeFd.Get())) {
            case ReceiveResult::FRAME:
                // Empty input frames are skipped, so a successful call always delivers at least
                // one byte.
                if (frame.type == VirtualFrameType::INPUT && !frame.body.empty()) {
                    report = std::move(frame.body);
                    return 0;
                }
                continue;
            case ReceiveResult::TIMEOUT: // no limit was set
            case ReceiveResult::CLOSED:
                return -ENODEV;
            case ReceiveResult::WOKEN:
                return -ECANCELED;
            }
        }
    }

    // Afterwards both transfers return -EBADF, as on a hidraw channel opened for a probe.
    void DropConnection() { m_fd.Reset(); }

    int Fd() const { return m_fd.Get(); }

private:
    VirtualFrameDecoder m_decoder;
    std::mutex m_mutex;
};

} // namespace

int SetVirtualReplyTimeout(int timeoutMs)
{
    // Hands back the old value in the same step, so a caller can restore it later.
    return g_replyTimeoutMs.exchange(timeoutMs);
}

// Failures are told apart by *error: the errno of the connection attempt, EIO when no frame
// arrived in time or the stream ended, EPROTO when the frame is not a valid hello or its
// descriptor is malformed.
std::optional<VirtualGreeting> GreetVirtualMouse(const std::string& socketPath, int* error)
{
    VirtualGreeting greeting;
    greeting.fd = ConnectOwnSocket(socketPath, g_replyTimeoutMs);
    if (!greeting.fd) {
        *error = errno;
        return std::nullopt;
    }
    VirtualFrame frame;
    // Read through the greeting's own decoder, so bytes that arrive together with the hello are
    // kept. Whoever goes on reading from fd must take over this decoder with it, as VirtualOpen
    // does.
    if (ReceiveFrame(greeting.fd.Get(), greeting.decoder, frame, g_replyTimeoutMs) !=
        ReceiveResult::FRAME) {
        *error = EIO;
        return std::nullopt;
    }
    auto hello = DecodeHello(frame);
    auto descriptor = hello ? ParseHidDescriptor(hello->descriptor.data(), hello->descriptor.size())
                            : std::nullopt;
    if (!descriptor) {
        *error = EPROTO;
        return std::nullopt;
    }
    // A descriptor exists only if the hello was decoded, so hello holds a value here.
    greeting.attributes = {hello->vendorId, hello->productId};
    greeting.descriptor = std::move(*descriptor);
    return greeting;
}

std::vector<std::string> VirtualSocketPaths(const std::string& dir)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list; unique_ptr does not call closedir on a
    // null pointer.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(dir.c_str()), closedir);
    if (folder) {
        while (dirent* entry = readdir(folder.get())) {
            if (IsVirtualSocketName(entry->d_name))
                names.push_back(entry->d_name);
        }
    }
    // readdir returns names in no particular order.
    std::sort(names.begin(), names.end());
    for (auto& name : names)
        name = dir + "/" + name;
    return names;
}

bool IsVirtualSocketName(const std::string& name)
{
    constexpr std::string_view suffix = ".sock";
    // "a.sock" passes; ".sock" fails as a hidden name, and "a.sock.lock" fails on its ending, so a
    // lock file is not taken for a mouse.
    return !name.empty() && name[0] != '.' && name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> VirtualInterfacePaths(const std::string& socketPath, size_t count)
{
    std::vector<std::string> paths;
    for (size_t i = 1; i <= count; ++i)
        paths.push_back(FormatInterfacePath(HidBackend::Virtual, socketPath, static_cast<int>(i)));
    return paths;
}

std::vector<std::string> VirtualEnumerate(std::vector<HidUnreachableMouse>* unreachable)
{
    std::vector<std::string> paths;
    for (const std::string& socketPath : VirtualSocketPaths(HidVirtualDir())) {
        int error = 0;
        // Each mouse is connected to just long enough to learn its collections; the connection
        // closes at the end of the pass. One that fails is skipped, and listed only if the caller
        // asked for it.
        if (auto greeting = GreetVirtualMouse(socketPath, &error)) {
            auto more = VirtualInterfacePaths(socketPath, greeting->descriptor.collections.size());
            paths.insert(paths.end(), more.begin(), more.end());
        } else if (unreachable) {
            unreachable->push_back({socketPath, error});
        }
    }
    return paths;
}

std::unique_ptr<HidChannel> VirtualOpen(const HidInterfacePath& path, HidAccess access,
                                        int* openError)
{
    UniqueFd wakeFd;
    if (int error = MakeWakeFd(&wakeFd); error < 0) {
        *openError = -error;
        return nullptr;
    }
    // Needed even for a probe, since the IDs and the descriptor come from the hello.
    // GreetVirtualMouse sets *openError itself.
    auto greeting = GreetVirtualMouse(path.location, openError);
    if (!greeting)
        return nullptr;
    // Collections count from 1, so a number equal to the size is still valid.
    if (static_cast<size_t>(path.collection) > greeting->descriptor.collections.size()) {
        *openError = ENOENT;
        return nullptr;
    }
    auto channel = std::make_unique<VirtualChannel>(std::move(greeting->fd), std::move(wakeFd),
                                                    std::move(greeting->decoder));
    channel->attributes = greeting->attributes;
    channel->usesReportIds = greeting->descriptor.usesReportIds;
    channel->collection = greeting->descriptor.collections[path.collection - 1];
    if (access == HidAccess::Probe) {
        // Everything a probe can ask is known now.
        channel->DropConnection();
    } else if (access == HidAccess::Read) {
        // Only a reading channel subscribes. No wake descriptor is passed, as no one else holds
        // the channel yet. On failure the channel goes out of scope and closes the connection.
        if (int sent = SendAll(channel->Fd(), EncodeFrame(VirtualFrameType::SUBSCRIBE, nullptr, 0),
                               g_replyTimeoutMs);
            sent < 0) {
            *openError = -sent;
            return nullptr;
        }
    }
    return channel;
}
