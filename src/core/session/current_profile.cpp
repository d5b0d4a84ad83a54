#include "core/session/current_profile.h"

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"

void CancelToApplied(const std::string& configPath)
{
    SaveDpiLevel(configPath, PROFILE_APPLIED);
    LoadProfile(configPath, PROFILE_APPLIED, false);
    if (KeepCurrentDpiLevelOn())
        SaveDpiLevel(configPath, PROFILE_APPLIED);
}

void SelectProfile(const std::string& configPath, int32_t profile)
{
    g_curConfig = profile;
    LoadProfile(configPath, profile, false);
}
