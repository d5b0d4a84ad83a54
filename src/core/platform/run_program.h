// Starting other programs without a shell: the arguments go to the program as they are, so no
// text can turn into a different command.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs argv[0] (looked up on PATH), waits for it and returns what it wrote to standard output;
// nothing when it could not be started or did not exit with status 0.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv);

// Starts the program at the absolute path programPath in a session of its own and does not
// wait for it; it is not our child, so it leaves no zombie behind. Returns false when the start
// failed before the program was executed (the program's own failure is not seen).
bool StartDetached(const std::string& programPath, const std::vector<std::string>& argv);
