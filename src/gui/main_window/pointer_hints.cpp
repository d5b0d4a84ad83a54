/*
 * Turns an item number into a fixed text; the empty default clears the old tooltip when
 * ShowPointerHints hands it to setToolTip.
 */
#include "gui/main_window/pointer_hints.h"

#include "core/skin/pointer_actions.h"

QString IconItemToolTip(int32_t mainItem, bool english)
{
    switch (mainItem) {
    case MINIMISE_ITEM:
        return english ? QStringLiteral("Minimise") : QStringLiteral("最小化");
    case CLOSE_ITEM:
        return english ? QStringLiteral("Close") : QStringLiteral("关闭");
    case WEBSITE_ITEM:
        return english ? QStringLiteral("Open the web page") : QStringLiteral("打开网页");
    default:
        return {};
    }
}
