/*
 * Turns termination signals into a byte in a pipe that a poll loop can watch. The pipe is made
 * before the handlers are set, so the handler finds its write end ready.
 */
#include "core/platform/os/signal_pipe.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int TERMINATION_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

int g_signalPipe[2] = {-1, -1};

// Only async-signal-safe work here.
void OnTerminationSignal(int)
{
    // The interrupted code may be about to read errno, which the calls below can change.
    const int savedErrno = errno;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int signal : TERMINATION_SIGNALS)
        sigaction(signal, &fallback, nullptr);
    const char byte = 1;
    // The pipe is non-blocking, so a full one cannot hang the handler.
    [[maybe_unused]] ssize_t written = write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

int InstallTerminationSignalPipe()
{
    if (g_signalPipe[0] >= 0)
        return g_signalPipe[0];
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return -1;
    }
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : TERMINATION_SIGNALS)
        sigaddset(&action.sa_mask, signal); // one handler at a time
    action.sa_flags = SA_RESTART;
    for (int signal : TERMINATION_SIGNALS)
        sigaction(signal, &action, nullptr);
    return g_signalPipe[0];
}
