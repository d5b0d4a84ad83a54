#include "core/platform/hid/hid_descriptor.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

constexpr int MAX_COLLECTION_DEPTH = 32;
constexpr int MAX_PUSH_DEPTH = 16;
constexpr size_t MAX_TOP_LEVEL_COLLECTIONS = 256;

enum ReportKind { INPUT_REPORT, OUTPUT_REPORT, FEATURE_REPORT };

struct GlobalState {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
};

uint16_t ByteLength(uint64_t bits)
{
    uint64_t bytes = (bits + 7) / 8 + 1;
    return static_cast<uint16_t>(std::min<uint64_t>(bytes, 0xFFFF));
}

// One short item: its type (main, global, local), tag, data size in bytes and value.
struct Item {
    int type = 0;
    int tag = 0;
    int dataSize = 0;
    uint32_t value = 0;
};

enum class ItemRead { ITEM, SKIPPED, TRUNCATED };

// Reads the item at pos and moves pos past it. Long items carry nothing we use and are skipped.
ItemRead ReadItem(const uint8_t* data, size_t size, size_t& pos, Item& item)
{
    const uint8_t prefix = data[pos];
    if (prefix == 0xFE) { // long item: size, tag, data
        if (pos + 1 >= size)
            return ItemRead::TRUNCATED;
        const size_t skip = 3 + static_cast<size_t>(data[pos + 1]);
        if (skip > size - pos)
            return ItemRead::TRUNCATED;
        pos += skip;
        return ItemRead::SKIPPED;
    }
    item.dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
    item.type = (prefix >> 2) & 3;
    item.tag = prefix >> 4;
    if (static_cast<size_t>(item.dataSize) > size - pos - 1)
        return ItemRead::TRUNCATED;
    item.value = 0;
    for (int i = 0; i < item.dataSize; ++i)
        item.value |= static_cast<uint32_t>(data[pos + 1 + i]) << (8 * i);
    pos += 1 + static_cast<size_t>(item.dataSize);
    return ItemRead::ITEM;
}

// The parser's state over the items of one descriptor.
class DescriptorParser {
public:
    // False when the item makes the descriptor malformed.
    bool Take(const Item& item)
    {
        switch (item.type) {
        case 0:
            return TakeMain(item);
        case 1:
            return TakeGlobal(item);
        case 2:
            TakeLocal(item);
            return true;
        default:
            return true; // reserved
        }
    }

    // The result once every item was taken.
    std::optional<HidDescriptorInfo> Finish()
    {
        if (m_depth != 0)
            return std::nullopt;
        // Once a device numbers its reports, every report carries a number.
        for (const auto& [key, bits] : m_reportBits)
            if (m_info.usesReportIds && std::get<2>(key) == 0)
                return std::nullopt;
        for (const auto& [key, bits] : m_reportBits) {
            const auto& [index, kind, reportId] = key;
            HidCollectionInfo& collection = m_info.collections[index];
            uint16_t& field = kind == INPUT_REPORT    ? collection.inputReportByteLength
                              : kind == OUTPUT_REPORT ? collection.outputReportByteLength
                                                      : collection.featureReportByteLength;
            field = std::max(field, ByteLength(bits));
            if (kind == INPUT_REPORT)
                collection.inputReportIds.push_back(static_cast<uint8_t>(reportId));
        }
        return std::move(m_info);
    }

private:
    bool TakeMain(const Item& item)
    {
        bool wellFormed = true;
        switch (item.tag) {
        case 0x8:
            CountReport(INPUT_REPORT);
            break;
        case 0x9:
            CountReport(OUTPUT_REPORT);
            break;
        case 0xB:
            CountReport(FEATURE_REPORT);
            break;
        case 0xA:
            wellFormed = OpenCollection();
            break;
        case 0xC:
            wellFormed = m_depth > 0;
            --m_depth;
            break;
        default:
            break;
        }
        m_haveUsage = false; // local items end with every main item
        return wellFormed;
    }

    void CountReport(ReportKind kind)
    {
        if (m_depth == 0 || m_info.collections.empty())
            return; // a report outside every collection belongs to none
        const uint64_t bits = static_cast<uint64_t>(m_global.reportSize) * m_global.reportCount;
        auto& total = m_reportBits[{m_info.collections.size() - 1, kind, m_global.reportId}];
        total = std::min<uint64_t>(total + bits, uint64_t(1) << 40);
    }

    bool OpenCollection()
    {
        if (m_depth == MAX_COLLECTION_DEPTH)
            return false;
        if (m_depth == 0) {
            if (m_info.collections.size() == MAX_TOP_LEVEL_COLLECTIONS)
                return false;
            // A usage of four bytes carries its own page; a shorter one takes the usage page in
            // force now.
            HidCollectionInfo collection;
            const uint32_t usage = m_haveUsage ? m_firstUsage : 0;
            collection.usagePage =
                static_cast<uint16_t>(m_firstUsageHasPage ? usage >> 16 : m_global.usagePage);
            collection.usage = static_cast<uint16_t>(usage & 0xFFFF);
            m_info.collections.push_back(collection);
        }
        ++m_depth;
        return true;
    }

    bool TakeGlobal(const Item& item)
    {
        switch (item.tag) {
        case 0x0:
            m_global.usagePage = item.value & 0xFFFF;
            return true;
        case 0x7:
            m_global.reportSize = item.value;
            return true;
        case 0x8:
            if (item.value == 0 || item.value > 255)
                return false;
            m_global.reportId = item.value;
            m_info.usesReportIds = true;
            return true;
        case 0x9:
            m_global.reportCount = item.value;
            return true;
        case 0xA:
            if (m_pushed.size() == MAX_PUSH_DEPTH)
                return false;
            m_pushed.push_back(m_global);
            return true;
        case 0xB:
            if (m_pushed.empty())
                return false;
            m_global = m_pushed.back();
            m_pushed.pop_back();
            return true;
        default:
            return true;
        }
    }

    void TakeLocal(const Item& item)
    {
        // The first usage (or usage minimum) since the last main item names the collection.
        if ((item.tag == 0x0 || item.tag == 0x1) && !m_haveUsage) {
            m_haveUsage = true;
            m_firstUsage = item.value;
            m_firstUsageHasPage = item.dataSize == 4;
        }
    }

    HidDescriptorInfo m_info;
    GlobalState m_global;
    std::vector<GlobalState> m_pushed;
    bool m_haveUsage = false;
    uint32_t m_firstUsage = 0;
    bool m_firstUsageHasPage = false;
    int m_depth = 0;
    // Report bits per (top-level collection, kind, report ID).
    std::map<std::tuple<size_t, int, uint32_t>, uint64_t> m_reportBits;
};

} // namespace

std::optional<HidDescriptorInfo> ParseHidDescriptor(const uint8_t* data, size_t size)
{
    if (data == nullptr || size > HID_MAX_DESCRIPTOR_SIZE)
        return std::nullopt;
    DescriptorParser parser;
    Item item;
    for (size_t pos = 0; pos < size;) {
        switch (ReadItem(data, size, pos, item)) {
        case ItemRead::TRUNCATED:
            return std::nullopt;
        case ItemRead::SKIPPED:
            break;
        case ItemRead::ITEM:
            if (!parser.Take(item))
                return std::nullopt;
            break;
        }
    }
    return parser.Finish();
}
