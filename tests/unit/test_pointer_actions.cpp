// The pointer's logic without a window: hit testing, which items act, the DPI level switches, the
// fire time and the warning before the function menu.
#include "core/config/profile_store.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/platform/ini/profile_file.h"
#include "core/session/current_profile.h"
#include "core/skin/pointer_actions.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <vector>

namespace {

TEST(HitTest, FindsTheLowestNumberedItemWhoseRectangleHoldsThePoint)
{
    const std::vector<LayoutItem> items = {
        {10, 10, 20, 10},                             // 0: x 10..29, y 10..19
        {0, 0, 0, 50},                                // 1: no width, never found
        {25, 15, 20, 20},                             // 2: overlaps 0
        {-5, -5, 3, 3},                               // 3: negative coordinates
        {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX}, // 4: edges beyond int32
    };
    const struct {
        int32_t x, y;
        int last;
        int32_t expected; // 255: no item
    } cases[] = {
        {10, 10, 4, 0},    {29, 19, 4, 0},    {30, 19, 4, 2},
        {29, 20, 4, 2},    {27, 17, 4, 0},    {27, 17, 1, 0},
        {0, 10, 4, 255},   {40, 30, 1, 255}, // item 2 lies beyond `last`
        {-5, -3, 4, 3},    {-2, -2, 4, 255},  {INT_MAX, INT_MAX, 4, 4},
        {10, 10, -1, 255}, {40, 30, 1000, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTest(c.x, c.y, items, c.last), c.expected)
            << "(" << c.x << ", " << c.y << ") up to " << c.last;
}

TEST(HitTest, TheMainPageSeesItsControlsAndTheOtherPagesOnlyTheHeader)
{
    SkinLayouts layouts;
    layouts.m_mainItems[19] = {0, 0, 10, 10};
    layouts.m_mainItems[114] = {20, 0, 10, 10};
    layouts.m_mainItems[115] = {40, 0, 10, 10}; // the mouse picture: never found
    layouts.m_advancedItems[37] = {20, 0, 10, 10};
    layouts.m_advancedItems[38] = {40, 0, 10, 10};
    layouts.m_colourItems[4] = {20, 0, 10, 10};
    layouts.m_colourItems[5] = {40, 0, 10, 10};

    EXPECT_EQ(HitTestPage(layouts, 0, 25, 5).main, 114);
    EXPECT_EQ(HitTestPage(layouts, 1, 25, 5).main, 255);
    EXPECT_EQ(HitTestPage(layouts, 2, 5, 5).main, 19);
    const HoverItems beyond = HitTestPage(layouts, 0, 45, 5);
    EXPECT_EQ(beyond.main, 255);
    EXPECT_EQ(beyond.advanced, 255);
    EXPECT_EQ(beyond.colour, 255);
    // The other layouts are tested on every page.
    EXPECT_EQ(HitTestPage(layouts, 0, 25, 5).advanced, 37);
    EXPECT_EQ(HitTestPage(layouts, 0, 25, 5).colour, 4);
}

struct DpiState {
    std::array<int, 4> enabled;
    int level;
    bool operator==(const DpiState&) const = default;
};

void SetDpi(const DpiState& state)
{
    for (int i = 0; i < 4; ++i)
        g_dpiEnabled[i] = static_cast<uint8_t>(state.enabled[i]);
    g_dpiLevel = state.level;
}

DpiState Dpi()
{
    return {{g_dpiEnabled[0], g_dpiEnabled[1], g_dpiEnabled[2], g_dpiEnabled[3]}, g_dpiLevel};
}

// Item numbers from closed ranges.
std::set<int32_t> Items(std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    std::set<int32_t> items;
    for (auto [first, last] : ranges)
        for (int32_t item = first; item <= last; ++item)
            items.insert(item);
    return items;
}

// The items of one layout as a page tests them, and those that act there.
struct PageItems {
    uint8_t page;
    int32_t HoverItems::*layout;
    int last;
    std::set<int32_t> acting;
};

// Cancel, apply, the profiles, minimise, close, reset, the languages and the web page act on a
// release on every page.
const std::vector<PageItems> PAGE_ITEMS = {
    {PAGE_MAIN, &HoverItems::main, 114,
     Items({{0, 0}, {2, 8}, {10, 19}, {25, 31}, {41, 42}, {46, 49}, {54, 57}, {66, 113}})},
    {PAGE_ADVANCED, &HoverItems::main, 19, Items({{2, 9}, {11, 13}, {16, 19}})},
    {PAGE_ADVANCED, &HoverItems::advanced, 37, Items({{0, 27}, {30, 32}})},
    {PAGE_COLOUR, &HoverItems::main, 19, Items({{2, 10}, {12, 13}, {16, 19}})},
    {PAGE_COLOUR, &HoverItems::colour, 4, Items({{0, 3}})},
};

TEST(PointerActsOn, OverTheItemsThatActOnAPressOrAReleaseOnly)
{
    for (const PageItems& items : PAGE_ITEMS) {
        for (int32_t item = 0; item <= items.last; ++item) {
            HoverItems hover;
            hover.*items.layout = item;
            EXPECT_EQ(PointerActsOn(items.page, hover), items.acting.contains(item))
                << "page " << int(items.page) << " item " << item;
        }
        EXPECT_FALSE(PointerActsOn(items.page, HoverItems{}));
    }
    // A page number that is no page: only the release items act.
    EXPECT_TRUE(PointerActsOn(3, HoverItems{3})) << "apply";
    EXPECT_FALSE(PointerActsOn(3, HoverItems{10})) << "the advanced tab";
}

// What a press can change.
struct PressSettings {
    int wheel;
    DpiState dpi;
    std::array<int, 4> dpiSet;
    int pointerSpeed, wheelSpeed, fireTime, led;
    bool operator==(const PressSettings&) const = default;
};

PressSettings Settings()
{
    return {g_wheelStatus,  Dpi(),        {g_dpiSet[0], g_dpiSet[1], g_dpiSet[2], g_dpiSet[3]},
            g_pointerSpeed, g_wheelSpeed, g_fireTime,
            g_ledStatus};
}

// Values no item sets, so that every item that sets something changes it.
void SetUnlikeAnyItem()
{
    g_wheelStatus = 7;
    SetDpi({{1, 1, 1, 1}, 7});
    for (auto& step : g_dpiSet)
        step = 99;
    g_pointerSpeed = 99;
    g_wheelSpeed = 99;
    g_fireTime = 150;
    g_ledStatus = 9;
}

TEST(ApplyPress, ActsOnTheItemsWithAPointingHandAndNoOther)
{
    const SkinLayouts layouts;
    const std::set<int32_t> release = Items({{2, 8}, {12, 13}, {16, 19}});
    for (const PageItems& items : PAGE_ITEMS) {
        for (int32_t item = 0; item <= items.last; ++item) {
            HoverItems hover;
            hover.*items.layout = item;
            SetUnlikeAnyItem();
            const PressSettings before = Settings();
            const PressResult result = ApplyPress(layouts, items.page, hover, 5);
            const bool acted = result.step != PressStep::None || Settings() != before;
            // Over a release item a press does nothing but show it pressed.
            const bool releaseItem = items.layout == &HoverItems::main && release.contains(item);
            EXPECT_EQ(acted, items.acting.contains(item) && !releaseItem)
                << "page " << int(items.page) << " item " << item;
            EXPECT_NE(result.step, PressStep::DragWindow);
        }
        EXPECT_EQ(ApplyPress(layouts, items.page, HoverItems{}, 5).step, PressStep::DragWindow);
    }
}

TEST(ToggleDpiLevel, NeverLeavesTheCurrentLevelSwitchedOff)
{
    const struct {
        DpiState before;
        int toggled;
        DpiState after;
    } cases[] = {
        {{{1, 1, 0, 0}, 1}, 1, {{1, 0, 0, 0}, 0}}, // moves forward, wrapping
        {{{0, 0, 1, 0}, 2}, 2, {{0, 0, 1, 0}, 2}}, // the only level on stays on
        {{{0, 0, 1, 0}, 2}, 3, {{0, 0, 1, 1}, 2}}, // switching on keeps the level
        {{{1, 1, 1, 1}, 1}, 1, {{1, 0, 1, 1}, 2}}, // the next one, not the first
        {{{1, 0, 0, 1}, 3}, 3, {{1, 0, 0, 0}, 0}},
        {{{1, 1, 1, 1}, 0}, 2, {{1, 1, 0, 1}, 0}}, // another level off: level stays
        {{{1, 1, 1, 1}, 7}, 0, {{0, 1, 1, 1}, 7}}, // a level from a damaged file is no level
    };
    for (const auto& c : cases) {
        SetDpi(c.before);
        ToggleDpiLevel(c.toggled);
        EXPECT_EQ(Dpi(), c.after) << "toggling " << c.toggled;
    }
}

TEST(FireTime, FollowsTheBarAndStaysWithinItsRange)
{
    const LayoutItem bar{100, 50, 200, 10};
    EXPECT_EQ(FireTimeAt(150, bar), 75);
    EXPECT_EQ(FireTimeAt(100, bar), 0);
    EXPECT_EQ(FireTimeAt(299, bar), 298);
    EXPECT_EQ(FireTimeAt(99, bar), 0);
    // A bar wider than 32-bit arithmetic can scale.
    EXPECT_EQ(FireTimeAt(INT_MAX - 1, LayoutItem{0, 0, INT_MAX, 1}), 299);

    const struct {
        int32_t time;
        int delta;
        int32_t expected;
    } steps[] = {{300, +1, 300}, {0, -1, 0},         {150, +1, 151},
                 {150, -1, 149}, {INT_MAX, +1, 300}, {INT_MIN, -1, 0}};
    for (const auto& s : steps)
        EXPECT_EQ(FireTimeStep(s.time, s.delta), s.expected) << s.time << " " << s.delta;
}

TEST(FunctionMenuNeedsWarning, WhenNoOtherButtonKeepsThePrimaryClick)
{
    const struct {
        std::array<int32_t, 7> functions;
        int button;
        bool warn;
    } cases[] = {
        {{1, 2, 3, 5, 4, 6, 13}, 0, true},  {{1, 2, 3, 5, 4, 6, 13}, 1, false},
        {{2, 2, 3, 5, 4, 6, 13}, 3, true},  {{2, 1, 3, 5, 4, 6, 13}, 1, true},
        {{2, 1, 3, 5, 4, 6, 13}, 0, false}, {{1, 1, 3, 5, 4, 6, 13}, 0, false},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 7; ++i)
            g_buttonFunction[i] = c.functions[i];
        EXPECT_EQ(FunctionMenuNeedsWarning(c.button), c.warn) << "button " << c.button;
    }
}

TEST(CancelToApplied, RestoresTheAppliedProfileWithTheCurrentLevelOrTheNextOneOn)
{
    TempDir dir;
    const std::string config = dir.File("config.ini");
    const struct {
        const char* enabled; // DPI_SET_EN0..3 of the applied profile
        int level;
        int expectedLevel;
        std::array<int, 4> expectedEnabled;
        int expectedFireTime;
        int savedLevel; // DPI_LEVEL of Config6 afterwards
    } cases[] = {
        {"1111", 2, 2, {1, 1, 1, 1}, 88, 2},
        {"1101", 2, 3, {1, 1, 0, 1}, 88, 3},
        {"1100", 3, 0, {1, 1, 0, 0}, 88, 0},
        // A damaged profile without any DPI level: the built-in one stands in for it, and the
        // file keeps the level saved before the load.
        {"0000", 1, 0, {1, 1, 1, 1}, 50, 1},
    };
    for (const auto& c : cases) {
        WriteWholeFile(config, "[Config6]\nK0=1\nFIRE_TIME=88\n");
        for (int i = 0; i < 4; ++i)
            WriteProfileString(config, "Config6", "DPI_SET_EN" + std::to_string(i),
                               std::string(1, c.enabled[i]));
        g_fireTime = 1;
        g_dpiLevel = c.level;
        testing::internal::CaptureStderr(); // the damaged one is named there
        CancelToApplied(config);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_fireTime, c.expectedFireTime);
        EXPECT_EQ(Dpi(), (DpiState{c.expectedEnabled, c.expectedLevel})) << c.enabled;
        EXPECT_EQ(GetProfileString(config, "Config6", "DPI_LEVEL", "", 5),
                  std::to_string(c.savedLevel));
    }
}

} // namespace
