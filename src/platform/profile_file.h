// Profile-string access to INI files with the semantics the Windows profile functions have:
// section and key names match case-insensitively with surrounding blanks ignored, the first
// match wins, a value is cut to the caller's buffer size minus one character, and a missing
// file, section or key gives the default. Writes update a key in place, append a missing key at
// the end of its section and a missing section at the end of the file, create the file, and
// keep every other byte (comments, blank lines, order, CRLF or LF). Files are read as UTF-16LE
// with a BOM or as UTF-8 with or without one; a write keeps the encoding (new files are UTF-8).
// Every write replaces the file atomically: a crash leaves the old file or the new one.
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
// does, so at most bufferSize - 1 characters come back.
std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             size_t bufferSize);

// Writes one key. Returns false when the file could not be written.
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Applies several writes, in order, as one replacement of the file.
bool WriteProfileStrings(const std::string& path, const std::vector<ProfileWrite>& writes);

// A file read once for many look-ups (loading a profile reads 21 keys).
class ProfileDocument {
public:
    static ProfileDocument Load(const std::string& path);
    std::string Get(std::string_view section, std::string_view key, std::string_view defaultValue,
                    size_t bufferSize) const;

private:
    std::vector<std::string> m_lines;  // decoded lines without their endings
};
