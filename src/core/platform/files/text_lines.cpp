/*
 * Splits text into lines, joins lines again and trims blanks off their ends. Splitting and
 * trimming return views into the caller's text, so that text must outlive them; JoinLines builds a
 * new string.
 */
#include "core/platform/files/text_lines.h"

#include <algorithm>

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one ending, while two LFs in a row still give an empty line between
        // them.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string_view TrimStart(std::string_view text, std::string_view blanks)
{
    // When the text is all blanks the search gives npos, which min cuts to the size, so everything
    // goes.
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text;
}

std::string_view TrimEnd(std::string_view text, std::string_view blanks)
{
    const size_t last = text.find_last_not_of(blanks);
    // For "ab" and two spaces, size 4 and last 1 remove 4 - 1 - 1 = 2 characters.
    text.remove_suffix(last == std::string_view::npos ? text.size() : text.size() - last - 1);
    return text;
}

std::string_view Trim(std::string_view text, std::string_view blanks)
{
    return TrimEnd(TrimStart(text, blanks), blanks);
}
