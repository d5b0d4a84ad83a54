/*
 * Renders the settings held in the model's global variables, either as an aligned table for people
 * or as one JSON object for scripts. The table names each setting by hand and sends it through
 * Line, which joins a label, a readable value and the matching assignment. The JSON walks the key
 * table instead, so it holds exactly what ProfileKeys lists. Both only read the model and just
 * print the number and current flag, so the caller must have loaded that profile first.
 */
#include "cli/profile_text.h"

#include "cli/json.h"
#include "cli/value_names.h"
#include "core/config/profile_keys.h"
#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"
#include "core/skin/skin_layout.h"

#include <cstdio>

namespace {

std::string Or(const std::string& name, const std::string& fallback)
{
    return name.empty() ? fallback : name;
}

// The value is taken by copy because it is cleaned in place. The padding counts bytes, so a name
// with multibyte characters takes fewer visible columns than its field.
std::string Line(const std::string& label, std::string value, const std::string& key)
{
    // A macro's name comes from a file: no control character of it reaches the terminal.
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "  %-16s %-28s %s\n", label.c_str(), value.c_str(),
                  key.c_str());
    return buffer;
}

// "KEY=value", the way `set` takes the setting.
template <typename T> std::string Assignment(const std::atomic<T>& setting)
{
    // The key is looked up from the setting object itself, so it must be one that the key table
    // holds.
    const ProfileKey& key = ProfileKeyOf(setting);
    return std::string(key.name) + "=" + std::to_string(ProfileKeyValue(key));
}

// Code 0 is answered before the lookup; a code without a name, say 17, becomes "function 17".
std::string FunctionText(int32_t code, const LayoutNames& names)
{
    if (code == 0)
        return "none";
    return Or(FunctionName(code, names.functions), "function " + std::to_string(code));
}

} // namespace

std::string ProfileText(int32_t number, bool current)
{
    // A missing layout file says so on standard error; the numbers still tell everything.
    const LayoutNames& names = InterfaceNames();
    std::string text = "Profile " + std::to_string(number) + (current ? " (current)" : "") + "\n";
    text += "Buttons\n";
    for (int b = 0; b < BUTTON_COUNT; ++b) {
        const int32_t f = g_buttonFunction[b];
        text += Line(Or(names.buttons[b], "Button " + std::to_string(b)), FunctionText(f, names),
                     Assignment(g_buttonFunction[b]));
    }
    text += "DPI levels\n";
    for (int l = 0; l < DPI_LEVEL_COUNT; ++l) {
        // The setting holds a step, not a DPI: it goes through the device code to reach the number
        // shown.
        const int step = g_dpiSet[l];
        std::string value = std::to_string(DpiForDeviceCode(DpiStepCode(step))) + " DPI, " +
                            (g_dpiEnabled[l] ? "on" : "off");
        if (g_dpiLevel == l)
            value += ", current";
        // Levels count from 0 in the model and from 1 in the label, while the assignment keeps the
        // stored number: index 2 reads "Level 3".
        text += Line("Level " + std::to_string(l + 1), value,
                     Assignment(g_dpiSet[l]) + " " + Assignment(g_dpiEnabled[l]));
    }
    text +=
        Line("Current level", "Level " + std::to_string(g_dpiLevel + 1), Assignment(g_dpiLevel));

    text += "Other settings\n";
    const int32_t wheel = g_wheelStatus;
    // Only 0 and 1 may index the wheel names; any other number is shown as it is.
    const std::string wheelName = wheel == 0 || wheel == 1
                                      ? Or(names.wheel[wheel], wheel ? "Reverse" : "Standard")
                                      : "setting " + std::to_string(wheel);
    text += Line("Wheel", wheelName, Assignment(g_wheelStatus));
    const int led = g_ledStatus;
    const std::string ledName = led < LED_MODE_ITEM_COUNT && !names.ledModes[led].empty()
                                    ? names.ledModes[led]
                                    : "mode " + std::to_string(led);
    text += Line("LED mode", ledName, Assignment(g_ledStatus));
    text += Line("Fire time", std::to_string(g_fireTime.load()) + " ms", Assignment(g_fireTime));
    // The stored speed starts at 0, so 0 reads "1 of 10" and 9 reads "10 of 10".
    text += Line("Pointer speed", std::to_string(g_pointerSpeed + 1) + " of 10",
                 Assignment(g_pointerSpeed));
    text += Line("Wheel lines", std::to_string(g_wheelSpeed + 1), Assignment(g_wheelSpeed));
    // The rate indexes a table, so the bound is checked on the same copy that is then used.
    const int rate = g_reportRate;
    text += Line("Report rate",
                 rate < REPORT_RATE_COUNT ? std::to_string(g_reportRateValues[rate]) + " Hz"
                                          : "level " + std::to_string(rate),
                 Assignment(g_reportRate));
    text += Line("Macro repeat", g_macroMode2 ? "while the button is held" : "as recorded",
                 Assignment(g_macroMode2));
    return text;
}

std::string ProfileJson(int32_t number, bool current)
{
    std::string json = "{";
    std::string names;
    for (const ProfileKey& key : ProfileKeys()) {
        const int32_t value = ProfileKeyValue(key);
        // The trailing comma is right even after the last key, because "names" always follows.
        json += JsonString(key.name) + ": " + std::to_string(value) + ", ";
        if (const std::string name = ValueName(key, value); !name.empty())
            names += (names.empty() ? "" : ", ") + JsonString(key.name) + ": " + JsonString(name);
    }
    json += "\"names\": {" + names + "}, \"profile\": {\"number\": " + std::to_string(number) +
            ", \"current\": " + (current ? "true" : "false") + "}}\n";
    return json;
}
