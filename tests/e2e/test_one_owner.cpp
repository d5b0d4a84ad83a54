// The running utility as the one owner of the profiles: tz608ctl's changes go through it, reach
// the mouse at once and survive what the window does next; changes another program makes to
// config.ini reach the mouse too, unless the window holds unapplied edits, which win.
#include "ctl_process.h"
#include "prepared_profile.h"
#include "utility_on_x.h"
#include "utility_process.h"

#include "core/platform/ini/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Profile 2 is the current one from the start, so its values are what the mouse holds when a test
// begins; the tests count on WHEEL_STATUS=1 and FIRE_TIME=100 in it. Config1 is there as the
// profile that is not current.
const std::string CONFIG = "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n"
                           "[Config1]\r\nK0=1\r\nDPI_LEVEL=0\r\nDPI_SET_EN0=1\r\n" +
                           PREPARED_PROFILE_2;

// Main page items, as the English layout numbers them.
constexpr int APPLY = 3;
constexpr int PROFILE_1 = 4;
constexpr int PROFILE_2 = 5;
// A click on this item edits the window's WHEEL_STATUS to 0, which the mouse shows as wheel 0 once
// applied.
constexpr int WHEEL_STANDARD = 41;

class OwnerOnX : public UtilityOnX, public ::testing::Test {
protected:
    // Both the skip and the failure return from here at once, and googletest then leaves out the
    // test body, so no test runs without a started utility.
    void SetUp() override
    {
        if (const auto missing = Missing())
            GTEST_SKIP() << *missing;
        if (const auto failed = StartUtility(false, CONFIG, PREPARED_PROFILE_2_REPORTS.size()))
            FAIL() << *failed;
        // Ctl() runs this copy, which sits in the same folder as the utility under test.
        std::filesystem::copy_file(std::string(TZ608_OUTPUT_DIR) + "/tz608ctl",
                                   AppDir() + "/tz608ctl");
    }

    CtlFolder::Result Ctl(const std::vector<std::string>& args)
    {
        const std::filesystem::path root = m_temp.Path();
        // The virtual mouse, pointer file and runtime folder are all under the test's own root.
        // The runtime folder matters most: from a different one, tz608ctl takes the running
        // utility for another session's and reports the mouse as busy.
        ChildProcess ctl(AppDir() + "/tz608ctl", args,
                         {{"TZ608_VIRTUAL_DIR", (root / "virtual").string()},
                          {"TZ608_POINTER_SETTINGS_FILE", (root / "pointer.txt").string()},
                          {"TZ608_NONINTERACTIVE", "1"},
                          {"XDG_RUNTIME_DIR", (root / "runtime").string()}});
        CtlFolder::Result result;
        // No exit status within 20 seconds becomes -1, which matches neither the success (0) nor
        // the refusal (2) that the tests expect.
        result.status = ctl.WaitForExit(std::chrono::seconds(20)).value_or(-1);
        result.output = ctl.Output();
        return result;
    }

    // Asks the simulator what the mouse holds now, so it tells a sent change from one that is only
    // in config.ini.
    std::string MouseWheel() { return m_sim->State()["wheel"]; }
    std::string Stored(const char* section, const char* key)
    {
        return GetProfileString(m_config, section, key, "", 8);
    }
};

} // namespace

TEST_F(OwnerOnX, SetReachesTheMouseAtOnceAndSurvivesApplyAndProfileClicks)
{
    ASSERT_EQ(MouseWheel(), "1");
    const auto set = Ctl({"set", "2", "WHEEL_STATUS=0"});
    ASSERT_EQ(set.status, 0) << set.output << m_utility->Output();
    // Read without waiting: the change must be in the mouse by the time tz608ctl exits.
    EXPECT_EQ(MouseWheel(), "0");
    EXPECT_EQ(Stored("Config2", "WHEEL_STATUS"), "0");
    // Section 6 follows the current profile, so a set on profile 2 has to show up in both
    // sections.
    EXPECT_EQ(Stored("Config6", "WHEEL_STATUS"), "0");

    // Apply writes the window's own copy of the profile. Had the window kept the old wheel value
    // 1, this click or the one after the return to profile 2 would bring it back.
    ClickItem(APPLY);
    ClickItem(PROFILE_1);
    ClickItem(PROFILE_2);
    ClickItem(APPLY);
    ASSERT_TRUE(WaitUntil([&] { return CurConfig() == "2"; }));
    EXPECT_EQ(MouseWheel(), "0");
    EXPECT_EQ(Stored("Config2", "WHEEL_STATUS"), "0");

    // Another profile changes in the file alone; the mouse keeps the current one.
    const auto other = Ctl({"set", "1", "FIRE_TIME=250"});
    ASSERT_EQ(other.status, 0) << other.output;
    EXPECT_EQ(Stored("Config1", "FIRE_TIME"), "250");
    // Only the named key changes; the rest of the section stays, as does the same key in profile
    // 2.
    EXPECT_EQ(Stored("Config1", "K0"), "1");
    EXPECT_EQ(Stored("Config2", "FIRE_TIME"), "100");

    // What the window may not hold is refused by it, and nothing changes.
    const auto refused = Ctl({"set", "2", "K0=2"});
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_NE(refused.output.find("left click"), std::string::npos) << refused.output;
    EXPECT_EQ(Stored("Config2", "K0"), "1");
}

TEST_F(OwnerOnX, AHandEditOfTheCurrentProfileIsSent)
{
    ASSERT_EQ(MouseWheel(), "1");
    ASSERT_TRUE(WriteProfileString(m_config, "Config2", "WHEEL_STATUS", "0"));
    // The message is the barrier: once it is out, the wheel is read without further waiting, so
    // the profile must have been sent before it.
    ASSERT_TRUE(Said("profile 2 was changed in")) << m_utility->Output();
    EXPECT_EQ(MouseWheel(), "0");
}

TEST_F(OwnerOnX, AHandEditWhileTheWindowHoldsUnappliedEditsIsOverridden)
{
    ClickItem(WHEEL_STANDARD); // an edit, not applied
    ASSERT_TRUE(WriteProfileString(m_config, "Config2", "FIRE_TIME", "150"));
    ASSERT_TRUE(Said("the change was overridden")) << m_utility->Output();
    // The mouse still has 1 although the window already shows 0, so neither the click nor the edit
    // of the file caused a send.
    EXPECT_EQ(MouseWheel(), "1") << "nothing was sent";

    ClickItem(APPLY);
    ASSERT_TRUE(WaitUntil([&] { return Stored("Config2", "WHEEL_STATUS") == "0"; }))
        << m_utility->Output();
    // Apply writes every key the window holds, not just the edited one: WHEEL_STATUS becomes 0 and
    // the 150 from the file goes back to 100.
    EXPECT_EQ(Stored("Config2", "FIRE_TIME"), "100") << "the window's profile, whole";
    EXPECT_EQ(MouseWheel(), "0");
}

TEST_F(OwnerOnX, AHandEditOfTheMacroFileIsTaken)
{
    // One macro of all-zero bytes: a macro file read whole, whatever the shipped macros are.
    const std::string macros =
        "[Macros]\r\nmacroNum=1\r\n0=" + std::string(3 * 1064, '0') + "\r\n";
    // The temporary stream closes at the end of this statement, so the whole text, 3 digits for
    // each of 1064 bytes, is in the file before the wait starts.
    std::ofstream(AppDir() + "/Macro_EN.dat", std::ios::binary) << macros;
    ASSERT_TRUE(Said("the macros were changed in")) << m_utility->Output();
    EXPECT_NE(m_utility->Output().find("the window took them"), std::string::npos)
        << m_utility->Output();
}

TEST(OwnerInTheBackground, SetSurvivesAnUnplugAndAReplug)
{
    if (!std::filesystem::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
        GTEST_SKIP() << "the utility is built only with Qt";
    TempDir temp;
    CtlFolder folder(temp.Path());
    PutExecutable(folder.AppDir());
    WriteWholeFile(folder.Config(), CONFIG);
    const std::string log = temp.File("sim.log");
    // Held by pointer so that the test can end this simulator and later start a second one on the
    // same folder.
    auto sim = std::make_unique<SimProcess>(folder.VirtualDir(), log);
    UtilityProcess utility(temp.Path(), folder.AppDir().string(), {{"TZ608_TRACE", "1"}},
                           {"--background"});
    ASSERT_TRUE(WaitUntil([&] { return Features(log).size() >= 14; })) << utility.Stderr();

    CtlFolder::Result set;
    // The start-up reports do not prove that the utility already answers tz608ctl, so the command
    // is repeated until it succeeds; setting the same value again does no harm.
    ASSERT_TRUE(WaitUntil([&] {
        set = folder.Run({"set", "2", "WHEEL_STATUS=0"});
        return set.status == 0;
    })) << set.output;
    EXPECT_EQ(sim->State()["wheel"], "0");

    sim->Send("unplug");
    sim.reset();
    // The new mouse may appear only after the utility has noticed the loss of the old one,
    // otherwise the replug would not be tested as such.
    ASSERT_TRUE(WaitUntil([&] {
        return utility.Stderr().find("the mouse was unplugged") != std::string::npos;
    })) << utility.Stderr();
    // A fresh log starts the count at zero, so the 14 reports awaited below can only come from
    // after the replug.
    const std::string log2 = temp.File("sim2.log");
    sim = std::make_unique<SimProcess>(folder.VirtualDir(), log2);
    ASSERT_TRUE(WaitUntil([&] { return Features(log2).size() >= 14; })) << utility.Stderr();
    EXPECT_EQ(sim->State()["wheel"], "0");
    EXPECT_EQ(GetProfileString(folder.Config(), "Config2", "WHEEL_STATUS", "", 8), "0");
    utility.Signal(SIGTERM);
    EXPECT_EQ(utility.Wait(), 0) << utility.Stderr();
}
