// HID access: the system's HID interfaces as one list, whichever backend provides them.
//
// An interface is one top-level collection of a HID device. Two backends are always compiled:
//   hidraw   the kernel's hidraw nodes, found through libudev. Linux puts every collection of a
//            USB interface on one node, so a path names the node and the collection:
//            "hidraw:/dev/hidraw3#col02".
//   virtual  mice announced as Unix sockets by tz608-sim in HidVirtualDir():
//            "virtual:/run/user/1000/tz608-virtual/tz608-sim-4711.sock#col01".
// Collections are numbered from 1 in the order of the report descriptor.
//
// A handle has three states: HID_HANDLE_UNSET (nothing opened yet), HID_HANDLE_FAILED (an open
// failed) and open (any other value). Handles are plain integers, so a handle can live in a
// std::atomic that another thread polls. Every call on an unset, failed or closed handle
// fails without touching anything.
#pragma once

#include "core/platform/os/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using HidHandle = std::intptr_t;
constexpr HidHandle HID_HANDLE_UNSET = 0;
constexpr HidHandle HID_HANDLE_FAILED = -1;

inline bool HidIsOpen(HidHandle handle)
{
    return handle != HID_HANDLE_UNSET && handle != HID_HANDLE_FAILED;
}

enum class HidAccess {
    Probe, // attributes and capabilities only; needs no access rights to the device
    Read,  // input reports of the collection
    Write, // feature reports
};

struct HidAttributes {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// The collection's capabilities as Windows reports them: each byte length is that of the
// longest report of its kind in the collection plus one byte for the report ID (sent as 0
// when the device uses no report IDs), or 0 when the collection has no report of that kind.
struct HidCaps {
    uint16_t usage = 0;
    uint16_t usagePage = 0;
    uint16_t inputReportByteLength = 0;
    uint16_t outputReportByteLength = 0;
    uint16_t featureReportByteLength = 0;
};

// A virtual mouse announced in HidVirtualDir() that cannot be talked to: the socket and the errno
// (EACCES for a socket or a peer of another user).
struct HidUnreachableMouse {
    std::string location;
    int error = 0;
};

// The paths of all present interfaces, hidraw nodes first, then virtual mice; each backend in a
// stable order. Devices that cannot be inspected are left out; the virtual mice among them go
// into *unreachable when it is given.
std::vector<std::string>
HidEnumerateInterfaces(std::vector<HidUnreachableMouse>* unreachable = nullptr);

// Opens an interface. On failure returns HID_HANDLE_FAILED and, when openError is given, stores
// the errno of the failure there (0 on success). A hidraw node that exists but may not be opened
// gives EACCES or EPERM: see HidIsPermissionError.
HidHandle HidOpen(const std::string& path, HidAccess access, int* openError = nullptr);
bool HidIsPermissionError(int openError);

// Claims the device behind an interface for this process alone, whatever session, user or
// runtime folder another process runs in: a hidraw node is locked itself, a virtual mouse
// through the lock file beside its socket (its socket path + ".lock"). The claim lasts as long
// as the returned descriptor and ends with the process. A claim held elsewhere fails with
// *error = EWOULDBLOCK; other failures give the errno (EACCES for a node this user may not
// open). Claim a device once per process: a second claim of the same device fails as well.
UniqueFd HidClaimDevice(const std::string& path, int* error);

// Closes an open handle and wakes a read blocked on it (that read then fails).
void HidClose(HidHandle handle);

bool HidGetAttributes(HidHandle handle, HidAttributes* attributes);
bool HidGetCaps(HidHandle handle, HidCaps* caps);

// Transfers return a negative errno on failure: -EBADF for a handle that is not open or not of
// the right kind, -ETIMEDOUT when a virtual mouse did not answer in time, -ECANCELED for a read
// ended by HidClose, or what the kernel said. A device that is gone fails a feature report with
// -ENODEV; a read fails with -EIO on a hidraw node (the kernel's answer) and with -ENODEV on a
// virtual mouse.

// Sends a feature report; data[0] is the report ID. Needs a Write handle. Returns length once
// the device took the report.
int HidSetFeature(HidHandle handle, const uint8_t* data, size_t length);

// Blocks until the next input report of the handle's collection arrives (reports of other
// collections on the same device are skipped) and copies it into buffer, report ID first (0 when
// the device uses no report IDs), zero-filled up to the collection's input report length as far
// as the buffer reaches. Returns the number of bytes stored. Needs a Read handle.
int HidRead(HidHandle handle, uint8_t* buffer, size_t length);

// True when two interface paths name the same interface (paths compare without regard to case,
// as the interface names of device notifications do).
bool HidSamePath(const std::string& a, const std::string& b);

// The device file or socket an interface path names ("/dev/hidraw3" for
// "hidraw:/dev/hidraw3#col02"), for messages to the user; empty for a path that is none.
std::string HidInterfaceLocation(const std::string& path);

// Watches for interfaces coming and going, on a thread of its own. The callback runs on that
// thread, once per interface path: an arrival for each collection of a device that appears, a
// removal for each collection of a device that goes (a virtual mouse goes when its socket closes
// or its announcement is removed). Interfaces present when the monitor starts are not announced.
enum class HidChange { Arrival, Removal };
using HidChangeCallback = std::function<void(HidChange change, const std::string& path)>;

class HidMonitor {
public:
    explicit HidMonitor(HidChangeCallback callback);
    ~HidMonitor(); // stops the thread; no callback runs after it returns
    HidMonitor(const HidMonitor&) = delete;
    HidMonitor& operator=(const HidMonitor&) = delete;

    // False when neither backend could be watched.
    bool IsWatching() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
