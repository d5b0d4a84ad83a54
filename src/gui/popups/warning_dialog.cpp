#include "gui/popups/warning_dialog.h"

#include "core/model/pointer_state.h"
#include "core/skin/skin_layout.h"
#include "gui/popups/message_box_qt.h"
#include "gui/popups/popup_position.h"
#include "gui/popups/warning_dlg.h"
#include "gui/skin/language_fonts.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/skin_image.h"
#include "gui/skin/window_shape.h"
#include "gui/skin/x11_window.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int CONFIRM_ITEM = 0;
constexpr int CANCEL_ITEM = 1;
constexpr int MESSAGE_ITEM = 2;

// Without a readable mask the dialog is a rectangle: the normal image's size, or else just
// large enough for its three items, so that it never becomes an invisible modal window.
QSize FallbackSize()
{
    const QSize normal = ImageSize(LoadSkinImage("/warning_normal.jpg"));
    if (!normal.isEmpty())
        return normal;
    QSize size;
    for (const LayoutItem& item : g_warningItems) {
        if (item.width > 0 && item.height > 0)
            size = size.expandedTo(
                QSize(std::max(item.x, 0) + item.width, std::max(item.y, 0) + item.height));
    }
    return size;
}

} // namespace

WarningDlg::WarningDlg(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint), m_hover(NO_ITEM),
      m_lastHover(NO_ITEM)
{
    OnEraseBkgnd(this);
    setMouseTracking(true);
    setModal(true);

    const QImage mask = LoadSkinImage("/warning_mask.jpg");
    if (mask.isNull()) {
        setFixedSize(FallbackSize());
    } else {
        const QSize size = ImageSize(mask);
        setFixedSize(size);
        ApplyWindowShape(this, RegionFromMask(mask, size.width(), size.height()));
    }
    move(PlaceBesideBox(this->size(), mainWindow));
    // A dialog of the main window, not a window of its own in the task bar.
    KeepOffTaskbar(this);
}

int WarningDlg::ButtonAt(QPoint point)
{
    if (ItemContains(g_warningItems[CONFIRM_ITEM], point.x(), point.y()))
        return WARNING_CONFIRM;
    if (ItemContains(g_warningItems[CANCEL_ITEM], point.x(), point.y()))
        return WARNING_CANCEL;
    return NO_ITEM;
}

void WarningDlg::done(int result)
{
    m_ended = true;
    QDialog::done(result);
}

void WarningDlg::reject()
{
    done(WARNING_CANCEL);
}

void WarningDlg::PointerMovedTo(QPoint point)
{
    m_hover = ButtonAt(point);
    if (m_hover != m_lastHover) {
        m_lastHover = m_hover;
        update();
    }
}

void WarningDlg::mouseMoveEvent(QMouseEvent* event)
{
    PointerMovedTo(event->position().toPoint());
}

void WarningDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    PointerMovedTo(event->position().toPoint());
    if (m_hover == WARNING_CONFIRM || m_hover == WARNING_CANCEL)
        done(m_hover);
}

void WarningDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        done(WARNING_CONFIRM);
    else
        QDialog::keyPressEvent(event); // Escape rejects
}

void WarningDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage normal = LoadSkinImage("/warning_normal.jpg");
    if (normal.width() < width() || normal.height() < height())
        painter.fillRect(rect(), Qt::black);
    if (!normal.isNull())
        painter.drawImage(QPoint(0, 0), normal, rect());
    if (m_hover == WARNING_CONFIRM || m_hover == WARNING_CANCEL)
        CopyItemImage(painter, LoadSkinImage("/warning_over.jpg"),
                      g_warningItems[m_hover == WARNING_CONFIRM ? CONFIRM_ITEM : CANCEL_ITEM]);

    const QFont& font = LanguageFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (int item : {CONFIRM_ITEM, CANCEL_ITEM, MESSAGE_ITEM})
        DrawCentred(painter, metrics, g_warningItems[item],
                    QString::fromStdString(g_warningTexts[item]), HIGHLIGHT_TEXT_COLOUR);
    ClearOutsideShape(painter, this);
}

int ShowWarningDialog(QWidget* mainWindow)
{
    // Nobody answers in an automated run: the message goes to standard error and the dialog's
    // default answer (Enter) is taken.
    if (NonInteractive()) {
        std::fprintf(stderr, "%s\n", g_warningTexts[MESSAGE_ITEM].c_str());
        std::fflush(stderr);
        return WARNING_CONFIRM;
    }
    const QPointer<QWidget> owner(mainWindow);
    const QPointer<WarningDlg> dialog = new WarningDlg(mainWindow);
    const int result = dialog->exec();
    // The loop also ends when the utility ends meanwhile (an unplug, a signal): then there is
    // no answer, and the window may be gone.
    const bool ownerLeft = mainWindow && !owner;
    const bool answered = !ownerLeft && dialog && dialog->Ended();
    delete dialog.data();
    return answered ? result : 0;
}
