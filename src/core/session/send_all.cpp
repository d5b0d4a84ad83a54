/*
 * Writes the settings model out everywhere: to config.ini, to the mouse as a series of reports,
 * and to the desktop pointer. A failed save does not hold back the sending; the first failure is
 * carried along and returned at the end.
 */
#include "core/session/send_all.h"

#include "core/config/profile_store.h"
#include "core/device/device_link.h"
#include "core/device/device_window.h"
#include "core/device/feature_reports.h"
#include "core/model/settings_model.h"
#include "core/platform/desktop/pointer_record.h"

#include <chrono>
#include <thread>

namespace {
constexpr auto SETTLE_TIME = std::chrono::milliseconds(5);
} // namespace

int DesktopPointerSpeed(uint8_t pointerSpeed)
{
    // Level 0 gives 1, level 5 gives 10, and 9 or more gives 18.
    return pointerSpeed == 0 ? 1 : (pointerSpeed <= 8 ? 2 * pointerSpeed : 18);
}

FileStatus SendAllSettings()
{
    FileStatus status = SaveCurConfig(g_configPath, g_curConfig);
    FileStatus applied = SaveProfile(g_configPath, PROFILE_APPLIED);
    if (status) // the first failure is the one to show
        status = std::move(applied);

    // When the write channel has failed only the button reports are skipped; the calls below are
    // still made.
    if (!WriteChannelFailed())
        for (int button = 0; button < BUTTON_COUNT; ++button)
            SendButtonReport(button);
    SendWheelReport();
    for (int level = 0; level < DPI_LEVEL_COUNT; ++level) {
        g_dpiDeviceCode[level] = DpiStepCode(g_dpiSet[level]);
        SendDpiReport(level);
    }
    g_ledStatusSent = g_ledStatus.load();
    SendLedReport();
    RequestRepaint();

    SetDesktopPointer(DesktopPointerSpeed(g_pointerSpeed), g_wheelSpeed + 1);

    SendFireTimeReport();
    FileStatus current = SaveProfile(g_configPath, g_curConfig);
    if (status)
        status = std::move(current);
    return status;
}

FileStatus SendSettingsAtStartup()
{
    std::this_thread::sleep_for(SETTLE_TIME);
    return SendAllSettings();
}
