// What the device link, the event worker and the session's exit need from the main window. The
// core does not know the window; the dialog installs these callbacks once, before the device
// threads start. Each one may be left empty (a core-only program without a window).
#pragma once

#include <functional>

struct DeviceWindowCallbacks {
    // Repaint the main window. Called from the event worker as well as the window thread, so
    // the callback must queue the repaint to the window thread.
    std::function<void()> repaint;
    // Remove the tray icon; called by ExitDriver on the window thread.
    std::function<void()> removeTrayIcon;
    // Destroy the main window, which ends the application; called by ExitDriver on the window
    // thread.
    std::function<void()> destroyWindow;
    // Run work on the window thread, queued after what is already waiting there. Device
    // notifications arrive on the monitor's thread and reach their handler through this; when
    // it is empty they run on the monitor's thread.
    std::function<void(std::function<void()>)> postToWindowThread;
};

void SetDeviceWindowCallbacks(DeviceWindowCallbacks callbacks);

// Calls the installed callback, if any.
void RequestRepaint();
void RemoveTrayIconOfWindow();
void DestroyMainWindow();
void PostToWindowThread(std::function<void()> work);
