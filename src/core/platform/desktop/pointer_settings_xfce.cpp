// XFCE keeps an Acceleration (0..10) per pointer device in the xfconf channel "pointers",
// under the device's name; its settings daemon applies a change at once. The devices are the
// X server's pointers and those the channel already holds a setting for. XFCE has no
// wheel-lines setting.
#include "core/platform/desktop/pointer_settings_backend.h"
#include "core/platform/desktop/pointer_settings_tool_output.h"
#include "core/platform/desktop/pointer_speed_scale.h"
#include "core/platform/os/run_program.h"

#include <algorithm>

namespace {

std::string AccelerationProperty(const std::string& device)
{
    return "/" + device + "/Acceleration";
}

class XfceBackend : public PointerSettingsBackend {
public:
    std::string Name() const override { return "XFCE"; }

    std::optional<int> GetSpeed() override
    {
        auto listing = RunProgram({"xfconf-query", "-c", "pointers", "-l"});
        if (!listing)
            return std::nullopt;
        for (const std::string& device : ParseXfconfAccelerationDevices(*listing)) {
            auto output =
                RunProgram({"xfconf-query", "-c", "pointers", "-p", AccelerationProperty(device)});
            if (auto value = output ? ParseDesktopNumber(*output) : std::nullopt)
                return LevelFromDesktopSpeed(*value, XFCE_SPEED_SCALE);
        }
        // No device set yet: every pointer runs at the X server's default, the neutral level.
        if (!XInputPointerNames().empty())
            return NEUTRAL_SPEED_LEVEL;
        return std::nullopt;
    }

    bool SetSpeed(int level) override
    {
        std::vector<std::string> devices;
        if (auto listing = RunProgram({"xfconf-query", "-c", "pointers", "-l"}))
            devices = ParseXfconfAccelerationDevices(*listing);
        for (const std::string& name : XInputPointerNames()) {
            std::string device = XfconfDeviceName(name);
            if (!device.empty() &&
                std::find(devices.begin(), devices.end(), device) == devices.end())
                devices.push_back(std::move(device));
        }
        const std::string value =
            FormatDesktopNumber(DesktopSpeedFromLevel(level, XFCE_SPEED_SCALE));
        bool allSet = !devices.empty();
        for (const std::string& device : devices)
            allSet &= RunProgram({"xfconf-query", "-c", "pointers", "-p",
                                  AccelerationProperty(device), "-n", "-t", "double", "-s", value})
                          .has_value();
        return allSet;
    }
};

} // namespace

std::unique_ptr<PointerSettingsBackend> MakeXfceBackend()
{
    return std::make_unique<XfceBackend>();
}
