#include "core/platform/files/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextLines, EveryLineEndingSplitsAndTheLastNeedsNone)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}}, // CR, then CR LF
        {"a\n\rb", {"a", "", "b"}},   // LF, then a lone CR
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        for (std::string_view line : SplitLines(c.text))
            lines.emplace_back(line);
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.text);
        // What was read as lines is written as the same lines.
        std::vector<std::string> again;
        const std::string joined = JoinLines(lines);
        for (std::string_view line : SplitLines(joined))
            again.emplace_back(line);
        EXPECT_EQ(again, c.lines) << testing::PrintToString(c.text);
    }
}
