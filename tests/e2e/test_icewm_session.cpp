// The utility's windows under a real window manager with a task bar and a tray (icewm): popups
// near the bottom of the screen open above their box.
#include "utility_on_x.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t START_REPORTS = 14; // profile 1 of the shipped config.ini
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

    std::string m_window;
};

bool Overlap(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

TEST_F(IcewmSession, NearTheScreensBottomTheFunctionMenuOpensAboveItsBox)
{
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    MoveWindow(100, 600);
    if (HasFatalFailure())
        return;
    const auto box = BoxOnScreen(MUTE_BOX);
    ClickItem(MUTE_BOX);
    std::vector<std::string> menus;
    ASSERT_TRUE(WaitUntil([&] {
        return !(menus = m_x->Windows({"--onlyvisible", "--name", "^MainMenuDlg$"})).empty();
    })) << m_utility->Output();
    const auto menu = Geometry(menus.front());
    EXPECT_FALSE(Overlap(menu, box)) << "menu " << menu[0] << "," << menu[1] << " " << menu[2]
                                     << "x" << menu[3] << " over the box at " << box[1];
    EXPECT_EQ(menu[1] + menu[3], box[1]) << "not right above the box";
    EXPECT_EQ(menu[0], box[0]);
    EXPECT_GE(menu[1], 0);
}

} // namespace
