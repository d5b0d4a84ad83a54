#include "core/device/device_threads.h"

#include "core/device/device_link.h"
#include "core/device/device_thread_control.h"
#include "core/device/device_threads_realtime.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {
// Starting and stopping are serialised: an unplug seen on the monitor's thread and an exit on
// the window thread may both stop the threads, and a thread may be joined only once.
std::mutex g_lifecycleMutex;
std::thread g_reader;
std::thread g_worker;

template <typename Procedure> std::thread StartRaised(const char* name, Procedure procedure)
{
    return std::thread([name, procedure] {
        RaiseDeviceThread(name);
        procedure();
    });
}

// Waits for the thread to end; false when the caller is that thread, which cannot wait for
// itself and ends on its own once it sees the stop.
bool Join(std::thread& thread)
{
    if (!thread.joinable())
        return true;
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
        return false;
    }
    thread.join();
    return true;
}
} // namespace

void StartDeviceThreads()
{
    // The window stops the threads when it goes. A process that ends by exit() instead (Qt does
    // so when the display goes away) must not meet them still joinable: that would abort it.
    static const bool stopAtExit = [] { return std::atexit(StopDeviceThreads) == 0; }();
    (void)stopAtExit;
    std::lock_guard lifecycle(g_lifecycleMutex);
    // Already running: they go on as they are, an event under way included. Starting a thread
    // over one that is still joinable would end the process.
    if (g_reader.joinable() || g_worker.joinable())
        return;
    SetDeviceThreadsStopping(false);
    {
        // A fresh start hands nothing over from an earlier one.
        std::lock_guard lock(g_handOverMutex);
        g_deviceEventPending = 0;
        g_macroStopRequest = 0;
    }
    g_reader = StartRaised("reader", InputReportThread);
    g_worker = StartRaised("worker", DeviceEventThread);
}

void StopDeviceThreads()
{
    std::lock_guard lifecycle(g_lifecycleMutex);
    SetDeviceThreadsStopping(true);
    WakeDeviceThreads();
    const HidHandle channel = g_hReadChannel.exchange(HID_HANDLE_UNSET);
    if (HidIsOpen(channel))
        HidClose(channel);
    const bool readerEnded = Join(g_reader);
    const bool workerEnded = Join(g_worker);
    // Once both have ended, nothing is left to stop: work that runs the worker's steps without
    // the threads (tools, tests) must not find its waits cut short.
    if (readerEnded && workerEnded)
        SetDeviceThreadsStopping(false);
}
