// Profiles that follow the application in focus, with the utility and the virtual mouse: a
// window that a rule names sends that rule's profile to the mouse, and one without a rule brings
// back the profile that was current before. The focus comes from a real X server with a window
// manager (icewm), from a headless sway's IPC, or from the list of running programs.
#include "prepared_profile.h"
#include "utility_on_x.h"

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string CONFIG = "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2;

// sway on its headless backend, without XWayland, in a runtime folder of the test's. sway
// refuses to run as root, so a root test starts it as nobody.
class HeadlessSway {
public:
    static std::optional<std::string> Missing()
    {
        for (const char* tool : {"/usr/bin/sway", "/usr/bin/weston-terminal",
                                 "/usr/bin/weston-flower", "/usr/bin/swaymsg", "/usr/bin/setpriv"})
            if (!fs::exists(tool))
                return std::string(tool) + " is not installed (scripts/setup-deps test)";
        return std::nullopt;
    }

    // The runtime folder lies in /tmp, where nobody can reach it, not in the test's folder.
    HeadlessSway() : m_runtime(MakeRuntime())
    {
        if (m_runtime.empty())
            return;
        const fs::path config = m_runtime / "sway.config";
        WriteWholeFile(config.string(), "xwayland disable\n");
        std::vector<std::string> args = {"-c", config.string()};
        std::string program = "/usr/bin/sway";
        if (geteuid() == 0) {
            if (chown(m_runtime.c_str(), 65534, 65534) != 0)
                return;
            args.insert(args.begin(),
                        {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/sway"});
            program = "/usr/bin/setpriv";
        }
        m_sway = std::make_unique<ChildProcess>(program, args,
                                                Env({
                                                    {"WLR_BACKENDS", "headless"},
                                                    {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                    {"WLR_RENDERER", "pixman"},
                                                }));
        WaitUntil([&] { return !Socket().empty() && !Display().empty(); });
    }

    ~HeadlessSway()
    {
        m_sway.reset();
        std::error_code error;
        fs::remove_all(m_runtime, error);
    }
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    // The IPC socket and the Wayland display, once sway made them.
    std::string Socket() const { return Find("sway-ipc."); }
    std::string Display() const { return fs::path(Find("wayland-")).filename().string(); }
    std::string Output() const { return m_sway ? m_sway->Output() : ""; }

    void Command(const std::string& command) const
    {
        ChildProcess swaymsg("/usr/bin/swaymsg", {"-s", Socket(), command}, Env({}));
        swaymsg.WaitForExit(std::chrono::seconds(10));
    }

    // A Wayland client of this sway.
    std::unique_ptr<ChildProcess> Start(const std::string& program) const
    {
        return std::make_unique<ChildProcess>(program, std::vector<std::string>{},
                                              Env({{"WAYLAND_DISPLAY", Display()}}));
    }

private:
    ChildProcess::EnvChanges Env(ChildProcess::EnvChanges env) const
    {
        env.merge(ChildProcess::EnvChanges{{"XDG_RUNTIME_DIR", m_runtime.string()},
                                           {"DISPLAY", std::nullopt},
                                           {"WAYLAND_DISPLAY", std::nullopt}});
        return env;
    }

    std::string Find(const std::string& prefix) const
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(m_runtime, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && !name.ends_with(".lock"))
                return entry.path().string();
        }
        return "";
    }

    static fs::path MakeRuntime()
    {
        char name[] = "/tmp/tz608-sway-XXXXXX";
        return mkdtemp(name) ? fs::path(name) : fs::path();
    }

    fs::path m_runtime;
    std::unique_ptr<ChildProcess> m_sway;
};

class AppProfiles : public testing::Test, public UtilityOnX {
protected:
    void SetUp() override
    {
        if (const auto missing = Missing())
            GTEST_SKIP() << *missing;
    }

    // Profile 1 is missing: the built-in profile goes out at start-up.
    void Start(bool withWindowManager, const ChildProcess::EnvChanges& env = {})
    {
        m_envOverrides = env;
        const auto failed =
            StartUtility(withWindowManager, CONFIG, PREPARED_PROFILE_2_REPORTS.size());
        ASSERT_FALSE(failed) << *failed;
        m_builtIn = LastProfileSent();
    }

    std::vector<std::string> LastProfileSent()
    {
        const auto sent = Features(m_log);
        return sent.size() < 14 ? sent : std::vector<std::string>(sent.end() - 14, sent.end());
    }

    // Waits for profile 2, then for the built-in profile 1 after `leave` happened.
    void ExpectProfile2ThenBack(const std::string& trace2, const std::function<void()>& leave,
                                const std::string& traceBack)
    {
        ASSERT_TRUE(Said(trace2)) << m_utility->Output();
        ASSERT_TRUE(WaitUntil([&] { return LastProfileSent() == PREPARED_PROFILE_2_REPORTS; }));
        EXPECT_TRUE(WaitUntil([&] { return CurConfig() == "2"; })) << CurConfig();
        const size_t before = Features(m_log).size();
        leave();
        ASSERT_TRUE(Said(traceBack)) << m_utility->Output();
        ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= before + 14; }));
        EXPECT_EQ(LastProfileSent(), m_builtIn);
        EXPECT_TRUE(WaitUntil([&] { return CurConfig() == "1"; })) << m_utility->Output();
    }

    std::vector<std::string> m_builtIn;
};

TEST_F(AppProfiles, OnX11ARuledWindowSendsItsProfileAndAnotherBringsTheFormerOneBack)
{
    if (!fs::exists("/usr/bin/xmessage"))
        GTEST_SKIP() << "xmessage is not installed (x11-utils)";
    Start(true);
    WriteWholeFile(AppDir() + "/app-profiles.ini", "[AppProfiles]\r\nTZGame=2\r\n");
    const std::string game = StartNamedWindow("tzgame");
    const std::string plain = StartNamedWindow("tzplain");
    ASSERT_FALSE(game.empty());
    ASSERT_FALSE(plain.empty());

    Xdotool({"windowactivate", "--sync", game});
    ExpectProfile2ThenBack(
        "a rule names tzgame: profile 2",
        [&] {
            Xdotool({"windowactivate", "--sync", plain});
        },
        "no rule names tzplain: the profile before the rules: profile 1");
    EXPECT_NE(m_utility->Output().find("application profiles: focus from x11"), std::string::npos);
}

TEST_F(AppProfiles, UnderSwayAWaylandClientsAppIdSwitchesTheProfile)
{
    if (const auto missing = HeadlessSway::Missing())
        GTEST_SKIP() << *missing;
    HeadlessSway sway;
    ASSERT_FALSE(sway.Socket().empty()) << sway.Output();
    Start(false, {{"SWAYSOCK", sway.Socket()}});
    ASSERT_TRUE(Said("application profiles: focus from sway")) << m_utility->Output();
    WriteWholeFile(AppDir() + "/app-profiles.ini",
                   "[AppProfiles]\r\norg.freedesktop.weston.wayland-terminal=2\r\n");
    // A client without a rule first, then the ruled one takes the focus; then sway gives the
    // focus back to the first.
    m_clients.push_back(sway.Start("/usr/bin/weston-flower"));
    ASSERT_TRUE(Said("no rule names org.freedesktop.weston.flower")) << m_utility->Output();
    const pid_t plain = m_clients.back()->Pid();
    m_clients.push_back(sway.Start("/usr/bin/weston-terminal"));
    ExpectProfile2ThenBack(
        "a rule names org.freedesktop.weston.wayland-terminal: profile 2",
        [&] { sway.Command("[pid=" + std::to_string(plain) + "] focus"); },
        "no rule names org.freedesktop.weston.flower: the profile before the rules: profile 1");
}

TEST_F(AppProfiles, ElsewhereARunningProgramThatARuleNamesSwitchesTheProfileWhileItRuns)
{
    // A Wayland session without an IPC the utility knows: only the running programs tell.
    Start(true, {{"WAYLAND_DISPLAY", "wayland-none"}, {"SWAYSOCK", std::nullopt}});
    ASSERT_TRUE(Said("application profiles: focus from processes")) << m_utility->Output();
    const fs::path program = m_temp.Path() / "tz608-test-game";
    fs::copy_file("/bin/sleep", program);
    WriteWholeFile(AppDir() + "/app-profiles.ini", "[AppProfiles]\r\ntz608-test-game=2\r\n");
    auto game = std::make_unique<ChildProcess>(program.string(), std::vector<std::string>{"30"});
    ExpectProfile2ThenBack(
        "a rule names", [&] { game.reset(); }, "the profile before the rules: profile 1");
}

} // namespace
