// The focus under KWin (KDE Plasma, on Wayland too): a small KWin script, loaded over the session
// bus (org.kde.kwin.Scripting), calls this process back at each activated window with the
// window's class, its name, its desktop file name (the app id) and its process. Calls from any
// other peer than KWin are refused.
#pragma once

#include "core/platform/desktop/focus_source.h"

#include <string>

inline constexpr const char* KWIN_FOCUS_PATH = "/org/tz608/FocusWatch";
inline constexpr const char* KWIN_FOCUS_INTERFACE = "org.tz608.FocusWatch";

// The script KWin runs: it calls Activated(class, name, app id, pid) on busName, all strings.
std::string KWinFocusScript(const std::string& busName);

// Loads the script (written into scriptFolder) into KWin and runs it; nullptr when the session
// bus or KWin cannot be reached or refuses it. The script is unloaded again when the source
// goes.
std::unique_ptr<FocusSource> OpenKWinFocus(const std::string& scriptFolder);
