#include "core/session/hot_plug.h"

#include "core/device/device_link.h"
#include "core/model/settings_model.h"
#include "core/platform/diag/trace.h"
#include "core/session/exit_driver.h"
#include "core/session/send_all.h"

std::atomic<bool> g_backgroundStart = false;

namespace {

// Walks again for the channels that are not open; a write channel that opens gets the profile.
void FindMissingChannels()
{
    const bool writeWasOpen = HidIsOpen(g_hWriteChannel);
    g_devicePresent = FindMouse() ? 1 : 0;
    if (!writeWasOpen && HidIsOpen(g_hWriteChannel)) {
        TraceLine("the mouse was plugged in");
        SendSettingsAtStartup();
    }
}

} // namespace

bool OnDeviceChange(HidChange change, const std::string& interfacePath)
{
    if (change == HidChange::Arrival) {
        // Any interface with the mouse's IDs is a reason to walk again while a channel is not
        // open: the mouse's collections may sit on nodes that appear one after the other, a
        // node may be openable only later, and after an unplug the mouse may come anywhere.
        if (!MouseChannelsOpen() && HasMouseIds(interfacePath))
            FindMissingChannels();
        return true;
    }
    // A background start follows every node it drives, the window the interface it found.
    const bool ours = MatchesMouseInterface(interfacePath) ||
                      (g_backgroundStart && IsDrivenMouseNode(interfacePath));
    if (!ours)
        return true;
    g_devicePresent = 0;
    if (!g_backgroundStart) {
        ExitDriver();
        return true;
    }
    // The mouse is gone but the utility stays: give up the channels and the claim, and serve
    // another mouse that is still plugged in.
    TraceLine("the mouse was unplugged");
    CloseMouseChannels();
    FindMissingChannels();
    return true;
}
