// Macro files (*.dat): an INI file with one section "Macros", the record count under
// "macroNum" and one value per record under the keys "0", "1", ...: the record's 1064 bytes,
// each as exactly three decimal digits. In the file each event is followed at once by its
// delay, and event codes are stored as virtual-key codes.
#pragma once

#include "core/model/macro_model.h"
#include "core/platform/diag/status.h"
#include "core/platform/files/file_status.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t MACRO_VALUE_LENGTH = 3 * MACRO_RECORD_SIZE; // 3192 digits
inline constexpr char MACRO_FILE_SECTION[] = "Macros";
inline constexpr char MACRO_COUNT_KEY[] = "macroNum";

// Reads the file at `path` into the first `capacity` records of `table` and its record count
// into `count`. A missing file gives count 0 and the status "找不到配置文件"; so does a file that
// cannot be read or is larger than MACRO_FILE_MAX_BYTES, with the failed read as the status.
// Missing keys, short values and characters that are not digits give zero bytes.
// Records at and beyond the count keep what they held. A "macroNum" above `capacity` counts as
// `capacity`: the user table takes MAX_USER_MACROS records, so that the blank record 12 stays
// blank, the preset table MACRO_TABLE_SIZE.
Status ReadMacroFile(const std::string& path, MacroTable& table, std::atomic<int16_t>& count,
                     int capacity);

// Reads the user macros (g_macros, g_macroCount) from `path` and selects the last one read
// (g_currentMacro; 0 when there is none). g_macroFilePath stays as it is. The status is
// ReadMacroFile's.
Status ReadUserMacroFile(const std::string& path);

// As ReadUserMacroFile, but a file that cannot be read (missing, unreadable, too large) changes
// nothing, and the status says why. For replacing the user's macros with the default ones, where
// an empty table would be written over the user's file.
Status ReplaceUserMacros(const std::string& path);

// Imports the user macros of a file the user chose: when it is a macro file of the user table
// read whole (section "Macros", a "macroNum" of 0..12, every record it counts complete), its
// records replace the user's and the last of them is selected, as ReadUserMacroFile does.
// Anything else (no file, too large, unreadable, not a macro file) leaves the user's macros as
// they are and answers why.
Status ImportMacroFile(const std::string& path);

// Reads the user macros of a macro file read whole, as ImportMacroFile takes it, into the first
// records of `table` and their number into `count`, changing nothing else. Anything else leaves
// both as they were and answers why, in ImportMacroFile's words.
Status ReadWholeUserMacros(const std::string& path, MacroTable& table, int& count);

// Replaces the user macros with the first `count` records of `table` in one step, under
// g_macroMutex. The selection stays as it is.
void TakeUserMacroTable(const MacroTable& table, int count);

// Reads both tables a process that plays macros needs: the user macros of g_macroFilePath (as
// ReadUserMacroFile) and the presets. The statuses of the two reads, in that order.
std::vector<Status> ReadMacroTables();

// Writes "macroNum" and user records 0..g_macroCount-1 to `path` as one replacement of the
// file, under the file's lock (FileLock). Record keys beyond the count, left from a larger table,
// stay in the file; readers never look past "macroNum". Says why when the file could not be
// written.
FileStatus WriteMacroFile(const std::string& path);

// Where the macro files live: the user macros of a language and the presets in the
// application folder, the default user macros of a language in the skin folder.
std::string UserMacroFilePath(bool englishUi);
std::string PresetMacroFilePath();
std::string DefaultMacroFilePath(bool englishUi);
