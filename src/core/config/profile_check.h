// The one check of a whole profile, for every way a profile comes in: `tz608ctl set`, an import
// (the window's and tz608ctl's) and a load from config.ini.
#pragma once

#include "core/config/profile_keys.h"
#include "core/platform/diag/status.h"

// The first thing wrong with the profile, or success: a value outside its key's range
// (ProfileOutOfRange), no button with the left click (ProfileNoLeftClick), no DPI level
// switched on (ProfileNoDpiLevel), or a current DPI level that is off (ProfileDpiLevelOff).
Status CheckProfile(const ProfileValues& values);

// True for the two faults that leave the mouse unusable: no left click, or no DPI level on.
bool IsUnusableProfile(const Status& problem);

// Each value brought into its key's range, the nearest end for one outside it. The function
// codes 53 and 54 do nothing, as every code above 52 does, so K0..K6 keep their meaning.
ProfileValues ClampedToRanges(ProfileValues values);
