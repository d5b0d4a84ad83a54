#include "core/model/macro_model.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MacroModel, NamesAreCutToTheirAreaAndKeepTheTerminator)
{
    MacroRecord record{};
    std::memset(&record, 0xAB, sizeof record);
    SetMacroName(record, u"a name that is far too long for the record");
    EXPECT_EQ(MacroName(record), u"a name that is far ");
    EXPECT_EQ(record.name[19], u'\0');
    EXPECT_EQ(record.repeatMode, 0xAB) << "only the name area changes";

    // A pair cut in half at the limit is dropped whole.
    SetMacroName(record, u"123456789012345678\U0001F600");
    EXPECT_EQ(MacroName(record), u"123456789012345678");

    // A name area without a terminator (from a file) still reads as at most 20 characters.
    std::fill(std::begin(record.name), std::end(record.name), u'x');
    EXPECT_EQ(MacroName(record).size(), 20u);
}

TEST(MacroModel, CopiesOutsideTheTableAreBlank)
{
    MacroTable table{};
    table[3].eventCount = 7;
    EXPECT_EQ(CopyMacroRecord(table, 3).eventCount, 7);
    for (int index : {-1, 13, 1000}) {
        const MacroRecord copy = CopyMacroRecord(table, index);
        const MacroRecord blank{};
        EXPECT_EQ(std::memcmp(&copy, &blank, sizeof copy), 0) << index;
    }
}
