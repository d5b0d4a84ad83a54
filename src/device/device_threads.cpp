/*
 * Runs the device's reader and worker threads from start to join. Stopping has a fixed order: the
 * flag goes up, the worker is woken, the read channel is closed, and then both threads are joined.
 */
#include "device/device_threads.h"

#include "device/device_link.h"
#include "device/device_thread_control.h"

#include <atomic>
#include <thread>

std::mutex g_handOverMutex;
std::condition_variable g_handOverWake;

namespace {
std::atomic<bool> g_stopping{false};
std::thread g_reader;
std::thread g_worker;
} // namespace

bool DeviceThreadsStopping()
{
    return g_stopping;
}

void WakeDeviceEventThread()
{
    {
        // Held for a moment only: a thread that tests its condition under this mutex cannot miss
        // the notification between its test and its wait.
        std::lock_guard lock(g_handOverMutex);
    }
    g_handOverWake.notify_one();
}

void StartDeviceThreads()
{
    g_stopping = false;
    g_reader = std::thread(InputReportThread);
    g_worker = std::thread(DeviceEventThread);
}

void StopDeviceThreads()
{
    g_stopping = true;
    WakeDeviceEventThread();
    // The exchange takes the handle out of the shared variable, so no later exchange can get and
    // close it again.
    const HidHandle channel = g_hReadChannel.exchange(HID_HANDLE_UNSET);
    if (channel != HID_HANDLE_UNSET && channel != HID_HANDLE_FAILED)
        HidClose(channel);
    if (g_reader.joinable())
        g_reader.join();
    if (g_worker.joinable())
        g_worker.join();
}
