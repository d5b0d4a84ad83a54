/*
 * Checks that a FileStatus, turned into a Status by ToStatus, gives the right user message in
 * English and Chinese, and that it tests true without an error and false with one.
 */
#include "core/platform/files/file_status.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(FileStatus, MessageNamesTheFileAndTheReasonInBothLanguages)
{
    const FileStatus readOnly = FileStatus::Failed(FileAction::Save, "/home/u/config.ini", EACCES);
    // EFBIG has its own wording, built from the limit in the last argument: 4 << 20 bytes is shown
    // as 4 MiB.
    const FileStatus tooLarge =
        FileStatus::Failed(FileAction::Read, "/home/u/Macro_EN.dat", EFBIG, size_t{4} << 20);
    const struct {
        const FileStatus& status;
        bool english;
        const char* expected;
    } cases[] = {
        {readOnly, true, "Could not save \"/home/u/config.ini\": Permission denied"},
        {readOnly, false, "无法保存文件“/home/u/config.ini”：Permission denied"},
        {tooLarge, true, "Could not read \"/home/u/Macro_EN.dat\": the file is larger than 4 MiB"},
        {tooLarge, false, "无法读取文件“/home/u/Macro_EN.dat”：文件超过 4 MiB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusText(ToStatus(c.status), c.english), c.expected);
    EXPECT_TRUE(ToStatus(FileStatus{FileAction::Save, "/x"}));
    EXPECT_TRUE(FileStatus{});
    EXPECT_FALSE(readOnly);
}
