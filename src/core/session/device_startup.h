// The mouse's part of the main window's start-up, after the window has its profile and skin.
#pragma once

#include "core/platform/diag/status.h"

enum class StartupMouse {
    Ready,    // found and opened: start-up goes on
    Missing,  // not plugged in: the utility's normal end
    Waiting,  // not plugged in, and a background start waits for it
    Unusable, // there, but this user may not open it or another driver drives it: a failed start
};

struct StartupConnection {
    StartupMouse mouse = StartupMouse::Ready;
    // Why the start ends (Missing, Unusable): the caller shows it, then ends the utility with
    // ExitDriver. Success for Ready and Waiting.
    Status message;
};

// Finds the mouse, without watching for changes, and stores the result in g_devicePresent; the
// answer is as ConnectMouseAtStartup's (for a one-shot send, as `tz608ctl apply` does).
StartupConnection FindMouseAtStartup();

// Starts watching for device changes, which OnDeviceChange follows, finds the mouse and stores
// the result in g_devicePresent. Without the mouse, with a mouse this user may not open or one
// that another process drives, the answer carries the message that says so; a background start
// waits without a word for a mouse that is not there.
StartupConnection ConnectMouseAtStartup();
