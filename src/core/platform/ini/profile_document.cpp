/*
 * Keeps an INI file as its original bytes plus an index of where each line starts. Lookups go
 * through the lines with LineText and parse them on the spot; LineCount() as a result means not
 * found. Set and Remove change only the bytes of the lines concerned and then shift the later
 * offsets, so comments, order and untouched lines reach Serialize as they were. Every insertion or
 * removal makes line numbers found earlier stale.
 */
#include "core/platform/ini/profile_document.h"

#include "core/platform/files/text_chars.h"
#include "core/platform/files/text_lines.h"

#include <limits>
#include <optional>

namespace {

// "[name] anything": the trimmed name between the bracket and the first ']' (or the line end).
std::optional<std::string_view> SectionHeader(std::string_view line)
{
    std::string_view t = TrimStart(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    t.remove_prefix(1);
    return Trim(t.substr(0, t.find(']')));
}

// Both views point into the line that was parsed and last only as long as its text.
struct KeyLine {
    std::string_view key;
    std::string_view value;
    size_t valueStart; // where the value begins (blanks after '=' stay with the key)
};

// "key = value": names and values lose their surrounding blanks; ';' starts a comment line.
std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    std::string_view t = TrimStart(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    // The first '=' splits the line, so a value may contain more of them.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty())
        return std::nullopt;
    std::string_view value = Trim(line.substr(eq + 1));
    // For "a =  b" this is 5, and setting "c" gives "a =  c". Without a value it is the line's
    // end, so a new value goes behind any blanks.
    size_t valueStart =
        value.empty() ? line.size() : static_cast<size_t>(value.data() - line.data());
    return KeyLine{key, value, valueStart};
}

bool ValidText(std::string_view s)
{
    // The explicit length of 3 brings the NUL into the set; as a plain C string it would end
    // before it.
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace

ProfileDocument ProfileDocument::Parse(std::string bytes)
{
    ProfileDocument doc;
    doc.m_body = std::move(bytes);
    const std::string_view all = doc.m_body;
    doc.m_encoding = DetectEncoding(all, doc.m_bomSize);
    const size_t unit = CodeUnitSize(doc.m_encoding);
    // An odd last byte of a UTF-16 file belongs to no line; it stays at the file's end.
    doc.m_bodyEnd = all.size() - (all.size() - doc.m_bomSize) % unit;
    doc.m_newLine = IsUtf16(doc.m_encoding) ? "\r\n" : "\n";
    // Line starts are stored in 32 bits. A larger text gets no index, and Set and Remove refuse
    // it.
    if (all.size() > std::numeric_limits<uint32_t>::max()) {
        doc.m_indexed = false;
        return doc;
    }

    auto at = [&](size_t i) { return CodeUnitAt(all, i, doc.m_encoding); };
    // Line starts: the beginning of the text and every position after LF, CR LF or a lone CR.
    // Counted first, so the offsets take exactly the room they need.
    auto forEachStart = [&](auto&& add) {
        // An empty text has no lines at all, not one empty line.
        if (doc.m_bomSize < doc.m_bodyEnd)
            add(doc.m_bomSize, 0);
        for (size_t i = doc.m_bomSize; i < doc.m_bodyEnd; i += unit) {
            const char16_t c = at(i);
            if (c == u'\r' && i + unit < doc.m_bodyEnd && at(i + unit) == u'\n')
                continue; // the LF that follows ends this line
            if (c == u'\n' || c == u'\r') {
                // An ending at the very end starts no further line, so "a\n" is one line. It is
                // still reported, with npos, because it may be the one that decides m_newLine.
                if (i + unit < doc.m_bodyEnd)
                    add(i + unit, i);
                else
                    add(std::string::npos, i);
            }
        }
    };
    size_t count = 0;
    forEachStart([&](size_t, size_t) { ++count; });
    doc.m_lineStarts.reserve(count);
    bool sawEnding = false;
    forEachStart([&](size_t start, size_t endingAt) {
        if (start != std::string::npos)
            doc.m_lineStarts.push_back(static_cast<uint32_t>(start));
        // The first call marks the start of the text and has no ending. After it, only the first
        // ending counts: "a\r\nb\n" gives the starts 0 and 3 and the line ending CR LF.
        if (start == doc.m_bomSize || sawEnding)
            return;
        sawEnding = true;
        const bool crlf = endingAt >= doc.m_bomSize + unit && at(endingAt) == u'\n' &&
                          at(endingAt - unit) == u'\r';
        doc.m_newLine = crlf ? "\r\n" : at(endingAt) == u'\r' ? "\r" : "\n";
    });
    return doc;
}

// start to contentEnd is the text of the line, and end also takes in its line ending. "ab\r\n" at
// offset 0 gives 0, 2 and 4.
ProfileDocument::LineBounds ProfileDocument::Bounds(size_t line) const
{
    const size_t unit = CodeUnitSize(m_encoding);
    const size_t start = m_lineStarts[line];
    const size_t end = line + 1 < LineCount() ? m_lineStarts[line + 1] : m_bodyEnd;
    size_t contentEnd = end;
    auto isUnit = [&](size_t at, char16_t c) {
        // Never looks before the line's own start; for a first line that is only "\n", the second
        // test would otherwise reach below offset 0.
        return at >= start + unit && CodeUnitAt(m_body, at - unit, m_encoding) == c;
    };
    if (isUnit(contentEnd, u'\n'))
        contentEnd -= unit;
    if (isUnit(contentEnd, u'\r'))
        contentEnd -= unit;
    return {start, contentEnd, end};
}

// The result points into m_body, or into scratch for UTF-16. It is valid until scratch is used
// again or the document is edited.
std::string_view ProfileDocument::LineText(size_t line, std::string& scratch) const
{
    const LineBounds b = Bounds(line);
    const std::string_view raw = std::string_view(m_body).substr(b.start, b.contentEnd - b.start);
    if (!IsUtf16(m_encoding))
        return raw;
    scratch = DecodeText(raw, m_encoding);
    return scratch;
}

// The name has to come trimmed. If a section appears twice, the first one is found and the later
// one is not read.
size_t ProfileDocument::FindSection(std::string_view name) const
{
    std::string scratch;
    for (size_t i = 0; i < LineCount(); ++i) {
        auto header = SectionHeader(LineText(i, scratch));
        if (header && EqualIgnoringAsciiCase(*header, name))
            return i;
    }
    return LineCount();
}

bool ProfileDocument::HasSection(std::string_view section) const
{
    return FindSection(Trim(section)) < LineCount();
}

std::vector<size_t> ProfileDocument::KeyLines(size_t header) const
{
    std::vector<size_t> lines;
    std::string scratch;
    // A header of LineCount(), meaning no such section, leaves the loop without a turn and the
    // list empty.
    for (size_t i = header + 1; i < LineCount(); ++i) {
        const std::string_view text = LineText(i, scratch);
        if (SectionHeader(text))
            break;
        if (ParseKeyLine(text))
            lines.push_back(i);
    }
    return lines;
}

size_t ProfileDocument::FindKey(std::string_view section, std::string_view key) const
{
    key = Trim(key);
    if (key.empty())
        return LineCount();
    // One pass over the section's lines that ends at the first match: a layout file asks for
    // hundreds of keys of one section.
    std::string scratch;
    // A missing section makes this start beyond the last line, so the key counts as not found.
    for (size_t i = FindSection(Trim(section)) + 1; i < LineCount(); ++i) {
        const std::string_view text = LineText(i, scratch);
        if (SectionHeader(text))
            break;
        const auto keyLine = ParseKeyLine(text);
        if (keyLine && EqualIgnoringAsciiCase(keyLine->key, key))
            return i;
    }
    return LineCount();
}

std::string ProfileDocument::Get(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, size_t bufferSize) const
{
    // One place is set aside for the terminator that a C buffer of this size would need.
    const size_t maxChars = bufferSize == 0 ? 0 : bufferSize - 1;
    const size_t line = FindKey(section, key);
    if (line == LineCount())
        return CutToCharacters(TrimEnd(defaultValue), maxChars);
    std::string scratch;
    std::string_view value = ParseKeyLine(LineText(line, scratch))->value;
    // Only a matching pair is taken off, and before the cut, so the quotes use up none of the
    // room. A single quote character stays as the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return CutToCharacters(value, maxChars);
}

bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    // A line break anywhere in a name is refused, not trimmed away with the blanks.
    if (!ValidText(section) || !ValidText(key) || !ValidText(value))
        return false;
    section = Trim(section);
    key = Trim(key);
    // Names that would not be found again are refused: a header ends at its first ']', a key at
    // its first '=', and a key starting with ';' or '[' would read as a comment or a header.
    if (!m_indexed || section.empty() || key.empty() ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        key.front() == ';' || key.front() == '[')
        return false;
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    // Room for the new lines in the 32-bit offsets, at up to four bytes per UTF-8 byte.
    if (m_body.size() + 4 * (keyLine.size() + section.size() + 16) >
        std::numeric_limits<uint32_t>::max())
        return false;

    const size_t header = FindSection(section);
    if (header == LineCount()) {
        // A new section follows the last line directly, as Windows writes it.
        InsertLine(LineCount(), "[" + std::string(section) + "]");
        // LineCount() is asked again because the header has just added a line.
        InsertLine(LineCount(), keyLine);
        return true;
    }
    if (const size_t line = FindKey(section, key); line < LineCount()) {
        std::string scratch;
        const std::string_view text = LineText(line, scratch);
        const size_t valueStart = ParseKeyLine(text)->valueStart;
        // An equal value leaves the bytes alone. Otherwise the new line is put together as its own
        // string first, since text may point into the m_body that ReplaceLine changes.
        if (text.substr(valueStart) != value)
            ReplaceLine(line, std::string(text.substr(0, valueStart)) + std::string(value));
        return true;
    }
    const std::vector<size_t> keyLines = KeyLines(header);
    // After the last key and not at the section's end, so blank lines and comments before the next
    // header stay behind the new key.
    InsertLine((keyLines.empty() ? header : keyLines.back()) + 1, keyLine);
    return true;
}

std::vector<std::string> ProfileDocument::Keys(std::string_view section) const
{
    std::vector<std::string> keys;
    std::string scratch;
    for (size_t i : KeyLines(FindSection(Trim(section)))) {
        // The key may point into scratch, which the next turn overwrites; the list therefore keeps
        // copies.
        const std::string_view key = ParseKeyLine(LineText(i, scratch))->key;
        bool seen = false;
        for (const std::string& known : keys)
            seen = seen || EqualIgnoringAsciiCase(known, key);
        // Of keys that differ only in ASCII case, the first spelling is listed.
        if (!seen)
            keys.emplace_back(key);
    }
    return keys;
}

bool ProfileDocument::Remove(std::string_view section, std::string_view key)
{
    if (!m_indexed)
        return false;
    // Removes the first match only. A key that does not exist counts as success.
    if (const size_t line = FindKey(section, key); line < LineCount())
        EraseLine(line);
    return true;
}

// Keeps the index in step after an edit. fromLine must be the first line behind the changed bytes:
// if 3 bytes became 5, a start at 10 moves to 12.
void ProfileDocument::ShiftStarts(size_t fromLine, size_t oldSize, size_t newSize)
{
    for (size_t i = fromLine; i < LineCount(); ++i)
        m_lineStarts[i] = static_cast<uint32_t>(m_lineStarts[i] - oldSize + newSize);
    m_bodyEnd = m_bodyEnd - oldSize + newSize;
}

void ProfileDocument::ReplaceLine(size_t line, std::string_view text)
{
    const LineBounds b = Bounds(line);
    const std::string bytes = EncodeText(text, m_encoding);
    // The line ending is not part of the replaced range and keeps its form.
    m_body.replace(b.start, b.contentEnd - b.start, bytes);
    ShiftStarts(line + 1, b.contentEnd - b.start, bytes.size());
}

void ProfileDocument::InsertLine(size_t index, std::string_view text)
{
    const std::string ending = EncodeText(m_newLine, m_encoding);
    // An unterminated last line gets the file's line ending before anything follows it.
    if (index == LineCount() && index > 0 && Bounds(index - 1).contentEnd == m_bodyEnd) {
        m_body.insert(m_bodyEnd, ending);
        m_bodyEnd += ending.size();
    }
    // m_bodyEnd and not the size of m_body, so an odd last byte stays behind the new line.
    const size_t at = index < LineCount() ? m_lineStarts[index] : m_bodyEnd;
    const std::string bytes = EncodeText(text, m_encoding) + ending;
    m_body.insert(at, bytes);
    // The new entry goes in before the shift, which then starts one line further on.
    m_lineStarts.insert(m_lineStarts.begin() + static_cast<std::ptrdiff_t>(index),
                        static_cast<uint32_t>(at));
    ShiftStarts(index + 1, 0, bytes.size());
}

void ProfileDocument::EraseLine(size_t line)
{
    const LineBounds b = Bounds(line);
    m_body.erase(b.start, b.end - b.start);
    m_lineStarts.erase(m_lineStarts.begin() + static_cast<std::ptrdiff_t>(line));
    // After the erase, the following line has this index and is the first to move.
    ShiftStarts(line, b.end - b.start, 0);
}

std::string ProfileDocument::Serialize() const
{
    // The bytes as they stand, with the byte order mark and an odd last byte if the file had them.
    return m_body;
}
