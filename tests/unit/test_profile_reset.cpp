// Reset and export on real files: every profile back to its factory state, the default macros in
// place of the user's, and the faults a reset must not have (a missing template, a missing
// default macro file, a profile number outside 1..5, an end of the utility under a message).
#include "core/config/profile_export.h"
#include "core/session/profile_reset.h"
#include "core/config/profile_store.h"
#include "core/macro/macro_file.h"
#include "core/model/settings_model.h"
#include "core/platform/ini/profile_document.h"
#include "macro_fixture.h"
#include "status_texts.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// ReadSection looks at these keys only, so a difference in any other key of a section goes
// unnoticed.
const char* const PROFILE_KEYS[] = {
    "K0",         "K1",          "K2",           "K3",          "K4",       "K5",
    "K6",         "DPI_LEVEL",   "WHEEL_STATUS", "MACRO_MODE2", "DPI_SET0", "DPI_SET_EN0",
    "DPI_SET1",   "DPI_SET_EN1", "DPI_SET2",     "DPI_SET_EN2", "DPI_SET3", "DPI_SET_EN3",
    "LED_STATUS", "DPI_SPEED",   "WHEEL_SPEED",  "USB_SPEED",   "FIRE_TIME"};

using Section = std::map<std::string, std::string>;

// Parses the file afresh on each call, so a test sees what is on disk and not the model. An absent
// key or section shows up as "<missing>" instead of an empty value or a zero.
Section ReadSection(const std::string& path, const std::string& name)
{
    const ProfileDocument doc = ProfileDocument::Parse(ReadWholeFile(path));
    Section values;
    for (const char* key : PROFILE_KEYS)
        values[key] = doc.Get(name, key, "<missing>", 16);
    return values;
}

std::string ShippedConfig()
{
    return ReadWholeFile(std::string(TZ608_SOURCE_DIR) + "/data/config.ini");
}

// Removes a section and its lines from INI text.
std::string WithoutSection(const std::string& text, const std::string& name)
{
    // The match runs from the header up to the next "[", so a "[" inside a value or comment would
    // end it early. The name goes into the pattern unescaped and must hold no regex operators.
    return std::regex_replace(text, std::regex("\\[" + name + "\\][^\\[]*"), "");
}

// An application folder with the shipped config.ini (its user profiles changed by hand), the
// shipped default macro files and user macro files of both languages.
class ProfileReset : public MacroTableTest {
protected:
    void SetUp() override
    {
        MacroTableTest::SetUp();
        // Copies of the globals are taken before the lines below point them into the temporary
        // folder, where the reset then does its reading and writing.
        m_saved = {g_exeDir, g_skinDir, g_configPath, g_macroFilePath};
        m_englishUi = g_englishUi;
        m_curConfig = g_curConfig;
        g_exeDir = m_dir.Path().string();
        g_skinDir = g_exeDir + "/skins";
        g_configPath = g_exeDir + "/config.ini";
        for (const char* language : {"INI_EN", "INI_CN"}) {
            fs::create_directories(g_skinDir + "/" + language);
            fs::copy_file(std::string(TZ608_SOURCE_DIR) + "/data/skins/" + language +
                              "/defMacro.dat",
                          g_skinDir + "/" + language + "/defMacro.dat");
        }
        std::string config = ShippedConfig();
        // Every FIRE_TIME in the file becomes 7, in the CfgReset templates too. That is why the
        // tests compare a reset profile with the template in the file that supplied it.
        config = std::regex_replace(config, std::regex("FIRE_TIME=\\d+"), "FIRE_TIME=7");
        WriteWholeFile(g_configPath, config);
        // The user's table holds this one macro, and both language files are written from it. A
        // count of 1 with the name "mine" therefore means that the user's macros are still there.
        AddTestMacro(u"mine", {{4, 1, 10}, {4, 2, 0}});
        WriteMacroFile(g_exeDir + "/Macro_EN.dat");
        WriteMacroFile(g_exeDir + "/Macro_CN.dat");
    }

    void TearDown() override
    {
        // The order must match the tuple filled in SetUp: all four are strings, so a swapped pair
        // would still compile.
        std::tie(g_exeDir, g_skinDir, g_configPath, g_macroFilePath) = m_saved;
        g_englishUi = m_englishUi;
        g_curConfig = m_curConfig;
        MacroTableTest::TearDown();
    }

    // Config1 as the built-in profile writes it.
    static Section BuiltInProfile()
    {
        // Read from the source tree and not from g_configPath, whose FIRE_TIME values SetUp has
        // changed.
        return ReadSection(std::string(TZ608_SOURCE_DIR) + "/data/config.ini", "Config1");
    }

    // Reads into a table and count of its own, so that g_macros and g_macroCount can be checked
    // separately.
    static std::unique_ptr<MacroTable> Macros(const std::string& path, int& count)
    {
        auto table = std::make_unique<MacroTable>();
        std::atomic<int16_t> n = 0;
        ReadMacroFile(path, *table, n, MAX_USER_MACROS);
        count = n;
        return table;
    }

    static void ExpectSameMacros(const std::string& a, const std::string& b)
    {
        int countA = 0, countB = 0;
        const auto tableA = Macros(a, countA);
        const auto tableB = Macros(b, countB);
        // Unequal counts end this helper before the loop, which would otherwise compare records
        // that only one file has. The calling test still goes on.
        ASSERT_EQ(countA, countB) << a << " / " << b;
        // Compares whole records byte by byte, so the parts a short macro leaves unused must match
        // as well.
        for (int i = 0; i < countA; ++i)
            EXPECT_EQ(std::memcmp(&(*tableA)[i], &(*tableB)[i], sizeof(MacroRecord)), 0) << i;
    }

    TempDir m_dir;
    std::vector<std::string> m_messages;
    std::tuple<std::string, std::string, std::string, std::string> m_saved;
    int32_t m_englishUi = 0;
    int32_t m_curConfig = 1;
};

class ProfileResetInLanguage : public ProfileReset, public testing::WithParamInterface<bool> {};

TEST_P(ProfileResetInLanguage, EveryProfileGetsItsFactoryStateAndTheLanguagesDefaultMacros)
{
    const bool english = GetParam();
    g_englishUi = english ? 1 : 0;
    // Profile 3 is neither the first nor the fallback, so the checks below can tell a kept current
    // profile from one set back to 1.
    g_curConfig = 3;
    g_macroMode2 = 1;
    // The file of the language not in use; its bytes must be the same after the reset.
    const std::string other = g_exeDir + (english ? "/Macro_CN.dat" : "/Macro_EN.dat");
    const std::string otherBefore = ReadWholeFile(other);

    const ResetOutcome outcome = ResetToDefaults(g_configPath, "", CollectTexts(m_messages));
    EXPECT_FALSE(outcome.ended);
    EXPECT_TRUE(outcome.macrosReset);
    EXPECT_TRUE(outcome.saved);
    EXPECT_TRUE(m_messages.empty());

    Section builtIn = BuiltInProfile();
    builtIn["MACRO_MODE2"] = "1"; // the built-in profile keeps the hold-repeat mode
    EXPECT_EQ(ReadSection(g_configPath, "Config1"), builtIn);
    for (int n = 2; n <= 5; ++n) {
        // Only profile 5 has a template for each language: with n = 5 English takes CfgReset_EN5
        // and Chinese CfgReset5, while n = 3 gives CfgReset3 in both.
        const std::string reset =
            n == 5 && english ? "CfgReset_EN5" : "CfgReset" + std::to_string(n);
        EXPECT_EQ(ReadSection(g_configPath, "Config" + std::to_string(n)),
                  ReadSection(g_configPath, reset))
            << n;
    }
    // The model, Config6 and the mouse hold the reset current profile.
    EXPECT_EQ(g_curConfig, 3);
    EXPECT_EQ(ReadSection(g_configPath, "Config6"), ReadSection(g_configPath, "Config3"));
    // Checks the model itself through one value; the line above compares only sections of the
    // file.
    EXPECT_EQ(std::to_string(g_fireTime), ReadSection(g_configPath, "CfgReset3")["FIRE_TIME"]);

    ExpectSameMacros(UserMacroFilePath(english), DefaultMacroFilePath(english));
    int count = 0;
    Macros(DefaultMacroFilePath(english), count);
    // The reset must also load the default macros into memory, not just replace the user's file.
    EXPECT_EQ(g_macroCount, count);
    EXPECT_EQ(ReadWholeFile(other), otherBefore);
}

INSTANTIATE_TEST_SUITE_P(Languages, ProfileResetInLanguage, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "English" : "Chinese";
                         });

TEST_F(ProfileReset, ACurrentProfileOutsideTheUserProfilesBecomesProfileOne)
{
    g_englishUi = 1;
    g_curConfig = 9;
    ResetToDefaults(g_configPath, "", CollectTexts(m_messages));
    EXPECT_EQ(g_curConfig, 1);
    EXPECT_EQ(ReadSection(g_configPath, "Config6"), ReadSection(g_configPath, "Config1"));
    // The stray number 9 must not make the reset create a section for it.
    EXPECT_EQ(ReadSection(g_configPath, "Config9")["K0"], "<missing>");
}

TEST_F(ProfileReset, AMissingTemplateComesFromTheShippedFileAndElseFromTheBuiltInProfile)
{
    g_englishUi = 0;
    // Profile 3 now has no template in either file and must fall through to the built-in profile.
    // Profile 4 loses its template only here, so the shipped file supplies it. Profile 2 keeps its
    // own.
    std::string config = WithoutSection(ReadWholeFile(g_configPath), "CfgReset3");
    config = WithoutSection(config, "CfgReset4");
    WriteWholeFile(g_configPath, config);
    // The shipped file has CfgReset4 but not CfgReset3.
    const std::string shipped = m_dir.File("shipped.ini");
    WriteWholeFile(shipped, WithoutSection(ShippedConfig(), "CfgReset3"));

    ResetToDefaults(g_configPath, shipped, CollectTexts(m_messages));
    EXPECT_EQ(ReadSection(g_configPath, "Config4"), ReadSection(shipped, "CfgReset4"));
    Section builtIn = BuiltInProfile();
    EXPECT_EQ(ReadSection(g_configPath, "Config3"), builtIn); // never a profile of zeros
    EXPECT_EQ(ReadSection(g_configPath, "Config2"), ReadSection(g_configPath, "CfgReset2"));
}

TEST_F(ProfileReset, AMissingDefaultMacroFileLeavesTheUsersMacrosAlone)
{
    g_englishUi = 1;
    fs::remove(DefaultMacroFilePath(true));
    const std::string before = ReadWholeFile(UserMacroFilePath(true));

    const ResetOutcome outcome = ResetToDefaults(g_configPath, "", CollectTexts(m_messages));
    EXPECT_FALSE(outcome.macrosReset);
    EXPECT_EQ(m_messages, std::vector<std::string>{"找不到配置文件"});
    // The user's macros have to survive in three places: the count, the record in memory and the
    // bytes of the file.
    EXPECT_EQ(g_macroCount, 1);
    EXPECT_EQ(MacroName(g_macros[0]), u"mine");
    EXPECT_EQ(ReadWholeFile(UserMacroFilePath(true)), before);
    // The profiles are reset all the same.
    EXPECT_EQ(ReadSection(g_configPath, "Config2"), ReadSection(g_configPath, "CfgReset2"));
    // Config6 takes the current profile, so comparing it with Config1 needs g_curConfig to start
    // as 1 or outside 1..5. TearDown puts that variable back after each test of this fixture.
    EXPECT_EQ(ReadSection(g_configPath, "Config6")["FIRE_TIME"],
              ReadSection(g_configPath, "Config1")["FIRE_TIME"]);
}

TEST_F(ProfileReset, AnEndUnderAMessageStopsTheReset)
{
    g_englishUi = 1;
    fs::remove(DefaultMacroFilePath(true));
    const std::string applied = ReadSection(g_configPath, "Config6")["FIRE_TIME"];

    int told = 0;
    // The callback counts the message and then returns false, which tells the reset that the
    // utility ended under it. A count of 1 shows that no second message followed.
    const ResetOutcome outcome =
        ResetToDefaults(g_configPath, "", [&](const Status&) { return ++told, false; });
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(outcome.ended);
    // Nothing was sent or applied after the end.
    EXPECT_EQ(ReadSection(g_configPath, "Config6")["FIRE_TIME"], applied);
}

TEST(ProfileExport, MergesTheExchangeSectionIntoAnExistingFile)
{
    TempDir dir;
    const std::string file = dir.File("profiles.ini");
    // Holds what a merge must keep: a comment, a foreign section and an unknown key X inside
    // Config7 itself. Only FIRE_TIME has an old value to be replaced.
    const std::string other = "; mine\r\n[Other]\r\nA=1\r\n[Config7]\r\nFIRE_TIME=1\r\nX=2\r\n";
    WriteWholeFile(file, other);
    g_fireTime = 123;
    g_macroMode2 = 1;
    ASSERT_TRUE(ExportProfile(file));
    const std::string text = ReadWholeFile(file);
    // With start position 0, rfind can match only at the beginning, so this checks that the text
    // before the first key is unchanged.
    EXPECT_EQ(text.rfind("; mine\r\n[Other]\r\nA=1\r\n[Config7]\r\n", 0), 0u);
    EXPECT_NE(text.find("X=2"), std::string::npos);
    EXPECT_EQ(ReadSection(file, "Config7")["FIRE_TIME"], "123");
    EXPECT_EQ(ReadSection(file, "Config7")["MACRO_MODE2"], "1");

    // A folder under the target name cannot be written as a file, which makes the export fail.
    const std::string folder = dir.File("folder.ini");
    fs::create_directory(folder);
    EXPECT_FALSE(ExportProfile(folder));
}

} // namespace
