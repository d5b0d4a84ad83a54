// config.ini: the language, the current profile and the numbered profile sections.
#pragma once

#include "core/platform/files/file_status.h"

#include <cstdint>
#include <string>
#include <string_view>

class ProfileDocument;

// The number in key VER_SEL of section "Init", reduced to its low byte (0 when missing).
uint8_t ReadLanguage(const std::string& path);

// Sets the paths of the application folder g_exeDir: g_configPath, g_skinDir, and the user
// macro file g_macroFilePath, which is named after the interface language (g_englishUi, read
// here as InterfaceLanguage does, with the locale of the process).
void SetApplicationFilePaths();
// The interface language as start-up takes it (1 English, 0 Chinese): ReadLanguage's, but when
// config.ini is there and cannot be read (a FIFO, too large, no permission) the locale's, so
// that its messages are not in a language the user never chose: Chinese for a Chinese uiLocale
// (as IsChineseLocale tells), else English.
uint8_t InterfaceLanguage(const std::string& path, const std::string& uiLocale);


// Reads CurConfig of section "Init" (at most 4 characters) into g_curConfig. A value that names
// no user profile (missing, not a number, outside 1..5) means profile 1.
void ReadCurConfig(const std::string& path);

// Replaces all profile settings with section Config<number> of path, or with the reset template
// CfgReset<number> (CfgReset_EN5 for 5 with the English interface) when fromTemplate. A missing
// key gives 0; values are kept as read, not checked against ranges. When a user profile (1..5)
// has no section at all (no file, an empty or damaged one), the built-in profile stands in for
// it, with MACRO_MODE2 0: a profile of zeros would leave the mouse without a left button and
// with every DPI level off. Any other missing section gives 0 everywhere. A file that cannot be
// read or is too large counts as missing; the answer is then the failed read, for the user.
Status LoadProfile(const std::string& path, int32_t number, bool fromTemplate);

// Replaces all profile settings with section Config<number> of a file already read, as
// LoadProfile does; false, with nothing changed, when the file has no such section.
bool LoadProfileSection(const ProfileDocument& document, int32_t number);

// Replaces all profile settings with the reset template of profile `number` (2..5) in a file
// already read, as LoadProfile does; false, with nothing changed, when it has no such template.
bool LoadProfileTemplate(const ProfileDocument& document, int32_t number);

// The saves return what became of the write; a failure is already on standard error, and
// ToStatus gives what to tell the user of a save they asked for.

// Writes all profile settings (23 keys) into section Config<number> of path, as one change.
FileStatus SaveProfile(const std::string& path, int32_t number);
// Writes DPI_LEVEL / USB_SPEED only.
FileStatus SaveDpiLevel(const std::string& path, int32_t number);
FileStatus SaveReportRate(const std::string& path, int32_t number);

// Writes CurConfig / VER_SEL of section "Init".
FileStatus SaveCurConfig(const std::string& path, int32_t number);
FileStatus SaveLanguage(const std::string& path, int32_t englishUi);
