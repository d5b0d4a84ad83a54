/*
 * Drives the report senders and reads back the bytes they leave in the shared buffer
 * g_featureReport. Byte 0 holds the report ID, byte 1 the command and the rest its arguments;
 * bytes a sender does not write keep what an earlier report left. SendKeyEvent also keeps state
 * between calls: six key slots and the button bits in g_mouseButtonState. Results therefore depend
 * on the order of sends, and the fixture resets buffer, key state and settings before each test.
 */
#include "core/device/feature_reports.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The action argument of SendKeyEvent, as macro events carry it.
constexpr uint8_t PRESS = 1, RELEASE = 2;

// The report bytes from the command byte on, as they sit in the send buffer.
std::vector<uint8_t> ReportBytes(size_t count)
{
    std::lock_guard lock(g_featureReportMutex);
    return {g_featureReport.begin() + 1, g_featureReport.begin() + 1 + count};
}

class FeatureReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            std::lock_guard lock(g_featureReportMutex);
            g_featureReport.fill(0);
        }
        for (auto& slot : g_heldKeys)
            slot = 0;
        g_mouseButtonState = 0xFF;
        // The loop derives the device codes from g_dpiSet, so the defaults must be in place before
        // it runs.
        ApplyDefaultSettings();
        for (int level = 0; level < DPI_LEVEL_COUNT; ++level)
            g_dpiDeviceCode[level] = DpiStepCode(g_dpiSet[level]);
    }
};

// Only as many bytes as expected lists are compared, so {0x12, 0x00, 0x00} says nothing about the
// bytes after the third.
struct ReportCase {
    const char* name;
    std::function<void()> setUp;
    std::function<void()> send;
    std::vector<uint8_t> expected; // from byte 1 (the command) on
};

} // namespace

TEST_F(FeatureReports, ComposesEachReportsBytes)
{
    // The DPI arguments are 0x40 plus the level in use, then a code in the high nibble over 8 plus
    // the level sent, then a mask of enabled levels: code 15 at level 3 gives 0xFB, and level 2
    // off turns 0x0F into 0x0B. The fire time is divided by 8 and rounded down: 300 gives 37 =
    // 0x25, and 7 gives 0. A consumer code goes high byte first.
    const std::vector<ReportCase> cases = {
        {"reset DPI level 0", [] {}, [] { SendDpiReport(0); }, {0x09, 0x40, 0x48, 0x0F}},
        {"reset DPI level 1", [] {}, [] { SendDpiReport(1); }, {0x09, 0x40, 0x79, 0x0F}},
        {"reset DPI level 2", [] {}, [] { SendDpiReport(2); }, {0x09, 0x40, 0xBA, 0x0F}},
        {"reset DPI level 3", [] {}, [] { SendDpiReport(3); }, {0x09, 0x40, 0xEB, 0x0F}},
        {"level 2 off, level 1 in use",
         [] {
             g_dpiEnabled[2] = 0;
             g_dpiLevel = 1;
         },
         [] { SendDpiReport(3); },
         {0x09, 0x41, 0xEB, 0x0B}},
        {"top DPI code wraps into the byte",
         [] { g_dpiDeviceCode[3] = 15; },
         [] { SendDpiReport(3); },
         {0x09, 0x40, 0xFB, 0x0F}},
        {"fire time 50",
         [] { g_fireTime = 50; },
         SendFireTimeReport,
         {0x12, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00}},
        {"fire time 300",
         [] { g_fireTime = 300; },
         SendFireTimeReport,
         {0x12, 0x00, 0x25, 0x00, 0x00, 0x00, 0x00}},
        {"fire time 7 truncates", [] { g_fireTime = 7; }, SendFireTimeReport, {0x12, 0x00, 0x00}},
        {"button 6 with report-rate function 14",
         [] { g_buttonFunction[6] = 14; },
         [] { SendButtonReport(6); },
         {0x10, 9, 10}},
        {"button 3 with user macro 41",
         [] { g_buttonFunction[3] = 41; },
         [] { SendButtonReport(3); },
         {0x10, 5, 0}},
        {"wheel status 1", [] { g_wheelStatus = 1; }, SendWheelReport, {0x11, 1, 0}},
        {"wheel status low byte", [] { g_wheelStatus = 0x102; }, SendWheelReport, {0x11, 2, 0}},
        {"LED mode 2", [] { g_ledStatus = 2; }, SendLedReport, {0x13, 0x7F, 0x16}},
        {"LED mode out of range", [] { g_ledStatus = 9; }, SendLedReport, {0x13, 0x7F, 0x10}},
        {"consumer AL Calculator", [] {}, [] { SendConsumerReport(0x0192); }, {0x17, 0x01, 0x92}},
    };
    for (const ReportCase& c : cases) {
        // Runs again for each case, or a change such as g_dpiEnabled[2] = 0 would carry over into
        // the cases after it.
        SetUp();
        c.setUp();
        c.send();
        EXPECT_EQ(ReportBytes(c.expected.size()), c.expected) << c.name;
        // Locked only now because ReportBytes takes the same mutex; the guard ends with the
        // iteration, before the next SetUp locks it.
        std::lock_guard lock(g_featureReportMutex);
        EXPECT_EQ(g_featureReport[0], 7) << c.name << ": the settings report ID";
    }
}

TEST_F(FeatureReports, BytesAReportDoesNotOwnKeepWhatThePreviousReportLeft)
{
    for (uint8_t key : {0x04, 0x05, 0x06, 0x07, 0x08, 0x09})
        SendKeyEvent(key, PRESS);
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x15, 4, 5, 6, 7, 8, 9}));

    // A button report writes bytes 1..3; the keys stay in bytes 4..7.
    SendButtonReport(0);
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x10, 1, 1, 6, 7, 8, 9}));
    // A mouse-button report writes only bytes 1 and 3.
    SendKeyEvent(0xF0, PRESS);
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x16, 1, 0xFE, 6, 7, 8, 9}));
    // The rapid-fire report clears bytes 4..7; a DPI report then sets byte 4 only.
    SendFireTimeReport();
    SendDpiReport(0);
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x09, 0x40, 0x48, 0x0F, 0, 0, 0}));
}

TEST_F(FeatureReports, DeviceFunctionCodesAndTheirFlags)
{
    struct Case {
        int32_t f;
        uint8_t code;
        bool tracksDpi;
        bool cyclesRate;
    };
    // Among these, functions up to 6 keep their number, 11 to 17 lose 4 (14 gives 10) and the
    // others give 0.
    const Case cases[] = {{0, 0, false, false},  {1, 1, false, false},  {5, 5, false, false},
                          {6, 6, true, false},   {7, 0, false, false},  {10, 0, false, false},
                          {11, 7, false, false}, {13, 9, false, false}, {14, 10, false, true},
                          {15, 11, true, false}, {16, 12, true, false}, {17, 13, false, false},
                          {18, 0, false, false}, {21, 0, false, false}, {39, 0, false, false},
                          {41, 0, false, false}, {52, 0, false, false}, {53, 0, false, false}};
    for (const Case& c : cases) {
        // Both start as true so that a false result proves the call wrote the flag.
        bool tracksDpi = true;
        bool cyclesRate = true;
        EXPECT_EQ(DeviceFunctionCode(c.f, &tracksDpi, &cyclesRate), c.code) << "f=" << c.f;
        EXPECT_EQ(tracksDpi, c.tracksDpi) << "f=" << c.f;
        EXPECT_EQ(cyclesRate, c.cyclesRate) << "f=" << c.f;
    }

    // The flags of a button follow its function each time it is sent.
    g_buttonFunction[2] = 15;
    SendButtonReport(2);
    EXPECT_EQ(g_buttonTracksDpi[2], 1);
    g_buttonFunction[2] = 14;
    SendButtonReport(2);
    EXPECT_EQ(g_buttonTracksDpi[2], 0);
    EXPECT_EQ(g_buttonCyclesReportRate[2], 1);
}

TEST_F(FeatureReports, HeldKeySlots)
{
    for (uint8_t key = 4; key <= 9; ++key)
        SendKeyEvent(key, PRESS);
    SendKeyEvent(10, PRESS); // a seventh key is dropped
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x15, 4, 5, 6, 7, 8, 9}));

    SendKeyEvent(11, RELEASE); // not held: report sent, slots unchanged
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x15, 4, 5, 6, 7, 8, 9}));

    SendKeyEvent(5, RELEASE); // later slots move up
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x15, 4, 6, 7, 8, 9, 0}));

    SendKeyEvent(12, 3); // an unknown action changes nothing
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x15, 4, 6, 7, 8, 9, 0}));

    // The press fills the free last slot, giving 4, 6, 7, 8, 9, 4; the release removes the 4 in
    // front and the rest move up, so the later 4 stays held.
    SendKeyEvent(4, PRESS); // a key may be held twice; release takes the first
    SendKeyEvent(4, RELEASE);
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x15, 6, 7, 8, 9, 4, 0}));
}

TEST_F(FeatureReports, MouseButtonBitsAreActiveLow)
{
    SendKeyEvent(240, PRESS);
    // A button has one bit and no press count, unlike a key, which takes a slot per press.
    SendKeyEvent(240, PRESS);
    SendKeyEvent(240, RELEASE);
    EXPECT_EQ(g_mouseButtonState, 0xFF) << "pressed twice, released once: released";

    SendKeyEvent(241, PRESS);
    SendKeyEvent(242, PRESS);
    // Codes 240 to 242 map to bits 0 to 2 and a press clears the bit: 0xFF without 0x02 and 0x04
    // is 0xF9.
    EXPECT_EQ(ReportBytes(3), (std::vector<uint8_t>{0x16, 0, 0xF9}));
    SendKeyEvent(243, PRESS); // no bit for higher codes, still sent
    SendKeyEvent(255, RELEASE);
    EXPECT_EQ(ReportBytes(3), (std::vector<uint8_t>{0x16, 0, 0xF9}));

    SendKeyEvent(0x04, PRESS);
    // Buttons stand at 0xF9 and key 4 is held here, so both kinds of state must be reset; the
    // keyboard report is the one left in the buffer afterwards.
    ReleaseAllKeys();
    EXPECT_EQ(g_mouseButtonState, 0xFF);
    EXPECT_EQ(ReportBytes(7), (std::vector<uint8_t>{0x15, 0, 0, 0, 0, 0, 0}));
}
