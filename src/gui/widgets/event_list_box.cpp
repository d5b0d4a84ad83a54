#include "gui/widgets/event_list_box.h"

#include <QKeyEvent>
#include <QSignalBlocker>

CEditHelper::CEditHelper(CEditableListBox* list) : QLineEdit(list->viewport()), m_list(list)
{
    hide();
}

void CEditHelper::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_list->EndEdit(true);
        event->accept();
        return;
    case Qt::Key_Escape:
        m_list->EndEdit(false);
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CEditHelper::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu or a popup of the editor itself takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        m_list->EndEdit(true);
}

CEditableListBox::CEditableListBox(QWidget* parent)
    : QListWidget(parent), m_edit(new CEditHelper(this))
{
    m_edit->setFrame(true);
    // Every row is one line of the same font: the list need not measure each one.
    setUniformItemSizes(true);
}

void CEditableListBox::BeginEdit(const QString& text)
{
    const int row = currentRow();
    if (row < 0 || row >= count())
        return;
    EndEdit(true);
    const QRect rect = visualItemRect(item(row)).adjusted(0, -2, 0, 2);
    m_edit->setGeometry(rect);
    m_edit->setFont(font());
    m_edit->setText(text);
    m_edit->selectAll();
    m_editRow = row;
    m_edit->show();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CEditableListBox::EndEdit(bool commit)
{
    if (m_editRow == -1)
        return;
    // Cleared first: hiding the editor moves the focus away, which ends the edit again.
    m_editRow = -1;
    const QString text = m_edit->text();
    const bool hadFocus = m_edit->hasFocus();
    m_edit->hide();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    emit editDone(commit, text);
}

void CEditableListBox::SetRows(const QStringList& rows, int selected)
{
    EndEdit(false);
    const QSignalBlocker blocker(this);
    clear();
    addItems(rows);
    setCurrentRow(selected >= 0 && selected < count() ? selected : -1);
    if (currentItem())
        scrollToItem(currentItem());
}

void CEditableListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    EndEdit(true);
}

void CEditableListBox::scrollContentsBy(int dx, int dy)
{
    EndEdit(true);
    QListWidget::scrollContentsBy(dx, dy);
}
