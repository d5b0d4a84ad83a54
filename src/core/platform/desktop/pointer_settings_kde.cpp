// KDE Plasma. The wheel lines are [KDE] WheelScrollLines in kdeglobals, which Qt and KDE
// applications read. The pointer speed lives in KWin on Wayland: each mouse is an object on
// the session bus whose pointerAcceleration KWin applies and keeps. On X11 Plasma applies
// [Mouse] XLbInptPointerAcceleration of kcminputrc when the session starts; the running
// session gets the same speed through XInput.
#include "core/platform/desktop/pointer_settings_backend.h"
#include "core/platform/desktop/pointer_settings_tool_output.h"
#include "core/platform/desktop/pointer_speed_scale.h"
#include "core/platform/os/run_program.h"

namespace {

// Handed to the config tool as its default, so a missing entry reads as 3 lines rather than as
// unknown.
constexpr int KDE_DEFAULT_WHEEL_LINES = 3;
constexpr const char* KWIN_SERVICE = "--dest=org.kde.KWin";
// Each device is an object below this path, named by its system name, as in
// /org/kde/KWin/InputDevice/event5.
constexpr const char* KWIN_DEVICES_PATH = "/org/kde/KWin/InputDevice";
constexpr const char* PROPERTIES_GET = "org.freedesktop.DBus.Properties.Get";
constexpr const char* PROPERTIES_SET = "org.freedesktop.DBus.Properties.Set";

class KdeBackend : public PointerSettingsBackend {
public:
    // The version becomes part of the tool names: 6 gives kreadconfig6 and kwriteconfig6.
    KdeBackend(bool wayland, int kdeVersion)
        : m_wayland(wayland), m_readConfig("kreadconfig" + std::to_string(kdeVersion)),
          m_writeConfig("kwriteconfig" + std::to_string(kdeVersion))
    {
    }

    std::string Name() const override
    {
        return m_wayland ? "KDE Plasma (Wayland)" : "KDE Plasma (X11)";
    }

    std::optional<int> GetSpeed() override
    {
        std::optional<double> speed;
        if (m_wayland) {
            // The first mouse speaks for all of them, as SetSpeed gives each the same value. With
            // no mouse the speed stays unknown.
            const std::vector<std::string> mice = KWinMice();
            if (!mice.empty())
                speed = ParseDbusDouble(GetKWinProperty(mice.front(), "org.kde.KWin.InputDevice",
                                                        "pointerAcceleration"));
        } else {
            // The default "0" makes a missing entry read as zero acceleration instead of as a
            // failure.
            if (auto entry = ReadEntry("kcminputrc", "Mouse", "XLbInptPointerAcceleration", "0"))
                speed = ParseDesktopNumber(*entry);
        }
        if (!speed)
            return std::nullopt;
        return LevelFromDesktopSpeed(*speed, LIBINPUT_SPEED_SCALE);
    }

    bool SetSpeed(int level) override
    {
        // Converted once and used twice: as a number for XInput and as text for the command-line
        // tools.
        const double speed = DesktopSpeedFromLevel(level, LIBINPUT_SPEED_SCALE);
        const std::string value = FormatDesktopNumber(speed);
        if (!m_wayland) {
            // The running X session follows at once where XInput can; the file is what counts.
            SetXInputAccelSpeed(speed);
            return WriteConfig("kcminputrc", "Mouse", "XLbInptPointerAcceleration", value);
        }
        const std::vector<std::string> mice = KWinMice();
        // Starts out false without a mouse, since then nothing was set. The &= below does not
        // short-circuit, so a mouse that fails does not keep the others from being set, yet one
        // failure makes the result false.
        bool allSet = !mice.empty();
        for (const std::string& mouse : mice)
            allSet &= RunProgram({"dbus-send", "--session", "--print-reply", KWIN_SERVICE,
                                  std::string(KWIN_DEVICES_PATH) + "/" + mouse, PROPERTIES_SET,
                                  "string:org.kde.KWin.InputDevice", "string:pointerAcceleration",
                                  "variant:double:" + value})
                          .has_value();
        return allSet;
    }

    // The same entry serves Wayland and X11. The result is empty only when the tool gave nothing
    // or its output is not a whole number.
    std::optional<int> GetWheelLines() override
    {
        auto lines = ReadEntry("kdeglobals", "KDE", "WheelScrollLines",
                               std::to_string(KDE_DEFAULT_WHEEL_LINES));
        return lines ? ParseDesktopInt(*lines) : std::nullopt;
    }

    bool SetWheelLines(int lines) override
    {
        return WriteConfig("kdeglobals", "KDE", "WheelScrollLines", std::to_string(lines));
    }

private:
    // Returns the tool's raw output; turning it into a number is left to the callers.
    std::optional<std::string> ReadEntry(const char* file, const char* group, const char* key,
                                         const std::string& fallback) const
    {
        return RunProgram(
            {m_readConfig, "--file", file, "--group", group, "--key", key, "--default", fallback});
    }

    bool WriteConfig(const char* file, const char* group, const char* key,
                     const std::string& value) const
    {
        // "--" keeps a negative value from reading as an option.
        return RunProgram(
                   {m_writeConfig, "--file", file, "--group", group, "--key", key, "--", value})
            .has_value();
    }

    // An empty device addresses the parent object, which holds the list of devices. --print-reply
    // makes dbus-send wait for the answer and print it. A failed run comes back as empty text,
    // which the callers pass on to their parsers.
    static std::string GetKWinProperty(const std::string& device, const char* interface,
                                       const char* property)
    {
        const std::string path =
            device.empty() ? KWIN_DEVICES_PATH : std::string(KWIN_DEVICES_PATH) + "/" + device;
        return RunProgram({"dbus-send", "--session", "--print-reply", KWIN_SERVICE, path,
                           PROPERTIES_GET, std::string("string:") + interface,
                           std::string("string:") + property})
            .value_or(std::string());
    }

    // KWin's input devices that are mice: pointers that are not touchpads.
    static std::vector<std::string> KWinMice()
    {
        std::vector<std::string> mice;
        // First the list, then two questions per device, each a program run of its own: ten
        // devices with usable names cost 21 runs. SetSpeed and GetSpeed on Wayland pay this at
        // each call.
        const std::string names =
            GetKWinProperty("", "org.kde.KWin.InputDeviceManager", "devicesSysNames");
        for (const std::string& device : ParseDbusStrings(names)) {
            // The name becomes the last part of an object path, so one that cannot stand there is
            // skipped.
            if (!IsDbusPathElement(device))
                continue;
            const auto isPointer =
                ParseDbusBoolean(GetKWinProperty(device, "org.kde.KWin.InputDevice", "pointer"));
            const auto isTouchpad =
                ParseDbusBoolean(GetKWinProperty(device, "org.kde.KWin.InputDevice", "touchpad"));
            // Missing answers count differently: a device has to say that it is a pointer, but is
            // dropped as a touchpad only when it says so.
            if (isPointer.value_or(false) && !isTouchpad.value_or(false))
                mice.push_back(device);
        }
        return mice;
    }

    // Decides only where the speed lives; the wheel lines ignore it.
    bool m_wayland;
    std::string m_readConfig;
    std::string m_writeConfig;
};

} // namespace

std::unique_ptr<PointerSettingsBackend> MakeKdeBackend(bool wayland, int kdeVersion)
{
    return std::make_unique<KdeBackend>(wayland, kdeVersion);
}
