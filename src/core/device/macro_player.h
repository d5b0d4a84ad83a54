// Plays a macro record from the host, event by event, through the live reports.
#pragma once

#include "core/model/macro_model.h"

// Plays `passes` passes of the record. In a pass every event is sent and followed by its delay
// (at least MACRO_MIN_DELAY_MS), then everything is released. A stop request is looked at only
// between passes: a pass, once begun, always finishes. Zero passes play nothing.
//
// Stopping the device threads is the exception: it ends the wait under way at once, and the
// player lets go of everything and returns, so a long delay never keeps the utility or a key.
//
// The waits run against deadlines on the steady clock, so the time the sends take does not add
// up: event k of a pass goes out at the pass's start plus the delays of the events before it.
void PlayMacro(const MacroRecord& record, int passes);
