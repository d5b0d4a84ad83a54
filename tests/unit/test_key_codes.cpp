/*
 * Checks the names of event codes and the conversion between event codes and virtual keys in both
 * directions. Two tests compare against tables of expected values; the third walks all 256 codes
 * and requires each named one to come back unchanged, with a single exception.
 */
#include "core/macro/key_codes.h"

#include <gtest/gtest.h>

TEST(KeyCodes, NamesOfTypicalAndBoundaryCodes)
{
    // Many of these codes sit at the ends of runs or just outside them. Digits run from 1 to 9 and
    // then 0, so 38 is "9" and 39 is "0"; the number pad does the same at 97 and 98.
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {4, "A"},
        {29, "Z"},
        {30, "1"},
        {38, "9"},
        {39, "0"},
        {40, "RETURN"},
        {49, "\\|"},
        {52, " ' "},
        {58, "F1"},
        {69, "F12"},
        {89, "NUMPAD1"},
        {97, "NUMPAD9"},
        {98, "NUMPAD0"},
        {104, "F13"},
        {115, "F24"},
        {118, "MENU"},
        {224, "LCONTROL"},
        {231, "RWIN"},
        {240, "L-KEY"},
        {241, "R-KEY"},
        {242, "M-KEY"},
        {0, "NON-AVAILABLE"},
        {3, "NON-AVAILABLE"},
        {53, "NON-AVAILABLE"},
        {88, "NON-AVAILABLE"},
        {100, "NON-AVAILABLE"},
        {102, "NON-AVAILABLE"},
        {120, "NON-AVAILABLE"},
        {157, "NON-AVAILABLE"},
        {232, "NON-AVAILABLE"},
        {243, "NON-AVAILABLE"},
        {255, "NON-AVAILABLE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyName(uint8_t(c.code)), c.name) << "code " << c.code;
}

TEST(KeyCodes, EveryNamedCodeSurvivesTheTripThroughVirtualKeys)
{
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        if (KeyName(uint8_t(code)) == "NON-AVAILABLE")
            continue;
        ++named;
        // For code 118 the first conversion finds no pair and returns 118, which as a virtual key
        // is F7. F1 is code 58 and virtual key 112, so F7, six further on, is code 64 and virtual
        // key 118.
        const uint8_t back = VirtualKeyToHid(HidToVirtualKey(uint8_t(code)));
        if (code == 118)
            EXPECT_EQ(back, 64) << "MENU has no virtual key and comes back as F7";
        else
            EXPECT_EQ(back, code) << "code " << code << " (" << KeyName(uint8_t(code)) << ")";
    }
    // Without this count the loop would also pass if no code had a name.
    EXPECT_EQ(named, 124);
}

TEST(KeyCodes, ConversionsOfSelectedValues)
{
    // Letters keep a fixed distance, 4 to 65 and 29 to 90, but digits do not: 0 follows 9 as an
    // event code and precedes 1 as a virtual key.
    const struct {
        int code;
        int vk;
    } pairs[] = {{4, 65},    {29, 90},   {30, 49},   {39, 48},   {40, 13},   {50, 192},  {57, 20},
                 {58, 112},  {70, 44},   {82, 38},   {89, 97},   {98, 96},   {101, 93},  {115, 135},
                 {119, 41},  {156, 12},  {159, 108}, {224, 162}, {225, 160}, {226, 164}, {227, 91},
                 {228, 163}, {229, 161}, {230, 165}, {231, 92}};
    for (const auto& p : pairs) {
        EXPECT_EQ(HidToVirtualKey(uint8_t(p.code)), p.vk) << p.code;
        EXPECT_EQ(VirtualKeyToHid(uint8_t(p.vk)), p.code) << p.vk;
    }
    // Values without a pair on their side pass through: the mouse buttons, MENU and the code
    // between apostrophe and comma as event codes; the generic modifiers and a virtual key that
    // happens to equal a listed event code as virtual keys.
    for (int code : {240, 241, 242, 118, 53, 0, 255})
        EXPECT_EQ(HidToVirtualKey(uint8_t(code)), code) << code;
    for (int vk : {240, 241, 242, 16, 17, 18, 226, 0, 255})
        EXPECT_EQ(VirtualKeyToHid(uint8_t(vk)), vk) << vk;
}
