/*
 * Rewrites text as well-formed UTF-8 and escapes the result for JSON; text is valid UTF-8 when
 * that rewriting leaves it unchanged.
 */
#include "cli/json.h"

#include "core/platform/files/text_chars.h"
#include "core/platform/ini/text_codec.h"

#include <cstdio>

namespace {

// The text with each malformed byte as U+FFFD.
std::string WellFormed(std::string_view text)
{
    std::string out;
    // NextUtf8 moves i forward, so the loop has no step of its own.
    for (size_t i = 0; i < text.size();)
        AppendUtf8(out, NextUtf8(text, i));
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    return WellFormed(text) == text;
}

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : WellFormed(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
