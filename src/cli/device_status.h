// `tz608ctl status`: every interface of the mouse (hidraw nodes and virtual mice) with its IDs,
// node and collections, whether this user can open it, and how to fix it when not.
#pragma once

#include <string>

enum class MouseStatus {
    Usable,   // found, and every node of it can be opened (or this user's utility drives it)
    Missing,  // no interface with the mouse's IDs
    Unusable, // found (or a virtual mouse refused) but not every node can be opened, or another
              // process (another session's utility) drives it
};

// Writes the report into *text, as lines or (json) as one JSON object with the same facts.
// ownUtilityDrives: this user's running utility has the mouse open, so a node held by a process
// is held by it.
MouseStatus DescribeMouseStatus(std::string* text, bool ownUtilityDrives, bool json = false);
