// The hidraw backend: the kernel's hidraw nodes, found with libudev, read and written directly.
#include "core/platform/hid/hid_hidraw.h"
#include "core/platform/hid/hid_channel.h"
#include "core/platform/files/text_lines.h"
#include "core/platform/hid/udev_handles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/hidraw.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries reports between callers and one hidraw node. Both transfers return 0 or a negative
// errno. HidrawOpen leaves m_fd empty for a probe, so on such a channel they return -EBADF.
class HidrawChannel : public HidChannel {
public:
    HidrawChannel(UniqueFd fd, UniqueFd wakeFd) : HidChannel(std::move(fd), std::move(wakeFd)) {}

    int SendFeature(const uint8_t* data, size_t length) override
    {
        if (!m_fd)
            return -EBADF;
        // HIDIOCSFEATURE packs the length into a narrow field of the request number, so it has to
        // be bounded before the request is built.
        if (length > HID_MAX_DESCRIPTOR_SIZE)
            return -EMSGSIZE;
        // The ioctl may write into the buffer, so it gets a copy of its own.
        std::vector<uint8_t> report(data, data + length);
        while (ioctl(m_fd.Get(), HIDIOCSFEATURE(length), report.data()) < 0) {
            if (errno != EINTR)
                return -errno;
        }
        return 0;
    }

    int ReceiveReport(std::vector<uint8_t>& report) override
    {
        // Held for the whole wait, so a second reader blocks until the first one returns.
        // SendFeature does not take it and can run while a read is waiting.
        std::lock_guard lock(m_readMutex);
        if (!m_fd)
            return -EBADF;
        for (;;) {
            pollfd fds[2] = {{m_fd.Get(), POLLIN, 0}, {m_wakeFd.Get(), POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return -errno;
            }
            // Checked before the node, so a cancel wins over a report that is already there. The
            // wake descriptor is not drained here; a signal left in it ends the next call too.
            if (fds[1].revents & POLLIN)
                return -ECANCELED;
            uint8_t buffer[HID_MAX_DESCRIPTOR_SIZE];
            // Also reached when poll reports only an error or hangup on the node: read then turns
            // that into an errno or 0. One read yields one report, never several joined together.
            ssize_t n = read(m_fd.Get(), buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n < 0)
                return -errno;
            if (n == 0)
                return -ENODEV; // the device is gone
            report.assign(buffer, buffer + n);
            return 0;
        }
    }

private:
    std::mutex m_readMutex;
};

// Reads in chunks until the data ends, because the size sysfs states for an attribute says nothing
// about its content.
std::optional<std::string> ReadSysfsFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[1024];
    // The last, short read puts the stream in a failed state but still delivers bytes, hence
    // gcount. A file of 1500 bytes arrives as 1024 and then 476; the third read gives 0 and ends
    // the loop.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(file.gcount()));
        // Stops only after the limit is exceeded. An oversized descriptor therefore stays
        // oversized and ParseHidDescriptor rejects it, instead of parsing one cut to an acceptable
        // length.
        if (bytes.size() > HID_MAX_DESCRIPTOR_SIZE + 1)
            break;
    }
    return bytes;
}

// HID_ID=0003:00001209:00000001 (bus, vendor, product in hex).
std::optional<HidAttributes> ParseHidId(const std::string& uevent)
{
    for (std::string_view view : SplitLines(uevent)) {
        if (view.rfind("HID_ID=", 0) != 0)
            continue;
        // sscanf needs a terminated string, which a view into the text does not provide.
        const std::string line(view);
        unsigned bus = 0, vendor = 0, product = 0;
        char tail = 0;
        // The %c catches anything after the product: exactly 3 conversions means the line ended
        // there, 4 means trailing characters. The example above yields vendor 0x1209 and product
        // 0x0001. Values beyond 16 bits are refused, as the casts below would cut them.
        if (std::sscanf(line.c_str() + 7, "%x:%x:%x%c", &bus, &vendor, &product, &tail) != 3 ||
            vendor > 0xFFFF || product > 0xFFFF)
            return std::nullopt;
        return HidAttributes{static_cast<uint16_t>(vendor), static_cast<uint16_t>(product)};
    }
    return std::nullopt;
}

// The digits at the end of the name: "/dev/hidraw12" gives 12. A name without them gives -1 and
// sorts first; so does one with more than 6 digits, which keeps std::stoi within range.
int NodeNumber(const std::string& devnode)
{
    size_t digits = devnode.find_last_not_of("0123456789");
    std::string number = devnode.substr(digits == std::string::npos ? 0 : digits + 1);
    return number.empty() || number.size() > 6 ? -1 : std::stoi(number);
}

} // namespace

std::optional<HidrawNode> ReadHidrawNode(const std::string& syspath, const std::string& devnode)
{
    auto uevent = ReadSysfsFile(syspath + "/device/uevent");
    auto descriptorBytes = ReadSysfsFile(syspath + "/device/report_descriptor");
    if (!uevent || !descriptorBytes)
        return std::nullopt;
    auto attributes = ParseHidId(*uevent);
    auto descriptor = ParseHidDescriptor(reinterpret_cast<const uint8_t*>(descriptorBytes->data()),
                                         descriptorBytes->size());
    // A node is either complete or left out, so callers never meet one with only its IDs or only
    // its collections.
    if (!attributes || !descriptor)
        return std::nullopt;
    return HidrawNode{devnode, *attributes, std::move(*descriptor)};
}

// A failure of libudev gives the same empty list as a system without hidraw nodes.
std::vector<HidrawNode> ListHidrawNodes()
{
    std::vector<HidrawNode> nodes;
    UdevContext context(udev_new());
    if (!context)
        return nodes;
    UdevEnumerate enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return nodes;
    // The entries belong to enumerate, which has to outlive the loop.
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        UdevDevice device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        const char* devnode = udev_device_get_devnode(device.get());
        if (devnode == nullptr)
            continue;
        if (auto node = ReadHidrawNode(udev_device_get_syspath(device.get()), devnode))
            nodes.push_back(std::move(*node));
    }
    // Compares numbers because text order would put hidraw10 before hidraw2.
    std::stable_sort(nodes.begin(), nodes.end(), [](const HidrawNode& a, const HidrawNode& b) {
        return NodeNumber(a.devnode) < NodeNumber(b.devnode);
    });
    return nodes;
}

std::optional<HidrawNode> FindHidrawNode(const std::string& devnode)
{
    struct stat info {};
    // stat follows symbolic links, and the lookup below goes by device number, so a link to a node
    // works as well. The result keeps the name the caller gave.
    if (stat(devnode.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return std::nullopt;
    UdevContext context(udev_new());
    if (!context)
        return std::nullopt;
    UdevDevice device(udev_device_new_from_devnum(context.get(), 'c', info.st_rdev));
    if (!device)
        return std::nullopt;
    // Other character devices, such as /dev/null, get this far and are turned away here.
    const char* subsystem = udev_device_get_subsystem(device.get());
    if (subsystem == nullptr || std::string(subsystem) != "hidraw")
        return std::nullopt;
    return ReadHidrawNode(udev_device_get_syspath(device.get()), devnode);
}

std::vector<std::string> HidrawInterfacePaths(const HidrawNode& node)
{
    std::vector<std::string> paths;
    // Collections are numbered from 1 in paths; HidrawOpen subtracts the 1 again.
    for (size_t i = 1; i <= node.descriptor.collections.size(); ++i)
        paths.push_back(FormatInterfacePath(HidBackend::Hidraw, node.devnode, static_cast<int>(i)));
    return paths;
}

std::vector<std::string> HidrawEnumerate()
{
    std::vector<std::string> paths;
    for (const HidrawNode& node : ListHidrawNodes()) {
        auto more = HidrawInterfacePaths(node);
        paths.insert(paths.end(), more.begin(), more.end());
    }
    return paths;
}

std::unique_ptr<HidChannel> HidrawOpen(const HidInterfacePath& path, HidAccess access,
                                       int* openError)
{
    // Everything the channel tells about the device comes from sysfs, so it is known before the
    // node is opened. On failure *openError receives a positive errno value.
    auto node = FindHidrawNode(path.location);
    if (!node || static_cast<size_t>(path.collection) > node->descriptor.collections.size()) {
        *openError = ENOENT;
        return nullptr;
    }
    UniqueFd wakeFd;
    if (int error = MakeWakeFd(&wakeFd); error < 0) {
        *openError = -error;
        return nullptr;
    }
    UniqueFd fd;
    // A probe never opens the node and so needs no access rights to it.
    if (access != HidAccess::Probe) {
        fd.Reset(open(path.location.c_str(),
                      (access == HidAccess::Read ? O_RDONLY : O_WRONLY) | O_CLOEXEC));
        if (!fd) {
            *openError = errno;
            return nullptr;
        }
    }
    auto channel = std::make_unique<HidrawChannel>(std::move(fd), std::move(wakeFd));
    channel->attributes = node->attributes;
    channel->usesReportIds = node->descriptor.usesReportIds;
    channel->collection = node->descriptor.collections[path.collection - 1];
    return channel;
}
