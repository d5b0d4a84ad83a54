// The skinned function menu of a button box and its second-level menu.
#pragma once

class QWidget;

// Opens the function menu for g_editedButtonItem at (g_popupX, g_popupY), owned by the main
// window, replacing any menu still open, and sets g_functionMenuOpen. A choice in it stores the
// function, closes both menus and repaints the main window.
void ShowFunctionMenu(QWidget* mainWindow);

// Closes the open function menu and its second-level menu, if any, and clears g_functionMenuOpen.
void CloseFunctionMenu();
