#include "gui/app/single_instance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char INSTANCE_NAME[] = "CKPL_DUruvaApp";
const QByteArray SHOW_REQUEST = "show\n";
const QByteArray SHOW_ACK = "shown\n";

// A folder is private when it is a real directory (not a link), owned by this user, and closed to
// everyone else. One that is ours but too open is closed.
bool MakePrivateFolder(const QByteArray& path)
{
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    if ((info.st_mode & 077) != 0 && chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

bool PeerIsThisUser(const QLocalSocket* socket)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    const int fd = static_cast<int>(socket->socketDescriptor());
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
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
    if (m_lockFd >= 0)
        close(m_lockFd);
}

QString SingleInstance::PrivateRuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray folder =
        runtime.startsWith('/') ? runtime + "/tz608" : "/tmp/tz608-" + QByteArray::number(getuid());
    return MakePrivateFolder(folder) ? QString::fromLocal8Bit(folder) : QString();
}

QString SingleInstance::SocketPath() const
{
    return m_folder + '/' + INSTANCE_NAME;
}

SingleInstance::Role SingleInstance::Claim()
{
    if (m_folder.isEmpty())
        return Role::Unguarded;
    const QByteArray lockPath = (SocketPath() + ".lock").toLocal8Bit();
    m_lockFd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0)
        return Role::Unguarded;
    if (flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        close(m_lockFd);
        m_lockFd = -1;
        return errno == EWOULDBLOCK ? Role::Second : Role::Unguarded;
    }

    // Holding the lock, any socket file left here belongs to an instance that is gone.
    QLocalServer::removeServer(SocketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    if (!m_server->listen(SocketPath()))
        qWarning("tz608: cannot listen on %s: %s", qPrintable(SocketPath()),
                 qPrintable(m_server->errorString()));
    return Role::First;
}

void SingleInstance::AcceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine(64) != SHOW_REQUEST)
                    continue;
                socket->write(SHOW_ACK);
                socket->flush();
                emit showRequested();
            }
            if (socket->bytesAvailable() > 64)
                socket->abort(); // no line of ours is this long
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
    socket.write(SHOW_REQUEST);
    if (!socket.waitForBytesWritten(qMax<qint64>(1, deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime())))
            return false;
    }
    return socket.readLine(64) == SHOW_ACK;
}
