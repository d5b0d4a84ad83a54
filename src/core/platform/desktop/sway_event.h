// The parts of a sway (i3 IPC) window event the focus follower needs, read from its JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct SwayWindowEvent {
    std::string change;      // "focus", "new", "close", "title" ...
    std::string appId;       // container.app_id: a Wayland client's app id
    std::string windowClass; // container.window_properties.class: an XWayland client's
    std::string instance;    // container.window_properties.instance
    long long pid = 0;       // container.pid
};

// nullopt for anything that is not one JSON object (nested at most 64 deep); members of other
// types than expected, and unknown members, are passed over.
std::optional<SwayWindowEvent> ParseSwayWindowEvent(std::string_view json);
