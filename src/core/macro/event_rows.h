// Rows of the macro event list. A macro with n events shows 2n - 1 rows: event i on row 2i and,
// between two events, the delay after event i on row 2i + 1. The delay after the last event has
// no row.
#pragma once

#include "core/model/macro_model.h"

#include <cstdint>
#include <optional>
#include <string>

// "[↓]" or "[↑]" followed by the key name for a press or a release; the bare key name for any
// other action.
std::string EventRowText(MacroEvent event);

// The delay row: four spaces, the milliseconds and "ms".
std::string DelayRowText(uint16_t delayMs);

// Number of rows for a macro of `eventCount` events.
int EventRowCount(int eventCount);

struct EventRowTarget {
    int event;    // the event of an event row, or the event a delay row follows
    bool isDelay; // true for a delay row
    friend bool operator==(const EventRowTarget&, const EventRowTarget&) = default;
};

// What `row` shows in a list of `eventCount` events; nothing for a row outside the list.
std::optional<EventRowTarget> EventRowAt(int row, int eventCount);

// The row that shows an event, or the delay after it.
int RowOf(EventRowTarget target);
