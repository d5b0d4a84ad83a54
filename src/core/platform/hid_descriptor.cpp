/*
 * Walks a HID report descriptor item by item and adds up what each top-level collection can send
 * and take. Global items change a running state that later main items use, and local usages last
 * until the next main item. Input, output and feature items add their bits to a total per
 * collection, kind and report ID, and these totals become byte lengths only after the whole
 * descriptor is read. Broken nesting or a cut-off item gives nullopt instead of a partial result.
 */
#include "core/platform/hid_descriptor.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

constexpr int MAX_COLLECTION_DEPTH = 32;
constexpr int MAX_PUSH_DEPTH = 16;
constexpr size_t MAX_TOP_LEVEL_COLLECTIONS = 256;

enum ReportKind { INPUT_REPORT, OUTPUT_REPORT, FEATURE_REPORT };

// Push saves this struct as a whole, so a pop also brings back the earlier report ID.
struct GlobalState {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

// Little-endian: the bytes 01 02 give 0x0201. An item without data has the value 0.
uint32_t ItemValue(const uint8_t* data, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    return value;
}

// Rounds up to whole bytes and adds one for the report ID, also when the device does not number
// its reports: 12 bits give 2 + 1 = 3. Larger results stop at 0xFFFF.
uint16_t ByteLength(uint64_t bits)
{
    uint64_t bytes = (bits + 7) / 8 + 1;
    return static_cast<uint16_t>(std::min<uint64_t>(bytes, 0xFFFF));
}

} // namespace

std::optional<HidDescriptorInfo> ParseHidDescriptor(const uint8_t* data, size_t size)
{
    if (data == nullptr || size > HID_MAX_DESCRIPTOR_SIZE)
        return std::nullopt;

    HidDescriptorInfo info;
    GlobalState global;
    std::vector<GlobalState> pushed;
    // The first local usage since the last main item. A usage of four bytes carries its own page;
    // a shorter one takes the usage page in force when the main item comes.
    bool haveUsage = false;
    uint32_t firstUsage = 0;
    bool firstUsageHasPage = false;
    int depth = 0;
    // Report bits per (top-level collection, kind, report ID).
    std::map<std::tuple<size_t, int, uint32_t>, uint64_t> reportBits;

    size_t pos = 0;
    while (pos < size) {
        uint8_t prefix = data[pos];
        if (prefix == 0xFE) { // long item: size, tag, data; no long items are defined
            if (pos + 1 >= size)
                return std::nullopt;
            // Three bytes of header plus the data: a size byte of 5 skips 8 bytes.
            size_t skip = 3 + static_cast<size_t>(data[pos + 1]);
            if (skip > size - pos)
                return std::nullopt;
            pos += skip;
            continue;
        }
        // The size code 3 stands for four bytes. A prefix of 0x75 splits into size 1, type 1 and
        // tag 7, a report size with one data byte.
        int dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        int type = (prefix >> 2) & 3;
        int tag = prefix >> 4;
        // pos is below size here, so the subtraction cannot wrap.
        if (static_cast<size_t>(dataSize) > size - pos - 1)
            return std::nullopt;
        uint32_t value = ItemValue(data + pos + 1, dataSize);
        pos += 1 + dataSize;

        if (type == 0) { // main
            switch (tag) {
            case 0x8:
            case 0x9:
            case 0xB: {
                if (depth == 0 || info.collections.empty())
                    break; // a report outside every collection belongs to none
                int kind = tag == 0x8 ? INPUT_REPORT : tag == 0x9 ? OUTPUT_REPORT : FEATURE_REPORT;
                // Both factors may use all 32 bits, so the product is taken in 64.
                uint64_t bits = static_cast<uint64_t>(global.reportSize) * global.reportCount;
                // Fields in nested collections count for the top-level collection opened last.
                auto& total = reportBits[{info.collections.size() - 1, kind, global.reportId}];
                total = std::min<uint64_t>(total + bits, uint64_t(1) << 40);
                break;
            }
            case 0xA:
                if (depth == MAX_COLLECTION_DEPTH)
                    return std::nullopt;
                // Only a collection at depth 0 gets an entry; nested ones just change the depth.
                if (depth == 0) {
                    if (info.collections.size() == MAX_TOP_LEVEL_COLLECTIONS)
                        return std::nullopt;
                    HidCollectionInfo collection;
                    uint32_t usage = haveUsage ? firstUsage : 0;
                    // A four-byte usage of 0x00010006 gives page 1 and usage 6, whatever the
                    // global page is.
                    collection.usagePage =
                        static_cast<uint16_t>(firstUsageHasPage ? usage >> 16 : global.usagePage);
                    collection.usage = static_cast<uint16_t>(usage & 0xFFFF);
                    info.collections.push_back(collection);
                }
                ++depth;
                break;
            case 0xC:
                if (depth == 0)
                    return std::nullopt;
                --depth;
                break;
            default:
                break;
            }
            // Without this, the usage of an input field would also name the next collection.
            haveUsage = false;
        } else if (type == 1) { // global
            switch (tag) {
            case 0x0:
                global.usagePage = value & 0xFFFF;
                break;
            case 0x7:
                global.reportSize = value;
                break;
            case 0x8:
                // The ID has to fit the one byte that inputReportIds keeps, and 0 stands for
                // unnumbered reports.
                if (value == 0 || value > 255)
                    return std::nullopt;
                global.reportId = value;
                info.usesReportIds = true;
                break;
            case 0x9:
                global.reportCount = value;
                break;
            case 0xA:
                if (pushed.size() == MAX_PUSH_DEPTH)
                    return std::nullopt;
                pushed.push_back(global);
                break;
            case 0xB:
                if (pushed.empty())
                    return std::nullopt;
                global = pushed.back();
                pushed.pop_back();
                break;
            default:
                break;
            }
        } else if (type == 2) {             // local
            if (tag == 0x0 || tag == 0x1) { // usage, usage minimum
                // Later usages before the same main item are ignored.
                if (!haveUsage) {
                    haveUsage = true;
                    firstUsage = value;
                    firstUsageHasPage = dataSize == 4;
                }
            }
        }
    }
    if (depth != 0)
        return std::nullopt;

    // This waits for the end of the walk because the first report ID may come after fields already
    // counted under ID 0.
    for (const auto& [key, bits] : reportBits) {
        // Once a device numbers its reports, every report carries a number.
        if (info.usesReportIds && std::get<2>(key) == 0)
            return std::nullopt;
    }
    for (const auto& [key, bits] : reportBits) {
        const auto& [index, kind, reportId] = key;
        HidCollectionInfo& collection = info.collections[index];
        uint16_t length = ByteLength(bits);
        uint16_t& field = kind == INPUT_REPORT    ? collection.inputReportByteLength
                          : kind == OUTPUT_REPORT ? collection.outputReportByteLength
                                                  : collection.featureReportByteLength;
        // The longest report of a kind decides: IDs with 8 and 24 input bits give lengths 2 and 4,
        // so the field ends at 4.
        field = std::max(field, length);
        // The map is sorted, so the IDs are added in ascending order and once each. A device
        // without numbered reports gets the single entry 0.
        if (kind == INPUT_REPORT)
            collection.inputReportIds.push_back(static_cast<uint8_t>(reportId));
    }
    return info;
}
