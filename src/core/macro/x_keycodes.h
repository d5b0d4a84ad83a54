// Keys of the keyboard grab as the virtual-key codes that recording takes. An X server names a
// key by its keycode, which on Linux is the kernel's evdev key code plus 8; the kernel code
// names the physical key, so left and right modifiers stay apart whatever the keyboard layout.
// Only keys whose virtual-key code has an event code are listed; all others give 0.
#pragma once

#include <cstdint>

uint8_t VirtualKeyFromXKeycode(uint32_t xKeycode);

// The same from the kernel's evdev key code.
uint8_t VirtualKeyFromEvdev(uint32_t evdevCode);

// Number of keys the table knows.
int KnownGrabKeyCount();

struct GrabKey {
    uint16_t evdev;   // kernel key code (KEY_*)
    uint8_t hidUsage; // the key's usage on the HID Keyboard/Keypad page
    uint8_t virtualKey;
};

// Row i of the table, for tests and tools; i in 0..KnownGrabKeyCount()-1.
GrabKey GrabKeyAt(int i);
