// A private X server (Xvfb) for end-to-end tests that need a real X window, with or without a
// window manager (icewm) on it, and the X tools (xdotool, xprop) run against it. The server only
// lets in clients with its own cookie, so programs of other tests that run side by side and
// guess a display number never land on it. It never resets: by default Xvfb starts afresh each
// time its last client leaves, refusing clients meanwhile, which a test's short-lived X tools
// between two steps would otherwise trigger.
#pragma once

#include "child_process.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A window's position and size (x, y, width, height) from what `xdotool getwindowgeometry --shell`
// printed.
inline std::array<int, 4> ParseWindowGeometry(const std::string& xdotoolShell)
{
    std::istringstream lines(xdotoolShell);
    std::array<int, 4> g{};
    for (std::string line; std::getline(lines, line);)
        for (auto [key, i] : {std::pair{"X=", 0}, {"Y=", 1}, {"WIDTH=", 2}, {"HEIGHT=", 3}})
            if (line.rfind(key, 0) == 0)
                g[i] = std::stoi(line.substr(std::string(key).size()));
    return g;
}

class XDisplay {
public:
    // Starts Xvfb on a free display number; with a window manager, also icewm, and waits until
    // it manages the screen, started with managerArgs (say, a preferences file). The cookie is
    // kept in authFile, a file of the test's own folder. Ready() tells whether all of it came up.
    XDisplay(bool withWindowManager, const std::string& authFile,
             const std::vector<std::string>& managerArgs = {})
        : m_authFile(authFile)
    {
        using namespace std::chrono_literals;
        std::random_device random;
        std::string cookie;
        for (int i = 0; i < 4; ++i) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(random()));
            cookie += hex;
        }
        // The server takes every cookie of the file, whatever display its entry names.
        if (!Xauth(":0", cookie))
            return;
        m_server = std::make_unique<ChildProcess>(
            "/usr/bin/Xvfb",
            std::vector<std::string>{"-displayfd", "1", "-auth", m_authFile, "-screen", "0",
                                     "1280x1024x24", "-nolisten", "tcp", "-noreset"});
        // The display number comes as a line of its own, maybe after warnings.
        for (int i = 0; i < 1000 && m_display.empty() && m_server->Running(); ++i) {
            std::this_thread::sleep_for(10ms);
            std::istringstream lines(m_server->Output());
            for (std::string line; std::getline(lines, line) && !lines.eof();)
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                    m_display = ":" + line;
        }
        if (m_display.empty())
            return;
        if (!Xauth(m_display, cookie))
            return;
        // Clients get in once the server answers one with the cookie.
        bool answers = false;
        for (int i = 0; i < 500 && !answers && m_server->Running(); ++i) {
            ChildProcess probe("/usr/bin/xprop", {"-root", "-len", "1", "WM_NAME"}, Env());
            answers = probe.WaitForExit(std::chrono::seconds(10)) == 0;
            if (!answers)
                std::this_thread::sleep_for(10ms);
        }
        if (!answers)
            return;
        if (withWindowManager) {
            m_manager = std::make_unique<ChildProcess>("/usr/bin/icewm", managerArgs, Env());
            for (int i = 0; i < 1000 && m_manager->Running(); ++i) {
                if (Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                    std::string::npos)
                    break;
                std::this_thread::sleep_for(10ms);
            }
            if (!m_manager->Running())
                return;
        }
        m_ready = true;
    }

    bool Ready() const { return m_ready; }
    // What the server and the window manager printed, for a test that fails to start them.
    std::string Diagnostics()
    {
        std::string text = m_server ? m_server->Output() : std::string();
        if (m_manager)
            text += m_manager->Output();
        return text;
    }
    const std::string& Name() const { return m_display; }
    ChildProcess::EnvChanges Env() const
    {
        return {{"DISPLAY", m_display}, {"XAUTHORITY", m_authFile}};
    }

    // Runs an X tool against this display; its output (empty when it failed to finish).
    std::string Run(const std::string& tool, const std::vector<std::string>& args) const
    {
        ChildProcess child("/usr/bin/" + tool, args, Env());
        if (!child.WaitForExit(std::chrono::seconds(10)))
            return {};
        return child.Output();
    }

    // The ids of the windows `xdotool search` finds with these arguments. Only its numeric lines
    // count: an error it prints (a window gone while it looked, say) is no window.
    std::vector<std::string> Windows(const std::vector<std::string>& searchArgs) const
    {
        std::vector<std::string> args{"search"};
        args.insert(args.end(), searchArgs.begin(), searchArgs.end());
        std::istringstream lines(Run("xdotool", args));
        std::vector<std::string> ids;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                ids.push_back(line);
        return ids;
    }

private:
    bool Xauth(const std::string& display, const std::string& cookie) const
    {
        ChildProcess xauth("/usr/bin/xauth",
                           {"-f", m_authFile, "add", display, "MIT-MAGIC-COOKIE-1", cookie});
        return xauth.WaitForExit(std::chrono::seconds(10)) == 0;
    }

    std::string m_authFile;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_manager;
    std::string m_display;
    bool m_ready = false;
};
