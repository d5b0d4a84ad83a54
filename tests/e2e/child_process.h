// A program of this project started as a child process, for end-to-end tests and start-up
// benchmarks: environment changes on top of ours, standard output and error collected together,
// standard input as a pipe, waits with deadlines, and the child's resource usage once it ended.
// A child still running when the object goes is killed.
#pragma once

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;
    // Environment changes: a value replaces or adds the variable, nullopt removes it.
    using EnvChanges = std::map<std::string, std::optional<std::string>>;

    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const EnvChanges& env = {})
    {
        int out[2], in[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);

        std::vector<std::string> argStrings{program};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<std::string> envStrings = Environment(env);

        std::vector<char*> argv, envp;
        for (std::string& s : argStrings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        for (std::string& s : envStrings)
            envp.push_back(s.data());
        envp.push_back(nullptr);

        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(in[0]);
        m_output = out[0];
        m_input = in[1];
        fcntl(m_output, F_SETFL, O_NONBLOCK);
        m_started = Clock::now();
    }

    // Our environment with the changes made: "NAME=value" entries for posix_spawn.
    static std::vector<std::string> Environment(const EnvChanges& env)
    {
        std::vector<std::string> entries;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (!env.count(text.substr(0, text.find('='))))
                entries.push_back(text);
        }
        for (const auto& [name, value] : env)
            if (value)
                entries.push_back(name + "=" + *value);
        return entries;
    }

    ~ChildProcess()
    {
        if (Running()) {
            kill(m_pid, SIGKILL);
            WaitForExit(std::chrono::seconds(5));
        }
        if (m_output >= 0)
            close(m_output);
        CloseInput();
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    Clock::time_point StartTime() const { return m_started; }
    bool Running()
    {
        Reap();
        return m_pid > 0 && !m_exit;
    }

    // Everything the child printed so far.
    const std::string& Output()
    {
        Drain(0);
        return m_text;
    }

    // Waits until the output contains text; false when the time is up or the child ended first.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (m_text.find(text) != std::string::npos)
                return true;
            if (!Running() || Clock::now() >= deadline) {
                Drain(0);
                return m_text.find(text) != std::string::npos;
            }
            Drain(5);
        }
    }

    // The exit status (128 + signal for a killed child), or nullopt when still running.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (Running() && Clock::now() < deadline)
            Drain(5);
        Drain(0);
        return m_exit;
    }

    void Signal(int signal)
    {
        if (Running())
            kill(m_pid, signal);
    }

    void WriteInput(const std::string& text)
    {
        if (m_input >= 0 && write(m_input, text.data(), text.size()) < 0)
            CloseInput();
    }

    void CloseInput()
    {
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
    }

    // Resource usage of the ended child (ru_maxrss: its peak resident set in KiB).
    const rusage& Usage() const { return m_usage; }
    Clock::time_point EndTime() const { return m_ended; }

private:
    void Drain(int waitMs)
    {
        if (m_output < 0)
            return;
        pollfd fd{m_output, POLLIN, 0};
        if (poll(&fd, 1, waitMs) <= 0)
            return;
        char buffer[4096];
        ssize_t n;
        while ((n = read(m_output, buffer, sizeof buffer)) > 0)
            m_text.append(buffer, size_t(n));
    }

    void Reap()
    {
        int status = 0;
        if (m_pid <= 0 || m_exit || wait4(m_pid, &status, WNOHANG, &m_usage) != m_pid)
            return;
        m_ended = Clock::now();
        m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t m_pid = -1;
    int m_output = -1;
    int m_input = -1;
    std::string m_text;
    std::optional<int> m_exit;
    rusage m_usage{};
    Clock::time_point m_started, m_ended;
};
