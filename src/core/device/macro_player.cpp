/*
 * Sends a record's events in order and lets go of everything after each pass. A finished and an
 * interrupted pass both reach that release before the loop decides whether to go on.
 */
#include "core/device/macro_player.h"

#include "core/device/device_thread_control.h"
#include "core/device/feature_reports.h"

#include <algorithm>
#include <chrono>

void PlayMacro(const MacroRecord& record, int passes)
{
    const int eventCount = std::min<int>(record.eventCount, MACRO_EVENT_SLOTS);
    for (int pass = 0; pass < passes; ++pass) {
        // Starting afresh each pass keeps the time spent on the release out of the next pass's
        // deadlines.
        auto deadline = std::chrono::steady_clock::now();
        for (int e = 0; e < eventCount; ++e) {
            SendKeyEvent(record.events[e].code, record.events[e].action);
            const int delay = std::max<int>(record.delays[e], MACRO_MIN_DELAY_MS);
            deadline += std::chrono::milliseconds(delay);
            if (WaitUnlessStopping(deadline))
                break; // the rest of the pass is dropped; what it pressed is let go below
        }
        ReleaseAllKeys();
        if (g_macroStopRequest == 1 || DeviceThreadsStopping())
            break;
    }
}
