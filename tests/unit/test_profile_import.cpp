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
    const std::string atLimit = "[Config7]\r\nFIRE_TIME=99\r\n";

    const struct {
        std::string path;
        ImportResult result;
    } cases[] = {
        {file("good.ini", "; exported\n[config7]\nFIRE_TIME=42\nK0=3\n"), ImportResult::Loaded},
        {dir.File("link.ini"), ImportResult::Loaded},
        {file("empty-section.ini", "[Config7]\n"), ImportResult::Loaded},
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
        EXPECT_EQ(ImportProfile(c.path), c.result) << c.path;
        if (c.result != ImportResult::Loaded) {
            EXPECT_EQ(g_fireTime, 7) << c.path;
            const Status refusal = ImportRefusal(c.result, c.path);
            EXPECT_FALSE(refusal) << c.path;
            EXPECT_NE(StatusText(refusal, true).find(c.path), std::string::npos);
            EXPECT_NE(StatusText(refusal, false).find(c.path), std::string::npos);
        }
    }
    ImportProfile(dir.File("good.ini"));
    EXPECT_EQ(g_fireTime, 42);
    EXPECT_EQ(g_buttonFunction[0], 3);
}

TEST(ImportProfile, AFileThatCannotBeReadIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    WriteWholeFile(dir.File("locked.ini"), "[Config7]\nFIRE_TIME=42\n");
    ASSERT_EQ(chmod(dir.File("locked.ini").c_str(), 0), 0);
    g_fireTime = 7;
    EXPECT_EQ(ImportProfile(dir.File("locked.ini")), ImportResult::Unreadable);
    EXPECT_EQ(g_fireTime, 7);
}

} // namespace
