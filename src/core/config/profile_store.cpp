#include "core/config/profile_store.h"

#include "core/macro/macro_file.h"
#include "core/platform/ini/leading_int.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

#include "core/model/settings_model.h"
#include "core/platform/diag/message_box.h"
#include "core/platform/ini/profile_file.h"

namespace {

// Held by every load and save of a profile: the window thread and the device worker both run
// them, and each reads, changes and writes config.ini as a whole. The settings themselves are
// atomics that other threads read one at a time, so a load under this lock is still seen value
// by value, not as one change.
std::mutex g_storeMutex;

constexpr size_t SHORT_BUFFER = 5; // most keys: 4 characters
constexpr size_t LONG_BUFFER = 10; // DPI_SET and DPI_SET_EN: 9 characters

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
    auto read = [&](const std::string& key, size_t bufferSize) {
        return ParseLeadingInt(doc.Get(section, key, "", bufferSize));
    };
    auto low = [](int32_t v) { return static_cast<uint8_t>(v); };

    for (int i = 0; i < BUTTON_COUNT; ++i)
        g_buttonFunction[i] = read("K" + std::to_string(i), SHORT_BUFFER);
    g_wheelStatus = read("WHEEL_STATUS", SHORT_BUFFER);
    g_macroMode2 = read("MACRO_MODE2", SHORT_BUFFER);
    g_dpiLevel = read("DPI_LEVEL", SHORT_BUFFER);
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        g_dpiSet[i] = low(read("DPI_SET" + std::to_string(i), LONG_BUFFER));
        g_dpiEnabled[i] = read("DPI_SET_EN" + std::to_string(i), LONG_BUFFER) != 0 ? 1 : 0;
    }
    g_ledStatus = low(read("LED_STATUS", SHORT_BUFFER));
    g_pointerSpeed = low(read("DPI_SPEED", SHORT_BUFFER));
    g_wheelSpeed = low(read("WHEEL_SPEED", SHORT_BUFFER));
    g_reportRate = low(read("USB_SPEED", SHORT_BUFFER));
    g_fireTime = read("FIRE_TIME", SHORT_BUFFER);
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

void LoadProfile(const std::string& path, int32_t number, bool fromTemplate)
{
    FileStatus status;
    {
        std::lock_guard lock(g_storeMutex);
        status = LoadProfileLocked(path, number, fromTemplate);
    }
    // Shown without the lock: the box waits for the user while the worker may save.
    if (!status)
        ShowMessageBox(StatusText(ToStatus(status), g_englishUi == 1));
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
    auto put = [&](std::string key, int64_t value) {
        writes.push_back({section, std::move(key), std::to_string(value)});
    };
    for (int i = 0; i < BUTTON_COUNT; ++i)
        put("K" + std::to_string(i), g_buttonFunction[i]);
    put("DPI_LEVEL", g_dpiLevel);
    put("WHEEL_STATUS", g_wheelStatus);
    put("MACRO_MODE2", g_macroMode2);
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        put("DPI_SET" + std::to_string(i), g_dpiSet[i]);
        put("DPI_SET_EN" + std::to_string(i), g_dpiEnabled[i] != 0 ? 1 : 0);
    }
    put("LED_STATUS", g_ledStatus);
    put("DPI_SPEED", g_pointerSpeed);
    put("WHEEL_SPEED", g_wheelSpeed);
    put("USB_SPEED", g_reportRate);
    put("FIRE_TIME", g_fireTime);
    return WriteProfileStrings(path, writes);
}

FileStatus SaveDpiLevel(const std::string& path, int32_t number)
{
    std::lock_guard lock(g_storeMutex);
    const std::string section = ProfileSection(number);
    return WriteProfileString(path, section, "DPI_LEVEL", std::to_string(g_dpiLevel));
}

FileStatus SaveReportRate(const std::string& path, int32_t number)
{
    std::lock_guard lock(g_storeMutex);
    const std::string section = ProfileSection(number);
    return WriteProfileString(path, section, "USB_SPEED", std::to_string(g_reportRate));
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
    g_englishUi = ReadLanguage(g_configPath);
    g_macroFilePath = UserMacroFilePath(g_englishUi == 1);
}
