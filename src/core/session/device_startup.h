// The mouse's part of the main window's start-up, after the window has its profile and skin.
#pragma once

#include <atomic>
#include <string>

// A background start (tz608 --background, the login start) does not end without the mouse: it
// waits for it, sends it the current profile each time it is plugged in, and keeps running when
// it is unplugged. Set before start-up; read on the window thread.
extern std::atomic<bool> g_backgroundStart;

// "Please plug-in【TZ-608】USB Mouse" or its Chinese text.
std::string PlugInMessage(bool english);

enum class StartupMouse {
    Ready,    // found and opened: start-up goes on
    Missing,  // not plugged in: the utility's normal end
    Waiting,  // not plugged in, and a background start waits for it
    Unusable, // there, but this user may not open it or another driver drives it: a failed start
};

// Starts watching for device changes, finds the mouse and stores the result in
// g_devicePresent. Without the mouse, with a mouse this user may not open or one that another
// process drives, shows the message that says so and runs ExitDriver; a background start waits
// without a word for a mouse that is not there.
StartupMouse ConnectMouseAtStartup();

// Gives the freshly opened mouse a moment, then sends it every setting.
void SendSettingsAtStartup();
