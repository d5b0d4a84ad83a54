#include "core/platform/desktop/focus_x11.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

template <typename T> struct Freed {
    T* p;
    explicit Freed(T* reply) : p(reply) {}
    ~Freed() { std::free(p); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
};

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name)
{
    Freed reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply.p ? reply.p->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The property's value, at most `longs` 32-bit units of it; empty when it is not there.
std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom, xcb_atom_t type,
                     uint32_t longs)
{
    Freed reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, type, 0, longs), nullptr));
    if (!reply.p || reply.p->type == XCB_ATOM_NONE)
        return {};
    const char* value = static_cast<const char*>(xcb_get_property_value(reply.p));
    const int length = xcb_get_property_value_length(reply.p);
    return length > 0 ? std::string(value, static_cast<size_t>(length)) : std::string();
}

uint32_t Cardinal(const std::string& value)
{
    uint32_t n = 0;
    if (value.size() >= sizeof n)
        std::memcpy(&n, value.data(), sizeof n);
    return n;
}

// WM_CLASS: the instance and the class, each ending in a NUL; the empty ones left out.
std::vector<std::string> WmClass(xcb_connection_t* c, xcb_window_t window)
{
    const std::string wmClass = Property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64);
    std::vector<std::string> names;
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

xcb_connection_t* Connect(const char* display, xcb_window_t& root)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display, &screenNumber);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; !xcb_connection_has_error(c) && i < screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    if (xcb_connection_has_error(c) || it.rem == 0) {
        xcb_disconnect(c);
        return nullptr;
    }
    root = it.data->root;
    return c;
}

class X11Focus : public FocusSource {
public:
    X11Focus(xcb_connection_t* c, xcb_window_t root) : m_c(c), m_root(root)
    {
        m_active = InternAtom(c, "_NET_ACTIVE_WINDOW");
        m_pid = InternAtom(c, "_NET_WM_PID");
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
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c))
            std::free(event);
        if (Lost() || m_active == XCB_ATOM_NONE)
            return std::nullopt;
        const std::string active = Property(m_c, m_root, m_active, XCB_ATOM_WINDOW, 1);
        if (active.empty())
            return std::nullopt; // a window manager without the property
        return Describe(Cardinal(active));
    }

private:
    FocusedApp Describe(xcb_window_t window)
    {
        FocusedApp app;
        if (window == XCB_WINDOW_NONE)
            return app;
        app.names = WmClass(m_c, window);
        app.pid = static_cast<pid_t>(Cardinal(Property(m_c, window, m_pid, XCB_ATOM_CARDINAL, 1)));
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
    const std::string list =
        Property(c, root, InternAtom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 4096);
    std::vector<std::string> classes;
    for (size_t at = 0; at + 4 <= list.size(); at += 4) {
        std::vector<std::string> names = WmClass(c, Cardinal(list.substr(at, 4)));
        if (!names.empty())
            classes.push_back(names.back());
    }
    xcb_disconnect(c);
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    return classes;
}
