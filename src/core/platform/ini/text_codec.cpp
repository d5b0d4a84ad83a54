/*
 * Converts between the bytes of a file and the UTF-8 used in the program. DetectEncoding picks the
 * encoding that the other functions take as a parameter; UTF-8 is copied through unchecked, while
 * UTF-16 is taken apart and built unit by unit. EncodeText and CutToCharacters both step through
 * text with NextUtf8, so they agree on where a character ends and how a malformed byte counts.
 */
#include "core/platform/ini/text_codec.h"

#include "core/platform/files/text_chars.h"

namespace {

// The unit 0x4E2D becomes the bytes 4E 2D in big endian and 2D 4E in little endian.
void AppendUnit(std::string& out, char16_t u, bool bigEndian)
{
    char hi = static_cast<char>(u >> 8);
    char lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

} // namespace

char32_t NextUtf8(std::string_view s, size_t& i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The lead byte's high bits give the length: 0x41 gives 1, 0xC3 gives 2, 0xE4 gives 3, 0xF0
    // gives 4. Zero marks a continuation byte or 0xF8 and above, which start nothing.
    size_t length = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves just the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for
    // 4.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Moves one byte, not the whole length, so the next call tries the following byte
            // afresh: E4 41 42 reads as U+FFFD, 'A', 'B'.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Smallest value each length may carry, indexed by length. C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < minimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return c;
}

TextEncoding DetectEncoding(std::string_view bytes, size_t& bomSize)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bomSize = 3;
        return TextEncoding::Utf8Bom;
    }
    bomSize = 2;
    if (bytes.starts_with("\xFF\xFE"))
        return TextEncoding::Utf16Le;
    if (bytes.starts_with("\xFE\xFF"))
        return TextEncoding::Utf16Be;
    bomSize = 0;
    return TextEncoding::Utf8;
}

bool IsUtf16(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

size_t CodeUnitSize(TextEncoding encoding)
{
    return IsUtf16(encoding) ? 2 : 1;
}

char16_t CodeUnitAt(std::string_view bytes, size_t at, TextEncoding encoding)
{
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended where char is
    // signed, which would spoil the combined unit.
    auto b0 = static_cast<unsigned char>(bytes[at]);
    if (!IsUtf16(encoding))
        return b0;
    auto b1 = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char16_t>(encoding == TextEncoding::Utf16Be ? (b0 << 8) | b1
                                                                   : (b1 << 8) | b0);
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding)
{
    if (!IsUtf16(encoding))
        return std::string(bytes);
    std::string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t u = CodeUnitAt(bytes, i, encoding);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = CodeUnitAt(bytes, i + 2, encoding);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step of 2
                // below skips the low half; a lone surrogate uses up only its own unit, so the
                // next one is still decoded.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return out;
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding)
{
    if (!IsUtf16(encoding))
        return std::string(utf8);
    const bool bigEndian = encoding == TextEncoding::Utf16Be;
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = NextUtf8(utf8, i);
        // Reverses the pairing in DecodeText: U+1F600 less 0x10000 is 0xF600, giving D83D and
        // DE00. NextUtf8 never returns a surrogate, so the other branch fits one valid unit.
        if (c >= 0x10000) {
            AppendUnit(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), bigEndian);
            AppendUnit(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), bigEndian);
        } else {
            AppendUnit(out, static_cast<char16_t>(c), bigEndian);
        }
    }
    return out;
}

std::string CutToCharacters(std::string_view utf8, size_t maxChars)
{
    // NextUtf8 moves end itself, so the cut falls between characters and never inside a sequence.
    // A maxChars of 0 gives an empty string.
    size_t end = 0;
    for (size_t chars = 0; end < utf8.size() && chars < maxChars; ++chars)
        NextUtf8(utf8, end);
    return std::string(utf8.substr(0, end));
}
