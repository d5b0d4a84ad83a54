// The two menu windows behind ShowFunctionMenu: the function menu below a button box and the
// second-level menu that a group row opens beside it.
#pragma once

#include "gui/popups/skinned_menu.h"

#include <QPointer>

class CSubMenuDlg;

// Ten rows: functions 1..6 and the groups 7..10. Pointing at a group opens its second-level
// menu; releasing on a function chooses it.
class CMenuDlg : public SkinnedMenu {
    Q_OBJECT
public:
    explicit CMenuDlg(QWidget* mainWindow);
    ~CMenuDlg() override;

    // The second-level menu open beside this one, or null.
    CSubMenuDlg* SubMenu() const { return m_subMenu; }
    void CloseSubMenu();

protected:
    QString RowText(int row) const override;
    void HoverRowChanged() override;
    void RowReleased(int row) override;
    bool PassOn(QMouseEvent* event) override;
    void EscapePressed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenSubMenu(int groupRow);

    QPointer<CSubMenuDlg> m_subMenu;
};

// The members of one group: 6, 10 or 8 functions, or one row per user macro.
class CSubMenuDlg : public SkinnedMenu {
    Q_OBJECT
public:
    CSubMenuDlg(CMenuDlg* menu, int groupRow);
    int GroupRow() const { return m_groupRow; }

protected:
    QString RowText(int row) const override;
    void RowReleased(int row) override;
    // Escape here closes both menus too.
    void EscapePressed() override;

private:
    int m_groupRow;
};

// The function menu open now, or null.
extern QPointer<CMenuDlg> g_functionMenu;
