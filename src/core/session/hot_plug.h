// What the utility does when the mouse is plugged in or pulled out while it runs.
#pragma once

#include "core/platform/hid/hid.h"

#include <atomic>
#include <string>

// A background start (tz608 --background, the login start) does not end without the mouse: it
// waits for it, sends it the current profile each time it is plugged in, and keeps running when
// it is unplugged. Set before start-up; read on the window thread.
extern std::atomic<bool> g_backgroundStart;

// Follows a device notification; runs on the window thread. An arrival of an interface with
// the mouse's IDs while a channel is not open walks again, and a write channel that opens then
// gets the current profile; the removal of the mouse ends the application through ExitDriver.
// A background start instead forgets a mouse that goes and serves another one that is still
// plugged in.
bool OnDeviceChange(HidChange change, const std::string& interfacePath);
