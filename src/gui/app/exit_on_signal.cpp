/*
 * Hands termination signals to the event loop through a descriptor, so that ExitDriver runs as
 * ordinary code and not inside a signal handler.
 */
#include "gui/app/exit_on_signal.h"

#include "core/platform/os/signal_pipe.h"
#include "core/session/exit_driver.h"

#include <QSocketNotifier>

#include <unistd.h>

void ExitDriverOnTerminationSignals(QObject* owner)
{
    const int signalFd = InstallTerminationSignalPipe();
    if (signalFd < 0)
        return;
    auto* notifier = new QSocketNotifier(signalFd, QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [notifier, signalFd] {
        char bytes[16];
        // Empties the pipe; the loop ends at the first read that brings nothing, which needs a
        // non-blocking descriptor.
        while (read(signalFd, bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false); // one exit is enough; a second signal ends the process
        ExitDriver();
    });
}
