#include "core/platform/instance_socket.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A listening Unix socket at path; closed (leaving its file) when the object goes.
class Listener {
public:
    explicit Listener(const std::string& path)
    {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        m_ok = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               listen(m_fd, 4) == 0;
    }
    ~Listener() { close(m_fd); }
    bool Ok() const { return m_ok; }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_ok = false;
};

class InstanceSocketTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            m_oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
        m_folder = InstanceFolderPath();
        m_socket = InstanceSocketPath(m_folder);
    }
    void TearDown() override
    {
        if (m_oldRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }

    InstanceAnswer Ask(std::string* reply) { return AskRunningInstance("show", 300, reply); }

    TempDir m_dir;
    std::optional<std::string> m_oldRuntime;
    std::string m_folder, m_socket;
};

} // namespace

TEST_F(InstanceSocketTest, OnlyAListenerInThePrivateFolderCountsAsARunningUtility)
{
    std::string reply;
    EXPECT_EQ(Ask(&reply), InstanceAnswer::NotRunning) << "no folder";

    ASSERT_TRUE(MakePrivateInstanceFolder(m_folder));
    EXPECT_EQ(Ask(&reply), InstanceAnswer::NotRunning) << "no socket";

    WriteWholeFile(m_socket, "a file where the socket belongs");
    EXPECT_EQ(Ask(&reply), InstanceAnswer::NotRunning) << "a plain file";
    unlink(m_socket.c_str());

    {
        Listener killed(m_socket);
    }
    EXPECT_EQ(Ask(&reply), InstanceAnswer::NotRunning) << "a socket file nobody listens on";
    unlink(m_socket.c_str());

    {
        Listener silent(m_socket);
        ASSERT_TRUE(silent.Ok());
        EXPECT_EQ(Ask(&reply), InstanceAnswer::NoAnswer) << "a listener that never answers";

        // The same listener in a folder others may enter is not trusted.
        chmod(m_folder.c_str(), 0755);
        EXPECT_EQ(Ask(&reply), InstanceAnswer::NotRunning) << "an open folder";
        chmod(m_folder.c_str(), 0700);
    }
    unlink(m_socket.c_str());

    Listener answering(m_socket);
    ASSERT_TRUE(answering.Ok());
    std::thread peer([&] {
        const int fd = accept(answering.Fd(), nullptr, nullptr);
        char request[16] = {};
        if (fd >= 0 && recv(fd, request, sizeof request - 1, 0) > 0 &&
            std::string(request) == "show\n")
            send(fd, "shown\nextra", 11, MSG_NOSIGNAL);
        if (fd >= 0)
            close(fd);
    });
    EXPECT_EQ(Ask(&reply), InstanceAnswer::Answered);
    EXPECT_EQ(reply, "shown");
    peer.join();
}
