// tz608ctl apply while the window utility runs: the utility loads and sends the profile.
#include "ctl_process.h"
#include "prepared_profile.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "utility_process.h"

#include "core/platform/ini/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
