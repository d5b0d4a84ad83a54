// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl-C in a terminal, `kill`) as a readable descriptor,
// so that a program ends through its own loop instead of inside a signal handler.
//
// The first of these signals puts the default actions back: a second Ctrl-C or kill ends a
// program whose orderly exit is stuck, at once.
#pragma once

// Installs the handlers (once per process) and returns the non-blocking read end of the pipe,
// which becomes readable at the first signal; -1 with errno set when the pipe could not be made,
// and then no handler is installed.
int InstallTerminationSignalPipe();
