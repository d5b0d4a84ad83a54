// Where a popup of the main window goes on the desktop.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The box, in screen coordinates, whose popups (the function menu and the warning before it)
// open at (g_popupX, g_popupY), its bottom-left corner. Empty when a popup belongs to no box.
extern QRect g_popupBox;

// The position nearest to `wanted` at which a window of `size` lies wholly inside the available
// area (the screen less panels and docks) of the screen holding `wanted`, or of `near`'s screen
// when no screen holds it. A window larger than the area keeps its top-left corner inside.
QPoint PlaceOnScreen(QPoint wanted, QSize size, const QWidget* near);

// Where a popup of g_popupBox goes: at (g_popupX, g_popupY) below the box, or above the box
// when the screen holding the box has no room below it and has room above; then kept on that
// screen as PlaceOnScreen does. Without a box, PlaceOnScreen at (g_popupX, g_popupY).
QPoint PlaceBesideBox(QSize size, const QWidget* near);
