/*
 * Checks how AskRunningInstance tells three situations apart: no utility running, one that gives
 * no answer, and one that answers. The tests build these situations on disk in a temporary runtime
 * folder, and the order of the steps counts, since each starts from what the one before left
 * behind. A listening socket and a held lock file beside it each count as a sign that a utility
 * runs.
 */
#include "core/platform/os/instance_socket.h"
#include "core/platform/os/lock_file.h"

#include "scoped_env.h"
#include "silent_listener.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

class InstanceSocketTest : public testing::Test {
protected:
    InstanceAnswer Ask(std::string* reply) { return AskRunningInstance("show", 300, reply); }

    TempDir m_dir;
    // Members are built in this order: the variable must point into the temporary folder before
    // InstanceFolderPath is called, and the socket path needs that folder.
    ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
    std::string m_folder = InstanceFolderPath();
    std::string m_socket = InstanceSocketPath(m_folder);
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
        // Leaving the block ends the listener but not the file it bound, hence the unlink after
        // the question.
        SilentListener killed(m_socket);
    }
    EXPECT_EQ(Ask(&reply), InstanceAnswer::NotRunning) << "a socket file nobody listens on";
    unlink(m_socket.c_str());

    {
        SilentListener silent(m_socket, 4);
        ASSERT_TRUE(silent.Listening());
        EXPECT_EQ(Ask(&reply), InstanceAnswer::NoAnswer) << "a listener that never answers";

        // The same listener in a folder others may enter is not trusted.
        chmod(m_folder.c_str(), 0755);
        EXPECT_EQ(Ask(&reply), InstanceAnswer::NotRunning) << "an open folder";
        chmod(m_folder.c_str(), 0700);
    }
    unlink(m_socket.c_str());

    SilentListener answering(m_socket);
    ASSERT_TRUE(answering.Listening());
    // Ask blocks the test's own thread, so a second one plays the utility. It replies only to
    // exactly "show" and a newline, and sends more text after the newline of its reply to show
    // that the caller cuts the answer there.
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
    // The thread uses the listener by reference and must end before that is destroyed.
    peer.join();
}

// A utility that holds its lock runs, socket or not: without an answer it is one that does not
// answer, never "none" (which would send tz608ctl at the mouse the utility drives).
TEST_F(InstanceSocketTest, AHeldLockWithoutAListenerIsAUtilityThatDoesNotAnswer)
{
    std::string reply;
    ASSERT_TRUE(MakePrivateInstanceFolder(m_folder));
    int error = 0;
    {
        const UniqueFd claim = ClaimLockFile(m_socket + ".lock", &error);
        ASSERT_TRUE(claim) << error;
        EXPECT_EQ(Ask(&reply), InstanceAnswer::NoAnswer) << "no socket file";
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed, so the byte after the copied path ends the string.
        std::memcpy(address.sun_path, m_socket.c_str(), m_socket.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // bind made the file; closing without a call to listen leaves it there with nobody behind
        // it.
        close(fd);
        EXPECT_EQ(Ask(&reply), InstanceAnswer::NoAnswer) << "a socket file nobody listens on";
    }
    // The socket file is still in place, so it is the lock's release that changes the answer.
    EXPECT_EQ(Ask(&reply), InstanceAnswer::NotRunning) << "the lock let go: nobody runs";
    EXPECT_TRUE(ClaimLockFile(m_socket + ".lock", &error)) << "and looking took no claim";
}
