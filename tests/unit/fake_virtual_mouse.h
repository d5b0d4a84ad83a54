// A virtual HID device for tests: listens on a socket in a virtual-device folder, greets every
// connection with the given IDs and report descriptor, acknowledges feature reports and keeps
// them, and sends input reports to the connections that subscribed.
#pragma once

#include "core/platform/hid/wire/virtual_socket.h"
#include "core/platform/hid/wire/virtual_wire.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// One top-level collection with a single report of 8 payload bytes.
struct FakeCollection {
    uint16_t usagePage;
    uint16_t usage;
    uint8_t reportId;
    bool feature; // a feature report; otherwise an input report
};

// Appends 24 bytes for each collection, one after the other in the given order. Two-byte values go
// low byte first: a usagePage of 0xFF01 is written as 01 FF.
inline std::vector<uint8_t> BuildDescriptor(const std::vector<FakeCollection>& collections)
{
    std::vector<uint8_t> d;
    for (const FakeCollection& c : collections) {
        const uint8_t main = c.feature ? 0xB1 : 0x81;
        const std::vector<uint8_t> bytes = {0x06,
                                            static_cast<uint8_t>(c.usagePage & 0xFF),
                                            static_cast<uint8_t>(c.usagePage >> 8),
                                            0x0A,
                                            static_cast<uint8_t>(c.usage & 0xFF),
                                            static_cast<uint8_t>(c.usage >> 8),
                                            0xA1,
                                            0x01,
                                            0x85,
                                            c.reportId,
                                            0x09,
                                            0x01,
                                            0x15,
                                            0x00,
                                            0x26,
                                            0xFF,
                                            0x00,
                                            0x75,
                                            0x08,
                                            0x95,
                                            0x08,
                                            main,
                                            0x02,
                                            0xC0};
        d.insert(d.end(), bytes.begin(), bytes.end());
    }
    return d;
}

// A thread of its own runs Serve, which accepts, reads and acknowledges, while the test's thread
// calls the public methods. Both sides meet in the client list and the kept reports, which m_mutex
// guards.
class FakeVirtualMouse {
public:
    FakeVirtualMouse(const std::string& socketPath, uint16_t vendorId, uint16_t productId,
                     const std::vector<FakeCollection>& collections)
        : m_path(socketPath)
    {
        // Encoded once, before the thread starts; every connection is greeted with these same
        // bytes.
        m_hello = EncodeHello({vendorId, productId, BuildDescriptor(collections)});
        m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most one byte less than the array holds is copied, so the zero from the
        // initialisation still ends the path; a longer path is cut.
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, 16);
        pipe2(m_stopPipe, O_CLOEXEC);
        // Started last, since Serve uses the listening socket, the pipe and the greeting from its
        // first pass on.
        m_thread = std::thread([this] { Serve(); });
    }

    ~FakeVirtualMouse() { Unplug(); }

    // Closes every connection and removes the socket, as an unplugged mouse does.
    void Unplug()
    {
        // After the join the thread is no longer joinable, so a second call, such as the
        // destructor's after an explicit Unplug, does not close the descriptors twice.
        if (!m_thread.joinable())
            return;
        char byte = 0;
        // Serve polls without a timeout; this byte is what wakes it to stop.
        ssize_t ignored = write(m_stopPipe[1], &byte, 1);
        (void)ignored;
        // Joined before the descriptors are closed, because Serve polls them until it leaves its
        // loop. The client connections are closed by Serve itself on the way out.
        m_thread.join();
        for (int fd : {m_listen, m_stopPipe[0], m_stopPipe[1]})
            close(fd);
        unlink(m_path.c_str());
    }

    void SendInput(const std::vector<uint8_t>& report)
    {
        // Held while sending, so that Serve cannot close a client's descriptor in the middle of
        // the loop.
        std::lock_guard lock(m_mutex);
        for (const Client& client : m_clients)
            if (client.subscribed)
                SendAll(client.fd,
                        EncodeFrame(VirtualFrameType::INPUT, report.data(), report.size()),
                        VIRTUAL_REPLY_TIMEOUT_MS);
    }

    std::vector<std::vector<uint8_t>> Features()
    {
        std::lock_guard lock(m_mutex);
        return m_features;
    }

    // When each feature report arrived.
    std::vector<std::chrono::steady_clock::time_point> FeatureTimes()
    {
        // Entry i belongs to entry i of Features(); Receive adds to both under one lock.
        std::lock_guard lock(m_mutex);
        return m_featureTimes;
    }

    // Waits up to five seconds until `count` feature reports have arrived.
    bool WaitForFeatures(size_t count)
    {
        // 1000 rounds of 5 ms.
        for (int i = 0; i < 1000; ++i) {
            if (Features().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // SendInput skips connections that have not subscribed, so a test can look here first to know
    // that a report will have a receiver.
    int Subscribers()
    {
        std::lock_guard lock(m_mutex);
        int count = 0;
        for (const Client& client : m_clients)
            count += client.subscribed ? 1 : 0;
        return count;
    }

private:
    struct Client {
        int fd;
        // One for each connection, because a frame may arrive in pieces and its beginning must not
        // mix with another client's bytes.
        VirtualFrameDecoder decoder;
        bool subscribed = false;
    };

    void Serve()
    {
        for (;;) {
            // Built anew on each pass: slot 0 is the stop pipe, slot 1 the listening socket, and
            // clients follow from slot 2.
            std::vector<pollfd> fds = {{m_stopPipe[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            {
                // Released before poll, which may wait for long; otherwise the public methods
                // would be blocked with it.
                std::lock_guard lock(m_mutex);
                for (const Client& client : m_clients)
                    fds.push_back({client.fd, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents)
                break;
            if (fds[1].revents & POLLIN) {
                const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                // The greeting goes out before the client joins the list, so no input report can
                // reach a connection ahead of it.
                if (fd >= 0 && SendAll(fd, m_hello, VIRTUAL_REPLY_TIMEOUT_MS) == 0) {
                    std::lock_guard lock(m_mutex);
                    m_clients.push_back({fd, {}, false});
                }
            }
            // A client accepted in this pass is not in fds yet; its data is read in the next one.
            for (size_t i = 2; i < fds.size(); ++i)
                if (fds[i].revents)
                    Receive(fds[i].fd);
        }
        std::lock_guard lock(m_mutex);
        for (const Client& client : m_clients)
            close(client.fd);
        m_clients.clear();
    }

    void Receive(int fd)
    {
        uint8_t buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        std::lock_guard lock(m_mutex);
        // Searched by descriptor, since positions in m_clients shift when a client is erased.
        auto it = std::find_if(m_clients.begin(), m_clients.end(),
                               [fd](const Client& c) { return c.fd == fd; });
        if (it == m_clients.end())
            return;
        // Zero means that the other end closed the connection, a negative value that the read
        // failed; the client is dropped in both cases.
        if (got <= 0) {
            close(fd);
            m_clients.erase(it);
            return;
        }
        it->decoder.Feed(buffer, static_cast<size_t>(got));
        VirtualFrame frame;
        // One read may complete several frames or none; bytes of an unfinished frame wait in the
        // decoder for the next read.
        while (it->decoder.Next(frame) == VirtualFrameDecoder::FRAME) {
            if (frame.type == VirtualFrameType::SUBSCRIBE) {
                it->subscribed = true;
            } else if (frame.type == VirtualFrameType::SET_FEATURE) {
                // Kept before it is acknowledged, so a sender that has its acknowledgement finds
                // the report in Features().
                m_features.push_back(frame.body);
                m_featureTimes.push_back(std::chrono::steady_clock::now());
                SendAll(fd, EncodeFrame(VirtualFrameType::FEATURE_ACK, nullptr, 0),
                        VIRTUAL_REPLY_TIMEOUT_MS);
            }
        }
    }

    std::string m_path;
    std::vector<uint8_t> m_hello;
    int m_listen = -1;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Client> m_clients;
    std::vector<std::vector<uint8_t>> m_features;
    std::vector<std::chrono::steady_clock::time_point> m_featureTimes;
};
