// Event codes of macro events (HID keyboard usages and the three mouse-button codes), their
// display names, and their conversion to and from the virtual-key codes that the keyboard
// grab reports and the macro files store. All are pure functions of one byte.
#pragma once

#include <cstdint>
#include <string>

// Display name of an event code in the event list; "NON-AVAILABLE" for codes without a key.
std::string KeyName(uint8_t code);

// Event code to virtual-key code; codes without a pair come back unchanged.
uint8_t HidToVirtualKey(uint8_t code);

// Virtual-key code to event code; codes without a pair come back unchanged.
uint8_t VirtualKeyToHid(uint8_t vk);

// Whether `vk` is the virtual-key side of a pair, so that it has an event code of its own.
bool HasEventCode(uint8_t vk);
