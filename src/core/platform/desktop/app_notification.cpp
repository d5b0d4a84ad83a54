/*
 * Builds the text of a profile-switch notification and sends it over a session-bus connection
 * opened for that one call. Success means only that the message was sent, not that it was shown.
 */
#include "core/platform/desktop/app_notification.h"

#include <systemd/sd-bus.h>

namespace {

constexpr int32_t SHOWN_MS = 3000;

} // namespace

std::string ProfileSwitchText(int32_t profile, const std::string& app, bool english)
{
    const std::string number = std::to_string(profile);
    return english ? "Profile " + number + " for " + app : app + " 使用配置 " + number;
}

bool NotifyProfileSwitch(int32_t profile, const std::string& app, bool english)
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0)
        return false;
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus, &call, "org.freedesktop.Notifications",
                                           "/org/freedesktop/Notifications",
                                           "org.freedesktop.Notifications", "Notify");
    const std::string body = ProfileSwitchText(profile, app, english);
    // The two bare zeros after the body are the element counts of the empty arrays "as" and
    // "a{sv}".
    if (r >= 0)
        r = sd_bus_message_append(call, "susssasa{sv}i", "tz608", 0u, "tz608", "TZ-608",
                                  body.c_str(), 0, 0, SHOWN_MS);
    // The null cookie asks for no reply, so nothing waits here.
    if (r >= 0)
        r = sd_bus_send(bus, call, nullptr);
    sd_bus_message_unref(call);
    // Flushes before closing, because the message may still be queued.
    sd_bus_flush_close_unref(bus);
    return r >= 0;
}
