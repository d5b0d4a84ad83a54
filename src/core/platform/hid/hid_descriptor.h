// Reader of HID report descriptors: splits a descriptor into its top-level collections and works
// out, for each, the usage and the byte lengths of its reports the way Windows does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Longest descriptor a device may have (the kernel's limit as well).
constexpr size_t HID_MAX_DESCRIPTOR_SIZE = 4096;

struct HidCollectionInfo {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    // Longest report of each kind in bytes, plus one for the report ID; 0 when there is none.
    uint16_t inputReportByteLength = 0;
    uint16_t outputReportByteLength = 0;
    uint16_t featureReportByteLength = 0;
    // The IDs of the collection's input reports, ascending (0 alone when the device uses none).
    std::vector<uint8_t> inputReportIds;
};

struct HidDescriptorInfo {
    bool usesReportIds = false;
    std::vector<HidCollectionInfo> collections;
};

// Returns nothing for a descriptor that is not well formed (a truncated item, an End Collection
// or Pop without its opening item, a collection left open, a report ID of 0, a report without ID
// in a device that numbers its reports, nesting or a push stack deeper than any real device
// uses, more than 4096 bytes).
std::optional<HidDescriptorInfo> ParseHidDescriptor(const uint8_t* data, size_t size);
