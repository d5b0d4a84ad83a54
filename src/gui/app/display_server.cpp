#include "gui/app/display_server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

void ChooseDisplayServer()
{
    if (IsSet("QT_QPA_PLATFORM"))
        return;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland =
        IsSet("WAYLAND_DISPLAY") || (session && std::strcmp(session, "wayland") == 0);
    if (!wayland)
        return;
    if (IsSet("DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return;
    }
    // Without XWayland Qt picks what it can; the window works, but without its shape, with
    // menus where the compositor puts them and without the keyboard grab.
    std::fprintf(stderr, "tz608: this Wayland session has no XWayland (DISPLAY is not set); the "
                         "window needs X11 and may not look or work right\n");
}
