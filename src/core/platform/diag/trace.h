// TZ608_TRACE=1: what the utility says to the mouse and to the desktop goes to standard error,
// one line each, with the milliseconds since the first traced line.
#pragma once

#include <string>

// Whether TZ608_TRACE is set to anything but "" or "0"; looked up at each call.
bool TraceEnabled();

// Writes "tz608 trace <ms> <text>" as one line when tracing is on.
void TraceLine(const std::string& text);
