#include "core/device/device_threads.h"

#include "core/device/device_link.h"
#include "core/device/device_thread_control.h"

#include <atomic>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

std::mutex g_handOverMutex;
std::condition_variable g_handOverWake;

namespace {
std::atomic<bool> g_stopping{false};
std::thread g_reader;
std::thread g_worker;

// The device threads run at a raised priority where the user may have it, so that macro timing
// and button latency hold up while the machine is busy; otherwise at the normal one.
constexpr int DEVICE_THREAD_NICENESS = -10;

template <typename Procedure> std::thread StartRaised(Procedure procedure)
{
    return std::thread([procedure] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), DEVICE_THREAD_NICENESS);
        procedure();
    });
}
} // namespace

bool DeviceThreadsStopping()
{
    return g_stopping;
}

void WakeDeviceEventThread()
{
    {
        std::lock_guard lock(g_handOverMutex);
    }
    g_handOverWake.notify_one();
}

void StartDeviceThreads()
{
    // The window stops the threads when it goes. A process that ends by exit() instead (Qt does
    // so when the display goes away) must not meet them still joinable: that would abort it.
    static const bool stopAtExit = [] { return std::atexit(StopDeviceThreads) == 0; }();
    (void)stopAtExit;
    g_stopping = false;
    g_reader = StartRaised(InputReportThread);
    g_worker = StartRaised(DeviceEventThread);
}

void StopDeviceThreads()
{
    g_stopping = true;
    WakeDeviceEventThread();
    const HidHandle channel = g_hReadChannel.exchange(HID_HANDLE_UNSET);
    if (channel != HID_HANDLE_UNSET && channel != HID_HANDLE_FAILED)
        HidClose(channel);
    if (g_reader.joinable())
        g_reader.join();
    if (g_worker.joinable())
        g_worker.join();
}
