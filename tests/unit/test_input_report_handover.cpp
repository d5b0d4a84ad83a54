/*
 * Checks what HandleInputReport does with a single report, depending on the global state it finds.
 * Each test sets the shared globals, calls the handler directly and reads the same globals back.
 * The flags outlive a test, so they go back to 0 at its end.
 */
#include "core/device/device_threads.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// pending and macroMode2 are the state before the report, the expect fields the state after it. In
// the table a release (value 0x80) asks for a stop in hold mode, while a press on top of a pending
// one asks for a stop outside it.
struct HandOverCase {
    const char* name;
    int pending;
    int macroMode2;
    std::vector<uint8_t> report;
    int expectPending;
    int expectCode;
    int expectStop;
};

} // namespace

TEST(InputReportHandOver, FlagsAfterOneReport)
{
    const HandOverCase cases[] = {
        {"press hands over", 0, 0, {0x06, 0xF6, 0x02}, 1, 0xF6, 0},
        {"release with hold mode stops", 0, 1, {0x06, 0xF6, 0x80}, 0, 0x11, 1},
        {"release without hold mode", 0, 0, {0x06, 0xF6, 0x80}, 0, 0x11, 0},
        {"second press stops", 1, 0, {0x06, 0xF1, 0x00}, 1, 0x11, 1},
        {"second press in hold mode", 1, 1, {0x06, 0xF1, 0x00}, 1, 0x11, 0},
        {"code 240 while pending stops", 1, 0, {0x06, 0xF0, 0x00}, 1, 0x11, 1},
        {"code 240 while idle", 0, 0, {0x06, 0xF0, 0x00}, 0, 0x11, 0},
        {"other report ID", 0, 0, {0x05, 0xF1, 0x00}, 0, 0x11, 0},
        {"report too short", 0, 0, {0x06}, 0, 0x11, 0},
        {"two bytes count as value 0", 0, 0, {0x06, 0xF2}, 1, 0xF2, 0},
    };
    for (const HandOverCase& c : cases) {
        g_deviceEventPending = c.pending;
        // No report in the table carries 0x11, so finding it afterwards shows that no code was
        // handed over.
        g_deviceEventCode = 0x11;
        g_macroStopRequest = 0;
        g_macroMode2 = c.macroMode2;
        HandleInputReport(c.report.data(), c.report.size());
        EXPECT_EQ(g_deviceEventPending, c.expectPending) << c.name;
        EXPECT_EQ(g_deviceEventCode, c.expectCode) << c.name;
        EXPECT_EQ(g_macroStopRequest, c.expectStop) << c.name;
    }
    g_deviceEventPending = 0;
    g_macroStopRequest = 0;
    g_macroMode2 = 0;
}

TEST(InputReportHandOver, TheWorkerKeepsACopyOfTheHandedOverReport)
{
    g_deviceEventPending = 0;
    uint8_t report[] = {0x06, 0xF6, 0x02, 0x33};
    HandleInputReport(report, sizeof report);
    report[2] = 0x80; // the reader's buffer is reused for the next report
    // The first report is still pending, so this one must not replace it. Had a pointer been kept
    // instead of a copy, index 2 would now read 0x80.
    HandleInputReport(report, sizeof report);
    EXPECT_EQ(g_eventReport[2], 0x02);
    EXPECT_EQ(g_eventReport[3], 0x33);
    g_deviceEventPending = 0;
    g_macroStopRequest = 0;
}
