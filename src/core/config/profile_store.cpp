#include "core/config/profile_store.h"

#include "core/config/profile_keys.h"
#include "core/macro/macro_file.h"
#include "core/model/app_folder.h"
#include "core/platform/ini/leading_int.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

#include "core/model/settings_model.h"
#include "core/platform/ini/profile_file.h"

namespace {

// Held by every load and save of a profile: the window thread and the device worker both run
// them, and each reads, changes and writes config.ini as a whole. The settings themselves are
// atomics that other threads read one at a time, so a load under this lock is still seen value
// by value, not as one change.
std::mutex g_storeMutex;

constexpr size_t SHORT_BUFFER = 5; // VER_SEL, CurConfig: 4 characters

const char* const INIT_SECTION = "Init";

std::string ProfileSection(int32_t number)
{
    return "Config" + std::to_string(number);
}

} // namespace

uint8_t ReadLanguage(const std::string& path)
{
    return static_cast<uint8_t>(
        ParseLeadingInt(GetProfileString(path, INIT_SECTION, "VER_SEL", "", SHORT_BUFFER)));
}

uint8_t InterfaceLanguage(const std::string& path, const std::string& uiLocale)
{
    const LoadedProfileFile file = LoadProfileFile(path, INI_FILE_MAX_BYTES);
    if (!file.status)
        return IsChineseLocale(uiLocale) ? 0 : 1;
    return static_cast<uint8_t>(
        ParseLeadingInt(file.document.Get(INIT_SECTION, "VER_SEL", "", SHORT_BUFFER)));
}

void ReadCurConfig(const std::string& path)
{
    const int32_t number =
        ParseLeadingInt(GetProfileString(path, INIT_SECTION, "CurConfig", "", SHORT_BUFFER));
    std::lock_guard lock(g_storeMutex);
    g_curConfig = IsUserProfile(number) ? number : 1;
}

namespace {

std::string TemplateSection(int32_t number)
{
    if (number == 5 && g_englishUi == 1)
        return "CfgReset_EN5";
    return "CfgReset" + std::to_string(number);
}

// Replaces the profile settings with `section` of doc; a missing key gives 0.
void ApplySection(const ProfileDocument& doc, const std::string& section)
{
    for (const ProfileKey& key : ProfileKeys())
        SetProfileKeyValue(key, ParseLeadingInt(doc.Get(section, key.name, "", key.bufferSize)));
}

FileStatus LoadProfileLocked(const std::string& path, int32_t number, bool fromTemplate)
{
    const std::string section = fromTemplate ? TemplateSection(number) : ProfileSection(number);
    const LoadedProfileFile file = LoadProfileFile(path, INI_FILE_MAX_BYTES);
    if (!fromTemplate && IsUserProfile(number) && !file.document.HasSection(section)) {
        ApplyDefaultSettings();
        g_macroMode2 = 0;
        return file.status;
    }
    ApplySection(file.document, section);
    return file.status;
}

} // namespace

Status LoadProfile(const std::string& path, int32_t number, bool fromTemplate)
{
    std::lock_guard lock(g_storeMutex);
    return ToStatus(LoadProfileLocked(path, number, fromTemplate));
}

namespace {

bool ApplyExistingSection(const ProfileDocument& document, const std::string& section)
{
    std::lock_guard lock(g_storeMutex);
    if (!document.HasSection(section))
        return false;
    ApplySection(document, section);
    return true;
}

} // namespace

bool LoadProfileSection(const ProfileDocument& document, int32_t number)
{
    return ApplyExistingSection(document, ProfileSection(number));
}

bool LoadProfileTemplate(const ProfileDocument& document, int32_t number)
{
    return ApplyExistingSection(document, TemplateSection(number));
}

FileStatus SaveProfile(const std::string& path, int32_t number)
{
    std::lock_guard lock(g_storeMutex);
    const std::string section = ProfileSection(number);
    std::vector<ProfileWrite> writes;
    for (const ProfileKey& key : ProfileKeys())
        writes.push_back({section, key.name, std::to_string(ProfileKeyValue(key))});
    return WriteProfileStrings(path, writes);
}

namespace {

FileStatus SaveOneKey(const std::string& path, int32_t number, const ProfileKey& key)
{
    std::lock_guard lock(g_storeMutex);
    return WriteProfileString(path, ProfileSection(number), key.name,
                              std::to_string(ProfileKeyValue(key)));
}

} // namespace

FileStatus SaveDpiLevel(const std::string& path, int32_t number)
{
    return SaveOneKey(path, number, ProfileKeyOf(g_dpiLevel));
}

FileStatus SaveReportRate(const std::string& path, int32_t number)
{
    return SaveOneKey(path, number, ProfileKeyOf(g_reportRate));
}

FileStatus SaveCurConfig(const std::string& path, int32_t number)
{
    return WriteProfileString(path, INIT_SECTION, "CurConfig", std::to_string(number));
}

FileStatus SaveLanguage(const std::string& path, int32_t englishUi)
{
    return WriteProfileString(path, INIT_SECTION, "VER_SEL", std::to_string(englishUi));
}

void SetApplicationFilePaths()
{
    g_configPath = g_exeDir + "/config.ini";
    g_skinDir = g_exeDir + "/skins";
    g_englishUi = InterfaceLanguage(g_configPath, AppFolderEnvironment::FromProcess().uiLocale);
    g_macroFilePath = UserMacroFilePath(g_englishUi == 1);
}
