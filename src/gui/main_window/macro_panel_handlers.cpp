// The macro panel of the advanced page: its eight items, the name list, and what the four
// controls show. The macro state lives in the core; the controls only show it.
#include "gui/main_window/main_dialog.h"

#include "core/macro/macro_panel.h"
#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"
#include "gui/popups/message_box_qt.h"
#include "gui/widgets/advanced_controls.h"
#include "gui/widgets/event_list_box.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

void CKPL_DUruvaDlg::ConnectMacroPanel()
{
    connect(g_macroList, &QListWidget::currentRowChanged, this,
            &CKPL_DUruvaDlg::OnSelChangeMacroList);
    connect(g_eventList, &CEditableListBox::editDone, this, &CKPL_DUruvaDlg::OnEditDone);
    g_eventList->viewport()->installEventFilter(this);
}

void CKPL_DUruvaDlg::OnMacroPanelItem(int item)
{
    switch (item) {
    case IMPORT_MACROS_ITEM:
        ImportMacros();
        return;
    case EXPORT_MACROS_ITEM:
        ExportMacros();
        return;
    case ADD_MACRO_ITEM:
        if (AddMacro(g_macroNameEdit->text().toStdU16String()) == PanelResult::Done)
            ShowMacroNames();
        g_macroList->setFocus(Qt::OtherFocusReason);
        ShowMacroPanel(false);
        return;
    case DELETE_MACRO_ITEM:
        if (DeleteMacro(g_macroList->currentRow()) == PanelResult::Done)
            ShowMacroNames();
        ShowMacroPanel(true);
        return;
    case RECORD_ITEM:
        ToggleMacroRecording();
        return;
    case SAVE_MACROS_ITEM: {
        const SaveResult saved = SaveMacros(g_repeatEdit->text().toStdString());
        if (saved.result != PanelResult::Done)
            return;
        g_repeatEdit->setText(QString::number(saved.repeatCount));
        if (!saved.written)
            ShowMessageBox(ToStatus(saved.written));
        return;
    }
    case REPEAT_ITEM:
        ToggleRepeatMode();
        ShowMacroPanel(false);
        return;
    case HOLD_REPEAT_ITEM:
        ToggleHoldRepeat();
        return;
    default:
        return;
    }
}

void CKPL_DUruvaDlg::RefreshMacroPanel()
{
    RefillMacroList();
    ShowMacroNames();
    ShowMacroPanel(true);
}

void CKPL_DUruvaDlg::ShowMacroNames()
{
    if (!g_macroList)
        return;
    const QSignalBlocker blocker(g_macroList);
    g_macroList->clear();
    for (const std::u16string& name : MacroNames())
        g_macroList->addItem(QString::fromStdU16String(name));
    // At once: a list taking the focus without a current row would make its first row current,
    // and select that macro as a click does.
    g_macroList->setCurrentRow(SelectedMacro());
}

void CKPL_DUruvaDlg::ShowMacroPanel(bool withName)
{
    if (!g_macroList)
        return;
    {
        // What the code selects is not the user's choice.
        const QSignalBlocker blocker(g_macroList);
        g_macroList->setCurrentRow(SelectedMacro());
    }
    if (withName)
        g_macroNameEdit->setText(QString::fromStdU16String(SelectedMacroName()));
    const RepeatBox repeat = RepeatBoxState();
    g_repeatEdit->setText(QString::fromStdString(repeat.text));
    g_repeatEdit->setEnabled(repeat.enabled);
    ShowEventRows();
}

void CKPL_DUruvaDlg::OnSelChangeMacroList(int row)
{
    SelectMacro(row);
    // Also after a refusal: the list goes back to the macro that stays selected.
    ShowMacroPanel(true);
}
