/*
 * Turns the model's current settings into an exchange profile, either saved through the profile
 * store or built as text in memory.
 */
#include "core/config/profile_export.h"

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/ini/profile_document.h"

FileStatus ExportProfile(const std::string& path)
{
    return SaveProfile(path, PROFILE_EXCHANGE);
}

std::string ExportedProfileText()
{
    ProfileDocument document = ProfileDocument::Parse({});
    const std::string section = "Config" + std::to_string(PROFILE_EXCHANGE);
    const ProfileValues values = ModelProfileValues();
    // Table order gives the keys the same order as a save.
    for (size_t i = 0; i < PROFILE_KEY_COUNT; ++i)
        document.Set(section, ProfileKeys()[i].name, std::to_string(values[i]));
    return document.Serialize();
}
