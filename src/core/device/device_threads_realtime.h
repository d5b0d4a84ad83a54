// How the device threads ask for the CPU. Macro timing and button latency depend on the reader
// and the worker waking on time while the machine is busy, so each asks for real-time
// scheduling at a low priority and takes the best it is granted.
#pragma once

#include <sys/types.h>

enum class DeviceThreadScheduling {
    RealTime,    // SCHED_RR, set by the thread itself
    RealtimeKit, // SCHED_RR, granted by RealtimeKit over the system bus
    Nice,        // normal scheduling at DEVICE_THREAD_NICENESS
    Normal,      // nothing was granted
};

// Low among real-time priorities: above every normal thread, below the system's own real-time
// work such as audio servers.
constexpr int DEVICE_THREAD_RT_PRIORITY = 5;
constexpr int DEVICE_THREAD_NICENESS = -10;

// Raises the calling thread: SCHED_RR at DEVICE_THREAD_RT_PRIORITY directly where
// RLIMIT_RTPRIO (or CAP_SYS_NICE) allows it, otherwise through RealtimeKit, otherwise nice
// DEVICE_THREAD_NICENESS. Real-time scheduling is reset in processes the thread starts. Under
// TZ608_TRACE=1 one line on standard error names the thread and what it got.
DeviceThreadScheduling RaiseDeviceThread(const char* name);

// Asks RealtimeKit on the system bus to make thread `tid` of this process SCHED_RR at
// `priority` (lowered to what RealtimeKit allows), after limiting the process's real-time CPU
// time as RealtimeKit requires. False when there is no system bus, no RealtimeKit, or it
// refuses; never waits long for an answer.
bool RequestRealtimeKit(pid_t tid, int priority);

const char* SchedulingName(DeviceThreadScheduling scheduling);
