/*
 * Puts a tray item and its menu on the session bus as two objects and announces the item to the
 * org.kde.StatusNotifierWatcher service. The constructor exports both and starts following the
 * watcher; SetShown then takes or gives up the bus name, and a watcher that appears later leads to
 * the same registration. Whether a host is present is one cached flag, set through SetHostPresent
 * by a blocking query, an asynchronous one and the watcher's departure. The adaptor is the side
 * that hosts talk to: it reads its properties from the item and turns clicks into work done on it
 * later.
 */
#include "gui/tray/status_notifier_item.h"

#include "gui/tray/dbus_menu.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QTimer>

namespace {

const QString WATCHER_SERVICE = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WATCHER_PATH = QStringLiteral("/StatusNotifierWatcher");
const QString WATCHER_INTERFACE = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString ITEM_PATH = QStringLiteral("/StatusNotifierItem");
const QString MENU_PATH = QStringLiteral("/MenuBar");

// The icon at the sizes panels use, as the item's pixmaps.
SniIconPixmaps PixmapsOf(const QIcon& icon)
{
    SniIconPixmaps pixmaps;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        // Format_ARGB32 stores each pixel as one QRgb, with colours not premultiplied by alpha;
        // the cast of the scan lines below relies on it.
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        // The size comes from the image, not from the loop: QIcon may return a smaller pixmap than
        // it was asked for, so two entries can also have the same size.
        SniIconPixmap pixmap{image.width(), image.height(), {}};
        pixmap.argb.reserve(image.width() * image.height() * 4);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = row[x];
                // Appending the channels one by one gives the same byte order on any machine:
                // 0x80FF0000 becomes 80 FF 00 00, where copying the row on a little-endian one
                // would give 00 00 FF 80.
                for (int byte : {qAlpha(p), qRed(p), qGreen(p), qBlue(p)})
                    pixmap.argb.append(static_cast<char>(byte));
            }
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

// How long the window waits for the watcher when it asks while closing, so that a watcher that
// hangs never holds it up; the calls it does not wait for get longer, as a busy watcher may be
// slow.
constexpr int WATCHER_TIMEOUT_MS = 1000;
constexpr int WATCHER_ASYNC_TIMEOUT_MS = 10000;
// Attempts 0 to 20 make 21 calls at most, with 20 pauses of 250 ms between them: 5 seconds, plus
// the time the answers take.
constexpr int REGISTER_ATTEMPTS = 20;
constexpr int REGISTER_RETRY_MS = 250;

} // namespace

// Travels as the D-Bus structure (iiay). The fields must keep the order in which operator>> reads
// them.
QDBusArgument& operator<<(QDBusArgument& arg, const SniIconPixmap& pixmap)
{
    arg.beginStructure();
    arg << pixmap.width << pixmap.height << pixmap.argb;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniIconPixmap& pixmap)
{
    arg.beginStructure();
    arg >> pixmap.width >> pixmap.height >> pixmap.argb;
    arg.endStructure();
    return arg;
}

// Travels as (sa(iiay)ss); the nested pixmaps go through the operator for SniIconPixmap.
QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& tip)
{
    arg.beginStructure();
    arg << tip.iconName << tip.icon << tip.title << tip.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& tip)
{
    arg.beginStructure();
    arg >> tip.iconName >> tip.icon >> tip.title >> tip.text;
    arg.endStructure();
    return arg;
}

// The process id keeps the bus name apart from that of another running instance: process 4321 gets
// org.kde.StatusNotifierItem-4321-1.
CStatusNotifierItem::CStatusNotifierItem(QMenu* menu, const QIcon& icon, QObject* parent)
    : QObject(parent), m_bus(QDBusConnection::sessionBus()), m_menu(menu),
      m_service(QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                    .arg(QCoreApplication::applicationPid())),
      m_pixmaps(PixmapsOf(icon))
{
    // Without a bus m_exported stays false, which turns every later SetShown into a no-op.
    if (!m_bus.isConnected())
        return;
    // QtDBus can marshal these types only once they are registered, so this comes before a host
    // can read the properties.
    qDBusRegisterMetaType<SniIconPixmap>();
    qDBusRegisterMetaType<SniIconPixmaps>();
    qDBusRegisterMetaType<SniToolTip>();
    RegisterDBusMenuTypes();

    // Both adaptors attach themselves to their parent object and must exist before registerObject,
    // whose default options export an object's adaptors.
    new CStatusNotifierItemAdaptor(this);
    m_dbusMenu = new CDBusMenu(menu, this);
    new CDBusMenuAdaptor(m_dbusMenu);
    m_exported =
        m_bus.registerObject(ITEM_PATH, this) && m_bus.registerObject(MENU_PATH, m_dbusMenu);

    m_watcher = new QDBusServiceWatcher(WATCHER_SERVICE, m_bus,
                                        QDBusServiceWatcher::WatchForRegistration |
                                            QDBusServiceWatcher::WatchForUnregistration,
                                        this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &CStatusNotifierItem::WatcherAppeared);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &CStatusNotifierItem::WatcherGone);
    // Both signals lead to the same question: the property is read again instead of being inferred
    // from the signal that came.
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        m_bus.connect(WATCHER_SERVICE, WATCHER_PATH, WATCHER_INTERFACE, QString::fromLatin1(signal),
                      this, SLOT(AskHostPresence()));

    // May hold up construction for a second, but HostPresent can be read as soon as the
    // constructor returns. A hostPresenceChanged emitted here comes before the creator can connect
    // to it.
    m_hostPresent = AskHostPresenceNow();
}

bool CStatusNotifierItem::AskHostPresenceNow()
{
    if (!m_bus.isConnected())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        WATCHER_SERVICE, WATCHER_PATH, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    ask << WATCHER_INTERFACE << QStringLiteral("IsStatusNotifierHostRegistered");
    // QDBus::Block waits without running the event loop. A timeout comes back as an error message
    // and so reaches neither of the branches that change the flag.
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, WATCHER_TIMEOUT_MS);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        SetHostPresent(qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool());
    else if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"))
        SetHostPresent(false);
    // Otherwise (no answer in time) what the watcher said last holds.
    return m_hostPresent;
}

CStatusNotifierItem::~CStatusNotifierItem()
{
    // Runs before QObject deletes the children, so the menu object still exists while its path is
    // withdrawn.
    if (m_bus.isConnected()) {
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(ITEM_PATH);
        m_bus.unregisterObject(MENU_PATH);
    }
}

void CStatusNotifierItem::SetShown(bool shown)
{
    // An item that could not be exported never counts as shown.
    if (shown == m_shown || !m_exported)
        return;
    m_shown = shown;
    if (shown) {
        // The name is requested before the watcher is told of it, as the registration passes only
        // this name.
        m_bus.registerService(m_service);
        RegisterWithWatcher();
    } else {
        // A watcher drops the items whose bus name goes.
        m_bus.unregisterService(m_service);
    }
}

void CStatusNotifierItem::SetToolTip(const QString& text)
{
    if (text == m_toolTip)
        return;
    // Stored before the signal, so that a host reading the title in response gets the new text.
    m_toolTip = text;
    emit toolTipChanged();
}

void CStatusNotifierItem::RegisterWithWatcher(int attempt)
{
    // A retry may fire after the item was withdrawn; the chain of attempts ends here.
    if (!m_shown)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(WATCHER_SERVICE, WATCHER_PATH, WATCHER_INTERFACE,
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << m_service;
    auto* pending =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call, WATCHER_ASYNC_TIMEOUT_MS), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, attempt](QDBusPendingCallWatcher* answer) {
                answer->deleteLater();
                // Without a watcher, the next one to come registers the item (WatcherAppeared).
                // A watcher that has just taken its name may not serve its object yet: it is
                // asked again a little later, for a few seconds.
                if (!answer->isError() || answer->error().type() == QDBusError::ServiceUnknown ||
                    attempt >= REGISTER_ATTEMPTS)
                    return;
                // With the item as its context, the timer's call is dropped if the item is
                // destroyed first.
                QTimer::singleShot(REGISTER_RETRY_MS, this,
                                   [this, attempt] { RegisterWithWatcher(attempt + 1); });
            });
}

void CStatusNotifierItem::WatcherAppeared()
{
    // Does nothing for a hidden item; the host is asked about in either case.
    RegisterWithWatcher();
    AskHostPresence();
}

void CStatusNotifierItem::WatcherGone()
{
    SetHostPresent(false);
}

void CStatusNotifierItem::AskHostPresence()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(
        WATCHER_SERVICE, WATCHER_PATH, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    ask << WATCHER_INTERFACE << QStringLiteral("IsStatusNotifierHostRegistered");
    // Does not block, unlike AskHostPresenceNow, so it suits the bus signals that may arrive at
    // any time.
    auto* pending =
        new QDBusPendingCallWatcher(m_bus.asyncCall(ask, WATCHER_ASYNC_TIMEOUT_MS), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // A watcher that did not answer in time keeps what it said last; one that is
                // gone has no host.
                if (!reply.isError())
                    SetHostPresent(reply.value().variant().toBool());
                else if (reply.error().type() == QDBusError::ServiceUnknown)
                    SetHostPresent(false);
                call->deleteLater();
            });
}

void CStatusNotifierItem::SetHostPresent(bool present)
{
    if (present == m_hostPresent)
        return;
    // Set before the signal, because CTrayIcon::ShowWhereWanted reads HostPresent while handling
    // it.
    m_hostPresent = present;
    emit hostPresenceChanged();
}

CStatusNotifierItemAdaptor::CStatusNotifierItemAdaptor(CStatusNotifierItem* item)
    : QDBusAbstractAdaptor(item), m_item(item)
{
    // Title and ToolTip both return the item's tip text, so one change has to announce both.
    connect(item, &CStatusNotifierItem::toolTipChanged, this, [this] {
        emit NewTitle();
        emit NewToolTip();
    });
}

QDBusObjectPath CStatusNotifierItemAdaptor::Menu() const
{
    return QDBusObjectPath(MENU_PATH);
}

void CStatusNotifierItemAdaptor::Activate(int, int)
{
    // After the answer, as the menu's items do.
    QTimer::singleShot(0, m_item, [item = m_item] { emit item->activated(); });
}

// An empty slot still answers the host's call, which would otherwise fail as an unknown method.
void CStatusNotifierItemAdaptor::SecondaryActivate(int, int) {}

void CStatusNotifierItemAdaptor::ContextMenu(int x, int y)
{
    // A host that does not draw the exported menu asks the item to show its own.
    QTimer::singleShot(0, m_item, [item = m_item, x, y] {
        // popup returns at once, whereas exec would keep this timer call running until the menu
        // closed.
        if (item->Menu())
            item->Menu()->popup(QPoint(x, y));
    });
}

void CStatusNotifierItemAdaptor::Scroll(int, const QString&) {}
