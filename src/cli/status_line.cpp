/*
 * Prints failed statuses on standard error; the list form hands each one to the single form.
 */
#include "cli/status_line.h"

#include <cstdio>

void PrintStatus(const Status& status, bool english)
{
    if (!status)
        std::fprintf(stderr, "tz608ctl: %s\n", StatusText(status, english).c_str());
}

void PrintStatus(const std::vector<Status>& statuses, bool english)
{
    for (const Status& status : statuses)
        PrintStatus(status, english);
}
