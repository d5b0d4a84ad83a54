#include "core/session/hot_plug.h"

#include "core/device/device_link.h"
#include "core/model/settings_model.h"
#include "core/platform/diag/trace.h"
#include "core/session/exit_driver.h"
#include "core/session/send_all.h"

std::atomic<bool> g_backgroundStart = false;

bool OnDeviceChange(HidChange change, const std::string& interfacePath)
{
    // A background start looks at every arrival while the mouse is away: after an unplug it has
    // forgotten where the mouse was, and a mouse plugged in later may come anywhere.
    const bool ours = MatchesMouseInterface(interfacePath);
    if (change == HidChange::Arrival) {
        if (g_devicePresent != 0 || !(ours || g_backgroundStart))
            return true;
        g_devicePresent = FindMouse() ? 1 : 0;
        if (g_devicePresent != 0 && g_backgroundStart) {
            TraceLine("the mouse was plugged in");
            SendSettingsAtStartup();
        }
    } else if (ours) {
        g_devicePresent = 0;
        if (!g_backgroundStart) {
            ExitDriver();
            return true;
        }
        // The mouse is gone but the utility stays: give up the channels and the claim, so that
        // the next mouse is found afresh.
        TraceLine("the mouse was unplugged");
        CloseMouseChannels();
    }
    return true;
}
