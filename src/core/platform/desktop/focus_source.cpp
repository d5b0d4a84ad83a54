/*
 * Chooses the focus source by trying the most specific interface first. Environment variables only
 * say what is worth trying; a source that fails to open falls through to the next, and the process
 * list ends the chain.
 */
#include "core/platform/desktop/focus_source.h"

#include "core/platform/desktop/focus_kwin.h"
#include "core/platform/desktop/focus_processes.h"
#include "core/platform/desktop/focus_sway.h"
#include "core/platform/desktop/focus_x11.h"
#include "core/platform/files/private_folder.h"
#include "core/platform/os/runtime_folder.h"

#include <cstdlib>
#include <string>

namespace {

// Treats an unset variable like an empty one and avoids building a string from null.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::unique_ptr<FocusSource> OpenFocusSource()
{
    const bool wayland =
        !Variable("WAYLAND_DISPLAY").empty() || Variable("XDG_SESSION_TYPE") == "wayland";
    if (const std::string sway = Variable("SWAYSOCK"); !sway.empty())
        if (auto source = OpenSwayFocus(sway))
            return source;
    // Searches for a part because the variable may hold a colon-separated list, such as
    // "ubuntu:KDE".
    if (wayland && Variable("XDG_CURRENT_DESKTOP").find("KDE") != std::string::npos) {
        const std::string folder = RuntimeFolderPath("tz608");
        // The folder must exist first, as the KWin script is written into it.
        if (MakePrivateFolder(folder))
            if (auto source = OpenKWinFocus(folder))
                return source;
    }
    // Under a Wayland compositor, XWayland's active window knows only the X clients.
    if (!wayland && !Variable("DISPLAY").empty())
        if (auto source = OpenX11Focus())
            return source;
    return OpenProcessFocus();
}
