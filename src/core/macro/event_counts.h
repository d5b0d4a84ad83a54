// Counts of the press and release rows added to the macro event list since the counts were last
// reset; the macro panel shows them beside its arrow labels and recording limits presses by them.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> g_downEventCount;
extern std::atomic<int32_t> g_upEventCount;
