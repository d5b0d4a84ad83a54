// What Qt does not do for an X11 window: window-manager hints, and asking whether an XEmbed tray
// runs. Each does nothing (or answers no) on other platforms: the offscreen one of the tests, a
// Wayland session run natively.
#pragma once

class QWidget;

// Keeps a dialog of the main window out of the task bar and the pager, which some window
// managers (icewm) otherwise give every transient window. Call before the window is shown.
void KeepOffTaskbar(QWidget* window);

// Makes the window's next map come up normal. A minimise through Qt sets the initial-state hint
// to iconic, and a restore through the window manager leaves it so: the next show of a hidden
// window would then map it iconic. Call while the window is hidden, before it is shown.
void MapNormalNextTime(QWidget* window);

// Whether an XEmbed tray (a system-tray selection owner) runs on the display now.
bool XEmbedTrayPresent();
