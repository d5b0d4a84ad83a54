// TZ608_TRACE=1: every report sent or read appears on standard error with a timestamp.
#include "core/platform/hid.h"

#include "sim_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

TEST(HidTrace, EveryReportSentOrReadGoesToStandardError)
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

    std::string tracePath = dir + "/stderr.txt";
    int savedStderr = dup(STDERR_FILENO);
    FILE* trace = std::fopen(tracePath.c_str(), "w");
    dup2(fileno(trace), STDERR_FILENO);
    const uint8_t report[9] = {0x07, 0x13, 0x7F, 0x13};
    bool sent = HidSetFeature(write, report, sizeof report);
    sim.Send("press 2");
    uint8_t buffer[16];
    int got = HidRead(read, buffer, sizeof buffer);
    dup2(savedStderr, STDERR_FILENO);
    std::fclose(trace);
    EXPECT_TRUE(sent);
    EXPECT_EQ(got, 9);

    std::ifstream in(tracePath);
    std::stringstream text;
    text << in.rdbuf();
    std::regex expected("tz608 trace [0-9]+\\.[0-9]{3} FEATURE 07 13 7F 13 00 00 00 00 00\n"
                        "tz608 trace [0-9]+\\.[0-9]{3} INPUT 06 F2 00 00 00 00 00 00 00\n");
    EXPECT_TRUE(std::regex_match(text.str(), expected)) << text.str();
    HidClose(write);
    HidClose(read);
    std::filesystem::remove_all(dir);
}
