#include "core/device/device_link.h"

#include "core/device/device_thread_control.h"
#include "core/device/device_window.h"
#include "core/model/settings_model.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

std::atomic<HidHandle> g_hReadChannel{HID_HANDLE_UNSET};
std::atomic<HidHandle> g_hWriteChannel{HID_HANDLE_UNSET};
std::mutex g_deviceLinkMutex;
HidCaps g_readCaps;
HidCaps g_writeCaps;
std::string g_devicePath;

namespace {

std::unique_ptr<HidMonitor> g_monitor; // window thread only
// Guarded by g_deviceLinkMutex: the mouse's node when the last walk met it without access
// rights, or while another process drives it; the claims on the mouse's devices, by location.
std::string g_deniedNode;
std::string g_busyNode;
std::map<std::string, UniqueFd> g_claims;

// Claims the device of an interface for this process, once; false (and the node noted) when it
// is another process's or may not be opened.
bool ClaimDevice(const std::string& path)
{
    const std::string location = HidInterfaceLocation(path);
    std::lock_guard lock(g_deviceLinkMutex);
    if (g_claims.count(location) != 0)
        return true;
    int error = 0;
    UniqueFd claim = HidClaimDevice(path, &error);
    if (!claim) {
        if (error == EWOULDBLOCK)
            g_busyNode = location;
        else if (HidIsPermissionError(error))
            g_deniedNode = location;
        return false;
    }
    g_claims.emplace(location, std::move(claim));
    return true;
}

HidHandle OpenChannel(const std::string& path, HidAccess access)
{
    // Nothing is opened, so nothing is sent, on a mouse that another process drives.
    if (!ClaimDevice(path))
        return HID_HANDLE_FAILED;
    int openError = 0;
    const HidHandle handle = HidOpen(path, access, &openError);
    if (handle == HID_HANDLE_FAILED && HidIsPermissionError(openError)) {
        std::lock_guard lock(g_deviceLinkMutex);
        g_deniedNode = HidInterfaceLocation(path);
    }
    return handle;
}

// Puts a freshly opened channel in place and closes the one it replaces, which also ends a
// read blocked on the old one.
void ReplaceChannel(std::atomic<HidHandle>& channel, HidHandle handle)
{
    const HidHandle old = channel.exchange(handle);
    if (HidIsOpen(old) && old != handle)
        HidClose(old);
    // The reader sleeps while it has no channel.
    WakeDeviceThreads();
}

} // namespace

bool IsTz608Mouse(HidHandle probe)
{
    HidAttributes attributes;
    return HidGetAttributes(probe, &attributes) && attributes.vendorId == DEVICE_VENDOR_ID &&
           attributes.productId == DEVICE_PRODUCT_ID;
}

size_t ReadTransferLength()
{
    std::lock_guard lock(g_deviceLinkMutex);
    return std::min<size_t>(g_readCaps.inputReportByteLength, REPORT_BUFFER_SIZE);
}

size_t WriteTransferLength()
{
    std::lock_guard lock(g_deviceLinkMutex);
    return std::min<size_t>(g_writeCaps.featureReportByteLength, REPORT_BUFFER_SIZE);
}

bool WriteChannelFailed()
{
    return g_hWriteChannel.load() == HID_HANDLE_FAILED;
}

bool FindMouse()
{
    {
        std::lock_guard lock(g_deviceLinkMutex);
        g_deniedNode.clear();
        g_busyNode.clear();
    }
    const std::vector<std::string> interfaces = HidEnumerateInterfaces();
    const size_t count = std::min<size_t>(interfaces.size(), MAX_INTERFACES);
    for (size_t index = 0; index < count; ++index) {
        const std::string& path = interfaces[index];
        const HidHandle probe = HidOpen(path, HidAccess::Probe);
        g_devicePresent = 0;
        if (!IsTz608Mouse(probe)) {
            HidClose(probe);
            continue;
        }

        g_devicePresent = 1;
        HidCaps caps;
        const bool haveCaps = HidGetCaps(probe, &caps);
        HidClose(probe);
        {
            std::lock_guard lock(g_deviceLinkMutex);
            g_devicePath = path;
        }
        if (haveCaps && caps.usage == CHANNEL_USAGE) {
            if (caps.usagePage == READ_USAGE_PAGE) {
                {
                    std::lock_guard lock(g_deviceLinkMutex);
                    g_readCaps = caps;
                }
                ReplaceChannel(g_hReadChannel, OpenChannel(path, HidAccess::Read));
            } else if (caps.usagePage == WRITE_USAGE_PAGE) {
                {
                    std::lock_guard lock(g_deviceLinkMutex);
                    g_writeCaps = caps;
                }
                ReplaceChannel(g_hWriteChannel, OpenChannel(path, HidAccess::Write));
            }
        }
        // A channel that failed to open is not found: the walk goes on, and a later one
        // tries it again.
        if (MouseChannelsOpen())
            break;
    }
    return g_devicePresent != 0;
}

void StartWatchingDeviceChanges(HidChangeCallback onChange)
{
    if (g_monitor)
        return;
    // Notifications arrive on the monitor's thread; the window thread handles them.
    g_monitor = std::make_unique<HidMonitor>(
        [onChange = std::move(onChange)](HidChange change, const std::string& path) {
            PostToWindowThread([onChange, change, path] { onChange(change, path); });
        });
}

bool IsWatchingDeviceChanges()
{
    return g_monitor != nullptr;
}

void StopWatchingDeviceChanges()
{
    g_monitor.reset();
}

void CloseMouseChannels()
{
    for (auto* channel : {&g_hReadChannel, &g_hWriteChannel})
        ReplaceChannel(*channel, HID_HANDLE_UNSET);
    std::lock_guard lock(g_deviceLinkMutex);
    g_readCaps = {};
    g_writeCaps = {};
    g_devicePath.clear();
    g_deniedNode.clear();
    g_busyNode.clear();
    g_claims.clear();
    g_devicePresent = 0;
}

bool MouseChannelsOpen()
{
    return HidIsOpen(g_hReadChannel) && HidIsOpen(g_hWriteChannel);
}

bool HasMouseIds(const std::string& interfacePath)
{
    const HidHandle probe = HidOpen(interfacePath, HidAccess::Probe);
    const bool mouse = IsTz608Mouse(probe);
    HidClose(probe);
    return mouse;
}

bool IsDrivenMouseNode(const std::string& interfacePath)
{
    std::lock_guard lock(g_deviceLinkMutex);
    return g_claims.count(HidInterfaceLocation(interfacePath)) != 0;
}

bool MatchesMouseInterface(const std::string& interfacePath)
{
    std::lock_guard lock(g_deviceLinkMutex);
    return !g_devicePath.empty() && HidSamePath(interfacePath, g_devicePath);
}

std::string DeniedMouseNode()
{
    std::lock_guard lock(g_deviceLinkMutex);
    return g_deniedNode;
}

std::string BusyMouseNode()
{
    std::lock_guard lock(g_deviceLinkMutex);
    return g_busyNode;
}
