#include "core/macro/macro_file.h"

#include "core/macro/key_codes.h"
#include "core/model/settings_model.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/files/file_lock.h"
#include "core/platform/ini/leading_int.h"
#include "core/platform/ini/profile_file.h"
#include "core/platform/ini/text_codec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Offsets in a record's byte block of the fields the file stores in another order.
constexpr size_t EVENTS_OFFSET = offsetof(MacroRecord, events);
constexpr size_t DELAYS_OFFSET = offsetof(MacroRecord, delays);

// File order of the record's bytes: the 44 header bytes as they are, then for each event slot
// its code, its action and the two bytes of its delay. FILE_ORDER[d] is the record offset of
// file byte d.
constexpr auto FILE_ORDER = [] {
    std::array<uint16_t, MACRO_RECORD_SIZE> order{};
    for (size_t d = 0; d < EVENTS_OFFSET; ++d)
        order[d] = uint16_t(d);
    for (size_t k = 0; k < MACRO_EVENT_SLOTS; ++k) {
        const size_t d = EVENTS_OFFSET + 4 * k;
        order[d] = uint16_t(EVENTS_OFFSET + 2 * k);
        order[d + 1] = uint16_t(EVENTS_OFFSET + 2 * k + 1);
        order[d + 2] = uint16_t(DELAYS_OFFSET + 2 * k);
        order[d + 3] = uint16_t(DELAYS_OFFSET + 2 * k + 1);
    }
    return order;
}();

bool IsEventCode(size_t fileByte)
{
    return fileByte >= EVENTS_OFFSET && (fileByte - EVENTS_OFFSET) % 4 == 0;
}

// The value as one char per UTF-16 character, the unit the value's three-character groups are
// counted in: ASCII stays as it is, every other character becomes one (or, outside the basic
// plane, two) '?', and so does each byte that is not part of well-formed UTF-8. At most `limit`
// characters.
std::string CharactersOf(std::string_view utf8, size_t limit)
{
    std::string out;
    out.reserve(std::min(utf8.size(), limit));
    size_t i = 0;
    while (i < utf8.size() && out.size() < limit) {
        const char32_t c = NextUtf8(utf8, i);
        if (c < 0x80)
            out += char(c);
        else
            out.append(c >= 0x10000 ? 2 : 1, '?');
    }
    out.resize(std::min(out.size(), limit));
    return out;
}

MacroRecord DecodeRecord(std::string_view value)
{
    const std::string characters = CharactersOf(value, MACRO_VALUE_LENGTH);
    const std::string_view digits = characters;
    std::array<uint8_t, MACRO_RECORD_SIZE> bytes{};
    for (size_t d = 0; d < MACRO_RECORD_SIZE && 3 * d < digits.size(); ++d) {
        auto b = static_cast<uint8_t>(ParseLeadingInt(digits.substr(3 * d, 3)));
        if (IsEventCode(d))
            b = VirtualKeyToHid(b);
        bytes[FILE_ORDER[d]] = b;
    }
    MacroRecord record;
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

std::string EncodeRecord(const MacroRecord& record)
{
    std::array<uint8_t, MACRO_RECORD_SIZE> bytes;
    std::memcpy(bytes.data(), &record, sizeof record);
    std::string value(MACRO_VALUE_LENGTH, '0');
    for (size_t d = 0; d < MACRO_RECORD_SIZE; ++d) {
        uint8_t b = bytes[FILE_ORDER[d]];
        if (IsEventCode(d))
            b = HidToVirtualKey(b);
        value[3 * d] = char('0' + b / 100);
        value[3 * d + 1] = char('0' + b / 10 % 10);
        value[3 * d + 2] = char('0' + b % 10);
    }
    return value;
}

} // namespace

namespace {

// The file's contents, or an empty document and why it could not be had.
RequiredProfileFile OpenMacroFile(const std::string& path)
{
    return LoadRequiredProfileFile(path, MACRO_FILE_MAX_BYTES, "macro file");
}

int DecodeMacroFile(const ProfileDocument& file, MacroTable& table, std::atomic<int16_t>& count,
                    int capacity)
{
    capacity = std::clamp(capacity, 0, MACRO_TABLE_SIZE);
    // The count comes through a three-character buffer, so at most two digits count.
    const int stored = ParseLeadingInt(file.Get(MACRO_FILE_SECTION, MACRO_COUNT_KEY, "", 3));
    const int n = std::clamp(stored, 0, capacity);
    count = int16_t(n);

    for (int i = 0; i < n; ++i) {
        const MacroRecord record = DecodeRecord(
            file.Get(MACRO_FILE_SECTION, std::to_string(i), "", MACRO_VALUE_LENGTH + 1));
        std::lock_guard lock(g_macroMutex);
        table[i] = record;
    }
    return n;
}

// The user macros of a file read, with the last of them selected.
void TakeUserMacros(const ProfileDocument& file)
{
    const int n = DecodeMacroFile(file, g_macros, g_macroCount, MAX_USER_MACROS);
    g_currentMacro = n > 0 ? n - 1 : 0;
}

} // namespace

Status ReadMacroFile(const std::string& path, MacroTable& table, std::atomic<int16_t>& count,
                     int capacity)
{
    const RequiredProfileFile file = OpenMacroFile(path);
    DecodeMacroFile(file.document, table, count, capacity);
    return file.status;
}

Status ReplaceUserMacros(const std::string& path)
{
    const RequiredProfileFile file = OpenMacroFile(path);
    if (file.status)
        TakeUserMacros(file.document);
    return file.status;
}

Status ReadUserMacroFile(const std::string& path)
{
    const RequiredProfileFile file = OpenMacroFile(path);
    TakeUserMacros(file.document);
    return file.status;
}

namespace {

// True when the text is nothing but decimal digits, at least one.
bool AllDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True for what this program writes as a macro file of the user table: section "Macros", a
// "macroNum" of 0..12 in plain digits, and every record it counts as exactly 3192 digits.
bool IsWholeUserMacroFile(const ProfileDocument& file)
{
    if (!file.HasSection(MACRO_FILE_SECTION))
        return false;
    // Read with room for more than the reader takes, so that a longer value shows.
    const std::string count = file.Get(MACRO_FILE_SECTION, MACRO_COUNT_KEY, "", 4);
    if (!AllDigits(count) || count.size() > 2 || std::stoi(count) > MAX_USER_MACROS)
        return false;
    for (int i = 0; i < std::stoi(count); ++i) {
        const std::string value =
            file.Get(MACRO_FILE_SECTION, std::to_string(i), "", MACRO_VALUE_LENGTH + 2);
        if (value.size() != MACRO_VALUE_LENGTH || !AllDigits(value))
            return false;
    }
    return true;
}

} // namespace

Status ReadWholeUserMacros(const std::string& path, MacroTable& table, int& count)
{
    // Read once, never blocking: a pipe or a device chosen by mistake is refused instead of
    // hanging the window.
    const FileBytes bytes = ReadFileBytes(path, MACRO_FILE_MAX_BYTES);
    if (!bytes.exists || bytes.error == EISDIR || bytes.error == EINVAL)
        return {MessageId::MacroImportNotAFile, {path}};
    if (bytes.error == EFBIG)
        return {MessageId::MacroImportTooLarge, {path}};
    if (bytes.error != 0)
        return {MessageId::MacroImportUnreadable, {path, std::strerror(bytes.error)}};
    const ProfileDocument file = ProfileDocument::Parse(bytes.bytes);
    if (!IsWholeUserMacroFile(file))
        return {MessageId::MacroImportNotMacros, {path}};
    std::atomic<int16_t> read{0};
    count = DecodeMacroFile(file, table, read, MAX_USER_MACROS);
    return {};
}

void TakeUserMacroTable(const MacroTable& table, int count)
{
    count = std::clamp(count, 0, MAX_USER_MACROS);
    std::lock_guard lock(g_macroMutex);
    std::copy_n(table.begin(), count, g_macros.begin());
    g_macroCount = int16_t(count);
}

Status ImportMacroFile(const std::string& path)
{
    // Decoded into a scratch table first: the user's macros change in one step, or not at all.
    MacroTable scratch{};
    int n = 0;
    if (const Status read = ReadWholeUserMacros(path, scratch, n); !read)
        return read;
    TakeUserMacroTable(scratch, n);
    g_currentMacro = n > 0 ? n - 1 : 0;
    return {};
}

std::vector<Status> ReadMacroTables()
{
    std::vector<Status> read;
    read.push_back(ReadUserMacroFile(g_macroFilePath));
    read.push_back(
        ReadMacroFile(PresetMacroFilePath(), g_constMacros, g_constMacroCount, MACRO_TABLE_SIZE));
    return read;
}

FileStatus WriteMacroFile(const std::string& path)
{
    const int n = std::clamp<int>(g_macroCount, 0, MAX_USER_MACROS);
    std::vector<ProfileWrite> writes;
    writes.reserve(n + 1);
    writes.push_back({MACRO_FILE_SECTION, MACRO_COUNT_KEY, std::to_string(n)});
    {
        std::lock_guard lock(g_macroMutex);
        for (int i = 0; i < n; ++i)
            writes.push_back({MACRO_FILE_SECTION, std::to_string(i), EncodeRecord(g_macros[i])});
    }
    // The file's lock keeps this write apart from another process's write of the same file.
    const FileLock lock = FileLock::For(path);
    if (!lock.Held()) {
        const FileStatus failed = FileStatus::Failed(FileAction::Save, path, lock.error());
        ReportFileFailure(failed);
        return failed;
    }
    return WriteProfileStrings(path, writes, MACRO_FILE_MAX_BYTES);
}

std::string UserMacroFilePath(bool englishUi)
{
    return g_exeDir + (englishUi ? "/Macro_EN.dat" : "/Macro_CN.dat");
}

std::string PresetMacroFilePath()
{
    return g_exeDir + "/constMacro.dat";
}

std::string DefaultMacroFilePath(bool englishUi)
{
    return g_skinDir + (englishUi ? "/INI_EN/defMacro.dat" : "/INI_CN/defMacro.dat");
}
