/*
 * Turns KEY=VALUE texts into pairs of key index and number, then puts them either into the
 * settings model or into a stored profile. Parsing comes first and touches neither: the first bad
 * argument ends it with a reason in *error, so a caller holds a complete list or nothing. The
 * index into ProfileKeys() ties the steps together, as parsing finds it and both ways of applying
 * use it to reach the key again.
 */
#include "core/config/setting_assignment.h"

#include "core/config/profile_check.h"
#include "core/config/profile_keys.h"
#include "core/model/settings_model.h"

#include <algorithm>
#include <cctype>

namespace {

// Only the characters of a are raised to upper case, so b has to be upper case already: "abc"
// matches "ABC", while nothing matches "Abc". The size test comes first because std::equal would
// read past the end of a shorter b.
bool SameKey(std::string_view a, const char* b)
{
    const std::string_view other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               // std::toupper is undefined for negative values, which a plain char can hold for
               // non-ASCII text; hence the cast.
               return std::toupper(static_cast<unsigned char>(x)) == y;
           });
}

} // namespace

std::optional<size_t> ProfileKeyNamed(std::string_view name)
{
    const auto& keys = ProfileKeys();
    const auto key = std::find_if(keys.begin(), keys.end(),
                                  [&](const ProfileKey& k) { return SameKey(name, k.name); });
    if (key == keys.end())
        return std::nullopt;
    return static_cast<size_t>(key - keys.begin());
}

std::optional<SettingAssignment> ParseAssignment(std::string_view text, std::string* error,
                                                 const ValueNameReader& byName)
{
    // The first '=' splits the text, so "A=1=2" has the value "1=2", which then fails as a plain
    // number.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        *error = "\"" + std::string(text) + "\" is not KEY=VALUE";
        return std::nullopt;
    }
    const std::string_view name = text.substr(0, equals);
    const std::string_view value = text.substr(equals + 1);
    const std::optional<size_t> index = ProfileKeyNamed(name);
    if (!index) {
        *error = "unknown key \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    const ProfileKey* key = &ProfileKeys()[*index];
    const std::string range = std::to_string(key->min) + ".." + std::to_string(key->max);
    int32_t number = 0;
    // Plain decimal digits only: no sign, blanks or trailing text; six digits are past every range.
    if (value.empty() || value.size() > 6 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Text left from an earlier call would pass for the reader's own reason below, where an
        // empty error selects the general message.
        error->clear();
        const std::optional<int32_t> named =
            byName && !value.empty() ? byName(*key, value, error) : std::optional<int32_t>();
        if (!named) {
            if (error->empty())
                *error = std::string(key->name) + " needs a number " + range + ", not \"" +
                         std::string(value) + "\"";
            return std::nullopt;
        }
        number = *named;
    } else {
        // "042" runs through 0, 4 and 42. Six digits give at most 999999, so the sum cannot
        // overflow.
        for (char c : value)
            number = number * 10 + (c - '0');
    }
    // A number past the range may still be a name: a DPI, a report rate in Hz.
    if (number < key->min || number > key->max) {
        // The reader's reason is dropped here; if it finds no name, the range message is the one
        // reported.
        std::string ignored;
        if (const auto named = byName ? byName(*key, value, &ignored) : std::nullopt)
            return SettingAssignment{static_cast<int>(*index), *named};
        *error = std::string(key->name) + "=" + std::to_string(number) + " is outside " + range;
        return std::nullopt;
    }
    return SettingAssignment{static_cast<int>(*index), number};
}

std::optional<std::vector<SettingAssignment>>
ParseAssignments(const std::vector<std::string>& arguments, std::string* error,
                 const ValueNameReader& byName)
{
    std::vector<SettingAssignment> result;
    for (const std::string& argument : arguments) {
        auto assignment = ParseAssignment(argument, error, byName);
        if (!assignment)
            return std::nullopt;
        // Indices are compared, not spellings, so the same key in upper and lower case still
        // counts as given twice.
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
    // All values go in before the single check, so CheckProfile judges the finished combination
    // and not the steps towards it.
    return ChangeProfileValues(path, number, [&](ProfileValues& values) {
        for (const SettingAssignment& a : assignments)
            values[a.key] = LoadedProfileKeyValue(ProfileKeys()[a.key], a.value);
        return CheckProfile(values);
    });
}
