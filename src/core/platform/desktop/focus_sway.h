// The focus under sway and other i3-compatible compositors: their IPC socket, subscribed to
// window events; a "focus" event names the window's app id (a Wayland client) or its class and
// instance (an XWayland client), and its process.
#pragma once

#include "core/platform/desktop/focus_source.h"

#include <string>

// nullptr when the socket cannot be reached or refuses the subscription.
std::unique_ptr<FocusSource> OpenSwayFocus(const std::string& socketPath);
