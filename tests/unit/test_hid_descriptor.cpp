#include "platform/hid_descriptor.h"

#include "sim_device.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct Expected {
    uint16_t usagePage, usage, input, output, feature;
    Bytes inputIds;
};

void ExpectCollections(const Bytes& descriptor, bool usesIds, const std::vector<Expected>& want)
{
    auto info = ParseHidDescriptor(descriptor.data(), descriptor.size());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->usesReportIds, usesIds);
    ASSERT_EQ(info->collections.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("collection " + std::to_string(i + 1));
        const HidCollectionInfo& c = info->collections[i];
        EXPECT_EQ(c.usagePage, want[i].usagePage);
        EXPECT_EQ(c.usage, want[i].usage);
        EXPECT_EQ(c.inputReportByteLength, want[i].input);
        EXPECT_EQ(c.outputReportByteLength, want[i].output);
        EXPECT_EQ(c.featureReportByteLength, want[i].feature);
        EXPECT_EQ(c.inputReportIds, want[i].inputIds);
    }
}

// A plain three-button boot mouse without report IDs: 3 button bits, 5 padding bits, X and Y.
const Bytes BOOT_MOUSE = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00,
                          0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01,
                          0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05,
                          0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81,
                          0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};

// A keyboard (report 1: 8 input bytes, LED output byte) and consumer keys (report 2: one
// 16-bit usage) on one node.
const Bytes KEYBOARD_WITH_IDS = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00,
    0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x05, 0x08,
    0x19, 0x01, 0x29, 0x05, 0x95, 0x05, 0x75, 0x01, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01,
    0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x15, 0x00, 0x25, 0x65, 0x95, 0x06, 0x75, 0x08, 0x81, 0x00,
    0xC0,
    // consumer control
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x15, 0x00, 0x26, 0xFF, 0x03, 0x19, 0x00, 0x2A,
    0xFF, 0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0};

// Three vendor collections on one node: two input reports of different length in the first, a
// usage with its page in its four bytes and two feature reports in the second, a nested
// collection with Push/Pop around an output report in the third.
const Bytes VENDOR_NODE = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,                   // page FF00, usage 1
    0x75, 0x08, 0x85, 0x08, 0x95, 0x02, 0x09, 0x02, 0x81, 0x02, //   report 8: 2 bytes in
    0x85, 0x06, 0x95, 0x08, 0x09, 0x03, 0x81, 0x02,             //   report 6: 8 bytes in
    0xC0,                                                       //
    0x05, 0x01, 0x0B, 0x01, 0x00, 0x01, 0xFF, 0xA1, 0x01,       // usage FF01:0001, page 1 set
    0x85, 0x07, 0x95, 0x08, 0x09, 0x01, 0xB1, 0x02,             //   report 7: 8 bytes feature
    0x85, 0x09, 0x95, 0x20, 0x09, 0x01, 0xB1, 0x02,             //   report 9: 32 bytes feature
    0xC0,                                                       //
    0x06, 0x02, 0xFF, 0x09, 0x05, 0xA1, 0x01,                   // page FF02, usage 5
    0xA4, 0x85, 0x0A, 0x75, 0x01, 0x95, 0x03, 0x09, 0x01,       //   push; report 10: 3 bits
    0xA1, 0x02, 0x91, 0x02, 0xC0,                               //   out, in a nested collection
    0xB4, 0x95, 0x3F, 0x09, 0x01, 0x91, 0x02,                   //   pop (8-bit size): 63 bytes
    0xC0};

} // namespace

TEST(HidDescriptor, CollectionsUsagesAndWindowsByteLengths)
{
    // Lengths count the report ID byte, also when the device uses none.
    ExpectCollections(BOOT_MOUSE, false, {{0x01, 0x02, 4, 0, 0, {0}}});
    ExpectCollections(KEYBOARD_WITH_IDS, true,
                      {{0x01, 0x06, 9, 2, 0, {1}}, {0x0C, 0x01, 3, 0, 0, {2}}});
    // The Pop brings back report ID 9 and size 8 as well, so the 63 output bytes form report 9
    // (63 + 1 bytes) while report 10 keeps its 3 bits (1 + 1 bytes).
    ExpectCollections(VENDOR_NODE, true,
                      {{0xFF00, 0x01, 9, 0, 0, {6, 8}},
                       {0xFF01, 0x01, 0, 0, 33, {}},
                       {0xFF02, 0x05, 0, 64, 0, {}}});
}

TEST(HidDescriptor, VirtualMouseOffersTheTwoVendorChannels)
{
    const Bytes& descriptor = SimDevice::ReportDescriptor();
    ExpectCollections(descriptor, true,
                      {{0x01, 0x02, 7, 0, 0, {1}},
                       {0x01, 0x06, 9, 2, 0, {2}},
                       {0xFF00, 0x01, 9, 0, 0, {6}},
                       {0xFF01, 0x01, 0, 0, 9, {}}});
}

TEST(HidDescriptor, LongItemsAreSkipped)
{
    Bytes descriptor = {0xFE, 0x02, 0x10, 0xAA, 0xBB};
    descriptor.insert(descriptor.end(), BOOT_MOUSE.begin(), BOOT_MOUSE.end());
    ExpectCollections(descriptor, false, {{0x01, 0x02, 4, 0, 0, {0}}});
}

TEST(HidDescriptor, HugeReportsSaturateInsteadOfWrapping)
{
    // Report size and count of 0xFFFFFFFF each: 2^64 bits would wrap a naive product.
    Bytes descriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF,
                        0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02, 0xC0};
    ExpectCollections(descriptor, false, {{0xFF00, 0x01, 0xFFFF, 0, 0, {0}}});
}

TEST(HidDescriptor, MalformedDescriptorsAreRejected)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"item cut short", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x26, 0xFF}},
        {"four-byte item cut short", {0x07, 0x00, 0x00}},
        {"end collection without collection", {0x05, 0x01, 0xC0}},
        {"collection left open", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}},
        {"report ID 0", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x00, 0xC0}},
        {"report ID above 255", {0xA1, 0x01, 0x86, 0x00, 0x01, 0xC0}},
        {"pop without push", {0xB4}},
        {"long item cut short", {0xFE, 0x05, 0x00, 0x01}},
        {"long item without size", {0xFE}},
        {"nesting too deep", Bytes(33 * 2, 0xA1)},
        {"push stack too deep", Bytes(17, 0xA4)},
        {"longer than 4096 bytes", Bytes(4097, 0x00)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ParseHidDescriptor(c.bytes.data(), c.bytes.size()).has_value()) << c.name;
}
