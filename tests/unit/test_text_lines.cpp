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

// The blanks trimmed unless a caller names others are the C runtime's white space, and nothing
// that is part of a word, a control character next to them or a byte of a UTF-8 character.
TEST(TextLines, TrimmingTakesTheCWhiteSpaceAndNothingElse)
{
    struct Case {
        std::string text;
        std::string start; // TrimStart
        std::string end;   // TrimEnd
        std::string both;  // Trim
    };
    const Case cases[] = {
        {"", "", "", ""},
        {" \t\n\v\f\r", "", "", ""},
        {" a b ", "a b ", " a b", "a b"},
        {"\r\n0.4\n", "0.4\n", "\r\n0.4", "0.4"},
        {"\t=\v", "=\v", "\t=", "="},
        {"\b1\x0E", "\b1\x0E", "\b1\x0E", "\b1\x0E"}, // backspace and shift out
        {std::string("\0a\0", 3), std::string("\0a\0", 3), std::string("\0a\0", 3),
         std::string("\0a\0", 3)},
        {"\xC2\xA0x\xC2\x85", "\xC2\xA0x\xC2\x85", "\xC2\xA0x\xC2\x85",
         "\xC2\xA0x\xC2\x85"}, // no-break space and next line, as UTF-8
        {"\xA0x\x85", "\xA0x\x85", "\xA0x\x85", "\xA0x\x85"}, // their Latin-1 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(TrimStart(c.text), c.start);
        EXPECT_EQ(TrimEnd(c.text), c.end);
        EXPECT_EQ(Trim(c.text), c.both);
    }
}

TEST(TextLines, TrimmingTakesOnlyTheBlanksACallerNames)
{
    const std::string_view lineBlanks = " \t\r\n";
    EXPECT_EQ(Trim("\t7 \r\n", lineBlanks), "7");
    EXPECT_EQ(Trim("\v7\f", lineBlanks), "\v7\f");
    EXPECT_EQ(TrimStart(" \v7", lineBlanks), "\v7");
    EXPECT_EQ(TrimEnd("7\f\n", lineBlanks), "7\f");
    EXPECT_EQ(Trim(" \r\n", lineBlanks), "");
    EXPECT_EQ(Trim("--7--", "-"), "7");
}
