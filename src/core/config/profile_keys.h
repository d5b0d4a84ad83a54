// The settings a profile section of config.ini holds: one key each, in the order a save writes
// them. Loads, saves, `tz608ctl set` and `tz608ctl show` all go through this one table.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

struct ProfileKey {
    const char* name;  // as config.ini spells it
    size_t bufferSize; // what a read takes, with its terminating zero
    int32_t min;       // the range the window keeps the setting in, and `tz608ctl set` accepts
    int32_t max;
    // The setting in the settings model: exactly one of the two is set.
    std::atomic<int32_t>* wide;
    std::atomic<uint8_t>* narrow;
    bool flag; // kept and written as 0 or 1
};

constexpr size_t PROFILE_KEY_COUNT = 23;
const std::array<ProfileKey, PROFILE_KEY_COUNT>& ProfileKeys();

// The key of a profile setting of the settings model (g_dpiLevel, g_dpiSet[2], ...).
const ProfileKey& ProfileKeyOf(const std::atomic<int32_t>& setting);
const ProfileKey& ProfileKeyOf(const std::atomic<uint8_t>& setting);

// The setting's value as a save writes it: a flag as 0 or 1.
int32_t ProfileKeyValue(const ProfileKey& key);

// Sets the setting as a load does, without a range check: a narrow setting takes the value's low
// byte, a flag 1 for any value but 0.
void SetProfileKeyValue(const ProfileKey& key, int32_t value);

// A whole profile as values, in the order of ProfileKeys(), each as a save writes it: for a
// profile other than the one in the settings model (a stored profile a client changes), and to
// compare a stored profile with the model's.
using ProfileValues = std::array<int32_t, PROFILE_KEY_COUNT>;

ProfileValues ModelProfileValues();
// Puts the values into the settings model as a load does.
void SetModelProfileValues(const ProfileValues& values);

// What a setting holds once `value` is loaded into it: a narrow setting the low byte, a flag 1
// for anything but 0.
int32_t LoadedProfileKeyValue(const ProfileKey& key, int32_t value);

// The index of a setting's key in ProfileKeys().
size_t ProfileKeyIndex(const std::atomic<int32_t>& setting);
size_t ProfileKeyIndex(const std::atomic<uint8_t>& setting);

// The built-in profile (see BUILT_IN_PROFILE) as a load of a missing user profile gives it:
// the default button functions, MACRO_MODE2 0.
ProfileValues BuiltInProfileValues();
