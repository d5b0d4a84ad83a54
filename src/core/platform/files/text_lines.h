// Lines of the small text files the utility reads and rewrites itself (the pointer settings
// file, sysfs attributes, the output of desktop tools). A line ends at LF, at CR LF or at a
// lone CR, so a file reads as the same lines whichever of the three it uses; the last line
// needs no ending. Whoever rewrites such a file splits it with SplitLines and writes it back
// with JoinLines, so what was read as one line is written as one line. Trim and its halves take
// the blanks around words off such lines and values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of text without their endings. An empty text has no lines, and a text that ends
// with a line ending has no empty line after it.
std::vector<std::string_view> SplitLines(std::string_view text);

// Each line followed by LF.
std::string JoinLines(const std::vector<std::string>& lines);

// The blanks trimmed unless a caller names others: the white space of the C runtime's "C"
// locale (what atoi and strtol skip), space, tab, LF, vertical tab, form feed and CR.
inline constexpr std::string_view BLANKS = " \t\n\v\f\r";

// text without its leading, its trailing, or both kinds of blanks.
std::string_view TrimStart(std::string_view text, std::string_view blanks = BLANKS);
std::string_view TrimEnd(std::string_view text, std::string_view blanks = BLANKS);
std::string_view Trim(std::string_view text, std::string_view blanks = BLANKS);
