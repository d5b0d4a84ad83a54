// The tz608 executable as a user starts it: one instance per user, and where it keeps its files.
#include "child_process.h"
#include "core/platform/ini/profile_file.h"
#include "portable_folder.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Starts the real tz608 executable in a temporary home, with a virtual mouse running beside it,
// and checks a second start, a start after a kill and the first start of an installed copy. SetUp
// builds the folders, the environment and then the mouse; Start launches an executable with that
// environment plus a test's own changes. The socket in the runtime folder is what the starts of
// one test share, and WaitForSocket holds the test back until the first start has made it.
class AppStartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_temp.Path() / "runtime", m_error);
        // Replaces the mode the umask left with 0700, which the XDG specification demands of a
        // runtime folder.
        fs::permissions(m_temp.Path() / "runtime", fs::perms::owner_all);
        // A value of std::nullopt takes the variable out of the child's environment. Without
        // XDG_CONFIG_HOME the settings fall back to .config under HOME, where the installed test
        // looks for them.
        m_env = {
            {"QT_QPA_PLATFORM", "offscreen"},
            {"TZ608_NONINTERACTIVE", "1"},
            {"XDG_RUNTIME_DIR", (m_temp.Path() / "runtime").string()},
            {"HOME", (m_temp.Path() / "home").string()},
            {"XDG_CONFIG_HOME", std::nullopt},
            {"TZ608_VIRTUAL_DIR", (m_temp.Path() / "virtual").string()},
            {"TZ608_POINTER_SETTINGS_FILE", (m_temp.Path() / "pointer").string()},
        };
        // The utility ends at once without a mouse to talk to: give it the virtual one.
        fs::create_directories(m_temp.Path() / "virtual");
        m_mouse = std::make_unique<SimProcess>((m_temp.Path() / "virtual").string(),
                                               (m_temp.Path() / "sim.log").string());
        ASSERT_FALSE(m_mouse->SocketPath().empty());
    }

    std::unique_ptr<ChildProcess> Start(const fs::path& exe, ChildProcess::EnvChanges extra = {})
    {
        ChildProcess::EnvChanges env = m_env;
        // Works on a copy of m_env, so a test's extra values win over those of SetUp for this one
        // start only.
        for (const auto& [name, value] : extra)
            env[name] = value;
        auto child = std::make_unique<ChildProcess>(exe.string(), std::vector<std::string>{}, env);
        EXPECT_TRUE(child->Started());
        return child;
    }

    fs::path SocketPath() const { return m_temp.Path() / "runtime/tz608/CKPL_DUruvaApp"; }

    bool WaitForSocket(ChildProcess& first)
    {
        // At most 500 rounds of 10 ms, about 5 s; a first start that dies ends the wait early.
        for (int i = 0; i < 500 && first.Running(); ++i) {
            if (fs::is_socket(SocketPath()))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    TempDir m_temp;
    std::error_code m_error;
    ChildProcess::EnvChanges m_env;
    // Declared after m_temp and so destroyed before it, while its folder still stands.
    std::unique_ptr<SimProcess> m_mouse;
};

TEST_F(AppStartupTest, ASecondStartEndsAtOnceWithoutAWindowAndAKilledFirstBlocksNothing)
{
    PutShippedData(m_temp.Path() / "portable");
    const fs::path exe = PutExecutable(m_temp.Path() / "portable");

    auto first = Start(exe);
    // Without this wait the second start could come up before the first holds the socket.
    ASSERT_TRUE(WaitForSocket(*first)) << first->Output();

    auto second = Start(exe, {{"TZ608_EXIT_AFTER_SHOW", "1"}});
    const auto status = second->WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "the second start did not end: " << second->Output();
    EXPECT_EQ(*status, 0) << second->Output();
    // TZ608_EXIT_AFTER_SHOW would also end a start that opened its window, so the absent line, not
    // the exit, tells that none was opened.
    EXPECT_EQ(second->Output().find("window shown"), std::string::npos) << second->Output();
    EXPECT_TRUE(first->Running()) << first->Output();

    // Killed, the first leaves its socket file behind; the next start is the utility again.
    first->Signal(SIGKILL);
    ASSERT_TRUE(first->WaitForExit(5s).has_value());
    // Secures the premise: only with the stale socket still there does the third start prove
    // anything.
    ASSERT_TRUE(fs::is_socket(SocketPath()));
    auto third = Start(exe, {{"TZ608_EXIT_AFTER_SHOW", "1"}});
    EXPECT_TRUE(third->WaitForOutput("window shown", 10s)) << third->Output();
    EXPECT_EQ(third->WaitForExit(5s), 0) << third->Output();
}

TEST_F(AppStartupTest, AnInstalledUtilityFillsTheUsersFolderOnItsFirstStart)
{
    const fs::path prefix = m_temp.Path() / "prefix";
    PutShippedData(prefix / "share/tz608");
    const fs::path exe = PutExecutable(prefix / "bin");

    // LC_ALL and LC_MESSAGES outrank LANG, so both go; the Chinese LANG then shows up as VER_SEL=0
    // below.
    auto run = Start(exe, {{"TZ608_EXIT_AFTER_SHOW", "1"},
                           {"LC_ALL", std::nullopt},
                           {"LC_MESSAGES", std::nullopt},
                           {"LANG", "zh_CN.UTF-8"}});
    EXPECT_TRUE(run->WaitForOutput("window shown", 10s)) << run->Output();
    EXPECT_EQ(run->WaitForExit(5s), 0) << run->Output();

    const fs::path user = m_temp.Path() / "home/.config/tz608";
    EXPECT_FALSE(fs::exists(prefix / "bin/config.ini"));
    ASSERT_TRUE(fs::is_regular_file(user / "config.ini"));
    EXPECT_EQ(GetProfileString((user / "config.ini").string(), "Init", "VER_SEL", "", 8), "0");
    EXPECT_TRUE(fs::is_symlink(user / "skins"));
    EXPECT_EQ(fs::read_symlink(user / "skins"), prefix / "share/tz608/skins");
}

} // namespace
