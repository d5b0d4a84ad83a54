// What the hidraw backend reads from sysfs, on a fake tree laid out like the kernel's:
// <syspath>/device is the HID device with its uevent and report_descriptor.
#include "core/platform/hid/hid_hidraw.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A vendor collection with input report 6 (8 bytes) and a feature collection with report 7.
const std::string TWO_COLLECTIONS = {
    '\x06', '\x00', '\xFF', '\x09', '\x01', '\xA1', '\x01', '\x85', '\x06', '\x75', '\x08', '\x95',
    '\x08', '\x09', '\x01', '\x81', '\x02', '\xC0', '\x06', '\x01', '\xFF', '\x09', '\x01', '\xA1',
    '\x01', '\x85', '\x07', '\x95', '\x08', '\x09', '\x01', '\xB1', '\x02', '\xC0'};

// Builds one fake node below the root and returns its syspath, the folder above device. A null
// pointer leaves that file out altogether, which is not the same as an empty file.
std::string MakeNode(const TempDir& root, const std::string& name, const std::string* uevent,
                     const std::string* descriptor)
{
    std::filesystem::path device = root.Path() / name / "device";
    std::filesystem::create_directories(device);
    if (uevent)
        WriteWholeFile((device / "uevent").string(), *uevent);
    if (descriptor)
        WriteWholeFile((device / "report_descriptor").string(), *descriptor);
    return (root.Path() / name).string();
}

} // namespace

TEST(HidrawSysfs, ReadsIdsAndCollectionsWithoutOpeningTheNode)
{
    TempDir root;
    // HID_ID holds bus, vendor and product in hexadecimal; bus 0003 is USB.
    std::string uevent = "DRIVER=hid-generic\nHID_ID=0003:00001209:0000ABCD\n"
                         "HID_NAME=Test Mouse\nHID_PHYS=usb-0000:00:14.0-1/input1\n";
    auto node =
        ReadHidrawNode(MakeNode(root, "hidraw3", &uevent, &TWO_COLLECTIONS), "/dev/hidraw3");
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->attributes.vendorId, 0x1209);
    EXPECT_EQ(node->attributes.productId, 0xABCD);
    ASSERT_EQ(node->descriptor.collections.size(), 2u);
    // Eight data bytes and the report ID make 9. The second collection sets only its report count:
    // the size of 8 bits is a global item and carries over from the first.
    EXPECT_EQ(node->descriptor.collections[1].featureReportByteLength, 9);
    // Collections are numbered from 1 in the descriptor's order, with two digits.
    EXPECT_EQ(HidrawInterfacePaths(*node),
              (std::vector<std::string>{"hidraw:/dev/hidraw3#col01", "hidraw:/dev/hidraw3#col02"}));
}

TEST(HidrawSysfs, NodesThatCannotBeInspectedAreLeftOut)
{
    struct Case {
        const char* name;
        std::optional<std::string> uevent;
        std::optional<std::string> descriptor;
    };
    // Each case spoils one thing and keeps the rest valid. The vendor ID 00012209 does not fit 16
    // bits and must not be cut to 2209. The first 20 bytes of the descriptor hold the whole first
    // collection and then an item that lacks its second data byte. The 5000 zero bytes exceed the
    // parser's limit of 4096.
    const std::vector<Case> cases = {
        {"no uevent", std::nullopt, TWO_COLLECTIONS},
        {"no descriptor", "HID_ID=0003:00001209:00000001\n", std::nullopt},
        {"no HID_ID", "DRIVER=hid-generic\n", TWO_COLLECTIONS},
        {"HID_ID cut short", "HID_ID=0003:00001209\n", TWO_COLLECTIONS},
        {"vendor ID too wide", "HID_ID=0003:00012209:00000001\n", TWO_COLLECTIONS},
        {"product ID with junk", "HID_ID=0003:00001209:0000000Z1\n", TWO_COLLECTIONS},
        {"broken descriptor", "HID_ID=0003:00001209:00000001\n", TWO_COLLECTIONS.substr(0, 20)},
        {"oversized descriptor", "HID_ID=0003:00001209:00000001\n", std::string(5000, '\0')},
    };
    TempDir root;
    for (const Case& c : cases) {
        // The case's name is also its folder, so no case sees the files of another.
        std::string syspath = MakeNode(root, c.name, c.uevent ? &*c.uevent : nullptr,
                                       c.descriptor ? &*c.descriptor : nullptr);
        EXPECT_FALSE(ReadHidrawNode(syspath, "/dev/hidraw0").has_value()) << c.name;
    }
}
