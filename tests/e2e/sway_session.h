// A headless sway (wlroots) session with XWayland for end-to-end tests of a Wayland desktop: a
// solid background of a known colour, one 1280x1024 output, no input devices. sway refuses to
// run as root, so a root test runs it as nobody and lets root's X clients in through xhost. The
// screenshot (grim) comes as a PPM image.
#pragma once

#include "child_process.h"
#include "sim_process.h"
#include "test_support.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

class SwaySession {
public:
    static constexpr std::array<uint8_t, 3> BACKGROUND{0x33, 0x66, 0xcc};

    // What this machine lacks to run the session, or nothing.
    static std::optional<std::string> Missing()
    {
        for (const char* tool : {"/usr/bin/sway", "/usr/bin/Xwayland", "/usr/bin/grim",
                                 "/usr/bin/xhost", "/usr/bin/setpriv", "/usr/bin/xdotool"})
            if (!std::filesystem::exists(tool))
                return std::string(tool) + " is not installed (scripts/setup-deps)";
        return std::nullopt;
    }

    // Starts sway with its own runtime folder under `folder`; Ready() tells whether the session
    // and its XWayland came up.
    explicit SwaySession(const std::filesystem::path& folder)
    {
        namespace fs = std::filesystem;
        const bool root = getuid() == 0;
        m_runtime = folder / "wayland-runtime";
        fs::create_directories(m_runtime);
        const std::string envFile = (m_runtime / "session-env").string();
        const std::string config = (m_runtime / "sway.conf").string();
        std::ofstream(config) << "xwayland force\n"
                                 "output * bg #3366cc solid_color\n"
                                 "output HEADLESS-1 resolution 1280x1024 position 0 0\n"
                                 "default_border none\n"
                                 "default_floating_border none\n"
                                 // The X clients of the test's user may connect; then the
                                 // session's variables are written for the test to read.
                                 "exec sh -c 'xhost +si:localuser:"
                              << UserName() << " && env > " << envFile << "'\n";
        fs::permissions(m_runtime, fs::perms::owner_all);
        std::vector<std::string> args{"-c", config};
        std::string program = "/usr/bin/sway";
        if (root) {
            // The test's folder must let nobody through to its own runtime folder.
            fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
            if (chown(m_runtime.c_str(), NOBODY, NOBODY) != 0 ||
                chown(config.c_str(), NOBODY, NOBODY) != 0)
                return;
            args.insert(args.begin(),
                        {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/sway"});
            program = "/usr/bin/setpriv";
        }
        m_sway = std::make_unique<ChildProcess>(
            program, args,
            ChildProcess::EnvChanges{{"XDG_RUNTIME_DIR", m_runtime.string()},
                                     {"WLR_BACKENDS", "headless"},
                                     {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                     {"WLR_RENDERER", "pixman"},
                                     {"WAYLAND_DISPLAY", std::nullopt},
                                     {"DISPLAY", std::nullopt},
                                     {"XAUTHORITY", std::nullopt},
                                     {"SWAYSOCK", std::nullopt}});
        WaitUntil([&] {
            if (!m_sway->Running())
                return true;
            std::istringstream lines(ReadWholeFile(envFile));
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("DISPLAY=", 0) == 0)
                    m_display = line.substr(8);
                if (line.rfind("WAYLAND_DISPLAY=", 0) == 0)
                    m_wayland = (m_runtime / line.substr(16)).string();
            }
            return !m_display.empty() && !m_wayland.empty();
        });
        m_ready = m_sway->Running() && !m_display.empty() && !m_wayland.empty();
    }

    ~SwaySession()
    {
        // sway ends its XWayland when it ends in order.
        if (m_sway && m_sway->Running()) {
            m_sway->Signal(SIGTERM);
            m_sway->WaitForExit(std::chrono::seconds(10));
        }
    }

    bool Ready() const { return m_ready; }
    std::string Diagnostics() { return m_sway ? m_sway->Output() : std::string(); }
    // The XWayland display and the Wayland socket's full path.
    const std::string& XDisplayName() const { return m_display; }
    const std::string& WaylandSocket() const { return m_wayland; }

    // What a client of the session sees: a Wayland session with XWayland.
    ChildProcess::EnvChanges ClientEnv() const
    {
        return {{"WAYLAND_DISPLAY", m_wayland},
                {"DISPLAY", m_display},
                {"XDG_SESSION_TYPE", "wayland"},
                {"XAUTHORITY", std::nullopt}};
    }

    // Runs a tool of the session (an X tool on XWayland, grim); its output.
    std::string Run(const std::string& tool, const std::vector<std::string>& args) const
    {
        ChildProcess child("/usr/bin/" + tool, args, ClientEnv());
        if (!child.WaitForExit(std::chrono::seconds(10)))
            return {};
        return child.Output();
    }

    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;
        std::array<uint8_t, 3> At(int x, int y) const
        {
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            return {rgb[i], rgb[i + 1], rgb[i + 2]};
        }
    };

    // The whole output as grim takes it; empty when that failed.
    Image Screenshot(const std::string& file) const
    {
        Run("grim", {"-t", "ppm", file});
        const std::string bytes = ReadWholeFile(file);
        Image image;
        std::istringstream in(bytes);
        std::string magic;
        int maxValue = 0;
        in >> magic >> image.width >> image.height >> maxValue;
        in.get(); // the one white-space character before the pixels
        if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
            return {};
        const size_t size = static_cast<size_t>(image.width) * image.height * 3;
        const size_t start = static_cast<size_t>(in.tellg());
        if (bytes.size() < start + size)
            return {};
        image.rgb.assign(bytes.begin() + start, bytes.begin() + start + size);
        return image;
    }

private:
    static constexpr uid_t NOBODY = 65534;

    static std::string UserName()
    {
        std::istringstream lines(ReadWholeFile("/etc/passwd"));
        const std::string uid = std::to_string(getuid());
        for (std::string line; std::getline(lines, line);) {
            const size_t a = line.find(':'), b = line.find(':', a + 1), c = line.find(':', b + 1);
            if (c != std::string::npos && line.substr(b + 1, c - b - 1) == uid)
                return line.substr(0, a);
        }
        return "root";
    }

    std::filesystem::path m_runtime;
    std::unique_ptr<ChildProcess> m_sway;
    std::string m_display;
    std::string m_wayland;
    bool m_ready = false;
};
