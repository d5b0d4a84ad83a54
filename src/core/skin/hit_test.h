// Finding the layout item under the pointer.
#pragma once

#include "core/model/pointer_state.h"
#include "core/skin/skin_layout.h"

#include <cstdint>
#include <span>

// The last item each hit test looks at: the main page tests the main layout up to its last
// control, the other pages only its header strip; the advanced and colour layouts end with
// their last control. Labels and the mouse picture beyond these are never found.
constexpr int MAIN_PAGE_LAST_ITEM = 114;
constexpr int HEADER_LAST_ITEM = 19;
constexpr int ADVANCED_LAST_ITEM = 37;
constexpr int COLOUR_LAST_ITEM = 4;

// The first item of 0..last that holds the point, or NO_ITEM. The lower number wins where items
// overlap; an item without positive width and height is never found. A `last` beyond the
// layout stops at its end.
int32_t HitTest(int32_t x, int32_t y, std::span<const LayoutItem> items, int last);

// The item under the point on each layout, as the current page tests them.
struct HoverItems {
    int32_t main = NO_ITEM;
    int32_t advanced = NO_ITEM;
    int32_t colour = NO_ITEM;
};
HoverItems HitTestPage(const SkinLayouts& layouts, uint8_t page, int32_t x, int32_t y);
