/*
 * Exercises reading and writing of INI files on real files in temporary folders. The read test
 * renders one fixture text in three line endings and two encodings and expects the same answers
 * from each. The write tests put exact bytes on disk, apply one or more writes and compare the
 * whole file, so an unrelated byte that changes fails them too. The later ones look past the
 * content at inode, mode, links, leftover temporary files and two threads writing at once. Each
 * test makes its own TempDir, so they share no files and can run in any order.
 */
#include "core/platform/ini/profile_file.h"

#include <cerrno>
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
    // Low byte first: 中 (U+4E2D) becomes 2D 4E. Code units are copied one by one without pairing
    // surrogates, so a lone surrogate passes through unchanged. No BOM is added; the caller puts
    // it in front.
    std::string out;
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// Each line is bait for one lookup rule. Key3 stands only behind a semicolon and in the second
// alpha section, so asking Alpha for it must give the default. Changing a line here means checking
// the table in WindowsLookupRules as well.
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

// One lookup and its answer. bufferSize follows the Windows convention of counting the terminator,
// so 5 leaves room for four characters, and both 1 and 0 leave room for none.
struct ReadCase {
    const char* section;
    const char* key;
    const char* defaultValue;
    size_t bufferSize;
    const char* expected;
};

// The fixture with each LF replaced by `ending`, in UTF-8 or as UTF-16LE with its BOM.
std::string ReadFixture(std::string_view ending, bool utf16)
{
    // Replaces only the LFs, so the keys and values are the same in every variant and a single
    // table of expectations fits them all. The conversion to UTF-16 comes last, so the line
    // endings are encoded with the rest.
    std::string text;
    for (const char* c = READ_FIXTURE; *c; ++c)
        text += *c == '\n' ? std::string(ending) : std::string(1, *c);
    return utf16 ? "\xFF\xFE" + EncodeText(text, TextEncoding::Utf16Le) : text;
}

// Windows reads lines that end in LF, CR LF or CR alike, in either encoding.
TEST(ProfileFileRead, WindowsLookupRules)
{
    TempDir dir;
    const std::string path = dir.File("a.ini");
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
    // Three endings in two encodings make six files, and the whole table runs against each. The
    // file is rewritten for every variant, so nothing carries over from the one before.
    for (const char* ending : {"\n", "\r\n", "\r"}) {
        for (bool utf16 : {false, true}) {
            WriteWholeFile(path, ReadFixture(ending, utf16));
            for (const ReadCase& c : cases) {
                // In the failure message ending[1] is 10 for CR LF, and the string's terminator,
                // 0, for both one-character endings.
                EXPECT_EQ(GetProfileString(path, c.section, c.key, c.defaultValue, c.bufferSize),
                          c.expected)
                    << "[" << c.section << "] " << c.key << " buffer " << c.bufferSize
                    << (utf16 ? " UTF-16" : " UTF-8") << " ending " << int(ending[1]);
            }
        }
    }
    // Neither a missing file nor a folder is an error to the reader: both act like a file without
    // the key and give the default.
    EXPECT_EQ(GetProfileString(dir.File("missing.ini"), "Alpha", "Key1", "none", 64), "none");
    EXPECT_EQ(GetProfileString(dir.Path().string(), "Alpha", "Key1", "none", 64), "none");
}

// A starting file, a batch of writes and the exact bytes expected afterwards. A null `before`
// means the file does not exist, while an empty string means it exists with no bytes; both must
// end up as a new file would.
struct WriteCase {
    const char* name;
    const char* before; // nullptr: no file
    std::vector<ProfileWrite> writes;
    const char* after;
};

TEST(ProfileFileWrite, ChangesOnlyWhatIsWritten)
{
    // The CR CR LF case shows how lines are split: "x=1\r\r\n" is the line x=1 ended by CR, then
    // an empty line ended by CR LF. The new y=3 goes right after x and gets a CR, which leaves the
    // empty line's CR LF behind it: "x=2\ry=3\r\r\n". In the case of several writes, the last one
    // finds the b made by the first and changes it in place, so b stays ahead of a.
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
        {"a missing section follows the last line directly",
         "[App1]\r\nkey1=string1\r\n[App2]\r\nkey4=string4\r\n",
         {{"App3", "key5", "string5"}},
         "[App1]\r\nkey1=string1\r\n[App2]\r\nkey4=string4\r\n[App3]\r\nkey5=string5\r\n"},
        {"blank lines at the end stay before a new section",
         "[A]\nx=1\n\n",
         {{"B", "y", "2"}},
         "[A]\nx=1\n\n[B]\ny=2\n"},
        {"a last line without an ending gets one",
         "[A]\nx=1",
         {{"A", "y", "2"}},
         "[A]\nx=1\ny=2\n"},
        {"an unterminated last line gets the file's ending before a new section",
         "[A]\r\nx=1",
         {{"B", "y", "2"}},
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"new lines follow the file's CRLF style",
         "[A]\r\nx=1\r\n",
         {{"B", "y", "2"}},
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"CR-only lines are lines: a key of the first section lands there",
         "[A]\rx=1\r[B]\ry=2\r",
         {{"A", "z", "3"}, {"B", "y", "5"}},
         "[A]\rx=1\rz=3\r[B]\ry=5\r"},
        {"a CR-only file gets CR-only lines, after its unterminated last line too",
         "[A]\rx=1",
         {{"B", "y", "2"}, {"A", "x", "7"}},
         "[A]\rx=7\r[B]\ry=2\r"},
        {"CR CR LF ends a line and an empty one",
         "[A]\r\r\nx=1\r\r\n",
         {{"A", "x", "2"}, {"A", "y", "3"}},
         "[A]\r\r\nx=2\ry=3\r\r\n"},
        {"a UTF-8 BOM and foreign bytes stay",
         "\xEF\xBB\xBF; \xB2\xE2\xCA\xD4\n[A]\nx=1\n",
         {{"A", "x", "2"}},
         "\xEF\xBB\xBF; \xB2\xE2\xCA\xD4\n[A]\nx=2\n"},
        {"several writes apply in order",
         nullptr,
         {{"S", "b", "1"}, {"S", "a", "2"}, {"T", "c", "3"}, {"S", "b", "4"}},
         "[S]\nb=4\na=2\n[T]\nc=3\n"},
        {"an empty file is a new file", "", {{"A", "x", "1"}}, "[A]\nx=1\n"},
    };
    // A fresh folder for each case keeps the null `before` honest: no w.ini from an earlier case
    // can be there.
    for (const WriteCase& c : cases) {
        TempDir dir;
        const std::string path = dir.File("w.ini");
        // Tests the pointer, not the text, so the empty-file case still creates its file.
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
    // Each entry would read back as something else if it were written. The value "1\n[B]" would
    // start a section, "A]" would end its header early, "x=y" would become key x with value "y=1",
    // and ";x" would be a comment. The explicit length 2 keeps the NUL inside the value; a plain
    // literal would stop before it.
    const ProfileWrite bad[] = {
        {"A", "x", "1\n[B]"}, {"A", "x\ny", "1"}, {"A\rB", "x", "1"},
        {"", "x", "1"},       {"A", " ", "1"},    {"A]", "x", "1"},
        {"A", "x=y", "1"},    {"A", ";x", "1"},   {"A", "x", std::string("1\0", 2)},
        {"A", "x\r", "1"},    {"A\n", "x", "1"}, // a line break is refused, not trimmed
    };
    for (const ProfileWrite& w : bad)
        EXPECT_FALSE(WriteProfileString(path, w.section, w.key, w.value))
            << w.section << "/" << w.key << "/" << w.value;
    // One bad write in a batch lands none of them.
    EXPECT_FALSE(WriteProfileStrings(path, {{"A", "x", "7"}, {"A", "y\n", "1"}}));
    // One comparison after all the refusals is enough, since a write that slipped through would
    // leave its mark here. For the batch, x=7 would show that its valid first write had landed.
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
    // A lone surrogate has no valid UTF-8 form, so a strict conversion of the whole file to UTF-8
    // and back would damage the comment.
    WriteWholeFile(path, bom + Utf16Le(u"; 配置 " + lone +
                                       u"\r\n[Init]\r\nCurConfig=3\r\n"
                                       u"\r\n[Config1]\r\nK0=1\r\n"));

    EXPECT_EQ(GetProfileString(path, "init", "curconfig", "", 5), "3");
    EXPECT_EQ(GetProfileString(path, "Config1", "K0", "", 5), "1");

    // One batch covers the three kinds of change: a value updated, a key added to an existing
    // section, and a new section. The last value is not ASCII, so it must be encoded as UTF-16 on
    // its way to the file.
    ASSERT_TRUE(WriteProfileStrings(
        path, {{"Init", "CurConfig", "4"}, {"Config1", "K1", "2"}, {"Config2", "K0", "中"}}));
    EXPECT_EQ(ReadWholeFile(path),
              bom + Utf16Le(u"; 配置 " + lone +
                            u"\r\n[Init]\r\nCurConfig=4\r\n"
                            u"\r\n[Config1]\r\nK0=1\r\nK1=2\r\n[Config2]\r\nK0=中\r\n"));
    EXPECT_EQ(GetProfileString(path, "Config2", "K0", "", 5), "中");
}

TEST(ProfileFileWrite, BigEndianUnicodeFileStaysBigEndian)
{
    TempDir dir;
    const std::string path = dir.File("be.ini");
    // The length is given because the text is full of zero bytes: 2 for the BOM and 2 for each of
    // 8 characters make 18. "\0001" is the escape \000 followed by the digit 1, as an octal escape
    // takes at most three digits; "\01" would be a single byte of value 1. The expected text below
    // adds four characters, hence 26.
    WriteWholeFile(path, std::string("\xFE\xFF\0[\0A\0]\0\n\0x\0=\0001\0\n", 18));
    EXPECT_EQ(GetProfileString(path, "A", "x", "", 5), "1");
    ASSERT_TRUE(WriteProfileString(path, "A", "y", "2"));
    EXPECT_EQ(ReadWholeFile(path),
              std::string("\xFE\xFF\0[\0A\0]\0\n\0x\0=\0001\0\n\0y\0=\0002\0\n", 26));
}

// The mirror of Utf16Le, high byte first: 中 becomes 4E 2D. It adds no BOM either.
std::string Utf16Be(std::u16string_view text)
{
    std::string out;
    for (char16_t u : text) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

TEST(ProfileFileWrite, Utf16FilesKeepTheirLineEndings)
{
    const std::string le = "\xFF\xFE";
    const std::string be = "\xFE\xFF";
    // Every case gets the same new section, so only the encoding and line endings differ. Where
    // the last line has no ending, it must first get one in the file's own style, or the new
    // header would run on behind it.
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {le + Utf16Le(u"[A]\rx=1"), le + Utf16Le(u"[A]\rx=1\r[B]\ry=2\r")},
        {be + Utf16Be(u"[A]\r\nx=1"), be + Utf16Be(u"[A]\r\nx=1\r\n[B]\r\ny=2\r\n")},
        {le + Utf16Le(u"[A]\nx=1\n"), le + Utf16Le(u"[A]\nx=1\n[B]\ny=2\n")},
        // Without any line ending, a Unicode file gets the Windows one.
        {le + Utf16Le(u"[A]"), le + Utf16Le(u"[A]\r\n[B]\r\ny=2\r\n")},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.File("u.ini");
        WriteWholeFile(path, c.before);
        ASSERT_TRUE(WriteProfileString(path, "B", "y", "2"));
        EXPECT_EQ(ReadWholeFile(path), c.after);
        EXPECT_EQ(GetProfileString(path, "B", "y", "", 5), "2");
    }
}

TEST(ProfileFileWrite, ReplacesTheFileAndKeepsItsMode)
{
    TempDir dir;
    const std::string path = dir.File("m.ini");
    WriteWholeFile(path, "[A]\nx=1\n");
    // Two modes are tried, 0600 here and 0640 below, so a replacement file created with some fixed
    // mode could not pass both.
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(WriteProfileString(path, "A", "x", "0"));
    struct stat privateFile {};
    stat(path.c_str(), &privateFile);
    EXPECT_EQ(privateFile.st_mode & 07777, 0600u);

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
    // Section and key are given in the other case but name the same entry, and the value is equal.
    // An unchanged inode shows that no replacement took place.
    struct stat same {};
    stat(path.c_str(), &same);
    EXPECT_EQ(same.st_ino, after.st_ino);
}

TEST(ProfileFileWrite, FollowsALinkToTheFile)
{
    TempDir dir;
    WriteWholeFile(dir.File("real.ini"), "[A]\nx=1\n");
    // The link's target is relative, so it resolves against the link's own folder and not the
    // working directory.
    std::filesystem::create_symlink("real.ini", dir.File("link.ini"));
    ASSERT_TRUE(WriteProfileString(dir.File("link.ini"), "A", "x", "2"));
    // Renaming a new file onto the link's path would have turned the link into a regular file and
    // left real.ini with its old content.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ini")));
    EXPECT_EQ(ReadWholeFile(dir.File("real.ini")), "[A]\nx=2\n");
}

// A file the user made read-only keeps its bytes and mode, as on Windows, even for root.
TEST(ProfileFileWrite, ReadOnlyFileIsNotReplaced)
{
    TempDir dir;
    const std::string path = dir.File("config.ini");
    const std::string before = "[A]\nx=1\n";
    WriteWholeFile(path, before);
    chmod(path.c_str(), 0444);
    // The inode is kept for the end of the test, where it tells an untouched file from a copy with
    // the same bytes and mode.
    struct stat old {};
    stat(path.c_str(), &old);

    // Capturing covers only the write itself, and it must be ended by GetCapturedStderr before the
    // checks, or later output would be swallowed too.
    testing::internal::CaptureStderr();
    const FileStatus status = WriteProfileString(path, "A", "x", "2");
    const std::string stderrText = testing::internal::GetCapturedStderr();
    // The failure is reported twice: to the caller as an errno value and the action that failed,
    // and on stderr with the path and the reason. For root the system does not enforce the missing
    // write permission, so the refusal has to come from looking at the mode.
    EXPECT_FALSE(status);
    EXPECT_EQ(status.error, EACCES);
    EXPECT_EQ(status.action, FileAction::Save);
    EXPECT_NE(stderrText.find(path), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("Permission denied"), std::string::npos) << stderrText;

    struct stat now {};
    stat(path.c_str(), &now);
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(now.st_mode & 07777, 0444u);
    EXPECT_EQ(now.st_ino, old.st_ino);
}

// A link is written through only to a regular file of the same user; anything else fails and
// leaves the link and what it names as they were.
TEST(ProfileFileWrite, LinkToAnythingButOwnRegularFileIsNotWritten)
{
    const bool root = geteuid() == 0;
    // What the link points to and the errno expected for it. The names also steer the setup and
    // the checks in the loop below, so a new case needs a branch there unless its target is to be
    // absent.
    const struct {
        const char* name;
        int error;
        bool needsRoot;
    } cases[] = {
        {"other-owner", EPERM, true},
        {"folder", EISDIR, false},
        {"fifo", EINVAL, false},
        {"missing", ENOENT, false},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root)
            continue; // only root can give a file to another user
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.File("target");
        const std::string link = dir.File("config.ini");
        const std::string name = c.name;
        if (name == "other-owner") {
            WriteWholeFile(target, "[A]\nx=1\n");
            ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
        } else if (name == "folder") {
            std::filesystem::create_directory(target);
        } else if (name == "fifo") {
            // A blocking open of a FIFO for reading waits until someone opens it for writing.
            // Nobody does here, so a write that opened it that way would hang the test instead of
            // failing it.
            ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
        }
        // For "missing" no target has been made, so the link dangles from the start.
        std::filesystem::create_symlink("target", link);

        const FileStatus status = WriteProfileString(link, "A", "x", "2");
        EXPECT_FALSE(status);
        EXPECT_EQ(status.error, c.error);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        if (name == "other-owner") {
            EXPECT_EQ(ReadWholeFile(target), "[A]\nx=1\n");
        }
        // symlink_status does not follow links, so this holds only if nothing at all was created
        // under the target's name.
        if (name == "missing") {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
        }
        // Nothing but the link and its target is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}),
                  name == "missing" ? 1 : 2);
    }
    // Comes after the loop so that the other three cases have run first; a failure among them
    // still counts as a failure.
    if (!root)
        GTEST_SKIP() << "the other-owner case needs root";
}

TEST(ProfileFileWrite, StaleTempFileOfAKilledWriterIsHarmless)
{
    TempDir dir;
    const std::string path = dir.File("config.ini");
    WriteWholeFile(path, "[A]\nx=1\n");
    // A process that has ended, as a killed writer would have.
    pid_t dead = fork();
    // _exit leaves at once, without running the exit handlers or flushing the output buffers the
    // child inherited from the test program.
    if (dead == 0)
        _exit(0);
    // Reaping the child matters: until then it remains as a zombie, and its pid would still look
    // alive to a check by signal.
    waitpid(dead, nullptr, 0);
    const std::string staleOfDead = dir.File(".config.ini." + std::to_string(dead) + ".tmp");
    // No write is under way in this process yet, so a file with its own pid can only stem from an
    // earlier process that had the same number.
    const std::string staleOfOwnPid = dir.File(".config.ini." + std::to_string(getpid()) + ".tmp");
    const std::string liveOther = dir.File(".config.ini.1.tmp"); // pid 1 is always alive
    WriteWholeFile(staleOfDead, "[A]\nx=half");
    WriteWholeFile(staleOfOwnPid, "[A]\nx=half");
    WriteWholeFile(liveOther, "in progress");

    ASSERT_TRUE(WriteProfileString(path, "A", "x", "2"));
    EXPECT_EQ(ReadWholeFile(path), "[A]\nx=2\n");
    // Both leftovers go during an ordinary write, and their half-written value never reaches
    // config.ini. The file named after a living process stays, since that process may still be
    // about to use it.
    EXPECT_FALSE(std::filesystem::exists(staleOfDead));
    EXPECT_FALSE(std::filesystem::exists(staleOfOwnPid));
    EXPECT_TRUE(std::filesystem::exists(liveOther));
}

TEST(ProfileFileWrite, ConcurrentWritersLoseNothing)
{
    TempDir dir;
    const std::string path = dir.File("config.ini");
    constexpr int WRITES = 40;
    // Each write puts a whole new file in place of the old one. If the two threads were not kept
    // apart from reading to replacing, one could put back a copy without the key the other had
    // just added. They share one pid, so exclusion between processes alone would not do.
    auto writer = [&](const char* section) {
        for (int i = 0; i < WRITES; ++i)
            WriteProfileString(path, section, "K" + std::to_string(i), std::to_string(i));
    };
    std::thread a(writer, "Config1");
    std::thread b(writer, "Config6");
    a.join();
    b.join();
    // Read only after both joins, so the document holds the final state. All 80 keys are then
    // checked against this one copy, and a lost write shows up as an empty value.
    const ProfileDocument doc = LoadProfileFile(path, INI_FILE_MAX_BYTES).document;
    for (int i = 0; i < WRITES; ++i) {
        EXPECT_EQ(doc.Get("Config1", "K" + std::to_string(i), "", 16), std::to_string(i));
        EXPECT_EQ(doc.Get("Config6", "K" + std::to_string(i), "", 16), std::to_string(i));
    }
}

} // namespace
