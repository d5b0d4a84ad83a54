/*
 * Posts a repaint to the window's thread from each preview callback, since widgets belong to the
 * GUI thread.
 */
#include "gui/skin/preview_window.h"

#include "core/skin/preview_thread.h"

#include <QMetaObject>
#include <QWidget>

bool StartWindowPreview(QWidget* window)
{
    return StartPreviewThread([window] {
        QMetaObject::invokeMethod(
            window, [window] { window->update(); }, Qt::QueuedConnection);
    });
}
