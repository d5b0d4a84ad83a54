// config.ini: the language, the current profile and the numbered profile sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Name and decimal number of the profile section last read or written. The window thread and
// the device worker both load and save, so the two are only touched under a lock: read them
// through the accessors below.
extern std::string g_configSection;
extern std::string g_configIndexText;
std::string ConfigSection();
std::string ConfigIndexText();

// The number in key VER_SEL of section "Init", reduced to its low byte (0 when missing).
uint8_t ReadLanguage(const std::string& path);

// Reads CurConfig of section "Init" (at most 4 characters) into g_configIndexText and its value
// into g_curConfig (0 when missing).
void ReadCurConfig(const std::string& path);

// Replaces all profile settings (23 keys) with section Config<number> of path, or with the reset
// template CfgReset<number> (CfgReset_EN5 for 5 with the English interface) when fromTemplate.
// A missing file, section or key gives 0. Values are kept as read, not checked against ranges.
void LoadProfile(const std::string& path, int32_t number, bool fromTemplate);

// Writes all profile settings (23 keys) into section Config<number> of path, as one change.
// False when the file could not be written; it is then unchanged.
bool SaveProfile(const std::string& path, int32_t number);
// Writes DPI_LEVEL / USB_SPEED only.
void SaveDpiLevel(const std::string& path, int32_t number);
void SaveReportRate(const std::string& path, int32_t number);

// Writes CurConfig / VER_SEL of section "Init"; false when the file could not be written.
bool SaveCurConfig(const std::string& path, int32_t number);
void SaveLanguage(const std::string& path, int32_t englishUi);
