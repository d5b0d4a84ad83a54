// Hints the main window gives about the item under the pointer.
#pragma once

#include <QString>

#include <cstdint>

// The tooltip of the header items that show only an icon (minimise, close, web page), in the
// interface language; empty for every other item.
QString IconItemToolTip(int32_t mainItem, bool english);
