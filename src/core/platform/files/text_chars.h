// Characters of the text the utility reads: a code point written as UTF-8, and names compared as
// its files compare them (ASCII letters in either case, every other byte as it is).
#pragma once

#include <string>
#include <string_view>

void AppendUtf8(std::string& out, char32_t c);

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
