/*
 * Converts between events and list rows by arithmetic alone; for rows inside the list, EventRowAt
 * and RowOf undo each other.
 */
#include "core/macro/event_rows.h"

#include "core/macro/key_codes.h"

std::string EventRowText(MacroEvent event)
{
    const std::string name = KeyName(event.code);
    if (event.action == ACTION_DOWN)
        return "[↓]" + name;
    if (event.action == ACTION_UP)
        return "[↑]" + name;
    return name;
}

std::string DelayRowText(uint16_t delayMs)
{
    return "    " + std::to_string(delayMs) + "ms";
}

int EventRowCount(int eventCount)
{
    // Three events give 5 rows: events on 0, 2 and 4, delays on 1 and 3.
    return eventCount > 0 ? 2 * eventCount - 1 : 0;
}

std::optional<EventRowTarget> EventRowAt(int row, int eventCount)
{
    if (row < 0 || row >= EventRowCount(eventCount))
        return std::nullopt;
    return EventRowTarget{row / 2, row % 2 == 1};
}

int RowOf(EventRowTarget target)
{
    return 2 * target.event + (target.isDelay ? 1 : 0);
}
