// The tray icon with a StatusNotifierItem host (gtk-sni-tray-standalone, with the watcher
// status-notifier-watcher) on a private session bus: the item reaches a watcher and host that
// start after the utility and ones that restart while it runs, closing then hides the window,
// the host's click and menu bring it back, and the menu's labels keep their underscores.
#include "utility_on_x.h"

#include <gtest/gtest.h>

#include <csignal>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr size_t START_REPORTS = 14; // profile 1 of the shipped config.ini
const std::vector<std::string> WATCHER{"org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                       "org.kde.StatusNotifierWatcher"};

class StatusNotifierTray : public testing::Test, public UtilityOnX {
protected:
    void Start()
    {
        if (const auto missing = Missing())
            GTEST_SKIP() << *missing;
        for (const char* tool :
             {"/usr/bin/dbus-daemon", "/usr/bin/gtk-sni-tray-standalone", "/usr/bin/busctl"})
            if (!fs::exists(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup-deps)";
        const std::string socket = (m_temp.Path() / "session-bus").string();
        m_busAddress = "unix:path=" + socket;
        m_bus = std::make_unique<ChildProcess>(
            "/usr/bin/dbus-daemon",
            std::vector<std::string>{"--session", "--nofork", "--address=" + m_busAddress});
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(socket); })) << m_bus->Output();
        m_envOverrides["DBUS_SESSION_BUS_ADDRESS"] = m_busAddress;
        const auto failed = StartUtility(
            false, ReadWholeFile(std::string(TZ608_OUTPUT_DIR) + "/config.ini"), START_REPORTS);
        ASSERT_FALSE(failed) << *failed;
        m_service = "org.kde.StatusNotifierItem-" + std::to_string(m_utility->Pid()) + "-1";
    }

    ChildProcess::EnvChanges SessionEnv() const
    {
        ChildProcess::EnvChanges env = m_x->Env();
        env["DBUS_SESSION_BUS_ADDRESS"] = m_busAddress;
        return env;
    }

    // The watcher, then the host, each once the one before is up.
    void StartWatcherAndHost()
    {
        m_watcher = std::make_unique<ChildProcess>("/usr/bin/status-notifier-watcher",
                                                   std::vector<std::string>{}, SessionEnv());
        ASSERT_TRUE(WaitUntil([&] {
            return !Busctl({"status", WATCHER[0]}).empty();
        })) << m_watcher->Output();
        StartHost();
    }

    void StartHost()
    {
        m_host = std::make_unique<ChildProcess>("/usr/bin/gtk-sni-tray-standalone",
                                                std::vector<std::string>{}, SessionEnv());
        ASSERT_TRUE(WaitUntil([&] {
            return Watcher("IsStatusNotifierHostRegistered").find("true") != std::string::npos;
        })) << m_host->Output();
    }

    static void Stop(std::unique_ptr<ChildProcess>& process)
    {
        process->Signal(SIGTERM);
        ASSERT_TRUE(process->WaitForExit(10s));
        process.reset();
    }

    std::string Busctl(std::vector<std::string> args)
    {
        args.insert(args.begin(), "--user");
        ChildProcess busctl("/usr/bin/busctl", args, {{"DBUS_SESSION_BUS_ADDRESS", m_busAddress}});
        if (busctl.WaitForExit(10s) != 0)
            return {};
        return busctl.Output();
    }

    std::string Watcher(const std::string& property)
    {
        return Busctl({"get-property", WATCHER[0], WATCHER[1], WATCHER[2], property});
    }

    bool ItemRegistered()
    {
        return Watcher("RegisteredStatusNotifierItems").find(m_service) != std::string::npos;
    }

    std::string CallItem(const std::string& path, const std::string& interface,
                         std::vector<std::string> methodAndArgs)
    {
        // After "--", so that a negative number is an argument, not an option.
        std::vector<std::string> args{"call", "--", m_service, path, interface};
        args.insert(args.end(), methodAndArgs.begin(), methodAndArgs.end());
        return Busctl(args);
    }

    bool WindowShown() { return !WindowId().empty(); }

    // A click on the window's "×"; the pointer leaves first (to the screen's bottom-left
    // corner, off the window and the host's bar), as xdotool's move to where the pointer
    // already is would wait for ever.
    void ClickClose()
    {
        Xdotool({"mousemove", "--sync", "2", "1020"});
        ClickItem(MainItem::CLOSE);
    }

    std::string m_busAddress;
    std::unique_ptr<ChildProcess> m_bus;
    std::unique_ptr<ChildProcess> m_watcher;
    std::unique_ptr<ChildProcess> m_host;
    std::string m_service;
};

TEST_F(StatusNotifierTray, AHostStartedLaterOrRestartedGetsTheItemAndItsMenu)
{
    Start();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(WindowShown());

    // The watcher and the host come after the utility, as at a login.
    StartWatcherAndHost();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitUntil([&] { return ItemRegistered(); }))
        << Watcher("RegisteredStatusNotifierItems") << m_utility->Output();

    // The host draws the exported menu: a literal underscore is doubled, or it would be read
    // as a mnemonic mark.
    const std::string layout =
        CallItem("/MenuBar", "com.canonical.dbusmenu", {"GetLayout", "iias", "0", "-1", "0"});
    EXPECT_NE(layout.find("\"About KPL__DUruva...\""), std::string::npos) << layout;
    EXPECT_NE(layout.find("\"Show Window\""), std::string::npos) << layout;

    // With the host there, closing hides the window; the host's click brings it back.
    ClickClose();
    ASSERT_TRUE(WaitUntil([&] { return !WindowShown(); })) << m_utility->Output();
    CallItem("/StatusNotifierItem", "org.kde.StatusNotifierItem", {"Activate", "ii", "0", "0"});
    ASSERT_TRUE(WaitUntil([&] { return WindowShown(); })) << m_utility->Output();

    // The host restarts alone: the watcher keeps the item for the new host, and closing hides
    // the window again once the host is back.
    Stop(m_host);
    if (HasFatalFailure())
        return;
    StartHost();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(ItemRegistered());
    ClickClose();
    ASSERT_TRUE(WaitUntil([&] { return !WindowShown(); })) << m_utility->Output();
    CallItem("/StatusNotifierItem", "org.kde.StatusNotifierItem", {"Activate", "ii", "0", "0"});
    ASSERT_TRUE(WaitUntil([&] { return WindowShown(); })) << m_utility->Output();

    // Watcher and host restart (a panel with a watcher of its own): the item is registered with
    // the new watcher, and its menu's first item (Show Window) brings the hidden window back.
    Stop(m_host);
    Stop(m_watcher);
    if (HasFatalFailure())
        return;
    StartWatcherAndHost();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitUntil([&] { return ItemRegistered(); }))
        << Watcher("RegisteredStatusNotifierItems") << m_utility->Output();
    ClickClose();
    ASSERT_TRUE(WaitUntil([&] { return !WindowShown(); })) << m_utility->Output();
    CallItem("/MenuBar", "com.canonical.dbusmenu", {"Event", "isvu", "1", "clicked", "s", "", "0"});
    EXPECT_TRUE(WaitUntil([&] { return WindowShown(); })) << m_utility->Output();
    EXPECT_TRUE(m_utility->Running());
}

} // namespace
