/*
 * Reads and edits INI-style text in UTF-8 or UTF-16 and writes untouched lines back byte for byte.
 * Parse splits the input into lines with decoded text, keeping the raw bytes as well for UTF-16;
 * Get and Set work on the text, and Serialize encodes only the lines marked as changed.
 * WriteProfileStrings runs the whole cycle of read, parse, set and replace under one mutex. Its
 * changes stay in memory until every one has been accepted, so a refused write leaves the file as
 * it was.
 */
#include "core/platform/profile_file.h"

#include "core/platform/atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// --- Text helpers --------------------------------------------------------------------------

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    return TrimRight(TrimLeft(s));
}

char FoldAscii(char c)
{
    // Only ASCII letters fold. The bytes of other characters compare as they are, so "É" and "é"
    // stay different names whatever the locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// "[name] anything": the trimmed name between the bracket and the first ']' (or the line end).
std::optional<std::string_view> SectionHeader(std::string_view line)
{
    std::string_view t = TrimLeft(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    t.remove_prefix(1);
    // An empty name, as in "[]", is still a header and so ends the section before it.
    return Trim(t.substr(0, t.find(']')));
}

// The views point into the line that was parsed, so they must not be used after its text changes.
struct KeyLine {
    std::string_view key;
    std::string_view value;
    size_t valueStart; // where the value begins (blanks after '=' stay with the key)
};

// "key = value": names and values lose their surrounding blanks; ';' starts a comment line.
std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    std::string_view t = TrimLeft(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty())
        return std::nullopt;
    std::string_view value = Trim(line.substr(eq + 1));
    // An empty value has no position of its own and begins at the line end, so that Set can append
    // to "key = " and keep the blank.
    size_t valueStart =
        value.empty() ? line.size() : static_cast<size_t>(value.data() - line.data());
    return KeyLine{key, value, valueStart};
}

// --- UTF-8 / UTF-16 ------------------------------------------------------------------------

void AppendUtf8(std::string& out, char32_t c)
{
    // Expects a code point up to 0x10FFFF that is no surrogate; DecodeUtf16 replaces those first.
    // 0xE9 takes the second branch and gives the bytes C3 A9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point at s[i], advancing i; malformed input gives U+FFFD for one byte.
char32_t NextUtf8(std::string_view s, size_t& i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The high bits of the first byte tell the length. A stray continuation byte (0x80 to 0xBF) or
    // a byte from 0xF8 up gives 0.
    size_t length = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 0;
    // Malformed input still moves i by one byte, without which the loops of the callers would
    // never end.
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // For three bytes the mask is 0x7F >> 3 = 0x0F, the four payload bits of the first byte.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code point that needs each length, indexed by the length. It refuses overlong
    // forms such as C0 80, which would decode to 0.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < minimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return c;
}

// The first maxChars characters of a UTF-8 text; a malformed byte counts as one character.
std::string CutToCharacters(std::string_view s, size_t maxChars)
{
    // NextUtf8 moves end by whole characters, so the cut never splits a valid one: "äb" cut to one
    // character keeps both bytes of the "ä".
    size_t end = 0;
    for (size_t chars = 0; end < s.size() && chars < maxChars; ++chars)
        NextUtf8(s, end);
    return std::string(s.substr(0, end));
}

bool BigEndian(ProfileDocument::Encoding e)
{
    return e == ProfileDocument::Encoding::Utf16Be;
}

bool IsUtf16(ProfileDocument::Encoding e)
{
    return e == ProfileDocument::Encoding::Utf16Le || e == ProfileDocument::Encoding::Utf16Be;
}

char16_t Unit(std::string_view bytes, size_t at, bool bigEndian)
{
    // Without the unsigned casts a byte above 0x7F would be sign-extended and spoil the other
    // half. The caller makes sure that at + 1 is still inside.
    auto b0 = static_cast<unsigned char>(bytes[at]);
    auto b1 = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
}

void AppendUnit(std::string& out, char16_t u, bool bigEndian)
{
    char hi = static_cast<char>(u >> 8);
    char lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

// UTF-16 bytes (an even count) to UTF-8; a lone surrogate becomes U+FFFD.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = Unit(bytes, i, bigEndian);
        // The low half needs two more bytes; a high surrogate at the very end falls through and
        // becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = Unit(bytes, i + 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return out;
}

std::string EncodeUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        char32_t c = NextUtf8(text, i);
        if (c >= 0x10000) {
            // The reverse of DecodeUtf16: 0x1F600 less 0x10000 is 0xF600, whose upper bits give
            // D83D and lower ten bits DE00.
            AppendUnit(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), bigEndian);
            AppendUnit(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), bigEndian);
        } else {
            AppendUnit(out, static_cast<char16_t>(c), bigEndian);
        }
    }
    return out;
}

bool ValidText(std::string_view s)
{
    // A line break inside a name or value would start a line of its own in the file. The length 3
    // is needed because the set itself contains a null.
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Held from reading the file to replacing it; otherwise two threads could start from the same text
// and the later one would undo the other's change. It does not hold off other processes.
std::mutex g_writeMutex;

} // namespace

// --- ProfileDocument -----------------------------------------------------------------------

ProfileDocument ProfileDocument::Load(const std::string& path)
{
    bool exists = false;
    std::optional<std::string> bytes = ReadFileBytes(path, exists);
    // A file that cannot be read gives an empty document, so Get answers with its default.
    return Parse(bytes ? *bytes : std::string());
}

ProfileDocument ProfileDocument::Parse(std::string_view bytes)
{
    ProfileDocument doc;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        doc.m_encoding = Encoding::Utf8Bom;
        doc.m_bom = bytes.substr(0, 3);
    } else if (bytes.starts_with("\xFF\xFE")) {
        doc.m_encoding = Encoding::Utf16Le;
        doc.m_bom = bytes.substr(0, 2);
    } else if (bytes.starts_with("\xFE\xFF")) {
        doc.m_encoding = Encoding::Utf16Be;
        doc.m_bom = bytes.substr(0, 2);
    }
    std::string_view body = bytes.substr(doc.m_bom.size());
    const bool utf16 = IsUtf16(doc.m_encoding);
    const bool big = BigEndian(doc.m_encoding);
    const size_t unit = utf16 ? 2 : 1;

    // An odd last byte is half a unit and cannot be decoded. It is set aside for Serialize, and
    // the reads of two bytes below stay in range.
    if (utf16 && body.size() % 2 == 1) {
        doc.m_danglingByte = body.substr(body.size() - 1);
        body.remove_suffix(1);
    }

    auto isChar = [&](size_t at, char c) {
        return utf16 ? Unit(body, at, big) == static_cast<char16_t>(c) : body[at] == c;
    };
    auto addLine = [&](std::string_view content, std::string_view ending) {
        Line line;
        if (utf16) {
            // Decoding loses malformed units, so the original bytes are kept for writing an
            // unchanged line back exactly.
            line.raw = std::string(content);
            line.text = DecodeUtf16(content, big);
        } else {
            line.text = std::string(content);
        }
        line.ending = std::string(ending);
        doc.m_lines.push_back(std::move(line));
    };
    size_t start = 0;
    bool sawEnding = false;
    // Going by whole units keeps a 0x0A byte that is half of another UTF-16 character from ending
    // the line.
    for (size_t i = 0; i < body.size(); i += unit) {
        if (!isChar(i, '\n'))
            continue;
        size_t end = i;
        // The '\r' must belong to this line, hence the bound. In "a=1\r\n" i is 4 and end becomes
        // 3, which leaves "a=1" and a two-character ending.
        if (end >= start + unit && isChar(end - unit, '\r'))
            end -= unit;
        // The first line ending sets the style for inserted lines; existing lines keep their own,
        // even when mixed.
        if (!sawEnding)
            doc.m_crlf = end != i;
        sawEnding = true;
        addLine(body.substr(start, end - start), body.substr(end, i + unit - end));
        start = i + unit;
    }
    if (start < body.size())
        addLine(body.substr(start), {});
    // With no ending to follow, new lines get CRLF in UTF-16 and a plain line feed otherwise.
    if (!sawEnding)
        doc.m_crlf = utf16;
    return doc;
}

std::string ProfileDocument::Get(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, size_t bufferSize) const
{
    // One place is left for a terminating null, so a size of 5 allows 4 characters. Zero is
    // handled apart because 0 - 1 would wrap to a huge count.
    const size_t maxChars = bufferSize == 0 ? 0 : bufferSize - 1;
    section = Trim(section);
    key = Trim(key);
    size_t i = 0;
    for (; i < m_lines.size(); ++i) {
        auto name = SectionHeader(m_lines[i].text);
        if (name && NamesEqual(*name, section))
            break;
    }
    // Starts below the header. When the section was not found, i is already at the end and the
    // loop does not run. A second section of the same name is not searched.
    for (++i; i < m_lines.size() && !key.empty(); ++i) {
        if (SectionHeader(m_lines[i].text))
            break;
        auto entry = ParseKeyLine(m_lines[i].text);
        if (!entry || !NamesEqual(entry->key, key))
            continue;
        std::string_view value = entry->value;
        // One pair of matching quotes is removed, which lets a value keep its outer blanks. The
        // size check stops a lone quote from matching itself.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return CutToCharacters(value, maxChars);
    }
    // Unlike a stored value, the default keeps its quotes and leading blanks.
    return CutToCharacters(TrimRight(defaultValue), maxChars);
}

bool ProfileDocument::HasSection(std::string_view section) const
{
    section = Trim(section);
    for (const Line& line : m_lines) {
        auto name = SectionHeader(line.text);
        if (name && NamesEqual(*name, section))
            return true;
    }
    return false;
}

bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    // Refuses names that would read back as something else: a ']' would end the section name
    // early, an '=' would cut the key, and a leading ';' or '[' would make a comment or a header.
    if (section.empty() || key.empty() || !ValidText(section) || !ValidText(key) ||
        !ValidText(value) || section.find(']') != std::string_view::npos ||
        key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[')
        return false;
    const std::string keyLine = std::string(key) + "=" + std::string(value);

    size_t header = 0;
    for (; header < m_lines.size(); ++header) {
        auto name = SectionHeader(m_lines[header].text);
        if (name && NamesEqual(*name, section))
            break;
    }
    if (header == m_lines.size()) {
        // A blank line sets the new section apart, unless the text is empty or already ends with
        // one.
        if (!m_lines.empty() && !Trim(m_lines.back().text).empty())
            InsertLine(m_lines.size(), "");
        InsertLine(m_lines.size(), "[" + std::string(section) + "]");
        InsertLine(m_lines.size(), keyLine);
        return true;
    }
    // A new key goes below the last key line of the section, so blank lines and comments before
    // the next header stay below it. With no keys yet it goes right under the header.
    size_t lastKey = header;
    for (size_t i = header + 1; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        if (SectionHeader(line.text))
            break;
        auto entry = ParseKeyLine(line.text);
        if (!entry)
            continue;
        if (NamesEqual(entry->key, key)) {
            // Keeps the key's spelling and the blanks around '=': for "size = 5" the value starts
            // at 7, so setting 12 gives "size = 12".
            std::string text = line.text.substr(0, entry->valueStart) + std::string(value);
            // A line with equal text stays unmarked, so Serialize writes its original bytes.
            if (text != line.text) {
                line.text = std::move(text);
                line.changed = true;
            }
            return true;
        }
        lastKey = i;
    }
    InsertLine(lastKey + 1, keyLine);
    return true;
}

void ProfileDocument::InsertLine(size_t index, std::string text)
{
    // The last line of a text may have no ending, and the new line would then run into it.
    if (index > 0 && m_lines[index - 1].ending.empty())
        m_lines[index - 1].ending = NewLineEnding();
    Line line;
    line.text = std::move(text);
    line.ending = NewLineEnding();
    line.changed = true;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

std::string ProfileDocument::Encode(std::string_view text) const
{
    return IsUtf16(m_encoding) ? EncodeUtf16(text, BigEndian(m_encoding)) : std::string(text);
}

std::string ProfileDocument::NewLineEnding() const
{
    return Encode(m_crlf ? "\r\n" : "\n");
}

std::string ProfileDocument::Serialize() const
{
    std::string out = m_bom;
    const bool utf16 = IsUtf16(m_encoding);
    for (const Line& line : m_lines) {
        if (line.changed)
            out += Encode(line.text);
        else
            out += utf16 ? line.raw : line.text;
        out += line.ending;
    }
    // The odd byte goes back to the very end, after any lines that were added.
    return out + m_danglingByte;
}

// --- The profile-string functions ----------------------------------------------------------

std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue, size_t bufferSize)
{
    // The file is read and parsed on each call, so changes made by other processes are seen.
    return ProfileDocument::Load(path).Get(section, key, defaultValue, bufferSize);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value)
{
    return WriteProfileStrings(
        path, {ProfileWrite{std::string(section), std::string(key), std::string(value)}});
}

bool WriteProfileStrings(const std::string& path, const std::vector<ProfileWrite>& writes)
{
    std::lock_guard lock(g_writeMutex);
    const std::string target = WriteTarget(path);
    RemoveStaleTempFiles(target);
    bool exists = false;
    std::optional<std::string> original = ReadFileBytes(target, exists);
    if (!original)
        return false; // present but unreadable: never replace what we could not read
    ProfileDocument doc = ProfileDocument::Parse(*original);
    // One refused write drops the whole batch, as the earlier ones have changed only doc.
    for (const ProfileWrite& w : writes)
        if (!doc.Set(w.section, w.key, w.value))
            return false;
    std::string bytes = doc.Serialize();
    // An unchanged file is not replaced. A missing one goes on to be written, even when there is
    // nothing to put in it.
    if (exists && bytes == *original)
        return true;
    std::optional<mode_t> mode;
    struct stat st {};
    // The mask drops the file type and keeps the permission bits: 0100640 gives 0640. For a new
    // file mode stays empty.
    if (exists && stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    return ReplaceFile(target, bytes, mode);
}
