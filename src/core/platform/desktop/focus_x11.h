// The focus on an X server (or XWayland): the window _NET_ACTIVE_WINDOW of the root window names,
// followed through property-change events, with its WM_CLASS and _NET_WM_PID.
#pragma once

#include "core/platform/desktop/focus_source.h"

#include <string>
#include <vector>

// nullptr when the display cannot be opened.
std::unique_ptr<FocusSource> OpenX11Focus(const char* display = nullptr);

// The classes of the windows the window manager lists (_NET_CLIENT_LIST), each once, sorted;
// none when the display cannot be opened.
std::vector<std::string> X11WindowClasses(const char* display = nullptr);
