/*
 * Turns a macro record into display rows and counts its presses and releases on the way. Rows are
 * appended, so events must be added in index order after RebuildEventList has cleared the list.
 */
#include "core/macro/event_list.h"

#include "core/macro/event_counts.h"
#include "core/macro/event_rows.h"

std::vector<std::string> g_eventRows;
int g_eventRow = 0;

void RebuildEventList(int macro)
{
    g_downEventCount = 0;
    g_upEventCount = 0;
    g_eventRows.clear();
    if (!IsUserMacro(macro))
        return;
    const MacroRecord& record = g_macros[macro];
    g_eventRows.reserve(EventRowCount(record.eventCount));
    for (int i = 0; i < record.eventCount; ++i)
        AddEventRows(record, i);
}

void AddEventRows(const MacroRecord& record, int index)
{
    if (index < 0 || index >= MACRO_EVENT_SLOTS)
        return;
    // The delay after an event is shown only once the next event follows, so n events give 2n - 1
    // rows.
    if (index > 0)
        g_eventRows.push_back(DelayRowText(record.delays[index - 1]));
    const MacroEvent event = record.events[index];
    if (event.action == ACTION_DOWN)
        ++g_downEventCount;
    else if (event.action == ACTION_UP)
        ++g_upEventCount;
    g_eventRows.push_back(EventRowText(event));
}

int ShownEventRow()
{
    const int rows = static_cast<int>(g_eventRows.size());
    if (g_recording != 0)
        return rows - 1;
    return g_eventRow >= 0 && g_eventRow < rows ? g_eventRow : -1;
}

int LastEventRow(const MacroRecord& record)
{
    // Three events fill rows 0 to 4, and the last event is row 4.
    return record.eventCount > 0 ? 2 * record.eventCount - 2 : 0;
}
