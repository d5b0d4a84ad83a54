// Where virtual mice announce themselves; both ends of the wire need it.
#pragma once

#include <string>

// The folder in which virtual mice announce themselves: $TZ608_VIRTUAL_DIR, else the runtime
// folder "tz608-virtual" ($XDG_RUNTIME_DIR/tz608-virtual, else /tmp/tz608-virtual-<uid>).
std::string HidVirtualDir();
