// What a press or a release on the main window does, by the item under the pointer: the changes
// to the settings model happen here; what needs the window (pages, dialogs, dragging, the
// desktop) comes back as a step for the window to carry out.
//
// A setting changed with the pointer only changes memory; the profile file and the mouse follow
// on save, apply and cancel.
#pragma once

#include "core/model/function_choice.h"
#include "core/model/settings_limits.h"
#include "core/skin/hit_test.h"

#include <cstdint>

// Main layout items with an action.
constexpr int SAVE_ITEM = 0;
constexpr int CANCEL_ITEM = 2;
constexpr int APPLY_ITEM = 3;
constexpr int FIRST_PROFILE_ITEM = 4; // profile n (1..5) is item 3 + n
constexpr int LAST_PROFILE_ITEM = 8;
constexpr int MAIN_TAB_ITEM = 9;
constexpr int ADVANCED_TAB_ITEM = 10;
constexpr int COLOUR_TAB_ITEM = 11;
constexpr int MINIMISE_ITEM = 12;
constexpr int CLOSE_ITEM = 13;
constexpr int IMPORT_ITEM = 14;
constexpr int EXPORT_ITEM = 15;
constexpr int RESET_ITEM = 16;
constexpr int CHINESE_ITEM = 17;
constexpr int ENGLISH_ITEM = 18;
constexpr int WEBSITE_ITEM = 19;
// The button boxes, 25..31, are FIRST_BUTTON_BOX_ITEM.. of function_choice.h.
constexpr int FIRST_WHEEL_ITEM = 41; // wheel setting 0, 1
constexpr int FIRST_DPI_SWITCH_ITEM = 46;
constexpr int FIRST_DPI_SELECTOR_ITEM = 54;
constexpr int FIRST_DPI_CELL_ITEM = 66; // level l, step s is 66 + 12 l + s
constexpr int LAST_DPI_CELL_ITEM = 113;

// Advanced layout items with an action.
// Items 0..7 are the macro panel's.
enum MacroPanelItem {
    IMPORT_MACROS_ITEM,
    EXPORT_MACROS_ITEM,
    ADD_MACRO_ITEM,
    DELETE_MACRO_ITEM,
    RECORD_ITEM,
    SAVE_MACROS_ITEM,
    REPEAT_ITEM,
    HOLD_REPEAT_ITEM,
    MACRO_PANEL_ITEM_COUNT,
};
constexpr int FIRST_POINTER_SPEED_ITEM = 8; // speeds 0..9
constexpr int FIRST_WHEEL_SPEED_ITEM = 18;  // speeds 0..9
constexpr int FIRE_BAR_ITEM = 30;
constexpr int FIRE_PLUS_ITEM = 31;
constexpr int FIRE_MINUS_ITEM = 32;

// Colour layout: LED modes 0..3 are items 0..3.
constexpr int LED_MODE_ITEM_COUNT = MAX_LED_MODE + 1;

// Switches DPI level l (0..3) on or off. The current level is never left switched off: switching
// it off moves the current level forward (wrapping) to the next level that is on, and when no
// other level is on the switch stays on.
void ToggleDpiLevel(int level);

// When the current DPI level (0..3) is switched off, moves it forward to the next level that is
// on, or switches it back on when no level is. Returns whether anything changed.
bool KeepCurrentDpiLevelOn();

// Fire time for a press at x on the fire-time bar: the share of the bar left of x, 0..299 for a
// point on the bar.
int32_t FireTimeAt(int32_t x, const LayoutItem& bar);
// One millisecond more or less, kept within 0..300.
int32_t FireTimeStep(int32_t fireTime, int delta);

// Whether a press shows the item under the pointer pressed: only items of the page shown count.
bool PressShowsPressed(uint8_t page, const HoverItems& hover);

// Whether the item under the pointer does something on a press or release on `page` (the window
// shows a pointing hand over it).
bool PointerActsOn(uint8_t page, const HoverItems& hover);

// Whether choosing a function for logical button b (0..6) needs the warning first: no other
// button has the primary click (function 1), so changing this one could leave none with it.
bool FunctionMenuNeedsWarning(int button);

enum class PressStep {
    None,             // nothing more (a changed setting only needs the repaint)
    SaveProfile,      // write the settings into the current profile
    SwitchPage,       // show page `value`
    ImportProfile,    // ask for a profile file and load it
    ExportProfile,    // ask for a file and write the settings into it
    OpenFunctionMenu, // for the button box `value`
    DragWindow,       // the press was on no item: move the window with the pointer
    MacroPanel,       // the macro panel's item `value` (0..7)
};
struct PressResult {
    PressStep step = PressStep::None;
    int32_t value = 0;
};

// Carries out the settings part of a press at x on `page`, with the items under the pointer.
PressResult ApplyPress(const SkinLayouts& layouts, uint8_t page, const HoverItems& hover,
                       int32_t x);

enum class ReleaseStep {
    None,
    Cancel,        // back to the settings last applied (done), then close to the tray
    Apply,         // send everything to the mouse and save it
    SelectProfile, // profile `value` (1..5) becomes current and is loaded
    Minimise,
    Close,          // close to the tray
    Reset,          // after a confirmation, everything back to the factory state
    SwitchLanguage, // to English (`value` 1) or Chinese (0)
    OpenWebsite,
};
struct ReleaseResult {
    ReleaseStep step = ReleaseStep::None;
    int32_t value = 0;
};

// What a release does: the header item under the pointer at the release decides, on every
// page, whatever the press was on.
ReleaseResult DecideRelease(int32_t hoverMain);
