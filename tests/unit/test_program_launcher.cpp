/*
 * Checks how a Windows command name is turned into a desktop program and started. FindProgramFor
 * gets a colon-separated folder list directly, so the lookup tests control what can be found with
 * scripts in a temporary folder. StartProgram takes its list from PATH, which the last test
 * changes for a single call.
 */
#include "core/platform/desktop/program_launcher.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// The owner's execute permission is what makes the file count as a program; an empty body is
// enough for lookups.
void WriteScript(const std::string& path, const std::string& body)
{
    WriteWholeFile(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

} // namespace

TEST(ProgramLauncher, OnlyTheTwoCommandsMapToKnownPrograms)
{
    TempDir dir;
    const std::string bin = dir.File("bin");
    std::filesystem::create_directory(bin);
    WriteScript(bin + "/xcalc", "");
    WriteScript(bin + "/xterm", "");
    WriteScript(bin + "/calc.exe", "");
    WriteScript(bin + "/rm", "");

    EXPECT_EQ(FindProgramFor("calc.exe", bin), bin + "/xcalc");
    EXPECT_EQ(FindProgramFor("cmd.exe", "/nonexistent:" + bin), bin + "/xterm");
    // The name must match exactly: other case, added shell text or the name of an existing program
    // finds nothing.
    for (const char* command : {"notepad.exe", "rm", "calc.exe; rm -rf /", "CALC.EXE", ""})
        EXPECT_FALSE(FindProgramFor(command, bin)) << command;
}

TEST(ProgramLauncher, SkipsRelativeFoldersDirectoriesAndNonExecutables)
{
    TempDir dir;
    const std::string bin = dir.File("bin");
    std::filesystem::create_directories(bin + "/gnome-calculator"); // a folder, not a program
    WriteWholeFile(bin + "/kcalc", "not executable");
    // Reachable only through the empty, "." and relative entries.
    WriteScript(dir.File("mate-calc"), "");
    std::filesystem::create_directory(dir.File("relative"));
    WriteScript(dir.File("relative/xcalc"), "");

    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // The list splits into bin, ".", an empty entry and "relative"; the last three depend on the
    // current folder, hence the change above.
    EXPECT_FALSE(FindProgramFor("calc.exe", bin + ":.::relative"));
    std::filesystem::current_path(previous);
}

TEST(ProgramLauncher, StartsTheProgramDetached)
{
    TempDir dir;
    const std::string marker = dir.File("started");
    WriteScript(dir.File("gnome-terminal"),
                "echo \"started with $# arguments\" > '" + marker + "'\n");
    // Copied into a string at once, because setenv may invalidate the pointer that getenv
    // returned.
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", dir.Path().c_str(), 1);
    const bool started = StartProgram("cmd.exe");
    // PATH is restored before the assertion, which could leave the test early.
    setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(started);

    // The program runs on its own, so its output is polled for: 500 waits of 10 ms, about 5
    // seconds at most.
    for (int i = 0; i < 500 && ReadWholeFile(marker).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadWholeFile(marker), "started with 0 arguments\n")
        << "no arguments reach the program";
}
