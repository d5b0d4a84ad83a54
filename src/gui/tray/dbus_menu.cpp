/*
 * Serves a QMenu to a D-Bus host in two layers: CDBusMenu turns the actions into ids, property
 * maps and a revision number, and CDBusMenuAdaptor answers the bus calls from it. A changed action
 * raises the revision and emits LayoutUpdated, which tells the host to fetch the layout again.
 * Clicks come back as events and trigger the action from the event loop. The stream operators
 * define how the structures travel, and need their types registered before use.
 */
#include "gui/tray/dbus_menu.h"

#include <QAction>
#include <QDBusMetaType>
#include <QMenu>
#include <QTimer>

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayout& item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    // Each child travels inside a variant, because a D-Bus signature cannot describe a structure
    // that contains itself.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayout& child : item.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayout& item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    item.children.clear();
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        // The variant holds the child still marshalled; the cast runs this operator again for it,
        // one level deeper.
        item.children.append(qdbus_cast<DBusMenuLayout>(child.variant()));
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& event)
{
    arg.beginStructure();
    arg << event.id << event.eventId << event.data << event.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& event)
{
    arg.beginStructure();
    arg >> event.id >> event.eventId >> event.data >> event.timestamp;
    arg.endStructure();
    return arg;
}

void RegisterDBusMenuTypes()
{
    // Each structure is registered before the list of it, since the list's signature is built from
    // its element's.
    qDBusRegisterMetaType<DBusMenuLayout>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
}

// "read_me" becomes "read__me", which the host draws with a single underscore.
QString DBusMenuLabel(const QString& text)
{
    QString label = text;
    label.replace(QLatin1Char('_'), QStringLiteral("__"));
    return label;
}

// Only actions already in the menu are watched, so it must be filled before this object is made.
CDBusMenu::CDBusMenu(QMenu* menu, QObject* parent) : QObject(parent), m_menu(menu)
{
    // Any change of an item (text, check mark, enabled) is a new revision of the layout.
    for (QAction* action : menu->actions())
        connect(action, &QAction::changed, this, &CDBusMenu::Changed);
}

// Ids are positions, not lasting names: id 3 is actions[2], and inserting an action shifts those
// after it. Null for 0, for an id out of range and once the menu is destroyed.
QAction* CDBusMenu::ActionOf(int id) const
{
    if (!m_menu)
        return nullptr;
    const QList<QAction*> actions = m_menu->actions();
    return id >= 1 && id <= actions.size() ? actions[id - 1] : nullptr;
}

void CDBusMenu::Changed()
{
    ++m_revision;
    // Parent 0 declares the whole menu outdated, whichever item changed.
    emit LayoutUpdated(m_revision, 0);
}

// An unknown id gives an empty map. A separator carries no label or check mark, only its type and
// the two states common to all items.
QVariantMap CDBusMenu::Properties(int id) const
{
    if (id == 0)
        return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    const QAction* action = ActionOf(id);
    if (!action)
        return {};
    QVariantMap properties;
    if (action->isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        properties.insert(QStringLiteral("label"), DBusMenuLabel(action->text()));
        if (action->isCheckable()) {
            properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
            properties.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
        }
    }
    properties.insert(QStringLiteral("enabled"), action->isEnabled());
    properties.insert(QStringLiteral("visible"), action->isVisible());
    return properties;
}

DBusMenuLayout CDBusMenu::Layout() const
{
    DBusMenuLayout root;
    root.properties = Properties(0);
    const int count = m_menu ? static_cast<int>(m_menu->actions().size()) : 0;
    for (int id = 1; id <= count; ++id)
        root.children.append({id, Properties(id), {}});
    return root;
}

// The result tells only whether the item exists: a disabled item, a separator or an event other
// than a click still returns true, with nothing triggered.
bool CDBusMenu::Event(int id, const QString& eventId)
{
    QAction* action = ActionOf(id);
    if (!action)
        return false;
    // The action is also the timer's context, so a click still pending when the action is
    // destroyed is dropped.
    if (eventId == QLatin1String("clicked") && action->isEnabled() && !action->isSeparator()) {
        // After the answer: the action may open a dialog with a loop of its own.
        QTimer::singleShot(0, action, [action] { action->trigger(); });
    }
    return true;
}

// Slots of aboutToShow that alter a watched action run Changed before the emit returns. A revision
// going from 4 to 6 therefore means the host's copy is stale.
bool CDBusMenu::AboutToShow()
{
    const uint before = m_revision;
    if (m_menu)
        emit m_menu->aboutToShow();
    return m_revision != before;
}

CDBusMenuAdaptor::CDBusMenuAdaptor(CDBusMenu* menu) : QDBusAbstractAdaptor(menu), m_menu(menu)
{
    // Passes on the menu's LayoutUpdated through the adaptor's signal of the same signature, so
    // nothing here emits it by hand.
    setAutoRelaySignals(true);
}

uint CDBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList&,
                                 DBusMenuLayout& layout)
{
    // The menu is one level deep: an item has no children.
    if (parentId == 0) {
        layout = m_menu->Layout();
        // Only depth 0 needs trimming; any other depth, including -1 for no limit, already covers
        // the single level.
        if (recursionDepth == 0)
            layout.children.clear();
    } else {
        layout = {parentId, m_menu->Properties(parentId), {}};
    }
    return m_menu->Revision();
}

QList<DBusMenuItemProperties> CDBusMenuAdaptor::GetGroupProperties(const QList<int>& ids,
                                                                   const QStringList& names)
{
    QList<DBusMenuItemProperties> result;
    for (int id : ids) {
        QVariantMap properties = m_menu->Properties(id);
        // An empty name list asks for all properties. Otherwise erase returns the following entry,
        // which keeps the iterator valid while filtering.
        if (!names.isEmpty()) {
            for (auto it = properties.begin(); it != properties.end();)
                it = names.contains(it.key()) ? std::next(it) : properties.erase(it);
        }
        // An unknown id still gets an entry, with an empty map, so the answer has one entry per
        // requested id in the same order.
        result.append({id, properties});
    }
    return result;
}

QDBusVariant CDBusMenuAdaptor::GetProperty(int id, const QString& name)
{
    return QDBusVariant(m_menu->Properties(id).value(name));
}

void CDBusMenuAdaptor::Event(int id, const QString& eventId, const QDBusVariant&, uint)
{
    m_menu->Event(id, eventId);
}

QList<int> CDBusMenuAdaptor::EventGroup(const QList<DBusMenuEvent>& events)
{
    QList<int> idErrors;
    // A failing id does not stop the rest; it is collected and returned to the host.
    for (const DBusMenuEvent& event : events)
        if (!m_menu->Event(event.id, event.eventId))
            idErrors.append(event.id);
    return idErrors;
}

bool CDBusMenuAdaptor::AboutToShow(int id)
{
    return id == 0 && m_menu->AboutToShow();
}

QList<int> CDBusMenuAdaptor::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors)
{
    idErrors.clear();
    QList<int> updatesNeeded;
    // Only the menu itself can need an update, so it is refreshed at most once even if 0 is listed
    // twice.
    if (ids.contains(0) && m_menu->AboutToShow())
        updatesNeeded.append(0);
    return updatesNeeded;
}
