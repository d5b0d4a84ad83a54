// Exporting the settings into a profile exchange file of the user's choice.
#pragma once

#include "core/platform/files/file_status.h"

#include <string>

// Writes the settings into the exchange section (Config7) of the file at `path`, creating it when
// missing; its other sections and lines stay as they are.
FileStatus ExportProfile(const std::string& path);

// The settings as the exchange file that ExportProfile creates where there is none: its bytes.
std::string ExportedProfileText();
