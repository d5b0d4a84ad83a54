// The virtual mouse's socket transport: announces the mouse as a Unix socket in a folder and
// speaks the virtual-device wire protocol with every connection (hello on connect, feature
// reports in, input reports out to the connections that subscribed).
#pragma once

#include "core/platform/os/unique_fd.h"
#include "core/platform/hid/wire/virtual_wire.h"

#include <functional>
#include <poll.h>
#include <string>
#include <vector>

class SimSocketServer {
public:
    using FeatureHandler = std::function<void(const std::vector<uint8_t>& report)>;

    ~SimSocketServer();

    // Creates dir (mode 0700) if needed, refuses one owned by another user, and announces the
    // mouse there as "tz608-sim-<pid>.sock"; the socket appears only once it accepts, and its
    // lock file (the socket path + ".lock", which a driver locks to claim the mouse) before.
    bool Start(const std::string& dir, const VirtualHello& hello, std::string* error);
    // Closes every connection and removes the announcement and its lock file.
    void Stop();

    const std::string& SocketPath() const { return m_socketPath; }

    // Appends the descriptors to wait on; HandleReady takes the same entries back, from first.
    void AddPollFds(std::vector<pollfd>& fds) const;
    void HandleReady(const std::vector<pollfd>& fds, size_t first, const FeatureHandler& onFeature);

    void SendInput(const std::vector<uint8_t>& report);

private:
    struct Client {
        UniqueFd fd;
        VirtualFrameDecoder decoder;
        bool subscribed = false;
    };

    void Accept();
    bool Serve(Client& client, const FeatureHandler& onFeature); // false: drop the client

    UniqueFd m_listenFd;
    std::string m_socketPath;
    std::string m_lockPath;
    std::vector<uint8_t> m_helloFrame;
    std::vector<Client> m_clients;
};
