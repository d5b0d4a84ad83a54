/*
 * Turns the item under the pointer into what a press or a release does. A press is matched first
 * against the header tabs and then against the item ranges of the page shown; it either changes
 * the settings model at once or returns a step for the caller to carry out. A release is decided
 * from the main layout's item alone and changes nothing here. When the current DPI level is
 * switched off, the selection moves to a level that is on, or the level is switched on again if
 * there is none.
 */
#include "core/skin/pointer_actions.h"

#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"

#include <algorithm>
#include <optional>
#include <span>

namespace {

bool LevelOn(int level)
{
    return g_dpiEnabled[level] != 0;
}

// The current level is switched off: it moves forward to the next level that is on; with none
// on it stays and is switched on again.
void MoveOffCurrentLevel(int level)
{
    // k stops short of a full round, so the level being left is not tested. From level 1 with only
    // level 0 on, the search runs upwards and wraps round to 0.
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

// What a press on an item of a page's own layout does.
enum class ItemAction {
    SaveProfile,
    ImportProfile,
    ExportProfile,
    FunctionMenu,
    Wheel,
    DpiSwitch,
    DpiSelector,
    DpiCell,
    MacroPanel,
    PointerSpeed,
    WheelSpeed,
    FireBar,
    FirePlus,
    FireMinus,
    LedMode,
};

// A run of item numbers with both ends included. An item's distance from first is what Press uses
// as level, speed, mode or cell number.
struct ItemRange {
    int first;
    int last;
    ItemAction action;
};

// The items of each page's own layout that act on a press; the header tabs and the release
// items come on top (TabTarget, DecideRelease).
constexpr ItemRange MAIN_PAGE_ITEMS[] = {
    {SAVE_ITEM, SAVE_ITEM, ItemAction::SaveProfile},
    {IMPORT_ITEM, IMPORT_ITEM, ItemAction::ImportProfile},
    {EXPORT_ITEM, EXPORT_ITEM, ItemAction::ExportProfile},
    {FIRST_BUTTON_BOX_ITEM, LAST_BUTTON_BOX_ITEM, ItemAction::FunctionMenu},
    {FIRST_WHEEL_ITEM, FIRST_WHEEL_ITEM + 1, ItemAction::Wheel},
    {FIRST_DPI_SWITCH_ITEM, FIRST_DPI_SWITCH_ITEM + DPI_LEVEL_COUNT - 1, ItemAction::DpiSwitch},
    {FIRST_DPI_SELECTOR_ITEM, FIRST_DPI_SELECTOR_ITEM + DPI_LEVEL_COUNT - 1,
     ItemAction::DpiSelector},
    {FIRST_DPI_CELL_ITEM, LAST_DPI_CELL_ITEM, ItemAction::DpiCell},
};
constexpr ItemRange ADVANCED_PAGE_ITEMS[] = {
    {IMPORT_MACROS_ITEM, MACRO_PANEL_ITEM_COUNT - 1, ItemAction::MacroPanel},
    {FIRST_POINTER_SPEED_ITEM, FIRST_POINTER_SPEED_ITEM + 9, ItemAction::PointerSpeed},
    {FIRST_WHEEL_SPEED_ITEM, FIRST_WHEEL_SPEED_ITEM + 9, ItemAction::WheelSpeed},
    {FIRE_BAR_ITEM, FIRE_BAR_ITEM, ItemAction::FireBar},
    {FIRE_PLUS_ITEM, FIRE_PLUS_ITEM, ItemAction::FirePlus},
    {FIRE_MINUS_ITEM, FIRE_MINUS_ITEM, ItemAction::FireMinus},
};
constexpr ItemRange COLOUR_PAGE_ITEMS[] = {
    {0, LED_MODE_ITEM_COUNT - 1, ItemAction::LedMode},
};

// The acting item under the pointer on the page's own layout: its action and its place in its
// range.
struct ItemHit {
    ItemAction action;
    int32_t item;
    int index;
};

std::optional<ItemHit> FindItem(std::span<const ItemRange> ranges, int32_t item)
{
    for (const ItemRange& range : ranges)
        if (Within(item, range.first, range.last))
            return ItemHit{range.action, item, item - range.first};
    return std::nullopt;
}

bool IsPage(uint8_t page)
{
    return page == PAGE_MAIN || page == PAGE_ADVANCED || page == PAGE_COLOUR;
}

// The item under the pointer on the layout of the page itself.
int32_t OwnItem(uint8_t page, const HoverItems& hover)
{
    return page == PAGE_ADVANCED ? hover.advanced : page == PAGE_COLOUR ? hover.colour : hover.main;
}

std::span<const ItemRange> PageRanges(uint8_t page)
{
    switch (page) {
    case PAGE_MAIN:
        return MAIN_PAGE_ITEMS;
    case PAGE_ADVANCED:
        return ADVANCED_PAGE_ITEMS;
    case PAGE_COLOUR:
        return COLOUR_PAGE_ITEMS;
    default:
        return {};
    }
}

std::optional<ItemHit> PageItem(uint8_t page, const HoverItems& hover)
{
    return FindItem(PageRanges(page), OwnItem(page, hover));
}

// The page a header tab under the pointer leads to from `page`; nothing over the tab of the
// page shown or over anything else.
std::optional<uint8_t> TabTarget(uint8_t page, int32_t hoverMain)
{
    uint8_t target = 0;
    switch (hoverMain) {
    case MAIN_TAB_ITEM:
        target = PAGE_MAIN;
        break;
    case ADVANCED_TAB_ITEM:
        target = PAGE_ADVANCED;
        break;
    case COLOUR_TAB_ITEM:
        target = PAGE_COLOUR;
        break;
    default:
        return std::nullopt;
    }
    if (target == page)
        return std::nullopt;
    return target;
}

// Settings that live in the model are changed here and give an empty result; work on profile
// files, the function menu or the macro panel is only named in the result, with the item where
// there are several.
PressResult Press(const SkinLayouts& layouts, const ItemHit& hit, int32_t x)
{
    const int index = hit.index;
    switch (hit.action) {
    case ItemAction::SaveProfile:
        return {PressStep::SaveProfile};
    case ItemAction::ImportProfile:
        return {PressStep::ImportProfile};
    case ItemAction::ExportProfile:
        return {PressStep::ExportProfile};
    case ItemAction::FunctionMenu:
        return {PressStep::OpenFunctionMenu, hit.item};
    case ItemAction::MacroPanel:
        return {PressStep::MacroPanel, hit.item};
    case ItemAction::Wheel:
        g_wheelStatus = index;
        break;
    case ItemAction::DpiSwitch:
        ToggleDpiLevel(index);
        break;
    case ItemAction::DpiSelector:
        // A level that is off cannot become the current one; it has to be switched on first.
        if (LevelOn(index))
            g_dpiLevel = index;
        break;
    case ItemAction::DpiCell:
        // Cells are numbered level by level. With 10 steps to a level, for example, cell 23 would
        // be step 3 of level 2, both counted from 0.
        g_dpiSet[index / DPI_STEP_COUNT] = static_cast<uint8_t>(index % DPI_STEP_COUNT);
        break;
    case ItemAction::PointerSpeed:
        g_pointerSpeed = static_cast<uint8_t>(index);
        break;
    case ItemAction::WheelSpeed:
        g_wheelSpeed = static_cast<uint8_t>(index);
        break;
    case ItemAction::FireBar:
        // The place inside the item matters only for the bar, so this is the one case that needs
        // x.
        g_fireTime = FireTimeAt(x, layouts.m_advancedItems[FIRE_BAR_ITEM]);
        break;
    case ItemAction::FirePlus:
        g_fireTime = FireTimeStep(g_fireTime, +1);
        break;
    case ItemAction::FireMinus:
        g_fireTime = FireTimeStep(g_fireTime, -1);
        break;
    case ItemAction::LedMode:
        g_ledStatus = static_cast<uint8_t>(index);
        break;
    }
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
    // The flag is already cleared here; if no other level is on, MoveOffCurrentLevel sets it
    // again, so switching off the only enabled level has no lasting effect when it is the current
    // one.
    if (level == g_dpiLevel)
        MoveOffCurrentLevel(level);
}

// Repairs a current level that is marked off, by the same search ToggleDpiLevel uses. True tells
// the caller that the model was changed; a level out of range is left alone.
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
    // A bar without width would divide by zero below, and a point left of it would wrap round in
    // the unsigned offset.
    if (bar.width <= 0 || x < bar.x)
        return 0;
    // 64 bits: the product overflows 32 bits for very wide bars.
    const uint64_t offset = static_cast<uint64_t>(int64_t{x} - bar.x);
    // For a bar at 100 with width 200, x 150 gives offset 50 and so a quarter of MAX_FIRE_TIME,
    // rounded down; past the right end the result is capped.
    const uint64_t time = offset * MAX_FIRE_TIME / static_cast<uint64_t>(bar.width);
    return static_cast<int32_t>(std::min<uint64_t>(time, MAX_FIRE_TIME));
}

int32_t FireTimeStep(int32_t fireTime, int delta)
{
    // The sum is made in 64 bits, so it cannot overflow before it is clamped.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{fireTime} + delta, 0, MAX_FIRE_TIME));
}

// Items of the main layout count on every page. The other two layouts count only on their own
// page, since hover can hold a hit for each layout at once.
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
    if (DecideRelease(hover.main).step != ReleaseStep::None)
        return true;
    return IsPage(page) && (TabTarget(page, hover.main) || PageItem(page, hover));
}

// The button itself is left out of the search: true means no other button carries the primary
// click, so giving this one another function would leave none.
bool FunctionMenuNeedsWarning(int button)
{
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (i != button && g_buttonFunction[i] == PRIMARY_CLICK_FUNCTION)
            return false;
    return true;
}

PressResult ApplyPress(const SkinLayouts& layouts, uint8_t page, const HoverItems& hover, int32_t x)
{
    if (!IsPage(page))
        return {};
    if (const std::optional<uint8_t> target = TabTarget(page, hover.main))
        return {PressStep::SwitchPage, *target};
    if (const std::optional<ItemHit> hit = PageItem(page, hover))
        return Press(layouts, *hit, x);
    // Off every item the press moves the window; the header's other items only look pressed.
    const bool offItems = OwnItem(page, hover) == NO_ITEM && hover.main == NO_ITEM;
    return {offItems ? PressStep::DragWindow : PressStep::None};
}

ReleaseResult DecideRelease(int32_t hoverMain)
{
    if (hoverMain == CANCEL_ITEM)
        return {ReleaseStep::Cancel};
    if (hoverMain == APPLY_ITEM)
        return {ReleaseStep::Apply};
    // Item numbers become profile numbers counted from 1: the first profile item gives 1, the
    // third gives 3.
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
