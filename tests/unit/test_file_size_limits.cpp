// Files read whole are refused beyond their size limit, with a message that names them, and a
// refused file is never replaced.
#include "core/config/profile_store.h"
#include "core/macro/macro_file.h"
#include "core/model/settings_model.h"
#include "core/platform/ini/profile_file.h"
#include "core/skin/skin_layout.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace {

// `head` followed by a comment line that brings the file to exactly `size` bytes.
std::string Padded(const std::string& head, size_t size)
{
    return head + ";" + std::string(size - head.size() - 2, 'x') + "\n";
}

struct LimitCase {
    const char* name;
    size_t limit;
    std::string head;         // a file whose one value the reader should find
    std::string relativePath; // where the reader looks, under the test folder
    // Reads the file, adding what the user is to be told to `messages`; true when its value
    // arrived.
    std::function<bool(const std::string& path, std::vector<Status>& messages)> read;
    // Saves into the file; nullptr for readers that never write.
    std::function<FileStatus(const std::string& path)> save;
};

} // namespace

TEST(FileSizeLimits, EachReaderTakesItsLimitAndRefusesOneByteMore)
{
    const int32_t oldEnglish = g_englishUi;
    const std::string oldSkinDir = g_skinDir;
    g_englishUi = 1;
    const std::string macroValue(3192, '1'); // one record: 1064 bytes, three digits each
    const LimitCase cases[] = {
        {"config.ini", 1024 * 1024, "[Config1]\nK0=41\nK1=1\nDPI_SET_EN0=1\n", "config.ini",
         [](const std::string& path, std::vector<Status>& messages) {
             g_buttonFunction[0] = 0;
             messages.push_back(LoadProfile(path, 1, false));
             return g_buttonFunction[0] == 41;
         },
         [](const std::string& path) { return SaveDpiLevel(path, 1); }},
        {"macro file", 4 * 1024 * 1024, "[Macros]\nmacroNum=1\n0=" + macroValue + "\n",
         "Macro_EN.dat",
         [](const std::string& path, std::vector<Status>& messages) {
             g_constMacroCount = 0;
             messages.push_back(
                 ReadMacroFile(path, g_constMacros, g_constMacroCount, MACRO_TABLE_SIZE));
             return g_constMacroCount == 1;
         },
         [](const std::string& path) { return WriteMacroFile(path); }},
        {"layout file", 1024 * 1024, "[BUTTONPOS]\n0=a,1,2,3,4,t,\n", "INI_EN/LBWarning_en.ini",
         [](const std::string&, std::vector<Status>& messages) {
             g_warningItems[0] = {};
             const LayoutLoad load = LoadWarningLayout();
             messages = load.messages;
             return load.loaded && g_warningItems[0].x == 1;
         },
         nullptr},
    };
    for (const LimitCase& c : cases) {
        for (size_t size : {c.limit, c.limit + 1}) {
            SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(size) + " bytes");
            TempDir dir;
            std::filesystem::create_directories(dir.Path() / "INI_EN");
            g_skinDir = dir.Path().string();
            const std::string path = dir.File(c.relativePath);
            const std::string bytes = Padded(c.head, size);
            WriteWholeFile(path, bytes);
            std::vector<Status> told;
            testing::internal::CaptureStderr();
            const bool read = c.read(path, told);
            testing::internal::GetCapturedStderr();
            std::vector<std::string> messages;
            for (const Status& status : told)
                if (!status)
                    messages.push_back(StatusText(status, true));

            if (size <= c.limit) {
                EXPECT_TRUE(read);
                EXPECT_TRUE(messages.empty());
                continue;
            }
            EXPECT_FALSE(read);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find("larger than"), std::string::npos) << messages[0];
            if (c.save) {
                testing::internal::CaptureStderr();
                const FileStatus status = c.save(path);
                testing::internal::GetCapturedStderr();
                EXPECT_EQ(status.error, EFBIG);
                EXPECT_TRUE(ReadWholeFile(path) == bytes) << "a refused file was replaced";
            }
        }
    }
    g_skinDir = oldSkinDir;
    g_englishUi = oldEnglish;
}

// A write that would take a file past its limit is refused too: the next start would not read it.
TEST(FileSizeLimits, WriteDoesNotGrowAFilePastTheLimit)
{
    TempDir dir;
    const std::string path = dir.File("config.ini");
    const std::string bytes = Padded("[A]\nx=1\n", 1024 * 1024);
    WriteWholeFile(path, bytes);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(WriteProfileString(path, "A", "x", "2")); // same size
    const FileStatus grown = WriteProfileString(path, "A", "x", "22");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(grown.error, EFBIG);
    EXPECT_EQ(ReadWholeFile(path).size(), 1024u * 1024u);
    EXPECT_EQ(GetProfileString(path, "A", "x", "", 5), "2");
}
