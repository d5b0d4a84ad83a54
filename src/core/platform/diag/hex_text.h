// Bytes as hex text and back, as the trace, the virtual mouse's log and its commands write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "07 10 01 01" (upper case, one space between bytes).
std::string FormatHex(const uint8_t* data, size_t size);

// Reads pairs of hex digits; spaces between bytes are optional ("06 F6 02" and "06f602" are the
// same). Nothing for an odd digit count or any other character.
std::optional<std::vector<uint8_t>> ParseHex(std::string_view text);
