/*
 * Reads atoms and window properties with blocking round trips to the X server. InternAtom gives
 * the atoms that the property readers take as names and types, and PropertyItems reinterprets the
 * bytes PropertyBytes fetched. Errors are not reported: a failed request looks like an absent
 * value.
 */
#include "core/platform/desktop/xcb_property.h"

#include <cstring>

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name)
{
    // The 0 is only_if_exists, so an unknown name is created.
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string PropertyBytes(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type, uint32_t longs)
{
    // Reads from offset 0 without deleting the property; 2 longs cap the value at 8 bytes.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, longs), nullptr));
    // A property of another type comes back with its own type and no value.
    if (!reply || reply->type != type)
        return {};
    const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return length > 0 ? std::string(value, static_cast<size_t>(length)) : std::string();
}

std::vector<uint32_t> PropertyItems(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                    xcb_atom_t type, uint32_t longs)
{
    const std::string bytes = PropertyBytes(c, window, property, type, longs);
    // Trailing bytes short of a full item are dropped: 10 bytes give 2 items.
    std::vector<uint32_t> items(bytes.size() / sizeof(uint32_t));
    if (!items.empty())
        std::memcpy(items.data(), bytes.data(), items.size() * sizeof(uint32_t));
    return items;
}
