// Shared by the two device threads: the stop flag, the hand-over lock and the worker's wake-up.
// It knows nothing of the threads themselves, so the device link can wake them (a channel came
// or went) while the threads use the link's channels, without the two depending on each other.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// True from StopDeviceThreads until both threads have ended (or the next StartDeviceThreads).
bool DeviceThreadsStopping();
// Only StartDeviceThreads and StopDeviceThreads set it.
void SetDeviceThreadsStopping(bool stopping);

// The hand-over flags g_deviceEventPending, g_deviceEventCode and g_macroStopRequest change
// only under this mutex, so that the reader's decision and the worker's release of an event
// never interleave: the worker clears the pending flag and the stop request in one step, and a
// press and release that come right after that step belong wholly to the next event.
extern std::mutex g_handOverMutex;
// The worker waits on this until a hand-over flag is set or the threads stop. The reader
// changes the flags under g_handOverMutex before it notifies, so no wake-up is lost.
extern std::condition_variable g_handOverWake;

// Wakes both threads to look at the stop flag, the hand-over flags and the read channel again,
// after one of them changed outside g_handOverMutex.
void WakeDeviceThreads();

// Waits until `deadline`, or less when the device threads are told to stop; true when they
// were. Every wait of the worker goes through here, so that stopping never waits out a delay.
bool WaitUnlessStopping(std::chrono::steady_clock::time_point deadline);

// Called by the worker right after it has released an event, outside the lock. Tests use it to
// land reports exactly at that moment; null otherwise.
extern std::atomic<void (*)()> g_afterDeviceEventHook;
