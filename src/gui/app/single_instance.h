// One running utility per user. The first start holds a lock file and listens on a local socket,
// both named "CKPL_DUruvaApp", in a folder only the user can enter; a later start finds the lock
// taken, asks the first over the socket to show its window, and ends. The lock goes with the
// process that holds it, so an instance that was killed never blocks the next start, and the
// socket file it leaves behind is replaced. The command-line tool asks the running utility to
// apply a profile over the same socket.
#pragma once

#include "core/config/setting_assignment.h"
#include "core/platform/os/unique_fd.h"
#include "core/session/resident_owner.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

#include <sys/types.h>

class QSocketNotifier;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,    // this process is the utility; show requests arrive as showRequested
        Second,   // another instance runs; call RequestShow and end
        Unguarded // no private folder could be had; this process runs without the guard
    };

    // folder: where the lock and the socket live; empty for PrivateRuntimeFolder().
    explicit SingleInstance(QString folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    Role Claim();
    // Asks the running instance to show its window; true when it acknowledged in time.
    bool RequestShow(int timeoutMs);

    QString SocketPath() const;

    // What became of an "apply N" request.
    struct ApplyOutcome {
        QString problem;   // empty when the profile was sent and saved
        bool sent = false; // with a problem: the mouse has the profile, only saving it failed
    };
    // Carries out an "apply N" request: loads and applies profile N (1..5).
    using ApplyHandler = std::function<ApplyOutcome(int profile)>;
    void SetApplyHandler(ApplyHandler handler);

    // Connections served at once; more are closed as they come.
    static constexpr int MAX_CONNECTIONS = 8;
    // A connection that sends nothing for this long is closed.
    static constexpr int IDLE_TIMEOUT_MS = 2000;
    // How often the server is checked, and listened again when it stopped.
    static constexpr int RELISTEN_INTERVAL_MS = 1000;

    // Carries out a "set N KEY=VALUE..." request, whose values were read already.
    using ChangeHandler =
        std::function<ClientChange(int profile, const std::vector<SettingAssignment>& values)>;
    void SetChangeHandler(ChangeHandler handler);

    // $XDG_RUNTIME_DIR/tz608, or /tmp/tz608-<uid> without a runtime folder; created with mode
    // 0700 when missing. Empty when the folder is not a directory owned by this user only.
    static QString PrivateRuntimeFolder();

signals:
    void showRequested();

private:
    class Connection;

    void Listen();
    // True while the listening socket is the file at SocketPath().
    bool Listening() const;
    void AcceptConnections();
    void Serve(Connection* connection);
    // Closes the connection: it is no longer served, and goes once the current event is over.
    void Close(Connection* connection);
    // The answer to one request line; empty for a line that is no request.
    QByteArray Answer(const QByteArray& line);
    // The answer to an "apply N" line; empty for a line that is no such request.
    QByteArray AnswerApply(const QByteArray& line);
    // The answer to a "set N ..." or "status" line; empty for a line that is no such request.
    QByteArray AnswerOwnerRequest(const QByteArray& line);

    QString m_folder;
    UniqueFd m_lock;
    UniqueFd m_listenFd;
    QSocketNotifier* m_listenNotifier = nullptr;
    dev_t m_socketDevice = 0; // which file the listening socket is
    ino_t m_socketInode = 0;
    int m_connections = 0;       // connections open now
    bool m_listenFailed = false; // said once, not on every retry
    ApplyHandler m_applyHandler;
    ChangeHandler m_changeHandler;
};
