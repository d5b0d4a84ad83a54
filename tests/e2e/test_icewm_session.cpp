// The utility's windows under a real window manager with a task bar and a tray (icewm): a
// window minimised with its own "–", restored from the task bar and closed to the tray comes
// back normal; popups near the bottom of the screen open above their box; the warning is a
// dialog of the main window, not a task-bar entry of its own.
#include "utility_on_x.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

constexpr size_t START_REPORTS = 14; // profile 1 of the shipped config.ini
constexpr int LEFT_CLICK_BOX = 25;   // button 0, the only one with the left click: warns first
constexpr int MUTE_BOX = 28;         // button 3, the lowest box of its column

class IcewmSession : public testing::Test, public UtilityOnX {
protected:
    void Start()
    {
        if (const auto missing = Missing())
            GTEST_SKIP() << *missing;
        if (!fs::exists("/usr/bin/xprop"))
            GTEST_SKIP() << "/usr/bin/xprop is not installed (scripts/setup-deps)";
        // icewm keeps windows inside the screen unless told otherwise; a window dragged partly
        // below the screen's bottom edge is what these tests need.
        const std::string prefs = (m_temp.Path() / "icewm-prefs").string();
        std::ofstream(prefs) << "LimitPosition=0\n";
        const auto failed =
            StartUtility(true, ReadWholeFile(std::string(TZ608_OUTPUT_DIR) + "/config.ini"),
                         START_REPORTS, {"--config=" + prefs});
        ASSERT_FALSE(failed) << *failed;
        m_window = WindowId();
    }

    std::string X(const std::string& tool, const std::vector<std::string>& args)
    {
        return m_x->Run(tool, args);
    }
    std::string WindowState() { return X("xprop", {"-id", m_window, "WM_STATE"}); }
    bool WindowStateIs(const std::string& state)
    {
        return WindowState().find("window state: " + state) != std::string::npos;
    }

    // Moves the main window so that its top-left corner is at (x, y).
    void MoveWindow(int x, int y)
    {
        X("xdotool", {"windowmove", "--sync", m_window, std::to_string(x), std::to_string(y)});
        ASSERT_TRUE(WaitUntil([&] {
            const ScreenPoint p = WindowPosition();
            return p.x == x && p.y == y;
        })) << WindowPosition().x
            << "," << WindowPosition().y;
    }

    // A box of the main layout on the screen: x, y, width, height.
    std::array<int, 4> BoxOnScreen(int item)
    {
        auto box = ItemRect(item);
        const ScreenPoint window = WindowPosition();
        box[0] += window.x;
        box[1] += window.y;
        return box;
    }

    // Moves the main window near the screen's bottom, where a popup has no room below its box,
    // clicks box `item` and waits for the popup that `find` finds (the ids of its windows). The
    // box on the screen, and the popup's window id, empty when it did not come.
    template <typename Find>
    std::pair<std::array<int, 4>, std::string> ClickNearTheBottom(int item, Find find)
    {
        MoveWindow(100, 600);
        if (HasFatalFailure())
            return {};
        const auto box = BoxOnScreen(item);
        ClickItem(item);
        std::vector<std::string> found;
        WaitUntil([&] { return !(found = find()).empty(); });
        return {box, found.empty() ? std::string() : found.front()};
    }

    // The utility's visible windows of a size, other than the main window.
    std::vector<std::string> WindowsOfSize(int width, int height)
    {
        std::vector<std::string> found;
        for (const std::string& id : m_x->Windows({"--onlyvisible", "--class", "^tz608$"})) {
            const auto g = Geometry(id);
            if (id != m_window && g[2] == width && g[3] == height)
                found.push_back(id);
        }
        return found;
    }

    std::string m_window;
};

bool Overlap(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

TEST_F(IcewmSession, AWindowMinimisedByItsOwnButtonComesBackNormalAfterTheTray)
{
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    ClickItem(MINIMISE_ITEM);
    ASSERT_TRUE(WaitUntil([&] { return WindowStateIs("Iconic"); })) << WindowState();
    // The task bar's click on the window's button.
    X("xdotool", {"windowactivate", "--sync", m_window});
    ASSERT_TRUE(WaitUntil([&] { return WindowStateIs("Normal"); })) << WindowState();

    ClickItem(CLOSE_ITEM);
    ASSERT_TRUE(WaitUntil([&] { return WindowId().empty(); })) << m_utility->Output();
    // The tray icon, the utility's smallest window.
    std::string icon;
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<std::pair<int, std::string>> found;
        for (const std::string& id : m_x->Windows({"--onlyvisible", "--class", "^tz608$"})) {
            const auto g = Geometry(id);
            found.push_back({g[2] * g[3], id});
        }
        std::sort(found.begin(), found.end());
        if (!found.empty())
            icon = found.front().second;
        return !icon.empty();
    })) << "no tray icon";
    const auto g = Geometry(icon);
    ClickAt({g[0] + g[2] / 2, g[1] + g[3] / 2});
    EXPECT_TRUE(WaitUntil([&] { return WindowStateIs("Normal") && !WindowId().empty(); }))
        << WindowState();
}

TEST_F(IcewmSession, NearTheScreensBottomTheFunctionMenuOpensAboveItsBox)
{
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    const auto [box, popup] = ClickNearTheBottom(MUTE_BOX, [&] {
        return m_x->Windows({"--onlyvisible", "--name", "^MainMenuDlg$"});
    });
    ASSERT_FALSE(popup.empty()) << m_utility->Output();
    const auto menu = Geometry(popup);
    EXPECT_FALSE(Overlap(menu, box)) << "menu " << menu[0] << "," << menu[1] << " " << menu[2]
                                     << "x" << menu[3] << " over the box at " << box[1];
    EXPECT_EQ(menu[1] + menu[3], box[1]) << "not right above the box";
    EXPECT_EQ(menu[0], box[0]);
    EXPECT_GE(menu[1], 0);
}

TEST_F(IcewmSession, TheWarningIsADialogOfTheMainWindowAboveItsBoxAndOffTheTaskBar)
{
    m_envOverrides["TZ608_NONINTERACTIVE"] = std::nullopt; // the warning is shown
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    const auto [box, warning] =
        ClickNearTheBottom(LEFT_CLICK_BOX, [&] { return WindowsOfSize(420, 170); });
    ASSERT_FALSE(warning.empty()) << m_utility->Output();

    EXPECT_NE(X("xprop", {"-id", warning, "_NET_WM_STATE"}).find("_NET_WM_STATE_SKIP_TASKBAR"),
              std::string::npos);
    char mainHex[32];
    std::snprintf(mainHex, sizeof mainHex, "0x%lx", std::stoul(m_window));
    EXPECT_NE(X("xprop", {"-id", warning, "WM_TRANSIENT_FOR"}).find(mainHex), std::string::npos)
        << X("xprop", {"-id", warning, "WM_TRANSIENT_FOR"});
    const auto rect = Geometry(warning);
    EXPECT_FALSE(Overlap(rect, box))
        << "the warning at " << rect[1] << " over the box at " << box[1];

    Xdotool({"key", "--window", warning, "Escape"});
    EXPECT_TRUE(WaitUntil([&] { return WindowsOfSize(420, 170).empty(); }));
    EXPECT_TRUE(m_utility->Running());
}

} // namespace
