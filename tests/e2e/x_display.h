// A private X server (Xvfb) for end-to-end tests that need a real X window, with or without a
// window manager (icewm) on it, and the X tools (xdotool, xprop) run against it.
#pragma once

#include "child_process.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

class XDisplay {
public:
    // Starts Xvfb on a free display number; with a window manager, also icewm, and waits until
    // it manages the screen. Ready() tells whether all of it came up.
    explicit XDisplay(bool withWindowManager)
    {
        using namespace std::chrono_literals;
        m_server = std::make_unique<ChildProcess>(
            "/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0",
                                                      "1280x1024x24", "-nolisten", "tcp"});
        if (!m_server->Started() || !m_server->WaitForOutput("\n", 10s))
            return;
        const std::string& out = m_server->Output();
        m_display = ":" + out.substr(0, out.find('\n'));
        if (withWindowManager) {
            m_manager =
                std::make_unique<ChildProcess>("/usr/bin/icewm", std::vector<std::string>{}, Env());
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
    const std::string& Name() const { return m_display; }
    ChildProcess::EnvChanges Env() const { return {{"DISPLAY", m_display}}; }

    // Runs an X tool against this display; its output (empty when it failed to finish).
    std::string Run(const std::string& tool, const std::vector<std::string>& args) const
    {
        ChildProcess child("/usr/bin/" + tool, args, Env());
        if (!child.WaitForExit(std::chrono::seconds(10)))
            return {};
        return child.Output();
    }

private:
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_manager;
    std::string m_display;
    bool m_ready = false;
};
