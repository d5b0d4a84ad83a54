// `tz608ctl set`: KEY=VALUE arguments that change single settings of a profile. The keys are the
// profile keys of config.ini (ProfileKeys()), in any case; a value is a decimal number within the
// setting's range.
#pragma once

#include "core/config/profile_keys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SettingAssignment {
    int key = 0; // index into ProfileKeys()
    int32_t value = 0;
};

// Parses one argument; on failure returns nothing and says why in *error.
std::optional<SettingAssignment> ParseAssignment(std::string_view text, std::string* error);

// Parses all arguments; a key given twice is refused. Nothing is changed anywhere.
std::optional<std::vector<SettingAssignment>>
ParseAssignments(const std::vector<std::string>& arguments, std::string* error);

// Puts the values into the settings model.
void ApplyAssignments(const std::vector<SettingAssignment>& assignments);

// What the window never lets a profile be: no button with the primary click (function 1), no
// DPI level switched on, or a current DPI level that is off. Empty when the settings in the
// model are fine.
std::string ProfileProblem();
// The same for a profile given as values.
std::string ProfileProblem(const ProfileValues& values);
