// A menu window drawn from skin images: a column of rows of equal height, the row under the
// pointer highlighted from the over image (the down image while the primary button is held) with
// its text in red, every other text white.
#pragma once

#include <QString>
#include <QWidget>

#include <string_view>

// The four images of a menu: the mask gives the width, and its height divided by the rows the
// images hold gives the row height.
struct MenuImages {
    std::string_view mask;
    std::string_view normal;
    std::string_view over;
    std::string_view down;
    int imageRows;
};

class SkinnedMenu : public QWidget {
    Q_OBJECT
public:
    // A menu of `rows` rows whose pointer test covers `hitRows` bands; sized from the mask to
    // width x (rows * row height + 1), or a height of 0 without rows.
    SkinnedMenu(QWidget* parent, const MenuImages& images, int rows, int hitRows);

    // The row under a point in window coordinates, NO_MENU_ROW for none.
    int RowAt(QPoint point) const;

    int Rows() const { return m_rows; }
    int RowHeight() const { return m_rowHeight; }
    int HoverRow() const { return m_hoverRow; }

    // The pointer is at `point` (window coordinates): updates the row under it, and repaints
    // when that row changed.
    void PointerMovedTo(QPoint point);
    // The primary button went up at `point`.
    void ReleasedAt(QPoint point);

protected:
    virtual QString RowText(int row) const = 0;
    // The row under the pointer differs from the one at the previous move.
    virtual void HoverRowChanged() {}
    // The primary button went up over `row` (NO_MENU_ROW for none).
    virtual void RowReleased(int row) = 0;
    // A move or release that belongs to another window while this one holds the pointer; true
    // when it was passed on.
    virtual bool PassOn(QMouseEvent*) { return false; }
    // Escape was pressed while the menu had the keyboard: the owner of the menu closes it.
    virtual void EscapePressed() = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MenuImages m_images;
    int m_rows;
    int m_hitRows;
    int m_width = 0;
    int m_rowHeight = 0;
    int m_hoverRow;
    int m_lastHoverRow;
    bool m_pressed = false;
};
