#include "core/device/device_link.h"

#include "core/device/device_window.h"
#include "core/device/feature_reports.h"
#include "core/model/settings_model.h"

#include <algorithm>
#include <memory>

std::atomic<HidHandle> g_hReadChannel{HID_HANDLE_UNSET};
std::atomic<HidHandle> g_hWriteChannel{HID_HANDLE_UNSET};
std::mutex g_deviceLinkMutex;
HidCaps g_readCaps;
HidCaps g_writeCaps;
std::string g_devicePath;

namespace {

std::unique_ptr<HidMonitor> g_monitor; // window thread only
std::string g_deniedNode;              // guarded by g_deviceLinkMutex

// Device notifications arrive on the monitor's thread; the window thread handles them.
void WatchDeviceChanges()
{
    if (g_monitor)
        return;
    g_monitor = std::make_unique<HidMonitor>([](HidChange change, const std::string& path) {
        PostToWindowThread([change, path] { OnDeviceChange(change, path); });
    });
}

// "hidraw:/dev/hidraw3#col02" names the node /dev/hidraw3: what a user finds in /dev.
std::string NodeOf(const std::string& interfacePath)
{
    const size_t start = interfacePath.find(':') + 1;
    const size_t end = interfacePath.rfind('#');
    return interfacePath.substr(start, end == std::string::npos ? end : end - start);
}

HidHandle OpenChannel(const std::string& path, HidAccess access)
{
    int openError = 0;
    const HidHandle handle = HidOpen(path, access, &openError);
    if (handle == HID_HANDLE_FAILED && HidIsPermissionError(openError)) {
        std::lock_guard lock(g_deviceLinkMutex);
        g_deniedNode = NodeOf(path);
    }
    return handle;
}

bool IsMouse(HidHandle probe)
{
    HidAttributes attributes;
    return HidGetAttributes(probe, &attributes) && attributes.vendorId == DEVICE_VENDOR_ID &&
           attributes.productId == DEVICE_PRODUCT_ID;
}

} // namespace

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

bool FindMouse()
{
    {
        std::lock_guard lock(g_deviceLinkMutex);
        g_deniedNode.clear();
    }
    const std::vector<std::string> interfaces = HidEnumerateInterfaces();
    for (int index = 0; index < MAX_INTERFACES; ++index) {
        if (static_cast<size_t>(index) >= interfaces.size())
            continue; // no interface at this index
        const std::string& path = interfaces[index];
        const HidHandle probe = HidOpen(path, HidAccess::Probe);
        g_devicePresent = 0;
        if (!IsMouse(probe)) {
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
        WatchDeviceChanges();
        if (haveCaps && caps.usage == CHANNEL_USAGE) {
            if (caps.usagePage == READ_USAGE_PAGE) {
                {
                    std::lock_guard lock(g_deviceLinkMutex);
                    g_readCaps = caps;
                }
                g_hReadChannel = OpenChannel(path, HidAccess::Read);
            } else if (caps.usagePage == WRITE_USAGE_PAGE) {
                {
                    std::lock_guard lock(g_deviceLinkMutex);
                    g_writeCaps = caps;
                }
                g_hWriteChannel = OpenChannel(path, HidAccess::Write);
            }
        }
        if (g_hReadChannel != HID_HANDLE_UNSET && g_hWriteChannel != HID_HANDLE_UNSET)
            break;
    }
    return g_devicePresent != 0;
}

void StopWatchingDeviceChanges()
{
    g_monitor.reset();
}

void CloseMouseChannels()
{
    for (auto* channel : {&g_hReadChannel, &g_hWriteChannel}) {
        const HidHandle handle = channel->exchange(HID_HANDLE_UNSET);
        if (handle != HID_HANDLE_UNSET && handle != HID_HANDLE_FAILED)
            HidClose(handle);
    }
    std::lock_guard lock(g_deviceLinkMutex);
    g_readCaps = {};
    g_writeCaps = {};
    g_devicePath.clear();
    g_deniedNode.clear();
    g_devicePresent = 0;
}

bool MatchesMouseInterface(const std::string& interfacePath)
{
    std::lock_guard lock(g_deviceLinkMutex);
    return !g_devicePath.empty() && HidSamePath(interfacePath, g_devicePath);
}

bool OnDeviceChange(HidChange change, const std::string& interfacePath)
{
    if (!MatchesMouseInterface(interfacePath))
        return true;
    if (change == HidChange::Arrival) {
        if (g_devicePresent == 0)
            g_devicePresent = FindMouse() ? 1 : 0;
    } else {
        g_devicePresent = 0;
        ExitDriver();
    }
    return true;
}

std::string DeniedMouseNode()
{
    std::lock_guard lock(g_deviceLinkMutex);
    return g_deniedNode;
}

std::string PermissionMessage(const std::string& node, bool english)
{
    // The rule ships as 60-tz608.rules (installed in /usr/lib/udev/rules.d, or written by the
    // build into its packaging folder).
    constexpr const char* STEPS =
        "sudo cp 60-tz608.rules /etc/udev/rules.d/ && sudo udevadm control --reload && "
        "sudo udevadm trigger";
    if (english)
        return "The 【TZ-608】USB Mouse was found (" + node +
               "), but this user may not open it.\nInstall the udev rule 60-tz608.rules to "
               "grant access:\n" +
               STEPS + "\nor plug the mouse in again after copying the rule.";
    return "已找到【TZ-608】USB鼠标（" + node +
           "），但当前用户无权打开它。\n请安装 udev 规则 60-tz608.rules 以授予访问权限：\n" +
           STEPS + "\n复制规则后也可以重新插拔鼠标。";
}
