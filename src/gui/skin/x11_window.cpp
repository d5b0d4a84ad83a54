/*
 * Talks to the X server over Qt's own xcb connection to edit window properties and to look up the
 * owner of a selection. Both property functions read the present value, change only their part and
 * write the whole back, because a replace would otherwise drop what others had set. Without an X11
 * connection each function returns early.
 */
#include "gui/skin/x11_window.h"

#include "core/platform/desktop/xcb_property.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Null when there is no QGuiApplication yet or Qt runs on another platform, so every caller checks
// it.
xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void KeepOffTaskbar(QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return;
    // winId creates the native window if there is none yet, so the property can be set before the
    // first show.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = InternAtom(c, "_NET_WM_STATE");
    std::vector<uint32_t> states = PropertyItems(c, id, state, XCB_ATOM_ATOM, 64);
    // Qt adds its own states to these when it maps the window.
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t atom = InternAtom(c, name);
        if (atom != XCB_ATOM_NONE && std::find(states.begin(), states.end(), atom) == states.end())
            states.push_back(atom);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    // xcb buffers requests; without the flush the change could reach the server after the window
    // is mapped.
    xcb_flush(c);
}

void MapNormalNextTime(QWidget* window)
{
    xcb_connection_t* c = Connection();
    // A window never created has no hints to correct, and winId would create it just for this.
    if (!c || !window || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // WM_HINTS: flags, input, initial_state, icon pixmap, icon window, icon x and y, icon mask,
    // window group.
    constexpr uint32_t STATE_HINT = 1u << 1;
    constexpr uint32_t NORMAL_STATE = 1;
    std::vector<uint32_t> hints = PropertyItems(c, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 64);
    // A missing or short property is padded with zeros to the nine fields; zero flags mark the
    // other fields as unset.
    hints.resize(9, 0);
    if ((hints[0] & STATE_HINT) && hints[2] == NORMAL_STATE)
        return;
    hints[0] |= STATE_HINT;
    hints[2] = NORMAL_STATE;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        static_cast<uint32_t>(hints.size()), hints.data());
    xcb_flush(c);
}

bool XEmbedTrayPresent()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    // The screen number of DISPLAY (":0.1" is screen 1), 0 when it names none.
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const char* dot = std::strrchr(display, '.');
        const char* colon = std::strrchr(display, ':');
        if (dot && colon && dot > colon)
            screen = std::atoi(dot + 1);
    }
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const xcb_atom_t selection = InternAtom(c, name.c_str());
    if (selection == XCB_ATOM_NONE)
        return false;
    XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}
