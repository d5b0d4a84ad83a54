/*
 * Defines the two event counts as atomics, both starting at zero.
 */
#include "core/macro/event_counts.h"

std::atomic<int32_t> g_downEventCount{0};
std::atomic<int32_t> g_upEventCount{0};
