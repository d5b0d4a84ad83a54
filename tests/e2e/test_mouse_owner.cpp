// One driver per mouse: two utilities whose runtime folders differ (so neither is the other's
// first instance) against one virtual mouse. The second is refused before it sends anything,
// and a button press is carried out once.
#include "child_process.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "utility_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Button 9 (K6) is the multimedia key 28: one usage report, then its release.
constexpr const char* CONFIG =
    "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
    "[Config1]\r\nK0=1\r\nK1=2\r\nK2=3\r\nK3=4\r\nK4=5\r\nK5=6\r\nK6=28\r\n"
    "DPI_LEVEL=0\r\nDPI_SET0=5\r\nDPI_SET_EN0=1\r\nDPI_SPEED=10\r\n"
    "WHEEL_SPEED=3\r\nFIRE_TIME=100\r\n";
constexpr size_t START_UP_REPORTS = 14;

// A portable copy of the utility in root/app whose virtual mice are those of mouseDir.
std::string PrepareUtility(const std::filesystem::path& root, const std::filesystem::path& mouseDir)
{
    const std::string app = UtilityProcess::PreparePortableFolder(root);
    std::ofstream(app + "/config.ini", std::ios::binary | std::ios::trunc) << CONFIG;
    std::ofstream(root / "pointer.txt") << "speed=10\nwheel=3\n";
    if (root / "virtual" != mouseDir)
        std::filesystem::create_directory_symlink(mouseDir, root / "virtual");
    return app;
}

} // namespace

TEST(MouseOwner, ASecondUtilityIsRefusedAndAPressPlaysOnce)
{
    if (!std::filesystem::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
        GTEST_SKIP() << "the utility is built only with Qt";
    TempDir temp;
    const std::filesystem::path first = temp.Path() / "first";
    const std::filesystem::path second = temp.Path() / "second";
    const std::filesystem::path mouseDir = first / "virtual";
    const std::string log = temp.File("sim.log");
    std::filesystem::create_directories(mouseDir);
    SimProcess sim(mouseDir.string(), log);
    ASSERT_FALSE(sim.SocketPath().empty());

    UtilityProcess owner(first, PrepareUtility(first, mouseDir));
    ASSERT_TRUE(WaitUntil([&] { return Features(log).size() >= START_UP_REPORTS; }))
        << owner.Stderr();

    const std::string intruderApp = PrepareUtility(second, mouseDir);
    std::ofstream(second / "pointer.txt", std::ios::trunc) << "speed=3\nwheel=3\n";
    UtilityProcess intruder(second, intruderApp);
    EXPECT_EQ(intruder.Wait(), 1) << "refused as a failed start";
    EXPECT_EQ(ReadWholeFile((second / "pointer.txt").string()), "speed=3\nwheel=3\n")
        << "the refused utility changed the pointer speed";
    EXPECT_NE(intruder.Stderr().find("is already driven by another running TZ-608 driver"),
              std::string::npos)
        << intruder.Stderr();
    EXPECT_EQ(Features(log).size(), START_UP_REPORTS)
        << "the refused utility sent nothing, not even its exit report";

    // tz608ctl status tells the same: busy (4) where another session's utility drives it, usable
    // (0) for the user whose utility it is.
    for (const auto& [runtime, expected, says] :
         std::vector<std::tuple<std::filesystem::path, int, const char*>>{
             {second / "runtime", 4, "busy: another running TZ-608 driver drives it"},
             {first / "runtime", 0, "driven by this user's running tz608"}}) {
        ChildProcess ctl(
            std::string(TZ608_OUTPUT_DIR) + "/tz608ctl", {"status"},
            {{"TZ608_VIRTUAL_DIR", mouseDir.string()}, {"XDG_RUNTIME_DIR", runtime.string()}});
        EXPECT_EQ(ctl.WaitForExit(std::chrono::seconds(20)), expected) << ctl.Output();
        EXPECT_NE(ctl.Output().find(says), std::string::npos) << ctl.Output();
    }
    EXPECT_EQ(Features(log).size(), START_UP_REPORTS) << "status sends nothing";

    sim.Send("press 9");
    sim.Send("release 9");
    ASSERT_TRUE(WaitUntil([&] { return Features(log).size() >= START_UP_REPORTS + 2; }));
    // The owner still runs and ends at the unplug; it alone played the key: one usage, one release.
    sim.Send("unplug");
    EXPECT_EQ(owner.Wait(), 0) << owner.Stderr();
    const std::vector<std::string> sent = Features(log);
    const std::vector<std::string> played(sent.begin() + START_UP_REPORTS, sent.end());
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].substr(0, 5), "07 17");
    EXPECT_NE(played[0], "07 17 00 00 00 00 00 00 00");
    EXPECT_EQ(played[1], "07 17 00 00 00 00 00 00 00");
}
