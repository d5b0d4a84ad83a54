// Apply: the profiles saved, then every setting written into the mouse and the desktop.
#pragma once

#include "core/platform/files/file_status.h"

#include <cstdint>

// Pointer speed level 0..9 of a profile as a desktop pointer speed 1..20.
int DesktopPointerSpeed(uint8_t pointerSpeed);

// Saves the profiles and writes every setting into the mouse and the desktop. The settings are
// sent even when a save fails; the first failed save is returned.
FileStatus SendAllSettings();

// Gives the freshly opened mouse a moment, then sends it every setting; answers as
// SendAllSettings does.
FileStatus SendSettingsAtStartup();
