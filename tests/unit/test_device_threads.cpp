#include "core/device/device_link.h"
#include "core/device/device_thread_control.h"
#include "core/device/device_threads.h"
#include "core/device/device_window.h"
#include "core/device/feature_reports.h"
#include "core/model/macro_model.h"
#include "core/session/exit_driver.h"
#include "core/session/hot_plug.h"

#include "fake_virtual_mouse.h"
#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int MACRO_BUTTON = 3; // logical button 3 is device button 5
constexpr uint8_t MACRO_BUTTON_EVENT = 245;

class DeviceThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseMouseChannels();
        ApplyDefaultSettings();
        g_macroMode2 = 0; // not among the defaults; other tests load profiles that set it
        for (auto& key : g_heldKeys) // the mouse holds nothing yet
            key = 0;
        g_mouseButtonState = 0xFF;
        g_configPath = m_dir.File("config.ini");
        g_curConfig = 1;
        m_mouse = std::make_unique<FakeVirtualMouse>(
            m_dir.File("m.sock"), DEVICE_VENDOR_ID, DEVICE_PRODUCT_ID,
            std::vector<FakeCollection>{{0xFF00, 1, 6, false}, {0xFF01, 1, 7, true}});
        ASSERT_TRUE(FindMouse());
        while (m_mouse->Subscribers() == 0)
            std::this_thread::sleep_for(1ms);
        StartDeviceThreads();
    }
    void TearDown() override
    {
        StopDeviceThreads();
        g_afterDeviceEventHook = nullptr;
        StopWatchingDeviceChanges(); // FindMouse started the monitor and its thread
        CloseMouseChannels();
        m_mouse.reset();
        {
            std::lock_guard lock(g_macroMutex);
            g_macros[0] = {};
        }
        g_macroMode2 = 0;
        g_deviceEventPending = 0;
        g_macroStopRequest = 0;
        g_configPath.clear();
    }

    void SetUserMacro(std::vector<MacroEvent> events, std::vector<uint16_t> delays)
    {
        std::lock_guard lock(g_macroMutex);
        MacroRecord& record = g_macros[0];
        record = {};
        record.eventCount = static_cast<uint8_t>(events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            record.events[i] = events[i];
            record.delays[i] = delays[i];
        }
        g_buttonFunction[MACRO_BUTTON] = 41; // the first user macro
    }

    void Input(uint8_t code, uint8_t value)
    {
        m_mouse->SendInput({6, code, value, 0, 0, 0, 0, 0, 0});
    }

    // Command byte and the bytes after it of each feature report received.
    std::vector<std::vector<uint8_t>> Reports(size_t bytes)
    {
        std::vector<std::vector<uint8_t>> reports;
        for (const auto& report : m_mouse->Features())
            reports.emplace_back(report.begin() + 1, report.begin() + 1 + bytes);
        return reports;
    }

    // Passes of `reportsPerPass` reports whose first report reached the mouse before `moment`:
    // they had begun before the test sent its input. Counting against the mouse's times rather
    // than after a fixed sleep keeps a loaded machine from failing the test.
    size_t PassesStartedBefore(std::chrono::steady_clock::time_point moment, size_t reportsPerPass)
    {
        const auto times = m_mouse->FeatureTimes();
        size_t passes = 0;
        for (size_t i = 0; i < times.size(); i += reportsPerPass)
            passes += times[i] < moment ? 1 : 0;
        return passes;
    }

    void WaitUntilIdle()
    {
        for (int i = 0; i < 1000 && g_deviceEventPending != 0; ++i)
            std::this_thread::sleep_for(5ms);
    }

    TempDir m_dir;
    ScopedEnv m_virtualDir{"TZ608_VIRTUAL_DIR", m_dir.Path().string()};
    ScopedEnv m_pointerSettings{"TZ608_POINTER_SETTINGS_FILE", m_dir.File("no-pointer-settings")};
    std::unique_ptr<FakeVirtualMouse> m_mouse;
};

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

TEST_F(DeviceThreads, AMacroButtonPlaysItsEventsWithTheRecordedDelays)
{
    SetUserMacro({{0x04, 1}, {0x04, 2}, {0xF0, 1}}, {0, 30, 5});
    const auto pressed = std::chrono::steady_clock::now();
    Input(MACRO_BUTTON_EVENT, 0);
    ASSERT_TRUE(m_mouse->WaitForFeatures(5));
    WaitUntilIdle();

    const std::vector<std::vector<uint8_t>> expected = {{0x15, 0x04, 0, 0},
                                                        {0x15, 0x00, 0, 0},
                                                        {0x16, 0x00, 0xFE, 0},
                                                        {0x16, 0x00, 0xFF, 0},
                                                        {0x15, 0x00, 0, 0}};
    auto reports = Reports(4);
    reports.resize(std::min<size_t>(reports.size(), 5));
    // Byte 2 of the mouse-button report is kept from the report before it.
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(m_mouse->Features().size(), 5u) << "one pass";

    // Each event waits its delay, at least 15 ms, counted from the pass's start so that a late
    // send does not push the later ones back; the release takes two 10 ms steps. The pass
    // starts after the press, so no report may arrive before its offset from the press,
    // however loaded the machine is (timing precision is the benchmark's business).
    const auto times = m_mouse->FeatureTimes();
    const double start[] = {0, 15, 45, 70, 80};
    for (size_t i = 0; i < times.size() && i < 5; ++i)
        EXPECT_GE(Milliseconds(times[i] - pressed), start[i]) << "report " << i;
    EXPECT_EQ(g_deviceEventPending, 0);
}

TEST_F(DeviceThreads, InHoldModeAReleaseStopsAfterThePassUnderWay)
{
    g_macroMode2 = 1;
    SetUserMacro({{0x05, 1}, {0x05, 2}}, {100, 100}); // four reports and 220 ms a pass
    Input(MACRO_BUTTON_EVENT, 0);
    ASSERT_TRUE(m_mouse->WaitForFeatures(5)); // into the second pass
    Input(MACRO_BUTTON_EVENT, 0);             // a second press does not stop it in hold mode
    const auto released = std::chrono::steady_clock::now();
    Input(MACRO_BUTTON_EVENT, 0x80);
    WaitUntilIdle();
    ASSERT_EQ(g_deviceEventPending, 0);

    const size_t played = m_mouse->Features().size();
    EXPECT_EQ(played % 4, 0u) << "passes are never cut short";
    const size_t begun = PassesStartedBefore(released, 4);
    EXPECT_GE(begun, 2u);
    // The pass under way finishes; only one whose start raced the release may follow it.
    EXPECT_LE(played / 4, begun + 1);
    EXPECT_EQ(g_macroStopRequest, 0);
}

TEST_F(DeviceThreads, RepeatedMacroStopsEarlyOnAnotherPress)
{
    SetUserMacro({{0x06, 1}}, {100}); // three reports and 120 ms a pass
    {
        std::lock_guard lock(g_macroMutex);
        g_macros[0].repeatMode = 1;
        g_macros[0].repeatCount = 5;
    }
    Input(MACRO_BUTTON_EVENT, 0);
    ASSERT_TRUE(m_mouse->WaitForFeatures(1));
    const auto stopped = std::chrono::steady_clock::now();
    Input(0xF1, 0); // another button
    WaitUntilIdle();
    ASSERT_EQ(g_deviceEventPending, 0);
    EXPECT_EQ(m_mouse->Features().size() % 3, 0u);
    const size_t begun = PassesStartedBefore(stopped, 3);
    EXPECT_EQ(begun, 1u);
    EXPECT_LE(m_mouse->Features().size() / 3, begun + 1) << "the macro did not stop early";

    // Left alone, all five passes play.
    const size_t before = m_mouse->Features().size();
    Input(MACRO_BUTTON_EVENT, 0);
    ASSERT_TRUE(m_mouse->WaitForFeatures(before + 15));
    WaitUntilIdle();
    EXPECT_EQ(m_mouse->Features().size(), before + 15);
}

// The worker releases an event by clearing the pending flag and the stop request. A press and a
// release of a hold-mode macro button that land right after that belong to the next event, stop
// request included: the macro plays one pass, however the two threads interleave.
std::atomic<int> g_eventsDone{0};

TEST_F(DeviceThreads, APressAndReleaseRightAfterAnEventPlayOnePassInHoldMode)
{
    g_macroMode2 = 1;
    SetUserMacro({{0x05, 1}}, {15});
    g_eventsDone = 0;
    g_afterDeviceEventHook = [] {
        if (g_eventsDone++ != 0)
            return;
        const uint8_t press[] = {6, MACRO_BUTTON_EVENT, 0};
        const uint8_t release[] = {6, MACRO_BUTTON_EVENT, 0x80};
        HandleInputReport(press, sizeof press);
        HandleInputReport(release, sizeof release);
    };
    Input(0xF1, 0); // the left button: an event with nothing to do on the host

    for (int i = 0; i < 1000 && g_eventsDone < 2; ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(g_eventsDone, 2) << "the hold-mode macro did not stop";
    // One pass: the key, then the release of the buttons (byte 2 kept) and of the keys.
    EXPECT_EQ(Reports(3), (std::vector<std::vector<uint8_t>>{
                              {0x15, 0x05, 0}, {0x16, 0x05, 0xFF}, {0x15, 0, 0}}));
    EXPECT_EQ(g_macroStopRequest, 0);
}

TEST_F(DeviceThreads, ExitDriverEndsAMacroInItsDelayAndReleasesEverythingBeforeTheExitReport)
{
    SetUserMacro({{0x04, 1}, {0x04, 2}}, {60000, 0});
    Input(MACRO_BUTTON_EVENT, 0);
    ASSERT_TRUE(m_mouse->WaitForFeatures(1)); // key 04 held, a minute to wait

    const auto start = std::chrono::steady_clock::now();
    ExitDriver();
    // Generous: only a delay waited out would take this long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);

    // The player lets go of what it pressed, then ExitDriver releases keys, buttons and the
    // consumer usage and only then sends the exit report.
    const std::vector<std::vector<uint8_t>> expected = {
        {0x15, 0x04, 0},    {0x16, 0x04, 0xFF}, {0x15, 0, 0}, {0x15, 0, 0},
        {0x16, 0x00, 0xFF}, {0x17, 0, 0},       {0x20, 0, 0}};
    ASSERT_TRUE(m_mouse->WaitForFeatures(expected.size()));
    EXPECT_EQ(Reports(3), expected);
    EXPECT_EQ(g_heldKeys[0], 0);
}

// A second start while the threads run leaves them at their work: the macro under way keeps its
// key held and its event stays pending (a restart would have cut the macro short and cleared
// the hand-over), and the threads still stop as one pair.
TEST_F(DeviceThreads, AStartWhileTheyRunLeavesThemAtTheirWork)
{
    SetUserMacro({{0x04, 1}, {0x04, 2}}, {60000, 0});
    Input(MACRO_BUTTON_EVENT, 0);
    ASSERT_TRUE(m_mouse->WaitForFeatures(1)); // key 04 held, a minute to wait

    StartDeviceThreads();
    EXPECT_EQ(g_deviceEventPending, 1);
    EXPECT_EQ(g_heldKeys[0], 0x04);

    StopDeviceThreads();
    EXPECT_EQ(g_heldKeys[0], 0) << "the macro ended at the stop";
    EXPECT_FALSE(DeviceThreadsStopping()) << "both threads have ended";
}

TEST_F(DeviceThreads, UnpluggingTheMouseEndsAMacroInItsDelay)
{
    SetUserMacro({{0x04, 1}, {0x04, 2}}, {60000, 0});
    Input(MACRO_BUTTON_EVENT, 0);
    ASSERT_TRUE(m_mouse->WaitForFeatures(1));
    std::string path;
    {
        std::lock_guard lock(g_deviceLinkMutex);
        path = g_devicePath;
    }
    m_mouse.reset();

    // Without a window the monitor's thread handles the removal as well: the two may stop the
    // device threads at the same moment.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(OnDeviceChange(HidChange::Removal, path));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "the delay was waited out";
    EXPECT_EQ(g_devicePresent, 0);
    EXPECT_EQ(g_heldKeys[0], 0) << "nothing is left held";
}

TEST_F(DeviceThreads, AMultimediaButtonSendsItsConsumerUsage)
{
    g_buttonFunction[1] = 28; // Mute
    Input(242, 0);
    ASSERT_TRUE(m_mouse->WaitForFeatures(2));
    EXPECT_EQ(Reports(3), (std::vector<std::vector<uint8_t>>{{0x17, 0x00, 0xE2}, {0x17, 0, 0}}));
}

TEST_F(DeviceThreads, ADpiButtonTakesTheLevelFromTheReportThatCarriedIt)
{
    g_buttonFunction[5] = 6;
    SendButtonReport(5);
    Input(246, 2);
    Input(246, 0x80); // the release reuses the reader's buffer at once
    for (int i = 0; i < 1000 && g_dpiLevel != 2; ++i)
        std::this_thread::sleep_for(2ms);
    WaitUntilIdle();
    EXPECT_EQ(g_dpiLevel, 2);
    EXPECT_NE(ReadWholeFile(g_configPath).find("DPI_LEVEL=2"), std::string::npos);
}
