#include "core/config/profile_store.h"

#include <cerrno>
#include <climits>
#include <functional>

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/macro/macro_file.h"
#include "core/model/macro_model.h"
#include "core/model/settings_model.h"
#include "core/platform/files/file_lock.h"
#include "core/platform/ini/leading_int.h"
#include "core/platform/ini/profile_file.h"
#include "test_support.h"

namespace {

// Every profile setting, in the order a profile is read, for comparing whole profiles.
struct Profile {
    std::array<int32_t, BUTTON_COUNT> buttons;
    int32_t wheelStatus, macroMode2, dpiLevel;
    std::array<int, DPI_LEVEL_COUNT> dpiSet, dpiEnabled;
    int led, pointerSpeed, wheelSpeed, reportRate;
    int32_t fireTime;
    bool operator==(const Profile&) const = default;
};

Profile CurrentProfile()
{
    Profile p{};
    for (int i = 0; i < BUTTON_COUNT; ++i)
        p.buttons[i] = g_buttonFunction[i];
    p.wheelStatus = g_wheelStatus;
    p.macroMode2 = g_macroMode2;
    p.dpiLevel = g_dpiLevel;
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        p.dpiSet[i] = g_dpiSet[i];
        p.dpiEnabled[i] = g_dpiEnabled[i];
    }
    p.led = g_ledStatus;
    p.pointerSpeed = g_pointerSpeed;
    p.wheelSpeed = g_wheelSpeed;
    p.reportRate = g_reportRate;
    p.fireTime = g_fireTime;
    return p;
}

void FillProfile(int32_t seed)
{
    for (int i = 0; i < BUTTON_COUNT; ++i)
        g_buttonFunction[i] = seed + i;
    g_wheelStatus = seed + 10;
    g_macroMode2 = seed + 11;
    g_dpiLevel = seed + 12;
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        g_dpiSet[i] = static_cast<uint8_t>(seed + 20 + i);
        g_dpiEnabled[i] = static_cast<uint8_t>((seed + i) & 1);
    }
    g_ledStatus = static_cast<uint8_t>(seed + 30);
    g_pointerSpeed = static_cast<uint8_t>(seed + 31);
    g_wheelSpeed = static_cast<uint8_t>(seed + 32);
    g_reportRate = static_cast<uint8_t>(seed + 33);
    g_fireTime = seed + 34;
}

// A profile the window could make, different for each seed (0 and up): every value inside its
// range, button 0 with the left click, the current DPI level on.
void FillUsableProfile(int32_t seed)
{
    g_buttonFunction[0] = 1;
    for (int i = 1; i < BUTTON_COUNT; ++i)
        g_buttonFunction[i] = (seed + i) % 55;
    g_wheelStatus = seed & 1;
    g_macroMode2 = (seed >> 1) & 1;
    g_dpiLevel = seed % 4;
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        g_dpiSet[i] = static_cast<uint8_t>((seed + i) % 12);
        g_dpiEnabled[i] = static_cast<uint8_t>(i == g_dpiLevel || ((seed + i) & 1));
    }
    g_ledStatus = static_cast<uint8_t>(seed % 4);
    g_pointerSpeed = static_cast<uint8_t>(seed % 10);
    g_wheelSpeed = static_cast<uint8_t>((seed + 1) % 10);
    g_reportRate = static_cast<uint8_t>((seed + 2) % 4);
    g_fireTime = seed * 7 % 301;
}

class ProfileStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillProfile(77);
        g_englishUi = 0;
        g_curConfig = 0;
    }
    void TearDown() override { g_englishUi = 0; }
    TempDir m_dir;
    std::string m_path = m_dir.File("config.ini");
};

TEST(ProfileInt, ReadsLikeTheCRuntime)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},
        {"abc", 0},
        {"12", 12},
        {"  \t-7x", -7},
        {"+5", 5},
        {"- 5", 0},
        {"1 2", 1},
        {"0012", 12},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseLeadingInt(text), value) << text;
}

TEST_F(ProfileStore, LoadConvertsEachValueAsStoredAndBringsItIntoRange)
{
    WriteWholeFile(m_path, "[Config3]\n"
                           "K0=1\nK1=2\nK2=3\nK3=99999\nK4=-4\nK5= 6x\nK6=13\n"
                           "WHEEL_STATUS=5\nMACRO_MODE2=1\nDPI_LEVEL=2\n"
                           "DPI_SET0=3\nDPI_SET_EN0=0\n"
                           "DPI_SET1=123456789012\nDPI_SET_EN1=abc\n"
                           "DPI_SET2=-1\nDPI_SET_EN2=5\n"
                           "DPI_SET3=267\nDPI_SET_EN3=-1\n"
                           "LED_STATUS=259\nDPI_SPEED=77\nWHEEL_SPEED=255\nUSB_SPEED=3\n"
                           "FIRE_TIME=12345\n");
    LoadProfile(m_path, 3, false);
    Profile expected{{1, 2, 3, 54, 0, 6, 13}, // 9999 (four characters) and -4 to 54 and 0
                     1,                       // 5 to 1
                     1,
                     2,
                     {3, 11, 11, 11}, // 21 (nine characters, low byte), 255, 11: all to 11
                     {0, 0, 1, 1},    // not 0 is 1; text is 0
                     3,               // 259: the low byte, 3, is in range
                     9,               // 77 to 9
                     9,               // 255 to 9: never 256 wheel lines
                     3,
                     300}; // 1234 (four characters) to 300
    EXPECT_EQ(CurrentProfile(), expected);
}

// The built-in profile, as a reset puts it into profile 1 (MACRO_MODE2 0).
Profile BuiltIn()
{
    const int32_t macroMode2 = g_macroMode2;
    ApplyDefaultSettings();
    g_macroMode2 = 0;
    const Profile p = CurrentProfile();
    g_macroMode2 = macroMode2;
    return p;
}

// Any load that would leave the mouse without a left click or with every DPI level off (a
// missing or empty section reads as all zeros) gives the built-in profile instead.
TEST_F(ProfileStore, AMissingEmptyOrUnusableSectionLoadsAsTheBuiltInProfile)
{
    const Profile builtIn = BuiltIn();
    ASSERT_EQ(builtIn.buttons[0], 1);
    ASSERT_EQ(builtIn.dpiEnabled, (std::array<int, DPI_LEVEL_COUNT>{1, 1, 1, 1}));
    const std::string damaged("\xFF\xFE\x00[\x01Config1\n\x00K0=41", 16);
    const std::string usable = "K0=1\nDPI_SET_EN0=1\n";
    const struct {
        const char* what;
        std::optional<std::string> file; // none: no file
        int32_t number;
        bool fromTemplate;
        bool named; // standard error names the section
    } cases[] = {
        {"no file, profile 1", std::nullopt, 1, false, false},
        {"empty file, profile 5", "", 5, false, false},
        {"damaged file", damaged, 1, false, false},
        {"only other sections", "[Init]\nCurConfig=3\n[Config1]\nK0=2\n", 3, false, false},
        {"existing section without keys", "[Config2]\n", 2, false, true},
        {"existing section, keys misspelt", "[config2]\nKO=1\n", 2, false, true},
        {"no left click", "[Config2]\nK0=2\nK1=3\nDPI_SET_EN1=1\n", 2, false, true},
        {"left click out of reach", "[Config4]\nK0=2\nK7=1\nDPI_SET_EN0=1\n", 4, false, true},
        {"no DPI level on", "[Config2]\nK0=1\nDPI_SET_EN0=0\nDPI_LEVEL=0\n", 2, false, true},
        {"profile 0", "", 0, false, true},
        {"settings last sent", "", PROFILE_APPLIED, false, true},
        {"exchange section", "[Config1]\n" + usable, PROFILE_EXCHANGE, false, true},
        {"reset template", "", 3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_path);
        if (c.file)
            WriteWholeFile(m_path, *c.file);
        FillProfile(5); // g_macroMode2 16: a stale value never survives the load
        testing::internal::CaptureStderr();
        LoadProfile(m_path, c.number, c.fromTemplate);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CurrentProfile(), builtIn);
        EXPECT_EQ(said.find("built-in profile") != std::string::npos, c.named) << said;
        if (c.named) {
            EXPECT_NE(said.find(m_path), std::string::npos) << said;
        }
    }

    // A usable section is taken as it is, even with its current DPI level off: the window shows
    // that, and nothing is lost.
    WriteWholeFile(m_path, "[Config2]\n" + usable + "DPI_LEVEL=3\n");
    LoadProfile(m_path, 2, false);
    EXPECT_EQ(g_buttonFunction[0], 1);
    EXPECT_EQ(g_dpiLevel, 3);
    EXPECT_EQ(g_dpiEnabled[3], 0);
}

TEST_F(ProfileStore, TemplateSectionFollowsTheLanguage)
{
    // Each a usable profile: the left click on K1, level 0 on.
    WriteWholeFile(m_path, "[CfgReset5]\nK0=45\nK1=1\nDPI_SET_EN0=1\n"
                           "[CfgReset_EN5]\nK0=46\nK1=1\nDPI_SET_EN0=1\n"
                           "[CfgReset3]\nK0=33\nK1=1\nDPI_SET_EN0=1\n"
                           "[Config5]\nK0=5\nK1=1\nDPI_SET_EN0=1\n");
    const struct {
        int32_t englishUi, number;
        bool fromTemplate;
        const char* section;
        int32_t k0;
    } cases[] = {
        {1, 5, true, "CfgReset_EN5", 46},
        {0, 5, true, "CfgReset5", 45},
        {1, 3, true, "CfgReset3", 33},
        {1, 5, false, "Config5", 5},
    };
    for (const auto& c : cases) {
        g_englishUi = c.englishUi;
        LoadProfile(m_path, c.number, c.fromTemplate);
        EXPECT_EQ(g_buttonFunction[0], c.k0) << c.section;
    }
}

TEST_F(ProfileStore, SaveWritesAllKeysInOrderIntoANewSection)
{
    WriteWholeFile(m_path, "[Init]\nCurConfig=1\n");
    ApplyDefaultSettings();
    g_macroMode2 = 1;
    SaveProfile(m_path, 1);
    EXPECT_EQ(ReadWholeFile(m_path), "[Init]\nCurConfig=1\n[Config1]\n"
                                     "K0=1\nK1=2\nK2=3\nK3=5\nK4=4\nK5=6\nK6=13\n"
                                     "DPI_LEVEL=0\nWHEEL_STATUS=0\nMACRO_MODE2=1\n"
                                     "DPI_SET0=3\nDPI_SET_EN0=1\nDPI_SET1=6\nDPI_SET_EN1=1\n"
                                     "DPI_SET2=8\nDPI_SET_EN2=1\nDPI_SET3=10\nDPI_SET_EN3=1\n"
                                     "LED_STATUS=0\nDPI_SPEED=4\nWHEEL_SPEED=2\nUSB_SPEED=2\n"
                                     "FIRE_TIME=50\n");
}

TEST_F(ProfileStore, SaveAndLoadRoundTripEveryValue)
{
    for (int32_t seed : {0, 1, 6, 43, 300}) {
        FillUsableProfile(seed);
        g_dpiEnabled[1] = g_dpiEnabled[1] * 7; // any non-zero flag is saved as 1
        const Profile saved = CurrentProfile();
        SaveProfile(m_path, PROFILE_EXCHANGE);
        FillProfile(1);
        LoadProfile(m_path, PROFILE_EXCHANGE, false);
        Profile expected = saved;
        expected.dpiEnabled[1] = saved.dpiEnabled[1] != 0;
        EXPECT_EQ(CurrentProfile(), expected) << seed;
    }
}

TEST_F(ProfileStore, SingleValueSavesChangeOnlyTheirKey)
{
    FillProfile(0);
    SaveProfile(m_path, 2);
    SaveProfile(m_path, 3);
    const std::string before = ReadWholeFile(m_path);

    FillProfile(40); // everything differs now; only the one key may reach the file
    g_dpiLevel = 3;
    SaveDpiLevel(m_path, 2);
    std::string expected = before;
    expected.replace(expected.find("DPI_LEVEL=12"), 12, "DPI_LEVEL=3");
    EXPECT_EQ(ReadWholeFile(m_path), expected);

    g_reportRate = 1;
    SaveReportRate(m_path, 3);
    expected.replace(expected.rfind("USB_SPEED=33"), 12, "USB_SPEED=1");
    EXPECT_EQ(ReadWholeFile(m_path), expected);
}

// The window thread saves whole profiles while the device worker saves the DPI level the
// mouse switched to: neither loses the other's change.
TEST_F(ProfileStore, WindowAndWorkerSavesInterleave)
{
    FillUsableProfile(3);
    for (auto& enabled : g_dpiEnabled)
        enabled = 1; // every level the worker saves is on
    Profile expected = CurrentProfile();
    SaveProfile(m_path, 2);
    constexpr int SAVES = 12;
    std::thread window([&] {
        for (int i = 0; i < SAVES; ++i)
            SaveProfile(m_path, PROFILE_APPLIED);
    });
    std::thread worker([&] {
        for (int i = 0; i < SAVES; ++i) {
            g_dpiLevel = i % 4;
            SaveDpiLevel(m_path, 2);
        }
    });
    window.join();
    worker.join();

    expected.dpiLevel = (SAVES - 1) % 4;
    LoadProfile(m_path, 2, false);
    EXPECT_EQ(CurrentProfile(), expected);
    LoadProfile(m_path, PROFILE_APPLIED, false);
    // Whichever level the window saw when it saved last.
    EXPECT_TRUE(g_dpiLevel >= 0 && g_dpiLevel <= 3) << g_dpiLevel;
    expected.dpiLevel = g_dpiLevel;
    EXPECT_EQ(CurrentProfile(), expected);
}

TEST_F(ProfileStore, InitSectionValues)
{
    ReadCurConfig(m_path);
    EXPECT_EQ(g_curConfig, 1) << "no file names profile 1";
    EXPECT_EQ(ReadLanguage(m_path), 0);

    SaveCurConfig(m_path, 4);
    SaveLanguage(m_path, 1);
    EXPECT_EQ(ReadWholeFile(m_path), "[Init]\nCurConfig=4\nVER_SEL=1\n");
    ReadCurConfig(m_path);
    EXPECT_EQ(g_curConfig, 4);
    EXPECT_EQ(ReadLanguage(m_path), 1);

    WriteWholeFile(m_path, "[Init]\nVER_SEL=257\n");
    EXPECT_EQ(ReadLanguage(m_path), 1) << "the low byte";

    // CurConfig names a user profile 1..5, or it means profile 1.
    const std::pair<const char*, int32_t> cases[] = {
        {"1", 1},     {"5", 5},  {" 3x", 3}, {"0", 1}, {"6", 1},
        {"7", 1},     {"-2", 1}, {"abc", 1}, {"", 1},  {"12345", 1}, // 1234 read
        {"00002", 1},                                                // four characters: 0000
    };
    for (const auto& [text, number] : cases) {
        WriteWholeFile(m_path, std::string("[Init]\nCurConfig=") + text + "\n");
        g_curConfig = 9;
        ReadCurConfig(m_path);
        EXPECT_EQ(g_curConfig, number) << text;
    }
}

} // namespace

// Every save says when it failed: a read-only config.ini stays as it is.
TEST_F(ProfileStore, EverySaveReportsAFailure)
{
    const std::string before = "[Init]\nCurConfig=1\n";
    WriteWholeFile(m_path, before);
    chmod(m_path.c_str(), 0444);
    const std::function<FileStatus()> saves[] = {
        [&] { return SaveProfile(m_path, 1); },    [&] { return SaveDpiLevel(m_path, 1); },
        [&] { return SaveReportRate(m_path, 1); }, [&] { return SaveCurConfig(m_path, 2); },
        [&] { return SaveLanguage(m_path, 1); },
    };
    testing::internal::CaptureStderr();
    for (const auto& save : saves) {
        const FileStatus status = save();
        EXPECT_FALSE(status);
        EXPECT_EQ(status.error, EACCES);
        EXPECT_EQ(status.path, m_path);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadWholeFile(m_path), before);

    chmod(m_path.c_str(), 0644);
    EXPECT_TRUE(SaveProfile(m_path, 1));
}

// Every read-change-write of config.ini and of a macro file waits for the file's lock, which
// another process may hold; one held too long is a clear failure that changes nothing.
TEST_F(ProfileStore, EveryWriteTakesTheFileLockAndGivesUpClearlyWhenItStaysTaken)
{
    const std::string macros = m_dir.File("Macro_EN.dat");
    const std::string config = "[Init]\nCurConfig=1\n";
    WriteWholeFile(m_path, config);
    WriteWholeFile(macros, "[Macros]\nmacroNum=0\n");
    FillUsableProfile(2);
    g_macroCount = 0;
    const struct {
        const char* what;
        std::string file;
        std::function<FileStatus()> write;
    } writes[] = {
        {"profile", m_path, [&] { return SaveProfile(m_path, 2); }},
        {"DPI level", m_path, [&] { return SaveDpiLevel(m_path, 2); }},
        {"report rate", m_path, [&] { return SaveReportRate(m_path, 2); }},
        {"current profile", m_path, [&] { return SaveCurConfig(m_path, 3); }},
        {"language", m_path, [&] { return SaveLanguage(m_path, 1); }},
        {"changed profile", m_path,
         [&] { return ChangeProfile(m_path, 2, [] { return Status(); }).saved; }},
        {"macros", macros, [&] { return WriteMacroFile(macros); }},
    };
    SetFileLockWait(20);
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        const std::string before = ReadWholeFile(w.file);
        {
            // Another open of the lock file stands for another process: flock tells them apart.
            const FileLock held = FileLock::For(w.file);
            ASSERT_TRUE(held.Held()) << held.error();
            testing::internal::CaptureStderr();
            const FileStatus refused = w.write();
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(refused.error, EWOULDBLOCK);
            EXPECT_EQ(StatusText(ToStatus(refused), true),
                      "Could not save \"" + w.file +
                          "\": another program kept it locked. Try again.");
            EXPECT_EQ(ReadWholeFile(w.file), before);
        }
        EXPECT_TRUE(w.write()) << "free again";
        struct stat info {};
        ASSERT_EQ(stat((m_dir.Path() /
                        ("." + std::filesystem::path(w.file).filename().string() + ".lock"))
                           .c_str(),
                       &info),
                  0)
            << "the lock file lies beside the file, hidden";
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    SetFileLockWait(FILE_LOCK_WAIT_MS);
}

// `tz608ctl set` is one read-change-write: it reads the profile under the lock, and a change
// that the check refuses saves nothing.
TEST_F(ProfileStore, AChangeReadsTheFileUnderTheLockAndSavesOnlyWhatPasses)
{
    FillUsableProfile(4);
    SaveProfile(m_path, 2);
    const std::string saved = ReadWholeFile(m_path);
    FillProfile(9); // what the model held before matters not

    int32_t seen = -1;
    const ProfileChange refused = ChangeProfile(m_path, 2, [&] {
        seen = g_fireTime;
        g_fireTime = 99;
        return Status(MessageId::ProfileNoLeftClick);
    });
    EXPECT_EQ(seen, 4 * 7) << "the profile as the file holds it";
    EXPECT_FALSE(refused.refused);
    EXPECT_EQ(ReadWholeFile(m_path), saved);

    const ProfileChange done = ChangeProfile(m_path, 2, [] {
        g_fireTime = 99;
        return Status();
    });
    EXPECT_TRUE(done.loaded && done.refused && done.saved);
    EXPECT_EQ(GetProfileString(m_path, "Config2", "FIRE_TIME", "", 8), "99");

    // A file that cannot be read is never written over.
    if (geteuid() != 0) {
        chmod(m_path.c_str(), 0200);
        const ProfileChange unread = ChangeProfile(m_path, 2, [] { return Status(); });
        EXPECT_FALSE(unread.loaded);
        chmod(m_path.c_str(), 0644);
    }
    const std::string big = "[Config2]\nK0=1\n" + std::string(1024 * 1024, ';');
    WriteWholeFile(m_path, big);
    testing::internal::CaptureStderr();
    const ProfileChange tooLarge = ChangeProfile(m_path, 2, [] { return Status(); });
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tooLarge.loaded);
    EXPECT_EQ(ReadWholeFile(m_path), big);
}

// The interface language is config.ini's; only a file that is there but cannot be read leaves
// it to the locale, so that its messages are not Chinese under an English or C locale.
TEST_F(ProfileStore, TheLanguageOfAnUnreadableFileIsTheLocales)
{
    const std::string fifo = m_dir.File("fifo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = m_dir.File("large.ini");
    WriteWholeFile(large, "[Init]\nVER_SEL=0\n" + std::string(1024 * 1024, ';'));
    const std::string english = m_dir.File("english.ini");
    WriteWholeFile(english, "[Init]\nVER_SEL=1\n");
    const std::string chinese = m_dir.File("chinese.ini");
    WriteWholeFile(chinese, "[Init]\nVER_SEL=0\n");
    const struct {
        std::string path;
        const char* locale;
        uint8_t language;
    } cases[] = {
        {fifo, "C.UTF-8", 1},
        {fifo, "", 1},
        {fifo, "zh_CN.UTF-8", 0},
        {large, "en_GB.UTF-8", 1},
        {large, "zh_TW", 0},
        {english, "zh_CN.UTF-8", 1},
        {chinese, "C.UTF-8", 0},
        {m_dir.File("missing.ini"), "C.UTF-8", 0}, // no file: no VER_SEL, which reads as 0
    };
    testing::internal::CaptureStderr();
    for (const auto& c : cases)
        EXPECT_EQ(InterfaceLanguage(c.path, c.locale), c.language) << c.path << " " << c.locale;
    testing::internal::GetCapturedStderr();
}
