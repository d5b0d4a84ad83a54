#include "core/macro/key_codes.h"
#include "core/macro/x_keycodes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(XKeycodes, KeysOfAPcKeyboardGiveTheirVirtualKeys)
{
    struct Case {
        uint32_t xKeycode;
        uint8_t virtualKey;
        const char* key;
    };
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

TEST(XKeycodes, EveryKeyHasAnEventCodeAndTheRightOne)
{
    std::set<uint8_t> reached;
    std::set<uint16_t> evdevCodes;
    for (int i = 0; i < KnownGrabKeyCount(); ++i) {
        const GrabKey key = GrabKeyAt(i);
        EXPECT_TRUE(HasEventCode(key.virtualKey)) << key.evdev;
        EXPECT_EQ(VirtualKeyFromEvdev(key.evdev), key.virtualKey);
        EXPECT_TRUE(evdevCodes.insert(key.evdev).second) << key.evdev << " listed twice";
        reached.insert(key.virtualKey);
        // Only two keys report the code of another key.
        const uint8_t expected = key.hidUsage == 53   ? 50 // grave/tilde
                                 : key.hidUsage == 88 ? 40 // keypad Enter
                                                      : key.hidUsage;
        EXPECT_EQ(VirtualKeyToHid(key.virtualKey), expected) << key.evdev;
    }
    // Every virtual key with an event code is reachable, except Clear and Separator, which no
    // key of a Linux keyboard sends.
    for (int vk = 0; vk < 256; ++vk) {
        if (HasEventCode(uint8_t(vk)) && vk != 12 && vk != 108) {
            EXPECT_TRUE(reached.count(uint8_t(vk))) << vk;
        }
    }
}

} // namespace
