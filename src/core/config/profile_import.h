// Importing a profile from an exchange file: the file's profile section replaces the settings
// in memory. A file that cannot be a profile file is refused before anything changes, so a
// wrong choice in the file dialog never wipes the settings.
#pragma once

#include "core/platform/diag/status.h"
#include "core/platform/files/atomic_file.h"

#include <cstdint>
#include <string>

// The largest exchange file read; a profile section is a few hundred bytes.
constexpr uint64_t IMPORT_FILE_MAX_BYTES = 1024 * 1024;

enum class ImportResult {
    Loaded,
    NotAFile, // missing, a folder, a device, a pipe...
    TooLarge, // beyond IMPORT_FILE_MAX_BYTES
    Unreadable,
    NoProfile,  // no exchange profile section in it
    BadProfile, // a profile the window never makes: a value out of range, no left click...
};

struct ImportOutcome {
    ImportResult result = ImportResult::Loaded;
    Status problem; // with BadProfile: what CheckProfile found
};

// Checks the file and, when it holds an exchange profile that passes CheckProfile, loads that
// profile into the settings. Any other result leaves the settings as they were.
ImportOutcome ImportProfile(const std::string& path);
// The same for what was read already (standard input): the bytes and how the read ended.
ImportOutcome ImportProfile(const FileBytes& file);

// What the user is told about a refused file, in the interface language; success for Loaded.
Status ImportRefusal(const ImportOutcome& outcome, const std::string& path);
