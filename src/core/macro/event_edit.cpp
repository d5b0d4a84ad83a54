/*
 * Changes macro records on behalf of the event list's menu. OpenEventMenu and CloseEventMenu store
 * the row and macro, the menu commands check them against the record, and the record operations
 * then shift events and delays together under g_macroMutex. The record changes before
 * RebuildEventList runs, because the rows are made from it.
 */
#include "core/macro/event_edit.h"

#include "core/macro/event_list.h"
#include "core/macro/event_rows.h"
#include "core/platform/ini/leading_int.h"

#include <algorithm>
#include <mutex>

int g_menuRowCount = 0;
int g_menuRow = -1;
int g_menuMacro = -1;
int g_menuEvent = 0;

namespace {

MacroRecord* UserMacro(int macro)
{
    return IsUserMacro(macro) ? &g_macros[macro] : nullptr;
}

// The macro of the menu when a command may work on it; none during a recording.
MacroRecord* MenuMacro()
{
    return g_recording != 0 ? nullptr : UserMacro(g_menuMacro);
}

// The menu row, when the listed macro has it.
std::optional<EventRowTarget> MenuRow(const MacroRecord& record)
{
    return EventRowAt(g_menuRow, record.eventCount);
}

EventEdit InsertFromMenu(bool after, uint8_t code, uint8_t action)
{
    const MacroRecord* record = MenuMacro();
    if (!record)
        return EventEdit::Ignored;
    // Taken before the insert, since record points at the macro that InsertMacroEvent is about to
    // change.
    const bool empty = record->eventCount == 0;
    int position = 0;
    if (!empty) {
        const auto row = MenuRow(*record);
        if (!row)
            return EventEdit::Ignored;
        // On row 3, the delay after event 1, adding before gives position 1 and adding after gives
        // 2.
        position = row->event + (after ? 1 : 0);
    }
    const EventEdit result = InsertMacroEvent(g_menuMacro, position, code, action);
    // InsertMacroEvent has just moved the selection down two rows, while the new event sits in row
    // 0.
    if (result == EventEdit::Done && after && empty)
        g_eventRow = 0;
    RebuildEventList(g_currentMacro);
    return result;
}

} // namespace

bool OpenEventMenu(int row, int rowCount)
{
    if (g_recording != 0)
        return false;
    g_eventRow = row;
    g_menuRowCount = rowCount;
    return rowCount == 0 || (row >= 0 && row < rowCount);
}

void CloseEventMenu(int selectedRow, int selectedMacro)
{
    g_menuRow = selectedRow;
    // Only the upper end is limited; -1 stays, and MenuMacro then finds no macro.
    g_menuMacro = std::min(selectedMacro, MAX_USER_MACROS - 1);
    // Integer division turns -1 into 0, so g_menuEvent alone does not tell no row from the first
    // event.
    g_menuEvent = selectedRow / 2;
}

EventEdit InsertMacroEvent(int macro, int position, uint8_t code, uint8_t action)
{
    MacroRecord* record = UserMacro(macro);
    if (!record)
        return EventEdit::Ignored;
    const int count = record->eventCount;
    if (position < 0 || position > count)
        return EventEdit::Ignored;
    if (count + 1 > MACRO_MAX_EVENTS)
        return EventEdit::Overflow;
    {
        // Events, delays and count change under one lock, so another holder of g_macroMutex never
        // sees them half shifted.
        std::lock_guard lock(g_macroMutex);
        // The ranges overlap and move up, so copying starts at the end; front to back would
        // overwrite entries not yet moved.
        std::copy_backward(record->events + position, record->events + count,
                           record->events + count + 1);
        std::copy_backward(record->delays + position, record->delays + count,
                           record->delays + count + 1);
        record->events[position] = {code, action};
        record->delays[position] = DEFAULT_EVENT_DELAY_MS;
        record->eventCount = uint8_t(count + 1);
    }
    g_eventRow += 2;
    return EventEdit::Done;
}

bool DeleteMacroEvent(int macro, int index)
{
    MacroRecord* record = UserMacro(macro);
    if (!record || index < 0 || index >= record->eventCount)
        return false;
    const int count = record->eventCount;
    std::lock_guard lock(g_macroMutex);
    // Entries move down, so the copy runs forward; removing the last event moves nothing and only
    // lowers the count.
    std::copy(record->events + index + 1, record->events + count, record->events + index);
    std::copy(record->delays + index + 1, record->delays + count, record->delays + index);
    record->eventCount = uint8_t(count - 1);
    return true;
}

bool SetMacroEventDelay(int macro, int index, uint16_t delayMs)
{
    MacroRecord* record = UserMacro(macro);
    if (!record || index < 0 || index >= record->eventCount)
        return false;
    std::lock_guard lock(g_macroMutex);
    record->delays[index] = delayMs;
    return true;
}

EventEdit OnInsertEventBefore(uint8_t code, uint8_t action)
{
    return InsertFromMenu(false, code, action);
}

EventEdit OnInsertEventAfter(uint8_t code, uint8_t action)
{
    return InsertFromMenu(true, code, action);
}

EventEdit OnDeleteEvent()
{
    const MacroRecord* record = MenuMacro();
    if (!record)
        return EventEdit::Ignored;
    const auto row = MenuRow(*record);
    if (!row || !DeleteMacroEvent(g_menuMacro, row->event))
        return EventEdit::Ignored;
    // One event takes two rows: row 5 goes to 3, while rows 1 and 2 go to 0.
    g_eventRow = g_eventRow > 2 ? g_eventRow - 2 : 0;
    RebuildEventList(g_currentMacro);
    return EventEdit::Done;
}

std::optional<DelayEditTarget> OnModifyDelay()
{
    const MacroRecord* record = MenuMacro();
    if (!record || g_menuRowCount == 0)
        return std::nullopt;
    const auto row = MenuRow(*record);
    if (!row || !row->isDelay)
        return std::nullopt;
    return DelayEditTarget{g_menuMacro, row->event};
}

EventEdit OnEditDone(DelayEditTarget target, std::string_view text)
{
    if (g_recording != 0)
        return EventEdit::Ignored;
    const size_t unit = text.find("ms");
    if (unit != std::string_view::npos)
        text = text.substr(0, unit);
    const MacroRecord* record = UserMacro(target.macro);
    // The macro may have changed since the editor opened, so the target is checked again.
    if (!record || !EventRowAt(RowOf({target.event, true}), record->eventCount))
        return EventEdit::Ignored;
    // Limiting comes before the cast, which would otherwise wrap: 70000 becomes 65535, not 4464.
    const int value = std::clamp<int32_t>(ParseLeadingInt(text), 0, UINT16_MAX);
    if (!SetMacroEventDelay(target.macro, target.event, uint16_t(value)))
        return EventEdit::Ignored;
    RebuildEventList(g_currentMacro);
    return EventEdit::Done;
}
