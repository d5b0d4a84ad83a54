// The main window's shell: closing to the tray, hiding and minimising, showing it again and its
// end.
#include "gui/main_window/main_dialog.h"

#include "core/device/feature_reports.h"
#include "core/model/app_folder.h"
#include "core/model/pointer_state.h"
#include "core/session/exit_driver.h"
#include "core/session/profile_reset.h"
#include "gui/skin/x11_window.h"
#include "gui/tray/tray_icon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>

void CKPL_DUruvaDlg::AddTrayIcon()
{
    m_tray->AddTrayIcon();
}

void CKPL_DUruvaDlg::OnClose()
{
    g_hoverMain = NO_ITEM;
    // Nothing is recorded while the window is away.
    StopMacroRecording();
    // Without a tray a hidden window could not be brought back: it is minimised instead. The
    // tray may come and go with the desktop, so this is asked at each close.
    if (!TrayAvailable()) {
        showMinimized();
        return;
    }
    hide();
    AddTrayIcon();
}

void CKPL_DUruvaDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_destroyed)
        return;
    // The window manager's close hides the window to the tray. Without a tray, or before the
    // utility is up, it ends the utility the one orderly way, so the mouse hears the exit report
    // and the pointer speed goes back; ExitDriver destroys the window.
    if (m_initialised && TrayAvailable())
        OnClose();
    else
        ExitDriver();
}

void CKPL_DUruvaDlg::hideEvent(QHideEvent* event)
{
    // A hidden window holds no grab: the recording ends with it.
    StopMacroRecording();
    QWidget::hideEvent(event);
}

void CKPL_DUruvaDlg::changeEvent(QEvent* event)
{
    // A window that loses the focus gets no release: the pressed look and a drag end here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        m_manualDrag = false;
        ClearPressedLook();
    }
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        StopMacroRecording();
    QWidget::changeEvent(event);
}

void CKPL_DUruvaDlg::ShowAndRestore()
{
    if (!m_initialised || m_destroyed)
        return; // start-up shows the window itself once it is ready
    // A window minimised with its own "–", restored from the task bar and then hidden would
    // otherwise come back iconic.
    if (isHidden())
        MapNormalNextTime(this);
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void CKPL_DUruvaDlg::DestroyWindow()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    hide();
    // Queued, so that it also ends a loop that has not started yet.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}
