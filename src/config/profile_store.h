// config.ini: the language, the current profile and the numbered profile sections.
#pragma once

#include <cstdint>
#include <string>

// The number in key VER_SEL of section "Init", reduced to its low byte (0 when missing).
uint8_t ReadLanguage(const std::string& path);

// Reads CurConfig of section "Init" into the current profile number (0 when missing).
void ReadCurConfig(const std::string& path);

// Replaces the 21 profile settings with section Config<number> of path, or with the reset
// template CfgReset<number> (CfgReset_EN5 for 5 with the English interface) when fromTemplate.
void LoadProfile(const std::string& path, int32_t number, bool fromTemplate);

// Writes the 21 profile settings into section Config<number> of path, as one change.
void SaveProfile(const std::string& path, int32_t number);
// Writes DPI_LEVEL / USB_SPEED only.
void SaveDpiLevel(const std::string& path, int32_t number);
void SaveReportRate(const std::string& path, int32_t number);

// Writes CurConfig / VER_SEL of section "Init".
void SaveCurConfig(const std::string& path, int32_t number);
void SaveLanguage(const std::string& path, int32_t englishUi);
