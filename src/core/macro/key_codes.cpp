#include "core/macro/key_codes.h"

#include <array>
#include <utility>

namespace {

struct KeyPair {
    uint8_t code; // HID usage
    uint8_t vk;   // virtual-key code
};

// The one list both conversions are built from.
constexpr auto KEY_PAIRS = [] {
    std::array<KeyPair, 120> pairs{};
    size_t n = 0;
    auto add = [&](int code, int vk) { pairs[n++] = {uint8_t(code), uint8_t(vk)}; };
    for (int code = 4; code <= 29; ++code) // letters
        add(code, code + 61);
    for (int code = 30; code <= 38; ++code) // digits 1..9
        add(code, code + 19);
    add(39, 48);                            // digit 0
    add(40, 13);                            // Enter
    add(41, 27);                            // Escape
    add(42, 8);                             // Backspace
    add(43, 9);                             // Tab
    add(44, 32);                            // Space
    add(45, 189);                           // minus
    add(46, 187);                           // equals/plus
    add(47, 219);                           // left bracket
    add(48, 221);                           // right bracket
    add(49, 220);                           // backslash
    add(50, 192);                           // grave/tilde
    add(51, 186);                           // semicolon
    add(52, 222);                           // apostrophe
    add(54, 188);                           // comma
    add(55, 190);                           // period
    add(56, 191);                           // slash
    add(57, 20);                            // Caps Lock
    for (int code = 58; code <= 69; ++code) // F1..F12
        add(code, code + 54);
    add(70, 44);                            // Print Screen
    add(71, 145);                           // Scroll Lock
    add(72, 19);                            // Pause
    add(73, 45);                            // Insert
    add(74, 36);                            // Home
    add(75, 33);                            // Page Up
    add(76, 46);                            // Delete
    add(77, 35);                            // End
    add(78, 34);                            // Page Down
    add(79, 39);                            // Right
    add(80, 37);                            // Left
    add(81, 40);                            // Down
    add(82, 38);                            // Up
    add(83, 144);                           // Num Lock
    add(84, 111);                           // keypad divide
    add(85, 106);                           // keypad multiply
    add(86, 109);                           // keypad subtract
    add(87, 107);                           // keypad add
    for (int code = 89; code <= 97; ++code) // keypad 1..9
        add(code, code + 8);
    add(98, 96);                              // keypad 0
    add(99, 110);                             // keypad decimal point
    add(101, 93);                             // Application
    for (int code = 104; code <= 115; ++code) // F13..F24
        add(code, code + 20);
    add(116, 43);  // Execute
    add(117, 47);  // Help
    add(119, 41);  // Select
    add(156, 12);  // Clear
    add(159, 108); // Separator
    add(224, 162); // left Ctrl
    add(225, 160); // left Shift
    add(226, 164); // left Alt
    add(227, 91);  // left Windows
    add(228, 163); // right Ctrl
    add(229, 161); // right Shift
    add(230, 165); // right Alt
    add(231, 92);  // right Windows
    if (n != pairs.size())
        throw "KEY_PAIRS has the wrong size";
    return pairs;
}();

using ByteMap = std::array<uint8_t, 256>;

constexpr ByteMap BuildMap(bool fromCode)
{
    ByteMap map{};
    for (int value = 0; value < 256; ++value)
        map[value] = uint8_t(value);
    for (const KeyPair& pair : KEY_PAIRS) {
        if (fromCode)
            map[pair.code] = pair.vk;
        else
            map[pair.vk] = pair.code;
    }
    return map;
}

constexpr ByteMap CODE_TO_VK = BuildMap(true);

constexpr auto VK_PAIRED = [] {
    std::array<bool, 256> paired{};
    for (const KeyPair& pair : KEY_PAIRS)
        paired[pair.vk] = true;
    return paired;
}();
constexpr ByteMap VK_TO_CODE = BuildMap(false);

// Each side of the list names every value once, so the two maps are inverse on the list.
constexpr bool ListIsOneToOne()
{
    for (const KeyPair& pair : KEY_PAIRS) {
        if (VK_TO_CODE[CODE_TO_VK[pair.code]] != pair.code)
            return false;
    }
    return true;
}
static_assert(ListIsOneToOne());

// Names of the codes that are not letters, digits or function keys.
constexpr std::pair<uint8_t, const char*> OTHER_NAMES[] = {
    {40, "RETURN"},  {41, "ESCAPE"},  {42, "BACK"},     {43, "TAB"},        {44, "SPACE"},
    {45, "-"},       {46, "+"},       {47, "[{"},       {48, "]}"},         {49, "\\|"},
    {50, "`~"},      {51, ";:"},      {52, " ' "},      {54, ","},          {55, "."},
    {56, "/?"},      {57, "CAPITAL"}, {70, "SNAPSHOT"}, {71, "SCROLL"},     {72, "PAUSE"},
    {73, "INSERT"},  {74, "HOME"},    {75, "PRIOR"},    {76, "DELETE"},     {77, "END"},
    {78, "NEXT"},    {79, "RIGHT"},   {80, "LEFT"},     {81, "DOWN"},       {82, "UP"},
    {83, "NUMLOCK"}, {84, "DIVIDE"},  {85, "MULTIPLY"}, {86, "SUBTRACT"},   {87, "ADD"},
    {98, "NUMPAD0"}, {99, "DECIMAL"}, {101, "APPS"},    {116, "EXECUTE"},   {117, "HELP"},
    {118, "MENU"},   {119, "SELECT"}, {156, "CLEAR"},   {159, "SEPARATOR"}, {224, "LCONTROL"},
    {225, "LSHIFT"}, {226, "LMENU"},  {227, "LWIN"},    {228, "RCONTROL"},  {229, "RSHIFT"},
    {230, "RMENU"},  {231, "RWIN"},   {240, "L-KEY"},   {241, "R-KEY"},     {242, "M-KEY"},
};

} // namespace

std::string KeyName(uint8_t code)
{
    if (code >= 4 && code <= 29)
        return std::string(1, char(code + 61));
    if (code >= 30 && code <= 38)
        return std::to_string(code - 29);
    if (code == 39)
        return "0";
    if (code >= 58 && code <= 69)
        return "F" + std::to_string(code - 57);
    if (code >= 89 && code <= 97)
        return "NUMPAD" + std::to_string(code - 88);
    if (code >= 104 && code <= 115)
        return "F" + std::to_string(code - 91);
    for (const auto& [named, name] : OTHER_NAMES) {
        if (named == code)
            return name;
    }
    return "NON-AVAILABLE";
}

uint8_t HidToVirtualKey(uint8_t code)
{
    return CODE_TO_VK[code];
}

uint8_t VirtualKeyToHid(uint8_t vk)
{
    return VK_TO_CODE[vk];
}

bool HasEventCode(uint8_t vk)
{
    return VK_PAIRED[vk];
}
