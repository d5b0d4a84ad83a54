// The X server's libinput driver: the "libinput Accel Speed" property of each pointer device,
// through the xinput tool. It lasts until the session ends; there is no wheel-lines setting.
#include "core/platform/desktop/pointer_settings_backend.h"
#include "core/platform/desktop/pointer_settings_tool_output.h"
#include "core/platform/desktop/pointer_speed_scale.h"
#include "core/platform/os/run_program.h"

namespace {

constexpr const char* ACCEL_SPEED = "libinput Accel Speed";

// A failed xinput run gives an empty list, which callers cannot tell from having no pointers.
std::vector<int> XInputPointerIds()
{
    auto output = RunProgram({"xinput", "list", "--short"});
    return output ? ParseXInputPointerIds(*output) : std::vector<int>{};
}

// nullopt covers both a failed run and a device without the property; XInputPointersWithAccelSpeed
// relies on this to leave out devices that cannot be set.
std::optional<double> XInputAccelSpeed(int id)
{
    auto output = RunProgram({"xinput", "list-props", std::to_string(id)});
    return output ? ParseXInputProperty(*output, ACCEL_SPEED) : std::nullopt;
}

// Holds no state: device ids are listed afresh on each call, so pointers plugged in or removed
// between calls are taken into account.
class XInputBackend : public PointerSettingsBackend {
public:
    std::string Name() const override { return "X11 (xinput)"; }

    std::optional<int> GetSpeed() override
    {
        // The first pointer that reports a speed stands for all of them, even if the others
        // differ.
        for (int id : XInputPointerIds())
            if (auto speed = XInputAccelSpeed(id))
                return LevelFromDesktopSpeed(*speed, LIBINPUT_SPEED_SCALE);
        return std::nullopt;
    }

    bool SetSpeed(int level) override
    {
        return SetXInputAccelSpeed(DesktopSpeedFromLevel(level, LIBINPUT_SPEED_SCALE));
    }
};

} // namespace

std::vector<int> XInputPointersWithAccelSpeed()
{
    std::vector<int> ids;
    for (int id : XInputPointerIds())
        if (XInputAccelSpeed(id))
            ids.push_back(id);
    return ids;
}

// A device whose name query fails or comes back empty is left out, so the result can be shorter
// than the id list and must not be paired with it by index.
std::vector<std::string> XInputPointerNames()
{
    std::vector<std::string> names;
    for (int id : XInputPointerIds()) {
        auto output = RunProgram({"xinput", "list", "--name-only", std::to_string(id)});
        if (!output)
            continue;
        // One name and its line feed; a name keeps its own trailing blanks.
        if (!output->empty() && output->back() == '\n')
            output->pop_back();
        if (!output->empty())
            names.push_back(*output);
    }
    return names;
}

bool SetXInputAccelSpeed(double speed)
{
    const std::vector<int> ids = XInputPointersWithAccelSpeed();
    // With no device to set, the call counts as failed.
    bool allSet = !ids.empty();
    for (int id : ids)
        allSet &= RunProgram({"xinput", "set-prop", std::to_string(id), ACCEL_SPEED,
                              FormatDesktopNumber(speed)})
                      .has_value();
    return allSet;
}

std::unique_ptr<PointerSettingsBackend> MakeXInputBackend()
{
    return std::make_unique<XInputBackend>();
}
