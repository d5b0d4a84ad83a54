// Window-manager hints that Qt does not give an X11 window. Each does nothing on other
// platforms (the offscreen one of the tests, a Wayland session run natively).
#pragma once

class QWidget;

// Keeps a dialog of the main window out of the task bar and the pager, which some window
// managers (icewm) otherwise give every transient window. Call before the window is shown.
void KeepOffTaskbar(QWidget* window);
