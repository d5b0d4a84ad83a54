/*
 * Drives the macro recorder with made-up key messages and checks what it leaves in the global
 * macro table. ToggleRecording starts and stops a recording, and RecordKeyMessage, reached through
 * the fixture's Key, Press and Release, feeds it in between. While it runs, the keys show up as
 * rows in g_eventRows and the macro itself stays empty; the stop is what gives the macro its
 * events and delays. Times are passed in with each message, so no test has to wait.
 */
#include "core/macro/recorder.h"
#include "macro_fixture.h"

#include <cstring>

namespace {

using Rows = std::vector<std::string>;

// Virtual-key codes of the keys used here.
constexpr uint8_t VK_A = 65, VK_B = 66, VK_LMENU = 164, VK_F4 = 115, VK_SHIFT = 16;

class RecorderTest : public MacroTableTest {
protected:
    void SetUp() override
    {
        MacroTableTest::SetUp();
        // A macro with contents that the recording must replace.
        m_macro = AddTestMacro(u"rec", {{4, 1, 500}, {4, 2, 500}, {5, 1, 500}});
        g_macros[m_macro].repeatMode = 1;
        g_macros[m_macro].repeatCount = 9;
        // This event lies far beyond the three in use, so a start that cleared only the used
        // events would leave it behind and be noticed.
        g_macros[m_macro].events[200] = {7, 7};
    }

    // Returns whether the recorder took the message. A false return means the message was dropped,
    // which the tests below check as often as the accepted ones.
    bool Key(uint8_t vk, bool down, int64_t timeMs, bool autoRepeat = false, bool system = false)
    {
        return RecordKeyMessage({vk, down, system, autoRepeat, timeMs});
    }
    bool Press(uint8_t vk, int64_t timeMs) { return Key(vk, true, timeMs); }
    bool Release(uint8_t vk, int64_t timeMs) { return Key(vk, false, timeMs); }

    const MacroRecord& Record() const { return g_macros[m_macro]; }

    int m_macro = 0;
};

TEST_F(RecorderTest, ARecordingTakesKeysWithTheTimeBetweenThem)
{
    ASSERT_EQ(ToggleRecording(m_macro), RecordingToggle::Started);
    EXPECT_TRUE(g_eventRows.empty());
    EXPECT_EQ(Record().eventCount, 0) << "players see no events until the stop";
    EXPECT_EQ(Record().repeatMode, 0);
    EXPECT_EQ(+Record().repeatCount, 1);
    EXPECT_EQ(Record().events[200].code, 0) << "the record starts blank";
    EXPECT_EQ(MacroName(Record()), u"rec");

    EXPECT_TRUE(Press(VK_A, 10'000));
    EXPECT_EQ(g_eventRows, Rows{"[↓]A"}) << "rows appear as keys come";
    EXPECT_EQ(ShownEventRow(), 0);
    EXPECT_TRUE(Release(VK_A, 10'100));
    EXPECT_TRUE(Press(VK_B, 10'250));
    EXPECT_TRUE(Release(VK_B, 10'400));
    // Delays have rows of their own: four key events with three gaps between them make seven rows,
    // so the last index is 6.
    EXPECT_EQ(ShownEventRow(), 6) << "the last row follows the recording";

    ASSERT_EQ(ToggleRecording(m_macro), RecordingToggle::Stopped);
    EXPECT_EQ(g_recording, 0);
    EXPECT_EQ(Record().eventCount, 4);
    EXPECT_EQ(g_eventRows,
              (Rows{"[↓]A", "    100ms", "[↑]A", "    150ms", "[↓]B", "    150ms", "[↑]B"}));
    // A delay belongs to the event before the gap. Four events have only three measured gaps (100,
    // 150 and 150 ms), so the fourth gets a fixed 30.
    EXPECT_EQ(Record().delays[3], 30) << "the last event gets the default delay";
    EXPECT_EQ(ShownEventRow(), 6) << "the stop selects the last event";
}

TEST_F(RecorderTest, RepeatsDoublesAndKeysWithoutACodeAreDropped)
{
    ToggleRecording(m_macro);
    EXPECT_TRUE(Press(VK_A, 0));
    EXPECT_FALSE(Key(VK_A, true, 30, /*autoRepeat=*/true));
    EXPECT_FALSE(Press(VK_A, 60)) << "a doubled press";
    for (uint8_t vk : {uint8_t(0), VK_SHIFT, uint8_t(226), uint8_t(255)})
        EXPECT_FALSE(Press(vk, 70)) << int(vk);
    // A release counts only when its press is in the same recording, otherwise the macro would let
    // go of a key it never pressed.
    EXPECT_FALSE(Release(VK_B, 80)) << "pressed before the recording started";
    EXPECT_TRUE(Release(VK_A, 100));
    ToggleRecording(m_macro);
    // The dropped messages at 30 to 80 ms do not move the time base: the delay is 100 - 0 = 100
    // ms, measured from the last recorded event and not from the last message.
    EXPECT_EQ(g_eventRows, (Rows{"[↓]A", "    100ms", "[↑]A"}));
}

TEST_F(RecorderTest, AltCombinationsAreRecordedLikeOtherKeys)
{
    ToggleRecording(m_macro);
    EXPECT_TRUE(Key(VK_LMENU, true, 0, false, true));
    EXPECT_TRUE(Key(VK_F4, true, 10, false, true));
    EXPECT_TRUE(Key(VK_F4, false, 20, false, true));
    // Alt goes down with the system flag and comes up without it, so press and release must be
    // paired by key code alone.
    EXPECT_TRUE(Key(VK_LMENU, false, 30, false, false));
    ToggleRecording(m_macro);
    EXPECT_EQ(g_eventRows,
              (Rows{"[↓]LMENU", "    10ms", "[↓]F4", "    10ms", "[↑]F4", "    10ms", "[↑]LMENU"}));
}

TEST_F(RecorderTest, DelaysStayWithinTheirRange)
{
    ToggleRecording(m_macro);
    Press(VK_A, 1'000'000);
    Release(VK_A, 1'070'000); // 70 s
    Press(VK_B, 1'069'000);   // a clock that went back
    Release(VK_B, 1'069'000);
    ToggleRecording(m_macro);
    // 70,000 ms does not fit into 16 bits. The delay is held at 65535; plain truncation would give
    // 70,000 - 65,536 = 4464 ms.
    EXPECT_EQ(Record().delays[0], 65535);
    // The clock went from 1,070,000 back to 1,069,000. The difference of -1000 becomes 0 and does
    // not wrap to a large unsigned delay.
    EXPECT_EQ(Record().delays[1], 0);
    EXPECT_EQ(Record().delays[2], 0);
}

TEST_F(RecorderTest, ATenthHeldKeyIsDroppedWithItsRelease)
{
    ToggleRecording(m_macro);
    for (uint8_t i = 0; i < 10; ++i)
        EXPECT_EQ(Press(uint8_t(VK_A + i), i), i < 9) << int(i);
    EXPECT_EQ(g_recordHeldKeyCount, 9);
    EXPECT_FALSE(Release(VK_A + 9, 20));
    EXPECT_TRUE(Release(VK_A + 4, 21)) << "held keys are released out of order";
    EXPECT_TRUE(Press(VK_A + 9, 22)) << "room again for a ninth key";
    ToggleRecording(m_macro);
    // Nine presses, one release and one later press make 11 events. The stop adds no releases for
    // the nine keys still held.
    EXPECT_EQ(Record().eventCount, 11);
}

TEST_F(RecorderTest, PressesAndEventsHaveTheirLimits)
{
    ToggleRecording(m_macro);
    int64_t t = 0;
    // 107 pairs fill 214 events. One more press and its release bring the count to exactly 216,
    // the 108 presses and 108 releases checked at the end.
    for (int i = 0; i < 107; ++i) {
        const auto vk = uint8_t(VK_A + i % 26);
        ASSERT_TRUE(Press(vk, t++));
        ASSERT_TRUE(Release(vk, t++));
    }
    EXPECT_TRUE(Press(VK_A, t++)) << "the 108th press";
    EXPECT_FALSE(Press(VK_B, t++)) << "the 109th press";
    EXPECT_TRUE(Release(VK_A, t++)) << "a held key is still released";
    EXPECT_FALSE(Release(VK_B, t++)) << "its press was not recorded";
    EXPECT_EQ(g_recordedCount, 216);
    // No key is held any more, yet the press is refused: the limit counts all presses of the
    // recording, not the keys now down.
    EXPECT_FALSE(Press(VK_B, t++));
    ToggleRecording(m_macro);
    EXPECT_EQ(Record().eventCount, 216);
    EXPECT_EQ(g_downEventCount, 108);
    EXPECT_EQ(g_upEventCount, 108);
}

TEST_F(RecorderTest, EachRecordingStartsWithoutMemoryOfTheLastKey)
{
    ToggleRecording(m_macro);
    EXPECT_TRUE(Press(VK_A, 0));
    ToggleRecording(m_macro); // stopped while A was held
    ToggleRecording(m_macro);
    // If the held keys outlived the stop, A would still count as down and this press would be
    // dropped as a doubled one.
    EXPECT_TRUE(Press(VK_A, 100)) << "the same press starts the next recording";
    EXPECT_EQ(g_recordHeldKeyCount, 1);
    ToggleRecording(m_macro);
    EXPECT_EQ(Record().eventCount, 1);
    EXPECT_EQ(Record().delays[0], 30);
}

TEST_F(RecorderTest, StartingNeedsAMacroButStoppingAlwaysWorks)
{
    EXPECT_FALSE(StopRecording());
    EXPECT_EQ(ToggleRecording(-1), RecordingToggle::Started) << "without a selection: the first";
    EXPECT_EQ(g_recordingMacro, 0);
    Press(VK_A, 0);
    // With a count of 0 there is no macro to record into, so the next release is refused although
    // its press was taken. The toggle must still end the recording, or it could not be left.
    g_macroCount = 0; // the table went away under the recording
    EXPECT_FALSE(Release(VK_A, 10));
    EXPECT_EQ(ToggleRecording(-1), RecordingToggle::Stopped);
    EXPECT_EQ(g_recording, 0);
    EXPECT_EQ(ToggleRecording(0), RecordingToggle::Ignored);
    EXPECT_EQ(g_recording, 0);

    g_macroCount = 1;
    // Only index 0 is below the count of 1, so 12 falls back to the first macro, as -1 does.
    EXPECT_EQ(ToggleRecording(12), RecordingToggle::Started) << "the blank record is no macro";
    EXPECT_EQ(g_recordingMacro, 0);
    EXPECT_TRUE(StopRecording());
    EXPECT_EQ(Record().eventCount, 0) << "a stop without keys leaves the macro empty";
    EXPECT_EQ(+Record().repeatCount, 1);
    EXPECT_TRUE(g_eventRows.empty());
    MacroRecord blank{};
    // Comparing the whole record shows that the start did not blank or write to the index it was
    // given.
    EXPECT_EQ(std::memcmp(&g_macros[12], &blank, sizeof blank), 0);
}

} // namespace
