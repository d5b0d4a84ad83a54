// app-profiles.ini in the application folder: which profile follows which application. Section
// [AppProfiles] holds one key per application, named as a user can find it out (a window's class
// or instance, a Wayland app id, an executable name; any case), with a profile 1..5 as its value.
// Two more keys: Default, the profile for an application without a rule (without it the profile
// that was current before the first automatic switch comes back), and Notify=1, a desktop
// notification at each switch.
#pragma once

#include "core/platform/files/file_status.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* APP_PROFILES_FILE = "app-profiles.ini";
inline constexpr const char* APP_PROFILES_SECTION = "AppProfiles";
inline constexpr const char* APP_DEFAULT_KEY = "Default";
inline constexpr const char* APP_NOTIFY_KEY = "Notify";

struct AppRule {
    std::string name;
    int32_t profile = 0; // 1..5
};

struct AppProfiles {
    std::vector<AppRule> rules; // in file order: the first that names an application wins
    int32_t defaultProfile = 0; // 0: none
    bool notify = false;
};

struct LoadedAppProfiles {
    AppProfiles profiles;
    FileStatus status;                // a file that could not be read gives no rules
    std::vector<std::string> refused; // "name=value" of each key whose value is no profile
};

// g_exeDir's app-profiles.ini.
std::string AppProfilesPath();

// The rules of path; a missing file has none. A value that is not a whole number 1..5 (Default
// also takes "none" or 0) is left out and listed in refused.
LoadedAppProfiles LoadAppProfiles(const std::string& path);

// Whether name can name an application in the file: not empty, no '=', line break or NUL, not
// starting with ';' or '[', and neither Default nor Notify.
bool ValidAppName(std::string_view name);

// Sets the rule for name (a valid one) to profile 1..5, or removes it for profile 0; the file is
// replaced atomically and keeps everything else it holds.
FileStatus WriteAppRule(const std::string& path, std::string_view name, int32_t profile);

// Sets Default to profile 1..5, or removes it for 0.
FileStatus WriteAppDefault(const std::string& path, int32_t profile);
