// The contents of the macro panel's event list: the rows of the listed macro and the row to
// select. The record is the truth; every change to it is followed by a rebuild, and the window
// shows g_eventRows with ShownEventRow() selected. Window thread only.
#pragma once

#include "core/model/macro_model.h"

#include <string>
#include <vector>

extern std::vector<std::string> g_eventRows;
extern int g_eventRow; // the selected row; every rebuild selects it again when it exists

// Refills the rows from user macro `macro` and recounts the press and release rows. A macro
// outside the user table (none selected, or at or beyond the count) lists nothing.
void RebuildEventList(int macro);

// Appends the rows of event `index` of `record`: the delay row before it (from the second
// event on) and its event row; counts a press or a release.
void AddEventRows(const MacroRecord& record, int index);

// The row the list selects: the last row while recording, otherwise g_eventRow when the list
// has that row, otherwise none (-1).
int ShownEventRow();

// The row of the last event of `record` (0 for a macro without events).
int LastEventRow(const MacroRecord& record);
