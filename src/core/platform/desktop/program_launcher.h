// Starts the two programs a mouse button can start: "calc.exe" is the desktop's calculator and
// "cmd.exe" a terminal. Each comes from a fixed list of well-known programs, the first one
// found on PATH; no other command can be started.
#pragma once

#include <optional>
#include <string>

// The program that command stands for, as an absolute path, looked up in pathList (the PATH
// format); nothing for an unknown command or when no program of its list is installed.
std::optional<std::string> FindProgramFor(const std::string& command, const std::string& pathList);

// Starts the program for command, detached, without waiting. Returns false when the command is
// unknown, nothing suitable is installed or the start failed.
bool StartProgram(const std::string& command);
