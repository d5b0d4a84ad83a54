/*
 * Both calls load a profile into memory; CancelToApplied also writes the DPI level before the
 * load, which would otherwise bring back the stored one.
 */
#include "core/session/current_profile.h"

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"

Status CancelToApplied(const std::string& configPath)
{
    SaveDpiLevel(configPath, PROFILE_APPLIED);
    Status loaded = LoadProfile(configPath, PROFILE_APPLIED, false);
    // The file is written again only when this call reports true.
    if (KeepCurrentDpiLevelOn())
        SaveDpiLevel(configPath, PROFILE_APPLIED);
    return loaded;
}

Status SelectProfile(const std::string& configPath, int32_t profile)
{
    g_curConfig = profile;
    return LoadProfile(configPath, profile, false);
}
