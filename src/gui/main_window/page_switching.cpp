// The three pages of the main window and what entering and leaving each one does.
#include "gui/main_window/main_dialog.h"

#include "core/model/pointer_state.h"
#include "core/skin/preview_thread.h"
#include "gui/skin/preview_window.h"
#include "gui/widgets/advanced_controls.h"

void CKPL_DUruvaDlg::ShowPage(int page)
{
    const int shown = g_currentPage;
    if (page == shown)
        return;
    if (shown == PAGE_COLOUR)
        LeaveColourPage();
    if (page == PAGE_ADVANCED) {
        EnterAdvancedPage();
        return;
    }
    g_currentPage = static_cast<uint8_t>(page);
    if (page == PAGE_COLOUR)
        EnterColourPage();
    if (shown == PAGE_ADVANCED)
        LeaveAdvancedPage();
    update();
}

void CKPL_DUruvaDlg::EnterAdvancedPage()
{
    g_currentPage = PAGE_ADVANCED;
    CreateAdvancedControls(this);
    RefreshMacroPanel();
    RepaintPage();
}

void CKPL_DUruvaDlg::LeaveAdvancedPage()
{
    DestroyAdvancedControls();
}

void CKPL_DUruvaDlg::EnterColourPage()
{
    g_currentPage = PAGE_COLOUR;
    StartWindowPreview(this);
}

void CKPL_DUruvaDlg::LeaveColourPage()
{
    // Joined at once, so the next visit starts a fresh preview instead of waiting for this one.
    StopPreviewThread();
}
