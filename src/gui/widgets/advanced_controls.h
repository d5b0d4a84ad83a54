// The four child controls of the advanced page: repeat-count box, macro-name box, macro-name list
// and macro event list. Their objects live for the whole run; they are placed and shown when the
// advanced page is entered and hidden when it is left. They are the only real controls of the
// main window and take its colours: black background, white text, the language font.
#pragma once

class CEditableListBox;
class QLineEdit;
class QListWidget;
class QWidget;

// Control ids, kept as the "controlId" property of each control.
constexpr int REPEAT_EDIT_ID = 10004;
constexpr int MACRO_NAME_EDIT_ID = 10000;
constexpr int MACRO_LIST_ID = 10001;
constexpr int EVENT_LIST_ID = 10002;

extern QLineEdit* g_repeatEdit;
extern QLineEdit* g_macroNameEdit;
extern QListWidget* g_macroList;
extern CEditableListBox* g_eventList;

// Creates the four control objects as hidden children of the main window (once).
void AllocateAdvancedControls(QWidget* mainWindow);

// Places the controls at g_controlRects, gives them the main window's colours and the font of
// the interface language, and shows them. Allocates them first when that has not happened.
void CreateAdvancedControls(QWidget* mainWindow);

// Hides the four controls; their objects and contents stay.
void DestroyAdvancedControls();

// Gives the existing controls the colours and the font of the interface language again (after a
// language switch).
void RestyleAdvancedControls();

// The colours of a child control of the main window: black background, white text, and the
// font of the interface language.
void OnCtlColor(QWidget* control);
