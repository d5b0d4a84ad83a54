// Shared by the two device threads: the stop flag and the worker's wake-up.
#pragma once

#include <condition_variable>
#include <mutex>

bool DeviceThreadsStopping();

// The worker waits on this until a hand-over flag is set or the threads stop. The reader
// changes a flag, then takes and releases the mutex before it notifies, so no wake-up is lost.
extern std::mutex g_handOverMutex;
extern std::condition_variable g_handOverWake;
