// The utility's window shell on a real X server: with icewm's tray, closing hides the window to
// the tray, whose menu shows it again on the same page or ends the utility the orderly way;
// without a tray (icewm without its task bar, or no window manager at all) closing minimises,
// and the window manager's close ends the utility.
#include "utility_on_x.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string EXIT_REPORT = "07 20 00 00 00 00 00 00 00";
constexpr size_t START_REPORTS = 14; // profile 1 of the shipped config.ini

enum class Desktop { Tray, NoTray, Bare };

class TrayOnX : public testing::Test, public UtilityOnX {
protected:
    void Start(Desktop desktop)
    {
        if (const auto missing = Missing())
            GTEST_SKIP() << *missing;
        for (const char* tool : {"/usr/bin/xprop", "/usr/bin/import"})
            if (!fs::exists(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup-deps)";
        std::ofstream(PointerFile()) << "speed=4\nwheel=3\n";
        // icewm without its task bar has no tray.
        const std::string prefs = (m_temp.Path() / "icewm-prefs").string();
        std::ofstream(prefs) << "ShowTaskBar=0\n";
        const auto failed = StartUtility(
            desktop != Desktop::Bare, ReadWholeFile(std::string(TZ608_OUTPUT_DIR) + "/config.ini"),
            START_REPORTS,
            desktop == Desktop::NoTray ? std::vector<std::string>{"--config=" + prefs}
                                       : std::vector<std::string>{});
        ASSERT_FALSE(failed) << *failed;
        m_window = WindowId();
    }

    std::string X(const std::string& tool, const std::vector<std::string>& args)
    {
        return m_x->Run(tool, args);
    }
    bool WindowVisible() { return !WindowId().empty(); }
    std::string WindowState() { return X("xprop", {"-id", m_window, "WM_STATE"}); }

    // The utility's visible windows besides the main one (the tray icon, the tray menu),
    // smallest first.
    std::vector<std::string> OtherWindows()
    {
        std::vector<std::pair<int, std::string>> found;
        for (const std::string& id : m_x->Windows({"--onlyvisible", "--class", "^tz608$"})) {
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

    void MoveTo(int x, int y)
    {
        Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    }

    // Opens the tray icon's menu and clicks its row (0 Show Window, 1 Exit Driver).
    void ChooseFromTrayMenu(int row)
    {
        std::vector<std::string> others;
        ASSERT_TRUE(WaitUntil([&] { return !(others = OtherWindows()).empty(); }))
            << "no tray icon";
        const auto icon = Geometry(others[0]);
        MoveTo(icon[0] + icon[2] / 2, icon[1] + icon[3] / 2);
        Xdotool({"click", "3"});
        ASSERT_TRUE(WaitUntil([&] { return (others = OtherWindows()).size() >= 2; }))
            << "no tray menu";
        const auto menu = Geometry(others[1]);
        // The menu's rows are 20 pixels high: Show Window, Exit Driver, Start at login, then a
        // one-pixel separator and the about row.
        const int rowHeight = 20;
        ClickAt({menu[0] + menu[2] / 2, menu[1] + row * rowHeight + rowHeight / 2});
    }

    std::string Screenshot(const std::string& name)
    {
        const std::string file = (m_temp.Path() / name).string();
        X("import", {"-window", m_window, file});
        return ReadWholeFile(file);
    }

    std::string m_window;
};

TEST_F(TrayOnX, CloseHidesToTheTrayWhoseShowBringsTheWindowBackOnItsPage)
{
    Start(Desktop::Tray);
    if (HasFatalFailure() || IsSkipped())
        return;
    ClickItem(MainItem::ADVANCED_TAB);
    const auto g = Geometry(m_window);
    // Through a part of the window that is no item, then off it: no hover look in the pictures.
    MoveTo(g[0] + 5, g[1] + g[3] / 2);
    MoveTo(g[0] - 20, g[1] - 20);
    const std::string before = Screenshot("before.png");
    ASSERT_FALSE(before.empty());

    ClickItem(MainItem::CLOSE);
    ASSERT_TRUE(WaitUntil([&] { return !WindowVisible(); })) << m_utility->Output();
    EXPECT_TRUE(m_utility->Running());
    ChooseFromTrayMenu(0);
    ASSERT_TRUE(WaitUntil([&] { return WindowVisible(); })) << m_utility->Output();
    EXPECT_EQ(Geometry(WindowId()), g);
    MoveTo(g[0] - 20, g[1] - 20); // the menu's row may lie over the window
    EXPECT_TRUE(WaitUntil([&] { return Screenshot("after.png") == before; }))
        << "not the advanced page as it was";
    EXPECT_EQ(Features(m_log).size(), START_REPORTS);

    // A plain click on the icon brings it back too (a StatusNotifierItem host sends only that).
    ClickItem(MainItem::CLOSE);
    ASSERT_TRUE(WaitUntil([&] { return !WindowVisible(); })) << m_utility->Output();
    const auto icon = Geometry(OtherWindows().at(0));
    ClickAt({icon[0] + icon[2] / 2, icon[1] + icon[3] / 2});
    EXPECT_TRUE(WaitUntil([&] { return WindowVisible(); })) << m_utility->Output();
}

TEST_F(TrayOnX, TheTraysExitEndsTheUtilityTheOrderlyWay)
{
    Start(Desktop::Tray);
    if (HasFatalFailure() || IsSkipped())
        return;
    ChooseFromTrayMenu(1);
    EXPECT_EQ(m_utility->WaitForExit(10s), 0) << m_utility->Output();
    EXPECT_EQ(Features(m_log).back(), EXIT_REPORT);
    EXPECT_EQ(ReadWholeFile(PointerFile()), "speed=4\nwheel=3\n");
}

TEST_F(TrayOnX, WithoutATrayCloseMinimisesAndTheWindowManagersCloseEnds)
{
    Start(Desktop::NoTray);
    if (HasFatalFailure() || IsSkipped())
        return;
    ClickItem(MainItem::CLOSE);
    EXPECT_TRUE(WaitUntil([&] { return WindowState().find("Iconic") != std::string::npos; }))
        << WindowState();
    EXPECT_TRUE(m_utility->Running());

    X("xdotool", {"windowactivate", "--sync", m_window});
    ASSERT_TRUE(WaitUntil([&] { return WindowState().find("Normal") != std::string::npos; }));
    // Alt+F4 is the window manager's key: it closes the window that has the focus.
    ASSERT_TRUE(WaitUntil([&] {
        const std::string active = X("xdotool", {"getactivewindow"});
        return active.substr(0, active.find('\n')) == m_window;
    })) << X("xdotool", {"getactivewindow"});
    Xdotool({"key", "--clearmodifiers", "alt+F4"});
    EXPECT_EQ(m_utility->WaitForExit(10s), 0) << m_utility->Output();
    EXPECT_EQ(Features(m_log).back(), EXIT_REPORT);
    EXPECT_EQ(ReadWholeFile(PointerFile()), "speed=4\nwheel=3\n");
}

TEST_F(TrayOnX, OnABareServerCloseLeavesTheWindowUp)
{
    Start(Desktop::Bare);
    if (HasFatalFailure() || IsSkipped())
        return;
    ClickItem(MainItem::CLOSE);
    // The barrier: apply, clicked after close, lands on the window and sends the settings only
    // when close left the window up, and the utility handles it after close.
    ClickItem(MainItem::APPLY);
    EXPECT_TRUE(WaitUntil([&] { return Features(m_log).size() >= 2 * START_REPORTS; }))
        << m_utility->Output();
    EXPECT_TRUE(WindowVisible());
    EXPECT_TRUE(m_utility->Running());
}

} // namespace
