#include "gui/popups/popup_position.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

int ClampSpan(int wanted, int length, int areaStart, int areaLength)
{
    const int last = areaStart + std::max(areaLength - length, 0);
    return std::clamp(wanted, areaStart, last);
}

} // namespace

QPoint PlaceOnScreen(QPoint wanted, QSize size, const QWidget* near)
{
    const QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen && near)
        screen = near->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect area = screen->availableGeometry();
    return {ClampSpan(wanted.x(), size.width(), area.x(), area.width()),
            ClampSpan(wanted.y(), size.height(), area.y(), area.height())};
}
