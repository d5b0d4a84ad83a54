#include "gui/popups/function_menu.h"

#include "core/model/function_choice.h"
#include "core/model/macro_model.h"
#include "core/model/pointer_state.h"
#include "gui/popups/function_menu_dialogs.h"
#include "gui/popups/popup_position.h"
#include "gui/skin/page_painter.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

QPointer<CMenuDlg> g_functionMenu;

namespace {

const MenuImages FUNCTION_MENU_IMAGES{"/menu_mask.jpg", "/menu_normal.jpg", "/menu_over.jpg",
                                      "/menu_down.jpg", FUNCTION_MENU_ROWS};
const MenuImages SUB_MENU_IMAGES{"/advanced menu_mask.jpg", "/advanced menu_normal.jpg",
                                 "/advanced menu_over.jpg", "/advanced menu_down.jpg",
                                 SUB_MENU_IMAGE_ROWS};

// Stores the choice, closes both menus and shows the new name in the button box at once.
void FinishFunctionChoice(int32_t code)
{
    ChooseFunction(code);
    const QPointer<QWidget> mainWindow = g_functionMenu ? g_functionMenu->parentWidget() : nullptr;
    CloseFunctionMenu();
    if (mainWindow)
        mainWindow->repaint();
}

// Beside the menu, its bottom edge level with the bottom of the group row; on the menu's left
// when the right does not fit on the screen.
QPoint SubMenuPosition(const CMenuDlg& menu, const CSubMenuDlg& subMenu)
{
    const QRect frame = menu.geometry();
    const int rowBottom = frame.top() + subMenu.GroupRow() * menu.RowHeight();
    QPoint wanted(frame.right() + 1, rowBottom - subMenu.Rows() * subMenu.RowHeight());
    const QScreen* screen = menu.screen();
    if (screen && wanted.x() + subMenu.width() > screen->availableGeometry().right() + 1)
        wanted.setX(frame.left() - subMenu.width());
    return PlaceOnScreen(wanted, subMenu.size(), &menu);
}

} // namespace

CMenuDlg::CMenuDlg(QWidget* mainWindow)
    : SkinnedMenu(mainWindow, FUNCTION_MENU_IMAGES, FUNCTION_MENU_ROWS, FUNCTION_MENU_HIT_ROWS)
{
    setWindowTitle(QStringLiteral("MainMenuDlg"));
    // The main window keeps the keyboard: its Escape closes the menu. The menu does not outlive
    // the main window's being hidden, minimised or left for another application.
    if (mainWindow)
        mainWindow->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive && g_functionMenu == this)
                    CloseFunctionMenu();
            });
}

CMenuDlg::~CMenuDlg()
{
    if (g_functionMenu == this)
        g_functionMenuOpen = 0;
}

QString CMenuDlg::RowText(int row) const
{
    return FunctionText(row);
}

void CMenuDlg::HoverRowChanged()
{
    CloseSubMenu();
    // A group without members (no user macros) has nothing to show.
    if (IsGroupRow(HoverRow()) && SubMenuRowCount(HoverRow(), g_macroCount) > 0)
        OpenSubMenu(HoverRow());
}

void CMenuDlg::OpenSubMenu(int groupRow)
{
    auto* subMenu = new CSubMenuDlg(this, groupRow);
    m_subMenu = subMenu;
    subMenu->move(SubMenuPosition(*this, *subMenu));
    subMenu->show();
}

void CMenuDlg::CloseSubMenu()
{
    if (CSubMenuDlg* subMenu = m_subMenu) {
        m_subMenu = nullptr;
        subMenu->hide();
        subMenu->deleteLater();
    }
}

void CMenuDlg::RowReleased(int row)
{
    if (row >= 1 && row <= LAST_FUNCTION_ROW)
        FinishFunctionChoice(row);
}

bool CMenuDlg::PassOn(QMouseEvent* event)
{
    // A press in this menu keeps the pointer here until the release; a drag into the
    // second-level menu still points at its rows and chooses there.
    const bool drag =
        event->type() == QEvent::MouseButtonRelease || (event->buttons() & Qt::LeftButton);
    const QPoint global = event->globalPosition().toPoint();
    if (!drag || !m_subMenu || !m_subMenu->isVisible() || !m_subMenu->geometry().contains(global))
        return false;
    const QPoint point = m_subMenu->mapFromGlobal(global);
    if (event->type() == QEvent::MouseButtonRelease)
        m_subMenu->ReleasedAt(point);
    else
        m_subMenu->PointerMovedTo(point);
    return true;
}

void CMenuDlg::EscapePressed()
{
    CloseFunctionMenu();
}

bool CMenuDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && g_functionMenu == this) {
        const QEvent::Type type = event->type();
        const bool escape =
            type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        const bool gone = type == QEvent::Hide ||
                          (type == QEvent::WindowStateChange && parentWidget()->isMinimized());
        if (escape || gone) {
            CloseFunctionMenu();
            return escape;
        }
    }
    return SkinnedMenu::eventFilter(watched, event);
}

CSubMenuDlg::CSubMenuDlg(CMenuDlg* menu, int groupRow)
    : SkinnedMenu(menu, SUB_MENU_IMAGES, SubMenuRowCount(groupRow, g_macroCount),
                  SubMenuRowCount(groupRow, g_macroCount)),
      m_groupRow(groupRow)
{
}

QString CSubMenuDlg::RowText(int row) const
{
    return FunctionText(SubMenuCode(m_groupRow, row));
}

void CSubMenuDlg::RowReleased(int row)
{
    if (row >= 1 && row <= Rows())
        FinishFunctionChoice(SubMenuCode(m_groupRow, row));
}

void CSubMenuDlg::EscapePressed()
{
    CloseFunctionMenu();
}

void ShowFunctionMenu(QWidget* mainWindow)
{
    CloseFunctionMenu();
    if (!mainWindow)
        return;
    auto* menu = new CMenuDlg(mainWindow);
    g_functionMenu = menu;
    g_functionMenuOpen = 1;
    menu->move(PlaceBesideBox(menu->size(), mainWindow));
    menu->show();
}

void CloseFunctionMenu()
{
    g_functionMenuOpen = 0;
    CMenuDlg* menu = g_functionMenu;
    g_functionMenu = nullptr;
    if (!menu)
        return;
    menu->CloseSubMenu();
    menu->hide();
    menu->deleteLater();
}
