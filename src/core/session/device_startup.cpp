#include "core/session/device_startup.h"

#include "core/device/device_link.h"
#include "core/model/settings_model.h"
#include "core/platform/diag/trace.h"
#include "core/session/hot_plug.h"

StartupConnection ConnectMouseAtStartup()
{
    // Watching starts before the walk, so that a removal during it is not missed.
    StartWatchingDeviceChanges(OnDeviceChange);
    return FindMouseAtStartup();
}

StartupConnection FindMouseAtStartup()
{
    g_devicePresent = FindMouse() ? 1 : 0;
    // A mouse that is there but may not be opened, or that another driver drives, is not a
    // missing mouse: say so, and end as a failed start.
    if (const std::string busy = BusyMouseNode(); !busy.empty())
        return {StartupMouse::Unusable, {MessageId::MouseBusy, {busy}}};
    if (const std::string denied = DeniedMouseNode(); !denied.empty())
        return {StartupMouse::Unusable, {MessageId::MouseDenied, {denied, UDEV_RULE_STEPS}}};
    if (g_devicePresent == 0 && g_backgroundStart) {
        TraceLine("waiting for the mouse");
        return {StartupMouse::Waiting, {}};
    }
    if (g_devicePresent == 0)
        return {StartupMouse::Missing, {MessageId::PlugInMouse}};
    return {StartupMouse::Ready, {}};
}
