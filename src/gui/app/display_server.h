// Which display server the window talks to.
#pragma once

// The window needs X11: its shape, menus placed at screen positions and the keyboard grab while
// a macro is recorded. On a Wayland session with XWayland (DISPLAY set) this makes Qt use its
// X11 plugin, unless the user chose a plugin with QT_QPA_PLATFORM. Call before the application
// object exists.
void ChooseDisplayServer();
