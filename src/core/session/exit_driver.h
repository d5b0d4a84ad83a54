// The one way out of the application.
#pragma once

// The desktop pointer speed ExitDriver leaves behind when it does not know what the desktop had
// before the utility changed it.
constexpr int EXIT_POINTER_SPEED = 10;

// Tray icon removed, device threads stopped (a macro under way ends at once), every key, mouse
// button and consumer usage released, exit report, the desktop's pointer speed and wheel lines
// back to what they were before the first change (see RestoreDesktopPointer), main window
// destroyed.
void ExitDriver();
