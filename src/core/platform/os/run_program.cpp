#include "core/platform/os/run_program.h"

#include "core/platform/os/deadline.h"
#include "core/platform/os/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<char*> ArgvPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    for (const std::string& arg : argv)
        pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

using Clock = std::chrono::steady_clock;

// Reads the child's output until it closes it and waits for its exit, both by the deadline.
// The exit status; -1 when the deadline passed first (the child is then still running), -2 when
// the child was reaped elsewhere.
int CollectUntil(pid_t pid, const UniqueFd& output, std::string* text, Clock::time_point deadline)
{
    UniqueFd exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
    bool reading = true;
    for (;;) {
        int status = 0;
        if (!reading) {
            const pid_t waited = waitpid(pid, &status, WNOHANG);
            if (waited == pid)
                return status;
            if (waited < 0 && errno == ECHILD)
                return -2;
        }
        const int wait = MillisecondsLeft(deadline);
        if (wait == 0)
            return -1;
        // First the output until it ends, then the exit; without a pidfd (an old kernel) the
        // exit is looked for in short steps.
        pollfd fds[2] = {{reading ? output.Get() : -1, POLLIN, 0},
                         {reading ? -1 : exited.Get(), POLLIN, 0}};
        const int pollWait = reading || exited ? wait : std::min(wait, 10);
        if (poll(fds, 2, pollWait) < 0 && errno != EINTR)
            return -1;
        if (reading && fds[0].revents != 0) {
            char buffer[4096];
            const ssize_t got = read(output.Get(), buffer, sizeof buffer);
            if (got > 0)
                text->append(buffer, static_cast<size_t>(got));
            else if (got == 0 || (errno != EINTR && errno != EAGAIN))
                reading = false;
        }
    }
}

} // namespace

std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                      std::chrono::milliseconds deadline)
{
    if (argv.empty())
        return std::nullopt;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    UniqueFd readEnd(pipeFds[0]);
    UniqueFd writeEnd(pipeFds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A group of its own, so that a program past its deadline goes with what it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> args = ArgvPointers(argv);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.Reset();
    if (spawned != 0)
        return std::nullopt;

    std::string output;
    int status = CollectUntil(pid, readEnd, &output, Clock::now() + deadline);
    if (status == -2)
        return std::nullopt;
    if (status < 0) {
        kill(-pid, SIGKILL);
        WaitFor(pid);
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

bool StartDetached(const std::string& programPath, const std::vector<std::string>& argv)
{
    std::vector<char*> args = ArgvPointers(argv);
    const UniqueFd devNull(open("/dev/null", O_RDWR | O_CLOEXEC));

    // Only async-signal-safe calls between fork and exec: this process has other threads.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            if (devNull)
                dup2(devNull.Get(), STDIN_FILENO);
            // The started program gets none of our devices, sockets or files.
            syscall(SYS_close_range, 3U, ~0U, 0U);
            execv(programPath.c_str(), args.data());
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    const int status = WaitFor(child);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
