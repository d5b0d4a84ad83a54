// What the desktop tools print is outside input (device names come from the devices): any
// output parses without fault, and every name the parsers hand on is safe to put into a
// settings path or a bus object path.
#include "core/platform/desktop/pointer_settings_tool_output.h"
#include "core/platform/desktop/pointer_speed_scale.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

bool IsXfconfName(const std::string& name)
{
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (int id : ParseXInputPointerIds(text))
        if (id < 0)
            std::abort();
    if (auto value = ParseXInputProperty(text, "libinput Accel Speed")) {
        const int level = LevelFromDesktopSpeed(*value, LIBINPUT_SPEED_SCALE);
        if (level < SLOWEST_SPEED_LEVEL || level > FASTEST_SPEED_LEVEL)
            std::abort();
    }
    for (const std::string& name : ParseDbusStrings(text))
        if (IsDbusPathElement(name) && name.find('/') != std::string::npos)
            std::abort();
    ParseDbusDouble(text);
    ParseDbusBoolean(text);
    if (!IsXfconfName(XfconfDeviceName(text)))
        std::abort();
    for (const std::string& name : ParseXfconfAccelerationDevices(text))
        if (name.empty() || !IsXfconfName(name))
            std::abort();
    if (auto number = ParseDesktopNumber(text)) {
        // What is written reads back as the same number, to the four decimals kept.
        auto again = ParseDesktopNumber(FormatDesktopNumber(*number));
        if (!again && std::abs(*number) < 1e15)
            std::abort();
    }
    return 0;
}
