// Text encodings of the INI files the utility reads and writes: UTF-8 with or without a byte
// order mark, and UTF-16 little or big endian with one. Text inside the program is UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };

// The encoding a file's leading bytes announce (UTF-8 without BOM when none) and the length of
// its byte order mark.
TextEncoding DetectEncoding(std::string_view bytes, size_t& bomSize);

bool IsUtf16(TextEncoding encoding);

// Bytes per code unit: 2 for UTF-16, otherwise 1.
size_t CodeUnitSize(TextEncoding encoding);

// The code unit at byte offset `at` (which must leave a whole unit).
char16_t CodeUnitAt(std::string_view bytes, size_t at, TextEncoding encoding);

// Decodes the UTF-8 character at s[i] (i < s.size()) and moves i past it. Each byte that starts
// no well-formed character decodes as U+FFFD on its own: a stray or missing continuation byte,
// a sequence cut off by the end, an overlong form, an encoded surrogate (U+D800..U+DFFF) and
// anything above U+10FFFF.
char32_t NextUtf8(std::string_view s, size_t& i);

// Bytes in the encoding (without BOM) to UTF-8: UTF-8 passes unchanged, UTF-16 is converted
// with each lone surrogate as U+FFFD. An odd last byte of UTF-16 is ignored.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// UTF-8 to bytes in the encoding (without BOM); a malformed UTF-8 byte becomes U+FFFD in UTF-16.
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

// The first maxChars characters of a UTF-8 text; a malformed byte counts as one character.
std::string CutToCharacters(std::string_view utf8, size_t maxChars);
