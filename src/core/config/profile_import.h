// Importing a profile from an exchange file: the file's profile section replaces the settings
// in memory. A file that cannot be a profile file is refused before anything changes, so a
// wrong choice in the file dialog never wipes the settings.
#pragma once

#include "core/platform/diag/status.h"

#include <cstdint>
#include <string>

// The largest exchange file read; a profile section is a few hundred bytes.
constexpr uint64_t IMPORT_FILE_MAX_BYTES = 1024 * 1024;

enum class ImportResult {
    Loaded,
    NotAFile, // missing, a folder, a device, a pipe...
    TooLarge, // beyond IMPORT_FILE_MAX_BYTES
    Unreadable,
    NoProfile, // no exchange profile section in it
};

// Checks the file and, when it holds an exchange profile, loads that profile into the settings.
// Any other result leaves the settings as they were.
ImportResult ImportProfile(const std::string& path);

// What the user is told about a refused file; success for Loaded.
Status ImportRefusal(ImportResult result, const std::string& path);
