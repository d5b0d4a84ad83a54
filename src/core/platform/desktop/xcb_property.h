// Atoms and window properties of an X server, read through xcb: what the focus source and the
// window's own hints need.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// An xcb reply, freed as xcb asks.
struct FreeXcbReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeXcbReply>;

// The atom of `name`; XCB_ATOM_NONE when the server gave none.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name);

// The value of a window's property of `type`, at most `longs` 32-bit units of it, as bytes;
// empty when it is not set or of another type.
std::string PropertyBytes(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type, uint32_t longs);

// The same value as 32-bit items (a property of format 32: atoms, windows, cardinals, hints).
std::vector<uint32_t> PropertyItems(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                    xcb_atom_t type, uint32_t longs);
