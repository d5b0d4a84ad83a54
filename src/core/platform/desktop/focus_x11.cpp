/*
 * Finds the application behind the active window of an X server by reading window properties.
 * Connect opens the display and finds the root window for both entry points. X11Focus uses
 * property-change events only as a wake-up: Read throws them away and asks for the active window
 * anew, then for its class, process id and executable. X11WindowClasses opens a connection of its
 * own for a single listing and closes it before returning.
 */
#include "core/platform/desktop/focus_x11.h"

#include "core/platform/desktop/xcb_property.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The first 32-bit item of a window's property of `type`; 0 when it is not set.
uint32_t FirstItem(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    // An item that is really 0 cannot be told from a missing one.
    const std::vector<uint32_t> items = PropertyItems(c, window, property, type, 1);
    return items.empty() ? 0 : items.front();
}

// WM_CLASS: the instance and the class, each ending in a NUL; the empty ones left out.
std::vector<std::string> WmClass(xcb_connection_t* c, xcb_window_t window)
{
    const std::string wmClass = PropertyBytes(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64);
    std::vector<std::string> names;
    // For "abc\0Abc\0", 8 bytes, the first name ends at 3 and the second runs from 4 to 7; start
    // is then 8 and the loop ends. A last name without its NUL runs to the end of the data.
    for (size_t start = 0; start < wmClass.size();) {
        size_t end = wmClass.find('\0', start);
        if (end == std::string::npos)
            end = wmClass.size();
        if (end > start)
            names.push_back(wmClass.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// On success the caller owns the connection and has to disconnect it; `root` is written only then.
xcb_connection_t* Connect(const char* display, xcb_window_t& root)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display, &screenNumber);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen the display string selects: ":0.1" gives screenNumber 1 and so one step.
    for (int i = 0; !xcb_connection_has_error(c) && i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (xcb_connection_has_error(c) || it.rem == 0) {
        xcb_disconnect(c);
        return nullptr;
    }
    root = it.data->root;
    return c;
}

// Takes over the connection it is given and closes it in the destructor.
class X11Focus : public FocusSource {
public:
    X11Focus(xcb_connection_t* c, xcb_window_t root) : m_c(c), m_root(root)
    {
        m_active = InternAtom(c, "_NET_ACTIVE_WINDOW");
        m_pid = InternAtom(c, "_NET_WM_PID");
        // Property changes on the root window include those of _NET_ACTIVE_WINDOW. xcb only queues
        // the request, so without the flush it could stay unsent and no event would arrive to wake
        // the caller.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
    ~X11Focus() override { xcb_disconnect(m_c); }

    int Fd() const override { return xcb_get_file_descriptor(m_c); }
    bool Lost() const override { return xcb_connection_has_error(m_c) != 0; }
    const char* Name() const override { return "x11"; }

    std::optional<FocusedApp> Read() override
    {
        // Empties the queue, since events xcb has already read no longer make the descriptor
        // readable. Each event is allocated by xcb and has to be freed here.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c))
            std::free(event);
        if (Lost() || m_active == XCB_ATOM_NONE)
            return std::nullopt;
        const std::vector<uint32_t> active =
            PropertyItems(m_c, m_root, m_active, XCB_ATOM_WINDOW, 1);
        if (active.empty())
            return std::nullopt; // a window manager without the property
        // A property that is there but holds no window gives an empty FocusedApp, unlike the
        // nullopt above, which says that nothing is known.
        return Describe(active.front());
    }

private:
    FocusedApp Describe(xcb_window_t window)
    {
        FocusedApp app;
        if (window == XCB_WINDOW_NONE)
            return app;
        app.names = WmClass(m_c, window);
        // A window without _NET_WM_PID gets pid 0.
        app.pid = static_cast<pid_t>(FirstItem(m_c, window, m_pid, XCB_ATOM_CARDINAL));
        if (std::string exe = ExecutableName(app.pid); !exe.empty())
            app.names.push_back(std::move(exe));
        return app;
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root;
    xcb_atom_t m_active = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
};

} // namespace

std::unique_ptr<FocusSource> OpenX11Focus(const char* display)
{
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_connection_t* c = Connect(display, root);
    return c ? std::make_unique<X11Focus>(c, root) : nullptr;
}

std::vector<std::string> X11WindowClasses(const char* display)
{
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_connection_t* c = Connect(display, root);
    if (!c)
        return {};
    std::vector<std::string> classes;
    for (const uint32_t window :
         PropertyItems(c, root, InternAtom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 4096)) {
        std::vector<std::string> names = WmClass(c, window);
        // WmClass puts the instance first, so the last name is the class, or the instance when the
        // class is empty.
        if (!names.empty())
            classes.push_back(names.back());
    }
    xcb_disconnect(c);
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    return classes;
}
