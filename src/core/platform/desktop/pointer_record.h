// The desktop's pointer speed and wheel lines while the utility runs: set from the profile, and
// put back at exit to what the desktop had before the utility first changed them.
//
// What the desktop had is noted in a file of the runtime folder before the first change, so a
// utility that crashed or was killed leaves the note behind for the next one, which then puts
// back those values rather than its own. The note goes once they are back.
#pragma once

#include <string>

// The note: "speed=N" and "wheel=N" lines, each only when the desktop has that setting.
std::string PointerRecordPath();

// Sets the desktop's pointer speed (1..20) and wheel lines, after noting what the desktop had
// when there is no note yet. A setting the desktop does not have is left alone.
void SetDesktopPointer(int speed, int wheelLines);

// Puts back the noted values and removes the note. Without a note (nothing was changed, or a
// utility of an older version changed them) the speed becomes unnotedSpeed and the wheel lines
// stay as they are.
void RestoreDesktopPointer(int unnotedSpeed);
