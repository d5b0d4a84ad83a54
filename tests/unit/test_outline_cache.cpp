// The kept outline of the main window: what the reader takes whole, and all it refuses.
#include "core/skin/outline_cache.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

MaskFile Mask()
{
    return {"/skins/main_mask.jpg",
            FileIdentity{2049, 131, 13569, {1700000000, 5}, {1700000001, 7}}};
}

// Two rows: one with two runs, one with one; the first row is three pixels high.
const Outline TWO_ROWS{40, 30, {{2, 0, 10, 3}, {20, 0, 15, 3}, {0, 3, 40, 27}}};

TEST(OutlineCache, WhatIsWrittenIsReadBackForTheSameMaskOnly)
{
    const std::string text = FormatOutlineCache(Mask(), TWO_ROWS);
    const std::optional<Outline> read = ParseOutlineCache(text, Mask());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width, 40);
    EXPECT_EQ(read->height, 30);
    EXPECT_EQ(read->rects, TWO_ROWS.rects);
    EXPECT_TRUE(ParseOutlineCache(FormatOutlineCache(Mask(), {5, 5, {}}), Mask()));

    // Any difference in the mask file's identity or path makes it another mask.
    std::vector<MaskFile> others(8, Mask());
    others[0].path = "/other/main_mask.jpg";
    others[1].identity.device = 2050;
    others[2].identity.inode = 132;
    others[3].identity.size = 13570;
    others[4].identity.modified.tv_sec += 1;
    others[5].identity.modified.tv_nsec += 1;
    others[6].identity.changed.tv_sec += 1;
    others[7].identity.changed.tv_nsec += 1;
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_FALSE(ParseOutlineCache(text, others[i])) << i;
}

TEST(OutlineCache, AnythingNotWholeAndInOrderIsRefused)
{
    // The second line of a file written for the mask, '\n' included.
    const std::string written = FormatOutlineCache(Mask(), {});
    const size_t second = written.find('\n') + 1;
    const std::string mask = written.substr(second, written.find('\n', second) + 1 - second);
    const std::string start = "tz608 outline 1\n" + mask;
    const std::pair<const char*, std::string> refused[] = {
        {"empty", ""},
        {"another format", "tz608 outline 2\n" + mask + "size 1 1 0\n"},
        {"no size", start},
        {"size without count", start + "size 40 30\n"},
        {"zero width", start + "size 0 30 0\n"},
        {"too high", start + "size 40 40000 0\n"},
        {"negative count", start + "size 40 30 -1\n"},
        {"more than the pixels", start + "size 2 2 5\n"},
        {"fewer lines than counted", start + "size 40 30 2\n0 0 4 4\n"},
        {"a line more", start + "size 40 30 1\n0 0 4 4\n0 5 4 4\n"},
        {"trailing text", start + "size 40 30 1\n0 0 4 4\nx"},
        {"two spaces", start + "size 40 30 1\n0  0 4 4\n"},
        {"a plus sign", start + "size 40 30 1\n+0 0 4 4\n"},
        {"a fraction", start + "size 40 30 1\n0 0 4.5 4\n"},
        {"a huge number", start + "size 40 30 1\n0 0 99999999999999999999 4\n"},
        {"three numbers", start + "size 40 30 1\n0 0 4\n"},
        {"empty rectangle", start + "size 40 30 1\n0 0 0 4\n"},
        {"negative place", start + "size 40 30 1\n-1 0 4 4\n"},
        {"past the right edge", start + "size 40 30 1\n37 0 4 4\n"},
        {"past the bottom", start + "size 40 30 1\n0 27 4 4\n"},
        {"right to left", start + "size 40 30 2\n10 0 4 4\n0 0 4 4\n"},
        {"touching in a row", start + "size 40 30 2\n0 0 4 4\n4 0 4 4\n"},
        {"overlapping in a row", start + "size 40 30 2\n0 0 4 4\n2 0 4 4\n"},
        {"another height in a row", start + "size 40 30 2\n0 0 4 4\n8 0 4 5\n"},
        {"rows overlapping", start + "size 40 30 2\n0 0 4 4\n0 3 4 4\n"},
        {"rows out of order", start + "size 40 30 2\n0 10 4 4\n0 0 4 4\n"},
        {"carriage returns", "tz608 outline 1\r\n" + mask + "size 1 1 0\n"},
    };
    for (const auto& [what, text] : refused)
        EXPECT_FALSE(ParseOutlineCache(text, Mask())) << what;
    // The same shape, well formed, is taken: the table's refusals are the faults alone.
    EXPECT_TRUE(ParseOutlineCache(start + "size 40 30 2\n0 0 4 4\n8 0 4 4\n", Mask()));
    EXPECT_TRUE(ParseOutlineCache(start + "size 40 30 2\n0 0 4 4\n0 4 4 4\n", Mask()));
}

TEST(OutlineCache, WrittenIntoAFolderMadeForThisUserAlone)
{
    TempDir dir;
    const std::string folder = dir.File("cache/tz608");
    EXPECT_FALSE(ReadOutlineCache(folder, Mask()));
    ASSERT_TRUE(WriteOutlineCache(folder, Mask(), TWO_ROWS));
    const std::optional<Outline> read = ReadOutlineCache(folder, Mask());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rects, TWO_ROWS.rects);
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((folder + "/" + OUTLINE_CACHE_NAME).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A folder that was there keeps its mode (a portable run keeps its cache beside the
    // executable).
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    ASSERT_TRUE(WriteOutlineCache(dir.Path().string(), Mask(), TWO_ROWS));
    ASSERT_EQ(stat(dir.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    // A mask path that the mask line cannot hold is not kept; nor is anything without a folder.
    MaskFile odd = Mask();
    odd.path = "/skins/a\nb.jpg";
    EXPECT_FALSE(WriteOutlineCache(folder, odd, TWO_ROWS));
    EXPECT_FALSE(WriteOutlineCache("", Mask(), TWO_ROWS));
}

} // namespace
