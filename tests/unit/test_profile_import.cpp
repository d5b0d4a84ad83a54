// Importing a profile file: what is loaded and what is refused with the settings untouched.
#include "core/config/profile_import.h"
#include "core/model/settings_model.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ImportProfile, LoadsTheExchangeSectionAndRefusesEverythingElseWithoutChange)
{
    TempDir dir;
    auto file = [&](const char* name, const std::string& bytes) {
        WriteWholeFile(dir.File(name), bytes);
        return dir.File(name);
    };
    const std::string fifo = dir.File("fifo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.ini"));
    std::filesystem::create_symlink(dir.File("good.ini"), dir.File("link.ini"));
    const std::string atLimit = "[Config7]\r\nK0=1\r\nDPI_SET_EN0=1\r\nFIRE_TIME=99\r\n";

    const struct {
        std::string path;
        ImportResult result;
    } cases[] = {
        {file("good.ini", "; exported\n[config7]\nFIRE_TIME=42\nK1=3\nK0=1\nDPI_SET_EN0=1\n"),
         ImportResult::Loaded},
        {dir.File("link.ini"), ImportResult::Loaded},
        {file("empty-section.ini", "[Config7]\n"), ImportResult::BadProfile},
        {file("limit.ini", atLimit + std::string(1024 * 1024 - atLimit.size(), ';')),
         ImportResult::Loaded},
        {file("big.ini", atLimit + std::string(1024 * 1024 - atLimit.size() + 1, ';')),
         ImportResult::TooLarge},
        {file("other.ini", "[Config1]\nFIRE_TIME=42\n"), ImportResult::NoProfile},
        {file("empty.ini", ""), ImportResult::NoProfile},
        {file("binary.ini", std::string("\x89PNG\r\n\x1a\n\0\0[Config7", 18)),
         ImportResult::NoProfile},
        {dir.File("missing.ini"), ImportResult::NotAFile},
        {dir.File("folder.ini"), ImportResult::NotAFile},
        {fifo, ImportResult::NotAFile},
        {"/dev/zero", ImportResult::NotAFile},
    };
    for (const auto& c : cases) {
        g_fireTime = 7;
        const ImportOutcome outcome = ImportProfile(c.path);
        EXPECT_EQ(outcome.result, c.result) << c.path;
        if (c.result != ImportResult::Loaded) {
            EXPECT_EQ(g_fireTime, 7) << c.path;
            const Status refusal = ImportRefusal(outcome, c.path);
            EXPECT_FALSE(refusal) << c.path;
            EXPECT_NE(StatusText(refusal, true).find(c.path), std::string::npos);
            EXPECT_NE(StatusText(refusal, false).find(c.path), std::string::npos);
        }
    }
    ImportProfile(dir.File("good.ini"));
    EXPECT_EQ(g_fireTime, 42);
    EXPECT_EQ(g_buttonFunction[1], 3);
}

// The window never makes a profile with a value out of its range, without a left click, or
// without a DPI level to be in; an import of one is refused whole, saying what is wrong, and
// the settings stay as they were.
TEST(ImportProfile, AProfileTheWindowWouldNeverMakeIsRefusedWithoutChange)
{
    TempDir dir;
    const std::string path = dir.File("p.ini");
    // A usable profile; each case changes some of it.
    const std::string base = "K0=1\nK1=2\nDPI_LEVEL=0\nDPI_SET_EN0=1\nDPI_SET_EN1=1\n";
    const struct {
        std::string keys;
        const char* english; // after "\"<path>\" "; empty for an import that is taken
    } cases[] = {
        {"K0=9999\n", "holds K0=9999, outside 0..54."},
        {"K3=-1\n", "holds K3=-1, outside 0..54."},
        {"DPI_LEVEL=99\n", "holds DPI_LEVEL=99, outside 0..3."},
        {"LED_STATUS=77\n", "holds LED_STATUS=77, outside 0..3."},
        {"FIRE_TIME=99999\n", "holds FIRE_TIME=9999, outside 0..300."},
        {"FIRE_TIME=301\n", "holds FIRE_TIME=301, outside 0..300."},
        {"WHEEL_SPEED=255\n", "holds WHEEL_SPEED=255, outside 0..9."},
        {"DPI_SET2=12\n", "holds DPI_SET2=12, outside 0..11."},
        {"USB_SPEED=4\n", "holds USB_SPEED=4, outside 0..3."},
        {"WHEEL_STATUS=2\n", "holds WHEEL_STATUS=2, outside 0..1."},
        {"MACRO_MODE2=-1\n", "holds MACRO_MODE2=-1, outside 0..1."},
        {"K0=2\n", "has no button with the left click."},
        {"DPI_SET_EN0=0\nDPI_SET_EN1=0\n", "has no DPI level switched on."},
        {"DPI_LEVEL=2\n", "uses DPI level 2, which it switches off."},
        // The file's own reading comes first: a low byte in range, any non-zero flag, four
        // characters.
        {"LED_STATUS=259\nDPI_SET_EN2=5\nFIRE_TIME=0250999\n", ""},
        {"K6=53\nK5=0\nFIRE_TIME=300\nWHEEL_SPEED=9\nDPI_SET3=11\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Later keys of the same name do not count: the case's keys come first.
        WriteWholeFile(path, "[Config7]\n" + c.keys + base);
        ApplyDefaultSettings();
        g_fireTime = 7;
        const ImportOutcome outcome = ImportProfile(path);
        if (std::string(c.english).empty()) {
            EXPECT_EQ(outcome.result, ImportResult::Loaded);
            continue;
        }
        EXPECT_EQ(outcome.result, ImportResult::BadProfile);
        EXPECT_EQ(g_fireTime, 7);
        EXPECT_EQ(g_buttonFunction[0], 1);
        const Status refusal = ImportRefusal(outcome, path);
        const std::string english = StatusText(refusal, true);
        EXPECT_NE(english.find(c.english), std::string::npos) << english;
        EXPECT_NE(english.find(path), std::string::npos) << english;
        EXPECT_NE(english.find("The settings were not changed."), std::string::npos);
        EXPECT_NE(StatusText(refusal, false).find("设置未更改"), std::string::npos);
    }
}

TEST(ImportProfile, AFileThatCannotBeReadIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    WriteWholeFile(dir.File("locked.ini"), "[Config7]\nFIRE_TIME=42\n");
    ASSERT_EQ(chmod(dir.File("locked.ini").c_str(), 0), 0);
    g_fireTime = 7;
    EXPECT_EQ(ImportProfile(dir.File("locked.ini")).result, ImportResult::Unreadable);
    EXPECT_EQ(g_fireTime, 7);
}

} // namespace
