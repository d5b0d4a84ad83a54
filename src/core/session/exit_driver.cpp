#include "core/session/exit_driver.h"

#include "core/device/device_link.h"
#include "core/device/device_threads.h"
#include "core/device/device_window.h"
#include "core/device/feature_reports.h"
#include "core/platform/desktop/pointer_record.h"

void ExitDriver()
{
    RemoveTrayIconOfWindow();
    // A macro under way ends here, so nothing is pressed after the mouse has been told to let
    // go; and the mouse lets go of every key, button and consumer usage before it hears of the
    // exit, so no key stays held after the utility.
    StopDeviceThreads();
    SendExitReports();
    // A start refused because another utility drives the mouse has set no pointer speed: the
    // desktop's setting is that utility's to put back.
    if (BusyMouseNode().empty())
        RestoreDesktopPointer(EXIT_POINTER_SPEED);
    DestroyMainWindow();
}
