// tz608ctl's exit statuses, as the manual page documents them, and its word on wrong usage.
#pragma once

#include <string>

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;   // the operation failed: a file, the running utility
constexpr int EXIT_USAGE = 2;    // wrong command line or value; nothing was changed
constexpr int EXIT_NO_MOUSE = 3; // the mouse is not plugged in
constexpr int EXIT_UNUSABLE = 4; // the mouse is there but may not be opened, or is driven

// Says what was wrong and where the help is, on standard error; returns EXIT_USAGE.
int Usage(const std::string& problem);

// Says in one line on standard error what was wrong with a value given; returns EXIT_USAGE.
int Refuse(const std::string& problem);
