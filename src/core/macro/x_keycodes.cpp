/*
 * Turns a key of the keyboard grab into its virtual-key code through one constant table of
 * physical keys. The table is inverted at compile time into an array indexed by kernel code, so a
 * lookup is a bounds check and one read. An X keycode is first reduced to a kernel code and then
 * takes the same path, while the row accessors read the table itself. Nothing here changes at run
 * time, so calls need no set-up, order or lock.
 */
#include "core/macro/x_keycodes.h"

#include <linux/input-event-codes.h>

#include <array>

namespace {

// Physical key (kernel code and HID usage) and the virtual-key code the key reports. The
// virtual-key code is the one paired with the key's HID usage in the key-code list, except for
// two keys that report the code of another key: grave/tilde reports 192, whose event code is
// 50, and the keypad's Enter reports Enter.
constexpr GrabKey GRAB_KEYS[] = {
    {KEY_A, 4, 65},
    {KEY_B, 5, 66},
    {KEY_C, 6, 67},
    {KEY_D, 7, 68},
    {KEY_E, 8, 69},
    {KEY_F, 9, 70},
    {KEY_G, 10, 71},
    {KEY_H, 11, 72},
    {KEY_I, 12, 73},
    {KEY_J, 13, 74},
    {KEY_K, 14, 75},
    {KEY_L, 15, 76},
    {KEY_M, 16, 77},
    {KEY_N, 17, 78},
    {KEY_O, 18, 79},
    {KEY_P, 19, 80},
    {KEY_Q, 20, 81},
    {KEY_R, 21, 82},
    {KEY_S, 22, 83},
    {KEY_T, 23, 84},
    {KEY_U, 24, 85},
    {KEY_V, 25, 86},
    {KEY_W, 26, 87},
    {KEY_X, 27, 88},
    {KEY_Y, 28, 89},
    {KEY_Z, 29, 90},
    {KEY_1, 30, 49},
    {KEY_2, 31, 50},
    {KEY_3, 32, 51},
    {KEY_4, 33, 52},
    {KEY_5, 34, 53},
    {KEY_6, 35, 54},
    {KEY_7, 36, 55},
    {KEY_8, 37, 56},
    {KEY_9, 38, 57},
    {KEY_0, 39, 48},
    {KEY_ENTER, 40, 13},
    {KEY_ESC, 41, 27},
    {KEY_BACKSPACE, 42, 8},
    {KEY_TAB, 43, 9},
    {KEY_SPACE, 44, 32},
    {KEY_MINUS, 45, 189},
    {KEY_EQUAL, 46, 187},
    {KEY_LEFTBRACE, 47, 219},
    {KEY_RIGHTBRACE, 48, 221},
    {KEY_BACKSLASH, 49, 220},
    {KEY_GRAVE, 53, 192},
    {KEY_SEMICOLON, 51, 186},
    {KEY_APOSTROPHE, 52, 222},
    {KEY_COMMA, 54, 188},
    {KEY_DOT, 55, 190},
    {KEY_SLASH, 56, 191},
    {KEY_CAPSLOCK, 57, 20},
    {KEY_F1, 58, 112},
    {KEY_F2, 59, 113},
    {KEY_F3, 60, 114},
    {KEY_F4, 61, 115},
    {KEY_F5, 62, 116},
    {KEY_F6, 63, 117},
    {KEY_F7, 64, 118},
    {KEY_F8, 65, 119},
    {KEY_F9, 66, 120},
    {KEY_F10, 67, 121},
    {KEY_F11, 68, 122},
    {KEY_F12, 69, 123},
    {KEY_SYSRQ, 70, 44},
    {KEY_SCROLLLOCK, 71, 145},
    {KEY_PAUSE, 72, 19},
    {KEY_INSERT, 73, 45},
    {KEY_HOME, 74, 36},
    {KEY_PAGEUP, 75, 33},
    {KEY_DELETE, 76, 46},
    {KEY_END, 77, 35},
    {KEY_PAGEDOWN, 78, 34},
    {KEY_RIGHT, 79, 39},
    {KEY_LEFT, 80, 37},
    {KEY_DOWN, 81, 40},
    {KEY_UP, 82, 38},
    {KEY_NUMLOCK, 83, 144},
    {KEY_KPSLASH, 84, 111},
    {KEY_KPASTERISK, 85, 106},
    {KEY_KPMINUS, 86, 109},
    {KEY_KPPLUS, 87, 107},
    {KEY_KPENTER, 88, 13},
    {KEY_KP1, 89, 97},
    {KEY_KP2, 90, 98},
    {KEY_KP3, 91, 99},
    {KEY_KP4, 92, 100},
    {KEY_KP5, 93, 101},
    {KEY_KP6, 94, 102},
    {KEY_KP7, 95, 103},
    {KEY_KP8, 96, 104},
    {KEY_KP9, 97, 105},
    {KEY_KP0, 98, 96},
    {KEY_KPDOT, 99, 110},
    {KEY_COMPOSE, 101, 93},
    {KEY_F13, 104, 124},
    {KEY_F14, 105, 125},
    {KEY_F15, 106, 126},
    {KEY_F16, 107, 127},
    {KEY_F17, 108, 128},
    {KEY_F18, 109, 129},
    {KEY_F19, 110, 130},
    {KEY_F20, 111, 131},
    {KEY_F21, 112, 132},
    {KEY_F22, 113, 133},
    {KEY_F23, 114, 134},
    {KEY_F24, 115, 135},
    {KEY_OPEN, 116, 43},
    {KEY_HELP, 117, 47},
    {KEY_FRONT, 119, 41},
    {KEY_LEFTCTRL, 224, 162},
    {KEY_LEFTSHIFT, 225, 160},
    {KEY_LEFTALT, 226, 164},
    {KEY_LEFTMETA, 227, 91},
    {KEY_RIGHTCTRL, 228, 163},
    {KEY_RIGHTSHIFT, 229, 161},
    {KEY_RIGHTALT, 230, 165},
    {KEY_RIGHTMETA, 231, 92},
};

constexpr uint32_t EVDEV_LIMIT = 256; // every listed key code is below this
constexpr uint32_t X_KEYCODE_OFFSET = 8;

// Built while compiling: the throw below cannot be part of a constant expression, so a bad row
// stops the build instead of failing at run time. Slots that no row fills stay 0, the value for an
// unknown key.
constexpr auto EVDEV_TO_VK = [] {
    std::array<uint8_t, EVDEV_LIMIT> map{};
    for (const GrabKey& key : GRAB_KEYS) {
        // A nonzero slot means the kernel code was already listed, which works because no row has
        // virtual-key code 0. Two keys may still share a virtual-key code, as both Enter keys do
        // with 13.
        if (key.evdev >= EVDEV_LIMIT || map[key.evdev] != 0)
            throw "GRAB_KEYS lists a key twice or beyond the map";
        map[key.evdev] = key.virtualKey;
    }
    return map;
}();

} // namespace

uint8_t VirtualKeyFromEvdev(uint32_t evdevCode)
{
    // The limit is tested before the read, so a code of 256 or more gives 0 instead of reading
    // past the array.
    return evdevCode < EVDEV_LIMIT ? EVDEV_TO_VK[evdevCode] : 0;
}

uint8_t VirtualKeyFromXKeycode(uint32_t xKeycode)
{
    // Keycodes 0..7 have no kernel code and are turned away before the unsigned subtraction could
    // wrap. For example, keycode 38 becomes 30, which is KEY_A, and gives 65.
    return xKeycode >= X_KEYCODE_OFFSET ? VirtualKeyFromEvdev(xKeycode - X_KEYCODE_OFFSET) : 0;
}

int KnownGrabKeyCount()
{
    return static_cast<int>(std::size(GRAB_KEYS));
}

GrabKey GrabKeyAt(int i)
{
    // An index outside the table gives an all-zero row, whose virtualKey of 0 matches no listed
    // key.
    return i >= 0 && i < KnownGrabKeyCount() ? GRAB_KEYS[i] : GrabKey{};
}
