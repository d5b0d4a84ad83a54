// RunProgram against real programs: output, failures, and a program that does not end in time.
#include "core/platform/os/run_program.h"

#include "../e2e/sim_process.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// True when no process with this id is left (not even as a zombie).
bool ProcessIsGone(const std::string& pidText)
{
    const std::string stat = ReadWholeFile("/proc/" + pidText + "/stat");
    return stat.empty() || stat.find(") Z ") != std::string::npos;
}

} // namespace

TEST(RunProgram, GivesTheOutputOfAProgramThatSucceeds)
{
    EXPECT_EQ(RunProgram({"printf", "%s\\n", "a b;$(x)"}), "a b;$(x)\n");
    EXPECT_EQ(RunProgram({"false"}), std::nullopt);
    EXPECT_EQ(RunProgram({"tz608-no-such-program"}), std::nullopt);
    EXPECT_EQ(RunProgram({}), std::nullopt);
}

TEST(RunProgram, KillsAProgramPastItsDeadlineWithWhatItStarted)
{
    TempDir dir;
    const std::string pids = dir.File("pids");
    struct Case {
        const char* name;
        std::string script;
    };
    // Each writes the ids of the processes that should be gone, then hangs in its own way.
    const Case cases[] = {
        {"silent", "echo $$ > " + pids + "; exec sleep 30"},
        {"output closed early", "echo $$ > " + pids + "; exec >&-; exec sleep 30"},
        {"child holds the output", "sleep 30 & echo $$ $! > " + pids + "; wait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(pids.c_str());
        EXPECT_EQ(RunProgram({"sh", "-c", c.script}, std::chrono::milliseconds(300)), std::nullopt);
        const std::string written = ReadWholeFile(pids);
        ASSERT_FALSE(written.empty());
        size_t start = 0;
        while (start < written.size()) {
            size_t end = written.find_first_of(" \n", start);
            const std::string pid = written.substr(start, end - start);
            if (!pid.empty()) {
                EXPECT_TRUE(WaitUntil([&] { return ProcessIsGone(pid); })) << pid;
            }
            start = end == std::string::npos ? written.size() : end + 1;
        }
    }
}
