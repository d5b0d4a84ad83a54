/*
 * Runs other programs in two ways, both handing the argument vector straight to the exec call.
 * RunProgram spawns a child with its standard output on a pipe, drains the pipe to its end and
 * then reaps the child. StartDetached forks twice, so the program runs as a grandchild, and reaps
 * just the short-lived process in between.
 */
#include "core/platform/run_program.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The pointers lead into argv's own strings, so argv must stay alive and unmodified while the
// result is in use.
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

} // namespace

std::optional<std::string> RunProgram(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return std::nullopt;
    int pipeFds[2];
    // Close-on-exec keeps both ends out of started programs; the copy that dup2 makes on standard
    // output lacks the flag and survives the exec.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args = ArgvPointers(argv);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our write end still open, the read loop would never see end of file.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return std::nullopt;
    }

    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    // Reaping comes after draining: a child that fills the pipe blocks until someone reads, and
    // waiting first would hang both.
    const int status = WaitFor(pid);
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

bool StartDetached(const std::string& programPath, const std::vector<std::string>& argv)
{
    std::vector<char*> args = ArgvPointers(argv);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

    // Only async-signal-safe calls between fork and exec: this process has other threads.
    const pid_t child = fork();
    if (child < 0) {
        if (devNull >= 0)
            close(devNull);
        return false;
    }
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            if (devNull >= 0)
                dup2(devNull, STDIN_FILENO);
            // The started program gets none of our devices, sockets or files.
            syscall(SYS_close_range, 3U, ~0U, 0U);
            execv(programPath.c_str(), args.data());
            _exit(127);
        }
        // The middle process reports a failed second fork as status 1, and _exit skips the exit
        // handlers and stdio buffers copied from the parent.
        _exit(grandchild < 0 ? 1 : 0);
    }
    if (devNull >= 0)
        close(devNull);
    const int status = WaitFor(child);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
