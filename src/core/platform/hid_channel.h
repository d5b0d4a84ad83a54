// Inside the HID layer: what each backend provides for one opened interface, and how an
// interface path is taken apart. Callers outside src/core/platform use hid.h only.
#pragma once

#include "core/platform/hid.h"
#include "core/platform/hid_descriptor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One opened interface of either backend.
class HidChannel {
public:
    virtual ~HidChannel();

    // Sends a feature report (data[0] is the report ID). Only Write channels can.
    virtual bool SendFeature(const uint8_t* data, size_t length) = 0;
    // Blocks for the next report the device sends, as the device sends it (report ID first
    // when the device numbers its reports). False when the device is gone or Wake was called.
    virtual bool ReceiveReport(std::vector<uint8_t>& report) = 0;
    // Makes a blocked ReceiveReport return false, and every later one.
    void Wake();

    HidAccess access = HidAccess::Probe;
    HidAttributes attributes;
    bool usesReportIds = false;
    HidCollectionInfo collection;

protected:
    // Takes over fd (the device node or the socket) and makes the wake-up descriptor that a
    // blocked read also waits on; both are closed with the channel.
    explicit HidChannel(int fd);

    int m_fd;
    int m_wakeFd;
};

enum class HidBackend { Hidraw, Virtual };

struct HidInterfacePath {
    HidBackend backend = HidBackend::Hidraw;
    std::string location; // the hidraw node or the socket
    int collection = 1;   // 1-based
};

std::string FormatInterfacePath(HidBackend backend, const std::string& location, int collection);
std::optional<HidInterfacePath> ParseInterfacePath(const std::string& path);

// The backends. Enumerate lists the interface paths of every device the backend finds; Open
// sets *openError to the errno of a failure.
std::vector<std::string> HidrawEnumerate();
std::unique_ptr<HidChannel> HidrawOpen(const HidInterfacePath& path, HidAccess access,
                                       int* openError);
std::vector<std::string> VirtualEnumerate();
std::unique_ptr<HidChannel> VirtualOpen(const HidInterfacePath& path, HidAccess access,
                                        int* openError);
