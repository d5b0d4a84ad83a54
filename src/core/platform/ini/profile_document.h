// An INI file in memory, with the lookup and edit rules of the Windows profile functions:
// section and key names match case-insensitively with surrounding blanks ignored, the first
// match wins, a value is cut to the caller's buffer size minus one character. An edit updates a
// key in place, appends a missing key after the last key of its section and a missing section
// at the end of the file, and keeps every other byte (comments, blank lines, order, encoding,
// line endings).
//
// A line ends at LF, CR LF or a lone CR, as Windows reads them. Lines the document adds use the
// file's first line ending (LF for a file that has none; CR LF for such a UTF-16 file).
//
// The document keeps the file's bytes and one offset per line, nothing else, so a file of
// millions of empty lines costs a few bytes per line. Strings in and out are UTF-8.
#pragma once

#include "core/platform/ini/text_codec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ProfileDocument {
public:
    using Encoding = TextEncoding;

    // Input of 4 GiB or more is kept as it is but reads as empty and takes no edits.
    static ProfileDocument Parse(std::string bytes);

    std::string Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                    size_t bufferSize) const;

    // Whether a header names the section, keys or not.
    bool HasSection(std::string_view section) const;

    // Sets one key as a write does; false (and no change) for names or values it cannot hold:
    // an empty section or key name, a line break or NUL anywhere, ']' in the section name, '='
    // in the key name or a key name starting with ';' or '['.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // The names of the keys of a section, in file order, each once (as its first line spells
    // it); none for a missing section.
    std::vector<std::string> Keys(std::string_view section) const;

    // Removes the first line of the key in the section, as a write of no value does; true when
    // the key is gone (it may never have been there), false for a document that takes no edits.
    bool Remove(std::string_view section, std::string_view key);

    // The file's bytes: unchanged lines exactly as read, changed and new lines in the file's
    // encoding and line-ending style.
    std::string Serialize() const;

    Encoding FileEncoding() const { return m_encoding; }

private:
    struct LineBounds {
        size_t start;      // first byte of the line in m_body
        size_t contentEnd; // first byte of the line ending (or the line's end)
        size_t end;        // first byte after the line ending
    };

    size_t LineCount() const { return m_lineStarts.size(); }
    LineBounds Bounds(size_t line) const;
    // The line's text without its ending, as UTF-8; scratch holds it when it must be decoded.
    std::string_view LineText(size_t line, std::string& scratch) const;
    // The index of the first line of section `name`'s header, or LineCount().
    size_t FindSection(std::string_view name) const;
    // The key lines of the section whose header is line `header`, in order.
    std::vector<size_t> KeyLines(size_t header) const;
    // The index of the first line of the key in the section, or LineCount().
    size_t FindKey(std::string_view section, std::string_view key) const;
    void ReplaceLine(size_t line, std::string_view text);
    void InsertLine(size_t index, std::string_view text);
    void EraseLine(size_t line);
    void ShiftStarts(size_t fromLine, size_t oldSize, size_t newSize);

    Encoding m_encoding = Encoding::Utf8;
    size_t m_bomSize = 0;
    std::string m_body;                 // BOM, lines, and the odd last byte of a UTF-16 file
    size_t m_bodyEnd = 0;               // end of the lines in m_body
    std::string m_newLine = "\n";       // ending for new lines, as UTF-8
    std::vector<uint32_t> m_lineStarts; // offset in m_body of each line
    bool m_indexed = true;              // false for input too long for 32-bit offsets
};
