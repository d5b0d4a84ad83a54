// The utility on a real X server, clicked and dragged with xdotool, with a window manager
// (icewm) and on a bare server: a profile button loads a profile that reaches the mouse only on
// apply, a function chosen in the menu of a button box reaches the mouse only on apply, and a
// press on no item drags the window.
#include "prepared_profile.h"
#include "utility_on_x.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string CONFIG = "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
                           "[Config1]\r\nK0=1\r\nDPI_LEVEL=0\r\nDPI_SET_EN0=1\r\n" +
                           PREPARED_PROFILE_2;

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

class PointerOnX : public testing::TestWithParam<bool>, public UtilityOnX {
protected:
    void SetUp() override
    {
        if (const auto missing = Missing())
            GTEST_SKIP() << *missing;
        const auto failed = StartUtility(GetParam(), CONFIG, StartReports());
        ASSERT_FALSE(failed) << *failed;
    }

    // Config1 becomes this many reports at start-up.
    static size_t StartReports() { return PREPARED_PROFILE_2_REPORTS.size(); }

    // The visible function menu's window, or "".
    std::string MenuId()
    {
        const auto ids = m_x->Windows({"--onlyvisible", "--name", "^MainMenuDlg$"});
        return ids.empty() ? std::string() : ids.front();
    }
};

TEST_P(PointerOnX, AProfileButtonLoadsAndApplySendsThatProfile)
{
    const std::vector<std::string> profile1 = Features(m_log);
    ASSERT_NE(profile1, PREPARED_PROFILE_2_REPORTS);

    // Nothing may reach the mouse or the file before apply. The barrier: profile 1 and apply,
    // clicked after profile 2, send profile 1; had the click on profile 2 sent anything, it
    // would come first.
    ClickItem(MainItem::FIRST_PROFILE + 1);
    ClickItem(MainItem::FIRST_PROFILE);
    ClickItem(MainItem::APPLY);
    ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= 2 * StartReports(); }))
        << m_utility->Output();
    std::vector<std::string> sent = Features(m_log);
    EXPECT_EQ(std::vector<std::string>(sent.begin() + StartReports(), sent.end()), profile1);
    EXPECT_EQ(CurConfig(), "1");

    ClickItem(MainItem::FIRST_PROFILE + 1);
    ClickItem(MainItem::APPLY);
    ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= 3 * StartReports(); }))
        << m_utility->Output();
    sent = Features(m_log);
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 2 * StartReports(), sent.end()),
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
    const ScreenPoint window = WindowPosition();
    const auto [boxX, boxY, boxWidth, boxHeight] = ItemRect(BOX);
    const ScreenPoint at = PositionOf(menu);
    EXPECT_EQ(at.x - window.x, boxX);
    EXPECT_EQ(at.y - window.y, boxY + boxHeight);

    const int rowHeight = JpegHeight(fs::path(m_config).parent_path() / "skins/menu_mask.jpg") / 10;
    ASSERT_GT(rowHeight, 0);
    const ScreenPoint row{at.x + 20, at.y + (ROW - 1) * rowHeight + rowHeight / 2};
    Xdotool({"mousemove", "--sync", std::to_string(row.x), std::to_string(row.y), "click", "1"});
    // The choice closes the menu; nothing reaches the mouse or the file before apply.
    ASSERT_TRUE(WaitUntil([&] { return MenuId().empty(); })) << m_utility->Output();
    EXPECT_EQ(Features(m_log), atStart);
    EXPECT_NE(GetProfileString(m_config, "Config1", "K1", "", 5), "4");

    ClickItem(MainItem::APPLY);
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
    const ScreenPoint grip = ItemCentre(115);
    const ScreenPoint before = WindowPosition();
    Xdotool({"mousemove", "--sync", std::to_string(grip.x), std::to_string(grip.y), "mousedown",
             "1", "sleep", "0.2", "mousemove", "--sync", std::to_string(grip.x + 60),
             std::to_string(grip.y + 40), "sleep", "0.2", "mouseup", "1"});
    ScreenPoint after;
    ASSERT_TRUE(WaitUntil([&] {
        after = WindowPosition();
        return after.x == before.x + 60 && after.y == before.y + 40;
    })) << "moved by ("
        << after.x - before.x << ", " << after.y - before.y << ")";

    // The window still takes clicks afterwards: a profile button and apply reach the mouse.
    ClickItem(MainItem::FIRST_PROFILE + 1);
    ClickItem(MainItem::APPLY);
    EXPECT_TRUE(WaitUntil([&] { return Features(m_log).size() >= 2 * StartReports(); }))
        << m_utility->Output();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, PointerOnX, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "icewm" : "bare";
                         });

} // namespace
