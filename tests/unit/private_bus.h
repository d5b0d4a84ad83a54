// A private message bus (dbus-daemon) for tests that play a peer on D-Bus.
#pragma once

#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// A private message bus (dbus-daemon) on a socket in `dir`; empty address when none started.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& dir)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        const std::string listen = "--address=unix:path=" + dir + "/bus";
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
            dup2(null, STDERR_FILENO); // it complains that it may not raise its file limit
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address",
                   listen.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // The address is printed once the bus accepts connections.
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            m_address += c;
        close(out[0]);
    }
    ~PrivateBus()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};
