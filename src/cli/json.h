// JSON output of tz608ctl, written by hand.
#pragma once

#include <string>
#include <string_view>

// The text as a JSON string: quotes, backslashes and control characters escaped, every byte that
// starts no well-formed UTF-8 character written as U+FFFD, so the output is always valid JSON.
std::string JsonString(std::string_view text);

// Whether the text is well-formed UTF-8 (JsonString writes it unchanged but for the escapes).
bool IsValidUtf8(std::string_view text);
