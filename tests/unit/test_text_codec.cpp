/*
 * Decodes byte strings one code point at a time and compares the result with tables of valid
 * sequences at the edges of each length and of broken ones.
 */
#include "core/platform/ini/text_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// NextUtf8 moves the index itself, which is why the loop has no increment. It has to advance by at
// least one byte even on broken input, or the loop would not end.
std::vector<char32_t> CodePoints(std::string_view utf8)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < utf8.size();)
        out.push_back(NextUtf8(utf8, i));
    return out;
}

} // namespace

// Only well-formed UTF-8 decodes; every byte of anything else is one U+FFFD, so a decoder never
// swallows the bytes after a broken sequence and never yields a surrogate or an overlong NUL.
TEST(TextCodec, Utf8DecodesOnlyWellFormedSequences)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<char32_t> decoded;
    };
    // In "broken in the middle" the lead E4 fails at 0x41 and gives one U+FFFD, the 0x41 survives
    // as a letter, and the stray AD gives another. The literal for C3 and A is split because a hex
    // escape would take in the A as a further digit.
    const Case cases[] = {
        {"ASCII", "A~", {0x41, 0x7E}},
        {"two bytes, first and last", "\xC2\x80\xDF\xBF", {0x80, 0x7FF}},
        {"three bytes, first and last", "\xE0\xA0\x80\xEF\xBF\xBF", {0x800, 0xFFFF}},
        {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
        {"four bytes, first and last", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0x10000, 0x10FFFF}},
        {"overlong NUL", "\xC0\x80", {0xFFFD, 0xFFFD}},
        {"overlong two-byte lead C1", "\xC1\xBF", {0xFFFD, 0xFFFD}},
        {"overlong three bytes", "\xE0\x9F\xBF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"high surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"low surrogate", "\xED\xBF\xBF", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"lead F5", "\xF5\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"lead bytes that start nothing", "\xF8\xFF", {0xFFFD, 0xFFFD}},
        {"stray continuation byte", "a\x80z", {0x61, 0xFFFD, 0x7A}},
        {"lead followed by ASCII",
         "\xC3"
         "A",
         {0xFFFD, 0x41}},
        {"cut off by the end", "x\xE4\xB8", {0x78, 0xFFFD, 0xFFFD}},
        {"broken in the middle", "\xE4\x41\xAD", {0xFFFD, 0x41, 0xFFFD}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodePoints(c.bytes), c.decoded) << c.what;
}
