// A QMenu exported over D-Bus as a com.canonical.dbusmenu object, the menu a StatusNotifierItem
// host draws itself: its items' texts, check marks, separators and enabled states, and a click
// on an item triggers the action (after the call has been answered, so that a dialog the action
// opens never blocks the bus).
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QMenu;

struct DBusMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children;
};
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
Q_DECLARE_METATYPE(DBusMenuLayout)
Q_DECLARE_METATYPE(DBusMenuItemProperties)
Q_DECLARE_METATYPE(DBusMenuEvent)

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayout& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayout& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event);

// The label a dbusmenu host shows as `text`: the host reads "_" as the mark of a mnemonic, so a
// literal one is doubled. The menus carry no mnemonics of their own.
QString DBusMenuLabel(const QString& text);

// The exported menu; the adaptor below is its D-Bus face. Items are numbered from 1 in the
// menu's order; 0 is the menu itself.
class CDBusMenu : public QObject {
    Q_OBJECT
public:
    CDBusMenu(QMenu* menu, QObject* parent);

    uint Revision() const { return m_revision; }
    DBusMenuLayout Layout() const;
    QVariantMap Properties(int id) const;
    // Carries out a host's event on item `id`; false when there is no such item.
    bool Event(int id, const QString& eventId);
    // The host is about to show the menu: the items are brought up to date. True when that
    // changed them.
    bool AboutToShow();

signals:
    void LayoutUpdated(uint revision, int parent);

private:
    QAction* ActionOf(int id) const;
    void Changed();

    QPointer<QMenu> m_menu;
    uint m_revision = 1;
};

class CDBusMenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)
public:
    explicit CDBusMenuAdaptor(CDBusMenu* menu);

    uint Version() const { return 3; }
    QString TextDirection() const { return QStringLiteral("ltr"); }
    QString Status() const { return QStringLiteral("normal"); }
    QStringList IconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   DBusMenuLayout& layout);
    QList<DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                     const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<DBusMenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    CDBusMenu* m_menu;
};

// Registers the D-Bus types above; call before exporting a menu.
void RegisterDBusMenuTypes();
