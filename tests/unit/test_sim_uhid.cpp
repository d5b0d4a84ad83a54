#include "sim_uhid.h"

#include "core/platform/hid/hid_descriptor.h"
#include "sim_device.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// The virtual mouse's descriptor comes apart into its four collections, each a descriptor of
// its own with the usage and report lengths it had in the whole; together they are the whole.
TEST(SimUhidSplit, TheMouseDescriptorSplitsIntoItsCollections)
{
    const Bytes& whole = SimDevice::ReportDescriptor();
    auto wholeInfo = ParseHidDescriptor(whole.data(), whole.size());
    ASSERT_TRUE(wholeInfo.has_value());

    auto pieces = SplitTopLevelCollections(whole);
    ASSERT_EQ(pieces.size(), wholeInfo->collections.size());
    Bytes joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE("collection " + std::to_string(i + 1));
        auto info = ParseHidDescriptor(pieces[i].data(), pieces[i].size());
        ASSERT_TRUE(info.has_value());
        ASSERT_EQ(info->collections.size(), 1u);
        const HidCollectionInfo& alone = info->collections[0];
        const HidCollectionInfo& inWhole = wholeInfo->collections[i];
        EXPECT_EQ(alone.usagePage, inWhole.usagePage);
        EXPECT_EQ(alone.usage, inWhole.usage);
        EXPECT_EQ(alone.inputReportByteLength, inWhole.inputReportByteLength);
        EXPECT_EQ(alone.outputReportByteLength, inWhole.outputReportByteLength);
        EXPECT_EQ(alone.featureReportByteLength, inWhole.featureReportByteLength);
        joined.insert(joined.end(), pieces[i].begin(), pieces[i].end());
    }
    EXPECT_EQ(joined, whole);
}

TEST(SimUhidSplit, ItemsAreWalkedByTheirSize)
{
    struct Case {
        const char* what;
        Bytes descriptor;
        size_t pieces;
    };
    const Case cases[] = {
        // 0xC0 and 0xA1 inside item data are data, not collection items.
        {"collection bytes as item data",
         {0x06, 0xA1, 0xC0, 0xA1, 0x01, 0x26, 0xC0, 0xA1, 0xC0},
         1},
        // A long item (0xFE, size, tag, data) is skipped whole.
        {"long item", {0xA1, 0x01, 0xFE, 0x02, 0x10, 0xC0, 0xA1, 0xC0, 0xA1, 0x01, 0xC0}, 2},
        {"nested collections", {0xA1, 0x01, 0xA1, 0x00, 0xC0, 0xC0, 0xA1, 0x01, 0xC0}, 2},
        {"truncated item", {0xA1, 0x01, 0xC0, 0x26, 0xFF}, 0},
        {"truncated long item", {0xA1, 0x01, 0xC0, 0xFE}, 0},
        {"End Collection without Collection", {0xC0, 0xA1, 0x01, 0xC0}, 0},
        {"collection left open", {0xA1, 0x01, 0xA1, 0x00, 0xC0}, 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitTopLevelCollections(c.descriptor).size(), c.pieces) << c.what;
}

} // namespace
