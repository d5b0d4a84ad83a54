// tz608ctl while the window utility runs: apply makes the utility load and send the profile; set
// by name and import from standard input change the utility's profiles, as by number and file.
#include "ctl_process.h"
#include "prepared_profile.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "utility_process.h"

#include "core/platform/ini/profile_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TEST(CtlWithWindow, ApplyAsksTheRunningUtilityWhichSendsTheProfile)
{
    if (!std::filesystem::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
        GTEST_SKIP() << "the utility is built only with Qt";
    TempDir temp;
    CtlFolder folder(temp.Path()); // root/app holds tz608ctl; the utility gets the same folder
    PutExecutable(folder.AppDir());
    WriteWholeFile(folder.Config(), "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2);
    WriteWholeFile(folder.Pointer(), "speed=3\nwheel=1\n");
    const std::string log = temp.File("sim.log");
    SimProcess sim(folder.VirtualDir(), log);
    ASSERT_FALSE(sim.SocketPath().empty());

    UtilityProcess utility(temp.Path(), folder.AppDir().string());
    // Profile 1 is missing from the file: the built-in profile goes out first (14 reports).
    ASSERT_TRUE(WaitUntil([&] { return Features(log).size() >= 14; })) << utility.Stderr();
    // The window may still be between sending and listening; apply waits for its answer.
    CtlFolder::Result result;
    ASSERT_TRUE(WaitUntil([&] {
        result = folder.Run({"apply", "2"});
        return result.status == 0;
    })) << result.output;
    EXPECT_NE(result.output.find("the running tz608 applied profile 2"), std::string::npos)
        << result.output;

    const auto sent = Features(log);
    ASSERT_GE(sent.size(), 28u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 14, sent.end()), PREPARED_PROFILE_2_REPORTS);
    EXPECT_EQ(GetProfileString(folder.Config(), "Init", "CurConfig", "", 8), "2");
    EXPECT_EQ(GetProfileString(folder.Config(), "Config6", "FIRE_TIME", "", 8), "100");

    const auto bad = folder.Run({"apply", "6"});
    EXPECT_EQ(bad.status, 2);
    utility.Signal(SIGTERM);
    EXPECT_EQ(utility.Wait(), 0) << utility.Stderr();
}

TEST(CtlWithWindow, SetByNameAndImportFromStandardInputGoThroughTheRunningUtility)
{
    if (!std::filesystem::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
        GTEST_SKIP() << "the utility is built only with Qt";
    TempDir temp;
    CtlFolder folder(temp.Path());
    PutExecutable(folder.AppDir());
    WriteWholeFile(folder.Config(), "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2);
    WriteWholeFile(folder.Pointer(), "speed=3\nwheel=1\n");
    const std::string log = temp.File("sim.log");
    SimProcess sim(folder.VirtualDir(), log);
    ASSERT_FALSE(sim.SocketPath().empty());
    UtilityProcess utility(temp.Path(), folder.AppDir().string());
    ASSERT_TRUE(WaitUntil([&] { return Features(log).size() >= 14; })) << utility.Stderr();

    CtlFolder::Result set;
    ASSERT_TRUE(WaitUntil([&] {
        set = folder.Run({"set", "2", "LED_STATUS=off", "WHEEL_STATUS=Standard"});
        return set.status == 0;
    })) << set.output;
    EXPECT_TRUE(WaitUntil([&] { return sim.State()["wheel"] == "0"; })) << "sent at once";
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
    utility.Signal(SIGTERM);
    EXPECT_EQ(utility.Wait(), 0) << utility.Stderr();
}

// Any process of the user can open connections to the running utility's socket. A flood of
// idle ones, beyond the descriptors the utility may open, must not cut tz608ctl off from it once
// the flood is over; while the socket cannot answer, tz608ctl says that it does not answer, not
// that another driver has the mouse.
TEST(CtlWithWindow, AFloodOfConnectionsLeavesTheUtilityReachable)
{
    if (!std::filesystem::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
        GTEST_SKIP() << "the utility is built only with Qt";
    TempDir temp;
    CtlFolder folder(temp.Path());
    PutExecutable(folder.AppDir());
    WriteWholeFile(folder.Config(), "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2);
    WriteWholeFile(folder.Pointer(), "speed=3\nwheel=1\n");
    const std::string log = temp.File("sim.log");
    SimProcess sim(folder.VirtualDir(), log);
    ASSERT_FALSE(sim.SocketPath().empty());

    // The utility may open 128 descriptors (as `ulimit -n 128` would have it).
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const rlimit low{128, saved.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    UtilityProcess utility(temp.Path(), folder.AppDir().string());
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(WaitUntil([&] { return Features(log).size() >= 14; })) << utility.Stderr();
    CtlFolder::Result result;
    ASSERT_TRUE(WaitUntil([&] {
        return (result = folder.Run({"apply", "2"})).status == 0;
    })) << result.output;

    const std::string socketPath = (temp.Path() / "runtime/tz608/CKPL_DUruvaApp").string();
    std::vector<int> flood;
    for (int i = 0; i < 400; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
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

    ASSERT_TRUE(WaitUntil([&] {
        return (result = folder.Run({"apply", "2"})).status == 0;
    })) << result.output
        << utility.Stderr();
    EXPECT_NE(result.output.find("the running tz608 applied profile 2"), std::string::npos)
        << result.output;
    EXPECT_TRUE(utility.Running());
    utility.Signal(SIGTERM);
    EXPECT_EQ(utility.Wait(), 0) << utility.Stderr();
}
