// The desktop's pointer speed and wheel scroll lines.
//
// The speed is on a scale of 1 (slowest) to 20 (fastest) with 10 as the neutral middle; the
// wheel setting is the number of lines one wheel notch scrolls. A Get that fails means the
// setting is unknown here, and callers then leave it alone.
//
// Two backends: when $TZ608_POINTER_SETTINGS_FILE names a file, the settings live in that text
// file as the two lines "speed=N" and "wheel=N" (a missing file or line makes the Get fail);
// otherwise the GNOME desktop's settings are used through the gsettings program.
#pragma once

#include <optional>

std::optional<int> GetPointerSpeed();
bool SetPointerSpeed(int speed);
std::optional<int> GetWheelScrollLines();
bool SetWheelScrollLines(int lines);

// The GNOME mouse speed (-1..1) for a speed level 1..20 and back: level 10 is 0, each level
// one tenth; levels outside 1..20 are clamped.
double GnomeSpeedFromLevel(int level);
int LevelFromGnomeSpeed(double speed);
