/*
 * Maps a pointer position to a menu row, a group and row to a function code, and stores that code
 * for the edited button. ChooseFunction relies on g_editedButtonItem being set beforehand.
 */
#include "core/model/function_choice.h"

#include "core/model/macro_model.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"

#include <algorithm>

int MenuRowAt(int x, int y, int width, int rowHeight, int rows)
{
    if (x < 0 || x >= width || y < 0 || rowHeight <= 0)
        return NO_MENU_ROW;
    // Rows count from 1: with a rowHeight of 20, y 19 gives row 1 and y 20 gives row 2.
    const int row = y / rowHeight + 1;
    return row <= rows ? row : NO_MENU_ROW;
}

bool IsGroupRow(int row)
{
    return row >= FIRST_GROUP_ROW && row <= LAST_GROUP_ROW;
}

int SubMenuRowCount(int groupRow, int macroCount)
{
    switch (groupRow) {
    case 7:
        return 6;
    case 8:
        return 10;
    case USER_MACRO_GROUP_ROW:
        return std::clamp(macroCount, 0, MAX_USER_MACROS);
    case 10:
        return 8;
    default:
        return 0;
    }
}

int32_t SubMenuCode(int groupRow, int row)
{
    switch (groupRow) {
    case 7:
        return 10 + row;
    case 8:
        return 20 + row;
    case USER_MACRO_GROUP_ROW:
        // Row 1 gives 41, the code of user macro 0.
        return FIRST_USER_MACRO_FUNCTION - 1 + row;
    case 10:
        return 30 + row;
    default:
        return 0;
    }
}

void ChooseFunction(int32_t code)
{
    const int button = g_editedButtonItem - FIRST_BUTTON_BOX_ITEM;
    if (button < 0 || button >= BUTTON_COUNT)
        return;
    g_buttonFunction[button] = code;
    // Searched after the store, since the new code may have replaced the last primary click.
    const bool kept =
        std::any_of(g_buttonFunction.begin(), g_buttonFunction.end(),
                    [](const auto& function) { return function == PRIMARY_CLICK_FUNCTION; });
    if (kept)
        return;
    // The last button has no next one, so its new choice is overwritten.
    if (button == BUTTON_COUNT - 1)
        g_buttonFunction[button] = PRIMARY_CLICK_FUNCTION;
    else
        g_buttonFunction[button + 1] = PRIMARY_CLICK_FUNCTION;
}
