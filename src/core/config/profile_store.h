// config.ini: the language, the current profile and the numbered profile sections.
#pragma once

#include "core/config/profile_keys.h"
#include "core/platform/diag/status.h"
#include "core/platform/files/file_status.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ProfileDocument;

// The number in key VER_SEL of section "Init", reduced to its low byte (0 when missing).
uint8_t ReadLanguage(const std::string& path);

// The interface language as start-up takes it (1 English, 0 Chinese): ReadLanguage's, but when
// config.ini is there and cannot be read (a FIFO, too large, no permission) the locale's, so
// that its messages are not in a language the user never chose: Chinese for a Chinese uiLocale
// (as IsChineseLocale tells), else English.
uint8_t InterfaceLanguage(const std::string& path, const std::string& uiLocale);

// Sets the paths of the application folder g_exeDir: g_configPath, g_skinDir, and the user
// macro file g_macroFilePath, which is named after the interface language (g_englishUi, read
// here as InterfaceLanguage does, with the locale of the process).
void SetApplicationFilePaths();

// Reads CurConfig of section "Init" (at most 4 characters) into g_curConfig. A value that names
// no user profile (missing, not a number, outside 1..5) means profile 1.
void ReadCurConfig(const std::string& path);

// Replaces all profile settings with section Config<number> of path, or with the reset template
// CfgReset<number> (CfgReset_EN5 for 5 with the English interface) when fromTemplate. A missing
// key gives 0. A value outside its range becomes the nearest value inside it (a narrow setting
// first takes its number's low byte, a flag 1 for any number but 0, as stored). When a user
// profile (1..5) has no section at all (no file, an empty or damaged one), or when any section
// read would leave the mouse without a left click or with every DPI level off (an empty
// section, say), the built-in profile stands in for it, with MACRO_MODE2 0; standard error names
// the second case. A file that cannot be read or is too large counts as missing; the answer is
// then the failed read, for the user.
Status LoadProfile(const std::string& path, int32_t number, bool fromTemplate);

// The values of section Config<number> of a file already read, as a load stores them but not
// brought into their ranges; nothing when the file has no such section. For an import, which
// checks them (CheckProfile) before they replace the settings.
std::optional<ProfileValues> ProfileSectionValues(const ProfileDocument& document, int32_t number);

// Replaces all profile settings with values.
void SetProfileSettings(const ProfileValues& values);

// Replaces all profile settings with the reset template of profile `number` (2..5) in a file
// already read, as LoadProfile does; false, with nothing changed, when it has no such template.
bool LoadProfileTemplate(const ProfileDocument& document, int32_t number);

// Whether the settings in memory differ from section Config<number> of path as a load would take
// them: the window then holds edits not yet applied. A section that is missing or a file that
// cannot be read tells nothing, and gives false.
bool DiffersFromStoredProfile(const std::string& path, int32_t number);

// Every read-change-write of config.ini holds its lock (FileLock) from the read to the rename,
// so that changes of the window, its device threads, the background start and tz608ctl never
// undo each other.

// What became of a ChangeProfile.
struct ProfileChange {
    Status loaded;    // the read of the file; on failure nothing was changed or saved
    Status refused;   // what change answered; on failure nothing was saved
    FileStatus saved; // the save
};

// Loads profile `number` of path, lets change edit the settings, and saves them back as one
// read-change-write under the file's lock, so that nothing another process saves meanwhile is
// lost or undone. change answers success, or why the profile may not be saved as it now is.
ProfileChange ChangeProfile(const std::string& path, int32_t number,
                            const std::function<Status()>& change);
// The same for a profile that is not in the settings model: change edits its values, read as
// StoredProfileValues gives them, and the model is left alone.
ProfileChange ChangeProfileValues(const std::string& path, int32_t number,
                                  const std::function<Status(ProfileValues&)>& change);

// The saves return what became of the write; a failure is already on standard error, and
// ToStatus gives what to tell the user of a save they asked for.

// Writes all profile settings (23 keys) into section Config<number> of path, as one change.
FileStatus SaveProfile(const std::string& path, int32_t number);

// User profile `number` (1..5) of a file already read, as LoadProfile would put it into the
// settings model (values brought into their ranges; the built-in profile when the file has no
// such section or the section would leave the mouse unusable), without touching the model; and the
// values written as SaveProfile writes the model's.
ProfileValues StoredProfileValues(const ProfileDocument& document, int32_t number);
FileStatus SaveProfileValues(const std::string& path, int32_t number, const ProfileValues& values);
// Writes DPI_LEVEL / USB_SPEED only.
FileStatus SaveDpiLevel(const std::string& path, int32_t number);
FileStatus SaveReportRate(const std::string& path, int32_t number);

// Writes CurConfig / VER_SEL of section "Init".
FileStatus SaveCurConfig(const std::string& path, int32_t number);
FileStatus SaveLanguage(const std::string& path, int32_t englishUi);
