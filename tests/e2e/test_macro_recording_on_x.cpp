// A macro recorded on a real X server: keys typed through XTEST reach the utility's keyboard grab,
// the saved macro file holds them with their pauses, and a mouse button set to the macro plays
// the same keys through the mouse with those pauses.
#include "prepared_profile.h"
#include "utility_on_x.h"

#include <gtest/gtest.h>

namespace {

const std::string CONFIG = "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
                           "[Config1]\r\nK0=1\r\nDPI_LEVEL=0\r\nDPI_SET_EN0=1\r\n" +
                           PREPARED_PROFILE_2;

class MacroRecordingOnX : public testing::Test, public UtilityOnX {
protected:
    void SetUp() override
    {
        if (const auto missing = Missing())
            GTEST_SKIP() << *missing;
        const auto failed = StartUtility(true, CONFIG, PREPARED_PROFILE_2_REPORTS.size());
        ASSERT_FALSE(failed) << *failed;
    }
};

TEST_F(MacroRecordingOnX, ARecordedMacroKeepsItsPausesAndAButtonPlaysIt)
{
    ASSERT_TRUE(StartRecordingMacro("rec")) << m_utility->Output();

    // Press and release A, then B, with known pauses; XTEST, so the keys go where a keyboard's
    // would: to the grab.
    const int pauses[] = {100, 200, 150};
    Xdotool({"keydown", "--delay", "0",     "a",       "sleep",   "0.1",     "keyup", "--delay",
             "0",       "a",       "sleep", "0.2",     "keydown", "--delay", "0",     "b",
             "sleep",   "0.15",    "keyup", "--delay", "0",       "b"});
    ASSERT_TRUE(StopRecordingAndSave()) << m_utility->Output();

    MacroTable table{};
    const int index = SavedMacro(u"rec", 4, table);
    ASSERT_GE(index, 0) << m_utility->Output();
    const MacroRecord& record = table[index];
    const MacroEvent expected[] = {{0x04, 1}, {0x04, 2}, {0x05, 1}, {0x05, 2}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record.events[i].code, expected[i].code);
        EXPECT_EQ(record.events[i].action, expected[i].action);
    }
    // A pause is never recorded shorter than it was; a busy machine may make it longer.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(+record.delays[i], pauses[i] - 3) << "pause " << i;
        EXPECT_LE(+record.delays[i], pauses[i] + 60) << "pause " << i;
    }
    EXPECT_EQ(+record.delays[3], 30);

    // Button 4 of profile 2 plays the macro after Apply.
    ASSERT_TRUE(WriteProfileString(m_config, "Config2", "K4",
                                   std::to_string(FIRST_USER_MACRO_FUNCTION + index)));
    ClickItem(MainItem::MAIN_TAB);
    ClickItem(MainItem::FIRST_PROFILE + 1); // profile 2
    ClickItem(MainItem::APPLY);
    const size_t applied = 2 * PREPARED_PROFILE_2_REPORTS.size();
    ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= applied; }))
        << m_utility->Output();

    m_sim->Send("press 4");
    std::vector<SimTransfer> keys;
    ASSERT_TRUE(WaitUntil([&] {
        keys.clear();
        size_t features = 0;
        for (const SimTransfer& t : ReadSimLog(m_log))
            if (t.kind == "FEATURE" && ++features > applied && t.hex.rfind("07 15", 0) == 0)
                keys.push_back(t);
        return keys.size() >= 4;
    })) << m_utility->Output();
    m_sim->Send("release 4");
    // The keyboard report holds the keys down: A, none, B, none.
    const char* played[] = {"07 15 04", "07 15 00", "07 15 05", "07 15 00"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(keys[i].hex.substr(0, 8), played[i]) << keys[i].hex;
    // The player keeps to the pauses counted from the start of the pass, which comes after the
    // mouse sent the press; a late report does not push the later ones back.
    double pressedMs = -1;
    for (const SimTransfer& t : ReadSimLog(m_log))
        if (t.kind == "INPUT" && pressedMs < 0)
            pressedMs = t.ms;
    ASSERT_GE(pressedMs, 0) << "the sim logged no press";
    double due = 0;
    for (int i = 1; i < 4; ++i) {
        due += record.delays[i - 1];
        EXPECT_GE(keys[i].ms - pressedMs, due) << "key " << i;
    }
}

} // namespace
