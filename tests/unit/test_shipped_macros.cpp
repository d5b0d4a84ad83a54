#include "core/macro/macro_file.h"
#include "core/platform/ini/profile_file.h"
#include "shipped_macros.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

// The committed data files are what the generator's definitions say, byte for byte once read,
// and they reach the build's output folder.
TEST(ShippedMacros, DataFilesReadBackIntoTheirRecords)
{
    for (const ShippedMacroFile& file : ShippedMacroFiles()) {
        SCOPED_TRACE(file.path);
        const std::string source = std::string(TZ608_SOURCE_DIR) + "/data/" + file.path;
        MacroTable table{};
        std::atomic<int16_t> count{0};
        EXPECT_TRUE(ReadMacroFile(source, table, count, MACRO_TABLE_SIZE));
        ASSERT_EQ(count, int(file.records.size()));
        for (size_t i = 0; i < file.records.size(); ++i)
            EXPECT_EQ(std::memcmp(&table[i], &file.records[i], sizeof(MacroRecord)), 0) << i;

        const std::string copied = std::string(TZ608_OUTPUT_DIR) + "/" + file.path;
        if (file.path.find("Macro_") != 0) { // user files are copied only when missing
            EXPECT_TRUE(ReadWholeFile(copied) == ReadWholeFile(source)) << copied << " differs";
        }
    }
}

// Played macros must leave no key or button held, and the presets keep the order that the
// function names in the layout files give them (function code 31 + index).
TEST(ShippedMacros, PresetsAreInOrderAndReleaseWhatTheyPress)
{
    const auto files = ShippedMacroFiles();
    ASSERT_EQ(files[0].path, "constMacro.dat");
    const char16_t* names[] = {u"Copy",       u"Paste", u"Cut",           u"Undo",
                               u"Select All", u"Save",  u"Switch Window", u"Close Window"};
    ASSERT_EQ(files[0].records.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(MacroName(files[0].records[i]), names[i]);

    for (const ShippedMacroFile& file : files) {
        for (const MacroRecord& record : file.records) {
            std::set<uint8_t> held;
            for (int e = 0; e < record.eventCount; ++e) {
                const MacroEvent event = record.events[e];
                if (event.action == ACTION_DOWN)
                    EXPECT_TRUE(held.insert(event.code).second);
                else
                    EXPECT_EQ(held.erase(event.code), 1u);
                EXPECT_GE(record.delays[e], 15) << "playback waits at least 15 ms";
            }
            EXPECT_TRUE(held.empty()) << file.path;
            EXPECT_GT(record.eventCount, 0);
        }
    }
}

// The English main layout names function codes 31 to 38 after the preset macros they play.
TEST(ShippedMacros, LayoutNamesThePresetsAsTheyAreCalled)
{
    const std::string layout =
        std::string(TZ608_SOURCE_DIR) + "/data/skins/INI_EN/skin_main_en.ini";
    const auto presets = ShippedMacroFiles()[0].records;
    ASSERT_EQ(presets.size(), 8u);
    for (int m = 0; m < 8; ++m) {
        const std::u16string name = MacroName(presets[m]);
        const std::string text =
            GetProfileString(layout, "FUN_STRING", std::to_string(31 + m), "", 260);
        EXPECT_EQ(text.substr(0, text.find(',')), std::string(name.begin(), name.end()))
            << "function " << 31 + m;
    }
}
