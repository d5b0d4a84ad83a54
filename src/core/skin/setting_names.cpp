/*
 * Translates between setting values and the names the window shows for them. SettingNamesOf picks
 * the kind of names from a setting's address, LayoutNamesOf or ReadLayoutNames collects one
 * language's texts, and NamedValues pairs each named value with its text. ValuesNamed goes the
 * other way by searching those pairs, so a text can only stand for a value that NamedValues lists.
 * Macro names, DPI steps and report rates come from the settings model at the time of the call,
 * not from LayoutNames.
 */
#include "core/skin/setting_names.h"

#include "core/model/function_choice.h"
#include "core/model/macro_model.h"
#include "core/model/settings_model.h"
#include "core/platform/files/text_chars.h"
#include "core/platform/ini/text_codec.h"

#include <algorithm>

namespace {

// The main layout's items that name the buttons, in button order.
constexpr int FIRST_BUTTON_NAME_ITEM = 32;

// Compares addresses, not values: the pointer must be to an element of the array itself, and a
// copy of a setting matches nothing.
template <typename Setting, size_t N>
bool OneOf(const void* setting, const std::array<Setting, N>& settings)
{
    return std::any_of(settings.begin(), settings.end(),
                       [&](const Setting& s) { return setting == &s; });
}

// The result is a view into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

SettingNames SettingNamesOf(const void* setting)
{
    if (OneOf(setting, g_buttonFunction))
        return SettingNames::Function;
    if (OneOf(setting, g_dpiSet))
        return SettingNames::DpiStep;
    if (setting == &g_wheelStatus)
        return SettingNames::Wheel;
    if (setting == &g_ledStatus)
        return SettingNames::LedMode;
    if (setting == &g_reportRate)
        return SettingNames::ReportRate;
    return SettingNames::None;
}

LayoutNames LayoutNamesOf(const SkinLayouts& layouts)
{
    LayoutNames names;
    // A copy of the global as it stands now, so the main layout of the wanted language must be the
    // last one loaded.
    names.functions = g_functionNames;
    for (size_t i = 0; i < names.wheel.size(); ++i)
        names.wheel[i] = layouts.m_mainTexts[FIRST_WHEEL_ITEM + i];
    for (size_t i = 0; i < names.ledModes.size(); ++i)
        names.ledModes[i] = layouts.m_colourTexts[i];
    for (size_t i = 0; i < names.buttons.size(); ++i)
        names.buttons[i] = layouts.m_mainTexts[FIRST_BUTTON_NAME_ITEM + i];
    return names;
}

LayoutNames ReadLayoutNames(bool english, std::vector<Status>& messages)
{
    const auto kept = g_functionNames;
    // The main loader writes into this global. Emptying it first keeps the current language's
    // names out of the result when the main file cannot be read. Until it is restored below, other
    // code would see the wrong names.
    g_functionNames = {};
    SkinLayouts layouts;
    const auto add = [&](std::vector<Status> more) {
        messages.insert(messages.end(), more.begin(), more.end());
    };
    if (const RequiredProfileFile main = OpenLayoutFile(LayoutKind::Main, english); main.status)
        add(LoadMainLayout(main.document, layouts));
    else
        messages.push_back(main.status);
    if (const RequiredProfileFile colour = OpenLayoutFile(LayoutKind::Colour, english);
        colour.status)
        add(LoadColourLayout(colour.document, layouts));
    else
        messages.push_back(colour.status);
    // Has to come before the restore, since it copies the function names out of the global.
    LayoutNames names = LayoutNamesOf(layouts);
    g_functionNames = kept;
    return names;
}

std::string FunctionName(int32_t code, const std::array<std::string, FUNCTION_NAME_COUNT>& names)
{
    // Codes of 0 and below fail this test and are turned away by the next one, before IsUserMacro
    // is asked.
    if (code > 0 && code < FIRST_USER_MACRO_FUNCTION)
        return names[code];
    const int macro = code - FIRST_USER_MACRO_FUNCTION;
    if (code < FIRST_USER_MACRO_FUNCTION || !IsUserMacro(macro))
        return {};
    const std::u16string name = MacroName(g_macros[macro]);
    // The record holds UTF-16LE, as this (little-endian) machine holds char16_t.
    return DecodeText(std::string_view(reinterpret_cast<const char*>(name.data()),
                                       name.size() * sizeof(char16_t)),
                      TextEncoding::Utf16Le);
}

std::vector<std::pair<int32_t, std::string>> NamedValues(SettingNames kind,
                                                         const LayoutNames& names)
{
    std::vector<std::pair<int32_t, std::string>> named;
    // Values with an empty name are dropped here, so a missing layout text leaves its value out of
    // the list.
    const auto add = [&](int32_t value, std::string name) {
        if (!name.empty())
            named.emplace_back(value, std::move(name));
    };
    switch (kind) {
    case SettingNames::None:
        break;
    case SettingNames::Function: {
        // What the function menu offers: its first rows and the members of its groups.
        std::vector<int32_t> codes;
        for (int row = 1; row <= LAST_FUNCTION_ROW; ++row)
            codes.push_back(row);
        // The top rows are codes themselves, while a group's member gets its code from
        // SubMenuCode. The user macros offered depend on g_macroCount at this moment.
        for (int group = FIRST_GROUP_ROW; group <= LAST_GROUP_ROW; ++group)
            for (int row = 1; row <= SubMenuRowCount(group, g_macroCount); ++row)
                codes.push_back(SubMenuCode(group, row));
        // Rows and groups are collected in menu order; the sort gives the value order the header
        // promises.
        std::sort(codes.begin(), codes.end());
        for (const int32_t code : codes)
            add(code, FunctionName(code, names.functions));
        break;
    }
    // DPI steps, like report rates, are named by their numbers, so every language gives the same
    // names.
    case SettingNames::DpiStep:
        for (int32_t step = 0; step < DPI_STEP_COUNT; ++step)
            add(step, std::to_string(g_dpiStepValues[step]));
        break;
    case SettingNames::Wheel:
        for (size_t i = 0; i < names.wheel.size(); ++i)
            add(static_cast<int32_t>(i), names.wheel[i]);
        break;
    case SettingNames::LedMode:
        for (size_t i = 0; i < names.ledModes.size(); ++i)
            add(static_cast<int32_t>(i), names.ledModes[i]);
        break;
    case SettingNames::ReportRate:
        for (int32_t level = 0; level < REPORT_RATE_COUNT; ++level)
            add(level, std::to_string(g_reportRateValues[level]));
        break;
    }
    return named;
}

std::vector<int32_t> ValuesNamed(SettingNames kind, std::string_view text,
                                 const std::vector<const LayoutNames*>& languages)
{
    const std::string_view wanted = Trimmed(text);
    std::vector<int32_t> values;
    // A layout text made only of blanks passes the empty-name test in NamedValues and trims to
    // nothing, so a blank text would match it without this return.
    if (wanted.empty())
        return values;
    for (const LayoutNames* names : languages)
        for (const auto& [value, name] : NamedValues(kind, *names))
            if (EqualIgnoringAsciiCase(Trimmed(name), wanted))
                values.push_back(value);
    // A value whose name matches in two languages is found twice. Sorting first matters because
    // unique only drops neighbours: 3, 5, 3 becomes 3, 3, 5 and then 3, 5.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}
