#include "core/session/device_startup.h"

#include "core/device/device_link.h"
#include "core/model/settings_model.h"
#include "core/platform/diag/message_box.h"
#include "core/platform/diag/trace.h"
#include "core/session/exit_driver.h"
#include "core/session/hot_plug.h"

namespace {
constexpr const char* MODEL_CODE = "TZ-608";
} // namespace

std::string PlugInMessage(bool english)
{
    return english ? std::string("Please plug-in【") + MODEL_CODE + "】USB Mouse"
                   : std::string("请插入【") + MODEL_CODE + "】USB鼠标";
}

StartupMouse ConnectMouseAtStartup()
{
    // Watching starts before the walk, so that a removal during it is not missed.
    StartWatchingDeviceChanges(OnDeviceChange);
    g_devicePresent = FindMouse() ? 1 : 0;
    const bool english = g_englishUi == 1;
    // A mouse that is there but may not be opened, or that another driver drives, is not a
    // missing mouse: say so, and end as a failed start.
    std::string message;
    if (const std::string busy = BusyMouseNode(); !busy.empty())
        message = BusyMessage(busy, english);
    else if (const std::string denied = DeniedMouseNode(); !denied.empty())
        message = PermissionMessage(denied, english);
    if (!message.empty()) {
        ShowMessageBox(message);
        ExitDriver();
        return StartupMouse::Unusable;
    }
    if (g_devicePresent == 0 && g_backgroundStart) {
        TraceLine("waiting for the mouse");
        return StartupMouse::Waiting;
    }
    if (g_devicePresent == 0) {
        ShowMessageBox(PlugInMessage(english));
        ExitDriver();
        return StartupMouse::Missing;
    }
    return StartupMouse::Ready;
}
