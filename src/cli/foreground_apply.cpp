#include "cli/foreground_apply.h"

#include "cli/status_line.h"
#include "core/device/device_link.h"
#include "core/device/device_threads.h"
#include "core/device/device_window.h"
#include "core/macro/macro_file.h"
#include "core/model/macro_model.h"
#include "core/model/settings_model.h"
#include "core/platform/files/file_status.h"
#include "core/platform/os/signal_pipe.h"
#include "core/platform/os/unique_fd.h"
#include "core/session/current_profile.h"
#include "core/session/device_startup.h"
#include "core/session/exit_driver.h"
#include "core/session/send_all.h"

#include <cerrno>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// What the window thread's queue is in the utility: work from the device monitor, carried out
// on this (the main) thread in order, and the end that ExitDriver asks for.
class MainLoop {
public:
    MainLoop() : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    bool Valid() const { return static_cast<bool>(m_wake); }

    void Post(std::function<void()> work)
    {
        {
            std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(work));
        }
        Wake();
    }

    void Quit()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        Wake();
    }

    // Runs posted work until Quit; the first termination signal runs ExitDriver.
    void Run(int signalFd)
    {
        for (;;) {
            if (RunPosted())
                return;
            pollfd fds[2] = {{m_wake.Get(), POLLIN, 0}, {signalFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            uint64_t count;
            if (fds[0].revents & POLLIN)
                while (read(m_wake.Get(), &count, sizeof count) > 0) {
                }
            if (fds[1].revents & POLLIN) {
                char drained[64];
                while (read(signalFd, drained, sizeof drained) > 0) {
                }
                ExitDriver();
            }
        }
    }

private:
    // Runs what is queued; true once Quit was asked.
    bool RunPosted()
    {
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(m_mutex);
                if (m_quit)
                    return true;
                if (m_work.empty())
                    return false;
                work = std::move(m_work.front());
                m_work.pop_front();
            }
            work();
        }
    }

    void Wake()
    {
        const uint64_t one = 1;
        ssize_t ignored = write(m_wake.Get(), &one, sizeof one);
        (void)ignored;
    }

    UniqueFd m_wake;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_work;
    bool m_quit = false;
};

ForegroundResult MissingOrUnusable(StartupMouse mouse)
{
    return mouse == StartupMouse::Unusable ? ForegroundResult::Unusable : ForegroundResult::Missing;
}

// Sends every setting to the mouse that was just found; Unsaved, said on standard error, when
// the mouse got the profile but saving it failed, else Ended.
ForegroundResult SendProfile(int32_t profile)
{
    const FileStatus saved = SendSettingsAtStartup();
    if (saved)
        return ForegroundResult::Ended;
    PrintStatus(Status(MessageId::AppliedNotSaved,
                       {std::to_string(profile), StatusText(ToStatus(saved), g_englishUi == 1)}),
                g_englishUi == 1);
    return ForegroundResult::Unsaved;
}

} // namespace

ForegroundResult ApplyOnce(int32_t profile)
{
    PrintStatus(SelectProfile(g_configPath, profile), g_englishUi == 1);
    const StartupConnection connection = FindMouseAtStartup();
    ForegroundResult result = ForegroundResult::Ended;
    if (connection.mouse != StartupMouse::Ready) {
        PrintStatus(connection.message, g_englishUi == 1);
        result = MissingOrUnusable(connection.mouse);
    } else if (result = SendProfile(profile); result == ForegroundResult::Ended) {
        std::fprintf(stderr, "tz608ctl: profile %d sent\n", static_cast<int>(profile));
    }
    CloseMouseChannels();
    return result;
}

ForegroundResult ApplyInForeground(int32_t profile)
{
    const int signalFd = InstallTerminationSignalPipe();
    MainLoop loop;
    if (signalFd < 0 || !loop.Valid()) {
        std::perror("tz608ctl: cannot watch for signals");
        return ForegroundResult::Failed;
    }

    // As a click on the profile: it becomes current and is loaded; Apply then sends and saves.
    PrintStatus(SelectProfile(g_configPath, profile), g_englishUi == 1);
    PrintStatus(ReadMacroTables(), g_englishUi == 1);

    SetDeviceWindowCallbacks({
        .repaint = {},
        .removeTrayIcon = {},
        .destroyWindow = [&loop] { loop.Quit(); },
        .postToWindowThread = [&loop](std::function<void()> work) { loop.Post(std::move(work)); },
    });
    StartDeviceThreads();

    ForegroundResult result = ForegroundResult::Ended;
    const StartupConnection connection = ConnectMouseAtStartup();
    if (!connection.message) {
        PrintStatus(connection.message, g_englishUi == 1);
        ExitDriver();
    }
    switch (connection.mouse) {
    case StartupMouse::Ready:
        result = SendProfile(profile);
        std::fprintf(stderr,
                     "tz608ctl: profile %d sent; serving the mouse's buttons until it is "
                     "unplugged or this tool is stopped (Ctrl-C)\n",
                     static_cast<int>(profile));
        // What the device threads save from here on (the DPI level the mouse switched to) is
        // printed as it fails: nothing else reports it.
        SetFileReportLines(true);
        loop.Run(signalFd);
        break;
    case StartupMouse::Missing:
    case StartupMouse::Waiting: // only a background start of the window utility waits
    case StartupMouse::Unusable:
        result = MissingOrUnusable(connection.mouse); // printed, and ExitDriver has run
        break;
    }

    StopWatchingDeviceChanges();
    StopDeviceThreads();
    SetDeviceWindowCallbacks({});
    CloseMouseChannels();
    return result;
}
