// Where a popup of the main window goes on the desktop.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// The position nearest to `wanted` at which a window of `size` lies wholly inside the available
// area (the screen less panels and docks) of the screen holding `wanted`, or of `near`'s screen
// when no screen holds it. A window larger than the area keeps its top-left corner inside.
QPoint PlaceOnScreen(QPoint wanted, QSize size, const QWidget* near);
