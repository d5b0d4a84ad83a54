// Renders the images of the default skin from the layouts: every control of an image is drawn
// in one look (normal, over or down) at the rectangle its layout gives.
#pragma once

#include "core/skin/skin_layout.h"
#include "skin_style.h"

#include <QImage>
#include <QSize>

#include <optional>

inline constexpr QSize WINDOW_SIZE{1000, 660};
inline constexpr QSize MENU_SIZE{200, 300};     // ten rows of 30 pixels
inline constexpr QSize SUB_MENU_SIZE{200, 360}; // twelve rows of 30 pixels
inline constexpr QSize WARNING_SIZE{420, 170};

QRect ToQRect(const LayoutItem& item);

// The look an item is drawn in. The window copies the item under the pointer from the over or
// down image, whatever it is, so an item without an action (a caption) looks the same in all
// three: only items the pointer acts on take the over and down looks. A header item counts as
// acting when it acts on any page (the tab of the page shown acts on the others).
Look HeaderItemLook(int item, Look look);
Look PageItemLook(uint8_t page, int item, Look look);

// Window background, logo and the header items 0 to 19 of the main layout, in one look.
QImage NewWindowImage(const SkinLayouts& layouts, Look look);

QImage PaintMainPage(const SkinLayouts& layouts, Look look);
QImage PaintAdvancedPage(const SkinLayouts& layouts, Look look);
// `led` is the colour of the lighting preview; none shows the LED dark.
QImage PaintColourPage(const SkinLayouts& layouts, Look look, std::optional<QColor> led);

// Dark where the window is, white around it.
QImage PaintMask(QSize size, const QPainterPath& outline);
QPainterPath WarningOutline();

// A menu column of `rows` rows; `groupRows` marks rows that open a second-level menu.
QImage PaintMenu(QSize mask, int rows, int firstGroupRow, Look look);
QImage PaintWarning(Look look);
