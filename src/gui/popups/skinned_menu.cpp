/*
 * Turns pointer events into row numbers and paints the rows from skin images, while subclasses
 * supply the texts and act on a release. Moves, presses and releases go through PointerMovedTo,
 * which keeps the hovered row and reports a change once. PassOn lets a subclass hand a move or
 * release to another menu first, and that menu is then driven through the same public methods.
 */
#include "gui/popups/skinned_menu.h"

#include "core/model/function_choice.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/skin_image.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Placed exactly where asked, above the main window, without a frame, a taskbar entry or the
// window manager's focus handling: a menu, not a window of its own.
constexpr Qt::WindowFlags MENU_WINDOW_FLAGS =
    Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint;

} // namespace

SkinnedMenu::SkinnedMenu(QWidget* parent, const MenuImages& images, int rows, int hitRows)
    : QWidget(parent, MENU_WINDOW_FLAGS), m_images(images), m_rows(rows), m_hitRows(hitRows),
      m_hoverRow(NO_MENU_ROW), m_lastHoverRow(NO_MENU_ROW)
{
    OnEraseBkgnd(this);
    // A menu never takes the keyboard from the main window, which thus stays the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, moves arrive only while a button is held and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    const QSize mask = ImageSize(LoadSkinImage(m_images.mask));
    m_width = mask.width();
    // The height is shared among the rows in the image, not those shown: a mask 200 high with 10
    // rows gives 20, so a menu of 6 rows is 121 high.
    m_rowHeight = m_images.imageRows > 0 ? mask.height() / m_images.imageRows : 0;
    setFixedSize(m_width, m_rows > 0 ? m_rows * m_rowHeight + 1 : 0);
}

int SkinnedMenu::RowAt(QPoint point) const
{
    return MenuRowAt(point.x(), point.y(), m_width, m_rowHeight, m_hitRows);
}

void SkinnedMenu::PointerMovedTo(QPoint point)
{
    m_hoverRow = RowAt(point);
    // Moves within one row stop here; otherwise a subclass that opens a submenu on a change would
    // reopen it at every move.
    if (m_hoverRow == m_lastHoverRow)
        return;
    m_lastHoverRow = m_hoverRow;
    update();
    HoverRowChanged();
}

void SkinnedMenu::ReleasedAt(QPoint point)
{
    // Updates the row first, so the choice follows the release point even if no move came before
    // it.
    PointerMovedTo(point);
    m_pressed = false;
    update();
    // Stays last because the subclass may close this menu in response.
    RowReleased(m_hoverRow);
}

void SkinnedMenu::paintEvent(QPaintEvent*)
{
    QImage picture(size(), QImage::Format_RGB32);
    if (picture.isNull())
        return;
    const QImage normal = LoadSkinImage(m_images.normal);
    // A new QImage holds undefined pixels, so whatever a missing or smaller picture leaves
    // uncovered must be filled.
    if (normal.width() < width() || normal.height() < height())
        picture.fill(Qt::black);
    QPainter painter(&picture);
    if (!normal.isNull())
        painter.drawImage(QPoint(0, 0), normal, rect());

    // Rows count from 1: with a row height of 20, row 3 starts at 40.
    auto band = [this](int row) {
        return LayoutItem{0, (row - 1) * m_rowHeight, m_width, m_rowHeight};
    };
    if (m_hoverRow != NO_MENU_ROW)
        CopyItemImage(painter, LoadSkinImage(m_pressed ? m_images.down : m_images.over),
                      band(m_hoverRow));

    const QFont& font = LanguageFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (int row = 1; row <= m_rows; ++row)
        DrawCentred(painter, metrics, band(row), RowText(row),
                    row == m_hoverRow ? HIGHLIGHT_TEXT_COLOUR : TEXT_COLOUR);
    painter.end();

    QPainter(this).drawImage(QPoint(0, 0), picture);
}

void SkinnedMenu::mouseMoveEvent(QMouseEvent* event)
{
    if (!PassOn(event))
        PointerMovedTo(event->position().toPoint());
}

void SkinnedMenu::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    PointerMovedTo(event->position().toPoint());
    m_pressed = true;
    update();
}

void SkinnedMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared before PassOn, since a release that is passed on never reaches this menu's
    // ReleasedAt and the down image would stay.
    m_pressed = false;
    update();
    if (!PassOn(event))
        ReleasedAt(event->position().toPoint());
}

void SkinnedMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        EscapePressed();
    else
        QWidget::keyPressEvent(event);
}
