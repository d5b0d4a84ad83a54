// The utility sets the desktop's own pointer speed and wheel lines when no settings file is
// named, and puts the speed back at exit. The desktops' settings live in the test's folders:
// KDE's config tools and gsettings's keyfile backend write under XDG_CONFIG_HOME, and there
// is no X display or session bus to reach a real desktop through.
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "utility_process.h"

#include "core/platform/os/run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Profile 1 with pointer speed 7 (desktop level 14) and wheel speed 4 (5 lines).
constexpr const char* CONFIG =
    "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
    "[Config1]\r\nK0=1\r\nDPI_SET_EN0=1\r\nDPI_SPEED=7\r\nWHEEL_SPEED=4\r\n";

class DesktopPointerSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
            GTEST_SKIP() << "the utility is built only with Qt";
        m_root = m_temp.Path();
        std::filesystem::create_directories(m_root / "virtual");
        m_appDir = UtilityProcess::PreparePortableFolder(m_root);
        std::ofstream(m_appDir + "/config.ini", std::ios::binary | std::ios::trunc) << CONFIG;
        // This process reads the desktop's settings back from the same folders.
        setenv("XDG_CONFIG_HOME", DesktopConfig().c_str(), 1);
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    std::string DesktopConfig() const { return (m_root / "desktop-config").string(); }

    // Runs the utility on the desktop against the virtual mouse until the mouse has its
    // settings, then unplugs the mouse, which ends the utility; check runs in between.
    template <typename Check> void RunOn(const char* desktop, const char* sessionType, Check check)
    {
        SimProcess sim((m_root / "virtual").string(), (m_root / "sim.log").string());
        ASSERT_FALSE(sim.SocketPath().empty());
        const std::vector<std::pair<std::string, std::string>> environment = {
            {"TZ608_POINTER_SETTINGS_FILE", ""},
            {"TZ608_TRACE", "1"},
            {"XDG_CURRENT_DESKTOP", desktop},
            {"XDG_SESSION_TYPE", sessionType},
            {"DESKTOP_SESSION", ""},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"DBUS_SESSION_BUS_ADDRESS", ""},
            {"XDG_CONFIG_HOME", DesktopConfig()},
            {"HOME", (m_root / "home").string()},
            {"GSETTINGS_BACKEND", "keyfile"},
        };
        UtilityProcess utility(m_root, m_appDir, environment);
        ASSERT_TRUE(WaitUntil([&] {
            return utility.Stderr().find("07 12 ") != std::string::npos; // the last report
        })) << utility.Stderr();
        check(utility.Stderr());
        sim.Send("unplug");
        ASSERT_EQ(utility.Wait(), 0) << utility.Stderr();
        m_stderr = utility.Stderr();
    }

    TempDir m_temp;
    std::filesystem::path m_root;
    std::string m_appDir;
    std::string m_stderr;
};

std::string KdeConfig(const char* file, const char* group, const char* key)
{
    return RunProgram({"kreadconfig5", "--file", file, "--group", group, "--key", key})
        .value_or("(failed)");
}

std::string GnomeSpeed()
{
    return RunProgram({"gsettings", "get", "org.gnome.desktop.peripherals.mouse", "speed"})
        .value_or("(failed)");
}

} // namespace

TEST_F(DesktopPointerSettings, OnKdeTheWheelLinesAndTheSpeedGoToPlasmasConfig)
{
    RunOn("KDE", "x11", [&](const std::string& trace) {
        EXPECT_EQ(KdeConfig("kdeglobals", "KDE", "WheelScrollLines"), "5\n");
        EXPECT_EQ(KdeConfig("kcminputrc", "Mouse", "XLbInptPointerAcceleration"), "0.4\n");
        EXPECT_NE(trace.find("pointer settings (KDE Plasma (X11)): set wheel lines 5: written"),
                  std::string::npos)
            << trace;
    });
    // Plasma's own values before the utility (its defaults here) come back at exit.
    EXPECT_EQ(KdeConfig("kcminputrc", "Mouse", "XLbInptPointerAcceleration"), "0.0\n");
    EXPECT_EQ(KdeConfig("kdeglobals", "KDE", "WheelScrollLines"), "3\n");
}

TEST_F(DesktopPointerSettings, OnGnomeTheSpeedIsSetAndPutBackAtExit)
{
    RunOn("ubuntu:GNOME", "wayland", [&](const std::string& trace) {
        EXPECT_EQ(GnomeSpeed(), "0.40000000000000002\n");
        EXPECT_NE(trace.find("pointer settings (GNOME): get wheel lines: unknown, left alone"),
                  std::string::npos)
            << trace;
    });
    EXPECT_EQ(GnomeSpeed(), "0.0\n");
    EXPECT_NE(m_stderr.find("pointer settings (GNOME): set speed 10: written"), std::string::npos)
        << m_stderr;
}

TEST_F(DesktopPointerSettings, ADesktopWithoutSuchSettingsGetsNothingWritten)
{
    RunOn("sway", "wayland", [](const std::string&) {});
    EXPECT_NE(m_stderr.find("pointer settings: get speed: no backend for this session "
                            "(XDG_CURRENT_DESKTOP=sway, XDG_SESSION_TYPE=wayland)"),
              std::string::npos)
        << m_stderr;
    EXPECT_FALSE(std::filesystem::exists(DesktopConfig()));
}
