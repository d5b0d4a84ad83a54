/*
 * Exercises the macro panel's operations without a window, through free functions that work on
 * global state. Each test fills the table through the fixture, calls an operation, then checks its
 * result together with the globals it leaves: the records, the count, the selection and the event
 * rows. Done means the request was accepted, Ignored that there was nothing valid to act on, and
 * Refused that a running recording blocks it. A test that needs a fresh table for each case calls
 * ResetMacroState first, since the globals outlive a loop pass.
 */
#include "core/macro/event_rows.h"
#include "core/macro/macro_file.h"
#include "core/macro/macro_panel.h"
#include "macro_fixture.h"
#include "test_support.h"

#include <cstring>

namespace {

using Names = std::vector<std::u16string>;

class MacroPanelTest : public MacroTableTest {
protected:
    void SetUp() override
    {
        MacroTableTest::SetUp();
        // Points saves into the test's own temporary folder.
        g_macroFilePath = m_dir.File("Macro_EN.dat");
    }

    static bool IsBlank(const MacroRecord& record)
    {
        // Comparing bytes also covers the name area and the event slots beyond eventCount, which a
        // check of the count alone would miss.
        const MacroRecord blank{};
        return std::memcmp(&record, &blank, sizeof blank) == 0;
    }

    TempDir m_dir;
};

TEST_F(MacroPanelTest, AddMakesABlankMacroOrSelectsTheOneOfThatName)
{
    AddTestMacro(u"first", {{4, 1, 30}});
    // Leftovers of an earlier, larger table in the next record.
    std::memset(&g_macros[1], 0x5A, sizeof(MacroRecord));
    // Lists the rows of macro 0, so the empty list expected after the add must come from AddMacro.
    RebuildEventList(0);

    EXPECT_EQ(AddMacro(u"second"), PanelResult::Done);
    EXPECT_EQ(g_macroCount, 2);
    EXPECT_EQ(SelectedMacro(), 1);
    EXPECT_EQ(MacroName(g_macros[1]), u"second");
    EXPECT_EQ(g_macros[1].eventCount, 0);
    EXPECT_EQ(g_macros[1].repeatMode, 0);
    EXPECT_EQ(+g_macros[1].repeatCount, 1);
    // Slot 100 lies far past an eventCount of 0, so it shows whether the whole record was cleared
    // and not just its header fields.
    EXPECT_EQ(g_macros[1].events[100].code, 0) << "nothing left of the old table";
    EXPECT_TRUE(g_eventRows.empty());

    EXPECT_EQ(AddMacro(u"first"), PanelResult::Done);
    EXPECT_EQ(g_macroCount, 2);
    EXPECT_EQ(SelectedMacro(), 0);
    EXPECT_EQ(g_eventRows, std::vector<std::string>{"[↓]A"}) << "the selected macro is listed";

    EXPECT_EQ(AddMacro(u"First"), PanelResult::Done) << "names differ by case";
    EXPECT_EQ(MacroNames(), (Names{u"first", u"second", u"First"}));

    EXPECT_EQ(AddMacro(u""), PanelResult::Ignored);
    // A leading terminator makes the name read as empty even though the string holds two
    // characters.
    EXPECT_EQ(AddMacro(std::u16string(1, u'\0') + u"x"), PanelResult::Ignored);
    EXPECT_EQ(g_macroCount, 3);
}

TEST_F(MacroPanelTest, LongNamesAreCutAndFoundByTheirCutName)
{
    const std::u16string typed = u"a name of twenty-five chr";
    EXPECT_EQ(AddMacro(typed), PanelResult::Done);
    EXPECT_EQ(SelectedMacroName(), u"a name of twenty-fi") << "19 characters";
    // The typed name has 25 characters and the stored one 19, so the lookup has to cut before it
    // compares; otherwise each repeat would add a duplicate.
    EXPECT_EQ(AddMacro(typed), PanelResult::Done);
    EXPECT_EQ(g_macroCount, 1) << "the same long name selects the macro it made";
}

TEST_F(MacroPanelTest, TheTableHoldsTwelveMacrosAndTheBlankRecordStaysBlank)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(AddMacro(u"m" + std::u16string(1, char16_t(u'a' + i))), PanelResult::Done);
    EXPECT_EQ(AddMacro(u"thirteenth"), PanelResult::Ignored);
    EXPECT_EQ(g_macroCount, 12);
    EXPECT_TRUE(IsBlank(g_macros[12]));
    // The name exists, yet the selection stays at 11: the check for a full table comes before the
    // search by name.
    EXPECT_EQ(AddMacro(u"ma"), PanelResult::Ignored) << "a full table takes no names at all";
    EXPECT_EQ(SelectedMacro(), 11);
}

TEST_F(MacroPanelTest, DeleteSelectsTheMacroBeforeTheDeletedOne)
{
    struct Case {
        int deleted;
        Names left;
        int selected;
    };
    // The selection becomes the deleted index minus one, but not below 0: deleting 2 selects 1,
    // while deleting 1 or 0 selects 0.
    const Case cases[] = {
        {0, {u"b", u"c"}, 0},
        {1, {u"a", u"c"}, 0},
        {2, {u"a", u"b"}, 1},
    };
    for (const Case& c : cases) {
        ResetMacroState();
        AddTestMacro(u"a", {{4, 1, 30}});
        AddTestMacro(u"b", {{5, 1, 30}, {5, 2, 30}});
        AddTestMacro(u"c", {{6, 1, 30}});
        EXPECT_EQ(DeleteMacro(c.deleted), PanelResult::Done);
        EXPECT_EQ(MacroNames(), c.left) << c.deleted;
        EXPECT_EQ(SelectedMacro(), c.selected) << c.deleted;
        EXPECT_EQ(SelectedMacroName(), c.left[c.selected]);
        EXPECT_EQ(g_eventRows.front(), EventRowText(g_macros[c.selected].events[0]));
        // Later macros move down one place, so the vacated record is index 2 whichever macro was
        // deleted.
        EXPECT_EQ(g_macros[2].eventCount, 0) << "the vacated record is empty";
        EXPECT_EQ(+g_macros[2].repeatCount, 1);
    }
}

TEST_F(MacroPanelTest, DeletingTheLastMacroEmptiesThePanel)
{
    AddTestMacro(u"only", {{4, 1, 30}});
    // Values unlike the defaults, so the box expected after the deletion cannot pass by showing an
    // untouched record.
    g_macros[0].repeatMode = 1;
    g_macros[0].repeatCount = 5;
    RebuildEventList(0);
    for (int selected : {-1, 1, 12})
        EXPECT_EQ(DeleteMacro(selected), PanelResult::Ignored) << selected;
    EXPECT_EQ(DeleteMacro(0), PanelResult::Done);
    EXPECT_EQ(g_macroCount, 0);
    EXPECT_EQ(SelectedMacro(), -1);
    EXPECT_EQ(SelectedMacroName(), u"");
    EXPECT_EQ(RepeatBoxState(), (RepeatBox{"1", false}));
    EXPECT_TRUE(g_eventRows.empty());
    EXPECT_EQ(g_downEventCount, 0);
    EXPECT_EQ(DeleteMacro(0), PanelResult::Ignored);
}

TEST_F(MacroPanelTest, ARecordingRefusesWhatWouldReshapeTheTable)
{
    AddTestMacro(u"a", {});
    AddTestMacro(u"b", {});
    ASSERT_EQ(ToggleRecording(1), RecordingToggle::Started);
    const MacroTable before = g_macros;
    EXPECT_EQ(AddMacro(u"c"), PanelResult::Refused);
    EXPECT_EQ(DeleteMacro(1), PanelResult::Refused);
    // Selecting leaves the records alone but would move the selection away from the macro being
    // recorded.
    EXPECT_EQ(SelectMacro(0), PanelResult::Refused);
    EXPECT_EQ(SaveMacros("5").result, PanelResult::Refused);
    EXPECT_FALSE(std::filesystem::exists(g_macroFilePath));
    EXPECT_EQ(g_macroCount, 2);
    EXPECT_EQ(SelectedMacro(), 1);
    EXPECT_EQ(std::memcmp(&before, &g_macros, sizeof before), 0);
}

TEST_F(MacroPanelTest, SaveStoresARepeatCountWithinItsRangeAndWritesTheTable)
{
    // Leading digits count and reading stops at the first other character, so "12x" gives 12. Text
    // without leading digits gives 1, and the number is then held within 1 to 65535. 65536 must
    // clamp, since cut to 16 bits it would become 0.
    const std::pair<const char*, uint16_t> cases[] = {
        {"5", 5},         {"0", 1},         {"", 1},
        {"abc", 1},       {"-3", 1},        {"12x", 12},
        {"65535", 65535}, {"65536", 65535}, {"99999999999", 65535},
    };
    for (const auto& [text, count] : cases) {
        ResetMacroState();
        g_macroFilePath = m_dir.File("Macro_EN.dat");
        AddTestMacro(u"a", {{4, 1, 30}});
        AddTestMacro(u"b", {{5, 1, 30}});
        SelectMacro(1);
        const SaveResult saved = SaveMacros(text);
        EXPECT_EQ(saved.result, PanelResult::Done) << text;
        EXPECT_TRUE(static_cast<bool>(saved.written)) << text;
        EXPECT_EQ(+saved.repeatCount, count) << text;

        // Empties the records in memory, so the counts checked below can only come from the file.
        g_macros = {};
        ReadUserMacroFile(g_macroFilePath);
        EXPECT_EQ(g_macroCount, 2);
        EXPECT_EQ(+g_macros[1].repeatCount, count) << text;
        EXPECT_EQ(+g_macros[0].repeatCount, 1) << "only the selected macro takes the count";
    }
}

TEST_F(MacroPanelTest, AFailedWriteIsReported)
{
    AddTestMacro(u"a", {});
    g_macroFilePath = m_dir.File("missing-folder/Macro_EN.dat");
    const SaveResult saved = SaveMacros("3");
    // The result says the save was accepted; whether the file was written is reported separately
    // in `written`.
    EXPECT_EQ(saved.result, PanelResult::Done);
    EXPECT_FALSE(static_cast<bool>(saved.written));
    EXPECT_EQ(+g_macros[0].repeatCount, 3) << "memory keeps the count for the next try";
}

TEST_F(MacroPanelTest, AtMostOneRepeatModeIsOnAndTheRepeatBoxFollowsIt)
{
    AddTestMacro(u"a", {{4, 1, 30}});
    AddTestMacro(u"empty", {});
    // The count is stored while repeat mode is off, so the box shows a disabled "1" until the mode
    // is switched on and brings out the 7.
    g_macros[0].repeatCount = 7;
    SelectMacro(0);
    EXPECT_EQ(RepeatBoxState(), (RepeatBox{"1", false}));

    // Hold to repeat starts on, so switching on the macro's repeat mode has to clear it; the
    // reverse is checked next.
    g_macroMode2 = 1;
    EXPECT_EQ(ToggleRepeatMode(), PanelResult::Done);
    EXPECT_EQ(g_macros[0].repeatMode, 1);
    EXPECT_EQ(g_macroMode2, 0);
    EXPECT_EQ(RepeatBoxState(), (RepeatBox{"7", true}));

    ToggleHoldRepeat();
    EXPECT_EQ(g_macroMode2, 1);
    EXPECT_EQ(g_macros[0].repeatMode, 0);
    EXPECT_EQ(RepeatBoxState(), (RepeatBox{"1", false})) << "enabled only in repeat mode";
    ToggleHoldRepeat();
    EXPECT_EQ(g_macroMode2, 0);

    // Leaves macro 0 repeating with 7, which must not linger in the box once the other macro is
    // selected.
    ToggleRepeatMode();
    EXPECT_EQ(SelectMacro(1), PanelResult::Done);
    EXPECT_EQ(RepeatBoxState(), (RepeatBox{"1", false})) << "an empty macro shows its own state";
    ToggleRepeatMode();
    ToggleRepeatMode();
    EXPECT_EQ(g_macros[1].repeatMode, 0);

    g_macroCount = 0;
    EXPECT_EQ(ToggleRepeatMode(), PanelResult::Ignored);
    ToggleHoldRepeat();
    EXPECT_EQ(g_macroMode2, 1) << "hold to repeat is a profile setting";
}

TEST_F(MacroPanelTest, ARefillKeepsTheSelectionInTheTable)
{
    AddTestMacro(u"a", {{4, 1, 30}});
    AddTestMacro(u"b", {{5, 1, 30}, {5, 2, 30}});
    // An index past the two macros falls back to the last one, 1.
    g_currentMacro = 9;
    RefillMacroList();
    EXPECT_EQ(SelectedMacro(), 1);
    // Two events give three rows, so the row count is not the event count.
    EXPECT_EQ(g_eventRows.size(), 3u);
    EXPECT_EQ(g_downEventCount, 1);

    g_macroCount = 0; // an import of a file without macros
    RefillMacroList();
    EXPECT_EQ(SelectedMacro(), -1);
    EXPECT_EQ(SelectedMacroName(), u"");
    EXPECT_TRUE(MacroNames().empty());
    EXPECT_TRUE(g_eventRows.empty());
    EXPECT_EQ(g_downEventCount, 0);
    EXPECT_EQ(g_upEventCount, 0);

    // Record 0 still holds its old data, but validity goes by g_macroCount, which is 0.
    EXPECT_EQ(SelectMacro(0), PanelResult::Ignored);
}

} // namespace
