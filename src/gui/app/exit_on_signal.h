// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl-C in a terminal, `kill`) end the utility the way
// every other exit does: through ExitDriver on the window thread, so the mouse gets its exit
// report and the pointer speed is set back. A second such signal ends the process at once.
#pragma once

class QObject;

void ExitDriverOnTerminationSignals(QObject* owner);
