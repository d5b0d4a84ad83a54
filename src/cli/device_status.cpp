/*
 * Finds the mouse's HID interfaces, groups them by device node and tests for each node whether it
 * can be opened and whether a process already drives it. Text and JSON are built in the same pass
 * from the same facts, and the JSON replaces the text at the end if it was asked for. The helpers
 * mostly format; OpenError and DrivenByAProcess touch the device, and both let go of it before
 * they return. Virtual mice that refused the enumeration are reported last.
 */
#include "cli/device_status.h"

#include "cli/json.h"

#include "core/device/device_link.h"
#include "core/platform/hid/hid.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One device node. Several interface paths, one for each collection, can share a location and are
// gathered here.
struct Node {
    // Its `hidraw:` prefix tells the kind of node, and the claim test uses it for the whole node.
    std::string firstPath; // the interface path of its first collection
    std::vector<HidCaps> collections;
};

std::string Hex4(unsigned value)
{
    // The mask keeps the result at four digits, which fit the buffer with their null: 0x12345
    // gives "2345".
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04x", value & 0xFFFF);
    return buffer;
}

// Both channels have the same usage, so the usage page tells them apart. CollectionJson searches
// this text for "read" and "write": a change of wording here changes the JSON too.
std::string Role(const HidCaps& caps)
{
    if (caps.usage == CHANNEL_USAGE && caps.usagePage == READ_USAGE_PAGE)
        return "  (read channel)";
    if (caps.usage == CHANNEL_USAGE && caps.usagePage == WRITE_USAGE_PAGE)
        return "  (write channel)";
    return "";
}

std::string CollectionLine(size_t index, const HidCaps& caps)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "    collection %zu: usage page 0x%04X usage 0x%04X, input %u, feature %u "
                  "bytes%s\n",
                  index, caps.usagePage, caps.usage, caps.inputReportByteLength,
                  caps.featureReportByteLength, Role(caps).c_str());
    return buffer;
}

// A hidraw node the kernel made for a uhid device (such as tz608-sim --uhid) rather than USB.
bool IsKernelVirtualNode(const std::string& devnode)
{
    // `/dev/hidraw3` gives `hidraw3`. Without a slash, npos + 1 wraps to 0 and the whole string is
    // kept.
    const std::string name = devnode.substr(devnode.rfind('/') + 1);
    char resolved[PATH_MAX];
    const std::string link = "/sys/class/hidraw/" + name + "/device";
    // The sysfs link has to be resolved, because only the real path shows /devices/virtual/. A
    // link that cannot be resolved counts as not virtual, and Fix then suggests the udev rule.
    return realpath(link.c_str(), resolved) != nullptr &&
           std::strstr(resolved, "/devices/virtual/") != nullptr;
}

// Whether this user may open the node for reading and writing; the errno when not.
int OpenError(bool hidraw, const std::string& location)
{
    if (!hidraw)
        return 0; // the greeting that listed it already passed the owner checks
    // A real open for reading and writing also takes account of ACLs and of the driver's own
    // refusal, which the mode bits alone would not show. The descriptor is closed at once.
    const int fd = open(location.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

// Whether a process holds the device's claim (see HidClaimDevice). The claim taken to find out
// goes at once.
bool DrivenByAProcess(const std::string& path)
{
    int error = 0;
    // The claim ends when this variable goes out of scope. Only EWOULDBLOCK counts as held by a
    // process; another failure to claim gives false.
    const UniqueFd claim = HidClaimDevice(path, &error);
    return !claim && error == EWOULDBLOCK;
}

// Returns advice and runs nothing. `$USER` stays as written, for the user's shell to expand when
// the command is pasted.
std::string Fix(const std::string& devnode)
{
    if (IsKernelVirtualNode(devnode))
        return "    fix: give this user the node for the session:\n"
               "         sudo setfacl -m u:$USER:rw " +
               devnode + "\n";
    return std::string("    fix: install the udev rule 60-tz608.rules (the package puts it in\n"
                       "         /usr/lib/udev/rules.d), then plug the mouse in again, or:\n"
                       "         ") +
           UDEV_RULE_STEPS + "\n";
}

std::string CollectionJson(const HidCaps& caps)
{
    const std::string role = Role(caps);
    // Taken from Role's text so that both report forms agree; a collection that is neither channel
    // gives null.
    const std::string channel = role.find("read") != std::string::npos    ? "\"read\""
                                : role.find("write") != std::string::npos ? "\"write\""
                                                                          : "null";
    return "{\"usage_page\": " + std::to_string(caps.usagePage) +
           ", \"usage\": " + std::to_string(caps.usage) +
           ", \"input_bytes\": " + std::to_string(caps.inputReportByteLength) +
           ", \"feature_bytes\": " + std::to_string(caps.featureReportByteLength) +
           ", \"channel\": " + channel + "}";
}

// One interface as JSON: where it is, its collections, whether it can be opened and why not.
std::string InterfaceJson(const std::string& location, bool hidraw, const std::string& collections,
                          bool canOpen, const std::string& problem)
{
    // collections is JSON already and goes in as it is, while location and problem are plain text
    // and get quoted and escaped. An empty problem becomes null.
    return "{\"location\": " + JsonString(location) +
           ", \"kind\": " + (hidraw ? "\"hidraw\"" : "\"virtual\"") + ", \"collections\": [" +
           collections + "], \"can_open\": " + (canOpen ? "true" : "false") +
           ", \"problem\": " + (problem.empty() ? "null" : JsonString(problem)) + "}";
}

} // namespace

MouseStatus DescribeMouseStatus(std::string* text, bool ownUtilityDrives, bool json)
{
    std::map<std::string, Node> nodes; // by location, hidraw nodes before virtual mice
    // Locations in the order they were found, which the map, sorted by its key, does not keep.
    std::vector<std::string> order;
    std::vector<HidUnreachableMouse> refused;
    for (const std::string& path : HidEnumerateInterfaces(&refused)) {
        const HidHandle probe = HidOpen(path, HidAccess::Probe);
        HidCaps caps;
        // The capabilities are read only once the IDs match, so caps is filled whenever mouse is
        // true.
        const bool mouse = IsTz608Mouse(probe) && HidGetCaps(probe, &caps);
        // Closed before the skip below, so the handle of another device is not left open.
        HidClose(probe);
        if (!mouse)
            continue;
        const std::string location = HidInterfaceLocation(path);
        // try_emplace leaves an existing node alone. Three paths with one location thus give one
        // report entry with three collections, and the location enters order once.
        auto [it, added] = nodes.try_emplace(location);
        if (added) {
            it->second.firstPath = path;
            order.push_back(location);
        }
        it->second.collections.push_back(caps);
    }

    std::string out =
        "TZ-608 mouse, USB ID " + Hex4(DEVICE_VENDOR_ID) + ":" + Hex4(DEVICE_PRODUCT_ID) + "\n";
    bool allUsable = true;
    std::string interfaces; // JSON
    for (const std::string& location : order) {
        const Node& node = nodes[location];
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        const bool hidraw = node.firstPath.rfind("hidraw:", 0) == 0;
        out += "  " + location + (hidraw ? " (hidraw)" : " (virtual mouse)") + "\n";
        std::string collections;
        for (size_t i = 0; i < node.collections.size(); ++i) {
            out += CollectionLine(i + 1, node.collections[i]);
            collections += (i ? ", " : "") + CollectionJson(node.collections[i]);
        }
        const int error = OpenError(hidraw, location);
        std::string problem;
        // The claim is tried only on a node that opens, so a permission error is reported as
        // itself and not as busy.
        if (error == 0 && DrivenByAProcess(node.firstPath)) {
            // problem stays empty in this case, so the JSON says can_open true and allUsable is
            // left as it was.
            if (ownUtilityDrives) {
                out += "    can be opened: yes, driven by this user's running tz608\n";
            } else {
                allUsable = false;
                problem = "busy: another running TZ-608 driver drives it, such as the utility of "
                          "another session";
                out += "    can be opened: no (" + problem + ")\n";
            }
        } else if (error == 0) {
            out += "    can be opened: yes\n";
        } else {
            allUsable = false;
            problem = std::strerror(error);
            out += "    can be opened: no (" + problem + ")\n";
            if (HidIsPermissionError(error))
                out += Fix(location);
        }
        interfaces += (interfaces.empty() ? "" : ", ") +
                      InterfaceJson(location, hidraw, collections, problem.empty(), problem);
    }
    // These mice could not be probed, so they have no Node: their JSON has an empty collection
    // list and the error as the problem.
    for (const HidUnreachableMouse& mouse : refused) {
        interfaces += (interfaces.empty() ? "" : ", ") +
                      InterfaceJson(mouse.location, false, "", false, std::strerror(mouse.error));
        out += "  " + mouse.location + " (virtual mouse)\n";
        out += std::string("    can be opened: no (") + std::strerror(mouse.error) + ")\n";
        struct stat info {};
        // lstat looks at the entry itself and not at a link's target. When it fails, the line
        // about the owner is left out.
        if (mouse.error == EACCES && lstat(mouse.location.c_str(), &info) == 0)
            out += "    it belongs to user " + std::to_string(info.st_uid) +
                   ", not to this user (" + std::to_string(geteuid()) +
                   "): start tz608-sim as this user, or run this tool as its user\n";
        else if (mouse.error == ECONNREFUSED)
            out += "    nothing answers on it: the virtual mouse that announced it has ended\n";
    }
    if (order.empty() && refused.empty())
        out += "  not found: no hidraw node and no virtual mouse with this ID\n";
    // With no node listed, a refused mouse makes the result Unusable instead of Missing. Among
    // listed nodes, one that cannot be used is enough for Unusable.
    const MouseStatus status =
        order.empty() ? (refused.empty() ? MouseStatus::Missing : MouseStatus::Unusable)
                      : (allUsable ? MouseStatus::Usable : MouseStatus::Unusable);
    if (json) {
        const char* word = status == MouseStatus::Usable    ? "usable"
                           : status == MouseStatus::Missing ? "missing"
                                                            : "unusable";
        out = "{\"usb_id\": \"" + Hex4(DEVICE_VENDOR_ID) + ":" + Hex4(DEVICE_PRODUCT_ID) +
              "\", \"status\": \"" + word + "\", \"interfaces\": [" + interfaces + "]}\n";
    }
    *text = out;
    return status;
}
