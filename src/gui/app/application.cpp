#include "gui/app/application.h"

#include "core/config/autostart.h"
#include "core/model/app_folder.h"
#include "core/model/settings_model.h"
#include "core/session/device_startup.h"
#include "core/session/hot_plug.h"
#include "core/session/resident_owner.h"
#include "gui/app/apply_request.h"
#include "gui/app/config_watch.h"
#include "gui/app/exit_on_signal.h"
#include "gui/app/focus_follower.h"
#include "gui/app/single_instance.h"
#include "gui/main_window/main_dialog.h"
#include "gui/popups/message_box_qt.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// TZ608_EXIT_AFTER_SHOW=1: once the main window has been painted for the first time, print how
// long the start took and quit. Start-up benchmarks and smoke tests use it.
class ExitAfterShow : public QObject {
public:
    ExitAfterShow(CKPL_DUruvaDlg* window, QElapsedTimer started)
        : QObject(window), m_window(window), m_started(started)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // After the paint has finished: the window is on screen.
            QTimer::singleShot(0, m_window, [this] {
                std::fprintf(stderr, "tz608: window shown after %lld ms\n",
                             static_cast<long long>(m_started.elapsed()));
                std::fflush(stderr);
                m_window->DestroyWindow();
            });
        }
        return false;
    }

private:
    CKPL_DUruvaDlg* m_window;
    QElapsedTimer m_started;
    bool m_done = false;
};

} // namespace

CKPL_DUruvaApp::CKPL_DUruvaApp(int& argc, char** argv) : QApplication(argc, argv)
{
    m_started.start();
}

int CKPL_DUruvaApp::InitInstance()
{
    SingleInstance instance;
    switch (instance.Claim()) {
    case SingleInstance::Role::Second:
        if (instance.RequestShow(3000))
            return 0;
        std::fprintf(stderr, "tz608: another instance is running but does not answer\n");
        return 1;
    case SingleInstance::Role::Unguarded:
        std::fprintf(stderr, "tz608: no private runtime folder; running without the "
                             "one-instance guard\n");
        break;
    case SingleInstance::Role::First:
        break;
    }

    switch (SetUpAppFolder(applicationFilePath().toStdString())) {
    case AppFolderSetup::Ready:
        break;
    case AppFolderSetup::FillFailed:
        std::fprintf(stderr, "tz608: could not fill %s with the installed data\n",
                     g_exeDir.c_str());
        break;
    case AppFolderSetup::NoHome:
        // Said before anything looks for files that cannot be there.
        InstallQtMessageBoxHandler(nullptr);
        ShowMessageBox(Status(MessageId::NoHomeFolder));
        return EXIT_FAILURE;
    }
    // A login entry written before entries named the program in TryExec gets it now.
    if (!RefreshAutostartEntry(applicationFilePath().toStdString()))
        std::perror(("tz608: could not update " + AutostartEntryPath()).c_str());

    // Closing the window does not end the utility by itself: only DestroyWindow does.
    setQuitOnLastWindowClosed(false);

    CKPL_DUruvaDlg dialog;
    InstallQtMessageBoxHandler(&dialog);
    ExitDriverOnTerminationSignals(&dialog);
    QObject::connect(&instance, &SingleInstance::showRequested, &dialog,
                     &CKPL_DUruvaDlg::ShowAndRestore);
    instance.SetApplyHandler(
        [&dialog](int profile) { return ApplyRequestedProfile(dialog, profile); });
    instance.SetChangeHandler([&dialog](int profile, const std::vector<SettingAssignment>& values) {
        if (dialog.IsDestroyed())
            return ClientChange{ClientChange::Outcome::Failed, "the utility is ending"};
        const ClientChange change = ChangeProfileForClient(profile, values);
        dialog.update();
        return change;
    });
    if (qEnvironmentVariable("TZ608_EXIT_AFTER_SHOW") == QLatin1String("1"))
        new ExitAfterShow(&dialog, m_started);

    // A background start (at login) keeps the window hidden until the user asks for it.
    g_backgroundStart = arguments().contains(QStringLiteral("--background"));
    dialog.OnInitDialog();
    if (!dialog.IsDestroyed()) {
        // Changes other programs make to config.ini reach the window and the mouse.
        new ConfigWatch(&dialog);
        if (const QScreen* screen = dialog.screen())
            dialog.move(screen->availableGeometry().center() - dialog.rect().center());
        if (!g_backgroundStart)
            dialog.show();
        new FocusFollower(dialog); // the dialog owns it
    }
    const int status = exec();
    return dialog.StartFailed() ? EXIT_FAILURE : status;
}
