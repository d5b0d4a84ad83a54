// The look of the utility's own popup menus (the event list's context menu and the tray menu):
// white text on (0, 120, 153), the item under the pointer filled with a blue-to-cyan gradient
// inside a one-pixel frame, items 20 pixels high.
#pragma once

#include <QColor>

class QMenu;

inline const QColor MENU_ITEM_COLOUR(0, 120, 153);
constexpr int MENU_ITEM_HEIGHT = 20;

// Gives `menu` and every submenu it has now the look.
void ApplyOwnerDrawnLook(QMenu* menu);
