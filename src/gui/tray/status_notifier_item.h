// The tray icon for StatusNotifierItem hosts (KDE Plasma, GNOME with AppIndicator, xfce4-panel's
// plugin): the item exported on the session bus with its menu (see dbus_menu.h) and registered
// with the org.kde.StatusNotifierWatcher. It follows the watcher: an item shown before any
// watcher runs, or while one restarts, is registered again as soon as one appears, and the
// host's comings and goings are tracked so that closing the window knows whether an icon can
// bring it back.
#pragma once

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>

class CDBusMenu;
class QDBusServiceWatcher;
class QIcon;
class QMenu;

struct SniIconPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb; // big-endian ARGB32, row by row
};
using SniIconPixmaps = QList<SniIconPixmap>;
struct SniToolTip {
    QString iconName;
    SniIconPixmaps icon;
    QString title;
    QString text;
};
Q_DECLARE_METATYPE(SniIconPixmap)
Q_DECLARE_METATYPE(SniToolTip)

QDBusArgument& operator<<(QDBusArgument& arg, const SniIconPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniIconPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& tip);

class CStatusNotifierItem : public QObject {
    Q_OBJECT
public:
    // On the session bus, when there is one; without it the item is never shown and no host
    // is ever present.
    CStatusNotifierItem(QMenu* menu, const QIcon& icon, QObject* parent);
    ~CStatusNotifierItem() override;

    // Shows the item (on every watcher from now on) or withdraws it.
    void SetShown(bool shown);
    bool Shown() const { return m_shown; }
    // Whether a host shows status-notifier items, as last heard from the watcher.
    bool HostPresent() const { return m_hostPresent; }
    // The same, asked of the watcher now (within a second).
    bool AskHostPresenceNow();
    // The bus name the item is exported under.
    const QString& Service() const { return m_service; }

    void SetToolTip(const QString& text);
    const QString& ToolTip() const { return m_toolTip; }
    const SniIconPixmaps& IconPixmaps() const { return m_pixmaps; }
    QMenu* Menu() const { return m_menu; }

signals:
    // The host's click on the icon.
    void activated();
    // A host appeared or went.
    void hostPresenceChanged();
    void toolTipChanged();

private slots:
    void WatcherAppeared();
    void WatcherGone();
    void AskHostPresence();

private:
    // Registers the shown item with the watcher; `attempt` counts the tries after a watcher
    // that was not ready yet.
    void RegisterWithWatcher(int attempt = 0);
    void SetHostPresent(bool present);

    QDBusConnection m_bus;
    QMenu* m_menu;
    CDBusMenu* m_dbusMenu = nullptr;
    QDBusServiceWatcher* m_watcher = nullptr;
    QString m_service;
    QString m_toolTip;
    SniIconPixmaps m_pixmaps;
    bool m_exported = false;
    bool m_shown = false;
    bool m_hostPresent = false;
};

class CStatusNotifierItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconName READ Empty)
    Q_PROPERTY(SniIconPixmaps IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ Empty)
    Q_PROPERTY(SniIconPixmaps OverlayIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionIconName READ Empty)
    Q_PROPERTY(SniIconPixmaps AttentionIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ Empty)
    Q_PROPERTY(SniToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)
public:
    explicit CStatusNotifierItemAdaptor(CStatusNotifierItem* item);

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return QStringLiteral("tz608"); }
    QString Title() const { return m_item->ToolTip(); }
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    QString Empty() const { return {}; }
    SniIconPixmaps IconPixmap() const { return m_item->IconPixmaps(); }
    SniIconPixmaps NoPixmaps() const { return {}; }
    SniToolTip ToolTip() const { return {{}, {}, m_item->ToolTip(), {}}; }
    bool ItemIsMenu() const { return false; }
    QDBusObjectPath Menu() const;

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void NewMenu();

private:
    CStatusNotifierItem* m_item;
};
