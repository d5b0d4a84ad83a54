#include "gui/app/single_instance.h"

#include "core/device/device_link.h"
#include "core/model/settings_model.h"
#include "core/platform/os/instance_socket.h"
#include "core/platform/os/lock_file.h"
#include "core/platform/os/own_socket.h"
#include "core/platform/os/socket_send.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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

// How long an answer may wait for a client that does not read; it is one short line, which
// only a client that sent thousands of requests unread can keep from going.
constexpr int SEND_TIMEOUT_MS = 200;

} // namespace

// One client's connection: its socket, what it sent that is no whole line yet, and the clock
// that closes it when it stays idle.
class SingleInstance::Connection : public QObject {
public:
    Connection(UniqueFd socket, QObject* parent)
        : QObject(parent), fd(std::move(socket)),
          notifier(new QSocketNotifier(fd.Get(), QSocketNotifier::Read, this)),
          idle(new QTimer(this))
    {
        idle->setSingleShot(true);
    }
    // The notifier goes before the descriptor it watches is closed.
    ~Connection() override { delete notifier; }

    bool Send(const QByteArray& bytes) const
    {
        return SendAll(fd.Get(), std::vector<uint8_t>(bytes.begin(), bytes.end()),
                       SEND_TIMEOUT_MS) == 0;
    }

    UniqueFd fd;
    QSocketNotifier* notifier;
    QTimer* idle;
    QByteArray received;
    bool closed = false;
};

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), m_folder(folder.isEmpty() ? PrivateRuntimeFolder() : std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    // The socket file goes with the server, unless another file took its place meanwhile.
    if (Listening())
        unlink(SocketPath().toStdString().c_str());
    delete m_listenNotifier;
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

    Listen();
    // The server pauses when an accept fails (no descriptor left, say), and a cleaner of the
    // runtime folder may remove its socket file. Either way: listen again, so that a flood of
    // connections only ever pauses the server.
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this] {
        if (!Listening())
            Listen();
    });
    watch->start(RELISTEN_INTERVAL_MS);
    return Role::First;
}

void SingleInstance::Listen()
{
    // Holding the lock, any socket file left here belongs to an instance that is gone, or to
    // this one's server that stopped: the new one takes its place.
    UniqueFd fd = ListenInstanceSocket(SocketPath().toStdString());
    if (!fd) {
        if (!m_listenFailed)
            qWarning("tz608: cannot listen on %s: %s", qPrintable(SocketPath()),
                     std::strerror(errno));
        m_listenFailed = true;
        return;
    }
    m_listenFailed = false;
    delete m_listenNotifier;
    m_listenFd = std::move(fd);
    struct stat info {};
    if (lstat(SocketPath().toStdString().c_str(), &info) == 0) {
        m_socketDevice = info.st_dev;
        m_socketInode = info.st_ino;
    }
    m_listenNotifier = new QSocketNotifier(m_listenFd.Get(), QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this,
            &SingleInstance::AcceptConnections);
}

bool SingleInstance::Listening() const
{
    struct stat info {};
    return m_listenNotifier && m_listenNotifier->isEnabled() &&
           lstat(SocketPath().toStdString().c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_dev == m_socketDevice && info.st_ino == m_socketInode;
}

void SingleInstance::AcceptConnections()
{
    for (;;) {
        UniqueFd fd(accept4(m_listenFd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Anything but an empty queue (no descriptor left, say) would come back at once:
            // the server pauses until the watch listens again.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                m_listenNotifier->setEnabled(false);
            return;
        }
        // A connection beyond the few a user's requests need is closed at once, so that no
        // number of them can use up this process's descriptors.
        if (m_connections >= MAX_CONNECTIONS || !SocketPeerIsOwnUser(fd.Get()))
            continue;
        ++m_connections;
        auto* connection = new Connection(std::move(fd), this);
        connect(connection->notifier, &QSocketNotifier::activated, this,
                [this, connection] { Serve(connection); });
        // A connection that sends no request for a while is closed: the tool sends its line at
        // once, and an idle one would only hold a place.
        connect(connection->idle, &QTimer::timeout, this,
                [this, connection] { Close(connection); });
        connection->idle->start(IDLE_TIMEOUT_MS);
    }
}

void SingleInstance::Serve(Connection* connection)
{
    if (connection->closed)
        return;
    // Answering may take a while (an apply) and run other events meanwhile: this connection is
    // not served again, nor closed as idle, until it is done.
    connection->idle->stop();
    connection->notifier->setEnabled(false);
    bool gone = false;
    while (connection->received.size() <= qsizetype(MAX_REQUEST_LINE)) {
        char buffer[MAX_REQUEST_LINE];
        const ssize_t n = recv(connection->fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            connection->received.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        gone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    // The lines that came before the peer went are still answered; writing to a peer that is
    // gone fails harmlessly.
    for (qsizetype end; !gone && (end = connection->received.indexOf('\n')) >= 0;) {
        const QByteArray line = connection->received.left(end + 1);
        connection->received.remove(0, end + 1);
        if (line == Line(SHOW_REQUEST)) {
            gone = !connection->Send(Line(SHOWN_REPLY));
            emit showRequested();
            continue;
        }
        const QByteArray answer = Answer(line);
        if (!answer.isEmpty())
            gone = !connection->Send(answer);
    }
    // No line of ours is this long.
    if (gone || connection->received.size() >= qsizetype(MAX_REQUEST_LINE)) {
        Close(connection);
        return;
    }
    connection->notifier->setEnabled(true);
    connection->idle->start(IDLE_TIMEOUT_MS);
}

void SingleInstance::Close(Connection* connection)
{
    --m_connections;
    connection->closed = true;
    connection->notifier->setEnabled(false);
    connection->idle->stop();
    connection->deleteLater();
}

QByteArray SingleInstance::Answer(const QByteArray& line)
{
    const QByteArray answer = AnswerApply(line);
    return answer.isEmpty() ? AnswerOwnerRequest(line) : answer;
}

bool SingleInstance::RequestShow(int timeoutMs)
{
    // The first instance may be between taking the lock and listening: retry until the deadline.
    const QDeadlineTimer deadline(timeoutMs);
    const std::string path = SocketPath().toStdString();
    for (;;) {
        const int left = static_cast<int>(qMax<qint64>(1, deadline.remainingTime()));
        if (const UniqueFd fd = ConnectOwnSocket(path, left)) {
            std::string reply;
            return ExchangeRequestLine(fd.Get(), std::string(SHOW_REQUEST), left, &reply) ==
                       InstanceAnswer::Answered &&
                   reply == SHOWN_REPLY;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}
