// Where the utility learns which application has the focus. One source serves a session:
//   - sway and other i3-compatible compositors: their IPC socket (SWAYSOCK), window events;
//   - KDE Plasma on Wayland: a KWin script that calls back over the session bus;
//   - X11: _NET_ACTIVE_WINDOW on the root window, through property-change events;
//   - anywhere else (a Wayland desktop without such an interface): the executable names of the
//     running processes, read again on a slow timer; a rule then matches while its program runs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// What the focused application is called: a window's class and instance, a Wayland app id, the
// executable's name (any of which a rule may name; empty ones are left out). For the process
// source, every running executable's name. No names: no application has the focus.
struct FocusedApp {
    std::vector<std::string> names;
    pid_t pid = 0; // the focused window's process, 0 when unknown

    bool operator==(const FocusedApp&) const = default;
};

class FocusSource {
public:
    virtual ~FocusSource() = default;
    // The descriptor that becomes readable when the focus may have changed; -1 for a source that
    // is read on a timer instead.
    virtual int Fd() const = 0;
    // What has the focus now, after reading what is pending; nullopt while that is unknown.
    virtual std::optional<FocusedApp> Read() = 0;
    // True once the source can tell nothing more (its server went away).
    virtual bool Lost() const { return false; }
    // "sway", "kwin", "x11" or "processes", for the trace.
    virtual const char* Name() const = 0;
};

// The source for this session, chosen from the environment: SWAYSOCK, then KWin on a Wayland
// session of KDE, then DISPLAY on an X11 session, else the process list. Never null.
std::unique_ptr<FocusSource> OpenFocusSource();

// The name of the executable of pid (what /proc/PID/exe points at, else its comm), or "".
std::string ExecutableName(pid_t pid);
