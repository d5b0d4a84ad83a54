// The utility against the virtual mouse, both as real processes: what start-up sends, how the
// utility follows the mouse's buttons, and how it ends.
#include "prepared_profile.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "utility_process.h"

#include "core/macro/macro_file.h"
#include "core/model/macro_model.h"
#include "core/platform/ini/profile_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The prepared config.ini: profile 2 is current.
const std::string PREPARED_CONFIG = "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n"
                                    "[Config1]\r\nK0=1\r\nDPI_LEVEL=0\r\n" +
                                    PREPARED_PROFILE_2;
const std::vector<std::string>& EXPECTED_SETTINGS = PREPARED_PROFILE_2_REPORTS;

// What the Mute button of profile 2 (K6=28, device button 9) sends.
constexpr const char* MUTE_REPORT = "07 17 00 E2";

class UtilityWithMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
            GTEST_SKIP() << "the utility is built only with Qt";
        m_temp = std::make_unique<TempDir>();
        m_root = m_temp->Path();
        std::filesystem::create_directories(m_root / "virtual");
        m_appDir = UtilityProcess::PreparePortableFolder(m_root);
        m_config = m_appDir + "/config.ini";
        std::ofstream(m_config, std::ios::binary | std::ios::trunc) << PREPARED_CONFIG;
        std::ofstream(Pointer(), std::ios::trunc) << "speed=3\nwheel=1\n";
    }
    void TearDown() override
    {
        m_utility.reset();
        m_sim.reset();
        m_temp.reset();
    }

    std::string Pointer() const { return (m_root / "pointer.txt").string(); }
    std::string Log() const { return (m_root / "sim.log").string(); }

    void StartSim()
    {
        m_sim = std::make_unique<SimProcess>((m_root / "virtual").string(), Log());
        ASSERT_FALSE(m_sim->SocketPath().empty());
    }

    // Starts the utility and waits until the mouse has all its settings.
    void StartUtility()
    {
        m_utility = std::make_unique<UtilityProcess>(m_root, m_appDir);
        ASSERT_TRUE(WaitUntil([&] {
            return Features(ReadSimLog(Log())).size() >= EXPECTED_SETTINGS.size();
        })) << m_utility->Stderr();
    }

    // Writes user macro 0 (played by logical button 4, device button 4) into the English user
    // macro file of the portable folder.
    void WriteUserMacro(const std::vector<MacroEvent>& events, const std::vector<uint16_t>& delays)
    {
        {
            std::lock_guard lock(g_macroMutex);
            MacroRecord& record = g_macros[0];
            record = {};
            SetMacroName(record, u"e2e");
            record.eventCount = static_cast<uint8_t>(events.size());
            for (size_t i = 0; i < events.size(); ++i) {
                record.events[i] = events[i];
                record.delays[i] = delays[i];
            }
        }
        g_macroCount = 1;
        ASSERT_TRUE(WriteMacroFile(m_appDir + "/Macro_EN.dat"));
    }

    // Feature reports after the start-up settings, with their times in the sim's log; up to the
    // first Mute report when there is one (see WaitUntilWorkerIdle).
    std::vector<SimTransfer> MacroReports()
    {
        std::vector<SimTransfer> reports;
        size_t features = 0;
        for (const SimTransfer& t : ReadSimLog(Log())) {
            if (t.kind != "FEATURE" || ++features <= EXPECTED_SETTINGS.size())
                continue;
            if (t.hex.rfind(MUTE_REPORT, 0) == 0)
                break;
            reports.push_back(t);
        }
        return reports;
    }

    // Waits until the utility has finished the event it handles. The Mute button (device
    // button 9) is pressed again and again: a press is handed over only when no event is
    // pending, and then its consumer report reaches the mouse. In hold mode a press while an
    // event is pending does nothing, so the probe cannot stop the macro under test.
    bool WaitUntilWorkerIdle()
    {
        return WaitUntil([&] {
            m_sim->Send("press 9");
            for (const SimTransfer& t : ReadSimLog(Log()))
                if (t.kind == "FEATURE" && t.hex.rfind(MUTE_REPORT, 0) == 0)
                    return true;
            return false;
        });
    }

    // The time in the sim's log of the first input report that starts with `hex`; -1 if none.
    double InputTime(const std::string& hex)
    {
        for (const SimTransfer& t : ReadSimLog(Log()))
            if (t.kind == "INPUT" && t.hex.rfind(hex, 0) == 0)
                return t.ms;
        return -1;
    }

    std::string ProfileValue(const char* section, const char* key)
    {
        return GetProfileString(m_config, section, key, "", 16);
    }

    std::unique_ptr<TempDir> m_temp;
    std::filesystem::path m_root;
    std::string m_appDir;
    std::string m_config;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<UtilityProcess> m_utility;
};

} // namespace

TEST_F(UtilityWithMouse, StartUpSendsTheCurrentProfileAndUnplugEndsTheUtility)
{
    StartSim();
    StartUtility();
    EXPECT_EQ(Features(ReadSimLog(Log())), EXPECTED_SETTINGS);
    EXPECT_EQ(ReadWholeFile(Pointer()), "speed=14\nwheel=5\n");
    EXPECT_EQ(ProfileValue("Config6", "DPI_SET1"), "5") << "the applied profile is saved";

    const std::string configBefore = ReadWholeFile(m_config);
    m_sim->Send("unplug");
    EXPECT_EQ(m_utility->Wait(), 0) << m_utility->Stderr();
    EXPECT_EQ(ReadWholeFile(Pointer()), "speed=3\nwheel=1\n") << "what the desktop had";
    EXPECT_EQ(ReadWholeFile(m_config), configBefore) << "config.ini stays whole";
    EXPECT_EQ(Features(ReadSimLog(Log())), EXPECTED_SETTINGS) << "nothing reaches a gone mouse";
}

// The desktop's own settings (15 and 7) come back at exit, also after a utility that was
// killed in between: the next one puts back what the desktop had before the first.
TEST_F(UtilityWithMouse, ThePointerSettingsFoundBeforeTheFirstChangeComeBackAfterAKill)
{
    std::ofstream(Pointer(), std::ios::trunc) << "speed=15\nwheel=7\n";
    StartSim();
    StartUtility();
    EXPECT_EQ(ReadWholeFile(Pointer()), "speed=14\nwheel=5\n") << "profile 2's";
    m_utility->Signal(SIGKILL);
    EXPECT_EQ(m_utility->Wait(), 128 + SIGKILL);
    EXPECT_EQ(ReadWholeFile(Pointer()), "speed=14\nwheel=5\n");

    m_utility = std::make_unique<UtilityProcess>(m_root, m_appDir);
    ASSERT_TRUE(WaitUntil([&] {
        return Features(ReadSimLog(Log())).size() >= 2 * EXPECTED_SETTINGS.size();
    })) << m_utility->Stderr();
    m_sim->Send("unplug");
    EXPECT_EQ(m_utility->Wait(), 0) << m_utility->Stderr();
    EXPECT_EQ(ReadWholeFile(Pointer()), "speed=15\nwheel=7\n");
    EXPECT_FALSE(std::filesystem::exists(m_root / "runtime/tz608/pointer-before"));
}

TEST_F(UtilityWithMouse, ATerminationSignalEndsTheUtilityThroughTheExitSequence)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        StartSim();
        StartUtility();
        const std::string configBefore = ReadWholeFile(m_config);
        m_utility->Signal(signal);
        EXPECT_EQ(m_utility->Wait(), 0) << m_utility->Stderr();
        std::vector<std::string> sent = Features(ReadSimLog(Log()));
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), "07 20 00 00 00 00 00 00 00") << "the mouse hears of the exit";
        EXPECT_EQ(ReadWholeFile(Pointer()), "speed=3\nwheel=1\n");
        EXPECT_EQ(ReadWholeFile(m_config), configBefore);
        m_sim->Send("unplug");
        m_sim.reset();
        std::filesystem::remove(Log());
    }
}

TEST_F(UtilityWithMouse, ATerminationSignalInAMacroDelayLetsGoOfTheKeyAndEndsAtOnce)
{
    WriteUserMacro({{0x04, 1}, {0x04, 2}}, {40000, 0});
    StartSim();
    StartUtility();
    m_sim->Send("press 4");
    ASSERT_TRUE(WaitUntil([&] { return !MacroReports().empty(); })); // key 04 held for 40 s
    const auto signalled = std::chrono::steady_clock::now();
    m_utility->Signal(SIGTERM);
    // Wait gives up after 10 s, a quarter of the delay: the delay is not waited out.
    ASSERT_EQ(m_utility->Wait(), 0) << m_utility->Stderr();
    const double exitMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled)
            .count();
    RecordProperty("exit_ms", std::to_string(exitMs));

    // The player lets go of its key; then every key, button and consumer usage is released,
    // and only then does the mouse hear of the exit.
    std::vector<std::string> hex;
    for (const SimTransfer& t : MacroReports())
        hex.push_back(t.hex);
    EXPECT_EQ(hex,
              (std::vector<std::string>{"07 15 04 00 00 00 00 00 00", "07 16 04 FF 00 00 00 00 00",
                                        "07 15 00 00 00 00 00 00 00", "07 15 00 00 00 00 00 00 00",
                                        "07 16 00 FF 00 00 00 00 00", "07 17 00 00 00 00 00 00 00",
                                        "07 20 00 00 00 00 00 00 00"}));
    auto state = m_sim->State();
    EXPECT_EQ(state["keys"], "00 00 00 00 00 00");
    EXPECT_EQ(state["exited"], "1");
}

TEST_F(UtilityWithMouse, TheDpiButtonChangesTheLevelOfTheCurrentProfile)
{
    StartSim();
    StartUtility();
    const std::string before = ReadWholeFile(m_config);
    m_sim->Send("press 6"); // the mouse goes from level 1 to 3 (level 2 is off)
    m_sim->Send("release 6");
    ASSERT_TRUE(WaitUntil([&] { return ProfileValue("Config2", "DPI_LEVEL") == "3"; }))
        << ReadWholeFile(m_config);
    EXPECT_EQ(ProfileValue("Config6", "DPI_LEVEL"), "1");

    std::string expected = before;
    const std::string key = "[Config2]\r\nK0=1\r\nK1=2\r\nK2=3\r\nK3=14\r\nK4=41\r\nK5=6\r\nK6=28"
                            "\r\nDPI_LEVEL=1";
    expected.replace(expected.find(key) + key.size() - 1, 1, "3");
    EXPECT_EQ(ReadWholeFile(m_config), expected) << "only DPI_LEVEL of the current profile changes";
    m_sim->Send("unplug");
    EXPECT_EQ(m_utility->Wait(), 0);
}

// A config.ini the user protected stays as it is: the settings still reach the mouse, and each
// failed save names the file and the reason on standard error.
TEST_F(UtilityWithMouse, AProtectedConfigIsNotWritten)
{
    const std::string target = (m_root / "dotfiles-config.ini").string();
    for (const char* setup : {"read-only", "link to another user's file"}) {
        SCOPED_TRACE(setup);
        std::string written = m_config;
        std::string reason = "Permission denied";
        if (std::string(setup) == "read-only") {
            chmod(m_config.c_str(), 0444);
        } else {
            if (geteuid() != 0)
                GTEST_SKIP() << "only root can give a file to another user";
            chmod(m_config.c_str(), 0644);
            std::filesystem::rename(m_config, target);
            ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
            std::filesystem::create_symlink(target, m_config);
            written = target;
            reason = "Operation not permitted";
        }
        struct stat before {};
        stat(written.c_str(), &before);
        StartSim();
        StartUtility();
        const std::string line = "Could not save \"" + m_config + "\": " + reason;
        ASSERT_TRUE(WaitUntil([&] { return m_utility->Stderr().find(line) != std::string::npos; }))
            << m_utility->Stderr();
        EXPECT_EQ(Features(ReadSimLog(Log())), EXPECTED_SETTINGS);
        m_sim->Send("unplug");
        EXPECT_EQ(m_utility->Wait(), 0);
        struct stat after {};
        stat(written.c_str(), &after);
        EXPECT_EQ(ReadWholeFile(written), PREPARED_CONFIG);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        m_utility.reset();
        m_sim.reset();
        std::filesystem::remove(Log());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(m_config));
}

// A config.ini beyond the size limit is not read: a message names it, and it is never replaced.
TEST_F(UtilityWithMouse, AnOversizedConfigIsRefusedAndKept)
{
    const std::string huge = PREPARED_CONFIG + std::string(2 << 20, '\n');
    std::ofstream(m_config, std::ios::binary | std::ios::trunc) << huge;
    StartSim();
    StartUtility();
    const std::string message = "Could not read \"" + m_config + "\": ";
    ASSERT_TRUE(WaitUntil([&] {
        return m_utility->Stderr().find(message) != std::string::npos &&
               m_utility->Stderr().find("Could not save \"" + m_config) != std::string::npos;
    })) << m_utility->Stderr();
    m_sim->Send("unplug");
    EXPECT_EQ(m_utility->Wait(), 0);
    EXPECT_TRUE(ReadWholeFile(m_config) == huge) << "the refused file was replaced";
}

TEST_F(UtilityWithMouse, WithoutTheMouseThePlugInMessageShowsAndTheUtilityEnds)
{
    m_utility = std::make_unique<UtilityProcess>(m_root, m_appDir);
    EXPECT_EQ(m_utility->Wait(), 0);
    EXPECT_NE(m_utility->Stderr().find("Please plug-in【TZ-608】USB Mouse"), std::string::npos)
        << m_utility->Stderr();
    EXPECT_EQ(ReadWholeFile(Pointer()), "speed=10\nwheel=1\n");
    EXPECT_EQ(ReadWholeFile(m_config), PREPARED_CONFIG) << "nothing is saved";
}

TEST_F(UtilityWithMouse, AMacroButtonPlaysItsEventsWithTheRecordedDelays)
{
    WriteUserMacro({{0x04, 1}, {0x04, 2}, {0xF0, 1}, {0xF0, 2}}, {20, 40, 0, 25});
    StartSim();
    StartUtility();
    m_sim->Send("press 4");
    m_sim->Send("release 4");
    ASSERT_TRUE(WaitUntil([&] { return MacroReports().size() >= 6; }));
    ASSERT_TRUE(WaitUntilWorkerIdle());
    const auto reports = MacroReports();

    std::vector<std::string> hex;
    for (const SimTransfer& t : reports)
        hex.push_back(t.hex);
    EXPECT_EQ(hex, (std::vector<std::string>{
                       "07 15 04 00 00 00 00 00 00", "07 15 00 00 00 00 00 00 00",
                       "07 16 00 FE 00 00 00 00 00", "07 16 00 FF 00 00 00 00 00",
                       "07 16 00 FF 00 00 00 00 00", "07 15 00 00 00 00 00 00 00"}));
    // Delays 20, 40, 0 (at least 15) and 25, then the two 10 ms steps of the release, each
    // counted from the pass's start. The pass starts after the mouse sent the press, so no
    // report may arrive before its offset from that input report, however loaded the machine.
    double pressedMs = -1;
    for (const SimTransfer& t : ReadSimLog(Log()))
        if (t.kind == "INPUT" && pressedMs < 0)
            pressedMs = t.ms;
    ASSERT_GE(pressedMs, 0) << "the sim logged no press";
    const double start[] = {0, 20, 60, 75, 110, 120};
    for (size_t i = 0; i < reports.size() && i < 6; ++i)
        EXPECT_GE(reports[i].ms - pressedMs, start[i]) << "report " << i;
    m_sim->Send("unplug");
    EXPECT_EQ(m_utility->Wait(), 0);
}

TEST_F(UtilityWithMouse, InHoldModeReleasingTheButtonStopsAfterThePassUnderWay)
{
    std::string config = PREPARED_CONFIG;
    config.replace(config.find("MACRO_MODE2=0"), 13, "MACRO_MODE2=1");
    std::ofstream(m_config, std::ios::binary | std::ios::trunc) << config;
    WriteUserMacro({{0x05, 1}, {0x05, 2}}, {100, 100}); // four reports and 220 ms a pass
    StartSim();
    StartUtility();
    m_sim->Send("press 4");
    ASSERT_TRUE(WaitUntil([&] { return MacroReports().size() >= 6; })); // in the second pass
    m_sim->Send("release 4");
    ASSERT_TRUE(WaitUntilWorkerIdle());

    // Passes are counted against the times in the sim's log, not after a fixed sleep: the ones
    // that began before the mouse sent the release, the pass under way finishing, and at most
    // one whose start raced the release.
    const double releasedMs = InputTime("06 F4 80");
    ASSERT_GE(releasedMs, 0) << "the sim logged no release";
    const auto reports = MacroReports();
    EXPECT_EQ(reports.size() % 4, 0u) << "a pass once begun finishes";
    size_t begun = 0;
    for (size_t i = 0; i < reports.size(); i += 4)
        begun += reports[i].ms < releasedMs ? 1 : 0;
    EXPECT_GE(begun, 2u);
    EXPECT_LE(reports.size() / 4, begun + 1) << "the release did not stop the macro";
    m_sim->Send("unplug");
    EXPECT_EQ(m_utility->Wait(), 0);
}
