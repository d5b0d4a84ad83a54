// The utility's window shell on a real X server: with icewm's tray, closing hides the window to
// the tray, whose menu shows it again on the same page or ends the utility the orderly way;
// without a tray (icewm without its task bar, or no window manager at all) closing minimises,
// and the window manager's close ends the utility.
#include "child_process.h"
#include "portable_folder.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "x_display.h"

#include "core/platform/leading_int.h"
#include "core/platform/profile_file.h"
#include "core/skin/skin_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int ADVANCED_TAB = 10;
constexpr int CLOSE = 13;
const std::string EXIT_REPORT = "07 20 00 00 00 00 00 00 00";
constexpr size_t START_REPORTS = 14;

enum class Desktop { Tray, NoTray, Bare };

struct Point {
    int x = 0;
    int y = 0;
};

class TrayOnX : public testing::Test {
protected:
    void Start(Desktop desktop)
    {
        if (!fs::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
            GTEST_SKIP() << "the utility is built only with Qt";
        for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/icewm",
                                 "/usr/bin/xauth", "/usr/bin/xprop", "/usr/bin/import"})
            if (!fs::exists(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup-deps)";
        const fs::path root = m_temp.Path();
        // icewm without its task bar has no tray.
        const std::string prefs = (root / "icewm-prefs").string();
        std::ofstream(prefs) << "ShowTaskBar=0\n";
        m_x = std::make_unique<XDisplay>(desktop != Desktop::Bare, (root / "xauthority").string(),
                                         desktop == Desktop::NoTray
                                             ? std::vector<std::string>{"--config=" + prefs}
                                             : std::vector<std::string>{});
        ASSERT_TRUE(m_x->Ready()) << m_x->Diagnostics();

        PutShippedData(root / "app");
        const fs::path exe = PutExecutable(root / "app");
        m_config = (root / "app/config.ini").string();
        fs::create_directories(root / "virtual");
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        m_pointer = (root / "pointer.txt").string();
        std::ofstream(m_pointer) << "speed=4\nwheel=3\n";
        m_log = (root / "sim.log").string();
        m_sim = std::make_unique<SimProcess>((root / "virtual").string(), m_log);
        ASSERT_FALSE(m_sim->SocketPath().empty());

        ChildProcess::EnvChanges env = m_x->Env();
        env.merge(ChildProcess::EnvChanges{
            {"QT_QPA_PLATFORM", "xcb"},
            {"TZ608_NONINTERACTIVE", "1"},
            {"TZ608_VIRTUAL_DIR", (root / "virtual").string()},
            {"TZ608_POINTER_SETTINGS_FILE", m_pointer},
            {"XDG_RUNTIME_DIR", (root / "runtime").string()},
            {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, // the XEmbed tray, not a desktop's
            {"HOME", root.string()},
        });
        m_utility = std::make_unique<ChildProcess>(exe.string(), std::vector<std::string>{}, env);
        ASSERT_TRUE(WaitUntil([&] { return !m_utility->Running() || !WindowId().empty(); }));
        m_window = WindowId();
        ASSERT_FALSE(m_window.empty()) << m_utility->Output();
        ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= START_REPORTS; }));
    }

    std::string X(const std::string& tool, const std::vector<std::string>& args)
    {
        return m_x->Run(tool, args);
    }
    static std::string FirstLine(const std::string& text)
    {
        return text.substr(0, text.find('\n'));
    }

    std::string WindowId()
    {
        return FirstLine(
            X("xdotool", {"search", "--onlyvisible", "--name", "^TZ-608 GAMING MOUSE$"}));
    }
    bool WindowVisible() { return !WindowId().empty(); }
    std::string WindowState() { return X("xprop", {"-id", m_window, "WM_STATE"}); }

    // Position and size of a window on the screen.
    std::array<int, 4> Geometry(const std::string& id)
    {
        std::istringstream lines(X("xdotool", {"getwindowgeometry", "--shell", id}));
        std::array<int, 4> g{};
        for (std::string line; std::getline(lines, line);)
            for (auto [key, i] : {std::pair{"X=", 0}, {"Y=", 1}, {"WIDTH=", 2}, {"HEIGHT=", 3}})
                if (line.rfind(key, 0) == 0)
                    g[i] = std::stoi(line.substr(std::string(key).size()));
        return g;
    }

    // The utility's other visible windows (the tray icon, the tray menu), smallest first.
    std::vector<std::string> OtherWindows()
    {
        std::istringstream ids(X("xdotool", {"search", "--onlyvisible", "--class", "^tz608$"}));
        std::vector<std::pair<int, std::string>> found;
        for (std::string id; std::getline(ids, id);) {
            if (id == m_window)
                continue;
            const auto g = Geometry(id);
            found.push_back({g[2] * g[3], id});
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> result;
        for (auto& [area, id] : found)
            result.push_back(id);
        return result;
    }

    void ClickAt(Point p, int button = 1)
    {
        X("xdotool", {"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click",
                      std::to_string(button)});
    }
    void MoveTo(Point p)
    {
        X("xdotool", {"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)});
    }

    void ClickItem(int item)
    {
        const std::string layout =
            fs::path(m_config).parent_path() / "skins/INI_EN/skin_main_en.ini";
        LayoutFields f;
        SplitLayoutValue(GetProfileString(layout, "BUTTONPOS", std::to_string(item), "", 260), f);
        const auto g = Geometry(m_window);
        ClickAt({g[0] + ParseLeadingInt(f[1]) + ParseLeadingInt(f[3]) / 2,
                 g[1] + ParseLeadingInt(f[2]) + ParseLeadingInt(f[4]) / 2});
    }

    // Opens the tray icon's menu and clicks its row (0 Show Window, 1 Exit Driver).
    void ChooseFromTrayMenu(int row)
    {
        std::vector<std::string> others;
        ASSERT_TRUE(WaitUntil([&] { return !(others = OtherWindows()).empty(); }))
            << "no tray icon";
        const auto icon = Geometry(others[0]);
        ClickAt({icon[0] + icon[2] / 2, icon[1] + icon[3] / 2}, 3);
        ASSERT_TRUE(WaitUntil([&] { return (others = OtherWindows()).size() >= 2; }))
            << "no tray menu";
        const auto menu = Geometry(others[1]);
        // The menu's rows share its height with a separator and the about row.
        const int rowHeight = menu[3] / 3;
        ClickAt({menu[0] + menu[2] / 2, menu[1] + row * rowHeight + rowHeight / 2});
    }

    std::string Screenshot(const std::string& name)
    {
        const std::string file = (m_temp.Path() / name).string();
        X("import", {"-window", m_window, file});
        return ReadWholeFile(file);
    }

    TempDir m_temp;
    std::unique_ptr<XDisplay> m_x;
    std::string m_config;
    std::string m_pointer;
    std::string m_log;
    std::string m_window;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<ChildProcess> m_utility;
};

TEST_F(TrayOnX, CloseHidesToTheTrayWhoseShowBringsTheWindowBackOnItsPage)
{
    Start(Desktop::Tray);
    if (HasFatalFailure() || IsSkipped())
        return;
    ClickItem(ADVANCED_TAB);
    const auto g = Geometry(m_window);
    MoveTo({g[0] - 20, g[1] - 20}); // off the window: no hover look in the pictures
    MoveTo({g[0] + 5, g[1] + g[3] / 2});
    MoveTo({g[0] - 20, g[1] - 20});
    const std::string before = Screenshot("before.png");
    ASSERT_FALSE(before.empty());

    ClickItem(CLOSE);
    ASSERT_TRUE(WaitUntil([&] { return !WindowVisible(); })) << m_utility->Output();
    EXPECT_TRUE(m_utility->Running());
    ChooseFromTrayMenu(0);
    ASSERT_TRUE(WaitUntil([&] { return WindowVisible(); })) << m_utility->Output();
    EXPECT_EQ(Geometry(WindowId()), g);
    MoveTo({g[0] - 20, g[1] - 20});
    std::string after;
    EXPECT_TRUE(WaitUntil([&] { return (after = Screenshot("after.png")) == before; }))
        << "not the advanced page as it was";
    EXPECT_EQ(Features(m_log).size(), START_REPORTS);
}

TEST_F(TrayOnX, TheTraysExitEndsTheUtilityTheOrderlyWay)
{
    Start(Desktop::Tray);
    if (HasFatalFailure() || IsSkipped())
        return;
    ChooseFromTrayMenu(1);
    EXPECT_EQ(m_utility->WaitForExit(10s), 0) << m_utility->Output();
    EXPECT_EQ(Features(m_log).back(), EXIT_REPORT);
    EXPECT_EQ(ReadWholeFile(m_pointer), "speed=10\nwheel=3\n");
}

TEST_F(TrayOnX, WithoutATrayCloseMinimisesAndTheWindowManagersCloseEnds)
{
    Start(Desktop::NoTray);
    if (HasFatalFailure() || IsSkipped())
        return;
    ClickItem(CLOSE);
    EXPECT_TRUE(WaitUntil([&] { return WindowState().find("Iconic") != std::string::npos; }))
        << WindowState();
    EXPECT_TRUE(m_utility->Running());

    X("xdotool", {"windowactivate", "--sync", m_window});
    ASSERT_TRUE(WaitUntil([&] { return WindowState().find("Normal") != std::string::npos; }));
    X("xdotool", {"key", "--clearmodifiers", "alt+F4"});
    EXPECT_EQ(m_utility->WaitForExit(10s), 0) << m_utility->Output();
    EXPECT_EQ(Features(m_log).back(), EXIT_REPORT);
    EXPECT_EQ(ReadWholeFile(m_pointer), "speed=10\nwheel=3\n");
}

TEST_F(TrayOnX, OnABareServerCloseLeavesTheWindowUp)
{
    Start(Desktop::Bare);
    if (HasFatalFailure() || IsSkipped())
        return;
    ClickItem(CLOSE);
    std::this_thread::sleep_for(500ms); // give a wrong hide time to happen
    EXPECT_TRUE(WindowVisible());
    EXPECT_TRUE(m_utility->Running());
}

} // namespace
