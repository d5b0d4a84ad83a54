// The operations of the macro panel on the user table: adding, selecting, deleting and saving
// macros and switching their two repeat modes, and what the panel's boxes and lists show.
// Every operation that selects a macro also lists its events (RebuildEventList). While a
// recording runs, the operations that replace, reorder or save macros are refused. Window
// thread only.
#pragma once

#include "core/platform/files/file_status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class PanelResult {
    Done,
    Ignored, // nothing to work on; nothing changed
    Refused, // a recording runs; nothing changed
};

// Index of the first user macro whose name equals `name` (case-sensitive), or g_macroCount.
int FindMacroByName(std::u16string_view name);

// Add: selects the macro named `text`, or, when there is none, adds a blank macro of that name
// (repeat off, repeat count 1, no events) at the end. The name is cut to 19 characters first,
// and the lookup uses the cut name. Nothing happens for an empty name or a full table.
PanelResult AddMacro(std::u16string_view text);

// A click on the name list: lists macro `index`.
PanelResult SelectMacro(int index);

// Delete: removes macro `selected` and selects the one before it (or the new first).
PanelResult DeleteMacro(int selected);

// After the table was replaced (import, reset, language switch) or when the panel is shown:
// keeps the selection within the table and lists the selected macro; without macros the name,
// the event list and the counts are empty.
void RefillMacroList();

struct SaveResult {
    PanelResult result;
    uint16_t repeatCount; // the count stored, 1..65535; the repeat box shows it
    FileStatus written;   // false when the macro file could not be written; says why
};

// Save: the repeat count typed (`repeatText`, its leading number, limited to 1..65535) goes to
// the selected macro, and the whole user table to the user macro file.
SaveResult SaveMacros(std::string_view repeatText);

// Repeat: switches play-N-passes of the selected macro; switching it on turns hold-to-repeat off.
PanelResult ToggleRepeatMode();

// Hold to repeat: switches g_macroMode2; switching it on turns repeat off for the selected macro.
void ToggleHoldRepeat();

// What the panel shows.
std::vector<std::u16string> MacroNames(); // the name list, in table order
int SelectedMacro();                      // its selected item, -1 without macros
std::u16string SelectedMacroName();       // the name box; empty without macros

struct RepeatBox {
    std::string text; // the repeat count in repeat mode, else "1"
    bool enabled;     // only in repeat mode
    friend bool operator==(const RepeatBox&, const RepeatBox&) = default;
};
RepeatBox RepeatBoxState();
