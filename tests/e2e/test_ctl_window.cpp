// tz608ctl while the window utility runs: apply makes the utility load and send the profile; set
// by name and import from standard input change the utility's profiles, as by number and file.
#include "ctl_process.h"
#include "prepared_profile.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "utility_process.h"

#include "core/platform/ini/profile_file.h"
#include "core/platform/os/own_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The window utility started on a portable folder that tz608ctl shares, with a virtual mouse
// that has received the start-up profile.
class CtlWithWindow : public testing::Test {
protected:
    // curConfig: the current profile; profile 2 is the prepared one, profile 1 is not in the
    // file. fileLimit: the descriptors the utility may open, 0 for as many as the tests may.
    void Start(int curConfig, rlim_t fileLimit = 0)
    {
        if (!std::filesystem::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
            GTEST_SKIP() << "the utility is built only with Qt";
        PutExecutable(folder.AppDir());
        WriteWholeFile(folder.Config(), "[Init]\r\nCurConfig=" + std::to_string(curConfig) +
                                            "\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2);
        WriteWholeFile(folder.Pointer(), "speed=3\nwheel=1\n");
        sim = std::make_unique<SimProcess>(folder.VirtualDir(), log);
        ASSERT_FALSE(sim->SocketPath().empty());
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
        if (fileLimit != 0) {
            const rlimit low{fileLimit, saved.rlim_max};
            ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
        }
        utility = std::make_unique<UtilityProcess>(temp.Path(), folder.AppDir().string());
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
        // The start-up profile: 14 reports.
        ASSERT_TRUE(WaitUntil([&] { return Features(log).size() >= 14; })) << utility->Stderr();
    }

    void TearDown() override
    {
        if (!utility)
            return;
        utility->Signal(SIGTERM);
        EXPECT_EQ(utility->Wait(), 0) << utility->Stderr();
    }

    // Runs tz608ctl until the utility takes the request, which it may not while it is still
    // between sending a profile and listening; the last run's result.
    CtlFolder::Result RunUntilTaken(const std::vector<std::string>& args)
    {
        CtlFolder::Result result;
        WaitUntil([&] { return (result = folder.Run(args)).status == 0; });
        return result;
    }

    TempDir temp;
    CtlFolder folder{temp.Path()}; // root/app holds tz608ctl; the utility gets the same folder
    std::string log = temp.File("sim.log");
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<UtilityProcess> utility;
};

} // namespace

TEST_F(CtlWithWindow, ApplyAsksTheRunningUtilityWhichSendsTheProfile)
{
    Start(1);
    if (HasFatalFailure() || IsSkipped())
        return;
    // Profile 1 is missing from the file: the built-in profile went out first.
    // The window may still be between sending and listening; apply waits for its answer.
    const CtlFolder::Result result = RunUntilTaken({"apply", "2"});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("the running tz608 applied profile 2"), std::string::npos)
        << result.output;

    const auto sent = Features(log);
    ASSERT_GE(sent.size(), 28u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 14, sent.end()), PREPARED_PROFILE_2_REPORTS);
    EXPECT_EQ(GetProfileString(folder.Config(), "Init", "CurConfig", "", 8), "2");
    EXPECT_EQ(GetProfileString(folder.Config(), "Config6", "FIRE_TIME", "", 8), "100");

    const auto bad = folder.Run({"apply", "6"});
    EXPECT_EQ(bad.status, 2);
}

TEST_F(CtlWithWindow, SetByNameAndImportFromStandardInputGoThroughTheRunningUtility)
{
    Start(2);
    if (HasFatalFailure() || IsSkipped())
        return;

    const CtlFolder::Result set =
        RunUntilTaken({"set", "2", "LED_STATUS=off", "WHEEL_STATUS=Standard"});
    ASSERT_EQ(set.status, 0) << set.output;
    EXPECT_TRUE(WaitUntil([&] { return sim->State()["wheel"] == "0"; })) << "sent at once";
    EXPECT_EQ(GetProfileString(folder.Config(), "Config2", "LED_STATUS", "", 8), "3");
    EXPECT_EQ(GetProfileString(folder.Config(), "Config2", "WHEEL_STATUS", "", 8), "0");

    const auto exported = folder.Run({"export", "2", "-"});
    ASSERT_EQ(exported.status, 0) << exported.output;
    auto import = folder.Start({"import", "-", "4"});
    import->WriteInput(exported.output);
    import->CloseInput();
    ASSERT_EQ(import->WaitForExit(std::chrono::seconds(20)), 0) << import->Output();
    EXPECT_EQ(GetProfileString(folder.Config(), "Config4", "LED_STATUS", "", 8), "3");
    EXPECT_EQ(GetProfileString(folder.Config(), "Config4", "K4", "", 8), "41");

    const auto refused = folder.Run({"set", "2", "LED_STATUS=sparkle"});
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_EQ(GetProfileString(folder.Config(), "Config2", "LED_STATUS", "", 8), "3");
}

// Any process of the user can open connections to the running utility's socket. A flood of
// idle ones, beyond the descriptors the utility may open, must not cut tz608ctl off from it once
// the flood is over; while the socket cannot answer, tz608ctl says that it does not answer, not
// that another driver has the mouse.
TEST_F(CtlWithWindow, AFloodOfConnectionsLeavesTheUtilityReachable)
{
    // The utility may open 128 descriptors (as `ulimit -n 128` would have it).
    Start(1, 128);
    if (HasFatalFailure() || IsSkipped())
        return;
    const CtlFolder::Result before = RunUntilTaken({"apply", "2"});
    ASSERT_EQ(before.status, 0) << before.output;

    const std::string socketPath = (temp.Path() / "runtime/tz608/CKPL_DUruvaApp").string();
    std::vector<int> flood;
    for (int i = 0; i < 400; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        ASSERT_TRUE(UnixSocketAddress(socketPath, address));
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd); // the queue is full for a moment, or the socket is gone: try on
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        flood.push_back(fd);
    }
    EXPECT_GT(flood.size(), 128u) << "more connections than the utility has descriptors";
    const auto during = folder.Run({"apply", "2"});
    EXPECT_EQ(during.output.find("another running TZ-608 driver"), std::string::npos)
        << during.output;
    for (int fd : flood)
        close(fd);

    const CtlFolder::Result result = RunUntilTaken({"apply", "2"});
    ASSERT_EQ(result.status, 0) << result.output << utility->Stderr();
    EXPECT_NE(result.output.find("the running tz608 applied profile 2"), std::string::npos)
        << result.output;
    EXPECT_TRUE(utility->Running());
}
