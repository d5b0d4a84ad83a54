/*
 * Keeps the window callbacks behind a mutex and runs them on the calling thread. Each is copied
 * under the lock and run after it is released, so a callback may use these functions again without
 * deadlock.
 */
#include "core/device/device_window.h"

#include <mutex>

namespace {

std::mutex g_callbacksMutex;
DeviceWindowCallbacks g_callbacks;

template <typename Member> auto Callback(Member member)
{
    std::lock_guard lock(g_callbacksMutex);
    return g_callbacks.*member;
}

} // namespace

void SetDeviceWindowCallbacks(DeviceWindowCallbacks callbacks)
{
    std::lock_guard lock(g_callbacksMutex);
    g_callbacks = std::move(callbacks);
}

void RequestRepaint()
{
    if (auto repaint = Callback(&DeviceWindowCallbacks::repaint))
        repaint();
}

void RemoveTrayIconOfWindow()
{
    if (auto remove = Callback(&DeviceWindowCallbacks::removeTrayIcon))
        remove();
}

void DestroyMainWindow()
{
    if (auto destroy = Callback(&DeviceWindowCallbacks::destroyWindow))
        destroy();
}

void PostToWindowThread(std::function<void()> work)
{
    // Without a callback the work runs here, before this function returns.
    if (auto post = Callback(&DeviceWindowCallbacks::postToWindowThread))
        post(std::move(work));
    else
        work();
}
