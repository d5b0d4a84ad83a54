/*
 * Presents the virtual mouse to the kernel as one or two uhid devices. Start cuts the report
 * descriptor into its top-level collections, deals them out and joins each device's share into a
 * descriptor of its own, noting which device carries the vendor collections. HandleReady passes
 * feature reports to the callback, and SendInput picks the device with the vendor input
 * collection. Poll entries are matched to m_devices by position, so the list must stay the same
 * from AddPollFds to HandleReady.
 */
#include "sim_uhid.h"

#include "sim_device.h"

#include "core/platform/hid/hid_descriptor.h"

namespace {

// Read and write are meant from the host's side: it reads input reports from the first page and
// writes feature reports to the second.
constexpr uint16_t READ_USAGE_PAGE = 0xFF00;
constexpr uint16_t WRITE_USAGE_PAGE = 0xFF01;
constexpr uint16_t GENERIC_DESKTOP_PAGE = 0x01;
constexpr uint16_t KEYBOARD_USAGE = 0x06;

struct Piece {
    std::vector<uint8_t> bytes;
    HidCollectionInfo collection;
};

bool Carries(const std::vector<Piece>& pieces, uint16_t usagePage)
{
    for (const Piece& piece : pieces)
        if (piece.collection.usagePage == usagePage)
            return true;
    return false;
}

} // namespace

// Walks the descriptor item by item and ends a piece where the collection depth returns to 0.
// Items ahead of a collection, such as its usage page, go with the piece that follows. Global
// items are not carried over from one piece to the next, so each collection has to set its own. A
// truncated item or unbalanced collections give an empty list.
std::vector<std::vector<uint8_t>> SplitTopLevelCollections(const std::vector<uint8_t>& descriptor)
{
    constexpr uint8_t LONG_ITEM = 0xFE;
    constexpr uint8_t COLLECTION = 0xA0; // main item tags, size bits masked off
    constexpr uint8_t END_COLLECTION = 0xC0;
    std::vector<std::vector<uint8_t>> pieces;
    size_t start = 0;
    size_t at = 0;
    int depth = 0;
    while (at < descriptor.size()) {
        uint8_t prefix = descriptor[at];
        size_t header = 1;
        // The low two bits give the data size, with 3 standing for four bytes: 0x26 has two data
        // bytes, so the next item starts three bytes on.
        size_t dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (prefix == LONG_ITEM) {
            if (at + 1 >= descriptor.size())
                return {};
            // A long item has a prefix, a size byte and a tag byte ahead of its data.
            header = 3;
            dataSize = descriptor[at + 1];
        }
        size_t next = at + header + dataSize;
        if (next > descriptor.size())
            return {};
        if (prefix != LONG_ITEM && (prefix & 0xFC) == COLLECTION) {
            ++depth;
        } else if (prefix != LONG_ITEM && (prefix & 0xFC) == END_COLLECTION) {
            if (depth == 0)
                return {};
            // For the mouse collection the depth runs 1, 2, 1, 0, so the end of the inner
            // collection does not cut the piece.
            if (--depth == 0) {
                pieces.emplace_back(descriptor.begin() + static_cast<std::ptrdiff_t>(start),
                                    descriptor.begin() + static_cast<std::ptrdiff_t>(next));
                start = next;
            }
        }
        at = next;
    }
    if (depth != 0)
        return {};
    return pieces;
}

bool SimUhid::Start(const std::string& name, uint16_t vendorId, uint16_t productId,
                    const std::vector<uint8_t>& descriptor, bool split, std::string* error)
{
    std::vector<Piece> pieces;
    for (auto& bytes : SplitTopLevelCollections(descriptor)) {
        auto info = ParseHidDescriptor(bytes.data(), bytes.size());
        if (!info || info->collections.size() != 1) {
            *error = "the report descriptor does not split into its collections";
            return false;
        }
        pieces.push_back({std::move(bytes), info->collections[0]});
    }

    // Which pieces go to which device: all to one, or the keyboard and the vendor feature
    // collection to a second one.
    std::vector<std::vector<Piece>> layout(1);
    for (Piece& piece : pieces) {
        bool second = split && (piece.collection.usagePage == WRITE_USAGE_PAGE ||
                                (piece.collection.usagePage == GENERIC_DESKTOP_PAGE &&
                                 piece.collection.usage == KEYBOARD_USAGE));
        // The second list appears once a piece needs it, so a split that moves nothing does not
        // create a second, empty device. With the simulator's descriptor, mouse and vendor input
        // stay on the first.
        if (second && layout.size() == 1)
            layout.emplace_back();
        layout[second ? 1 : 0].push_back(std::move(piece));
    }

    for (const auto& devicePieces : layout) {
        UhidIdentity identity{name, vendorId, productId, {}};
        for (const Piece& piece : devicePieces)
            identity.reportDescriptor.insert(identity.reportDescriptor.end(), piece.bytes.begin(),
                                             piece.bytes.end());
        auto uhid = UhidDevice::Create(identity, error);
        if (!uhid) {
            // If the second device fails, the first is removed too, so a failed Start leaves none
            // behind.
            Stop();
            return false;
        }
        m_devices.push_back({std::move(uhid), Carries(devicePieces, READ_USAGE_PAGE),
                             Carries(devicePieces, WRITE_USAGE_PAGE)});
    }
    return true;
}

void SimUhid::Stop()
{
    m_devices.clear();
}

void SimUhid::AddPollFds(std::vector<pollfd>& fds) const
{
    for (const Device& device : m_devices)
        fds.push_back({device.uhid->Fd(), POLLIN, 0});
}

bool SimUhid::HandleReady(const std::vector<pollfd>& fds, size_t first,
                          const FeatureHandler& onFeature)
{
    for (size_t i = 0; i < m_devices.size() && first + i < fds.size(); ++i) {
        if (fds[first + i].revents == 0)
            continue;
        Device& device = m_devices[i];
        UhidHandlers handlers;
        // The handler captures locals of this iteration by reference, so it must not be used after
        // HandleEvent returns.
        handlers.setReport = [&](UhidReportType type, const uint8_t* data, size_t length) {
            if (type != UhidReportType::Feature || length == 0)
                return false;
            // The callback gets the report even when the return value below then declines it, so
            // such a report still reaches the caller's log.
            onFeature(std::vector<uint8_t>(data, data + length));
            // Like the mouse, a device takes only the feature report its descriptor declares.
            return device.hasFeature && data[0] == SIM_FEATURE_REPORT_ID;
        };
        if (!device.uhid->HandleEvent(handlers))
            return false;
    }
    return true;
}

bool SimUhid::SendInput(const std::vector<uint8_t>& report)
{
    if (report.empty() || report[0] != SIM_INPUT_REPORT_ID)
        return false;
    // In the split layout the report goes to the first device, where the vendor input collection
    // stays.
    for (Device& device : m_devices)
        if (device.hasInput)
            return device.uhid->SendInput(report.data(), report.size());
    return false;
}
