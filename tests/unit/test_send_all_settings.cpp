/*
 * Follows the settings from memory to their three targets: config.ini, the mouse's report buffers
 * and the desktop's pointer settings. SendAllSettings pushes them out, and ExitDriver gives the
 * desktop its earlier values back and closes the window. A text file named by an environment
 * variable stands in for the desktop, so the tests read the result as speed and wheel lines. The
 * window callbacks only add their names to m_calls, which shows which of them ran and in what
 * order.
 */
#include "core/device/device_window.h"
#include "core/device/feature_reports.h"
#include "core/platform/ini/profile_file.h"
#include "core/session/exit_driver.h"
#include "core/session/send_all.h"

#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

class SendAllSettingsTest : public ::testing::Test {
protected:
    // The defaults matter to the expected values below: pointer level 4 is desktop speed 8, and
    // wheel level 2 is written as 3.
    void SetUp() override
    {
        g_configPath = m_dir.File("config.ini");
        ApplyDefaultSettings();
        SetDeviceWindowCallbacks({
            .repaint = [this] { m_calls.push_back("repaint"); },
            .removeTrayIcon = [this] { m_calls.push_back("remove tray icon"); },
            .destroyWindow = [this] { m_calls.push_back("destroy window"); },
            .postToWindowThread = {},
        });
    }
    void TearDown() override
    {
        // The callbacks hold this fixture's address, so they must be gone before the fixture is
        // destroyed.
        SetDeviceWindowCallbacks({});
        g_configPath.clear();
        g_curConfig = 0;
    }

    std::string Value(const char* section, const char* key) const
    {
        return GetProfileString(g_configPath, section, key, "<missing>", 64);
    }

    // The folder must stay the first member. The paths and environment settings below are built
    // from it, and members are destroyed in reverse, so the environment is restored before the
    // folder goes.
    TempDir m_dir;
    std::string m_pointerFile = m_dir.File("pointer.txt");
    ScopedEnv m_pointerSettings{"TZ608_POINTER_SETTINGS_FILE", m_pointerFile};
    // The note of the desktop's settings before the first change is this test's alone.
    ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
    std::vector<std::string> m_calls;
};

} // namespace

TEST_F(SendAllSettingsTest, SavesTheProfilesAndSetsTheDesktop)
{
    WriteWholeFile(g_configPath, "; kept\r\n[Init]\r\nVER_SEL=1\r\n");
    WriteWholeFile(m_pointerFile, "speed=3\nwheel=1\n");
    g_curConfig = 3;
    g_pointerSpeed = 7;
    g_wheelSpeed = 4;
    g_dpiSet[2] = 11;
    g_ledStatus = 3;

    SendAllSettings();

    EXPECT_EQ(Value("Init", "CurConfig"), "3");
    EXPECT_EQ(Value("Init", "VER_SEL"), "1");
    // One apply stores the settings twice: in the current profile, here 3, and in Config6, which
    // holds the applied settings.
    for (const char* section : {"Config3", "Config6"}) {
        EXPECT_EQ(Value(section, "DPI_SET2"), "11") << section;
        EXPECT_EQ(Value(section, "LED_STATUS"), "3") << section;
    }
    // A search backwards from position 0 can match only at the start, so this checks that the file
    // still begins with its comment line.
    EXPECT_EQ(ReadWholeFile(g_configPath).rfind("; kept\r\n", 0), 0u);
    // Level 7 doubles to speed 14, and the wheel gets its level plus one, 4 + 1 = 5.
    EXPECT_EQ(ReadWholeFile(m_pointerFile), "speed=14\nwheel=5\n");
    EXPECT_EQ(g_dpiDeviceCode[2], 15);
    EXPECT_EQ(g_ledStatusSent, 3);
    EXPECT_EQ(m_calls, std::vector<std::string>{"repaint"});
}

// Apply still sets the mouse and the desktop when config.ini cannot be saved, and says why.
TEST_F(SendAllSettingsTest, ReturnsTheFailedSaveAndStillSetsTheDesktop)
{
    WriteWholeFile(g_configPath, "[Init]\r\nVER_SEL=1\r\n");
    chmod(g_configPath.c_str(), 0444);
    WriteWholeFile(m_pointerFile, "speed=3\nwheel=1\n");
    g_pointerSpeed = 7;
    // The failed save is reported on stderr; capturing it keeps the expected message out of the
    // test output.
    testing::internal::CaptureStderr();
    const FileStatus status = SendAllSettings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status.error, EACCES);
    EXPECT_EQ(status.path, g_configPath);
    EXPECT_EQ(ReadWholeFile(g_configPath), "[Init]\r\nVER_SEL=1\r\n");
    // The wheel level was not set here, so the default of 2 gives 3.
    EXPECT_EQ(ReadWholeFile(m_pointerFile), "speed=14\nwheel=3\n");

    chmod(g_configPath.c_str(), 0644);
    EXPECT_TRUE(SendAllSettings());
}

TEST_F(SendAllSettingsTest, LeavesADesktopSettingAloneWhenItCannotBeRead)
{
    WriteWholeFile(m_pointerFile, "speed=3\n");
    SendAllSettings();
    // Each desktop setting is handled by itself: the speed could be read and goes to 8, while the
    // missing wheel line is skipped.
    EXPECT_EQ(ReadWholeFile(m_pointerFile), "speed=8\n") << "no wheel line may be added";

    std::remove(m_pointerFile.c_str());
    SendAllSettings();
    EXPECT_EQ(ReadWholeFile(m_pointerFile), "") << "no settings file may be created";
}

TEST_F(SendAllSettingsTest, ExitDriverPutsBackWhatTheDesktopHadAndClosesTheWindow)
{
    // Both ends and the middle of the range, sent to the desktop as 1, 8 and 18. The way back must
    // not depend on which speed was applied.
    for (uint8_t pointerSpeed : {0, 4, 9}) {
        m_calls.clear();
        WriteWholeFile(m_pointerFile, "speed=3\nwheel=1\n");
        g_pointerSpeed = pointerSpeed;
        g_wheelSpeed = 6;
        SendAllSettings();
        // A second Apply does not take the utility's own values for the desktop's.
        SendAllSettings();
        // Forgets the repaints of the two applies, so that only the calls made by ExitDriver are
        // compared.
        m_calls.clear();

        ExitDriver();

        EXPECT_EQ(ReadWholeFile(m_pointerFile), "speed=3\nwheel=1\n");
        EXPECT_EQ(m_calls, (std::vector<std::string>{"remove tray icon", "destroy window"}));
        // The report buffer is shared under this mutex, so it is held while the bytes are read.
        std::lock_guard lock(g_featureReportMutex);
        EXPECT_EQ(g_featureReport[1], 0x20) << "the exit command";
        EXPECT_EQ(g_featureReport[2], 0);
        EXPECT_EQ(g_featureReport[3], 0);
    }
}

// A utility that ends without having changed anything, or after an older one changed the desktop
// without a note, leaves the neutral speed 10 and the wheel lines as they are.
TEST_F(SendAllSettingsTest, ExitDriverWithoutANoteLeavesSpeedTen)
{
    WriteWholeFile(m_pointerFile, "speed=3\nwheel=7\n");
    ExitDriver();
    EXPECT_EQ(ReadWholeFile(m_pointerFile), "speed=10\nwheel=7\n");
}

TEST(PointerSpeedMapping, ProfileLevelsToDesktopSpeed)
{
    // Level 0 gives 1 and not 0, levels 1 to 9 give twice the level, and anything above 9 stays at
    // 18.
    const int expected[] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 18, 18};
    for (int level = 0; level < 12; ++level)
        EXPECT_EQ(DesktopPointerSpeed(static_cast<uint8_t>(level)), expected[level]) << level;
    EXPECT_EQ(DesktopPointerSpeed(255), 18);
}
