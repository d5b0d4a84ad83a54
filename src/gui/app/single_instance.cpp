#include "gui/app/single_instance.h"

#include "core/device/device_link.h"
#include "core/model/settings_model.h"
#include "core/platform/os/instance_socket.h"
#include "core/platform/os/lock_file.h"
#include "core/platform/os/own_socket.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cerrno>

namespace {

QByteArray Bytes(std::string_view word)
{
    return QByteArray(word.data(), static_cast<qsizetype>(word.size()));
}

// A whole line of the protocol, with its newline.
QByteArray Line(std::string_view word)
{
    return Bytes(word) + '\n';
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), m_folder(folder.isEmpty() ? PrivateRuntimeFolder() : std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::PrivateRuntimeFolder()
{
    const std::string folder = InstanceFolderPath();
    return MakePrivateInstanceFolder(folder) ? QString::fromStdString(folder) : QString();
}

QString SingleInstance::SocketPath() const
{
    return QString::fromStdString(InstanceSocketPath(m_folder.toStdString()));
}

void SingleInstance::SetApplyHandler(ApplyHandler handler)
{
    m_applyHandler = std::move(handler);
}

QByteArray SingleInstance::AnswerApply(const QByteArray& line)
{
    const QByteArray request = Bytes(APPLY_REQUEST);
    if (line.startsWith(request) && line.endsWith('\n')) {
        const QByteArray number = line.mid(request.size()).chopped(1);
        bool ok = false;
        const int profile = number.toInt(&ok);
        if (!ok || number.size() != 1 || !IsUserProfile(profile))
            return Bytes(FAILED_REPLY) + "no such profile\n";
        const ApplyOutcome outcome =
            m_applyHandler ? m_applyHandler(profile)
                           : ApplyOutcome{QStringLiteral("the window cannot apply profiles")};
        if (outcome.problem.isEmpty())
            return Line(APPLIED_REPLY);
        // The reason is one line of the answer.
        return Bytes(outcome.sent ? UNSAVED_REPLY : FAILED_REPLY) +
               outcome.problem.simplified().toUtf8() + '\n';
    }
    return {};
}

void SingleInstance::SetChangeHandler(ChangeHandler handler)
{
    m_changeHandler = std::move(handler);
}

QByteArray SingleInstance::AnswerOwnerRequest(const QByteArray& line)
{
    if (line == Line(STATUS_REQUEST))
        return Line(HidIsOpen(g_hWriteChannel) ? DRIVING_REPLY : WAITING_REPLY);
    const QByteArray request = Bytes(SET_REQUEST);
    if (!line.startsWith(request) || !line.endsWith('\n'))
        return {};
    const QList<QByteArray> words = line.mid(request.size()).chopped(1).split(' ');
    bool ok = false;
    const int profile = words.front().toInt(&ok);
    if (!ok || words.front().size() != 1 || !IsUserProfile(profile))
        return Bytes(REFUSED_REPLY) + "no such profile\n";
    std::vector<std::string> texts;
    for (qsizetype i = 1; i < words.size(); ++i)
        texts.push_back(words[i].toStdString());
    std::string error;
    const auto values = ParseAssignments(texts, &error);
    if (!values)
        return Bytes(REFUSED_REPLY) + QByteArray::fromStdString(error) + '\n';
    if (!m_changeHandler)
        return Bytes(FAILED_REPLY) + "the utility cannot change profiles\n";
    const ClientChange change = m_changeHandler(profile, *values);
    switch (change.outcome) {
    case ClientChange::Outcome::Stored:
        return Line(STORED_REPLY);
    case ClientChange::Outcome::Refused:
        return Bytes(REFUSED_REPLY) + QByteArray::fromStdString(change.reason).simplified() + '\n';
    case ClientChange::Outcome::Failed:
        break;
    }
    return Bytes(FAILED_REPLY) + QByteArray::fromStdString(change.reason).simplified() + '\n';
}

SingleInstance::Role SingleInstance::Claim()
{
    if (m_folder.isEmpty())
        return Role::Unguarded;
    int error = 0;
    m_lock = ClaimLockFile((SocketPath() + ".lock").toStdString(), &error);
    if (!m_lock)
        return error == EWOULDBLOCK ? Role::Second : Role::Unguarded;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    Listen();
    // Qt closes the server for good when an accept fails (no descriptor left, say), and removes
    // the socket file; a cleaner of the runtime folder may remove it too. Either way: listen
    // again, so that a flood of connections only ever pauses the server.
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this] {
        if (m_server->isListening() && QFileInfo::exists(SocketPath()))
            return;
        m_server->close();
        Listen();
    });
    watch->start(RELISTEN_INTERVAL_MS);
    return Role::First;
}

void SingleInstance::Listen()
{
    // Holding the lock, any socket file left here belongs to an instance that is gone, or to
    // this one's server that stopped.
    QLocalServer::removeServer(SocketPath());
    if (!m_server->listen(SocketPath()) && !m_listenFailed)
        qWarning("tz608: cannot listen on %s: %s", qPrintable(SocketPath()),
                 qPrintable(m_server->errorString()));
    m_listenFailed = !m_server->isListening();
}

void SingleInstance::AcceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A connection beyond the few a user's requests need is closed at once, so that no
        // number of them can use up this process's descriptors.
        if (m_connections >= MAX_CONNECTIONS ||
            !SocketPeerIsOwnUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
        ++m_connections;
        connect(socket, &QLocalSocket::disconnected, this, [this] { --m_connections; });
        // A connection that sends no request for a while is closed: the tool sends its line at
        // once, and an idle one would only hold a place.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        idle->start(IDLE_TIMEOUT_MS);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] {
            // Answering may take a while (an apply) and run other events meanwhile, in which the
            // peer may go: the idle clock stops, and the socket is looked at only while it lives.
            idle->stop();
            const QPointer<QLocalSocket> alive(socket);
            while (alive && socket->canReadLine()) {
                const QByteArray line = socket->readLine(MAX_REQUEST_LINE);
                if (line == Line(SHOW_REQUEST)) {
                    socket->write(Line(SHOWN_REPLY));
                    socket->flush();
                    emit showRequested();
                    continue;
                }
                QByteArray answer = AnswerApply(line);
                if (answer.isEmpty() && alive)
                    answer = AnswerOwnerRequest(line);
                if (answer.isEmpty() || !alive)
                    continue;
                socket->write(answer);
                socket->flush();
            }
            if (!alive)
                return;
            if (socket->bytesAvailable() > qint64(MAX_REQUEST_LINE))
                socket->abort(); // no line of ours is this long
            else
                idle->start(IDLE_TIMEOUT_MS);
        });
    }
}

bool SingleInstance::RequestShow(int timeoutMs)
{
    // The first instance may be between taking the lock and listening: retry until the deadline.
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(qMax<qint64>(1, deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        socket.abort();
        QThread::msleep(20);
    }
    socket.write(Line(SHOW_REQUEST));
    if (!socket.waitForBytesWritten(qMax<qint64>(1, deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime())))
            return false;
    }
    return socket.readLine(64) == Line(SHOWN_REPLY);
}
