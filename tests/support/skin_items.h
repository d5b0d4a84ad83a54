// Item numbers of the shipped layout files (the keys of their BUTTONPOS sections) that tests
// click or hover. They are written out here rather than taken from the code, so that a wrong
// number in the code makes a test fail.
#pragma once

namespace MainItem {
constexpr int SAVE = 0;
constexpr int CANCEL = 2;
constexpr int APPLY = 3;
constexpr int FIRST_PROFILE = 4; // profile n is item 3 + n
constexpr int MAIN_TAB = 9;
constexpr int ADVANCED_TAB = 10;
constexpr int COLOUR_TAB = 11;
constexpr int MINIMISE = 12;
constexpr int CLOSE = 13;
constexpr int IMPORT = 14;
constexpr int EXPORT = 15;
constexpr int RESET = 16;
constexpr int CHINESE = 17;
constexpr int ENGLISH = 18;
constexpr int WEBSITE = 19;
} // namespace MainItem

namespace AdvancedItem {
constexpr int IMPORT_MACROS = 0;
constexpr int EXPORT_MACROS = 1;
constexpr int ADD_MACRO = 2;
constexpr int DELETE_MACRO = 3;
constexpr int RECORD = 4;
constexpr int SAVE_MACROS = 5;
constexpr int REPEAT = 6;
constexpr int HOLD_REPEAT = 7;
constexpr int FIRE_BAR = 30;
} // namespace AdvancedItem
