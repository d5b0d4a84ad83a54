// A tz608-sim process for tests: started on a folder and a log file, driven through its standard
// input, its state read back from its standard output.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class SimProcess {
public:
    // Starts TZ608_OUTPUT_DIR/tz608-sim --dir dir --log logPath and waits until its socket is
    // announced in dir (SocketPath() is empty when it never was, or the sim ended first).
    SimProcess(const std::string& dir, const std::string& logPath)
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        // The sim renames its socket into place once it accepts: that rename is the signal.
        mkdir(dir.c_str(), 0700);
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch >= 0)
            inotify_add_watch(watch, dir.c_str(), IN_MOVED_TO | IN_CREATE);
        std::string program = std::string(TZ608_OUTPUT_DIR) + "/tz608-sim";
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            execl(program.c_str(), program.c_str(), "--dir", dir.c_str(), "--log", logPath.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        m_stdout = out[0];
        std::string expected = dir + "/tz608-sim-" + std::to_string(m_pid) + ".sock";
        if (watch >= 0 && WaitForAnnouncement(watch, expected))
            m_socketPath = expected;
        if (watch >= 0)
            close(watch);
    }

    ~SimProcess()
    {
        CloseStdin();
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_stdout >= 0)
            close(m_stdout);
    }

    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& SocketPath() const { return m_socketPath; }
    pid_t Pid() const { return m_pid; }

    void Send(const std::string& line)
    {
        std::string text = line + "\n";
        ssize_t ignored = write(m_stdin, text.data(), text.size());
        (void)ignored;
    }

    void CloseStdin()
    {
        if (m_stdin >= 0)
            close(m_stdin);
        m_stdin = -1;
    }

    void Signal(int signal) { kill(m_pid, signal); }

    // Sends "state" and collects the key=value lines (the last one is "exited").
    std::map<std::string, std::string> State()
    {
        Send("state");
        std::map<std::string, std::string> values;
        std::string line;
        while (values.count("exited") == 0) {
            pollfd fd = {m_stdout, POLLIN, 0};
            char c;
            if (poll(&fd, 1, 5000) <= 0 || read(m_stdout, &c, 1) != 1)
                break;
            if (c != '\n') {
                line += c;
                continue;
            }
            size_t equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
            line.clear();
        }
        return values;
    }

    // Waits up to five seconds for the process to end; its exit status, or -1.
    int Wait()
    {
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    // Waits for the socket to appear, at most ANNOUNCE_TIMEOUT_MS; false when the sim ended
    // (its standard output closed) or never announced itself.
    bool WaitForAnnouncement(int watch, const std::string& expected) const
    {
        constexpr int ANNOUNCE_TIMEOUT_MS = 10000;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(ANNOUNCE_TIMEOUT_MS);
        for (;;) {
            if (access(expected.c_str(), F_OK) == 0)
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fds[2] = {{watch, POLLIN, 0}, {m_stdout, 0, 0}};
            if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
                return false;
            if (fds[1].revents & (POLLHUP | POLLERR))
                return access(expected.c_str(), F_OK) == 0;
            char events[4096];
            while (read(watch, events, sizeof events) > 0) {
            }
        }
    }

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_stdin = -1;
    int m_stdout = -1;
    std::string m_socketPath;
};

// Polls cond every 10 ms for up to five seconds.
template <typename Cond> bool WaitUntil(Cond cond)
{
    for (int i = 0; i < 500; ++i) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cond();
}
