/*
 * Checks how key numbers from Linux and X become virtual keys, and how those become HID codes. One
 * test feeds fixed X keycodes, both ordinary and out of range, to a single lookup. The other
 * follows each key of the grab list from evdev number to virtual key to event code and compares
 * the end with a usage table held here. It then goes the other way, from virtual keys with an
 * event code back to the keys collected in the first pass, so its two loops must run in this
 * order.
 */
#include "core/macro/key_codes.h"
#include "core/macro/x_keycodes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <map>
#include <set>

namespace {

// An X keycode is the evdev code plus 8: 38 stands for evdev 30, KEY_A, and must give 65. Keycodes
// below 8 have no evdev code, and an unsigned subtraction would wrap them to huge numbers, hence
// the rows for 0 and 7.
TEST(XKeycodes, KeysOfAPcKeyboardGiveTheirVirtualKeys)
{
    // A virtualKey of 0 means that the keycode has no virtual key.
    struct Case {
        uint32_t xKeycode;
        uint8_t virtualKey;
        const char* key;
    };
    // Two keys may share a virtual key, as Return and keypad Enter both give 13, while left and
    // right modifiers must stay apart, as with 162 and 163 for Ctrl.
    const Case cases[] = {
        {38, 65, "a"},
        {52, 90, "z"},
        {10, 49, "1"},
        {19, 48, "0"},
        {36, 13, "Return"},
        {104, 13, "keypad Enter"},
        {49, 192, "grave"},
        {51, 220, "backslash"},
        {66, 20, "Caps Lock"},
        {67, 112, "F1"},
        {96, 123, "F12"},
        {107, 44, "Print"},
        {127, 19, "Pause"},
        {119, 46, "Delete"},
        {113, 37, "Left"},
        {87, 97, "keypad 1"},
        {90, 96, "keypad 0"},
        {135, 93, "Menu"},
        {37, 162, "left Ctrl"},
        {105, 163, "right Ctrl"},
        {50, 160, "left Shift"},
        {62, 161, "right Shift"},
        {64, 164, "left Alt"},
        {108, 165, "right Alt"},
        {133, 91, "left Super"},
        {134, 92, "right Super"},
        {94, 0, "the extra key of ISO keyboards"},
        {121, 0, "Mute"},
        {0, 0, "nothing"},
        {7, 0, "below the evdev range"},
        {8, 0, "evdev 0"},
        {264, 0, "beyond the table"},
        {0xFFFFFFFF, 0, "beyond the table"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromXKeycode(c.xKeycode), c.virtualKey) << c.key;
}

// The map goes from evdev code to HID usage, so a key added to the grab list needs an entry here
// too.
TEST(XKeycodes, EveryKeyGivesTheEventCodeOfItsHidUsage)
{
    // Each physical key the grab knows, with its usage on the HID Keyboard/Keypad page.
    const std::map<uint16_t, uint8_t> usages = {
        {KEY_A, 4},           {KEY_B, 5},           {KEY_C, 6},
        {KEY_D, 7},           {KEY_E, 8},           {KEY_F, 9},
        {KEY_G, 10},          {KEY_H, 11},          {KEY_I, 12},
        {KEY_J, 13},          {KEY_K, 14},          {KEY_L, 15},
        {KEY_M, 16},          {KEY_N, 17},          {KEY_O, 18},
        {KEY_P, 19},          {KEY_Q, 20},          {KEY_R, 21},
        {KEY_S, 22},          {KEY_T, 23},          {KEY_U, 24},
        {KEY_V, 25},          {KEY_W, 26},          {KEY_X, 27},
        {KEY_Y, 28},          {KEY_Z, 29},          {KEY_1, 30},
        {KEY_2, 31},          {KEY_3, 32},          {KEY_4, 33},
        {KEY_5, 34},          {KEY_6, 35},          {KEY_7, 36},
        {KEY_8, 37},          {KEY_9, 38},          {KEY_0, 39},
        {KEY_ENTER, 40},      {KEY_ESC, 41},        {KEY_BACKSPACE, 42},
        {KEY_TAB, 43},        {KEY_SPACE, 44},      {KEY_MINUS, 45},
        {KEY_EQUAL, 46},      {KEY_LEFTBRACE, 47},  {KEY_RIGHTBRACE, 48},
        {KEY_BACKSLASH, 49},  {KEY_SEMICOLON, 51},  {KEY_APOSTROPHE, 52},
        {KEY_GRAVE, 53},      {KEY_COMMA, 54},      {KEY_DOT, 55},
        {KEY_SLASH, 56},      {KEY_CAPSLOCK, 57},   {KEY_F1, 58},
        {KEY_F2, 59},         {KEY_F3, 60},         {KEY_F4, 61},
        {KEY_F5, 62},         {KEY_F6, 63},         {KEY_F7, 64},
        {KEY_F8, 65},         {KEY_F9, 66},         {KEY_F10, 67},
        {KEY_F11, 68},        {KEY_F12, 69},        {KEY_SYSRQ, 70},
        {KEY_SCROLLLOCK, 71}, {KEY_PAUSE, 72},      {KEY_INSERT, 73},
        {KEY_HOME, 74},       {KEY_PAGEUP, 75},     {KEY_DELETE, 76},
        {KEY_END, 77},        {KEY_PAGEDOWN, 78},   {KEY_RIGHT, 79},
        {KEY_LEFT, 80},       {KEY_DOWN, 81},       {KEY_UP, 82},
        {KEY_NUMLOCK, 83},    {KEY_KPSLASH, 84},    {KEY_KPASTERISK, 85},
        {KEY_KPMINUS, 86},    {KEY_KPPLUS, 87},     {KEY_KPENTER, 88},
        {KEY_KP1, 89},        {KEY_KP2, 90},        {KEY_KP3, 91},
        {KEY_KP4, 92},        {KEY_KP5, 93},        {KEY_KP6, 94},
        {KEY_KP7, 95},        {KEY_KP8, 96},        {KEY_KP9, 97},
        {KEY_KP0, 98},        {KEY_KPDOT, 99},      {KEY_COMPOSE, 101},
        {KEY_F13, 104},       {KEY_F14, 105},       {KEY_F15, 106},
        {KEY_F16, 107},       {KEY_F17, 108},       {KEY_F18, 109},
        {KEY_F19, 110},       {KEY_F20, 111},       {KEY_F21, 112},
        {KEY_F22, 113},       {KEY_F23, 114},       {KEY_F24, 115},
        {KEY_OPEN, 116},      {KEY_HELP, 117},      {KEY_FRONT, 119},
        {KEY_LEFTCTRL, 224},  {KEY_LEFTSHIFT, 225}, {KEY_LEFTALT, 226},
        {KEY_LEFTMETA, 227},  {KEY_RIGHTCTRL, 228}, {KEY_RIGHTSHIFT, 229},
        {KEY_RIGHTALT, 230},  {KEY_RIGHTMETA, 231},
    };
    // Equal counts, no duplicates and a table entry for each listed key together prove that both
    // hold the same keys. A mismatch ends the test here.
    ASSERT_EQ(KnownGrabKeyCount(), int(usages.size()));

    // Virtual keys produced by the grab list, for the reverse check at the end; the two Enter keys
    // leave one entry.
    std::set<uint8_t> reached;
    std::set<uint16_t> listed;
    for (int i = 0; i < KnownGrabKeyCount(); ++i) {
        const uint16_t evdev = GrabKeyAt(i).evdev;
        // insert reports false for a code already present. Without this check a duplicate could
        // make up for a missing key in the count.
        EXPECT_TRUE(listed.insert(evdev).second) << evdev << " listed twice";
        const auto usage = usages.find(evdev);
        // This must be an ASSERT, because usage is dereferenced below and end() may not be.
        ASSERT_NE(usage, usages.end()) << evdev << " is not a key of this table";
        const uint8_t virtualKey = VirtualKeyFromEvdev(evdev);
        EXPECT_TRUE(HasEventCode(virtualKey)) << evdev;
        reached.insert(virtualKey);
        // Only two keys report the code of another key: grave/tilde gives the virtual key whose
        // event code is 50, and the keypad's Enter gives Enter.
        const uint8_t expected = usage->second == 53   ? 50
                                 : usage->second == 88 ? 40
                                                       : usage->second;
        EXPECT_EQ(VirtualKeyToHid(virtualKey), expected) << "evdev " << evdev;
    }
    // Every virtual key with an event code is reachable, except Clear and Separator, which no
    // key of a Linux keyboard sends.
    for (int vk = 0; vk < 256; ++vk) {
        // vk is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
        if (HasEventCode(uint8_t(vk)) && vk != 12 && vk != 108) {
            EXPECT_TRUE(reached.count(uint8_t(vk))) << vk;
        }
    }
}

} // namespace
