/*
 * Maps a command name to a fixed candidate list, searches the PATH folders for an installed
 * candidate and starts it detached. StartProgram takes PATH from the environment and leaves the
 * search to FindProgramFor, which gets the list as an argument and starts nothing itself.
 */
#include "core/platform/desktop/program_launcher.h"

#include "core/platform/os/run_program.h"

#include <array>
#include <cstdlib>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The order is the preference: earlier names win.
constexpr std::array CALCULATORS = {"gnome-calculator", "kcalc",         "mate-calc",
                                    "galculator",       "qalculate-gtk", "xcalc"};
constexpr std::array TERMINALS = {
    "x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal",
    "mate-terminal",       "lxterminal",     "xterm"};

// The comparison is exact, including case. An unknown command gives an empty span, so the search
// loop does not run and nothing is found.
std::span<const char* const> CandidatesFor(const std::string& command)
{
    if (command == "calc.exe")
        return CALCULATORS;
    if (command == "cmd.exe")
        return TERMINALS;
    return {};
}

} // namespace

std::optional<std::string> FindProgramFor(const std::string& command, const std::string& pathList)
{
    // Candidates are the outer loop, so preference beats PATH order: with xcalc in the first
    // folder and kcalc in the second, kcalc is chosen.
    for (const char* name : CandidatesFor(command)) {
        size_t start = 0;
        // start may equal the size, which is the empty entry after a trailing ':'; the step to end
        // + 1 then passes the size and ends the loop.
        while (start <= pathList.size()) {
            size_t end = pathList.find(':', start);
            if (end == std::string::npos)
                end = pathList.size();
            const std::string folder = pathList.substr(start, end - start);
            // Only absolute folders: an empty or relative PATH entry would mean the current
            // folder, where anyone may have put a program of that name.
            if (!folder.empty() && folder.front() == '/') {
                const std::string candidate = folder + "/" + name;
                struct stat info {};
                // The regular-file test is needed because a directory can also pass the X_OK
                // check.
                if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                    access(candidate.c_str(), X_OK) == 0)
                    return candidate;
            }
            start = end + 1;
        }
    }
    return std::nullopt;
}

bool StartProgram(const std::string& command)
{
    const char* path = std::getenv("PATH");
    auto program = FindProgramFor(command, path ? path : "");
    if (!program)
        return false;
    // rfind finds a slash because FindProgramFor joins folder and name with one: "/usr/bin/kcalc"
    // gives "kcalc".
    const std::string name = program->substr(program->rfind('/') + 1);
    return StartDetached(*program, {name});
}
