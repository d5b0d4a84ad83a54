// The hidraw backend: the kernel's hidraw nodes, found with libudev, read and written directly.
#include "core/platform/hid_hidraw.h"
#include "core/platform/hid_channel.h"
#include "core/platform/text_lines.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <libudev.h>
#include <linux/hidraw.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A Probe channel has an fd of -1, and both operations then return false at once.
class HidrawChannel : public HidChannel {
public:
    explicit HidrawChannel(int fd) : HidChannel(fd) {}

    bool SendFeature(const uint8_t* data, size_t length) override
    {
        if (m_fd < 0 || length > HID_MAX_DESCRIPTOR_SIZE)
            return false;
        // The ioctl may write into the buffer, so it gets a copy of its own.
        std::vector<uint8_t> report(data, data + length);
        // The request code itself carries the length, which is why it is built for each call.
        return ioctl(m_fd, HIDIOCSFEATURE(length), report.data()) >= 0;
    }

    bool ReceiveReport(std::vector<uint8_t>& report) override
    {
        // Held for the whole wait, so a second reader queues behind the first. Wake does not take
        // this lock and can therefore reach a blocked reader.
        std::lock_guard lock(m_readMutex);
        while (m_fd >= 0) {
            pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            // Looked at before the device, so a wake-up wins over a waiting report. The counter is
            // not read back: it stays readable and ends later calls too.
            if (fds[1].revents & POLLIN)
                return false;
            uint8_t buffer[HID_MAX_DESCRIPTOR_SIZE];
            // A hang-up or an error also ends the poll without POLLIN; the read then fails and the
            // loop ends.
            ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return false; // the device is gone
            report.assign(buffer, buffer + n);
            return true;
        }
        return false;
    }

private:
    std::mutex m_readMutex;
};

// Reads up to the end instead of asking for a size first. nullopt means the file could not be
// opened; an empty file gives an empty string.
std::optional<std::string> ReadSysfsFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[1024];
    // The last, short chunk makes read fail but still has a count: 1500 bytes arrive as 1024 and
    // then 476.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(file.gcount()));
        // The stop lies above the descriptor limit, so an oversized descriptor is refused by
        // ParseHidDescriptor and not accepted in a shortened form.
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
        // sscanf needs a terminated string, which a view into the text is not.
        const std::string line(view);
        unsigned bus = 0, vendor = 0, product = 0;
        char tail = 0;
        // The extra %c must stay unmatched: a fourth conversion means there is something behind
        // the product ID. The example above gives vendor 0x1209 and product 1.
        if (std::sscanf(line.c_str() + 7, "%x:%x:%x%c", &bus, &vendor, &product, &tail) != 3 ||
            vendor > 0xFFFF || product > 0xFFFF)
            return std::nullopt;
        return HidAttributes{static_cast<uint16_t>(vendor), static_cast<uint16_t>(product)};
    }
    return std::nullopt;
}

// "/dev/hidraw12" gives 12. A name without a number at its end gives -1, and so does one with more
// than six digits, which keeps stoi within its range.
int NodeNumber(const std::string& devnode)
{
    size_t digits = devnode.find_last_not_of("0123456789");
    std::string number = devnode.substr(digits == std::string::npos ? 0 : digits + 1);
    return number.empty() || number.size() > 6 ? -1 : std::stoi(number);
}

} // namespace

// All or nothing: a node whose attributes or descriptor cannot be read or parsed gives nullopt,
// and ListHidrawNodes leaves it out.
std::optional<HidrawNode> ReadHidrawNode(const std::string& syspath, const std::string& devnode)
{
    auto uevent = ReadSysfsFile(syspath + "/device/uevent");
    auto descriptorBytes = ReadSysfsFile(syspath + "/device/report_descriptor");
    if (!uevent || !descriptorBytes)
        return std::nullopt;
    auto attributes = ParseHidId(*uevent);
    auto descriptor = ParseHidDescriptor(reinterpret_cast<const uint8_t*>(descriptorBytes->data()),
                                         descriptorBytes->size());
    if (!attributes || !descriptor)
        return std::nullopt;
    return HidrawNode{devnode, *attributes, std::move(*descriptor)};
}

std::vector<HidrawNode> ListHidrawNodes()
{
    std::vector<HidrawNode> nodes;
    udev* context = udev_new();
    if (context == nullptr)
        return nodes;
    udev_enumerate* enumerate = udev_enumerate_new(context);
    if (enumerate != nullptr && udev_enumerate_add_match_subsystem(enumerate, "hidraw") >= 0 &&
        udev_enumerate_scan_devices(enumerate) >= 0) {
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
        {
            udev_device* device =
                udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
            // A device can disappear between the scan and this lookup.
            if (device == nullptr)
                continue;
            const char* devnode = udev_device_get_devnode(device);
            if (devnode != nullptr) {
                // The strings belong to the udev device, so they have to be used up before the
                // unref below.
                if (auto node = ReadHidrawNode(udev_device_get_syspath(device), devnode))
                    nodes.push_back(std::move(*node));
            }
            udev_device_unref(device);
        }
    }
    if (enumerate != nullptr)
        udev_enumerate_unref(enumerate);
    udev_unref(context);
    // Sorted by number, since as text hidraw10 would come before hidraw2.
    std::stable_sort(nodes.begin(), nodes.end(), [](const HidrawNode& a, const HidrawNode& b) {
        return NodeNumber(a.devnode) < NodeNumber(b.devnode);
    });
    return nodes;
}

// Looks the device up by its device number and not by its name, so a symbolic link to a hidraw
// node works too. The result keeps the path as the caller gave it.
std::optional<HidrawNode> FindHidrawNode(const std::string& devnode)
{
    struct stat info {};
    if (stat(devnode.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return std::nullopt;
    udev* context = udev_new();
    if (context == nullptr)
        return std::nullopt;
    std::optional<HidrawNode> node;
    if (udev_device* device = udev_device_new_from_devnum(context, 'c', info.st_rdev)) {
        const char* subsystem = udev_device_get_subsystem(device);
        // Device numbers cover every character device, so other subsystems have to be turned away
        // here.
        if (subsystem != nullptr && std::string(subsystem) == "hidraw")
            node = ReadHidrawNode(udev_device_get_syspath(device), devnode);
        udev_device_unref(device);
    }
    udev_unref(context);
    return node;
}

std::vector<std::string> HidrawInterfacePaths(const HidrawNode& node)
{
    std::vector<std::string> paths;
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
    auto node = FindHidrawNode(path.location);
    // The descriptor is read afresh, so a path from an earlier enumeration fails with ENOENT if
    // its collection no longer exists.
    if (!node || static_cast<size_t>(path.collection) > node->descriptor.collections.size()) {
        *openError = ENOENT;
        return nullptr;
    }
    int fd = -1;
    // Probe needs only the attributes from sysfs and works without the right to open the node.
    if (access != HidAccess::Probe) {
        fd = open(path.location.c_str(),
                  (access == HidAccess::Read ? O_RDONLY : O_WRONLY) | O_CLOEXEC);
        if (fd < 0) {
            *openError = errno;
            return nullptr;
        }
    }
    // From here on the channel owns fd and closes it.
    auto channel = std::make_unique<HidrawChannel>(fd);
    channel->attributes = node->attributes;
    channel->usesReportIds = node->descriptor.usesReportIds;
    channel->collection = node->descriptor.collections[path.collection - 1];
    return channel;
}
