/*
 * Holds the macro tables and their selection state, and copies records and names. The name
 * functions take no lock themselves, so a caller naming a table record must hold g_macroMutex.
 */
#include "core/model/macro_model.h"

#include <algorithm>

MacroTable g_macros{};
MacroTable g_constMacros{};
std::atomic<int16_t> g_macroCount{0};
std::atomic<int16_t> g_constMacroCount{0};
std::atomic<int32_t> g_currentMacro{0};
std::atomic<uint8_t> g_recording{0};
std::mutex g_macroMutex;

MacroRecord CopyMacroRecord(const MacroTable& table, int index)
{
    if (index < 0 || index >= MACRO_TABLE_SIZE)
        return MacroRecord{};
    // Held until the returned copy is made, so no locked write can tear it.
    std::lock_guard lock(g_macroMutex);
    return table[index];
}

std::u16string MacroName(const MacroRecord& record)
{
    const char16_t* begin = record.name;
    const char16_t* end = begin + MACRO_NAME_BYTES / 2;
    return std::u16string(begin, std::find(begin, end, u'\0'));
}

void SetMacroName(MacroRecord& record, std::u16string_view name)
{
    // Clearing all 20 units first leaves a terminator after at most 19 copied ones.
    std::fill(std::begin(record.name), std::end(record.name), u'\0');
    size_t length = std::min<size_t>(name.size(), MACRO_NAME_MAX_CHARS);
    // Never keep half of a surrogate pair at the cut.
    if (length < name.size() && length > 0 && name[length - 1] >= 0xD800 &&
        name[length - 1] <= 0xDBFF)
        --length;
    std::copy_n(name.begin(), length, record.name);
}
