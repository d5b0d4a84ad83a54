// The notification-area icon: the application icon with the window title as its tip, shown from
// the end of start-up until ExitDriver. A click or a double click asks for the window back (a
// StatusNotifierItem host sends only the click); its menu asks for the window, ends the utility,
// switches the start at login or opens the about box, in the interface language.
#pragma once

#include <QObject>

class CStatusNotifierItem;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

class CTrayIcon : public QObject {
    Q_OBJECT
public:
    // The icon of `window`, owned by it; its tip follows the window's title.
    explicit CTrayIcon(QWidget* window);
    ~CTrayIcon() override;

    // Shows the icon; an icon already shown stays as it is. Where a StatusNotifierItem host
    // runs, the icon is its item; otherwise Qt's, which an XEmbed tray docks. A host that comes
    // or goes later switches between them.
    void AddTrayIcon();
    void RemoveTrayIcon();

    // The menu texts in the interface language.
    void Retranslate();

    QMenu* Menu() const { return m_menu; }
    QAction* StartAtLogin() const { return m_login; }
    QAction* AppProfiles() const { return m_apps; }
    QSystemTrayIcon* Icon() const { return m_icon; }
    CStatusNotifierItem* StatusNotifierItem() const { return m_item; }

signals:
    // The icon was clicked or its show item chosen: the window is to come back.
    void showWindowRequested();

private:
    void ShowWhereWanted();

    bool m_wanted = false;
    QMenu* m_menu;
    QAction* m_show;
    QAction* m_exit;
    QAction* m_login;
    QAction* m_apps;
    QAction* m_about;
    QSystemTrayIcon* m_icon;
    CStatusNotifierItem* m_item;
};

// Whether a tray can show the icon now (a StatusNotifierItem host, or an XEmbed tray); without
// one, closing must not hide the window.
bool TrayAvailable();

// "Start at login": writes or removes this user's login entry for a background start of this
// executable; says so when that failed. The item shows whether the entry is there
// (AutostartEntryExists).
void SetStartAtLogin(bool on);

// The about box: the window has no system menu, so the tray menu opens it.
void ShowAboutBox(QWidget* window);
