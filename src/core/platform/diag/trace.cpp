/*
 * Writes timestamped trace lines to standard error when the environment asks for them. Each line
 * is built in full before it is written.
 */
#include "core/platform/diag/trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

bool TraceEnabled()
{
    const char* value = std::getenv("TZ608_TRACE");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

void TraceLine(const std::string& text)
{
    if (!TraceEnabled())
        return;
    // Initialised once, at the first enabled call, even with several threads. The steady clock
    // keeps stamps from jumping when the system time changes.
    static const auto start = std::chrono::steady_clock::now();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.3f", ms);
    const std::string line = std::string("tz608 trace ") + stamp + " " + text + "\n";
    // One write per line keeps lines of different threads apart.
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}
