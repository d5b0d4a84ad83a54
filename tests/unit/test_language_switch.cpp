// The language switch on real files: the new language's layouts and macros, VER_SEL written, a
// recording stopped; a missing layout file of the new language changes nothing at all.
#include "core/config/profile_store.h"
#include "core/macro/macro_file.h"
#include "core/model/settings_model.h"
#include "core/platform/ini/profile_file.h"
#include "core/session/language_switch.h"
#include "macro_fixture.h"
#include "status_texts.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// An application folder with the shipped layout files, in Chinese, with two user macros in
// Chinese and one in English.
class LanguageSwitch : public MacroTableTest {
protected:
    // The globals are saved before the first of them is changed. Both macro files come from one
    // growing table: it holds "english" when the English file is written and both macros when the
    // Chinese one is, and it stays in memory as the current Chinese table.
    void SetUp() override
    {
        MacroTableTest::SetUp();
        m_saved = {g_exeDir, g_skinDir, g_configPath, g_macroFilePath, g_englishUi};
        g_exeDir = m_dir.Path().string();
        g_skinDir = g_exeDir + "/skins";
        g_configPath = g_exeDir + "/config.ini";
        fs::copy(std::string(TZ608_SOURCE_DIR) + "/data/skins", g_skinDir,
                 fs::copy_options::recursive);
        WriteWholeFile(g_configPath, "[Init]\r\nCurConfig=1\r\nVER_SEL=0\r\n");
        AddTestMacro(u"english", {{4, 1, 10}, {4, 2, 0}});
        WriteMacroFile(UserMacroFilePath(true));
        AddTestMacro(u"chinese", {{5, 1, 10}, {5, 2, 0}});
        WriteMacroFile(UserMacroFilePath(false));
        g_englishUi = 0;
        g_macroFilePath = UserMacroFilePath(false);
        ASSERT_TRUE(LoadMainLayout(m_layouts));
    }

    void TearDown() override
    {
        // The order must match the tuple filled in SetUp: four of the five values are strings, so
        // a swapped pair would still compile.
        std::tie(g_exeDir, g_skinDir, g_configPath, g_macroFilePath, g_englishUi) = m_saved;
        MacroTableTest::TearDown();
    }

    // Reads the value back from the file, so a switch that changed just the globals would not
    // pass.
    std::string VerSel() const { return GetProfileString(g_configPath, "Init", "VER_SEL", "", 5); }

    TempDir m_dir;
    SkinLayouts m_layouts;
    std::vector<std::string> m_messages;
    std::tuple<std::string, std::string, std::string, std::string, int32_t> m_saved;
};

TEST_F(LanguageSwitch, LoadsTheLanguagesLayoutsAndMacrosAndRemembersIt)
{
    // A recording has to be running for the later check of g_recording to mean something.
    ASSERT_EQ(ToggleRecording(0), RecordingToggle::Started);

    LanguageSwitchOutcome outcome =
        SwitchLanguage(m_layouts, 1, g_configPath, CollectTexts(m_messages));
    EXPECT_TRUE(outcome.switched);
    EXPECT_TRUE(outcome.saved);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(g_englishUi, 1);
    EXPECT_EQ(VerSel(), "1");
    EXPECT_EQ(g_recording, 0);
    EXPECT_EQ(g_macroFilePath, UserMacroFilePath(true));
    ASSERT_EQ(g_macroCount, 1);
    EXPECT_EQ(MacroName(g_macros[0]), u"english");
    // LoadMainLayout takes no language argument and follows the current one, so a second load
    // after the switch gives the texts to expect in m_layouts.
    SkinLayouts english;
    ASSERT_TRUE(LoadMainLayout(english));
    EXPECT_EQ(m_layouts.m_mainTexts, english.m_mainTexts);

    // Back again, and once more to the language shown: the Chinese macros are all there.
    for (int i = 0; i < 2; ++i) {
        // The second pass asks for the language already shown. That must count as a switch too,
        // and reading the macros again must not double them.
        outcome = SwitchLanguage(m_layouts, 0, g_configPath, CollectTexts(m_messages));
        EXPECT_TRUE(outcome.switched);
        EXPECT_EQ(VerSel(), "0");
        ASSERT_EQ(g_macroCount, 2);
        EXPECT_EQ(MacroName(g_macros[1]), u"chinese");
    }
}

TEST_F(LanguageSwitch, AMissingLayoutFileOfTheNewLanguageChangesNothing)
{
    // Each file is missing alone, so a switch that looked for just the main layout before changing
    // things would fail the later passes.
    for (const char* file :
         {"skin_main_en.ini", "skin_advance_en.ini", "skin_color_en.ini", "LBWarning_en.ini"}) {
        SCOPED_TRACE(file);
        const fs::path path = fs::path(g_skinDir) / "INI_EN" / file;
        fs::rename(path, path.string() + ".away");
        const SkinLayouts before = m_layouts;
        const std::string config = ReadWholeFile(g_configPath);
        m_messages.clear();

        const LanguageSwitchOutcome outcome =
            SwitchLanguage(m_layouts, 1, g_configPath, CollectTexts(m_messages));
        EXPECT_FALSE(outcome.switched);
        EXPECT_EQ(m_messages, std::vector<std::string>{"找不到配置文件"});
        EXPECT_EQ(g_englishUi, 0);
        // Comparing the whole file catches any write, not just one to VER_SEL.
        EXPECT_EQ(ReadWholeFile(g_configPath), config);
        EXPECT_EQ(m_layouts.m_mainTexts, before.m_mainTexts);
        EXPECT_EQ(g_macroCount, 2);
        fs::rename(path.string() + ".away", path);
    }
}

TEST_F(LanguageSwitch, AnEndUnderTheMessageStopsTheSwitch)
{
    fs::remove(UserMacroFilePath(true)); // reading the English macros shows a message
    int told = 0;
    // The callback counts the message and returns false. After that the switch must stop: no
    // second message, and VER_SEL still at 0.
    const LanguageSwitchOutcome outcome =
        SwitchLanguage(m_layouts, 1, g_configPath, [&](const Status&) { return ++told, false; });
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(VerSel(), "0");
}

} // namespace
