// The names the window shows for the values of a setting, and the values those names stand for:
// a button's function as its box shows it (the layout's function name, a user macro by its own
// name), a DPI step by its DPI, the report rate in Hz, the wheel direction and the LED mode by
// the texts of their pages. tz608ctl prints them and reads them back.
#pragma once

#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"
#include "core/skin/skin_layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class SettingNames { None, Function, DpiStep, Wheel, LedMode, ReportRate };

// Which names the values of a setting of the settings model have: the button functions
// (g_buttonFunction), the DPI steps (g_dpiSet), g_wheelStatus, g_ledStatus and g_reportRate;
// None for every other setting, whose values are only numbers.
SettingNames SettingNamesOf(const void* setting);

// The texts one language's layouts give the named values.
struct LayoutNames {
    std::array<std::string, FUNCTION_NAME_COUNT> functions; // g_functionNames of that language
    std::array<std::string, 2> wheel;                       // standard, reverse
    std::array<std::string, LED_MODE_ITEM_COUNT> ledModes;
    std::array<std::string, BUTTON_COUNT> buttons; // the buttons' own names, beside their boxes
};

// The names from layouts that the main and colour loaders filled, with the function names the
// main loader put into g_functionNames.
LayoutNames LayoutNamesOf(const SkinLayouts& layouts);

// The names of a language from its main and colour layout files. A file that cannot be read gives
// no names and adds its message; so does a value with more than six commas. g_functionNames stays
// as it was.
LayoutNames ReadLayoutNames(bool english, std::vector<Status>& messages);

// The text a function code shows with: the layout's function name below the user macros, a user
// macro's own name (UTF-8, a lone surrogate as U+FFFD) from FIRST_USER_MACRO_FUNCTION on; empty
// for code 0, a code past the table and a user macro that is not there.
std::string FunctionName(int32_t code, const std::array<std::string, FUNCTION_NAME_COUNT>& names);

// Every value of the setting that has a name, with that name, in value order: for the button
// functions those the function menu offers. Values that share a name each appear.
std::vector<std::pair<int32_t, std::string>> NamedValues(SettingNames kind,
                                                         const LayoutNames& names);

// The values that `text` names in any of the languages: compared with the names in either case
// of ASCII letters, blanks around the text ignored. Each value once, in value order; empty when
// the text names none.
std::vector<int32_t> ValuesNamed(SettingNames kind, std::string_view text,
                                 const std::vector<const LayoutNames*>& languages);
