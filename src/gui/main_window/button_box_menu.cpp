// A press on a button box opens its function menu below it, after the warning where the choice
// could leave no button with the primary click.
#include "gui/main_window/main_dialog.h"

#include "core/model/function_choice.h"
#include "core/model/pointer_state.h"
#include "core/skin/pointer_actions.h"
#include "gui/popups/function_menu.h"
#include "gui/popups/popup_position.h"
#include "gui/popups/warning_dialog.h"

void CKPL_DUruvaDlg::OpenFunctionMenu(int item)
{
    g_editedButtonItem = item;
    const LayoutItem& box = m_mainItems[item];
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    g_popupX = origin.x() + box.x;
    g_popupY = origin.y() + box.y + box.height;
    g_popupBox = QRect(origin.x() + box.x, origin.y() + box.y, box.width, box.height);

    if (FunctionMenuNeedsWarning(item - FIRST_BUTTON_BOX_ITEM)) {
        ClearPressedLook();
        const int answer = ShowWarningDialog(this);
        // The utility may have ended while the dialog was up (an unplug, a signal).
        if (m_destroyed || answer == WARNING_CANCEL)
            return;
    }
    ShowFunctionMenu(this);
}
