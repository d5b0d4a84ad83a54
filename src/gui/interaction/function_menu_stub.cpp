// Stand-in until the menus land: opens nothing.
#include "gui/interaction/function_menu.h"
#include "gui/interaction/warning_dialog.h"

#include "core/model/pointer_state.h"

void ShowFunctionMenu(QWidget*) { g_functionMenuOpen = 1; }
void CloseFunctionMenu() { g_functionMenuOpen = 0; }
int ShowWarningDialog(QWidget*) { return WARNING_CONFIRM; }
