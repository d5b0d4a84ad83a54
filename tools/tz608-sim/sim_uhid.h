// The virtual mouse's uhid transport: the kernel itself sees a TZ-608, so the utility finds it
// through its hidraw backend like the real mouse. Needs /dev/uhid (the uhid module, root).
//
// Two layouts: one device carrying every collection (one hidraw node), or, as a mouse with two
// USB interfaces shows up, two devices with the same IDs, the standard mouse with the vendor
// input collection and the keyboard with the vendor feature collection (two hidraw nodes).
// Only the vendor input report is ever sent to the kernel: the standard mouse and keyboard
// collections exist, but nothing is presented through them, so the virtual mouse never moves
// the pointer or types on the desktop.
#pragma once

#include "uhid_device.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>

class SimUhid {
public:
    using FeatureHandler = std::function<void(const std::vector<uint8_t>& report)>;

    bool Start(const std::string& name, uint16_t vendorId, uint16_t productId,
               const std::vector<uint8_t>& descriptor, bool split, std::string* error);
    // Destroys the devices: the system sees the mouse unplugged.
    void Stop();

    // Appends the descriptors to wait on; HandleReady takes the same entries back, from first.
    // HandleReady returns false when a device can no longer be served.
    void AddPollFds(std::vector<pollfd>& fds) const;
    bool HandleReady(const std::vector<pollfd>& fds, size_t first, const FeatureHandler& onFeature);

    // Sends a vendor input report (report ID first) through the device that carries the vendor
    // input collection; any other report is refused.
    bool SendInput(const std::vector<uint8_t>& report);

private:
    struct Device {
        std::unique_ptr<UhidDevice> uhid;
        bool hasInput = false;   // carries the vendor input collection
        bool hasFeature = false; // carries the vendor feature collection
    };
    std::vector<Device> m_devices;
};

// The byte ranges of a descriptor's top-level collections, each with the items before it that
// follow the previous collection; empty when the descriptor is not well formed.
std::vector<std::vector<uint8_t>> SplitTopLevelCollections(const std::vector<uint8_t>& descriptor);
