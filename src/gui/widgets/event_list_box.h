// The macro panel's event list: a list box that can open a one-line editor over its selected
// row. Enter or leaving the editor takes its text, as do resizing and scrolling the list;
// Escape drops it. Each end of an edit is reported once through editDone.
#pragma once

#include <QLineEdit>
#include <QListWidget>

class CEditableListBox;

// The in-place editor; it ends the edit on Enter, Escape and the loss of the focus.
class CEditHelper : public QLineEdit {
    Q_OBJECT
public:
    explicit CEditHelper(CEditableListBox* list);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CEditableListBox* m_list;
};

class CEditableListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CEditableListBox(QWidget* parent);

    // Opens the editor over the selected row, 2 pixels taller above and below, holding `text`
    // all selected, with the keyboard focus. Does nothing without a selected row.
    void BeginEdit(const QString& text);
    // Closes an open editor; reports editDone with its text when `commit`, else as dropped.
    void EndEdit(bool commit);

    bool Editing() const { return m_editRow != -1; }
    CEditHelper* Editor() const { return m_edit; }

    // Replaces the rows, closing an open edit first (dropped), and selects `selected` (none for
    // a row the list does not have) without reporting it as the user's choice.
    void SetRows(const QStringList& rows, int selected);

signals:
    void editDone(bool committed, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    CEditHelper* m_edit;
    int m_editRow = -1;
};
