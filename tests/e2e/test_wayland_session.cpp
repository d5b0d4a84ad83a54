// The utility in a Wayland session (headless sway with XWayland, Qt's Wayland plugin installed or
// not): it runs as an X11 window on XWayland, and the compositor, which ignores the X shape,
// shows the desktop through the parts of the window outside its outline.
#include "child_process.h"
#include "portable_folder.h"
#include "sim_log.h"
#include "sim_process.h"
#include "sway_session.h"
#include "test_support.h"
#include "x_display.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr size_t START_REPORTS = 14; // profile 1 of the shipped config.ini

class WaylandSession : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
            GTEST_SKIP() << "the utility is built only with Qt";
        if (const auto missing = SwaySession::Missing())
            GTEST_SKIP() << *missing;
        const fs::path root = m_temp.Path();
        m_sway = std::make_unique<SwaySession>(root);
        ASSERT_TRUE(m_sway->Ready()) << "no sway session:\n" << m_sway->Diagnostics();

        PutShippedData(root / "app");
        const fs::path exe = PutExecutable(root / "app");
        fs::create_directories(root / "virtual");
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        m_log = (root / "sim.log").string();
        m_sim = std::make_unique<SimProcess>((root / "virtual").string(), m_log);
        ASSERT_FALSE(m_sim->SocketPath().empty()) << "the virtual mouse did not start";

        // The session's variables, and nothing that chooses Qt's plugin.
        ChildProcess::EnvChanges env = m_sway->ClientEnv();
        for (auto [name, value] : ChildProcess::EnvChanges{
                 {"QT_QPA_PLATFORM", std::nullopt},
                 {"TZ608_NONINTERACTIVE", "1"},
                 {"TZ608_VIRTUAL_DIR", (root / "virtual").string()},
                 {"TZ608_POINTER_SETTINGS_FILE", (root / "pointer.txt").string()},
                 {"XDG_RUNTIME_DIR", (root / "runtime").string()},
                 {"HOME", root.string()},
                 {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}})
            env.insert_or_assign(name, value);
        m_utility = std::make_unique<ChildProcess>(exe.string(), std::vector<std::string>{}, env);
        ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= START_REPORTS; }))
            << "the start-up reports did not reach the mouse:\n"
            << m_utility->Output();
    }

    // The main window on XWayland, found with the X tools; empty when there is none.
    std::string XWindow()
    {
        std::istringstream lines(
            m_sway->Run("xdotool", {"search", "--onlyvisible", "--name", "^TZ-608 GAMING MOUSE$"}));
        std::string id;
        std::getline(lines, id);
        return id.find_first_not_of("0123456789") == std::string::npos ? id : std::string();
    }

    std::array<int, 4> Geometry(const std::string& id)
    {
        return ParseWindowGeometry(m_sway->Run("xdotool", {"getwindowgeometry", "--shell", id}));
    }

    TempDir m_temp;
    std::unique_ptr<SwaySession> m_sway;
    std::string m_log;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<ChildProcess> m_utility;
};

TEST_F(WaylandSession, TheWindowIsAnXWindowWhoseCornersShowTheDesktop)
{
    std::string window;
    ASSERT_TRUE(WaitUntil([&] { return !(window = XWindow()).empty(); }))
        << "no X11 window on XWayland:\n"
        << m_utility->Output();
    const auto [x, y, width, height] = Geometry(window);
    ASSERT_EQ(width, 1000);
    ASSERT_EQ(height, 660);

    // Outside the outline (the default skin cuts its corners at an angle) the desktop shows;
    // inside, the window. The window's first frame may take a moment to reach the screen.
    const std::array<std::pair<int, int>, 4> corners{{{x + 1, y + 1},
                                                      {x + width - 2, y + 1},
                                                      {x + 1, y + height - 2},
                                                      {x + width - 2, y + height - 2}}};
    SwaySession::Image shot;
    const auto drawn = [&] {
        shot = m_sway->Screenshot((m_temp.Path() / "screen.ppm").string());
        return shot.width == 1280 && shot.At(x + width / 2, y + 60) != SwaySession::BACKGROUND;
    };
    ASSERT_TRUE(WaitUntil(drawn)) << "the window never showed on the screen";
    for (const auto& [cx, cy] : corners) {
        const auto pixel = shot.At(cx, cy);
        EXPECT_EQ(pixel, SwaySession::BACKGROUND)
            << "at " << cx << "," << cy << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
            << int(pixel[2]);
    }
}

} // namespace
