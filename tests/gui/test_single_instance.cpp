#include "core/model/settings_model.h"
#include "gui/main_window/main_dialog.h"
#include "gui/app/single_instance.h"
#include "started_window.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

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

TEST(SingleInstance, TheLockDecidesAndASocketLeftByAKilledInstanceIsReplaced)
{
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    LeaveStaleSocket(first.SocketPath());
    QLocalSocket probe;
    probe.connectToServer(first.SocketPath());
    ASSERT_FALSE(probe.waitForConnected(1000)) << "the leftover socket must not answer";

    ASSERT_EQ(first.Claim(), SingleInstance::Role::First);
    probe.connectToServer(first.SocketPath());
    EXPECT_TRUE(probe.waitForConnected(1000)) << "the first instance listens in its place";

    SingleInstance second(runtime.path());
    EXPECT_EQ(second.Claim(), SingleInstance::Role::Second);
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
