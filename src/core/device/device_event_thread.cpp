#include "core/config/profile_store.h"
#include "core/device/device_thread_control.h"
#include "core/device/device_threads.h"
#include "core/device/device_window.h"
#include "core/device/feature_reports.h"
#include "core/device/macro_player.h"
#include "core/model/macro_model.h"
#include "core/model/settings_limits.h"
#include "core/platform/desktop/program_launcher.h"

#include <array>
#include <chrono>

namespace {

constexpr int32_t FIRST_CONSUMER_FUNCTION = 21;
constexpr std::array<uint16_t, 10> CONSUMER_USAGES = {
    0x0223, // AC Home
    0x0183, // AL Consumer Control Configuration
    0x018A, // AL Email Reader
    0x00E9, // Volume Increment
    0x00EA, // Volume Decrement
    0x00B6, // Scan Previous Track
    0x00B5, // Scan Next Track
    0x00E2, // Mute
    0x00CD, // Play/Pause
    0x0192, // AL Calculator
};
constexpr int32_t CALCULATOR_FUNCTION = 39;
constexpr int32_t TERMINAL_FUNCTION = 40;
constexpr int MAX_DPI_LEVEL = DPI_LEVEL_COUNT - 1;

// The mouse holds a consumer usage until the next consumer report, so the key is let go again
// after a short press; left alone it would stay held (a volume key would keep turning).
constexpr auto CONSUMER_KEY_HOLD = std::chrono::milliseconds(10);

void SendConsumerKey(uint16_t usage)
{
    SendConsumerReport(usage);
    WaitUnlessStopping(std::chrono::steady_clock::now() + CONSUMER_KEY_HOLD);
    SendConsumerReport(0);
}

void RunFunction(int32_t f)
{
    if (f >= FIRST_USER_MACRO_FUNCTION && f < FIRST_USER_MACRO_FUNCTION + MAX_USER_MACROS) {
        const MacroRecord record = CopyMacroRecord(g_macros, f - FIRST_USER_MACRO_FUNCTION);
        const int passes = g_macroMode2 != 0        ? MACRO_HOLD_REPEATS
                           : record.repeatMode == 0 ? 1
                                                    : record.repeatCount;
        PlayMacro(record, passes);
    } else if (f >= FIRST_PRESET_MACRO_FUNCTION &&
               f < FIRST_PRESET_MACRO_FUNCTION + PRESET_MACRO_FUNCTIONS) {
        PlayMacro(CopyMacroRecord(g_constMacros, f - FIRST_PRESET_MACRO_FUNCTION), 1);
    } else if (const uint16_t usage = GetConsumerUsage(f)) {
        SendConsumerKey(usage);
    } else if (f == CALCULATOR_FUNCTION) {
        StartProgram("calc.exe");
    } else if (f == TERMINAL_FUNCTION) {
        StartProgram("cmd.exe");
    }
}

} // namespace

uint16_t GetConsumerUsage(int32_t functionCode)
{
    const int32_t index = functionCode - FIRST_CONSUMER_FUNCTION;
    if (index < 0 || index >= static_cast<int32_t>(CONSUMER_USAGES.size()))
        return 0;
    return CONSUMER_USAGES[index];
}

void HandleDeviceEvent(uint8_t eventCode)
{
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (g_buttonReportCodes[i] + EVENT_CODE_BASE != eventCode)
            continue;
        // A level outside 0..3 from the mouse is not taken over: the level indexes the tables.
        if (g_buttonTracksDpi[i] == 1 && g_eventReport[2] <= MAX_DPI_LEVEL) {
            g_dpiLevel = g_eventReport[2];
            RequestRepaint();
            SaveDpiLevel(g_configPath, g_curConfig);
        }
        if (g_buttonCyclesReportRate[i] == 1) {
            g_reportRate = g_reportRate == MAX_REPORT_RATE ? 0 : g_reportRate + 1;
            RequestRepaint();
            SaveReportRate(g_configPath, g_curConfig);
        }
        RunFunction(g_buttonFunction[i]);
    }
}

void DeviceEventThread()
{
    while (true) {
        uint8_t eventCode = 0;
        {
            std::unique_lock lock(g_handOverMutex);
            g_handOverWake.wait(lock, [] {
                return g_deviceEventPending != 0 || g_macroStopRequest != 0 ||
                       DeviceThreadsStopping();
            });
            if (DeviceThreadsStopping())
                return;
            if (g_deviceEventPending == 0) {
                g_macroStopRequest = 0; // a release that came while nothing was playing
                continue;
            }
            eventCode = g_deviceEventCode;
        }
        HandleDeviceEvent(eventCode);
        {
            std::lock_guard lock(g_handOverMutex);
            g_deviceEventPending = 0;
            g_macroStopRequest = 0;
        }
        if (auto hook = g_afterDeviceEventHook.load())
            hook();
    }
}
