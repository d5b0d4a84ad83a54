// The one way out of the application.
#pragma once

// The desktop pointer speed ExitDriver leaves behind.
constexpr int EXIT_POINTER_SPEED = 10;

// Tray icon removed, device threads stopped (a macro under way ends at once), every key, mouse
// button and consumer usage released, exit report, pointer speed back to EXIT_POINTER_SPEED,
// main window destroyed.
void ExitDriver();
