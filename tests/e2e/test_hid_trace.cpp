// TZ608_TRACE=1: every report sent or read appears on standard error with a timestamp.
#include "core/platform/hid/hid.h"

#include "sim_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// Runs transfer with standard error going to a file; what it wrote there.
template <typename Transfer> std::string CaptureStderr(const std::string& path, Transfer transfer)
{
    int savedStderr = dup(STDERR_FILENO);
    FILE* trace = std::fopen(path.c_str(), "w");
    dup2(fileno(trace), STDERR_FILENO);
    transfer();
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    std::fclose(trace);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Each line is written after its transfer, with the result: a report the mouse did not take
// never reads as sent.
TEST(HidTrace, EveryReportSentOrReadGoesToStandardErrorWithItsResult)
{
    char pattern[] = "/tmp/tz608-trace-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    setenv("TZ608_VIRTUAL_DIR", dir.c_str(), 1);
    setenv("TZ608_TRACE", "1", 1);
    SimProcess sim(dir, dir + "/sim.log");
    ASSERT_FALSE(sim.SocketPath().empty());
    std::string base = "virtual:" + sim.SocketPath();
    HidHandle write = HidOpen(base + "#col04", HidAccess::Write);
    HidHandle read = HidOpen(base + "#col03", HidAccess::Read);

    int sent = 0;
    int got = 0;
    const std::string delivered = CaptureStderr(dir + "/delivered.txt", [&] {
        const uint8_t report[9] = {0x07, 0x13, 0x7F, 0x13};
        sent = HidSetFeature(write, report, sizeof report);
        sim.Send("press 2");
        uint8_t buffer[16];
        got = HidRead(read, buffer, sizeof buffer);
    });
    EXPECT_EQ(sent, 9);
    EXPECT_EQ(got, 9);
    std::regex expected("tz608 trace [0-9]+\\.[0-9]{3} FEATURE 07 13 7F 13 00 00 00 00 00\n"
                        "tz608 trace [0-9]+\\.[0-9]{3} INPUT 06 F2 00 00 00 00 00 00 00\n");
    EXPECT_TRUE(std::regex_match(delivered, expected)) << delivered;

    sim.Send("unplug");
    ASSERT_EQ(sim.Wait(), 0);
    const std::string refused = CaptureStderr(dir + "/refused.txt", [&] {
        const uint8_t exitReport[9] = {0x07, 0x20};
        sent = HidSetFeature(write, exitReport, sizeof exitReport);
        uint8_t buffer[16];
        got = HidRead(read, buffer, sizeof buffer);
        got = HidRead(read, buffer, sizeof buffer); // a gone mouse is said once
    });
    EXPECT_EQ(sent, -ENODEV);
    EXPECT_EQ(got, -ENODEV);
    std::regex failed("tz608 trace [0-9]+\\.[0-9]{3} FEATURE 07 20 00 00 00 00 00 00 00 failed: "
                      "[^\n]+ \\(-19\\)\n"
                      "tz608 trace [0-9]+\\.[0-9]{3} INPUT failed: [^\n]+ \\(-19\\)\n");
    EXPECT_TRUE(std::regex_match(refused, failed)) << refused;
    HidClose(write);
    HidClose(read);
    std::filesystem::remove_all(dir);
}
