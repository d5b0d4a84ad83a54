// Choosing a button's function in the two-level function menu: which row yields which function
// code, and storing the choice so that some button always keeps the primary click.
#pragma once

#include <cstdint>

constexpr int NO_MENU_ROW = 255;

// The function menu: ten rows; rows 1..6 are functions themselves, rows 7..10 open a group in
// the second-level menu. Its pointer test covers twelve bands, so the line below the last row
// counts as row 11 and chooses nothing.
constexpr int FUNCTION_MENU_ROWS = 10;
constexpr int FUNCTION_MENU_HIT_ROWS = 12;
constexpr int LAST_FUNCTION_ROW = 6;
constexpr int FIRST_GROUP_ROW = 7;
constexpr int LAST_GROUP_ROW = 10;
constexpr int USER_MACRO_GROUP_ROW = 9;
// The second-level menu's images hold up to twelve rows.
constexpr int SUB_MENU_IMAGE_ROWS = 12;

// Main-layout items of the seven button boxes; box k edits button k - FIRST_BUTTON_BOX_ITEM.
constexpr int FIRST_BUTTON_BOX_ITEM = 25;
constexpr int LAST_BUTTON_BOX_ITEM = 31;

// The function code that the whole skin counts on some button keeping.
constexpr int32_t PRIMARY_CLICK_FUNCTION = 1;

// Row (1..rows) whose band (0, (row-1)*rowHeight)-(width, row*rowHeight) holds the point, left
// and top edges inside, right and bottom edges outside; NO_MENU_ROW when none does.
int MenuRowAt(int x, int y, int width, int rowHeight, int rows);

// True for a group row of the function menu (7..10).
bool IsGroupRow(int row);

// Rows of the second-level menu that a group row opens: 6, 10, the user macros (0..12) or 8;
// 0 for a row that is no group.
int SubMenuRowCount(int groupRow, int macroCount);

// The function code of second-level row `row` (1..) under a group row: 10, 20, 40 or 30 plus
// the row for group row 7, 8, 9 or 10; 0 for a row that is no group.
int32_t SubMenuCode(int groupRow, int row);

// Stores `code` for the button of g_editedButtonItem. When afterwards no button has the primary
// click, the next button gets it, or the edited one keeps it when it is the seventh. Nothing
// happens when g_editedButtonItem names no button box.
void ChooseFunction(int32_t code);
