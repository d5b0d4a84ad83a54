/*
 * Ties each profile key to one atomic of the settings model through a single static table and
 * moves values between the two. Lookups go by the atomic's address, while ProfileValues is matched
 * to the table by position, so index i means the same setting in both. Storing into the model uses
 * the same conversion that callers can apply to a value alone, so both give the same number.
 * Nothing here enforces a range.
 */
#include "core/config/profile_keys.h"

#include "core/model/settings_limits.h"
#include "core/model/settings_model.h"

#include <cstdlib>

namespace {

constexpr size_t SHORT_BUFFER = 5; // most keys: 4 characters
constexpr size_t LONG_BUFFER = 10; // DPI_SET and DPI_SET_EN: 9 characters

constexpr ProfileKey Wide(const char* name, size_t bufferSize, int32_t max,
                          std::atomic<int32_t>& setting)
{
    return {name, bufferSize, 0, max, &setting, nullptr, false};
}

constexpr ProfileKey Narrow(const char* name, size_t bufferSize, int32_t max,
                            std::atomic<uint8_t>& setting, bool flag = false)
{
    return {name, bufferSize, 0, max, nullptr, &setting, flag};
}

// Matches by address, not by value. The pointer that a key leaves null cannot match, since callers
// pass the address of a real atomic. The result refers into the table itself, which the index
// functions rely on.
const ProfileKey& KeyOf(const void* setting)
{
    for (const ProfileKey& key : ProfileKeys())
        if (key.wide == setting || key.narrow == setting)
            return key;
    std::abort(); // every profile setting of the model has its key
}

} // namespace

const std::array<ProfileKey, PROFILE_KEY_COUNT>& ProfileKeys()
{
    // A row's position is its index in ProfileValues: g_dpiLevel is 7 and g_dpiSet[0] is 10. A
    // table one row short would still compile and end in a key with null pointers, so
    // PROFILE_KEY_COUNT must change along with the rows.
    static const std::array<ProfileKey, PROFILE_KEY_COUNT> keys = {
        Wide("K0", SHORT_BUFFER, MAX_FUNCTION_CODE, g_buttonFunction[0]),
        Wide("K1", SHORT_BUFFER, MAX_FUNCTION_CODE, g_buttonFunction[1]),
        Wide("K2", SHORT_BUFFER, MAX_FUNCTION_CODE, g_buttonFunction[2]),
        Wide("K3", SHORT_BUFFER, MAX_FUNCTION_CODE, g_buttonFunction[3]),
        Wide("K4", SHORT_BUFFER, MAX_FUNCTION_CODE, g_buttonFunction[4]),
        Wide("K5", SHORT_BUFFER, MAX_FUNCTION_CODE, g_buttonFunction[5]),
        Wide("K6", SHORT_BUFFER, MAX_FUNCTION_CODE, g_buttonFunction[6]),
        Wide("DPI_LEVEL", SHORT_BUFFER, DPI_LEVEL_COUNT - 1, g_dpiLevel),
        Wide("WHEEL_STATUS", SHORT_BUFFER, 1, g_wheelStatus),
        Wide("MACRO_MODE2", SHORT_BUFFER, 1, g_macroMode2),
        Narrow("DPI_SET0", LONG_BUFFER, DPI_STEP_COUNT - 1, g_dpiSet[0]),
        Narrow("DPI_SET_EN0", LONG_BUFFER, 1, g_dpiEnabled[0], true),
        Narrow("DPI_SET1", LONG_BUFFER, DPI_STEP_COUNT - 1, g_dpiSet[1]),
        Narrow("DPI_SET_EN1", LONG_BUFFER, 1, g_dpiEnabled[1], true),
        Narrow("DPI_SET2", LONG_BUFFER, DPI_STEP_COUNT - 1, g_dpiSet[2]),
        Narrow("DPI_SET_EN2", LONG_BUFFER, 1, g_dpiEnabled[2], true),
        Narrow("DPI_SET3", LONG_BUFFER, DPI_STEP_COUNT - 1, g_dpiSet[3]),
        Narrow("DPI_SET_EN3", LONG_BUFFER, 1, g_dpiEnabled[3], true),
        Narrow("LED_STATUS", SHORT_BUFFER, MAX_LED_MODE, g_ledStatus),
        Narrow("DPI_SPEED", SHORT_BUFFER, 9, g_pointerSpeed),
        Narrow("WHEEL_SPEED", SHORT_BUFFER, 9, g_wheelSpeed),
        Narrow("USB_SPEED", SHORT_BUFFER, 3, g_reportRate),
        Wide("FIRE_TIME", SHORT_BUFFER, MAX_FIRE_TIME, g_fireTime),
    };
    return keys;
}

const ProfileKey& ProfileKeyOf(const std::atomic<int32_t>& setting)
{
    return KeyOf(&setting);
}

const ProfileKey& ProfileKeyOf(const std::atomic<uint8_t>& setting)
{
    return KeyOf(&setting);
}

int32_t ProfileKeyValue(const ProfileKey& key)
{
    const int32_t value = key.wide != nullptr ? key.wide->load() : key.narrow->load();
    return key.flag ? (value != 0 ? 1 : 0) : value;
}

int32_t LoadedProfileKeyValue(const ProfileKey& key, int32_t value)
{
    // Flags are tested before any narrowing, so 256 gives a flag 1 and not its low byte 0. In a
    // plain narrow key 256 becomes 0 and 300 becomes 44.
    if (key.flag)
        return value != 0 ? 1 : 0;
    return key.wide != nullptr ? value : static_cast<uint8_t>(value);
}

void SetProfileKeyValue(const ProfileKey& key, int32_t value)
{
    value = LoadedProfileKeyValue(key, value);
    if (key.wide != nullptr)
        *key.wide = value;
    else
        *key.narrow = static_cast<uint8_t>(value);
}

ProfileValues ModelProfileValues()
{
    ProfileValues values{};
    // Each atomic is loaded on its own, so a change by another thread during the loop can give a
    // mix of old and new values.
    for (size_t i = 0; i < PROFILE_KEY_COUNT; ++i)
        values[i] = ProfileKeyValue(ProfileKeys()[i]);
    return values;
}

void SetModelProfileValues(const ProfileValues& values)
{
    for (size_t i = 0; i < PROFILE_KEY_COUNT; ++i)
        SetProfileKeyValue(ProfileKeys()[i], values[i]);
}

size_t ProfileKeyIndex(const std::atomic<int32_t>& setting)
{
    // The subtraction is valid because both addresses lie in the same static array.
    return static_cast<size_t>(&ProfileKeyOf(setting) - ProfileKeys().data());
}

size_t ProfileKeyIndex(const std::atomic<uint8_t>& setting)
{
    return static_cast<size_t>(&ProfileKeyOf(setting) - ProfileKeys().data());
}

// Places each value by its setting's looked-up index, so reordering the table does not disturb it.
// The atomics serve only as addresses for that lookup; the model's values are neither read nor
// changed.
ProfileValues BuiltInProfileValues()
{
    const BuiltInProfile& p = BUILT_IN_PROFILE;
    ProfileValues values{}; // MACRO_MODE2 0
    for (int i = 0; i < BUTTON_COUNT; ++i)
        values[ProfileKeyIndex(g_buttonFunction[i])] = g_defaultButtonFunctions[i];
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        values[ProfileKeyIndex(g_dpiSet[i])] = p.dpiSet[i];
        values[ProfileKeyIndex(g_dpiEnabled[i])] = p.dpiEnabled[i];
    }
    values[ProfileKeyIndex(g_dpiLevel)] = p.dpiLevel;
    values[ProfileKeyIndex(g_wheelStatus)] = p.wheelStatus;
    values[ProfileKeyIndex(g_ledStatus)] = p.ledStatus;
    values[ProfileKeyIndex(g_pointerSpeed)] = p.pointerSpeed;
    values[ProfileKeyIndex(g_wheelSpeed)] = p.wheelSpeed;
    values[ProfileKeyIndex(g_reportRate)] = p.reportRate;
    values[ProfileKeyIndex(g_fireTime)] = p.fireTime;
    return values;
}
