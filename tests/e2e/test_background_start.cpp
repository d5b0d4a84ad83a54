// The utility started in the background (tz608 --background, as at login): without a mouse it
// waits instead of ending, each virtual mouse that appears gets the current profile, and an
// unplug leaves the utility running.
#include "prepared_profile.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "utility_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Runs the utility with --background and no mouse, then plugs a virtual mouse in twice and
// compares what each one logged with the reports of profile 2, which is current in this config.
// One utility process lives through the whole test, so the second round shows that it went back to
// waiting after the unplug.
const std::string CONFIG = "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n"
                           "[Config1]\r\nK0=1\r\nDPI_LEVEL=0\r\n" +
                           PREPARED_PROFILE_2;

TEST(BackgroundStart, WaitsForTheMouseAndSendsTheProfileAtEachPlugIn)
{
    if (!fs::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
        GTEST_SKIP() << "the utility is built only with Qt";
    TempDir temp;
    const fs::path root = temp.Path();
    fs::create_directories(root / "virtual");
    const std::string app = UtilityProcess::PreparePortableFolder(root);
    std::ofstream(app + "/config.ini", std::ios::binary | std::ios::trunc) << CONFIG;
    UtilityProcess utility(root, app, {{"TZ608_TRACE", "1"}}, {"--background"});

    // No mouse, no message, no end.
    ASSERT_TRUE(WaitUntil([&] {
        return utility.Stderr().find("waiting for the mouse") != std::string::npos;
    })) << utility.Stderr();
    // Checked only after the waiting line has appeared, when the utility has already looked for a
    // mouse and found none.
    EXPECT_EQ(utility.Stderr().find("Please plug-in"), std::string::npos);
    EXPECT_TRUE(utility.Running()) << "ended without a mouse:\n" << utility.Stderr();

    for (int plug = 0; plug < 2; ++plug) {
        SCOPED_TRACE(plug);
        // A log for each round: reports from the first plug-in cannot satisfy the wait of the
        // second.
        const std::string log = (root / ("sim" + std::to_string(plug) + ".log")).string();
        auto mouse = std::make_unique<SimProcess>((root / "virtual").string(), log);
        ASSERT_FALSE(mouse->SocketPath().empty());
        ASSERT_TRUE(WaitUntil([&] {
            return Features(log).size() >= PREPARED_PROFILE_2_REPORTS.size();
        })) << utility.Stderr();
        // The wait above accepts a longer log; this comparison does not, so a profile sent twice
        // fails if it is already logged.
        EXPECT_EQ(Features(log), PREPARED_PROFILE_2_REPORTS);

        mouse->Send("unplug");
        mouse.reset();
        ASSERT_TRUE(WaitUntil([&] {
            return utility.Stderr().find("the mouse was unplugged") != std::string::npos;
        })) << utility.Stderr();
    }
    EXPECT_TRUE(utility.Running()) << "an unplug ended it:\n" << utility.Stderr();

    utility.Signal(SIGTERM);
    // Status 0 after SIGTERM means that the utility has to catch the signal and leave in order.
    EXPECT_EQ(utility.Wait(), 0) << utility.Stderr();
}

} // namespace
