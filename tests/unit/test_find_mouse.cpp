#include "core/device/device_link.h"
#include "core/device/device_window.h"
#include "core/session/device_startup.h"
#include "core/session/exit_driver.h"
#include "core/session/hot_plug.h"

#include "fake_virtual_mouse.h"
#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr FakeCollection READ_COLLECTION = {0xFF00, 1, 6, false};
constexpr FakeCollection WRITE_COLLECTION = {0xFF01, 1, 7, true};
constexpr FakeCollection KEYBOARD_COLLECTION = {0x0001, 6, 2, false};
// Another maker's vendor ID, whichever IDs the build was configured with.
constexpr uint16_t OTHER_VENDOR_ID = DEVICE_VENDOR_ID ^ 0xFFFF;

class FindMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseMouseChannels();
        g_configPath = m_dir.File("config.ini");
        DeviceWindowCallbacks callbacks;
        callbacks.destroyWindow = [this] { ++m_destroyed; };
        SetDeviceWindowCallbacks(callbacks);
    }
    void TearDown() override
    {
        StopWatchingDeviceChanges();
        SetDeviceWindowCallbacks({});
        CloseMouseChannels();
        m_devices.clear();
        g_configPath.clear();
    }

    FakeVirtualMouse& Plug(const std::string& name, std::vector<FakeCollection> collections,
                           uint16_t vendorId = DEVICE_VENDOR_ID,
                           uint16_t productId = DEVICE_PRODUCT_ID)
    {
        m_devices.push_back(std::make_unique<FakeVirtualMouse>(m_dir.File(name + ".sock"), vendorId,
                                                               productId, collections));
        return *m_devices.back();
    }

    std::string Interface(const std::string& name, int collection) const
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "#col%02d", collection);
        return "virtual:" + m_dir.File(name + ".sock") + suffix;
    }

    static bool IsOpen(HidHandle handle)
    {
        return handle != HID_HANDLE_UNSET && handle != HID_HANDLE_FAILED;
    }

    TempDir m_dir;
    ScopedEnv m_virtualDir{"TZ608_VIRTUAL_DIR", m_dir.Path().string()};
    ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
    // ExitDriver must not touch this desktop's pointer speed.
    ScopedEnv m_pointerSettings{"TZ608_POINTER_SETTINGS_FILE", m_dir.File("no-pointer-settings")};
    std::vector<std::unique_ptr<FakeVirtualMouse>> m_devices;
    int m_destroyed = 0;
};

} // namespace

TEST_F(FindMouseTest, OpensBothChannelsOfTheMouse)
{
    FakeVirtualMouse& mouse = Plug("m", {KEYBOARD_COLLECTION, READ_COLLECTION, WRITE_COLLECTION});
    Plug("n", {READ_COLLECTION, WRITE_COLLECTION}, OTHER_VENDOR_ID, 0x5678); // another device

    EXPECT_TRUE(FindMouse());
    EXPECT_TRUE(IsOpen(g_hReadChannel));
    EXPECT_TRUE(IsOpen(g_hWriteChannel));
    EXPECT_EQ(ReadTransferLength(), 9u);
    EXPECT_EQ(WriteTransferLength(), 9u);
    // The walk ends at the write collection, before the other device.
    EXPECT_TRUE(MatchesMouseInterface(Interface("m", 3)));
    std::string upper = Interface("m", 3);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(MatchesMouseInterface(upper)) << "interface names compare without case";
    EXPECT_FALSE(MatchesMouseInterface(Interface("n", 2)));

    const uint8_t report[9] = {7, 0x11, 1};
    EXPECT_EQ(HidSetFeature(g_hWriteChannel, report, sizeof report), 9);
    ASSERT_EQ(mouse.Features().size(), 1u);
    EXPECT_EQ(mouse.Features()[0][1], 0x11);
}

TEST_F(FindMouseTest, AReadCollectionWithAnotherUsageGivesNoReadChannel)
{
    Plug("m", {{0xFF00, 2, 6, false}, WRITE_COLLECTION});
    EXPECT_TRUE(FindMouse()) << "the mouse was the last interface examined";
    EXPECT_EQ(g_hReadChannel, HID_HANDLE_UNSET);
    EXPECT_TRUE(IsOpen(g_hWriteChannel));
}

TEST_F(FindMouseTest, WithoutBothChannelsTheLastInterfaceExaminedDecides)
{
    Plug("m", {{0xFF00, 2, 6, false}, WRITE_COLLECTION});
    Plug("z", {KEYBOARD_COLLECTION}, OTHER_VENDOR_ID, 0x5678);
    EXPECT_FALSE(FindMouse());
    EXPECT_TRUE(IsOpen(g_hWriteChannel)) << "the channel stays open";
}

TEST_F(FindMouseTest, NoMouseNoChannels)
{
    Plug("a", {READ_COLLECTION, WRITE_COLLECTION}, DEVICE_VENDOR_ID, DEVICE_PRODUCT_ID + 1);
    EXPECT_FALSE(FindMouse());
    EXPECT_EQ(g_hReadChannel, HID_HANDLE_UNSET);
    EXPECT_EQ(g_hWriteChannel, HID_HANDLE_UNSET);
}

TEST_F(FindMouseTest, OnlyTheRemovalOfTheMouseEndsTheUtility)
{
    Plug("m", {READ_COLLECTION, WRITE_COLLECTION});
    g_devicePresent = FindMouse() ? 1 : 0;
    ASSERT_EQ(g_devicePresent, 1);

    EXPECT_TRUE(OnDeviceChange(HidChange::Removal, Interface("other", 2)));
    EXPECT_TRUE(OnDeviceChange(HidChange::Arrival, Interface("m", 2)));
    EXPECT_EQ(g_devicePresent, 1);
    EXPECT_EQ(m_destroyed, 0);

    EXPECT_TRUE(OnDeviceChange(HidChange::Removal, Interface("m", 2)));
    EXPECT_EQ(g_devicePresent, 0);
    EXPECT_EQ(m_destroyed, 1);
}

TEST_F(FindMouseTest, TheMouseComingBackIsFoundAgainAndReplacedChannelsAreClosed)
{
    Plug("m", {READ_COLLECTION, WRITE_COLLECTION});
    ASSERT_TRUE(FindMouse());
    EXPECT_FALSE(IsWatchingDeviceChanges()) << "a walk starts no monitor";
    const HidHandle readBefore = g_hReadChannel;
    const HidHandle writeBefore = g_hWriteChannel;
    EXPECT_TRUE(FindMouse());
    EXPECT_EQ(g_hWriteChannel, writeBefore) << "a second walk ends at the first matching interface";
    ASSERT_TRUE(IsOpen(g_hReadChannel));
    EXPECT_NE(g_hReadChannel, readBefore);
    uint8_t buffer[16];
    EXPECT_EQ(HidRead(readBefore, buffer, sizeof buffer), -EBADF)
        << "the old read channel is closed";
}

// While a channel is not open, every arrival of an interface with the mouse's IDs walks again,
// and the write channel that opens gets the profile at once; in the window and in the background
// start alike. The mouse's collections here sit on two devices that appear one after the other.
TEST_F(FindMouseTest, CollectionsArrivingOneAfterTheOtherEndWithBothChannelsAndTheProfileSent)
{
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background);
        g_backgroundStart = background;
        FakeVirtualMouse& reader = Plug("r", {KEYBOARD_COLLECTION, READ_COLLECTION});
        g_devicePresent = FindMouse() ? 1 : 0;
        EXPECT_TRUE(IsOpen(g_hReadChannel));
        EXPECT_EQ(g_hWriteChannel, HID_HANDLE_UNSET);

        OnDeviceChange(HidChange::Arrival, Interface("other", 1)); // not a device with its IDs
        FakeVirtualMouse& writer = Plug("w", {WRITE_COLLECTION});
        OnDeviceChange(HidChange::Arrival, Interface("w", 1));
        EXPECT_TRUE(IsOpen(g_hReadChannel));
        EXPECT_TRUE(IsOpen(g_hWriteChannel));
        EXPECT_EQ(g_devicePresent, 1);
        EXPECT_EQ(writer.Features().size(), 14u) << "the whole profile";
        EXPECT_TRUE(reader.Features().empty());

        // Both open: a further arrival walks no more, and sends nothing.
        OnDeviceChange(HidChange::Arrival, Interface("w", 1));
        EXPECT_EQ(writer.Features().size(), 14u);
        EXPECT_EQ(m_destroyed, 0);
        CloseMouseChannels();
        m_devices.clear();
    }
    g_backgroundStart = false;
}

// A channel that failed to open is not found: the next arrival of the mouse's interfaces walks
// again, opens it and sends the profile. Here the first open fails because another process
// holds the mouse for a while.
TEST_F(FindMouseTest, AChannelThatFailedToOpenIsOpenedAtTheNextArrival)
{
    FakeVirtualMouse& mouse = Plug("m", {READ_COLLECTION, WRITE_COLLECTION});
    int error = 0;
    UniqueFd otherOwner = HidClaimDevice(Interface("m", 1), &error);
    ASSERT_TRUE(otherOwner) << error;
    g_backgroundStart = true;
    g_devicePresent = FindMouse() ? 1 : 0;
    EXPECT_EQ(g_hWriteChannel, HID_HANDLE_FAILED);

    otherOwner.Reset();
    OnDeviceChange(HidChange::Arrival, Interface("m", 2));
    EXPECT_TRUE(IsOpen(g_hReadChannel));
    EXPECT_TRUE(IsOpen(g_hWriteChannel));
    EXPECT_EQ(mouse.Features().size(), 14u);
    g_backgroundStart = false;
}

// The background start drives the first mouse it finds; when that one goes, the other one still
// plugged in is set up and gets the profile.
TEST_F(FindMouseTest, TheBackgroundStartServesTheOtherMouseWhenTheDrivenOneGoes)
{
    FakeVirtualMouse& first = Plug("a", {READ_COLLECTION, WRITE_COLLECTION});
    FakeVirtualMouse& second = Plug("b", {READ_COLLECTION, WRITE_COLLECTION});
    g_backgroundStart = true;
    ASSERT_TRUE(FindMouse());
    OnDeviceChange(HidChange::Arrival, Interface("a", 1));
    EXPECT_TRUE(first.Features().empty()) << "both channels are open: no walk, nothing sent";
    EXPECT_TRUE(second.Features().empty());

    first.Unplug();
    OnDeviceChange(HidChange::Removal, Interface("a", 1));
    EXPECT_EQ(m_destroyed, 0);
    EXPECT_EQ(g_devicePresent, 1);
    EXPECT_TRUE(IsOpen(g_hWriteChannel));
    EXPECT_EQ(second.Features().size(), 14u);
    // The other collections of the gone mouse go as well: the new one stays.
    OnDeviceChange(HidChange::Removal, Interface("a", 2));
    EXPECT_TRUE(IsOpen(g_hWriteChannel));
    EXPECT_EQ(second.Features().size(), 14u);
    g_backgroundStart = false;
}

TEST_F(FindMouseTest, StartUpWatchesForChangesOnce)
{
    Plug("m", {READ_COLLECTION, WRITE_COLLECTION});
    const StartupConnection connection = ConnectMouseAtStartup();
    ASSERT_EQ(connection.mouse, StartupMouse::Ready);
    EXPECT_TRUE(connection.message);
    EXPECT_TRUE(IsWatchingDeviceChanges());
    EXPECT_EQ(m_destroyed, 0);
}

// A mouse another process drives is present, but gets no channel and so hears nothing from
// this one: start-up says so, and ends as a failed start through ExitDriver, as the window and
// tz608ctl do with that answer.
TEST_F(FindMouseTest, AMouseThatAnotherProcessDrivesIsRefused)
{
    FakeVirtualMouse& mouse = Plug("m", {READ_COLLECTION, WRITE_COLLECTION});
    int error = 0;
    UniqueFd otherOwner = HidClaimDevice(Interface("m", 1), &error);
    ASSERT_TRUE(otherOwner) << error;

    const StartupConnection connection = ConnectMouseAtStartup();
    EXPECT_EQ(connection.mouse, StartupMouse::Unusable);
    EXPECT_EQ(connection.message.id, MessageId::MouseBusy);
    EXPECT_EQ(connection.message.args, std::vector<std::string>{m_dir.File("m.sock")});
    EXPECT_EQ(m_destroyed, 0) << "ending the utility is the caller's";
    ExitDriver();
    // ExitDriver's stop of the device threads takes the read handle back to unset.
    EXPECT_TRUE(g_hReadChannel == HID_HANDLE_FAILED || g_hReadChannel == HID_HANDLE_UNSET);
    EXPECT_EQ(g_hWriteChannel, HID_HANDLE_FAILED);
    EXPECT_EQ(BusyMouseNode(), m_dir.File("m.sock"));
    EXPECT_EQ(m_destroyed, 1);
    EXPECT_TRUE(mouse.Features().empty()) << "not even the exit report";

    // Once the other owner lets go, the mouse is this process's.
    otherOwner.Reset();
    CloseMouseChannels();
    EXPECT_TRUE(FindMouse());
    EXPECT_TRUE(IsOpen(g_hWriteChannel));
    EXPECT_FALSE(HidClaimDevice(Interface("m", 2), &error));
    EXPECT_EQ(error, EWOULDBLOCK);
}
