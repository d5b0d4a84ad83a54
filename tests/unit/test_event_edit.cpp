/*
 * Runs the commands of the macro event list's context menu and checks the record, the rebuilt rows
 * and the selection they leave. A test lists a macro with RebuildEventList, picks a row with
 * ChooseRow, which sets up the menu state, and then calls the command. Event i sits on row 2i and
 * its delay on row 2i + 1, except that the last event's delay has no row, so n events take 2n - 1
 * rows. Modifying a delay takes two calls: OnModifyDelay names the target and OnEditDone writes
 * the text to it.
 */
#include "core/macro/event_edit.h"
#include "macro_fixture.h"

#include <cstring>
#include <functional>

namespace {

using Rows = std::vector<std::string>;

constexpr uint8_t A = 4, B = 5;

class EventEditTest : public MacroTableTest {
protected:
    // A press, A release, B press, with delays 100, 200 and 300; listed on rows 0 to 4.
    int ListThreeEvents()
    {
        // Each triple is code, action (1 down, 2 up) and delay. The 300 of the last event has no
        // row until another event follows it.
        const int m = AddTestMacro(u"abc", {{A, 1, 100}, {A, 2, 200}, {B, 1, 300}});
        RebuildEventList(m);
        return m;
    }

    // Compares the raw bytes of the whole record, so slots beyond eventCount must match as well.
    static bool SameRecord(const MacroRecord& a, const MacroRecord& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

struct CommandCase {
    const char* what;
    int row;
    std::function<EventEdit()> command;
    Rows rows;    // the list after the command
    int shownRow; // the row it selects
};

TEST_F(EventEditTest, CommandsChangeTheRecordRelativeToTheMenuRow)
{
    const auto before = [](uint8_t code, uint8_t action) {
        return [=] { return OnInsertEventBefore(code, action); };
    };
    const auto after = [](uint8_t code, uint8_t action) {
        return [=] { return OnInsertEventAfter(code, action); };
    };
    // The event meant is row / 2. Add Forward puts the new one in its place and the selection
    // moves two rows down with what it was on, as from 3 to 5. Add Backward inserts at row / 2 + 1
    // and selects that event, so row 4 leads to row 6. A new event brings a delay of 30. After a
    // deletion the event before it is selected, or row 0 when the first one went.
    const CommandCase cases[] = {
        {"Add Forward on an event row keeps the selected event selected",
         2,
         before(KEY_CODE_LEFT_BUTTON, ACTION_DOWN),
         {"[↓]A", "    100ms", "[↓]L-KEY", "    30ms", "[↑]A", "    200ms", "[↓]B"},
         4},
        {"Add Forward on a delay row inserts before the event it follows",
         3,
         before(KEY_CODE_MIDDLE_BUTTON, ACTION_UP),
         {"[↓]A", "    100ms", "[↑]M-KEY", "    30ms", "[↑]A", "    200ms", "[↓]B"},
         5},
        {"Add Backward on an event row selects the new event",
         2,
         after(KEY_CODE_RIGHT_BUTTON, ACTION_UP),
         {"[↓]A", "    100ms", "[↑]A", "    200ms", "[↑]R-KEY", "    30ms", "[↓]B"},
         4},
        {"Add Backward on the last event appends",
         4,
         after(KEY_CODE_LEFT_BUTTON, ACTION_UP),
         {"[↓]A", "    100ms", "[↑]A", "    200ms", "[↓]B", "    300ms", "[↑]L-KEY"},
         6},
        {"Delete on a delay row removes the event before it, with that delay",
         1,
         OnDeleteEvent,
         {"[↑]A", "    200ms", "[↓]B"},
         0},
        {"Delete on an event row", 2, OnDeleteEvent, {"[↓]A", "    100ms", "[↓]B"}, 0},
        {"Delete on the last event", 4, OnDeleteEvent, {"[↓]A", "    100ms", "[↑]A"}, 2},
    };
    for (const CommandCase& c : cases) {
        ResetMacroState();
        const int m = ListThreeEvents();
        ChooseRow(m, c.row);
        EXPECT_EQ(c.command(), EventEdit::Done) << c.what;
        EXPECT_EQ(g_eventRows, c.rows) << c.what;
        EXPECT_EQ(ShownEventRow(), c.shownRow) << c.what;
    }
}

TEST_F(EventEditTest, CommandsWithoutATargetDoNothing)
{
    const std::pair<const char*, std::function<EventEdit()>> commands[] = {
        {"before", [] { return OnInsertEventBefore(KEY_CODE_LEFT_BUTTON, ACTION_DOWN); }},
        {"after", [] { return OnInsertEventAfter(KEY_CODE_LEFT_BUTTON, ACTION_DOWN); }},
        {"delete", OnDeleteEvent},
    };
    struct Target {
        const char* what;
        int macro;
        int row;
        bool recording;
    };
    const Target targets[] = {
        {"no macro selected", -1, 2, false},    {"a macro beyond the count", 1, 2, false},
        {"the blank record", 12, 2, false},     {"no row selected", 0, -1, false},
        {"a row beyond the list", 0, 5, false}, {"during a recording", 0, 2, true},
    };
    for (const auto& [name, command] : commands) {
        for (const Target& t : targets) {
            ResetMacroState();
            const int m = ListThreeEvents();
            g_macros[1] = g_macros[m]; // leftovers beyond the count must stay as they are
            const MacroTable before = g_macros;
            g_menuRowCount = 5;
            g_menuRow = t.row;
            g_menuMacro = t.macro;
            // Integer division turns row -1 into event 0 and row 5 into event 2, both real events,
            // so these two targets have to be refused by their row.
            g_menuEvent = t.row / 2;
            g_recording = t.recording ? 1 : 0;
            EXPECT_EQ(command(), EventEdit::Ignored) << name << ": " << t.what;
            EXPECT_TRUE(std::memcmp(&before, &g_macros, sizeof before) == 0)
                << name << ": " << t.what;
            g_recording = 0;
        }
    }
}

TEST_F(EventEditTest, OnAnEmptyListBothInsertsPutTheEventFirst)
{
    for (bool after : {false, true}) {
        ResetMacroState();
        const int m = AddTestMacro(u"empty", {});
        RebuildEventList(m);
        ChooseRow(m, 0);
        // An empty list has no row to choose. The inserts accept -1 here, while with five rows
        // listed the same -1 is ignored.
        EXPECT_EQ(g_menuRow, -1);
        const EventEdit result = after ? OnInsertEventAfter(KEY_CODE_LEFT_BUTTON, ACTION_DOWN)
                                       : OnInsertEventBefore(KEY_CODE_LEFT_BUTTON, ACTION_DOWN);
        EXPECT_EQ(result, EventEdit::Done);
        EXPECT_EQ(g_eventRows, Rows{"[↓]L-KEY"});
        EXPECT_EQ(g_macros[m].delays[0], 30);
        if (after) {
            EXPECT_EQ(ShownEventRow(), 0) << "Add Backward selects the new event";
        }
    }
}

TEST_F(EventEditTest, TheEventAfterTheLastSlotOverflows)
{
    const int m = AddTestMacro(u"long", {});
    // Fills the record directly, to one short of its 254 slots; the menu commands then take the
    // last one and run over.
    for (int i = 0; i < 253; ++i)
        ASSERT_EQ(InsertMacroEvent(m, i, A, ACTION_DOWN), EventEdit::Done);
    RebuildEventList(m);
    ChooseRow(m, 0);
    EXPECT_EQ(OnInsertEventAfter(B, ACTION_DOWN), EventEdit::Done) << "the 254th event fits";
    EXPECT_EQ(g_macros[m].eventCount, 254);

    const MacroRecord full = g_macros[m];
    ChooseRow(m, 0);
    EXPECT_EQ(OnInsertEventBefore(B, ACTION_DOWN), EventEdit::Overflow);
    EXPECT_TRUE(SameRecord(full, g_macros[m]));
    EXPECT_EQ(g_eventRows.size(), 507u);

    // A file may hold 255 events: it overflows too, and still deletes within its slots.
    g_macros[m].eventCount = 255;
    RebuildEventList(m);
    // The 255 events take 2 * 255 - 1 = 509 rows, so row 508 is the last event.
    ChooseRow(m, 508);
    EXPECT_EQ(OnInsertEventAfter(B, ACTION_DOWN), EventEdit::Overflow);
    EXPECT_EQ(OnDeleteEvent(), EventEdit::Done);
    EXPECT_EQ(g_macros[m].eventCount, 254);
}

TEST_F(EventEditTest, TheContextMenuOpensOnRowsOfTheListOrInAnEmptyOne)
{
    struct Case {
        int row;
        int rowCount;
        bool recording;
        bool opens;
    };
    // With rows listed, the row must lie within them: 4 of 5 opens, 5 and -1 do not. With none,
    // even row 3 opens the menu. A refused row is still stored, but during a recording nothing is,
    // so the 77 set before the call stays.
    const Case cases[] = {
        {1, 5, false, true},   {4, 5, false, true}, {5, 5, false, false},
        {-1, 5, false, false}, {3, 0, false, true}, {1, 5, true, false},
    };
    for (const Case& c : cases) {
        g_eventRow = 77;
        g_menuRowCount = 77;
        g_recording = c.recording ? 1 : 0;
        EXPECT_EQ(OpenEventMenu(c.row, c.rowCount), c.opens) << c.row << " of " << c.rowCount;
        EXPECT_EQ(g_eventRow, c.recording ? 77 : c.row);
        EXPECT_EQ(g_menuRowCount, c.recording ? 77 : c.rowCount);
    }
    g_recording = 0;

    // Both arguments are out of range, yet what is stored is not: macro 11, the one before the
    // blank record 12, and event 0.
    CloseEventMenu(-1, 15);
    EXPECT_EQ(g_menuMacro, 11);
    EXPECT_EQ(g_menuEvent, 0);
}

TEST_F(EventEditTest, ModifyDelayOpensOnlyOnDelayRows)
{
    const int m = ListThreeEvents();
    // Delay rows are the odd ones and belong to event row / 2: row 3 gives event 1. Row 4 is the
    // last event, with no delay row after it.
    const std::pair<int, std::optional<int>> cases[] = {{1, 0},
                                                        {3, 1},
                                                        {0, std::nullopt},
                                                        {2, std::nullopt},
                                                        {4, std::nullopt},
                                                        {-1, std::nullopt}};
    for (const auto& [row, event] : cases) {
        ChooseRow(m, row);
        const auto target = OnModifyDelay();
        ASSERT_EQ(target.has_value(), event.has_value()) << row;
        if (target) {
            EXPECT_EQ(target->macro, m);
            EXPECT_EQ(target->event, *event);
        }
    }
    g_recording = 1;
    ChooseRow(m, 1);
    EXPECT_FALSE(OnModifyDelay()) << "not while recording";
    // Ended here so that the check below is refused for its empty list and not for the recording.
    g_recording = 0;

    const int empty = AddTestMacro(u"empty", {});
    RebuildEventList(empty);
    ChooseRow(empty, 0);
    EXPECT_FALSE(OnModifyDelay());
}

TEST_F(EventEditTest, TheEditedTextBecomesADelayWithinItsRange)
{
    // Leading blanks are skipped and digits are read up to the first other character, so "12ms34"
    // gives 12 and the list's own "    250ms" can be entered as it stands. Text without a leading
    // number and negative numbers give 0. Larger values stop at 65535, the most a uint16_t holds,
    // even when they exceed 32 bits.
    const std::pair<const char*, uint16_t> cases[] = {
        {"100", 100},     {"    250ms", 250},
        {"  42 ms", 42},  {"12ms34", 12},
        {"abc", 0},       {"", 0},
        {"-5", 0},        {"65535", 65535},
        {"70000", 65535}, {"99999999999", 65535},
    };
    for (const auto& [text, delay] : cases) {
        ResetMacroState();
        const int m = ListThreeEvents();
        ChooseRow(m, 3);
        const auto target = OnModifyDelay();
        ASSERT_TRUE(target);
        EXPECT_EQ(OnEditDone(*target, text), EventEdit::Done) << text;
        EXPECT_EQ(g_macros[m].delays[1], delay) << text;
        EXPECT_EQ(g_eventRows[3], "    " + std::to_string(delay) + "ms") << text;
        EXPECT_EQ(g_macros[m].delays[0], 100) << "only the target changes";
    }
}

TEST_F(EventEditTest, AnEditWhoseTargetIsGoneChangesNothing)
{
    const int m = ListThreeEvents();
    ChooseRow(m, 3);
    // The target holds macro and event numbers, not a row, so it can outlive the delay row it came
    // from and OnEditDone has to check it again.
    const auto target = OnModifyDelay();
    ASSERT_TRUE(target);
    ChooseRow(m, 4);
    ASSERT_EQ(OnDeleteEvent(), EventEdit::Done); // event 1 is now the last: its delay has no row
    const MacroRecord before = g_macros[m];
    EXPECT_EQ(OnEditDone(*target, "500"), EventEdit::Ignored);
    EXPECT_TRUE(SameRecord(before, g_macros[m]));

    // One macro past the last and one before the first.
    EXPECT_EQ(OnEditDone({m + 1, 0}, "500"), EventEdit::Ignored);
    EXPECT_EQ(OnEditDone({-1, 0}, "500"), EventEdit::Ignored);
}

} // namespace
