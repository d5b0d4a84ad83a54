// The function menu and its second-level menu on the shipped skin and on a skin with odd mask
// heights: rows under the pointer, choices, the second-level menu's place and life, placement on
// the screen, and the menus' end with the main window.
#include "core/model/function_choice.h"
#include "gui/popups/function_menu.h"
#include "gui/popups/function_menu_dialogs.h"
#include "gui/popups/popup_position.h"
#include "paint_fixture.h"
#include "popup_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// Opens the function menu over m_owner, drives it with mouse and key events sent straight to the
// widgets, and judges the result by shared globals: g_buttonFunction for the choice,
// g_functionMenu for the open menu and g_functionMenuOpen for its flag. Open comes first in a
// test, since the helpers need a live menu to take row positions from. Closing hides a menu at
// once but leaves its deletion to a posted event, so tests that need the object gone flush
// DeferredDelete themselves. The derived fixture repeats the setup with a generated skin whose
// mask heights do not divide evenly.
class FunctionMenuTest : public PopupTest {
protected:
    void TearDown() override
    {
        // Also runs after tests that have already closed the menu or destroyed the owner, so it
        // must accept that no menu is open.
        CloseFunctionMenu();
        PopupTest::TearDown();
    }

    CMenuDlg* Open()
    {
        ShowFunctionMenu(m_owner.get());
        // An EXPECT, because ASSERT needs a function returning void. A failed opening therefore
        // hands null to the caller.
        EXPECT_TRUE(g_functionMenu);
        return g_functionMenu;
    }

    // The centre of a row in the menu's own coordinates, with rows counted from 1: at 30 pixels
    // per row, row 3 gives y = 2 * 30 + 15 = 75. It takes the base class, so it serves both menu
    // levels.
    static QPoint RowPoint(const SkinnedMenu* menu, int row)
    {
        return {menu->width() / 2, (row - 1) * menu->RowHeight() + menu->RowHeight() / 2};
    }

    // Points at `groupRow` and then at `row` of the second-level menu that opens.
    static CSubMenuDlg* PointIntoGroup(CMenuDlg* menu, int groupRow, int row)
    {
        MoveTo(menu, RowPoint(menu, groupRow));
        // Read only after the move, which is what opens the second-level menu. It is null for a
        // row without a group and for a group without members, so callers check it before use.
        CSubMenuDlg* subMenu = menu->SubMenu();
        if (subMenu)
            MoveTo(subMenu, RowPoint(subMenu, row));
        return subMenu;
    }
};

TEST_F(FunctionMenuTest, IsSizedToItsMaskAndOpensAtThePopupPosition)
{
    CMenuDlg* menu = Open();
    // The shipped menu mask is 200 x 300: ten rows of 30 pixels and the line below them.
    EXPECT_EQ(menu->RowHeight(), 30);
    EXPECT_EQ(menu->size(), QSize(200, 301));
    EXPECT_EQ(menu->pos(), QPoint(100, 200));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("MainMenuDlg"));
    EXPECT_EQ(g_functionMenuOpen, 1);
}

TEST_F(FunctionMenuTest, RowAtTakesTopAndLeftEdgesInAndRightAndBottomEdgesOut)
{
    const CMenuDlg* menu = Open();
    // Rows are half-open bands: y = 29 is still row 1 and y = 30 is row 2. The extra line at y =
    // 300 counts as row 11, which is inside the menu but has no function, while 255 is kept for
    // points outside it.
    const struct {
        QPoint point;
        int row;
    } cases[] = {
        {{0, 0}, 1},      {{199, 29}, 1},   {{0, 30}, 2},
        {{100, 269}, 9},  {{100, 299}, 10}, {{100, 300}, 11}, // the line below the last row
        {{200, 10}, 255},                                     // 255: no row
        {{-1, 10}, 255},  {{10, -1}, 255},  {{10, 360}, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menu->RowAt(c.point), c.row) << c.point.x() << "," << c.point.y();
}

TEST_F(FunctionMenuTest, ReleasingOnAFunctionRowChoosesItClosesTheMenuAndRepaintsTheBox)
{
    CMenuDlg* menu = Open();
    // A QPointer turns null when its object is destroyed, which a plain pointer could not show.
    const QPointer<CMenuDlg> watch(menu);
    // Taken after opening, so that only a repaint caused by the choice can raise the count.
    const int paints = m_owner->m_paints;
    Click(menu, RowPoint(menu, 3));

    EXPECT_EQ(g_buttonFunction[1], 3);
    EXPECT_EQ(g_functionMenuOpen, 0);
    EXPECT_FALSE(g_functionMenu);
    ASSERT_TRUE(watch); // deleted later, never inside its own handler
    EXPECT_FALSE(watch->isVisible());
    EXPECT_GT(m_owner->m_paints, paints);
    EXPECT_EQ(m_owner->m_functionSeen, 3); // the repaint already shows the new function
    // Deferred deletions wait for the event loop, which does not run here. Naming the event type
    // delivers them now, and the null receiver means those of every object.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch);
}

TEST_F(FunctionMenuTest, AGroupRowKeepsTheMenuOpenWithItsMembersBeside)
{
    CMenuDlg* menu = Open();
    Click(menu, RowPoint(menu, 8));
    EXPECT_EQ(g_functionMenu, menu);
    EXPECT_EQ(g_functionMenuOpen, 1);
    EXPECT_EQ(g_buttonFunction[1], 2);
    const CSubMenuDlg* subMenu = menu->SubMenu();
    ASSERT_TRUE(subMenu);
    EXPECT_TRUE(subMenu->isVisible());
    EXPECT_EQ(subMenu->Rows(), 10);
    EXPECT_EQ(subMenu->size(), QSize(200, 301)); // 360 / 12 = 30 per row
    // Beside the menu; its bottom row ends where row 8 ends.
    EXPECT_EQ(subMenu->x(), menu->x() + menu->width());
    // Row 8 ends 240 pixels down and the ten rows beside it take 300, so the second-level menu
    // starts 60 pixels, or two rows, above the menu.
    EXPECT_EQ(subMenu->y(), menu->y() - 2 * menu->RowHeight());
}

TEST_F(FunctionMenuTest, TheSecondLevelMenuFollowsTheGroupRowUnderThePointer)
{
    // The macro count decides how many rows group 9 gets, so it is set before the pointer reaches
    // that row.
    SetUserMacros(3);
    CMenuDlg* menu = Open();
    MoveTo(menu, RowPoint(menu, 7));
    const QPointer<CSubMenuDlg> first = menu->SubMenu();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Rows(), 6);

    MoveTo(menu, RowPoint(menu, 9));
    const CSubMenuDlg* macros = menu->SubMenu();
    ASSERT_TRUE(macros);
    EXPECT_NE(macros, first.data());
    // Either outcome will do: the old second-level menu may be deleted already, or hidden and
    // still waiting for deletion.
    EXPECT_FALSE(first && first->isVisible());
    EXPECT_EQ(macros->Rows(), 3);
    // Row 9 ends at 270 and three rows take 90, which leaves the top at 180, six rows down.
    EXPECT_EQ(macros->y(), menu->y() + 6 * menu->RowHeight());

    MoveTo(menu, RowPoint(menu, 10));
    ASSERT_TRUE(menu->SubMenu());
    EXPECT_EQ(menu->SubMenu()->Rows(), 8);
    // Row 10 ends at 300 and eight rows take 240, so the top is at 60, two rows down.
    EXPECT_EQ(menu->SubMenu()->y(), menu->y() + 2 * menu->RowHeight());

    MoveTo(menu, RowPoint(menu, 2));
    EXPECT_FALSE(menu->SubMenu());

    // Changed while the menu is open: the count must be read when the pointer enters row 9 again,
    // not once at opening.
    SetUserMacros(0); // no members: nothing to show
    MoveTo(menu, RowPoint(menu, 9));
    EXPECT_FALSE(menu->SubMenu());
}

TEST_F(FunctionMenuTest, ASecondLevelChoiceStoresTheGroupsCode)
{
    SetUserMacros(5);
    // A code is the group's base plus the row: 10 for group 7, 20 for group 8, 40 for group 9 and
    // 30 for group 10. Row 4 of group 9 thus stores 44.
    const struct {
        int group;
        int row;
        int32_t code;
    } cases[] = {{8, 4, 24}, {9, 4, 44}, {7, 1, 11}, {10, 8, 38}};
    for (const auto& c : cases) {
        // Every case starts from function 2 again, so a code left by the previous case cannot be
        // mistaken for a result.
        g_buttonFunction[1] = 2;
        CMenuDlg* menu = Open();
        CSubMenuDlg* subMenu = PointIntoGroup(menu, c.group, c.row);
        ASSERT_TRUE(subMenu) << c.group;
        Click(subMenu, RowPoint(subMenu, c.row));
        EXPECT_EQ(g_buttonFunction[1], c.code) << c.group << "/" << c.row;
        EXPECT_FALSE(g_functionMenu);
        EXPECT_EQ(g_functionMenuOpen, 0);
        // The closed menu can still be asked because its deletion is only posted. The flush below
        // has to stay last in the loop.
        EXPECT_FALSE(subMenu->isVisible());
        EXPECT_EQ(m_owner->m_functionSeen, c.code);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FunctionMenuTest, ADragFromTheMenuIntoTheSecondLevelMenuChoosesWhereItIsReleased)
{
    CMenuDlg* menu = Open();
    SendMouse(menu, QEvent::MouseButtonPress, RowPoint(menu, 8));
    CSubMenuDlg* subMenu = menu->SubMenu();
    ASSERT_TRUE(subMenu);
    // The menu keeps the pointer while the button is held.
    const QPoint inSubMenu = menu->mapFromGlobal(subMenu->mapToGlobal(RowPoint(subMenu, 5)));
    // The point lies right of the menu, at x = 300 of a menu 200 wide, so the menu has to
    // translate it for its neighbour instead of treating it as no row and closing the group.
    SendMouse(menu, QEvent::MouseMove, inSubMenu, Qt::LeftButton);
    EXPECT_EQ(menu->SubMenu(), subMenu);
    EXPECT_EQ(subMenu->HoverRow(), 5);
    SendMouse(menu, QEvent::MouseButtonRelease, inSubMenu);
    EXPECT_EQ(g_buttonFunction[1], 25);
    EXPECT_FALSE(g_functionMenu);
}

TEST_F(FunctionMenuTest, ReleasingOutsideTheRowsOfTheSecondLevelMenuKeepsBothOpen)
{
    CMenuDlg* menu = Open();
    CSubMenuDlg* subMenu = PointIntoGroup(menu, 7, 1);
    ASSERT_TRUE(subMenu);
    // With six rows of 30 pixels this is y = 180, one past the last row, so the release hits the
    // window but no member.
    Click(subMenu, QPoint(subMenu->width() / 2, subMenu->height() - 1)); // the line below
    EXPECT_EQ(g_buttonFunction[1], 2);
    EXPECT_EQ(g_functionMenu, menu);
    EXPECT_EQ(menu->SubMenu(), subMenu);
}

TEST_F(FunctionMenuTest, TheRowUnderThePointerIsLitAndPressedWithARedText)
{
    CMenuDlg* menu = Open();
    const QImage normal = LoadSkinImage("/menu_normal.jpg");
    const QImage over = LoadSkinImage("/menu_over.jpg");
    const QImage down = LoadSkinImage("/menu_down.jpg");
    // A pixel of row 4's band away from its text, where the three images differ.
    const QPoint probe(30, 3 * 30 + 4);
    // Preconditions for the comparisons below: if the images agreed at this pixel, the wrong one
    // could be drawn unnoticed.
    ASSERT_FALSE(Near(over.pixelColor(probe), normal.pixelColor(probe), 8));
    ASSERT_FALSE(Near(down.pixelColor(probe), over.pixelColor(probe), 8));

    const QRect row4(0, 90, 200, 30);
    QImage picture = Grab(menu);
    EXPECT_TRUE(Near(picture.pixelColor(probe), normal.pixelColor(probe)));
    // The baseline without a pointer: any red found later comes from the lit row's text and not
    // from the skin.
    EXPECT_EQ(RedPixels(picture, menu->rect()), 0);

    MoveTo(menu, RowPoint(menu, 4));
    picture = Grab(menu);
    EXPECT_TRUE(Near(picture.pixelColor(probe), over.pixelColor(probe)));
    EXPECT_GT(RedPixels(picture, row4), 0);
    // Equal counts for the whole menu and for row 4 mean that no other row has red text.
    EXPECT_EQ(RedPixels(picture, menu->rect()), RedPixels(picture, row4));

    SendMouse(menu, QEvent::MouseButtonPress, RowPoint(menu, 4));
    picture = Grab(menu);
    EXPECT_TRUE(Near(picture.pixelColor(probe), down.pixelColor(probe)));
}

TEST_F(FunctionMenuTest, TheRowUnderThePointerIsForgottenWithEachNewMenu)
{
    CMenuDlg* menu = Open();
    MoveTo(menu, RowPoint(menu, 4));
    CloseFunctionMenu();

    menu = Open();
    // A row remembered from the closed menu would make the next move onto row 4 look like no
    // change, and the row would stay unlit.
    EXPECT_EQ(menu->HoverRow(), 255);
    EXPECT_EQ(RedPixels(Grab(menu), menu->rect()), 0);
    MoveTo(menu, RowPoint(menu, 4)); // the same row as in the last menu still lights up
    EXPECT_EQ(menu->HoverRow(), 4);
    EXPECT_GT(RedPixels(Grab(menu), QRect(0, 90, 200, 30)), 0);
}

TEST_F(FunctionMenuTest, EscapeClosesTheMenus)
{
    // The main window keeps the keyboard while the menu is open; either menu itself may have it
    // when the user clicked it.
    enum Target { MainWindow, Menu, SubMenu };
    for (const Target target : {MainWindow, Menu, SubMenu}) {
        CMenuDlg* menu = Open();
        CSubMenuDlg* subMenu = PointIntoGroup(menu, 8, 1);
        ASSERT_TRUE(subMenu);
        // Indexed by Target, so the order must match the enum. It is rebuilt on each pass because
        // the menus are new each time.
        QWidget* const receivers[] = {m_owner.get(), menu, subMenu};
        SendKey(receivers[target], Qt::Key_Escape);
        EXPECT_FALSE(g_functionMenu) << target;
        EXPECT_EQ(g_functionMenuOpen, 0);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_FALSE(subMenu->isVisible());
        EXPECT_EQ(g_buttonFunction[1], 2);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FunctionMenuTest, ANewMenuReplacesTheOpenOne)
{
    const QPointer<CMenuDlg> first = Open();
    g_editedButtonItem = 28;
    CMenuDlg* second = Open();
    EXPECT_NE(first.data(), second);
    EXPECT_FALSE(first && first->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_EQ(g_functionMenu, second);
    EXPECT_EQ(g_functionMenuOpen, 1); // the old menu's end does not clear the new one's flag
}

TEST_F(FunctionMenuTest, MenusStayInsideTheScreensAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    g_popupX = area.right() - 20;
    g_popupY = area.bottom() - 20;
    CMenuDlg* menu = Open();
    EXPECT_TRUE(area.contains(menu->geometry())) << menu->x() << "," << menu->y();
    // Moved just far enough to fit: the menu's last pixel column and row coincide with those of
    // the available area.
    EXPECT_EQ(menu->geometry().bottomRight(), area.bottomRight());

    // No room on the right: the second-level menu opens on the menu's left.
    MoveTo(menu, RowPoint(menu, 8));
    const CSubMenuDlg* subMenu = menu->SubMenu();
    ASSERT_TRUE(subMenu);
    EXPECT_TRUE(area.contains(subMenu->geometry()));
    // QRect::right() is the last column inside, so this means the two menus touch without
    // overlapping.
    EXPECT_EQ(subMenu->geometry().right(), menu->x() - 1);

    CloseFunctionMenu();
    g_popupX = area.left() - 500;
    g_popupY = area.top() - 500;
    menu = Open();
    EXPECT_EQ(menu->pos(), area.topLeft());
}

TEST_F(FunctionMenuTest, OpensBelowItsBoxOrAboveItWhenThereIsNoRoomBelow)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The box is 32 pixels high and the menu 301. In the second case they end exactly at the
    // area's last pixel row; the third starts one pixel lower, which is enough to send the menu
    // above the box.
    const struct {
        const char* what;
        int boxTop;
        bool above;
    } cases[] = {
        {"room below", area.top() + 40, false},
        {"just room below", area.bottom() + 1 - 32 - 301, false},
        {"one row short below", area.bottom() + 1 - 32 - 300, true},
        {"at the bottom", area.bottom() - 40, true},
    };
    for (const auto& c : cases) {
        g_popupBox = QRect(area.left() + 50, c.boxTop, 166, 32);
        g_popupX = g_popupBox.left();
        // QRect::bottom() is the box's own last row, so the popup point is one below it.
        g_popupY = g_popupBox.bottom() + 1;
        CMenuDlg* menu = Open();
        ASSERT_EQ(menu->height(), 301); // ten rows of 30 pixels and the line below them
        EXPECT_FALSE(menu->geometry().intersects(g_popupBox)) << c.what;
        EXPECT_TRUE(area.contains(menu->geometry())) << c.what;
        EXPECT_EQ(menu->x(), g_popupBox.left()) << c.what;
        if (c.above)
            EXPECT_EQ(menu->geometry().bottom() + 1, g_popupBox.top()) << c.what;
        else
            EXPECT_EQ(menu->y(), g_popupBox.bottom() + 1) << c.what;
        CloseFunctionMenu();
    }
}

TEST_F(FunctionMenuTest, TheMenusEndWithTheMainWindow)
{
    CMenuDlg* menu = Open();
    ASSERT_TRUE(PointIntoGroup(menu, 8, 2));
    m_owner->hide(); // closed to the tray, or minimised
    EXPECT_FALSE(g_functionMenu);
    EXPECT_EQ(g_functionMenuOpen, 0);

    m_owner->show();
    QApplication::processEvents();
    menu = Open();
    QApplication::processEvents(); // the window system's events about the new menu
    EXPECT_EQ(g_functionMenu, menu);
    // Watched, because the second-level menu is to be destroyed along with the owner, without
    // waiting for a posted deletion.
    const QPointer<CSubMenuDlg> subMenu = PointIntoGroup(menu, 8, 2);
    ASSERT_TRUE(subMenu);
    m_owner.reset(); // the utility ends with the menus open
    EXPECT_FALSE(g_functionMenu);
    EXPECT_FALSE(subMenu);
    EXPECT_EQ(g_functionMenuOpen, 0);
    CloseFunctionMenu();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FunctionMenuTest, ASkinWithoutMenuImagesGivesAMenuWithoutRowsThatStillCloses)
{
    QTemporaryDir emptySkin;
    ASSERT_TRUE(emptySkin.isValid());
    // Set before opening, so that the menu finds no mask to take a row height from.
    g_skinDir = emptySkin.path().toStdString();
    CMenuDlg* menu = Open();
    EXPECT_EQ(menu->RowHeight(), 0);
    // With a row height of 0 the row cannot be found by division, so even the corner pixel must
    // come out as no row.
    Click(menu, {0, 0});
    EXPECT_EQ(menu->HoverRow(), 255);
    EXPECT_EQ(g_buttonFunction[1], 2);
    CloseFunctionMenu();
    EXPECT_EQ(g_functionMenuOpen, 0);
}

// A skin whose menu masks are not multiples of their row counts.
class OddMaskMenuTest : public FunctionMenuTest {
protected:
    void SetUp() override
    {
        // The base setup comes first, so that the skin folder set at the end of this one stays in
        // force.
        FunctionMenuTest::SetUp();
        ASSERT_TRUE(m_skin.isValid());
        // The masks are 305 high and the pictures 301, so a row height taken from the wrong image
        // or rounded differently can show up in the sizes.
        const std::pair<const char*, QSize> images[] = {
            {"/menu_mask.jpg", {180, 305}},          {"/menu_normal.jpg", {180, 301}},
            {"/menu_over.jpg", {180, 301}},          {"/menu_down.jpg", {180, 301}},
            {"/advanced menu_mask.jpg", {160, 305}}, {"/advanced menu_normal.jpg", {160, 301}},
            {"/advanced menu_over.jpg", {160, 301}}, {"/advanced menu_down.jpg", {160, 301}}};
        for (const auto& [name, size] : images)
            WriteSolidJpeg(m_skin.path() + name, NORMAL_COLOUR, size.width(), size.height());
        g_skinDir = m_skin.path().toStdString();
    }

    // A member, so the folder outlasts the menus: it is removed with the fixture, after TearDown
    // has closed them.
    QTemporaryDir m_skin;
};

TEST_F(OddMaskMenuTest, RowHeightsComeFromTheMasksAndTheLineBelowTheRowsChoosesNothing)
{
    CMenuDlg* menu = Open();
    // 305 / 10 gives 30 with the remainder dropped. The menu's height follows from the rows, 10 *
    // 30 + 1, and not from the mask.
    EXPECT_EQ(menu->RowHeight(), 30);
    EXPECT_EQ(menu->size(), QSize(180, 301));
    EXPECT_EQ(menu->RowAt({5, 299}), 10);
    EXPECT_EQ(menu->RowAt({5, 300}), 11);

    MoveTo(menu, RowPoint(menu, 10));
    const CSubMenuDlg* subMenu = menu->SubMenu();
    ASSERT_TRUE(subMenu);
    // 305 / 12 gives 25, although this group shows only eight rows.
    EXPECT_EQ(subMenu->RowHeight(), 25);
    EXPECT_EQ(subMenu->size(), QSize(160, 201)); // eight rows of 25
    // Its bottom row ends where row 10 ends, rows of unequal height notwithstanding.
    EXPECT_EQ(subMenu->y() + 8 * 25, menu->y() + 10 * 30);

    // Row 11 is no group and no function: leaving row 10 ends the second-level menu, nothing is
    // lit or stored, and the menu stays open.
    Click(menu, {90, 300});
    EXPECT_FALSE(menu->SubMenu());
    EXPECT_EQ(RedPixels(Grab(menu), menu->rect()), 0);
    EXPECT_EQ(g_buttonFunction[1], 2);
    EXPECT_EQ(g_functionMenu, menu);
}

} // namespace
