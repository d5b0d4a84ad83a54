/*
 * Feeds button events straight to HandleDeviceEvent on the test's own thread, without starting the
 * device threads, and checks what they leave in the settings, the profile file, the feature report
 * or the programs started. The fixture writes a fresh profile for each test, makes Config2 the
 * current one and counts repaints through the window callbacks. Handler and tests share the button
 * tables as globals, so TearDown clears them for the tests that follow.
 */
#include "core/device/device_threads.h"
#include "core/device/device_window.h"
#include "core/device/feature_reports.h"
#include "core/platform/ini/profile_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// DPI_LEVEL stands in both sections and USB_SPEED in Config2 alone, so a write to the wrong
// section shows.
constexpr const char* CONFIG =
    "[Init]\r\nCurConfig=2\r\n[Config2]\r\nK0=1\r\nDPI_LEVEL=0\r\nUSB_SPEED=2\r\n"
    "DPI_SET0=3\r\n[Config6]\r\nDPI_LEVEL=0\r\n";

class DeviceEventWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplyDefaultSettings();
        // Whatever an earlier test left: no button follows the DPI level or the report rate.
        ClearButtonFlags();
        g_configPath = m_dir.File("config.ini");
        WriteWholeFile(g_configPath, CONFIG);
        g_curConfig = 2;
        DeviceWindowCallbacks callbacks;
        callbacks.repaint = [this] { ++m_repaints; };
        SetDeviceWindowCallbacks(callbacks);
    }
    void TearDown() override
    {
        // The repaint callback holds this fixture's address and must go before the fixture does.
        SetDeviceWindowCallbacks({});
        g_configPath.clear();
        g_curConfig = 0;
        for (auto& function : g_buttonFunction)
            function = 0;
        ClearButtonFlags();
    }

    static void ClearButtonFlags()
    {
        for (auto& flag : g_buttonTracksDpi)
            flag = 0;
        for (auto& flag : g_buttonCyclesReportRate)
            flag = 0;
    }

    // A press of logical button `button` as the reader hands it over: input report 6, whose
    // byte 1 is 240 plus the button's number on the mouse.
    void Press(int button, uint8_t value)
    {
        // Indexed by logical button: button 3 is device button 5, event 245, and button 6 is
        // device button 9, event 249.
        const uint8_t deviceButton[7] = {1, 2, 3, 5, 4, 6, 9};
        g_eventReport.fill(0);
        g_eventReport[0] = 6;
        g_eventReport[1] = static_cast<uint8_t>(240 + deviceButton[button]);
        g_eventReport[2] = value;
        HandleDeviceEvent(g_eventReport[1]);
    }

    TempDir m_dir;
    int m_repaints = 0;
};

// Replaces the first match. Text that is not found makes std::string::replace throw, so a wrong
// expectation fails the test instead of passing unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

} // namespace

TEST_F(DeviceEventWorker, ADpiButtonTakesOverTheMousesLevelAndSavesOnlyThatKey)
{
    g_buttonTracksDpi[5] = 1;
    Press(5, 2);
    EXPECT_EQ(g_dpiLevel, 2);
    EXPECT_EQ(m_repaints, 1);
    EXPECT_EQ(ReadWholeFile(g_configPath), Replace(CONFIG, "[Config2]\r\nK0=1\r\nDPI_LEVEL=0",
                                                   "[Config2]\r\nK0=1\r\nDPI_LEVEL=2"));

    // A level the tables do not have is not taken over.
    Press(5, 7);
    EXPECT_EQ(g_dpiLevel, 2);

    // A button without the flag leaves the level alone.
    Press(4, 1);
    EXPECT_EQ(g_dpiLevel, 2);
}

TEST_F(DeviceEventWorker, TheReportRateButtonCountsAlongTheFourRates)
{
    g_buttonCyclesReportRate[6] = 1;
    g_reportRate = 2;
    // From 2 the rate goes up to 3, wraps to 0 and is back at 2 on the fourth press.
    const int expected[] = {3, 0, 1, 2};
    for (int rate : expected) {
        Press(6, 0);
        EXPECT_EQ(g_reportRate, rate);
        EXPECT_EQ(GetProfileString(g_configPath, "Config2", "USB_SPEED", "", 8),
                  std::to_string(rate));
    }
    EXPECT_EQ(GetProfileString(g_configPath, "Config6", "USB_SPEED", "none", 8), "none");
    EXPECT_EQ(m_repaints, 4);
}

TEST_F(DeviceEventWorker, MultimediaFunctionsPressAndLetGoOfTheirUsage)
{
    EXPECT_EQ(GetConsumerUsage(21), 0x0223);
    EXPECT_EQ(GetConsumerUsage(30), 0x0192);
    EXPECT_EQ(GetConsumerUsage(20), 0);
    EXPECT_EQ(GetConsumerUsage(31), 0);

    g_buttonFunction[1] = 24; // Volume Increment
    {
        std::lock_guard lock(g_featureReportMutex);
        // The filler shows which bytes the press wrote. The block gives the mutex back before
        // Press, whose handler works on the same report from this thread.
        g_featureReport.fill(0xAA);
    }
    Press(1, 0);
    std::lock_guard lock(g_featureReportMutex);
    EXPECT_EQ(g_featureReport[1], 0x17) << "the consumer-key command";
    EXPECT_EQ(g_featureReport[2], 0x00) << "the key is released again";
    EXPECT_EQ(g_featureReport[3], 0x00);
    EXPECT_EQ(g_featureReport[4], 0xAA) << "bytes after the usage are kept";
}

TEST_F(DeviceEventWorker, ProgramFunctionsStartTheirProgramOnly)
{
    const std::string bin = m_dir.File("bin");
    std::filesystem::create_directory(bin);
    for (const char* name : {"xcalc", "xterm"}) {
        const std::string path = bin + "/" + name;
        // Each script appends its own name to one file with the shell's built-in echo, since PATH
        // will hold nothing but bin.
        WriteWholeFile(path, std::string("#!/bin/sh\necho ") + name + " >> '" +
                                 m_dir.File("started") + "'\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // Copied into a string because setenv may invalidate what getenv returned.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    g_buttonFunction[0] = 39;
    g_buttonFunction[2] = 40;
    Press(0, 0);
    Press(2, 0);
    Press(3, 0); // function 5: nothing on the host
    setenv("PATH", savedPath.c_str(), 1);

    // The programs run on their own, in no fixed order, so wait up to about 5 s for both lines:
    // two names of five letters with their newlines are 12 bytes.
    for (int i = 0; i < 500 && ReadWholeFile(m_dir.File("started")).size() < 12; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string started = ReadWholeFile(m_dir.File("started"));
    EXPECT_TRUE(started == "xcalc\nxterm\n" || started == "xterm\nxcalc\n") << started;
}
