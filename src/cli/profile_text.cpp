#include "cli/profile_text.h"

#include "cli/status_line.h"
#include "core/config/profile_keys.h"
#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"
#include "core/skin/skin_layout.h"

#include <cstdio>

namespace {

// Main layout items holding the button names and the two wheel settings; the colour layout's
// first items name the LED modes.
constexpr int FIRST_BUTTON_NAME_ITEM = 32;

std::string Or(const std::string& name, const std::string& fallback)
{
    return name.empty() ? fallback : name;
}

std::string Line(const std::string& label, const std::string& value, const std::string& key)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "  %-16s %-28s %s\n", label.c_str(), value.c_str(),
                  key.c_str());
    return buffer;
}

// "KEY=value", the way `set` takes the setting.
template <typename T> std::string Assignment(const std::atomic<T>& setting)
{
    const ProfileKey& key = ProfileKeyOf(setting);
    return std::string(key.name) + "=" + std::to_string(ProfileKeyValue(key));
}

std::string FunctionName(int32_t code)
{
    const std::string number = "function " + std::to_string(code);
    if (code < 1 || code >= FUNCTION_NAME_COUNT)
        return code == 0 ? "none" : number;
    return Or(g_functionNames[code], number);
}

} // namespace

std::string ProfileText(int32_t number, bool current)
{
    // A missing layout file says so on standard error; the numbers still tell everything.
    SkinLayouts layouts;
    const LayoutLoad main = LoadMainLayout(layouts);
    const LayoutLoad colour = LoadColourLayout(layouts);
    PrintStatus(main.messages, g_englishUi == 1);
    PrintStatus(colour.messages, g_englishUi == 1);
    const bool mainNames = main.loaded;
    const bool colourNames = colour.loaded;
    auto mainText = [&](int item) { return mainNames ? layouts.m_mainTexts[item] : ""; };

    std::string text = "Profile " + std::to_string(number) + (current ? " (current)" : "") + "\n";
    text += "Buttons\n";
    for (int b = 0; b < BUTTON_COUNT; ++b) {
        const int32_t f = g_buttonFunction[b];
        text += Line(Or(mainText(FIRST_BUTTON_NAME_ITEM + b), "Button " + std::to_string(b)),
                     mainNames ? FunctionName(f) : "function " + std::to_string(f),
                     Assignment(g_buttonFunction[b]));
    }
    text += "DPI levels\n";
    for (int l = 0; l < DPI_LEVEL_COUNT; ++l) {
        const int step = g_dpiSet[l];
        std::string value = std::to_string(DpiForDeviceCode(DpiStepCode(step))) + " DPI, " +
                            (g_dpiEnabled[l] ? "on" : "off");
        if (g_dpiLevel == l)
            value += ", current";
        text += Line("Level " + std::to_string(l + 1), value,
                     Assignment(g_dpiSet[l]) + " " + Assignment(g_dpiEnabled[l]));
    }
    text +=
        Line("Current level", "Level " + std::to_string(g_dpiLevel + 1), Assignment(g_dpiLevel));

    text += "Other settings\n";
    const int32_t wheel = g_wheelStatus;
    const std::string wheelName = wheel == 0 || wheel == 1 ? Or(mainText(FIRST_WHEEL_ITEM + wheel),
                                                                wheel ? "Reverse" : "Standard")
                                                           : "setting " + std::to_string(wheel);
    text += Line("Wheel", wheelName, Assignment(g_wheelStatus));
    const int led = g_ledStatus;
    const std::string ledName =
        led < LED_MODE_ITEM_COUNT && colourNames && !layouts.m_colourTexts[led].empty()
            ? layouts.m_colourTexts[led]
            : "mode " + std::to_string(led);
    text += Line("LED mode", ledName, Assignment(g_ledStatus));
    text += Line("Fire time", std::to_string(g_fireTime.load()) + " ms", Assignment(g_fireTime));
    text += Line("Pointer speed", std::to_string(g_pointerSpeed + 1) + " of 10",
                 Assignment(g_pointerSpeed));
    text += Line("Wheel lines", std::to_string(g_wheelSpeed + 1), Assignment(g_wheelSpeed));
    text += Line("Report rate", "level " + std::to_string(g_reportRate + 1) + " of 4",
                 Assignment(g_reportRate));
    text += Line("Macro repeat", g_macroMode2 ? "while the button is held" : "as recorded",
                 Assignment(g_macroMode2));
    return text;
}
