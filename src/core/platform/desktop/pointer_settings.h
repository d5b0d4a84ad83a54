// The desktop's pointer speed and wheel scroll lines.
//
// The speed is a level from 1 (slowest) to 20 (fastest) with 10 as the neutral middle; the
// wheel setting is the number of lines one wheel notch scrolls. A Get that fails means the
// setting is unknown here, and callers then leave it alone.
//
// Where they live depends on the session, chosen anew at every call:
// - $TZ608_POINTER_SETTINGS_FILE, when set, names a text file of two lines "speed=N" and
//   "wheel=N" (tests and headless runs); it wins over every desktop.
// - Otherwise the desktop named by $XDG_CURRENT_DESKTOP (or $DESKTOP_SESSION): GNOME,
//   KDE Plasma, Cinnamon, MATE or XFCE, each through its own settings.
// - Any other X11 session: the X server's pointer devices, until the session ends.
// - Anything else has no such settings, and nothing is written.
// Only KDE Plasma (and the file) has a wheel-lines setting. With TZ608_TRACE=1 every call
// says which backend it used, or that there was none.
#pragma once

#include <memory>
#include <optional>
#include <string>

std::optional<int> GetPointerSpeed();
bool SetPointerSpeed(int speed);
std::optional<int> GetWheelScrollLines();
bool SetWheelScrollLines(int lines);

// What the choice of backend looks at, taken from the environment.
struct DesktopSession {
    std::string settingsFile;      // TZ608_POINTER_SETTINGS_FILE
    std::string currentDesktop;    // XDG_CURRENT_DESKTOP, e.g. "ubuntu:GNOME"
    std::string desktopSession;    // DESKTOP_SESSION, e.g. "plasma"
    std::string sessionType;       // XDG_SESSION_TYPE: "x11", "wayland" …
    std::string display;           // DISPLAY
    std::string waylandDisplay;    // WAYLAND_DISPLAY
    std::string kdeSessionVersion; // KDE_SESSION_VERSION

    static DesktopSession FromEnvironment();
};

class PointerSettingsBackend;
// The backend for the session, or nullptr where it has no pointer settings.
std::unique_ptr<PointerSettingsBackend> ChoosePointerSettingsBackend(const DesktopSession& session);
