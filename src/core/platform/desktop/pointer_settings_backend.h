// One desktop's pointer speed and wheel lines; pointer_settings.cpp chooses the backend for
// the running session. Each backend talks to its desktop through the desktop's own tools,
// run without a shell, and converts levels with pointer_speed_scale.h.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PointerSettingsBackend {
public:
    virtual ~PointerSettingsBackend() = default;
    // How TZ608_TRACE names it: "GNOME", "KDE Plasma (Wayland)", "file /tmp/x" …
    virtual std::string Name() const = 0;
    // The speed level, or nothing when the desktop cannot be asked.
    virtual std::optional<int> GetSpeed() = 0;
    virtual bool SetSpeed(int level) = 0;
    // Desktops without a wheel-lines setting keep these: unknown, and never written.
    virtual std::optional<int> GetWheelLines() { return std::nullopt; }
    virtual bool SetWheelLines(int) { return false; }
};

// The text file of "speed=N" and "wheel=N" lines (tests and headless runs).
std::unique_ptr<PointerSettingsBackend> MakeFileBackend(std::string path);

enum class GsettingsDesktop { Gnome, Cinnamon, Mate };
std::unique_ptr<PointerSettingsBackend> MakeGsettingsBackend(GsettingsDesktop desktop);

// kdeVersion picks the config tools (kreadconfig5 or kreadconfig6).
std::unique_ptr<PointerSettingsBackend> MakeKdeBackend(bool wayland, int kdeVersion);

std::unique_ptr<PointerSettingsBackend> MakeXfceBackend();

// Any other X11 session: the X server's libinput driver, for as long as the session runs.
std::unique_ptr<PointerSettingsBackend> MakeXInputBackend();

// The XInput pointer devices, shared by the backends that also set or name them there.
std::vector<int> XInputPointersWithAccelSpeed();
std::vector<std::string> XInputPointerNames();
// Sets the libinput acceleration speed (-1..1) of every pointer that has one; false when
// there is none or a write failed.
bool SetXInputAccelSpeed(double speed);
