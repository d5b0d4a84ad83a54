// The main window's keyboard events: while a macro recording runs every key goes to the
// recorder; otherwise they take their usual way.
#include "gui/main_window/main_dialog.h"

#include <QKeyEvent>

void CKPL_DUruvaDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape for an open function menu is the menu's own (it watches this window).
    if (RecordKeyEvent(event))
        return;
    QWidget::keyPressEvent(event);
}

void CKPL_DUruvaDlg::keyReleaseEvent(QKeyEvent* event)
{
    if (RecordKeyEvent(event))
        return;
    QWidget::keyReleaseEvent(event);
}
