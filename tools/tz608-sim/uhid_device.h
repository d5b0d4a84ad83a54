// One HID device made through the kernel's uhid driver (/dev/uhid). The kernel treats it as
// any other HID device: a driver binds, a hidraw node appears, feature reports written to that
// node come here as requests, and the input reports sent from here arrive at its readers.
// Closing the device (or ending the process) removes it again, which the system sees as an
// unplug.
#pragma once

#include "core/platform/os/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct UhidIdentity {
    std::string name;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::vector<uint8_t> reportDescriptor;
};

// The kernel's report types, as uhid numbers them.
enum class UhidReportType : uint8_t { Feature = 0, Output = 1, Input = 2 };

// What the device answers. SetReport returns whether the report was taken (a refusal reaches
// the writer as EIO); GetReport returns the report, or nothing to refuse it. Output reports
// (keyboard LEDs and the like) are only passed on.
struct UhidHandlers {
    std::function<bool(UhidReportType type, const uint8_t* data, size_t length)> setReport;
    std::function<bool(UhidReportType type, uint8_t reportId, std::vector<uint8_t>* report)>
        getReport;
    std::function<void(UhidReportType type, const uint8_t* data, size_t length)> output;
};

class UhidDevice {
public:
    // Opens /dev/uhid and creates the device as a USB device. Returns null and a reason when
    // uhid is missing or refuses (no permission, a descriptor it cannot take).
    static std::unique_ptr<UhidDevice> Create(const UhidIdentity& identity, std::string* error);
    ~UhidDevice(); // destroys the device
    UhidDevice(const UhidDevice&) = delete;
    UhidDevice& operator=(const UhidDevice&) = delete;

    // Readable when the kernel has an event for the device; poll it, then call HandleEvent.
    int Fd() const { return m_fd.Get(); }

    // Reads one event and answers it through the handlers. False when the device cannot be
    // read any more.
    bool HandleEvent(const UhidHandlers& handlers);

    // Sends one input report, report ID first when the descriptor numbers its reports.
    bool SendInput(const uint8_t* data, size_t length);

private:
    explicit UhidDevice(UniqueFd fd) : m_fd(std::move(fd)) {}
    UniqueFd m_fd;
};
