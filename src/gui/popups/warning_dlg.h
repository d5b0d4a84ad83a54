// The warning dialog's window: shaped by "/warning_mask.jpg", drawn from the warning images and
// the warning layout (item 0 confirm, item 1 cancel, item 2 the message).
#pragma once

#include <QDialog>

class WarningDlg : public QDialog {
    Q_OBJECT
public:
    // Sized, shaped and placed at (g_popupX, g_popupY) within the screen's available area.
    explicit WarningDlg(QWidget* mainWindow);

    // WARNING_CONFIRM over the confirm item, WARNING_CANCEL over the cancel item (confirm wins
    // where they overlap), NO_ITEM elsewhere.
    static int ButtonAt(QPoint point);

    int Hover() const { return m_hover; }
    // True once the dialog ended itself with a result (a button, Enter, Escape or closing).
    bool Ended() const { return m_ended; }

    void done(int result) override;
    void reject() override; // Escape and closing cancel

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PointerMovedTo(QPoint point);

    int m_hover;
    int m_lastHover;
    bool m_ended = false;
};
