// The termination signal pipe, in child processes: the first signal is a byte in the pipe and
// the process lives on; the next one ends it at once.
#include "core/platform/os/signal_pipe.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SignalPipe, FirstSignalIsReadableAndTheNextOneEndsTheProcess)
{
    const std::pair<int, int> cases[] = {
        {SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGINT, SIGHUP}, {SIGHUP, SIGTERM}};
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int fd = InstallTerminationSignalPipe();
            if (fd < 0 || InstallTerminationSignalPipe() != fd)
                _exit(2);
            raise(first);
            pollfd ready = {fd, POLLIN, 0};
            char byte = 0;
            if (poll(&ready, 1, 10000) != 1 || read(fd, &byte, 1) != 1)
                _exit(3);
            raise(second);
            _exit(4); // still alive: the handler was not taken back
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), second);
    }
}
