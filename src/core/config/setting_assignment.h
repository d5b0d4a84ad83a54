// `tz608ctl set`: KEY=VALUE arguments that change single settings of a profile. The keys are the
// profile keys of config.ini (ProfileKeys()), in any case; a value is a decimal number within the
// setting's range, or what a caller's ValueNameReader turns into one.
#pragma once

#include "core/config/profile_keys.h"
#include "core/config/profile_store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SettingAssignment {
    int key = 0; // index into ProfileKeys()
    int32_t value = 0;
};

// The index into ProfileKeys() of the key `name` spells in any case; nothing for no key.
std::optional<size_t> ProfileKeyNamed(std::string_view name);

// The value that a text other than a plain number stands for with the key (a name), or nothing
// and why in *error. An error left empty says that the key takes only numbers.
using ValueNameReader =
    std::function<std::optional<int32_t>(const ProfileKey&, std::string_view, std::string*)>;

// Parses one argument; on failure returns nothing and says why in *error. A value that is not a
// plain number goes to byName when there is one; the value it gives is range-checked as a number.
std::optional<SettingAssignment> ParseAssignment(std::string_view text, std::string* error,
                                                 const ValueNameReader& byName = {});

// Parses all arguments; a key given twice is refused. Nothing is changed anywhere.
std::optional<std::vector<SettingAssignment>>
ParseAssignments(const std::vector<std::string>& arguments, std::string* error,
                 const ValueNameReader& byName = {});

// Puts the values into the settings model.
void ApplyAssignments(const std::vector<SettingAssignment>& assignments);

// Changes profile `number` of the config.ini at path by the assignments, as one read-change-write
// under the file's lock (ChangeProfileValues) that saves only a profile CheckProfile passes. The
// settings model is left alone.
ProfileChange AssignStoredProfile(const std::string& path, int32_t number,
                                  const std::vector<SettingAssignment>& assignments);
