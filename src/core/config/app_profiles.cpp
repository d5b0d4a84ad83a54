/*
 * Keeps the rules that tie applications to profiles in one section of an ini file. Loading sorts
 * each key into the notify flag, the default, a rule or the refused list. Both writers end in
 * WriteKey, which changes a single key and turns profile 0 into its removal.
 */
#include "core/config/app_profiles.h"

#include "core/model/settings_model.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/files/text_chars.h"
#include "core/platform/files/text_lines.h"
#include "core/platform/ini/profile_file.h"

#include <cerrno>

namespace {

// A whole number 1..5, blanks around it allowed; 0 for anything else.
int32_t ProfileNumber(std::string_view text)
{
    // Exactly one digit may remain after trimming: " 3 " gives 3, while "03" and "12" give 0.
    text = Trim(text);
    if (text.size() != 1 || text[0] < '1' || text[0] > '5')
        return 0;
    return text[0] - '0';
}

FileStatus WriteKey(const std::string& path, std::string_view key, int32_t profile)
{
    // The range is not checked here, so callers must pass 0..5. For 0 the remove flag decides.
    ProfileWrite write{APP_PROFILES_SECTION, std::string(key), std::to_string(profile)};
    write.remove = profile == 0;
    return WriteProfileStrings(path, {write});
}

} // namespace

std::string AppProfilesPath()
{
    return g_exeDir + "/" + APP_PROFILES_FILE;
}

LoadedAppProfiles LoadAppProfiles(const std::string& path)
{
    LoadedAppProfiles loaded;
    const LoadedProfileFile file = LoadProfileFile(path, INI_FILE_MAX_BYTES);
    loaded.status = file.status;
    const ProfileDocument& doc = file.document;
    for (const std::string& key : doc.Keys(APP_PROFILES_SECTION)) {
        const std::string value = doc.Get(APP_PROFILES_SECTION, key, "", INI_FILE_MAX_BYTES);
        const int32_t profile = ProfileNumber(value);
        if (EqualIgnoringAsciiCase(key, APP_NOTIFY_KEY)) {
            // Any value but 1 means off, and none is listed as refused.
            loaded.profiles.notify = Trim(value) == "1";
        } else if (EqualIgnoringAsciiCase(key, APP_DEFAULT_KEY)) {
            // These spellings also parse to 0, so they must be told apart from a bad value: "none"
            // clears the default, "7" is refused.
            const bool none = Trim(value).empty() || EqualIgnoringAsciiCase(Trim(value), "none") ||
                              Trim(value) == "0";
            if (profile != 0 || none)
                loaded.profiles.defaultProfile = profile;
            else
                loaded.refused.push_back(key + "=" + value);
        } else if (profile != 0) {
            loaded.profiles.rules.push_back({key, profile});
        } else {
            loaded.refused.push_back(key + "=" + value);
        }
    }
    return loaded;
}

bool ValidAppName(std::string_view name)
{
    // The explicit length 4 keeps the NUL in the set, which would otherwise end the string. Outer
    // blanks are rejected too.
    return !name.empty() && Trim(name) == name &&
           name.find_first_of(std::string_view("=\r\n\0", 4)) == std::string_view::npos &&
           name.front() != ';' && name.front() != '[' &&
           !EqualIgnoringAsciiCase(name, APP_DEFAULT_KEY) &&
           !EqualIgnoringAsciiCase(name, APP_NOTIFY_KEY);
}

FileStatus WriteAppRule(const std::string& path, std::string_view name, int32_t profile)
{
    // Checked before writing, so a rule can't overwrite Default or Notify.
    if (!ValidAppName(name))
        return FileStatus::Failed(FileAction::Save, path, EINVAL);
    return WriteKey(path, name, profile);
}

FileStatus WriteAppDefault(const std::string& path, int32_t profile)
{
    return WriteKey(path, APP_DEFAULT_KEY, profile);
}
