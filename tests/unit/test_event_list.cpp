/*
 * Checks how a macro's events become list rows and how rows map back to events. Events take the
 * even rows and the delays between them the odd ones, so n events give 2n - 1 rows and the last
 * delay has none. The first two tests call the text and mapping functions directly. The
 * EventListTest ones fill g_macros through AddTestMacro, call RebuildEventList, then read the
 * shared g_eventRows and the counters it leaves.
 */
#include "core/macro/event_list.h"
#include "core/macro/event_rows.h"
#include "macro_fixture.h"

#include <optional>

namespace {

using Rows = std::vector<std::string>;

constexpr uint8_t A = 4, Z = 29;

struct RowTextCase {
    MacroEvent event;
    const char* text;
};

TEST(EventRows, EventRowsShowTheArrowOnlyForPressAndRelease)
{
    const RowTextCase cases[] = {
        {{A, ACTION_DOWN}, "[↓]A"},
        {{Z, ACTION_UP}, "[↑]Z"},
        {{A, 0}, "A"},
        {{A, 3}, "A"},
        {{53, ACTION_DOWN}, "[↓]NON-AVAILABLE"},
        {{KEY_CODE_RIGHT_BUTTON, ACTION_UP}, "[↑]R-KEY"},
        {{225, ACTION_DOWN}, "[↓]LSHIFT"},
        {{52, ACTION_UP}, "[↑] ' "},
    };
    for (const RowTextCase& c : cases)
        EXPECT_EQ(EventRowText(c.event), c.text) << int(c.event.code) << "/" << int(c.event.action);
    EXPECT_EQ(DelayRowText(0), "    0ms");
    EXPECT_EQ(DelayRowText(65535), "    65535ms");
}

TEST(EventRows, RowsMapToEventsAndBack)
{
    struct Case {
        int row;
        int eventCount;
        std::optional<EventRowTarget> target;
    };
    // Row r belongs to event r / 2, and an odd r means the delay after it: row 1 of 3 events is
    // the delay of event 0. With a single event, row 1 is already past the end. 255 events end at
    // row 2 * 254 = 508.
    const Case cases[] = {
        {0, 0, std::nullopt},
        {-1, 3, std::nullopt},
        {0, 1, EventRowTarget{0, false}},
        {1, 1, std::nullopt},
        {1, 3, EventRowTarget{0, true}},
        {2, 3, EventRowTarget{1, false}},
        {4, 3, EventRowTarget{2, false}},
        {5, 3, std::nullopt},
        {508, 255, EventRowTarget{254, false}},
        {509, 255, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EventRowAt(c.row, c.eventCount), c.target) << c.row << " of " << c.eventCount;
        if (c.target) {
            EXPECT_EQ(RowOf(*c.target), c.row);
        }
    }
    EXPECT_EQ(EventRowCount(0), 0);
    EXPECT_EQ(EventRowCount(254), 507);
}

class EventListTest : public MacroTableTest {};

TEST_F(EventListTest, RebuildListsEventsWithTheDelaysBetweenThem)
{
    AddTestMacro(u"one", {{A, ACTION_DOWN, 40}});
    AddTestMacro(u"three",
                 {{A, ACTION_DOWN, 100}, {A, ACTION_UP, 200}, {KEY_CODE_LEFT_BUTTON, 7, 300}});

    RebuildEventList(0);
    EXPECT_EQ(g_eventRows, Rows{"[↓]A"});
    EXPECT_EQ(g_downEventCount, 1);

    RebuildEventList(1);
    EXPECT_EQ(g_eventRows, (Rows{"[↓]A", "    100ms", "[↑]A", "    200ms", "L-KEY"}))
        << "the delay after the last event has no row";
    EXPECT_EQ(g_downEventCount, 1);
    EXPECT_EQ(g_upEventCount, 1) << "an event with another action counts for neither";
}

TEST_F(EventListTest, MacrosOutsideTheTableListNothing)
{
    AddTestMacro(u"one", {{A, ACTION_DOWN, 40}});
    g_macros[1].eventCount = 9; // leftovers beyond the count are never listed
    for (int macro : {-1, 1, 12, 1000}) {
        // Macro 0 is listed first so that the rows and the down counter are filled; the checks
        // below then prove that a bad index clears them instead of leaving the old list.
        RebuildEventList(0);
        RebuildEventList(macro);
        EXPECT_TRUE(g_eventRows.empty()) << macro;
        EXPECT_EQ(g_downEventCount, 0) << macro;
    }
}

TEST_F(EventListTest, AFullRecordFromAFileListsAllItsSlots)
{
    // A file can hold 255 events; every slot exists, so all of them are listed.
    const int m = AddTestMacro(u"full", {});
    g_macros[m].eventCount = 255;
    RebuildEventList(m);
    EXPECT_EQ(g_eventRows.size(), 509u);
}

TEST_F(EventListTest, TheSelectedRowIsShownOnlyWhenTheListHasIt)
{
    AddTestMacro(u"three", {{A, 1, 1}, {A, 2, 1}, {A, 1, 1}});
    RebuildEventList(0);
    // Three events make rows 0 to 4, so 5 is the first row past the end; it and the negative rows
    // give -1.
    const std::pair<int, int> cases[] = {{0, 0}, {4, 4}, {5, -1}, {-1, -1}, {-3, -1}};
    for (auto [row, shown] : cases) {
        g_eventRow = row;
        EXPECT_EQ(ShownEventRow(), shown) << row;
    }
    g_recording = 1;
    g_eventRow = 0;
    EXPECT_EQ(ShownEventRow(), 4) << "a recording shows its last row";
    g_recording = 0;

    EXPECT_EQ(LastEventRow(g_macros[0]), 4);
    // An empty record gives 0, not the -1 that its row count less one would yield.
    EXPECT_EQ(LastEventRow(MacroRecord{}), 0);
}

} // namespace
