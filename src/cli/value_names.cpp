/*
 * Translates setting values to names and back, using name tables that are loaded once. The first
 * call that needs them goes through Names, which reads the layout files and user macros and prints
 * what failed; later calls reuse the result. The interface language and the macro file path must
 * therefore be set before that first call. In both directions a name counts only if it stands for
 * exactly one value across all loaded languages.
 */
#include "cli/value_names.h"

#include "cli/json.h"
#include "cli/status_line.h"
#include "core/macro/macro_file.h"
#include "core/model/settings_model.h"

#include <algorithm>

namespace {

struct Languages {
    LayoutNames interface;
    LayoutNames english;
    // These point at the two members above, so a copy of the struct would still point into the
    // original.
    std::vector<const LayoutNames*> all; // the interface language first
};

const Languages& Names()
{
    static Languages languages;
    static bool read = false;
    if (read)
        return languages;
    // Set before the reading starts, so files that fail are not read again and their messages
    // appear once.
    read = true;
    const bool english = g_englishUi == 1;
    std::vector<Status> messages;
    languages.interface = ReadLayoutNames(english, messages);
    languages.all.push_back(&languages.interface);
    // With an English interface the second table stays empty and the list has one entry.
    if (!english) {
        languages.english = ReadLayoutNames(true, messages);
        languages.all.push_back(&languages.english);
    }
    // Without a macro file there are no user macros, as in the window.
    if (const Status macros = ReadUserMacroFile(g_macroFilePath);
        !macros && macros.id != MessageId::ConfigFileMissing)
        messages.push_back(macros);
    PrintStatus(messages, english);
    return languages;
}

SettingNames NamesOf(const ProfileKey& key)
{
    // A key refers to its setting through one of two pointers; the address alone tells which kind
    // of names applies.
    return SettingNamesOf(key.wide != nullptr ? static_cast<const void*>(key.wide)
                                              : static_cast<const void*>(key.narrow));
}

const char* WhatIsNamed(SettingNames kind)
{
    switch (kind) {
    case SettingNames::Function:
        return "a function's name";
    case SettingNames::DpiStep:
        return "a DPI";
    case SettingNames::Wheel:
        return "a wheel direction";
    case SettingNames::LedMode:
        return "an LED mode";
    case SettingNames::ReportRate:
        return "a report rate in Hz";
    case SettingNames::None:
        break;
    }
    return "a name";
}

std::string AcceptedNames(const ProfileKey& key)
{
    std::string list;
    for (const std::string& name : AcceptedValueNames(key))
        list += (list.empty() ? "" : ", ") + JsonString(name);
    return list;
}

} // namespace

std::vector<std::string> AcceptedValueNames(const ProfileKey& key)
{
    const SettingNames kind = NamesOf(key);
    std::vector<std::string> accepted;
    // A name shared by both languages for the same value is kept once. One that means 2 in one
    // language and 5 in the other yields two values and is left out.
    for (const LayoutNames* names : Names().all)
        for (const auto& [value, name] : NamedValues(kind, *names))
            if (ValuesNamed(kind, name, Names().all).size() == 1 &&
                std::find(accepted.begin(), accepted.end(), name) == accepted.end())
                accepted.push_back(name);
    return accepted;
}

const LayoutNames& InterfaceNames()
{
    return Names().interface;
}

std::string ValueName(const ProfileKey& key, int32_t value)
{
    const SettingNames kind = NamesOf(key);
    // The first entry for the value decides: if its name is ambiguous or not valid UTF-8, the
    // result is empty and later entries are not tried.
    for (const auto& [named, name] : NamedValues(kind, Names().interface))
        if (named == value)
            return IsValidUtf8(name) &&
                           ValuesNamed(kind, name, Names().all) == std::vector<int32_t>{value}
                       ? name
                       : std::string();
    return {};
}

std::optional<int32_t> ValueByName(const ProfileKey& key, std::string_view text, std::string* error)
{
    const SettingNames kind = NamesOf(key);
    if (kind == SettingNames::None)
        return std::nullopt;
    const std::vector<int32_t> values = ValuesNamed(kind, text, Names().all);
    if (values.size() == 1)
        return values[0];
    const std::string range = std::to_string(key.min) + ".." + std::to_string(key.max);
    // For a range of 0..1 the message reads like: KEY needs a number 0..1 or a wheel direction
    // ("Standard", "Reverse"), not "up".
    if (values.empty()) {
        *error = std::string(key.name) + " needs a number " + range + " or " + WhatIsNamed(kind) +
                 " (" + AcceptedNames(key) + "), not " + JsonString(text);
        return std::nullopt;
    }
    // At least two values are left here, and listing them, as in "2, 5", shows which numbers to
    // choose from.
    std::string numbers;
    for (const int32_t value : values)
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(value);
    *error = std::string(key.name) + ": " + JsonString(text) + " names more than one value (" +
             numbers + "); give the number instead";
    return std::nullopt;
}
