// How a start of the real utility ends up: with a config.ini that holds no current profile the
// mouse gets the built-in profile, never zeros; a start that cannot go on says what is missing
// and ends with a failure status, while the end without a mouse stays a normal one.
#include "child_process.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"
#include "utility_process.h"

#include "core/platform/ini/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the mouse receives for the built-in profile: buttons 1, 2, 3, 5, 4, 6 and 13 (device
// function 9), wheel 0, DPI steps 3, 6, 8 and 10 on level 0 with all four levels on, LED mode 0,
// fire time 50.
const std::vector<std::string> BUILT_IN_REPORTS = {
    "07 10 01 01 00 00 00 00 00", "07 10 02 02 00 00 00 00 00", "07 10 03 03 00 00 00 00 00",
    "07 10 05 05 00 00 00 00 00", "07 10 04 04 00 00 00 00 00", "07 10 06 06 00 00 00 00 00",
    "07 10 09 09 00 00 00 00 00", "07 11 00 00 00 00 00 00 00", "07 09 40 48 0F 00 00 00 00",
    "07 09 40 79 0F 00 00 00 00", "07 09 40 BA 0F 00 00 00 00", "07 09 40 EB 0F 00 00 00 00",
    "07 13 7F 10 0F 00 00 00 00", "07 12 00 06 00 00 00 00 00",
};

class StartOutcome : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(std::string(TZ608_OUTPUT_DIR) + "/tz608"))
            GTEST_SKIP() << "the utility is built only with Qt";
        fs::create_directories(m_temp.Path() / "virtual");
        m_appDir = UtilityProcess::PreparePortableFolder(m_temp.Path());
        m_config = m_appDir + "/config.ini";
    }

    std::string Log() const { return (m_temp.Path() / "sim.log").string(); }

    TempDir m_temp;
    std::string m_appDir;
    std::string m_config;
};

TEST_F(StartOutcome, AConfigIniWithoutTheCurrentProfileSendsTheBuiltInProfile)
{
    const struct {
        const char* what;
        std::string config;
        const char* section; // the profile that start-up saves
    } cases[] = {
        {"empty file", "", "Config1"},
        {"damaged file", std::string("\xFF\xFE\x00\x00[Init\x01\nCurConfig=\x80", 20), "Config1"},
        {"CurConfig names a missing profile", "[Init]\nCurConfig=4\n[Config1]\nK0=3\n", "Config4"},
        {"CurConfig outside 1..5", "[Init]\nCurConfig=7\n[Config7]\nK0=0\n", "Config1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Log());
        WriteWholeFile(m_config, c.config);
        SimProcess sim((m_temp.Path() / "virtual").string(), Log());
        ASSERT_FALSE(sim.SocketPath().empty());
        UtilityProcess utility(m_temp.Path(), m_appDir);
        ASSERT_TRUE(WaitUntil([&] {
            return Features(ReadSimLog(Log())).size() >= BUILT_IN_REPORTS.size();
        })) << utility.Stderr();

        std::vector<std::string> sent = Features(ReadSimLog(Log()));
        sent.resize(BUILT_IN_REPORTS.size());
        EXPECT_EQ(sent, BUILT_IN_REPORTS);
        for (const std::string& report : sent) {
            if (report.rfind("07 10", 0) == 0) {
                EXPECT_NE(report.substr(9, 2), "00") << "a button at function 0: " << report;
            }
        }

        // The profile sent is the profile saved, under its own number.
        utility.Signal(SIGTERM);
        ASSERT_EQ(utility.Wait(), 0) << utility.Stderr();
        EXPECT_EQ(GetProfileString(m_config, "Init", "CurConfig", "", 8),
                  std::string(c.section).substr(6));
        EXPECT_EQ(GetProfileString(m_config, c.section, "K6", "", 8), "13");
        EXPECT_EQ(GetProfileString(m_config, c.section, "DPI_SET3", "", 8), "10");
        EXPECT_EQ(GetProfileString(m_config, "Config6", "FIRE_TIME", "", 8), "50");
    }
}

// A portable copy whose skin folder is a real copy, so that a test can take files out of it.
void CopySkins(const std::string& appDir)
{
    const fs::path skins = fs::path(appDir) / "skins";
    fs::remove(skins);
    fs::copy(fs::path(TZ608_OUTPUT_DIR) / "skins", skins, fs::copy_options::recursive);
}

TEST_F(StartOutcome, AMissingLayoutFileFailsTheStartAndNamesTheFileANoMouseEndDoesNot)
{
    CopySkins(m_appDir);
    // Both languages, whichever the shipped config.ini chooses.
    const fs::path english = fs::path(m_appDir) / "skins/INI_EN/skin_color_en.ini";
    const fs::path chinese = fs::path(m_appDir) / "skins/INI_CN/skin_color.ini";

    {
        // Without a mouse: the plug-in message, and the normal end.
        UtilityProcess utility(m_temp.Path(), m_appDir);
        EXPECT_EQ(utility.Wait(), 0) << utility.Stderr();
        EXPECT_NE(utility.Stderr().find("USB"), std::string::npos) << utility.Stderr();
    }

    ASSERT_TRUE(fs::remove(english));
    ASSERT_TRUE(fs::remove(chinese));
    UtilityProcess utility(m_temp.Path(), m_appDir);
    const int status = utility.Wait();
    const std::string err = utility.Stderr();
    EXPECT_NE(status, 0) << err;
    EXPECT_NE(status, -1) << "still running: " << err;
    EXPECT_NE(err.find("找不到配置文件"), std::string::npos) << err;
    EXPECT_TRUE(err.find(english.string()) != std::string::npos ||
                err.find(chinese.string()) != std::string::npos)
        << err;
    EXPECT_EQ(err.find("USB"), std::string::npos) << "it stopped before looking for the mouse";
}

} // namespace

// --help and --version answer without a display, a mouse or a running instance.
TEST(StartOptions, HelpAndVersionAnswerWithoutADisplay)
{
    const std::string program = std::string(TZ608_OUTPUT_DIR) + "/tz608";
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "the utility is built only with Qt";
    for (const auto& [option, says] : std::vector<std::pair<std::string, std::string>>{
             {"--help", "--background"}, {"--version", "tz608 "}}) {
        ChildProcess tz608(program, {option},
                           {{"DISPLAY", std::nullopt},
                            {"WAYLAND_DISPLAY", std::nullopt},
                            {"QT_QPA_PLATFORM", std::nullopt}});
        EXPECT_EQ(tz608.WaitForExit(std::chrono::seconds(20)), 0) << option;
        EXPECT_NE(tz608.Output().find(says), std::string::npos) << tz608.Output();
    }
}
