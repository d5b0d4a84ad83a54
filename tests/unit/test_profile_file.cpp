#include "core/platform/profile_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// UTF-16LE bytes of an ASCII/BMP UTF-8 text, the way a Windows editor saves "Unicode".
std::string Utf16Le(std::u16string_view text)
{
    std::string out;
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

const char* const READ_FIXTURE = "; leading comment\n"
                                 "top=before any section\n"
                                 "[Alpha]\n"
                                 "Key1=one\n"
                                 "  KEY2  =  two words  \n"
                                 "key1=second\n"
                                 "quoted=\"q v\"\n"
                                 "empty=\n"
                                 ";Key3=commented\n"
                                 "no equals sign\n"
                                 "[ alpha ]\n"
                                 "Key3=in the second Alpha\n"
                                 "[Beta] trailing text\n"
                                 "Num=12345\n"
                                 "Wide=中文字\n"
                                 "[Gamma]\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* defaultValue;
    size_t bufferSize;
    const char* expected;
};

TEST(ProfileFileRead, WindowsLookupRules)
{
    TempDir dir;
    const std::string path = dir.File("a.ini");
    WriteWholeFile(path, READ_FIXTURE);
    const ReadCase cases[] = {
        {"Alpha", "key1", "d", 64, "one"},            // names fold case; first key wins
        {"ALPHA", "Key2", "d", 64, "two words"},      // blanks around key and value dropped
        {"  alpha ", " key2 ", "d", 64, "two words"}, // blanks around the asked names too
        {"Alpha", "Key3", "d", 64, "d"},              // commented out; later duplicate ignored
        {"Alpha", "no equals sign", "d", 64, "d"},    // a line without '=' is no key
        {"Alpha", "quoted", "d", 64, "q v"},          // enclosing quotes removed
        {"Alpha", "empty", "d", 64, ""},              // present but empty: not the default
        {"Beta", "Num", "d", 6, "12345"},             // buffer counts the terminator
        {"Beta", "Num", "d", 5, "1234"},              // cut to buffer size minus one
        {"Beta", "Num", "d", 1, ""},
        {"Beta", "Num", "d", 0, ""},
        {"Beta", "Wide", "d", 3, "中文"},        // cut by characters, not bytes
        {"Gamma", "Num", "dflt", 64, "dflt"},    // empty section
        {"Delta", "Key1", "dflt", 64, "dflt"},   // missing section
        {"Delta", "Key1", "abcdef  ", 4, "abc"}, // the default is cut as well
        {"Delta", "Key1", "abc  ", 64, "abc"},   // ... and loses trailing blanks
        {"", "top", "d", 64, "d"},               // keys before any section are unreachable
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(GetProfileString(path, c.section, c.key, c.defaultValue, c.bufferSize),
                  c.expected)
            << "[" << c.section << "] " << c.key << " buffer " << c.bufferSize;
    }
    EXPECT_EQ(GetProfileString(dir.File("missing.ini"), "Alpha", "Key1", "none", 64), "none");
    EXPECT_EQ(GetProfileString(dir.Path().string(), "Alpha", "Key1", "none", 64), "none");
}

struct WriteCase {
    const char* name;
    const char* before; // nullptr: no file
    std::vector<ProfileWrite> writes;
    const char* after;
};

TEST(ProfileFileWrite, ChangesOnlyWhatIsWritten)
{
    const WriteCase cases[] = {
        {"update in place keeps the key's spelling and every other byte",
         "; comment\r\n[A]\r\n  Xx = 1 old\r\n\r\n[B]\r\nxx=2\r\n",
         {{"a", "XX", "5"}},
         "; comment\r\n[A]\r\n  Xx = 5\r\n\r\n[B]\r\nxx=2\r\n"},
        {"only the first of duplicate keys changes",
         "[A]\nx=1\nx=2\n",
         {{"A", "x", "9"}},
         "[A]\nx=9\nx=2\n"},
        {"a missing key follows the section's last key, before blank lines and comments",
         "[A]\nx=1\n\n; about B\n[B]\ny=2\n",
         {{"A", "z", "3"}},
         "[A]\nx=1\nz=3\n\n; about B\n[B]\ny=2\n"},
        {"a key for an empty section follows its header",
         "[A]\n[B]\n",
         {{"A", "k", "v"}},
         "[A]\nk=v\n[B]\n"},
        {"a missing section goes to the end, after a blank line",
         "[A]\nx=1\n",
         {{"B", "y", "2"}},
         "[A]\nx=1\n\n[B]\ny=2\n"},
        {"a last line without an ending gets one",
         "[A]\nx=1",
         {{"A", "y", "2"}},
         "[A]\nx=1\ny=2\n"},
        {"new lines follow the file's CRLF style",
         "[A]\r\nx=1\r\n",
         {{"B", "y", "2"}},
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"a UTF-8 BOM and foreign bytes stay",
         "\xEF\xBB\xBF; \xB2\xE2\xCA\xD4\n[A]\nx=1\n",
         {{"A", "x", "2"}},
         "\xEF\xBB\xBF; \xB2\xE2\xCA\xD4\n[A]\nx=2\n"},
        {"several writes apply in order",
         nullptr,
         {{"S", "b", "1"}, {"S", "a", "2"}, {"T", "c", "3"}, {"S", "b", "4"}},
         "[S]\nb=4\na=2\n\n[T]\nc=3\n"},
        {"an empty file is a new file", "", {{"A", "x", "1"}}, "[A]\nx=1\n"},
    };
    for (const WriteCase& c : cases) {
        TempDir dir;
        const std::string path = dir.File("w.ini");
        if (c.before)
            WriteWholeFile(path, c.before);
        EXPECT_TRUE(WriteProfileStrings(path, c.writes)) << c.name;
        EXPECT_EQ(ReadWholeFile(path), c.after) << c.name;
    }
}

TEST(ProfileFileWrite, RefusesWhatWouldBreakTheFile)
{
    TempDir dir;
    const std::string path = dir.File("w.ini");
    const std::string before = "[A]\nx=1\n";
    WriteWholeFile(path, before);
    const ProfileWrite bad[] = {
        {"A", "x", "1\n[B]"}, {"A", "x\ny", "1"}, {"A\rB", "x", "1"},
        {"", "x", "1"},       {"A", " ", "1"},    {"A]", "x", "1"},
        {"A", "x=y", "1"},    {"A", ";x", "1"},   {"A", "x", std::string("1\0", 2)},
    };
    for (const ProfileWrite& w : bad)
        EXPECT_FALSE(WriteProfileString(path, w.section, w.key, w.value))
            << w.section << "/" << w.key << "/" << w.value;
    // One bad write in a batch lands none of them.
    EXPECT_FALSE(WriteProfileStrings(path, {{"A", "x", "7"}, {"A", "y\n", "1"}}));
    EXPECT_EQ(ReadWholeFile(path), before);

    // A path that exists but cannot be read as a file is never replaced.
    std::filesystem::create_directory(dir.File("folder.ini"));
    EXPECT_FALSE(WriteProfileString(dir.File("folder.ini"), "A", "x", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.ini")));
}

TEST(ProfileFileWrite, WindowsUnicodeFileKeepsEncodingAndLineEndings)
{
    TempDir dir;
    const std::string path = dir.File("win.ini");
    const std::u16string lone(1, u'\xD800'); // a broken surrogate in a comment stays as it is
    const std::string bom = "\xFF\xFE";
    WriteWholeFile(path, bom + Utf16Le(u"; 配置 " + lone +
                                       u"\r\n[Init]\r\nCurConfig=3\r\n"
                                       u"\r\n[Config1]\r\nK0=1\r\n"));

    EXPECT_EQ(GetProfileString(path, "init", "curconfig", "", 5), "3");
    EXPECT_EQ(GetProfileString(path, "Config1", "K0", "", 5), "1");

    ASSERT_TRUE(WriteProfileStrings(
        path, {{"Init", "CurConfig", "4"}, {"Config1", "K1", "2"}, {"Config2", "K0", "中"}}));
    EXPECT_EQ(ReadWholeFile(path),
              bom + Utf16Le(u"; 配置 " + lone +
                            u"\r\n[Init]\r\nCurConfig=4\r\n"
                            u"\r\n[Config1]\r\nK0=1\r\nK1=2\r\n\r\n[Config2]\r\nK0=中\r\n"));
    EXPECT_EQ(GetProfileString(path, "Config2", "K0", "", 5), "中");
}

TEST(ProfileFileWrite, BigEndianUnicodeFileStaysBigEndian)
{
    TempDir dir;
    const std::string path = dir.File("be.ini");
    WriteWholeFile(path, std::string("\xFE\xFF\0[\0A\0]\0\n\0x\0=\0001\0\n", 18));
    EXPECT_EQ(GetProfileString(path, "A", "x", "", 5), "1");
    ASSERT_TRUE(WriteProfileString(path, "A", "y", "2"));
    EXPECT_EQ(ReadWholeFile(path),
              std::string("\xFE\xFF\0[\0A\0]\0\n\0x\0=\0001\0\n\0y\0=\0002\0\n", 26));
}

TEST(ProfileFileWrite, ReplacesTheFileAndKeepsItsMode)
{
    TempDir dir;
    const std::string path = dir.File("m.ini");
    WriteWholeFile(path, "[A]\nx=1\n");
    chmod(path.c_str(), 0640);
    struct stat before {};
    stat(path.c_str(), &before);

    ASSERT_TRUE(WriteProfileString(path, "A", "x", "2"));
    struct stat after {};
    stat(path.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino); // a new file took the old one's place
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // Writing what is already there does not touch the file.
    ASSERT_TRUE(WriteProfileString(path, "a", "X", "2"));
    struct stat same {};
    stat(path.c_str(), &same);
    EXPECT_EQ(same.st_ino, after.st_ino);
}

TEST(ProfileFileWrite, FollowsALinkToTheFile)
{
    TempDir dir;
    WriteWholeFile(dir.File("real.ini"), "[A]\nx=1\n");
    std::filesystem::create_symlink("real.ini", dir.File("link.ini"));
    ASSERT_TRUE(WriteProfileString(dir.File("link.ini"), "A", "x", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ini")));
    EXPECT_EQ(ReadWholeFile(dir.File("real.ini")), "[A]\nx=2\n");
}

TEST(ProfileFileWrite, StaleTempFileOfAKilledWriterIsHarmless)
{
    TempDir dir;
    const std::string path = dir.File("config.ini");
    WriteWholeFile(path, "[A]\nx=1\n");
    // A process that has ended, as a killed writer would have.
    pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string staleOfDead = dir.File(".config.ini." + std::to_string(dead) + ".tmp");
    const std::string staleOfOwnPid = dir.File(".config.ini." + std::to_string(getpid()) + ".tmp");
    const std::string liveOther = dir.File(".config.ini.1.tmp"); // pid 1 is always alive
    WriteWholeFile(staleOfDead, "[A]\nx=half");
    WriteWholeFile(staleOfOwnPid, "[A]\nx=half");
    WriteWholeFile(liveOther, "in progress");

    ASSERT_TRUE(WriteProfileString(path, "A", "x", "2"));
    EXPECT_EQ(ReadWholeFile(path), "[A]\nx=2\n");
    EXPECT_FALSE(std::filesystem::exists(staleOfDead));
    EXPECT_FALSE(std::filesystem::exists(staleOfOwnPid));
    EXPECT_TRUE(std::filesystem::exists(liveOther));
}

TEST(ProfileFileWrite, ConcurrentWritersLoseNothing)
{
    TempDir dir;
    const std::string path = dir.File("config.ini");
    constexpr int WRITES = 40;
    auto writer = [&](const char* section) {
        for (int i = 0; i < WRITES; ++i)
            WriteProfileString(path, section, "K" + std::to_string(i), std::to_string(i));
    };
    std::thread a(writer, "Config1");
    std::thread b(writer, "Config6");
    a.join();
    b.join();
    const ProfileDocument doc = ProfileDocument::Load(path);
    for (int i = 0; i < WRITES; ++i) {
        EXPECT_EQ(doc.Get("Config1", "K" + std::to_string(i), "", 16), std::to_string(i));
        EXPECT_EQ(doc.Get("Config6", "K" + std::to_string(i), "", 16), std::to_string(i));
    }
}

} // namespace
