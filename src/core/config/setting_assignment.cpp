#include "core/config/setting_assignment.h"

#include "core/config/profile_check.h"
#include "core/config/profile_keys.h"
#include "core/model/settings_model.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameKey(std::string_view a, const char* b)
{
    const std::string_view other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == y;
           });
}

} // namespace

std::optional<SettingAssignment> ParseAssignment(std::string_view text, std::string* error)
{
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        *error = "\"" + std::string(text) + "\" is not KEY=VALUE";
        return std::nullopt;
    }
    const std::string_view name = text.substr(0, equals);
    const std::string_view value = text.substr(equals + 1);
    const auto& keys = ProfileKeys();
    const auto key = std::find_if(keys.begin(), keys.end(),
                                  [&](const ProfileKey& k) { return SameKey(name, k.name); });
    if (key == keys.end()) {
        *error = "unknown key \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    const std::string range = std::to_string(key->min) + ".." + std::to_string(key->max);
    // Plain decimal digits only: no sign, blanks or trailing text; six digits are past every range.
    if (value.empty() || value.size() > 6 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        *error = std::string(key->name) + " needs a number " + range + ", not \"" +
                 std::string(value) + "\"";
        return std::nullopt;
    }
    int32_t number = 0;
    for (char c : value)
        number = number * 10 + (c - '0');
    if (number < key->min || number > key->max) {
        *error = std::string(key->name) + "=" + std::to_string(number) + " is outside " + range;
        return std::nullopt;
    }
    return SettingAssignment{static_cast<int>(key - keys.begin()), number};
}

std::optional<std::vector<SettingAssignment>>
ParseAssignments(const std::vector<std::string>& arguments, std::string* error)
{
    std::vector<SettingAssignment> result;
    for (const std::string& argument : arguments) {
        auto assignment = ParseAssignment(argument, error);
        if (!assignment)
            return std::nullopt;
        for (const SettingAssignment& earlier : result)
            if (earlier.key == assignment->key) {
                *error = std::string(ProfileKeys()[assignment->key].name) + " is given twice";
                return std::nullopt;
            }
        result.push_back(*assignment);
    }
    if (result.empty()) {
        *error = "no KEY=VALUE given";
        return std::nullopt;
    }
    return result;
}

void ApplyAssignments(const std::vector<SettingAssignment>& assignments)
{
    for (const SettingAssignment& a : assignments)
        SetProfileKeyValue(ProfileKeys()[a.key], a.value);
}

ProfileChange AssignStoredProfile(const std::string& path, int32_t number,
                                  const std::vector<SettingAssignment>& assignments)
{
    return ChangeProfileValues(path, number, [&](ProfileValues& values) {
        for (const SettingAssignment& a : assignments)
            values[a.key] = LoadedProfileKeyValue(ProfileKeys()[a.key], a.value);
        return CheckProfile(values);
    });
}
