/*
 * Checks how the program picks its folders from the path of its executable and a set of
 * environment values, and how it fills a new user's folder from the installed data. The first
 * tests call the resolving functions on made-up paths, with real folders only where a config.ini
 * beside the executable matters. The fixture below then builds a small installed tree in a
 * temporary folder and runs FillUserFolder on it, over and over where a later start is meant, and
 * compares the files that result.
 */
#include "core/model/app_folder.h"
#include "core/platform/ini/profile_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(AppFolder, PortableWhenConfigLiesBesideTheExecutableElseTheUsersFolder)
{
    // Three places for an executable: one with a config.ini beside it, one without, and one where
    // that name is a folder. The executables themselves are never created, so the answer has to
    // come from their paths alone.
    TempDir dir;
    fs::create_directories(dir.Path() / "portable");
    WriteWholeFile(dir.File("portable/config.ini"), "[Init]\n");
    fs::create_directories(dir.Path() / "installed/bin");
    fs::create_directories(dir.Path() / "odd/bin/config.ini"); // a folder, not the file
    const std::string base = dir.Path().string();

    // The first two values of env are the XDG config folder and the home folder; the third is
    // empty in every row. noHome defaults to false, so just the rows that expect it name it.
    struct Case {
        const char* exe;
        AppFolderEnvironment env;
        std::string folder;
        bool portable;
        bool noHome = false;
    };
    // The folders are compared as text, so "/xdg/" has to give "/xdg/tz608" with a single slash,
    // the same as "/xdg" does.
    const Case cases[] = {
        {"/portable/tz608", {"/xdg", "/home/u", ""}, base + "/portable", true},
        {"/installed/bin/tz608", {"/xdg", "/home/u", ""}, "/xdg/tz608", false},
        {"/installed/bin/tz608", {"/xdg/", "/home/u", ""}, "/xdg/tz608", false},
        {"/installed/bin/tz608", {"", "/home/u", ""}, "/home/u/.config/tz608", false},
        // A relative $XDG_CONFIG_HOME is to be ignored.
        {"/installed/bin/tz608", {"rel/xdg", "/home/u", ""}, "/home/u/.config/tz608", false},
        {"/odd/bin/tz608", {"", "/home/u", ""}, "/home/u/.config/tz608", false},
        // Without any home the settings stay beside the executable, and without a config.ini
        // there they have nowhere to live, which the start says.
        {"/installed/bin/tz608", {"", "", ""}, base + "/installed/bin", true, true},
        {"/installed/bin/tz608", {"rel/xdg", "", ""}, base + "/installed/bin", true, true},
        {"/portable/tz608", {"", "", ""}, base + "/portable", true, false},
    };
    for (const Case& c : cases) {
        const AppFolder folder = ResolveAppFolder(base + c.exe, c.env);
        EXPECT_EQ(folder.path, c.folder) << c.exe << " " << c.env.xdgConfigHome;
        EXPECT_EQ(folder.portable, c.portable) << c.exe << " " << c.env.xdgConfigHome;
        EXPECT_EQ(folder.noHome, c.noHome) << c.exe << " " << c.env.xdgConfigHome;
    }
}

TEST(AppFolder, TheCacheIsBesideAPortableExecutableElseInTheUsersCacheFolder)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "portable");
    WriteWholeFile(dir.File("portable/config.ini"), "[Init]\n");
    const std::string base = dir.Path().string();
    struct Case {
        const char* exe;
        AppFolderEnvironment env;
        std::string cacheDir;
    };
    // The fourth value is the XDG cache folder. A portable executable ignores it even when it is
    // set, and a relative one is passed over for .cache in the home folder. In the last row the
    // settings themselves fall back to the executable's folder, and the cache follows them there.
    const Case cases[] = {
        {"/portable/tz608", {"", "/home/u", "", "/cache"}, base + "/portable"},
        {"/installed/bin/tz608", {"", "/home/u", "", "/cache/"}, "/cache/tz608"},
        {"/installed/bin/tz608", {"/xdg", "/home/u", "", ""}, "/home/u/.cache/tz608"},
        {"/installed/bin/tz608", {"", "/home/u", "", "rel/cache"}, "/home/u/.cache/tz608"},
        // Settings in $XDG_CONFIG_HOME without any home: nowhere to keep a cache.
        {"/installed/bin/tz608", {"/xdg", "", "", ""}, ""},
        {"/installed/bin/tz608", {"", "", "", ""}, base + "/installed/bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveAppFolder(base + c.exe, c.env).cacheDir, c.cacheDir)
            << c.exe << " " << c.env.xdgCacheHome;
}

TEST(AppFolder, InstalledDataLiesInShareBesideBin)
{
    // Both the file name and its bin folder are dropped from the path: /usr/local/bin/tz608 leaves
    // /usr/local, to which share/tz608 is added. Neither path needs to exist.
    EXPECT_EQ(InstalledDataDir("/usr/local/bin/tz608"), "/usr/local/share/tz608");
    EXPECT_EQ(InstalledDataDir("/opt/tz608/bin/tz608"), "/opt/tz608/share/tz608");
}

TEST(AppFolder, ChineseLocalesAreTheZhOnes)
{
    // The language part has to be exactly "zh". A plain prefix test would also take "zha_CN",
    // which is in the refused list below.
    for (const char* name : {"zh", "zh_CN", "zh_CN.UTF-8", "zh_TW.Big5", "zh_SG@pinyin"})
        EXPECT_TRUE(IsChineseLocale(name)) << name;
    for (const char* name : {"", "C", "POSIX", "C.UTF-8", "en_US.UTF-8", "de_DE", "zha_CN", "z"})
        EXPECT_FALSE(IsChineseLocale(name)) << name;
}

class FillUserFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The user's folder under home is deliberately not made here, since creating it is part of
        // what FillUserFolder has to do.
        fs::create_directories(m_dir.Path() / "share/skins/INI_EN");
        WriteWholeFile(m_dir.File("share/skins/INI_EN/main.ini"), "layout");
        // VER_SEL is shipped as 1, so a 0 read back later can only come from a rewrite after the
        // copy. K0 is there to show that the rewrite leaves other sections alone.
        WriteWholeFile(m_dir.File("share/config.ini"),
                       "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n\r\n[Config1]\r\nK0=1\r\n");
        WriteWholeFile(m_dir.File("share/Macro_EN.dat"), "macros");
        // The program's help page, which stays in the installed data.
        WriteWholeFile(m_dir.File("share/help.html"), "<html></html>");
    }

    std::string Installed() const { return m_dir.File("share"); }
    std::string User() const { return m_dir.File("home/.config/tz608"); }
    std::string UserFile(const std::string& name) const { return User() + "/" + name; }
    // The fallback "missing" differs from both valid answers, so a file or key that is not there
    // fails the comparison instead of passing for a language.
    std::string VerSel() const
    {
        return GetProfileString(UserFile("config.ini"), "Init", "VER_SEL", "missing", 16);
    }

    TempDir m_dir;
};

TEST_F(FillUserFolderTest, FirstStartCopiesFilesLinksSkinsAndTakesTheLanguageOfTheLocale)
{
    const struct {
        const char* locale;
        const char* verSel;
    } cases[] = {{"zh_CN.UTF-8", "0"}, {"en_US.UTF-8", "1"}, {"C", "1"}, {"", "1"}};
    for (const auto& c : cases) {
        // Takes away what the previous locale produced, so that each round is a first start again.
        fs::remove_all(m_dir.Path() / "home");
        const FillResult result = FillUserFolder(User(), Installed(), c.locale);
        EXPECT_TRUE(result.ok) << c.locale;
        EXPECT_TRUE(result.configCreated) << c.locale;
        EXPECT_EQ(VerSel(), c.verSel) << c.locale;
        // Everything else in the file stays as shipped.
        EXPECT_EQ(GetProfileString(UserFile("config.ini"), "Config1", "K0", "", 8), "1");
        EXPECT_EQ(ReadWholeFile(UserFile("Macro_EN.dat")), "macros");
        EXPECT_TRUE(fs::is_symlink(UserFile("skins")));
        // The link must hold the full path of the installed skins; the next check reads a file
        // through it to show that it resolves.
        EXPECT_EQ(fs::read_symlink(UserFile("skins")), fs::path(Installed()) / "skins");
        EXPECT_EQ(ReadWholeFile(UserFile("skins/INI_EN/main.ini")), "layout");
        EXPECT_FALSE(fs::exists(UserFile("help.html")));
        // No temporary file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(User()), fs::directory_iterator()), 3);
    }
}

TEST_F(FillUserFolderTest, LaterStartsKeepTheUsersFilesAndOnlyAddWhatIsMissing)
{
    ASSERT_TRUE(FillUserFolder(User(), Installed(), "en_US.UTF-8").ok);
    // The locale en_US would give 1, so a 0 that survives the second call shows that the locale is
    // not applied to an existing file.
    WriteProfileString(UserFile("config.ini"), "Init", "VER_SEL", "0");
    WriteWholeFile(UserFile("Macro_EN.dat"), "my macros");
    WriteWholeFile(m_dir.File("share/Macro_CN.dat"), "new in this version");

    const FillResult again = FillUserFolder(User(), Installed(), "en_US.UTF-8");
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.configCreated);
    EXPECT_EQ(VerSel(), "0");
    EXPECT_EQ(ReadWholeFile(UserFile("Macro_EN.dat")), "my macros");
    EXPECT_EQ(ReadWholeFile(UserFile("Macro_CN.dat")), "new in this version");

    // A deleted config.ini comes back from the installed data, with the locale's language.
    fs::remove(UserFile("config.ini"));
    // The installed file says 1, so the 0 expected next has to come from zh_TW.
    EXPECT_TRUE(FillUserFolder(User(), Installed(), "zh_TW").configCreated);
    EXPECT_EQ(VerSel(), "0");
}

TEST_F(FillUserFolderTest, AUsersOwnSkinFolderStaysAndALinkToAFormerInstallationIsRenewed)
{
    fs::create_directories(UserFile("skins"));
    WriteWholeFile(UserFile("skins/mine.jpg"), "my skin");
    ASSERT_TRUE(FillUserFolder(User(), Installed(), "C").ok);
    EXPECT_FALSE(fs::is_symlink(UserFile("skins")));
    EXPECT_EQ(ReadWholeFile(UserFile("skins/mine.jpg")), "my skin");

    fs::remove_all(UserFile("skins"));
    // The target was never created, so this link dangles. A check that follows links would report
    // that nothing is there, while the name is in fact taken and has to be replaced.
    fs::create_directory_symlink(m_dir.Path() / "old-prefix/skins", UserFile("skins"));
    ASSERT_TRUE(FillUserFolder(User(), Installed(), "C").ok);
    EXPECT_EQ(fs::read_symlink(UserFile("skins")), fs::path(Installed()) / "skins");
}

TEST_F(FillUserFolderTest, WithoutInstalledDataTheFolderStaysEmptyAndAnUnusableFolderFails)
{
    // Missing installed data is no failure: the user's folder is still made, and configCreated
    // tells that no settings file came with it.
    const FillResult bare = FillUserFolder(User(), m_dir.File("nowhere"), "C");
    EXPECT_TRUE(bare.ok);
    EXPECT_FALSE(bare.configCreated);
    EXPECT_TRUE(fs::is_directory(User()));
    EXPECT_TRUE(fs::is_empty(User()));

    // A folder cannot be made below a regular file, whatever rights the test runs with, so this
    // fails for root as well.
    WriteWholeFile(m_dir.File("file"), "x");
    const FillResult blocked = FillUserFolder(m_dir.File("file/tz608"), Installed(), "C");
    EXPECT_FALSE(blocked.ok);
    EXPECT_FALSE(blocked.configCreated);
}
