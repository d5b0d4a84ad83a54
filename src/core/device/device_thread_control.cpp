#include "core/device/device_thread_control.h"

std::mutex g_handOverMutex;
std::condition_variable g_handOverWake;
std::atomic<void (*)()> g_afterDeviceEventHook{nullptr};

namespace {
std::atomic<bool> g_stopping{false};
} // namespace

bool DeviceThreadsStopping()
{
    return g_stopping;
}

void SetDeviceThreadsStopping(bool stopping)
{
    g_stopping = stopping;
}

void WakeDeviceThreads()
{
    // Taking the lock the threads check their conditions under means the wake-up cannot fall
    // between a thread's check and its wait.
    {
        std::lock_guard lock(g_handOverMutex);
    }
    g_handOverWake.notify_all();
}

bool WaitUnlessStopping(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(g_handOverMutex);
    return g_handOverWake.wait_until(lock, deadline, [] { return DeviceThreadsStopping(); });
}
