#include "core/config/profile_store.h"

#include "core/config/profile_check.h"
#include "core/config/profile_keys.h"
#include "core/macro/macro_file.h"
#include "core/model/app_folder.h"
#include "core/platform/files/file_lock.h"
#include "core/platform/ini/leading_int.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <mutex>
#include <optional>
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

// The values of `section` of doc as a load stores them; a missing key gives 0.
ProfileValues SectionValues(const ProfileDocument& doc, const std::string& section)
{
    ProfileValues values{};
    for (size_t i = 0; i < PROFILE_KEY_COUNT; ++i) {
        const ProfileKey& key = ProfileKeys()[i];
        values[i] = LoadedProfileKeyValue(
            key, ParseLeadingInt(doc.Get(section, key.name, "", key.bufferSize)));
    }
    return values;
}

void UseBuiltInProfile()
{
    ApplyDefaultSettings();
    g_macroMode2 = 0;
}

// `section` of doc as a load puts it into the settings model, each value brought into its range;
// nothing when it would leave the mouse without a left click or without a DPI level.
std::optional<ProfileValues> UsableSectionValues(const ProfileDocument& doc,
                                                 const std::string& section)
{
    const ProfileValues values = ClampedToRanges(SectionValues(doc, section));
    if (IsUnusableProfile(CheckProfile(values)))
        return std::nullopt;
    return values;
}

// Replaces the profile settings with `section` of doc. A value outside its range becomes the
// nearest value inside it; a profile that would leave the mouse without a left click or without
// a DPI level (an empty section, say) gives way to the built-in one, which standard error names.
void ApplySection(const ProfileDocument& doc, const std::string& section, const std::string& path)
{
    const std::optional<ProfileValues> values = UsableSectionValues(doc, section);
    if (!values) {
        ReportLine(StatusText({MessageId::ProfileReplaced, {path, section}}, true));
        UseBuiltInProfile();
        return;
    }
    SetModelProfileValues(*values);
}

FileStatus LoadProfileLocked(const std::string& path, int32_t number, bool fromTemplate)
{
    const std::string section = fromTemplate ? TemplateSection(number) : ProfileSection(number);
    const LoadedProfileFile file = LoadProfileFile(path, INI_FILE_MAX_BYTES);
    if (!fromTemplate && IsUserProfile(number) && !file.document.HasSection(section)) {
        UseBuiltInProfile();
        return file.status;
    }
    ApplySection(file.document, section, path);
    return file.status;
}

} // namespace

Status LoadProfile(const std::string& path, int32_t number, bool fromTemplate)
{
    std::lock_guard lock(g_storeMutex);
    return ToStatus(LoadProfileLocked(path, number, fromTemplate));
}

std::optional<ProfileValues> ProfileSectionValues(const ProfileDocument& document, int32_t number)
{
    const std::string section = ProfileSection(number);
    if (!document.HasSection(section))
        return std::nullopt;
    return SectionValues(document, section);
}

void SetProfileSettings(const ProfileValues& values)
{
    std::lock_guard lock(g_storeMutex);
    SetModelProfileValues(values);
}

bool LoadProfileTemplate(const ProfileDocument& document, int32_t number)
{
    std::lock_guard lock(g_storeMutex);
    const std::string section = TemplateSection(number);
    if (!document.HasSection(section))
        return false;
    ApplySection(document, section, "config.ini");
    return true;
}

namespace {

// Saves under the file's lock, so that another process's change made between our read and our
// rename is never dropped: the write re-reads the file once the lock is held.
FileStatus LockedWrite(const std::string& path, const std::vector<ProfileWrite>& writes)
{
    const FileLock lock = FileLock::For(path);
    if (!lock.Held()) {
        const FileStatus failed = FileStatus::Failed(FileAction::Save, path, lock.error());
        ReportFileFailure(failed);
        return failed;
    }
    return WriteProfileStrings(path, writes);
}

std::vector<ProfileWrite> ProfileWrites(int32_t number, const ProfileValues& values)
{
    const std::string section = ProfileSection(number);
    std::vector<ProfileWrite> writes;
    for (size_t i = 0; i < PROFILE_KEY_COUNT; ++i)
        writes.push_back({section, ProfileKeys()[i].name, std::to_string(values[i])});
    return writes;
}

} // namespace

ProfileChange ChangeProfileValues(const std::string& path, int32_t number,
                                  const std::function<Status(ProfileValues&)>& change)
{
    std::lock_guard lock(g_storeMutex);
    ProfileChange result;
    const FileLock fileLock = FileLock::For(path);
    if (!fileLock.Held()) {
        result.saved = FileStatus::Failed(FileAction::Save, path, fileLock.error());
        return result;
    }
    const LoadedProfileFile file = LoadProfileFile(path, INI_FILE_MAX_BYTES);
    result.loaded = ToStatus(file.status);
    if (!file.status) // never write over what could not be read
        return result;
    ProfileValues values = StoredProfileValues(file.document, number);
    result.refused = change(values);
    if (!result.refused)
        return result;
    result.saved = WriteProfileStrings(path, ProfileWrites(number, values));
    return result;
}

ProfileChange ChangeProfile(const std::string& path, int32_t number,
                            const std::function<Status()>& change)
{
    return ChangeProfileValues(path, number, [&](ProfileValues& values) {
        SetModelProfileValues(values);
        const Status answer = change();
        values = ModelProfileValues();
        return answer;
    });
}

ProfileValues StoredProfileValues(const ProfileDocument& document, int32_t number)
{
    // A profile of zeros would leave the mouse without a left button and every DPI level off.
    const std::string section = ProfileSection(number);
    if (!document.HasSection(section))
        return BuiltInProfileValues();
    return UsableSectionValues(document, section).value_or(BuiltInProfileValues());
}

bool DiffersFromStoredProfile(const std::string& path, int32_t number)
{
    const LoadedProfileFile file = LoadProfileFile(path, INI_FILE_MAX_BYTES);
    if (!file.status || !file.document.HasSection(ProfileSection(number)))
        return false;
    const ProfileValues stored = StoredProfileValues(file.document, number);
    std::lock_guard lock(g_storeMutex);
    return stored != ModelProfileValues();
}

FileStatus SaveProfileValues(const std::string& path, int32_t number, const ProfileValues& values)
{
    std::lock_guard lock(g_storeMutex);
    return LockedWrite(path, ProfileWrites(number, values));
}

FileStatus SaveProfile(const std::string& path, int32_t number)
{
    return SaveProfileValues(path, number, ModelProfileValues());
}

namespace {

FileStatus SaveOneKey(const std::string& path, int32_t number, const ProfileKey& key)
{
    std::lock_guard lock(g_storeMutex);
    return LockedWrite(path,
                       {{ProfileSection(number), key.name, std::to_string(ProfileKeyValue(key))}});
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
    std::lock_guard lock(g_storeMutex);
    return LockedWrite(path, {{INIT_SECTION, "CurConfig", std::to_string(number)}});
}

FileStatus SaveLanguage(const std::string& path, int32_t englishUi)
{
    std::lock_guard lock(g_storeMutex);
    return LockedWrite(path, {{INIT_SECTION, "VER_SEL", std::to_string(englishUi)}});
}

void SetApplicationFilePaths()
{
    g_configPath = g_exeDir + "/config.ini";
    g_skinDir = g_exeDir + "/skins";
    g_englishUi = InterfaceLanguage(g_configPath, AppFolderEnvironment::FromProcess().uiLocale);
    g_macroFilePath = UserMacroFilePath(g_englishUi == 1);
}
