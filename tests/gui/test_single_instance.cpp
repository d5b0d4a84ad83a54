#include "core/model/settings_model.h"
#include "core/platform/os/instance_socket.h"
#include "gui/app/single_instance.h"
#include "gui/main_window/main_dialog.h"
#include "started_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs the event loop until the process ends or the time is up; the instance in this process
// answers the other one meanwhile.
bool RunUntilFinished(QProcess& process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return process.state() == QProcess::NotRunning;
}

// A socket file as a killed instance leaves it: bound, never listened on again, not removed.
void LeaveStaleSocket(const QString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    memcpy(address.sun_path, name.constData(), name.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

TEST(SingleInstance, ASecondStartShowsTheFirstWindowAgainAndEndsWithoutOneOfItsOwn)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SingleInstance first(runtime.filePath("tz608"));
    // The folder the second start will use from $XDG_RUNTIME_DIR.
    ASSERT_TRUE(QDir().mkpath(runtime.filePath("tz608")));
    ASSERT_EQ(first.Claim(), SingleInstance::Role::First);

    StartedWindow window;
    ASSERT_TRUE(window.Start());
    CKPL_DUruvaDlg& dialog = window.dialog;
    QObject::connect(&first, &SingleInstance::showRequested, &dialog,
                     &CKPL_DUruvaDlg::ShowAndRestore);

    for (const bool minimise : {false, true}) {
        if (minimise)
            dialog.showMinimized();
        else
            dialog.hide();

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_CONFIG_HOME", window.folder.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TZ608_NONINTERACTIVE", "1");
        env.insert("TZ608_EXIT_AFTER_SHOW", "1"); // would end a window of its own at once
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(TZ608_OUTPUT_DIR "/tz608", {});
        ASSERT_TRUE(second.waitForStarted(5000));
        ASSERT_TRUE(RunUntilFinished(second, 10000)) << "the second start did not end";

        const QByteArray output = second.readAll();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << output.constData();
        EXPECT_FALSE(output.contains("window shown")) << "the second start opened a window";
        EXPECT_TRUE(dialog.isVisible()) << "minimised: " << minimise;
        EXPECT_FALSE(dialog.isMinimized()) << "minimised: " << minimise;
    }
}

// A raw connection to the instance socket that sends nothing.
int ConnectRaw(const QString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

TEST(SingleInstance, TheLockDecidesAndASocketLeftByAKilledInstanceIsReplaced)
{
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    LeaveStaleSocket(first.SocketPath());
    ASSERT_EQ(ConnectRaw(first.SocketPath()), -1) << "the leftover socket must not answer";

    ASSERT_EQ(first.Claim(), SingleInstance::Role::First);
    const int probe = ConnectRaw(first.SocketPath());
    EXPECT_GE(probe, 0) << "the first instance listens in its place";
    if (probe >= 0)
        close(probe);
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(first.SocketPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "only the user may connect";

    SingleInstance second(runtime.path());
    EXPECT_EQ(second.Claim(), SingleInstance::Role::Second);
}

// Runs the event loop until done() or the time is up; true when done.
bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// True once the other end closed the connection (without blocking).
bool ClosedByServer(int fd)
{
    char byte;
    return recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// Asks "show" from another thread while this one runs the event loop that answers.
InstanceAnswer AskShow()
{
    std::string reply;
    std::atomic<bool> done{false};
    InstanceAnswer answer = InstanceAnswer::NotRunning;
    std::thread client([&] {
        answer = AskRunningInstance("show", 3000, &reply);
        done = true;
    });
    RunUntil([&] { return done.load(); }, 10000);
    client.join();
    return answer == InstanceAnswer::Answered && reply != "shown" ? InstanceAnswer::NoAnswer
                                                                  : answer;
}

// Any process of the user can connect; a few connections are served at once, an idle one is
// closed after a while, and a server whose socket went away listens again.
TEST(SingleInstance, ConnectionsAreFewAndBriefAndTheServerComesBack)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    SingleInstance instance(runtime.filePath("tz608"));
    ASSERT_TRUE(QDir().mkpath(runtime.filePath("tz608")));
    QFile::setPermissions(runtime.filePath("tz608"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(instance.Claim(), SingleInstance::Role::First);

    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) {
        idle.push_back(ConnectRaw(instance.SocketPath()));
        ASSERT_GE(idle.back(), 0);
    }
    const int surplus = ConnectRaw(instance.SocketPath());
    ASSERT_GE(surplus, 0);
    EXPECT_TRUE(RunUntil([&] { return ClosedByServer(surplus); }, 5000))
        << "a ninth connection is closed at once";
    EXPECT_NE(AskShow(), InstanceAnswer::Answered) << "no place for a request while 8 wait";
    EXPECT_FALSE(ClosedByServer(idle[0])) << "an idle connection keeps its place for a while";
    EXPECT_TRUE(
        RunUntil([&] { return std::all_of(idle.begin(), idle.end(), ClosedByServer); }, 10000))
        << "and loses it when it stays idle";
    for (int fd : idle)
        close(fd);
    close(surplus);
    EXPECT_EQ(AskShow(), InstanceAnswer::Answered);

    // The socket file is gone (as Qt removes it when the server fails): the server comes back.
    ASSERT_TRUE(QFile::remove(instance.SocketPath()));
    EXPECT_TRUE(RunUntil([&] { return QFileInfo::exists(instance.SocketPath()); }, 5000));
    EXPECT_EQ(AskShow(), InstanceAnswer::Answered);

    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

TEST(SingleInstance, RuntimeFolderIsPrivateToTheUser)
{
    QTemporaryDir runtime;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

    // Created closed to others; one that was left open is closed.
    const QString folder = SingleInstance::PrivateRuntimeFolder();
    EXPECT_EQ(folder, runtime.filePath("tz608"));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(SingleInstance::PrivateRuntimeFolder(), folder);
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link in its place could lead anywhere: no folder, and the guard is off.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QFile::link(runtime.filePath("elsewhere"), folder));
    QDir().mkpath(runtime.filePath("elsewhere"));
    EXPECT_TRUE(SingleInstance::PrivateRuntimeFolder().isEmpty());
    EXPECT_EQ(SingleInstance().Claim(), SingleInstance::Role::Unguarded);

    qputenv("XDG_RUNTIME_DIR", saved);
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
