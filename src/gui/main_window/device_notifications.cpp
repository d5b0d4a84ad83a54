// What the device threads tell the main window: repaint, remove the tray icon, end. They call
// from their own threads; the work is queued to the window's thread.
#include "gui/main_window/main_dialog.h"

#include "core/device/device_window.h"
#include "gui/tray/tray_icon.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <functional>

void CKPL_DUruvaDlg::InstallDeviceCallbacks()
{
    // The event worker asks for repaints from its own thread: they are queued to this one.
    // Work is posted to the application object, which outlives the window.
    QPointer<CKPL_DUruvaDlg> self(this);
    auto post = [](std::function<void()> work) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work),
                                  Qt::QueuedConnection);
    };
    SetDeviceWindowCallbacks({
        .repaint =
            [self, post] {
                post([self] {
                    if (self)
                        self->update();
                });
            },
        .removeTrayIcon = [this] { m_tray->RemoveTrayIcon(); },
        .destroyWindow = [this] { DestroyWindow(); },
        .postToWindowThread = post,
    });
}
