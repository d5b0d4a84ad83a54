// Inside the HID layer: what each backend provides for one opened interface, and how an
// interface path is taken apart. Callers outside src/core/platform use hid.h only.
#pragma once

#include "core/platform/hid/hid.h"
#include "core/platform/hid/hid_descriptor.h"
#include "core/platform/os/unique_fd.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One opened interface of either backend. Transfers return 0 or -errno.
class HidChannel {
public:
    virtual ~HidChannel() = default;

    // Sends a feature report (data[0] is the report ID). Only Write channels can. 0 when the
    // device took the report.
    virtual int SendFeature(const uint8_t* data, size_t length) = 0;
    // Blocks for the next report the device sends, as the device sends it (report ID first
    // when the device numbers its reports). -ENODEV when the device is gone, -ECANCELED once
    // Wake was called.
    virtual int ReceiveReport(std::vector<uint8_t>& report) = 0;
    // Makes a blocked ReceiveReport return, and every later one.
    void Wake();

    HidAccess access = HidAccess::Probe;
    HidAttributes attributes;
    bool usesReportIds = false;
    HidCollectionInfo collection;
    // Set once a failed read was traced, so that a gone device is reported once.
    std::atomic<bool> readFailureTraced{false};

protected:
    // Takes over fd (the device node or the socket, or none for a probe) and the wake-up
    // descriptor from MakeWakeFd that a blocked read also waits on.
    HidChannel(UniqueFd fd, UniqueFd wakeFd);

    UniqueFd m_fd;
    UniqueFd m_wakeFd;
};

// The wake-up descriptor of a channel; 0, or -errno when none could be made (the open then
// fails: a channel without it could never be woken).
int MakeWakeFd(UniqueFd* wakeFd);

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
std::vector<std::string> VirtualEnumerate(std::vector<HidUnreachableMouse>* unreachable);
std::unique_ptr<HidChannel> VirtualOpen(const HidInterfacePath& path, HidAccess access,
                                        int* openError);
