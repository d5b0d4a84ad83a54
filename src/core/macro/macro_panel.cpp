/*
 * Checks a name or index against the user table, changes records under g_macroMutex, then goes
 * through ListMacro, which sets g_currentMacro and rebuilds the event list. SelectedRecord leads
 * from the selection to its record, null when no user macro is selected. Saving and the repeat
 * switches change that record in place without a rebuild.
 */
#include "core/macro/macro_panel.h"

#include "core/macro/event_list.h"
#include "core/macro/macro_file.h"
#include "core/model/macro_model.h"
#include "core/model/settings_model.h"
#include "core/platform/ini/leading_int.h"

#include <algorithm>
#include <mutex>

namespace {

MacroRecord* SelectedRecord()
{
    const int macro = SelectedMacro();
    return macro >= 0 ? &g_macros[macro] : nullptr;
}

void ListMacro(int macro)
{
    g_currentMacro = macro;
    RebuildEventList(macro);
}

} // namespace

int FindMacroByName(std::u16string_view name)
{
    const int count = std::clamp<int>(g_macroCount, 0, MAX_USER_MACROS);
    for (int i = 0; i < count; ++i) {
        if (MacroName(g_macros[i]) == name)
            return i;
    }
    return count;
}

PanelResult AddMacro(std::u16string_view text)
{
    if (g_recording != 0)
        return PanelResult::Refused;
    const int count = g_macroCount;
    MacroRecord added{};
    SetMacroName(added, text);
    const std::u16string name = MacroName(added);
    if (name.empty() || count >= MAX_USER_MACROS || count < 0)
        return PanelResult::Ignored;
    // The count is in range here, so a result equal to it can only mean that no macro has this
    // name; it is then also the index of the first free slot.
    const int index = FindMacroByName(name);
    if (index == count) {
        added.repeatCount = 1;
        std::lock_guard lock(g_macroMutex);
        g_macros[index] = added;
        g_macroCount = int16_t(count + 1);
    }
    ListMacro(index);
    return PanelResult::Done;
}

PanelResult SelectMacro(int index)
{
    if (g_recording != 0)
        return PanelResult::Refused;
    if (!IsUserMacro(index))
        return PanelResult::Ignored;
    ListMacro(index);
    return PanelResult::Done;
}

PanelResult DeleteMacro(int selected)
{
    // The recorder addresses its record by index, so shifting records under it would send further
    // events into another macro.
    if (g_recording != 0)
        return PanelResult::Refused;
    const int count = std::min<int>(g_macroCount, MAX_USER_MACROS);
    if (selected < 0 || selected >= count)
        return PanelResult::Ignored;
    {
        std::lock_guard lock(g_macroMutex);
        // With 4 macros and `selected` 1, records 2 and 3 move to 1 and 2, slot 3 is reset, the
        // count becomes 3 and the selection goes to 0.
        std::copy(g_macros.begin() + selected + 1, g_macros.begin() + count,
                  g_macros.begin() + selected);
        MacroRecord& vacated = g_macros[count - 1];
        vacated.repeatMode = 0;
        vacated.repeatCount = 1;
        vacated.eventCount = 0;
        g_macroCount = int16_t(count - 1);
    }
    ListMacro(selected > 0 ? selected - 1 : 0);
    return PanelResult::Done;
}

void RefillMacroList()
{
    const int count = std::clamp<int>(g_macroCount, 0, MAX_USER_MACROS);
    // Without macros the upper bound must still be 0, since std::clamp needs a low bound that is
    // not above the high one.
    const int selected = std::clamp<int>(g_currentMacro, 0, std::max(count - 1, 0));
    if (g_recording != 0) {
        // The list shows the recording as it goes; it is listed in full when it stops.
        g_currentMacro = selected;
        return;
    }
    ListMacro(selected);
}

SaveResult SaveMacros(std::string_view repeatText)
{
    if (g_recording != 0)
        return {PanelResult::Refused, 0, {}};
    // Limited before the cast: 70000 becomes 65535 instead of wrapping to 4464, and 0 becomes 1.
    const auto count = uint16_t(std::clamp<int32_t>(ParseLeadingInt(repeatText), 1, UINT16_MAX));
    if (MacroRecord* record = SelectedRecord()) {
        std::lock_guard lock(g_macroMutex);
        record->repeatCount = count;
    }
    // WriteMacroFile locks g_macroMutex itself, so the lock above ends with its block first. The
    // file is written even when no macro is selected.
    return {PanelResult::Done, count, WriteMacroFile(g_macroFilePath)};
}

PanelResult ToggleRepeatMode()
{
    MacroRecord* record = SelectedRecord();
    if (!record)
        return PanelResult::Ignored;
    std::lock_guard lock(g_macroMutex);
    if (record->repeatMode == 0) {
        record->repeatMode = 1;
        g_macroMode2 = 0;
    } else {
        record->repeatMode = 0;
    }
    return PanelResult::Done;
}

void ToggleHoldRepeat()
{
    if (g_macroMode2 != 0) {
        g_macroMode2 = 0;
        return;
    }
    g_macroMode2 = 1;
    if (MacroRecord* record = SelectedRecord()) {
        std::lock_guard lock(g_macroMutex);
        record->repeatMode = 0;
    }
}

std::vector<std::u16string> MacroNames()
{
    const int count = std::clamp<int>(g_macroCount, 0, MAX_USER_MACROS);
    std::vector<std::u16string> names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.push_back(MacroName(g_macros[i]));
    return names;
}

int SelectedMacro()
{
    const int macro = g_currentMacro;
    return IsUserMacro(macro) ? macro : -1;
}

std::u16string SelectedMacroName()
{
    const MacroRecord* record = SelectedRecord();
    return record ? MacroName(*record) : std::u16string();
}

RepeatBox RepeatBoxState()
{
    const MacroRecord* record = SelectedRecord();
    // A record with count 5 shows "5" only in mode 1; in mode 0 the box shows "1" although the
    // record keeps its 5.
    if (record && record->repeatMode == 1)
        return {std::to_string(record->repeatCount), true};
    return {"1", false};
}
