// Starting other programs without a shell: the arguments go to the program as they are, so no
// text can turn into a different command.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// How long RunProgram waits unless told otherwise: a desktop settings tool answers in a few
// milliseconds, and one that hangs (a stuck session bus) must not hold up the utility's exit.
constexpr std::chrono::milliseconds RUN_PROGRAM_DEADLINE{2000};

// Runs argv[0] (looked up on PATH), waits for it and returns what it wrote to standard output;
// nothing when it could not be started or did not exit with status 0. A program still running
// at the deadline is killed with everything it started (its process group) and gives nothing.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                      std::chrono::milliseconds deadline = RUN_PROGRAM_DEADLINE);

// Starts the program at the absolute path programPath in a session of its own and does not
// wait for it; it is not our child, so it leaves no zombie behind. Returns false when the start
// failed before the program was executed (the program's own failure is not seen).
bool StartDetached(const std::string& programPath, const std::vector<std::string>& argv);
