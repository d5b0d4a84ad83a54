#include "core/skin/pointer_actions.h"

#include "core/config/profile_store.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"

#include <algorithm>

namespace {

bool LevelOn(int level)
{
    return g_dpiEnabled[level] != 0;
}

// The current level is switched off: it moves forward to the next level that is on; with none
// on it stays and is switched on again.
void MoveOffCurrentLevel(int level)
{
    for (int k = 1; k < DPI_LEVEL_COUNT; ++k) {
        const int next = (level + k) % DPI_LEVEL_COUNT;
        if (LevelOn(next)) {
            g_dpiLevel = next;
            return;
        }
    }
    g_dpiLevel = level;
    g_dpiEnabled[level] = 1;
}

bool Within(int32_t item, int first, int last)
{
    return item >= first && item <= last;
}

PressResult PressOnMainPage(int32_t item)
{
    if (item == NO_ITEM)
        return {PressStep::DragWindow};
    if (item == SAVE_ITEM)
        return {PressStep::SaveProfile};
    if (item == ADVANCED_TAB_ITEM)
        return {PressStep::SwitchPage, PAGE_ADVANCED};
    if (item == COLOUR_TAB_ITEM)
        return {PressStep::SwitchPage, PAGE_COLOUR};
    if (item == IMPORT_ITEM)
        return {PressStep::ImportProfile};
    if (item == EXPORT_ITEM)
        return {PressStep::ExportProfile};
    if (Within(item, FIRST_BUTTON_BOX_ITEM, LAST_BUTTON_BOX_ITEM))
        return {PressStep::OpenFunctionMenu, item};
    if (Within(item, FIRST_WHEEL_ITEM, FIRST_WHEEL_ITEM + 1)) {
        g_wheelStatus = item - FIRST_WHEEL_ITEM;
    } else if (Within(item, FIRST_DPI_SWITCH_ITEM, FIRST_DPI_SWITCH_ITEM + DPI_LEVEL_COUNT - 1)) {
        ToggleDpiLevel(item - FIRST_DPI_SWITCH_ITEM);
    } else if (Within(item, FIRST_DPI_SELECTOR_ITEM,
                      FIRST_DPI_SELECTOR_ITEM + DPI_LEVEL_COUNT - 1)) {
        if (LevelOn(item - FIRST_DPI_SELECTOR_ITEM))
            g_dpiLevel = item - FIRST_DPI_SELECTOR_ITEM;
    } else if (Within(item, FIRST_DPI_CELL_ITEM, LAST_DPI_CELL_ITEM)) {
        const int cell = item - FIRST_DPI_CELL_ITEM;
        g_dpiSet[cell / DPI_STEP_COUNT] = static_cast<uint8_t>(cell % DPI_STEP_COUNT);
    }
    return {};
}

PressResult PressOnAdvancedPage(const SkinLayouts& layouts, const HoverItems& hover, int32_t x)
{
    if (hover.main == MAIN_TAB_ITEM)
        return {PressStep::SwitchPage, PAGE_MAIN};
    if (hover.main == COLOUR_TAB_ITEM)
        return {PressStep::SwitchPage, PAGE_COLOUR};
    const int32_t item = hover.advanced;
    if (item == NO_ITEM)
        return {hover.main == NO_ITEM ? PressStep::DragWindow : PressStep::None};
    if (item < MACRO_PANEL_ITEM_COUNT)
        return {PressStep::MacroPanel, item};
    if (Within(item, FIRST_POINTER_SPEED_ITEM, FIRST_POINTER_SPEED_ITEM + 9))
        g_pointerSpeed = static_cast<uint8_t>(item - FIRST_POINTER_SPEED_ITEM);
    else if (Within(item, FIRST_WHEEL_SPEED_ITEM, FIRST_WHEEL_SPEED_ITEM + 9))
        g_wheelSpeed = static_cast<uint8_t>(item - FIRST_WHEEL_SPEED_ITEM);
    else if (item == FIRE_BAR_ITEM)
        g_fireTime = FireTimeAt(x, layouts.m_advancedItems[FIRE_BAR_ITEM]);
    else if (item == FIRE_PLUS_ITEM)
        g_fireTime = FireTimeStep(g_fireTime, +1);
    else if (item == FIRE_MINUS_ITEM)
        g_fireTime = FireTimeStep(g_fireTime, -1);
    return {};
}

PressResult PressOnColourPage(const HoverItems& hover)
{
    if (hover.main == MAIN_TAB_ITEM)
        return {PressStep::SwitchPage, PAGE_MAIN};
    if (hover.main == ADVANCED_TAB_ITEM)
        return {PressStep::SwitchPage, PAGE_ADVANCED};
    const int32_t item = hover.colour;
    if (item == NO_ITEM)
        return {hover.main == NO_ITEM ? PressStep::DragWindow : PressStep::None};
    if (item < LED_MODE_ITEM_COUNT)
        g_ledStatus = static_cast<uint8_t>(item);
    return {};
}

} // namespace

void ToggleDpiLevel(int level)
{
    if (level < 0 || level >= DPI_LEVEL_COUNT)
        return;
    if (!LevelOn(level)) {
        g_dpiEnabled[level] = 1;
        return;
    }
    g_dpiEnabled[level] = 0;
    if (level == g_dpiLevel)
        MoveOffCurrentLevel(level);
}

bool KeepCurrentDpiLevelOn()
{
    const int32_t level = g_dpiLevel;
    if (level < 0 || level >= DPI_LEVEL_COUNT || LevelOn(level))
        return false;
    MoveOffCurrentLevel(level);
    return true;
}

int32_t FireTimeAt(int32_t x, const LayoutItem& bar)
{
    if (bar.width <= 0 || x < bar.x)
        return 0;
    // 64 bits: the product overflows 32 bits for very wide bars.
    const uint64_t offset = static_cast<uint64_t>(int64_t{x} - bar.x);
    const uint64_t time = offset * MAX_FIRE_TIME / static_cast<uint64_t>(bar.width);
    return static_cast<int32_t>(std::min<uint64_t>(time, MAX_FIRE_TIME));
}

int32_t FireTimeStep(int32_t fireTime, int delta)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{fireTime} + delta, 0, MAX_FIRE_TIME));
}

bool PressShowsPressed(uint8_t page, const HoverItems& hover)
{
    if (hover.main != NO_ITEM)
        return true;
    if (page == PAGE_ADVANCED)
        return hover.advanced != NO_ITEM;
    if (page == PAGE_COLOUR)
        return hover.colour != NO_ITEM;
    return false;
}

bool PointerActsOn(uint8_t page, const HoverItems& hover)
{
    const int32_t main = hover.main;
    if (DecideRelease(main).step != ReleaseStep::None)
        return true;
    switch (page) {
    case PAGE_MAIN:
        return main == SAVE_ITEM || main == ADVANCED_TAB_ITEM || main == COLOUR_TAB_ITEM ||
               main == IMPORT_ITEM || main == EXPORT_ITEM ||
               Within(main, FIRST_BUTTON_BOX_ITEM, LAST_BUTTON_BOX_ITEM) ||
               Within(main, FIRST_WHEEL_ITEM, FIRST_WHEEL_ITEM + 1) ||
               Within(main, FIRST_DPI_SWITCH_ITEM, FIRST_DPI_SWITCH_ITEM + DPI_LEVEL_COUNT - 1) ||
               Within(main, FIRST_DPI_SELECTOR_ITEM,
                      FIRST_DPI_SELECTOR_ITEM + DPI_LEVEL_COUNT - 1) ||
               Within(main, FIRST_DPI_CELL_ITEM, LAST_DPI_CELL_ITEM);
    case PAGE_ADVANCED:
        return main == MAIN_TAB_ITEM || main == COLOUR_TAB_ITEM ||
               (Within(hover.advanced, FIRST_POINTER_SPEED_ITEM, FIRE_MINUS_ITEM) &&
                !Within(hover.advanced, FIRST_WHEEL_SPEED_ITEM + 10, FIRE_BAR_ITEM - 1));
    case PAGE_COLOUR:
        return main == MAIN_TAB_ITEM || main == ADVANCED_TAB_ITEM ||
               Within(hover.colour, 0, LED_MODE_ITEM_COUNT - 1);
    default:
        return false;
    }
}

bool FunctionMenuNeedsWarning(int button)
{
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (i != button && g_buttonFunction[i] == PRIMARY_CLICK_FUNCTION)
            return false;
    return true;
}

PressResult ApplyPress(const SkinLayouts& layouts, uint8_t page, const HoverItems& hover, int32_t x)
{
    switch (page) {
    case PAGE_MAIN:
        return PressOnMainPage(hover.main);
    case PAGE_ADVANCED:
        return PressOnAdvancedPage(layouts, hover, x);
    case PAGE_COLOUR:
        return PressOnColourPage(hover);
    default:
        return {};
    }
}

ReleaseResult DecideRelease(int32_t hoverMain)
{
    if (hoverMain == CANCEL_ITEM)
        return {ReleaseStep::Cancel};
    if (hoverMain == APPLY_ITEM)
        return {ReleaseStep::Apply};
    if (Within(hoverMain, FIRST_PROFILE_ITEM, LAST_PROFILE_ITEM))
        return {ReleaseStep::SelectProfile, hoverMain - (FIRST_PROFILE_ITEM - 1)};
    if (hoverMain == MINIMISE_ITEM)
        return {ReleaseStep::Minimise};
    if (hoverMain == CLOSE_ITEM)
        return {ReleaseStep::Close};
    if (hoverMain == RESET_ITEM)
        return {ReleaseStep::Reset};
    if (hoverMain == CHINESE_ITEM)
        return {ReleaseStep::SwitchLanguage, 0};
    if (hoverMain == ENGLISH_ITEM)
        return {ReleaseStep::SwitchLanguage, 1};
    if (hoverMain == WEBSITE_ITEM)
        return {ReleaseStep::OpenWebsite};
    return {};
}

void CancelToApplied(const std::string& configPath)
{
    SaveDpiLevel(configPath, PROFILE_APPLIED);
    LoadProfile(configPath, PROFILE_APPLIED, false);
    if (KeepCurrentDpiLevelOn())
        SaveDpiLevel(configPath, PROFILE_APPLIED);
}

void SelectProfile(const std::string& configPath, int32_t profile)
{
    g_curConfig = profile;
    LoadProfile(configPath, profile, false);
}
