/*
 * Finds the layout item under a point by testing the items in order, and runs that search over the
 * three layouts for one pointer position, leaving it to the caller which result counts.
 */
#include "core/skin/hit_test.h"

#include "core/model/pointer_state.h"

int32_t HitTest(int32_t x, int32_t y, std::span<const LayoutItem> items, int last)
{
    // A negative last tests nothing; last 4 on a layout of 3 items stops after item 2.
    const int end = last < 0 ? 0 : static_cast<int>(std::min<size_t>(items.size(), last + 1u));
    for (int i = 0; i < end; ++i)
        if (ItemContains(items[i], x, y))
            return i;
    return NO_ITEM;
}

HoverItems HitTestPage(const SkinLayouts& layouts, uint8_t page, int32_t x, int32_t y)
{
    HoverItems hover;
    hover.main = HitTest(x, y, layouts.m_mainItems,
                         page == PAGE_MAIN ? MAIN_PAGE_LAST_ITEM : HEADER_LAST_ITEM);
    hover.colour = HitTest(x, y, layouts.m_colourItems, COLOUR_LAST_ITEM);
    hover.advanced = HitTest(x, y, layouts.m_advancedItems, ADVANCED_LAST_ITEM);
    return hover;
}
