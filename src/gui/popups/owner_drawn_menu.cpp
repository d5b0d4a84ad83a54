/*
 * Paints menus through a proxy style that takes over menu items, their margins and the panel, and
 * leaves other elements to the base style. Qt asks the style for sizes and metrics when it lays a
 * menu out, then calls the drawing methods with rectangles made from those answers, so a change to
 * a size must suit DrawItem as well. ApplyOwnerDrawnLook is the entry point: it sets one shared
 * style and a matching palette on a menu and recurses into its submenus.
 */
#include "gui/popups/owner_drawn_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// Left edge of an item's text.
constexpr int TEXT_INDENT = 10;
// Room on the right for the arrow of an item that opens a submenu.
constexpr int ARROW_ROOM = 16;

// Each channel climbs in equal whole steps from the top colour over the rows of the item, so
// the bottom colour itself is never reached.
void FillGradient(QPainter* painter, const QRect& rect, QColor top, QColor bottom)
{
    const int height = rect.height();
    // An empty rectangle has nothing to fill, and the steps below divide by the height.
    if (height <= 0)
        return;
    // The cast cuts the fraction off towards zero. For a selected item 20 pixels high the gradient
    // has 18 rows: green goes from 0 to 255 in steps of 14 (255 / 18 = 14.17) and ends at 17 * 14
    // = 238, while red and blue do not change.
    auto step = [height](int from, int to) { return static_cast<int>(double(to - from) / height); };
    const int red = step(top.red(), bottom.red());
    const int green = step(top.green(), bottom.green());
    const int blue = step(top.blue(), bottom.blue());
    for (int row = 0; row < height; ++row) {
        const QColor colour((top.red() + red * row) & 0xFF, (top.green() + green * row) & 0xFF,
                            (top.blue() + blue * row) & 0xFF);
        painter->fillRect(QRect(rect.left(), rect.top() + row, rect.width(), 1), colour);
    }
}

// Overrides both the drawing and the measuring of menu items; the two share TEXT_INDENT and
// ARROW_ROOM, so the width reserved here is the width the text and the arrow are drawn in.
class OwnerDrawnMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // These are the parts of the menu that no item covers; filling them with the item colour
        // keeps the base style's background from showing.
        if (element == CE_MenuEmptyArea || element == CE_MenuHMargin || element == CE_MenuVMargin) {
            painter->fillRect(option->rect, MENU_ITEM_COLOUR);
            return;
        }
        // The cast gives null for an option of another type, and such a call goes to the base
        // style unchanged.
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // DrawItem changes the pen, brush and font; restoring them keeps one item's settings out
        // of whatever is painted next.
        painter->save();
        DrawItem(*item, painter);
        painter->restore();
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // Both the panel and its frame become flat colour, so the base style draws no border
        // around the items.
        if (element == PE_PanelMenu || element == PE_FrameMenu) {
            painter->fillRect(option->rect, MENU_ITEM_COLOUR);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {1, 1};
        // Eight pixels a character, widened where the menu font needs more, so no text is cut.
        const int textWidth = item->fontMetrics.horizontalAdvance(item->text);
        // "Delete" has 6 characters and so asks for 48 pixels; if the font draws it 40 wide, 10 +
        // 40 + 4 = 54 wins.
        int width = std::max<int>(8 * item->text.size(), TEXT_INDENT + textWidth + 4);
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu ||
            item->checkType != QStyleOptionMenuItem::NotCheckable)
            width += ARROW_ROOM;
        return {width, MENU_ITEM_HEIGHT};
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        // With these at zero the items reach the edges of the menu, leaving no strip around them.
        switch (metric) {
        case PM_MenuPanelWidth:
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

private:
    void DrawItem(const QStyleOptionMenuItem& item, QPainter* painter) const
    {
        const QRect rect = item.rect;
        if (item.menuItemType == QStyleOptionMenuItem::Separator) {
            // sizeFromContents makes a separator one pixel high, so the top and bottom edges fall
            // on the same row and the blue line, drawn later, covers the red one. The line starts
            // 25 pixels in from the left.
            const QRect frame = rect.adjusted(25, 0, 0, 0);
            painter->setPen(Qt::red);
            painter->drawLine(frame.topLeft(), frame.topRight());
            painter->drawLine(frame.topLeft(), frame.bottomLeft());
            painter->setPen(Qt::blue);
            painter->drawLine(frame.bottomLeft(), frame.bottomRight());
            painter->drawLine(frame.topRight(), frame.bottomRight());
            return;
        }
        if (item.state & State_Selected) {
            painter->setPen(Qt::black);
            painter->setBrush(Qt::white);
            // A one-pixel outline covers one pixel more than the width and height given, hence the
            // -1 to stay inside the item. The gradient then fills exactly the area within the
            // outline.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
            FillGradient(painter, rect.adjusted(1, 1, -1, -1), QColor(0, 0, 255),
                         QColor(0, 255, 255));
        } else {
            painter->fillRect(rect, MENU_ITEM_COLOUR);
        }
        painter->setPen(Qt::white);
        painter->setFont(item.font);
        painter->drawText(rect.adjusted(TEXT_INDENT, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
        if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked)
            painter->drawText(
                QRect(rect.right() - ARROW_ROOM, rect.top(), ARROW_ROOM, rect.height()),
                Qt::AlignCenter, QStringLiteral("✓"));
        if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
            // The item is const, so the arrow gets its own copy of the basic option, whose
            // rectangle and palette can be changed.
            QStyleOption arrow = item;
            // Leaves 4 pixels free on either side of the arrow's room, which makes the arrow 8
            // pixels wide.
            arrow.rect =
                QRect(rect.right() - ARROW_ROOM + 4, rect.top(), ARROW_ROOM - 8, rect.height());
            // Base styles differ in the palette role they take an arrow's colour from, so all
            // three are set to white.
            arrow.palette.setColor(QPalette::ButtonText, Qt::white);
            arrow.palette.setColor(QPalette::WindowText, Qt::white);
            arrow.palette.setColor(QPalette::Text, Qt::white);
            QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, nullptr);
        }
    }
};

// One style object for every menu, owned by the application.
QStyle* MenuStyle()
{
    // The pointer clears itself when the application deletes the style, so a later call makes a
    // new one instead of returning a dangling pointer.
    static QPointer<QStyle> style;
    if (!style) {
        // Passing the name makes the proxy create a base style of its own. A proxy takes ownership
        // of a style object it is given, which must not happen to the application's.
        style = new OwnerDrawnMenuStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void ApplyOwnerDrawnLook(QMenu* menu)
{
    // The menu does not take ownership of the style, so one object can serve many menus.
    menu->setStyle(MenuStyle());
    QPalette palette = menu->palette();
    palette.setColor(QPalette::Window, MENU_ITEM_COLOUR);
    palette.setColor(QPalette::WindowText, Qt::white);
    menu->setPalette(palette);
    // A style set on a widget does not pass to its children, so each submenu needs its own call.
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu())
            ApplyOwnerDrawnLook(submenu);
    }
}
