// The utility on a real X server, clicked and dragged with xdotool, with a window manager
// (icewm) and on a bare server: a profile button loads a profile that reaches the mouse only on
// apply, a function chosen in the menu of a button box reaches the mouse only on apply, and a
// press on no item drags the window.
#include "child_process.h"
#include "portable_folder.h"
#include "prepared_profile.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "x_display.h"

#include "core/platform/leading_int.h"
#include "core/platform/profile_file.h"
#include "core/skin/skin_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string CONFIG = "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
                           "[Config1]\r\nK0=1\r\nDPI_LEVEL=0\r\nDPI_SET_EN0=1\r\n" +
                           PREPARED_PROFILE_2;


struct Point {
    int x = 0;
    int y = 0;
};

// The height of a baseline or progressive JPEG image from its frame header; 0 when none is found.
int JpegHeight(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
    size_t i = 2; // after the start-of-image marker
    while (i + 9 <= data.size() && byte(i) == 0xFF) {
        const unsigned char marker = byte(i + 1);
        const size_t length = (byte(i + 2) << 8) | byte(i + 3);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return (byte(i + 5) << 8) | byte(i + 6);
        i += 2 + length;
    }
    return 0;
}

class PointerOnX : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!fs::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
            GTEST_SKIP() << "the utility is built only with Qt";
        for (const char* tool :
             {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/icewm", "/usr/bin/xauth"})
            if (!fs::exists(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup-deps)";
        m_x = std::make_unique<XDisplay>(GetParam(), (m_temp.Path() / "xauthority").string());
        ASSERT_TRUE(m_x->Ready()) << "no X server" << (GetParam() ? " with icewm" : "") << ":\n"
                                  << m_x->Diagnostics();

        const fs::path root = m_temp.Path();
        PutShippedData(root / "app");
        const fs::path exe = PutExecutable(root / "app");
        m_config = (root / "app/config.ini").string();
        std::ofstream(m_config, std::ios::binary | std::ios::trunc) << CONFIG;
        fs::create_directories(root / "virtual");
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        m_log = (root / "sim.log").string();
        m_sim = std::make_unique<SimProcess>((root / "virtual").string(), m_log);
        ASSERT_FALSE(m_sim->SocketPath().empty());

        ChildProcess::EnvChanges env = m_x->Env();
        env.merge(ChildProcess::EnvChanges{
            {"QT_QPA_PLATFORM", "xcb"},
            {"TZ608_NONINTERACTIVE", "1"},
            {"TZ608_VIRTUAL_DIR", (root / "virtual").string()},
            {"TZ608_POINTER_SETTINGS_FILE", (root / "pointer.txt").string()},
            {"XDG_RUNTIME_DIR", (root / "runtime").string()},
            {"HOME", root.string()},
        });
        m_utility = std::make_unique<ChildProcess>(exe.string(), std::vector<std::string>{}, env);
        ASSERT_TRUE(WaitUntil([&] { return !m_utility->Running() || !WindowId().empty(); }));
        ASSERT_FALSE(WindowId().empty()) << m_utility->Output();
        ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= StartReports(); }));
    }

    // Config1 becomes this many reports at start-up.
    static size_t StartReports() { return PREPARED_PROFILE_2_REPORTS.size(); }

    std::string WindowId()
    {
        std::string id =
            m_x->Run("xdotool", {"search", "--onlyvisible", "--name", "^TZ-608 GAMING MOUSE$"});
        return id.substr(0, id.find('\n'));
    }

    Point WindowPosition() { return PositionOf(WindowId()); }

    // A window's top-left corner on the screen.
    Point PositionOf(const std::string& id)
    {
        std::istringstream lines(m_x->Run("xdotool", {"getwindowgeometry", "--shell", id}));
        Point p;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("X=", 0) == 0)
                p.x = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0)
                p.y = std::stoi(line.substr(2));
        }
        return p;
    }

    // A main-layout item's x, y, width and height relative to the window.
    std::array<int, 4> ItemRect(int item)
    {
        const std::string layout =
            fs::path(m_config).parent_path() / "skins/INI_EN/skin_main_en.ini";
        LayoutFields fields;
        SplitLayoutValue(GetProfileString(layout, "BUTTONPOS", std::to_string(item), "", 260),
                         fields);
        return {ParseLeadingInt(fields[1]), ParseLeadingInt(fields[2]), ParseLeadingInt(fields[3]),
                ParseLeadingInt(fields[4])};
    }

    // The middle of a main-layout item in screen coordinates.
    Point ItemCentre(int item)
    {
        const auto [x, y, width, height] = ItemRect(item);
        const Point window = WindowPosition();
        return {window.x + x + width / 2, window.y + y + height / 2};
    }

    // The visible function menu's window, or "".
    std::string MenuId()
    {
        std::string id =
            m_x->Run("xdotool", {"search", "--onlyvisible", "--name", "^MainMenuDlg$"});
        return id.substr(0, id.find('\n'));
    }

    void Xdotool(std::vector<std::string> args) { m_x->Run("xdotool", args); }

    void ClickItem(int item)
    {
        const Point p = ItemCentre(item);
        Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", "1"});
    }

    std::string CurConfig() { return GetProfileString(m_config, "Init", "CurConfig", "", 5); }

    TempDir m_temp;
    std::unique_ptr<XDisplay> m_x;
    std::string m_config;
    std::string m_log;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<ChildProcess> m_utility;
};

TEST_P(PointerOnX, AProfileButtonLoadsAndApplySendsThatProfile)
{
    ClickItem(5); // profile 2
    // Nothing may reach the mouse or the file before apply; give the click time to land.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Features(m_log).size(), StartReports());
    EXPECT_EQ(CurConfig(), "1");

    ClickItem(3); // apply
    ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= 2 * StartReports(); }))
        << m_utility->Output();
    const std::vector<std::string> sent = Features(m_log);
    EXPECT_EQ(std::vector<std::string>(sent.begin() + StartReports(), sent.end()),
              PREPARED_PROFILE_2_REPORTS);
    EXPECT_EQ(CurConfig(), "2");
}

TEST_P(PointerOnX, AFunctionChosenInTheMenuReachesTheMouseOnApply)
{
    // Box 26 is button 1 (mouse button code 2), function 0 in Config1; button 0 keeps function 1,
    // so the menu opens without the warning.
    constexpr int BOX = 26;
    constexpr int ROW = 4; // function 4
    const std::vector<std::string> atStart = Features(m_log);
    ASSERT_EQ(atStart.size(), StartReports());
    ASSERT_NE(std::find(atStart.begin(), atStart.end(), "07 10 02 00 00 00 00 00 00"),
              atStart.end());

    ClickItem(BOX);
    std::string menu;
    ASSERT_TRUE(WaitUntil([&] { return !(menu = MenuId()).empty(); })) << m_utility->Output();

    // The menu's top-left corner is the box's bottom-left corner.
    const Point window = WindowPosition();
    const auto [boxX, boxY, boxWidth, boxHeight] = ItemRect(BOX);
    const Point at = PositionOf(menu);
    EXPECT_EQ(at.x - window.x, boxX);
    EXPECT_EQ(at.y - window.y, boxY + boxHeight);

    const int rowHeight = JpegHeight(fs::path(m_config).parent_path() / "skins/menu_mask.jpg") / 10;
    ASSERT_GT(rowHeight, 0);
    const Point row{at.x + 20, at.y + (ROW - 1) * rowHeight + rowHeight / 2};
    Xdotool({"mousemove", "--sync", std::to_string(row.x), std::to_string(row.y), "click", "1"});
    // The choice closes the menu; nothing reaches the mouse or the file before apply.
    ASSERT_TRUE(WaitUntil([&] { return MenuId().empty(); })) << m_utility->Output();
    EXPECT_EQ(Features(m_log), atStart);
    EXPECT_NE(GetProfileString(m_config, "Config1", "K1", "", 5), "4");

    ClickItem(3); // apply
    ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= 2 * StartReports(); }))
        << m_utility->Output();
    const std::vector<std::string> sent = Features(m_log);
    std::vector<std::string> expected = atStart;
    *std::find(expected.begin(), expected.end(), "07 10 02 00 00 00 00 00 00") =
        "07 10 02 04 00 00 00 00 00";
    EXPECT_EQ(std::vector<std::string>(sent.begin() + StartReports(), sent.end()), expected);
    EXPECT_EQ(GetProfileString(m_config, "Config1", "K1", "", 5), "4");
}

TEST_P(PointerOnX, APressOnNoItemDragsTheWindow)
{
    // Item 114's left neighbour column is part of the body but no item: use the mouse picture,
    // which is never hit-tested.
    const Point grip = ItemCentre(115);
    const Point before = WindowPosition();
    Xdotool({"mousemove", "--sync", std::to_string(grip.x), std::to_string(grip.y), "mousedown",
             "1", "sleep", "0.2", "mousemove", "--sync", std::to_string(grip.x + 60),
             std::to_string(grip.y + 40), "sleep", "0.2", "mouseup", "1"});
    Point after;
    ASSERT_TRUE(WaitUntil([&] {
        after = WindowPosition();
        return after.x == before.x + 60 && after.y == before.y + 40;
    })) << "moved by ("
        << after.x - before.x << ", " << after.y - before.y << ")";

    // The window still takes clicks afterwards: a profile button and apply reach the mouse.
    ClickItem(5);
    ClickItem(3);
    EXPECT_TRUE(WaitUntil([&] { return Features(m_log).size() >= 2 * StartReports(); }))
        << m_utility->Output();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, PointerOnX, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "icewm" : "bare";
                         });

} // namespace
