// A Unix socket listener of this user that takes connections into its queue (`backlog` of them
// besides the first) but never serves them; a test may accept on Fd() itself.
#pragma once

#include "core/platform/os/unique_fd.h"

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

class SilentListener {
public:
    explicit SilentListener(const std::string& path, int backlog = 0)
    {
        m_fd.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_listening =
            bind(m_fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(m_fd.Get(), backlog) == 0;
    }
    bool Listening() const { return m_listening; }
    int Fd() const { return m_fd.Get(); }

private:
    UniqueFd m_fd;
    bool m_listening = false;
};
