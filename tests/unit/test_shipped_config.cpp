// The config.ini that ships beside the executable: factory profiles and reset templates.
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/ini/profile_file.h"
#include "test_support.h"

namespace {

// The file in the source tree, not a copy from the build. The tests only read it; those that save
// do so in a temporary folder.
const std::string SHIPPED = std::string(TZ608_SOURCE_DIR) + "/data/config.ini";

// Key names of one section, in file order.
std::vector<std::string> KeysOf(const std::string& bytes, const std::string& section)
{
    std::vector<std::string> keys;
    std::istringstream in(bytes);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // Every line that begins with a bracket is a header and decides anew whether the following
        // keys count. The whole line is compared, so Config1 cannot match a longer name.
        if (line.starts_with("["))
            inside = line == "[" + section + "]";
        else if (inside && line.find('=') != std::string::npos)
            keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}

bool ValidFunction(int32_t f)
{
    // The codes have gaps: 7 to 10, 18 to 20, 39 and 40 are refused, as is everything below 1 or
    // above 52.
    return (f >= 1 && f <= 6) || (f >= 11 && f <= 17) || (f >= 21 && f <= 52 && f != 39 && f != 40);
}

// The first three fields are what LoadProfile goes by, the language through g_englishUi. The name
// must be the section which that choice leads to, because the key check reads it directly.
struct Section {
    int32_t number;
    bool fromTemplate;
    int32_t englishUi;
    const char* name;
};

// Only the template of profile 5 depends on the language, so it has two rows.
const Section PROFILES[] = {
    {1, false, 1, "Config1"},  {2, false, 1, "Config2"},     {3, false, 1, "Config3"},
    {4, false, 1, "Config4"},  {5, false, 1, "Config5"},     {6, false, 1, "Config6"},
    {2, true, 1, "CfgReset2"}, {3, true, 1, "CfgReset3"},    {4, true, 1, "CfgReset4"},
    {5, true, 0, "CfgReset5"}, {5, true, 1, "CfgReset_EN5"},
};

TEST(ShippedConfig, EveryProfileIsCompleteAndWithinRange)
{
    const std::string bytes = ReadWholeFile(SHIPPED);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(GetProfileString(SHIPPED, "Init", "CurConfig", "", 5), "1");
    EXPECT_EQ(ReadLanguage(SHIPPED), 1);

    TempDir dir;
    ApplyDefaultSettings();
    // A save into a new file gives the expected keys and their order. A key added to SaveProfile
    // therefore fails this test until the shipped file has it too.
    SaveProfile(dir.File("order.ini"), 1);
    const std::vector<std::string> saveOrder =
        KeysOf(ReadWholeFile(dir.File("order.ini")), "Config1");

    for (const Section& s : PROFILES) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(KeysOf(bytes, s.name), saveOrder);
        // Must come before the load, which picks the template of profile 5 by it.
        g_englishUi = s.englishUi;
        LoadProfile(SHIPPED, s.number, s.fromTemplate);
        int plainButtons = 0;
        for (int i = 0; i < BUTTON_COUNT; ++i) {
            EXPECT_TRUE(ValidFunction(g_buttonFunction[i])) << "K" << i;
            // Counts the buttons with function 1, the left click. A profile without one would
            // leave the user unable to click.
            plainButtons += g_buttonFunction[i] == 1;
        }
        EXPECT_GE(plainButtons, 1);
        // These two stop the test on failure, because the level is used as an array index right
        // after.
        ASSERT_GE(g_dpiLevel, 0);
        ASSERT_LE(g_dpiLevel, 3);
        EXPECT_EQ(g_dpiEnabled[g_dpiLevel], 1);
        for (int i = 0; i < DPI_LEVEL_COUNT; ++i)
            EXPECT_LE(g_dpiSet[i], 11);
        EXPECT_LE(g_wheelStatus, 1);
        EXPECT_LE(g_macroMode2, 1);
        EXPECT_LE(g_ledStatus, 3);
        EXPECT_LE(g_pointerSpeed, 9);
        EXPECT_LE(g_wheelSpeed, 9);
        EXPECT_LE(g_reportRate, 3);
        EXPECT_GE(g_fireTime, 0);
        EXPECT_LE(g_fireTime, 300);
    }
    g_englishUi = 0;
}

// The shipped file is the factory state: running the reset's profile writes on a copy of it
// (English interface, as shipped) changes no byte, and Config6 holds what Config1 holds.
TEST(ShippedConfig, IsWhatAResetWrites)
{
    TempDir dir;
    const std::string path = dir.File("config.ini");
    const std::string shipped = ReadWholeFile(SHIPPED);
    WriteWholeFile(path, shipped);

    g_englishUi = 1;
    ApplyDefaultSettings();
    // ApplyDefaultSettings leaves the macro mode alone, so a value left by an earlier load would
    // be saved into the profiles.
    g_macroMode2 = 0;
    SaveProfile(path, 1);
    // Both saves of the defaults come before the loop, because each load there replaces the
    // settings in memory.
    SaveProfile(path, PROFILE_APPLIED);
    for (int n = 5; n >= 2; --n) {
        LoadProfile(path, n, true);
        SaveProfile(path, n);
    }
    g_englishUi = 0;
    EXPECT_EQ(ReadWholeFile(path), shipped);
}

// A reset must visibly restore different profiles: no two templates share their DPI steps,
// and the LED modes and button layouts are not all the same.
TEST(ShippedConfig, TemplatesDiffer)
{
    std::set<std::vector<int>> dpiSets;
    std::set<std::vector<int>> layouts;
    std::set<int> ledModes;
    for (const Section& s : PROFILES) {
        if (!s.fromTemplate)
            continue;
        g_englishUi = s.englishUi;
        LoadProfile(SHIPPED, s.number, true);
        dpiSets.insert({g_dpiSet[0], g_dpiSet[1], g_dpiSet[2], g_dpiSet[3]});
        std::vector<int> layout;
        for (int i = 0; i < BUTTON_COUNT; ++i)
            layout.push_back(g_buttonFunction[i]);
        layouts.insert(layout);
        ledModes.insert(g_ledStatus);
    }
    g_englishUi = 0;
    // A set drops duplicates, and five rows of PROFILES are templates, so a size of five means
    // that no two are alike. That includes the two language variants of profile 5. The LED modes
    // may repeat, but at least three must occur.
    EXPECT_EQ(dpiSets.size(), 5u);
    EXPECT_EQ(layouts.size(), 5u);
    EXPECT_GE(ledModes.size(), 3u);
}

} // namespace
