// The desktop notification of an automatic profile switch (org.freedesktop.Notifications on the
// session bus), sent without waiting for an answer: a desktop without a notification server
// simply shows nothing.
#pragma once

#include <cstdint>
#include <string>

// "Profile N for APP" in English, or in Chinese.
std::string ProfileSwitchText(int32_t profile, const std::string& app, bool english);

// Sends the notification; false when the session bus could not be reached.
bool NotifyProfileSwitch(int32_t profile, const std::string& app, bool english);
