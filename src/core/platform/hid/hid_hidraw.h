// Inside the HID layer: what the hidraw backend learns about a node from sysfs, without opening
// the node (so it works without access rights to the device).
#pragma once

#include "core/platform/hid/hid.h"
#include "core/platform/hid/hid_descriptor.h"

#include <optional>
#include <string>
#include <vector>

struct HidrawNode {
    std::string devnode; // "/dev/hidraw3"
    HidAttributes attributes;
    HidDescriptorInfo descriptor;
};

// Reads the HID device behind a hidraw node: its IDs from HID_ID in <syspath>/device/uevent and
// its collections from <syspath>/device/report_descriptor. Nothing when either is missing or
// unreadable.
std::optional<HidrawNode> ReadHidrawNode(const std::string& syspath, const std::string& devnode);

// The present hidraw nodes, through libudev, ordered by node number.
std::vector<HidrawNode> ListHidrawNodes();

// The node of one hidraw device file, looked up through libudev.
std::optional<HidrawNode> FindHidrawNode(const std::string& devnode);

// The interface paths of a node.
std::vector<std::string> HidrawInterfacePaths(const HidrawNode& node);
