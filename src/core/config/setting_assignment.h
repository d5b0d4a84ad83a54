// `tz608ctl set`: KEY=VALUE arguments that change single settings of a profile. The keys are the
// profile keys of config.ini (ProfileKeys()), in any case; a value is a decimal number within the
// setting's range.
#pragma once

#include "core/config/profile_keys.h"
#include "core/config/profile_store.h"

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

// Changes profile `number` of the config.ini at path by the assignments, as one read-change-write
// under the file's lock (ChangeProfileValues) that saves only a profile CheckProfile passes. The
// settings model is left alone.
ProfileChange AssignStoredProfile(const std::string& path, int32_t number,
                                  const std::vector<SettingAssignment>& assignments);
