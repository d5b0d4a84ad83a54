// Profile-string access to INI files with the semantics the Windows profile functions have:
// section and key names match case-insensitively with surrounding blanks ignored, the first
// match wins, a value is cut to the caller's buffer size minus one character, and a missing
// file, section or key gives the default. Writes update a key in place, append a missing key
// after the last key of its section and a missing section at the end of the file, create the
// file, and keep every other byte (comments, blank lines, order, CRLF or LF). Files are read as
// UTF-16LE or UTF-16BE with a BOM or as UTF-8 with or without one; a write keeps the encoding
// and the BOM (new files are UTF-8 without BOM, LF line endings).
//
// Every write replaces the file atomically (temporary file in the same folder, fsync, rename,
// fsync of the folder): a crash leaves the old file or the new one, never a mix. Writes of this
// process are serialised, so two threads writing the same file never lose each other's changes.
//
// Strings in and out are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct ProfileWrite {
    std::string section;
    std::string key;
    std::string value;
};

// Reads one value; bufferSize counts characters including the terminator, as the Windows call
// does, so at most bufferSize - 1 characters come back (none for a size of 0).
std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             size_t bufferSize);

// Writes one key. Returns false when the file could not be written (it is then unchanged) or
// when a name or the value holds a line break or NUL, or the section or key name is empty.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Applies several writes, in order, as one replacement of the file. Either all of them land or,
// on failure, none does.
bool WriteProfileStrings(const std::string& path, const std::vector<ProfileWrite>& writes);

// A file read once for many look-ups (loading a profile reads 23 keys), and the in-memory edit
// that the write functions apply before they replace the file.
class ProfileDocument {
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };

    // A missing or unreadable file gives an empty document (every look-up gives the default).
    static ProfileDocument Load(const std::string& path);
    static ProfileDocument Parse(std::string_view bytes);

    std::string Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                    size_t bufferSize) const;

    // Whether a section of that name is in the file, with or without keys.
    bool HasSection(std::string_view section) const;

    // Sets one key as a write does; false (and no change) for names or values it cannot hold.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes: unchanged lines exactly as read, changed and new lines in the file's
    // encoding and line-ending style.
    std::string Serialize() const;

    Encoding FileEncoding() const { return m_encoding; }

private:
    struct Line {
        std::string text;     // decoded UTF-8 text without the line ending
        std::string raw;      // the line's bytes as read (UTF-16 files), kept while unchanged
        std::string ending;   // the line ending's bytes as read or written; empty on a last line
        bool changed = false; // text replaced or new: encode it instead of writing raw
    };

    std::string Encode(std::string_view text) const;
    std::string NewLineEnding() const;
    void InsertLine(size_t index, std::string text);

    Encoding m_encoding = Encoding::Utf8;
    std::string m_bom;          // the byte order mark as read
    bool m_crlf = false;        // line-ending style for new lines
    std::string m_danglingByte; // the odd last byte of a UTF-16 file, kept at its end
    std::vector<Line> m_lines;
};
