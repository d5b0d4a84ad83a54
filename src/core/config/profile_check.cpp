/*
 * Tests a whole profile against the ranges of the key table, then against the rules that tie
 * settings together, and stops at the first fault. Clamping repairs ranges only, so a clamped
 * profile can still lack a left click or an enabled DPI level.
 */
#include "core/config/profile_check.h"

#include "core/model/function_choice.h"
#include "core/model/settings_model.h"

#include <algorithm>

namespace {

// The value that values holds for a setting of the settings model.
template <typename Setting> int32_t ValueOf(const ProfileValues& values, const Setting& setting)
{
    return values[ProfileKeyIndex(setting)];
}

} // namespace

Status CheckProfile(const ProfileValues& values)
{
    const auto& keys = ProfileKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (values[i] < keys[i].min || values[i] > keys[i].max)
            return {MessageId::ProfileOutOfRange,
                    {keys[i].name, std::to_string(values[i]),
                     std::to_string(keys[i].min) + ".." + std::to_string(keys[i].max)}};
    bool leftClick = false;
    for (int button = 0; button < BUTTON_COUNT; ++button)
        leftClick |= ValueOf(values, g_buttonFunction[button]) == PRIMARY_CLICK_FUNCTION;
    if (!leftClick)
        return {MessageId::ProfileNoLeftClick};
    bool anyLevel = false;
    for (int level = 0; level < DPI_LEVEL_COUNT; ++level)
        anyLevel |= ValueOf(values, g_dpiEnabled[level]) != 0;
    if (!anyLevel)
        return {MessageId::ProfileNoDpiLevel};
    // The range loop has already returned for a level outside 0..DPI_LEVEL_COUNT - 1, so it can
    // index g_dpiEnabled here; without that order the read could leave the array.
    const int32_t level = ValueOf(values, g_dpiLevel);
    if (ValueOf(values, g_dpiEnabled[level]) == 0)
        return {MessageId::ProfileDpiLevelOff, {std::to_string(level)}};
    return {};
}

bool IsUnusableProfile(const Status& problem)
{
    // Ranges are reported first, so for unclamped values false does not rule out a missing left
    // click.
    return problem.id == MessageId::ProfileNoLeftClick ||
           problem.id == MessageId::ProfileNoDpiLevel;
}

ProfileValues ClampedToRanges(ProfileValues values)
{
    const auto& keys = ProfileKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        values[i] = std::clamp(values[i], keys[i].min, keys[i].max);
    return values;
}
