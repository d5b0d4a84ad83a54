/*
 * Builds the contents of the shipped macro files in memory and pairs each record list with its
 * path under the data folder; nothing is written here. Steps become a record in Macro, and Chord
 * wraps it for the common case of a modifier plus one key. ShippedMacroFiles assembles the preset
 * list and the two language versions of the user macros from these. A record's place in its list
 * is also its place in the file, so reordering a list renumbers the macros.
 */
#include "shipped_macros.h"

#include "core/macro/key_codes.h"

#include <cstdint>
#include <initializer_list>

namespace {

// HID usages of the keys the shipped macros press.
constexpr uint8_t KEY_A = 4;
constexpr uint8_t KEY_C = 6;
constexpr uint8_t KEY_S = 22;
constexpr uint8_t KEY_T = 23;
constexpr uint8_t KEY_V = 25;
constexpr uint8_t KEY_X = 27;
constexpr uint8_t KEY_Z = 29;
constexpr uint8_t KEY_TAB = 43;
constexpr uint8_t KEY_F4 = 61;
constexpr uint8_t KEY_END = 77;
constexpr uint8_t KEY_HOME = 74;
constexpr uint8_t KEY_LEFT_CTRL = 224;
constexpr uint8_t KEY_LEFT_SHIFT = 225;
constexpr uint8_t KEY_LEFT_ALT = 226;

// One event and the delay stored beside it; Macro splits the two into the record's parallel
// arrays.
struct Step {
    uint8_t code;
    uint8_t action;
    uint16_t delay;
};

MacroRecord Macro(std::u16string_view name, std::initializer_list<Step> steps)
{
    // Value-initialised because the loop counts eventCount up from zero, and because the generator
    // later compares whole records byte by byte, unused slots included.
    MacroRecord record{};
    SetMacroName(record, name);
    // eventCount is both the next free slot and the final count, so it goes up only after both
    // arrays are filled. The list must fit those arrays; the longest one here has six steps.
    for (const Step& step : steps) {
        record.events[record.eventCount] = {step.code, step.action};
        record.delays[record.eventCount] = step.delay;
        ++record.eventCount;
    }
    return record;
}

// A modifier held while a key is pressed and released, DEFAULT_EVENT_DELAY_MS apart.
MacroRecord Chord(std::u16string_view name, uint8_t modifier, uint8_t key)
{
    const uint16_t wait = DEFAULT_EVENT_DELAY_MS;
    // The modifier goes down first and up last, so the key is never pressed without it. Copy
    // becomes 224 down, 6 down, 6 up, 224 up.
    return Macro(name, {{modifier, ACTION_DOWN, wait},
                        {key, ACTION_DOWN, wait},
                        {key, ACTION_UP, wait},
                        {modifier, ACTION_UP, wait}});
}

// Played by the function codes 31 to 38, in this order; the layout files name them the same.
std::vector<MacroRecord> PresetMacros()
{
    return {
        Chord(u"Copy", KEY_LEFT_CTRL, KEY_C),
        Chord(u"Paste", KEY_LEFT_CTRL, KEY_V),
        Chord(u"Cut", KEY_LEFT_CTRL, KEY_X),
        Chord(u"Undo", KEY_LEFT_CTRL, KEY_Z),
        Chord(u"Select All", KEY_LEFT_CTRL, KEY_A),
        Chord(u"Save", KEY_LEFT_CTRL, KEY_S),
        Chord(u"Switch Window", KEY_LEFT_ALT, KEY_TAB),
        Chord(u"Close Window", KEY_LEFT_ALT, KEY_F4),
    };
}

// Only the names differ between languages. These are views, so the text must outlive the call;
// string literals do.
struct DefaultNames {
    std::u16string_view doubleClick, selectLine, newTab;
};

std::vector<MacroRecord> DefaultUserMacros(const DefaultNames& names)
{
    const uint16_t wait = DEFAULT_EVENT_DELAY_MS;
    MacroRecord doubleClick = Macro(names.doubleClick, {{KEY_CODE_LEFT_BUTTON, ACTION_DOWN, wait},
                                                        {KEY_CODE_LEFT_BUTTON, ACTION_UP, 60},
                                                        {KEY_CODE_LEFT_BUTTON, ACTION_DOWN, wait},
                                                        {KEY_CODE_LEFT_BUTTON, ACTION_UP, wait}});
    // Home is tapped before Shift goes down, so the caret reaches the line start without
    // selecting; Shift with End then selects to the line end.
    MacroRecord selectLine = Macro(names.selectLine, {{KEY_HOME, ACTION_DOWN, wait},
                                                      {KEY_HOME, ACTION_UP, wait},
                                                      {KEY_LEFT_SHIFT, ACTION_DOWN, wait},
                                                      {KEY_END, ACTION_DOWN, wait},
                                                      {KEY_END, ACTION_UP, wait},
                                                      {KEY_LEFT_SHIFT, ACTION_UP, wait}});
    MacroRecord newTab = Chord(names.newTab, KEY_LEFT_CTRL, KEY_T);
    // The macro panel saves a repeat count of at least 1; start the defaults the same way.
    for (MacroRecord* record : {&doubleClick, &selectLine, &newTab})
        record->repeatCount = 1;
    return {doubleClick, selectLine, newTab};
}

} // namespace

std::vector<ShippedMacroFile> ShippedMacroFiles()
{
    // Each language's list is built once and used for two files, so the defaults and the starting
    // user macros hold the same records.
    const auto english = DefaultUserMacros({u"Double Click", u"Select Line", u"New Tab"});
    const auto chinese = DefaultUserMacros({u"双击", u"选中整行", u"新建标签页"});
    return {
        {"constMacro.dat", PresetMacros()},
        {"skins/INI_EN/defMacro.dat", english},
        {"skins/INI_CN/defMacro.dat", chinese},
        {"Macro_EN.dat", english},
        {"Macro_CN.dat", chinese},
    };
}
