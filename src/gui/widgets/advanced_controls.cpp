/*
 * Keeps the advanced page's four controls in global pointers and reuses the same objects each time
 * the page is entered. CreateAdvancedControls allocates them if needed, then places, colours and
 * shows them; DestroyAdvancedControls only hides them. Colours and font come from OnCtlColor, both
 * on placing and on restyling.
 */
#include "gui/widgets/advanced_controls.h"

#include "core/model/settings_model.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"
#include "gui/widgets/event_list_box.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPalette>

#include <array>

QLineEdit* g_repeatEdit = nullptr;
QLineEdit* g_macroNameEdit = nullptr;
QListWidget* g_macroList = nullptr;
CEditableListBox* g_eventList = nullptr;

namespace {

QLineEdit* NewEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setProperty("controlId", id);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFrame(false);
    edit->hide();
    return edit;
}

template <class List> List* NewList(QWidget* parent, int id)
{
    auto* list = new List(parent);
    list->setProperty("controlId", id);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setFrameShape(QFrame::NoFrame);
    list->hide();
    return list;
}

void Place(QWidget* control, const LayoutRect& rect)
{
    // The right and bottom edges are exclusive: left 10 and right 110 give a width of 100.
    control->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    OnCtlColor(control);
    control->show();
}

} // namespace

void AllocateAdvancedControls(QWidget* mainWindow)
{
    // One pointer stands for all four, as they are set and cleared together.
    if (g_repeatEdit)
        return;
    g_repeatEdit = NewEdit(mainWindow, REPEAT_EDIT_ID);
    g_macroNameEdit = NewEdit(mainWindow, MACRO_NAME_EDIT_ID);
    g_macroList = NewList<QListWidget>(mainWindow, MACRO_LIST_ID);
    g_eventList = NewList<CEditableListBox>(mainWindow, EVENT_LIST_ID);
    // The main window owns them; the pointers must not outlive it.
    QObject::connect(mainWindow, &QObject::destroyed, [] {
        // Null pointers also let AllocateAdvancedControls build a new set for another window.
        g_repeatEdit = nullptr;
        g_macroNameEdit = nullptr;
        g_macroList = nullptr;
        g_eventList = nullptr;
    });
}

void CreateAdvancedControls(QWidget* mainWindow)
{
    AllocateAdvancedControls(mainWindow);
    // The order of the rectangles is fixed: repeat count, macro name, macro list, event list.
    Place(g_repeatEdit, g_controlRects[0]);
    Place(g_macroNameEdit, g_controlRects[1]);
    Place(g_macroList, g_controlRects[2]);
    Place(g_eventList, g_controlRects[3]);
}

namespace {

std::array<QWidget*, 4> AdvancedControls()
{
    // Read afresh on each call; the entries are null before allocation, so callers check each one.
    return {g_repeatEdit, g_macroNameEdit, g_macroList, g_eventList};
}

} // namespace

void DestroyAdvancedControls()
{
    for (QWidget* control : AdvancedControls())
        if (control)
            control->hide();
}

void RestyleAdvancedControls()
{
    for (QWidget* control : AdvancedControls())
        if (control)
            OnCtlColor(control);
}

void OnCtlColor(QWidget* control)
{
    control->setFont(LanguageFont());
    // Starts from the control's own palette, so roles not set below, such as the selection
    // colours, stay as they were.
    QPalette palette = control->palette();
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        palette.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::white);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}
