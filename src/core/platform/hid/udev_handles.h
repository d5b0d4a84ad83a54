// Owned libudev handles: each is unreferenced when its owner goes.
#pragma once

#include <libudev.h>
#include <memory>

// Lets all four handle types share one deleter: the pointer type picks the matching unref call.
// unique_ptr skips the deleter for null, so a failed udev call leaves an empty handle with nothing
// to release.
struct UdevDeleter {
    void operator()(udev* context) const { udev_unref(context); }
    void operator()(udev_device* device) const { udev_device_unref(device); }
    void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
    void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
};

using UdevContext = std::unique_ptr<udev, UdevDeleter>;
using UdevDevice = std::unique_ptr<udev_device, UdevDeleter>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevDeleter>;
using UdevMonitor = std::unique_ptr<udev_monitor, UdevDeleter>;
