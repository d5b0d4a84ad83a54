// `tz608ctl apply` without a running utility: sends the profile as Apply does and ends. With
// --serve it then serves the mouse's button events (macros, DPI and report-rate following,
// multimedia keys, program starts) with the device threads until the mouse is unplugged or a
// termination signal comes, and ends the way the utility ends (keys released, exit report, the
// desktop's pointer settings put back).
#pragma once

#include <cstdint>

enum class ForegroundResult {
    Ended,    // sent (and, with --serve, served until the unplug or the signal)
    Unsaved,  // as Ended, but the profile could not be saved (the mouse had it all the same)
    Missing,  // no mouse
    Unusable, // this user may not open it, or another driver drives it
    Failed,   // the signal pipe could not be made
};

// profile: 1..5; it becomes the current profile. The paths are set up already.
ForegroundResult ApplyOnce(int32_t profile);
ForegroundResult ApplyInForeground(int32_t profile);
