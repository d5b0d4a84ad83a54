// Editing the events of a user macro: the record operations and the commands of the event
// list's context menu. Every command works on the macro and row captured when the menu closed,
// changes the record, and rebuilds the event list of the selected macro (g_currentMacro);
// during a recording, without a macro, or on a row the macro does not have, a command does
// nothing. Window thread only.
#pragma once

#include "core/model/macro_model.h"

#include <cstdint>
#include <optional>
#include <string_view>

enum class EventEdit {
    Done,
    Ignored,  // nothing to work on, or a recording runs; nothing changed
    Overflow, // the macro already holds MACRO_MAX_EVENTS events; the window says so
};

// Context-menu state.
extern int g_menuRowCount; // rows of the event list when the menu opened
extern int g_menuRow;      // row selected in the event list when the menu closed; -1 for none
extern int g_menuMacro;    // macro selected in the name list then (at most 11); -1 for none
extern int g_menuEvent;    // the event of g_menuRow (g_menuRow / 2)

// A right click at `row` of an event list of `rowCount` rows: makes it the selected row and
// tells whether the menu opens (on a row of the list or anywhere in an empty list). While
// recording the click changes nothing and opens no menu.
bool OpenEventMenu(int row, int rowCount);

// The menu closed: takes the rows selected in the event list and the name list.
void CloseEventMenu(int selectedRow, int selectedMacro);

// Record operations on user macro `macro`. Each refuses a macro outside 0..g_macroCount-1 and
// a position the record does not have, and then changes nothing.
EventEdit InsertMacroEvent(int macro, int position, uint8_t code, uint8_t action);
bool DeleteMacroEvent(int macro, int index);
bool SetMacroEventDelay(int macro, int index, uint16_t delayMs);

// Add Forward / Add Backward: a new event before or after the event of the menu row, with the
// default delay. The selection follows the event that was selected; on an empty list the new
// event goes first, and Add Backward selects it.
EventEdit OnInsertEventBefore(uint8_t code, uint8_t action);
EventEdit OnInsertEventAfter(uint8_t code, uint8_t action);

// Delete: removes the event of the menu row; on a delay row the event before it, with that
// delay. The selection moves up one event.
EventEdit OnDeleteEvent();

// The delay an open editor changes, fixed when it opens.
struct DelayEditTarget {
    int macro;
    int event; // the delay after this event
};

// Modify Delay: the target for the in-place editor when the menu row is a delay row.
std::optional<DelayEditTarget> OnModifyDelay();

// The editor was committed with `text`: the number before "ms" (leading blanks allowed, 0
// without digits), limited to 0..65535, becomes the delay; the list is rebuilt. A target the
// macro no longer has is ignored.
EventEdit OnEditDone(DelayEditTarget target, std::string_view text);
