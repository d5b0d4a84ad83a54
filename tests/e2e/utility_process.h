// The utility, tz608, as a separate process for end-to-end tests: a portable copy in a
// temporary folder (the executable with config.ini, the macro files and the skins beside it),
// on the offscreen platform, with message boxes on standard error, its virtual mice and its
// pointer settings in the test's folder, and a runtime folder of its own so that tests running
// side by side are not one another's "first instance".
#pragma once

#include "portable_folder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

class UtilityProcess {
public:
    // Copies the build's output into root/app; the caller may then replace its config.ini.
    static std::string PreparePortableFolder(const std::filesystem::path& root)
    {
        const std::filesystem::path app = root / "app";
        PutShippedData(app);
        PutExecutable(app);
        return app.string();
    }

    // environment: variables set for the utility after the ones above; an empty value unsets.
    UtilityProcess(const std::filesystem::path& root, const std::string& appDir,
                   const std::vector<std::pair<std::string, std::string>>& environment = {},
                   const std::vector<std::string>& arguments = {})
        : m_stderrPath((root / "utility.stderr").string())
    {
        const std::string runtime = (root / "runtime").string();
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        const std::string virtualDir = (root / "virtual").string();
        const std::string pointer = (root / "pointer.txt").string();
        const std::string program = appDir + "/tz608";
        m_pid = fork();
        if (m_pid == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("TZ608_NONINTERACTIVE", "1", 1);
            setenv("TZ608_VIRTUAL_DIR", virtualDir.c_str(), 1);
            setenv("TZ608_POINTER_SETTINGS_FILE", pointer.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            for (const auto& [name, value] : environment)
                if (value.empty())
                    unsetenv(name.c_str());
                else
                    setenv(name.c_str(), value.c_str(), 1);
            if (FILE* err = std::freopen(m_stderrPath.c_str(), "w", stderr))
                (void)err;
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }

    ~UtilityProcess()
    {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    UtilityProcess(const UtilityProcess&) = delete;
    UtilityProcess& operator=(const UtilityProcess&) = delete;

    void Signal(int signal) { kill(m_pid, signal); }

    // Whether the process has not ended yet; does not wait.
    bool Running()
    {
        int status = 0;
        if (!m_reaped && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_reaped = true;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return !m_reaped;
    }

    // Waits up to ten seconds for the process to end; its exit status, or -1 while it runs.
    int Wait()
    {
        for (int i = 0; i < 1000 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_reaped ? m_status : -1;
    }

    std::string Stderr() const
    {
        std::ifstream in(m_stderrPath, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

private:
    std::string m_stderrPath;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_status = -1;
};
