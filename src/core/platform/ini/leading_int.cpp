/*
 * Adds up the digits in 64 bits and clamps after each one, so no amount of digits can overflow.
 */
#include "core/platform/ini/leading_int.h"

#include "core/platform/files/text_lines.h"

#include <algorithm>

int32_t ParseLeadingInt(std::string_view text)
{
    text = TrimStart(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t magnitude = 0;
    // One above INT32_MAX, so that "-2147483648" comes through; a positive number is cut to
    // INT32_MAX at the end.
    constexpr int64_t LIMIT = int64_t{INT32_MAX} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(LIMIT, magnitude * 10 + (text[i] - '0'));
    if (negative)
        return static_cast<int32_t>(-magnitude);
    return static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX));
}
