/*
 * Both functions return the exit status, so a caller can report and leave in one statement.
 */
#include "cli/usage.h"

#include <cstdio>

int Usage(const std::string& problem)
{
    std::fprintf(stderr, "tz608ctl: %s\nTry 'tz608ctl --help'.\n", problem.c_str());
    return EXIT_USAGE;
}

int Refuse(const std::string& problem)
{
    std::fprintf(stderr, "tz608ctl: %s\n", problem.c_str());
    return EXIT_USAGE;
}
