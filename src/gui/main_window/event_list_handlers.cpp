// The macro panel's event list: its rows, its context menu and its in-place delay editor.
#include "gui/main_window/main_dialog.h"

#include "core/macro/event_edit.h"
#include "core/macro/event_list.h"
#include "core/model/macro_model.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "gui/popups/message_box_qt.h"
#include "gui/widgets/advanced_controls.h"
#include "gui/widgets/event_list_box.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>

#include <cmath>

namespace {

// The row at the height of `point` (list viewport coordinates), counting the rows scrolled out
// of view: below the last row it is a row the list does not have.
int EventListRowAt(const CEditableListBox& list, QPoint point)
{
    if (const QModelIndex index = list.indexAt(point); index.isValid())
        return index.row();
    const int height =
        list.count() > 0 ? list.visualItemRect(list.item(0)).height() : list.fontMetrics().height();
    if (height <= 0)
        return 0;
    const int top = list.count() > 0 ? list.visualItemRect(list.item(0)).top() : 0;
    return static_cast<int>(std::floor(double(point.y() - top) / height));
}

} // namespace

bool CKPL_DUruvaDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (g_eventList && watched == g_eventList->viewport() &&
        event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            OnEventListRightButtonUp(mouse->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void CKPL_DUruvaDlg::OnEventListRightButtonUp(QPoint point)
{
    if (g_currentPage != PAGE_ADVANCED || g_recording != 0)
        return;
    const int row = EventListRowAt(*g_eventList, point);
    const bool open = OpenEventMenu(row, g_eventList->count());
    {
        const QSignalBlocker blocker(g_eventList);
        g_eventList->setCurrentRow(ShownEventRow());
    }

    EventMenuCommand command;
    if (open) {
        QPointer<QMenu> menu = NewEventContextMenu(this, g_englishUi == 1);
        command = EventMenuCommandOf(menu->exec(g_eventList->viewport()->mapToGlobal(point)));
        delete menu;
        // The utility may have ended while the menu was open (an unplug, a signal).
        if (m_destroyed)
            return;
    }
    CloseEventMenu(g_eventList->currentRow(), g_macroList->currentRow());
    RunEventMenuCommand(command);
}

void CKPL_DUruvaDlg::RunEventMenuCommand(const EventMenuCommand& command)
{
    EventEdit result = EventEdit::Ignored;
    switch (command.kind) {
    case EventMenuCommand::None:
        return;
    case EventMenuCommand::InsertBefore:
        result = OnInsertEventBefore(command.code, command.action);
        break;
    case EventMenuCommand::InsertAfter:
        result = OnInsertEventAfter(command.code, command.action);
        break;
    case EventMenuCommand::Delete:
        result = OnDeleteEvent();
        break;
    case EventMenuCommand::ModifyDelay:
        if (const std::optional<DelayEditTarget> target = OnModifyDelay()) {
            // The editor starts with the number the delay row shows, without its "ms".
            const uint16_t delay = CopyMacroRecord(g_macros, target->macro).delays[target->event];
            g_eventList->BeginEdit(QString::number(delay));
            // Set after BeginEdit, which ends an edit still open and so clears the target.
            if (g_eventList->Editing())
                m_delayEdit = target;
        }
        return;
    }
    ShowEventRows();
    if (result == EventEdit::Overflow)
        ShowMessageBox(Status{MessageId::MacroOverflow});
}

void CKPL_DUruvaDlg::OnEditDone(bool committed, const QString& text)
{
    const std::optional<DelayEditTarget> target = m_delayEdit;
    m_delayEdit.reset();
    if (!committed || !target)
        return;
    ::OnEditDone(*target, text.toStdString());
    ShowEventRows();
}

void CKPL_DUruvaDlg::ShowEventRows()
{
    if (!g_eventList)
        return;
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(g_eventRows.size()));
    for (const std::string& row : g_eventRows)
        rows.append(QString::fromStdString(row));
    g_eventList->SetRows(rows, ShownEventRow());
    // The press and release counts are painted beside the list.
    RepaintPage();
}
