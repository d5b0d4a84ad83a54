#include "core/device/device_link.h"
#include "core/device/device_thread_control.h"
#include "core/device/device_threads.h"

#include <algorithm>
#include <chrono>
#include <thread>

std::array<uint8_t, REPORT_BUFFER_SIZE> g_inputReport{};
std::array<uint8_t, REPORT_BUFFER_SIZE> g_eventReport{};

namespace {
// Pause when a read failed on an open channel (the mouse is going).
constexpr auto NO_REPORT_WAIT = std::chrono::milliseconds(2);

// Without a read channel (no mouse yet, or it has gone) the reader sleeps until FindMouse opens
// one or the threads stop, which both wake it.
void WaitForReadChannel()
{
    std::unique_lock lock(g_handOverMutex);
    g_handOverWake.wait(lock, [] { return DeviceThreadsStopping() || HidIsOpen(g_hReadChannel); });
}
} // namespace

void HandleInputReport(const uint8_t* report, size_t length)
{
    if (length < 2 || report[0] != INPUT_REPORT_ID)
        return;
    const uint8_t code = report[1];
    const uint8_t value = length > 2 ? report[2] : 0;
    {
        std::lock_guard lock(g_handOverMutex);
        if (code <= EVENT_CODE_BASE) {
            if (g_deviceEventPending == 1)
                g_macroStopRequest = 1;
        } else if (value != EVENT_RELEASED) {
            if (g_deviceEventPending == 0) {
                std::fill(g_eventReport.begin(), g_eventReport.end(), uint8_t{0});
                std::copy_n(report, std::min(length, g_eventReport.size()), g_eventReport.begin());
                g_deviceEventCode = code;
                g_deviceEventPending = 1;
            } else if (g_macroMode2 == 0) {
                g_macroStopRequest = 1;
            }
        } else if (g_macroMode2 != 0) {
            g_macroStopRequest = 1;
        }
    }
    g_handOverWake.notify_all();
}

void InputReportThread()
{
    while (!DeviceThreadsStopping()) {
        const HidHandle channel = g_hReadChannel;
        if (!HidIsOpen(channel)) {
            WaitForReadChannel();
            continue;
        }
        const int got = HidRead(channel, g_inputReport.data(), ReadTransferLength());
        if (got > 0)
            HandleInputReport(g_inputReport.data(), static_cast<size_t>(got));
        else
            std::this_thread::sleep_for(NO_REPORT_WAIT);
    }
}
