/*
 * Chooses a screen, works out a wanted corner and then clamps it, one axis at a time, to that
 * screen's available area. PlaceBesideBox first decides between below and above the box and shares
 * the clamping with PlaceOnScreen. With no screen at all, the wanted position comes back
 * unchanged.
 */
#include "gui/popups/popup_position.h"

#include "core/model/pointer_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect g_popupBox;

namespace {

int ClampSpan(int wanted, int length, int areaStart, int areaLength)
{
    // On an area from 0 to 1920, a window 300 wide may start at 1620 at most. One longer than the
    // area gets last equal to areaStart, which also keeps the clamp's bounds in order.
    const int last = areaStart + std::max(areaLength - length, 0);
    return std::clamp(wanted, areaStart, last);
}

const QScreen* ScreenOf(QPoint point, const QWidget* near)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen && near)
        screen = near->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen;
}

QPoint KeepInside(QPoint wanted, QSize size, const QRect& area)
{
    return {ClampSpan(wanted.x(), size.width(), area.x(), area.width()),
            ClampSpan(wanted.y(), size.height(), area.y(), area.height())};
}

} // namespace

QPoint PlaceOnScreen(QPoint wanted, QSize size, const QWidget* near)
{
    const QScreen* screen = ScreenOf(wanted, near);
    return screen ? KeepInside(wanted, size, screen->availableGeometry()) : wanted;
}

QPoint PlaceBesideBox(QSize size, const QWidget* near)
{
    QPoint wanted(g_popupX, g_popupY);
    if (g_popupBox.isEmpty())
        return PlaceOnScreen(wanted, size, near);
    // The centre decides the screen, since the bottom-left corner may already lie beyond its edge.
    const QScreen* screen = ScreenOf(g_popupBox.center(), near);
    if (!screen)
        return wanted;
    const QRect area = screen->availableGeometry();
    const int roomBelow = area.bottom() + 1 - wanted.y();
    const int roomAbove = g_popupBox.top() - area.top();
    // Above when it does not fit below but fits above, or, fitting nowhere, where more of it
    // shows; kept inside the area it may then cover part of the box.
    if (size.height() > roomBelow && (size.height() <= roomAbove || roomAbove > roomBelow))
        wanted.setY(g_popupBox.top() - size.height());
    return KeepInside(wanted, size, area);
}
