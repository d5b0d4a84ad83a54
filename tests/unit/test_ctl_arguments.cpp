// The pieces of tz608ctl that turn text into settings and files: KEY=VALUE arguments and the Exec
// line of the login entry, whether that entry is there, and how an earlier version's entry is
// brought up to date.
#include "core/config/autostart.h"
#include "core/config/profile_keys.h"
#include "core/config/setting_assignment.h"
#include "core/model/macro_model.h"
#include "core/skin/setting_names.h"
#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>

TEST(CtlAssignment, ReadsKeysInAnyCaseAndOnlyPlainNumbersInRange)
{
    struct Case {
        const char* text;
        const char* key; // nullptr: refused
        int32_t value;
    };
    const Case cases[] = {
        {"fire_time=300", "FIRE_TIME", 300},
        {"Dpi_Set_En3=0", "DPI_SET_EN3", 0},
        {"K6=54", "K6", 54},
        {"DPI_SET2=011", "DPI_SET2", 11},
        {"LED_STATUS=3", "LED_STATUS", 3},
        {"DPI_SPEED=9", "DPI_SPEED", 9},
        {"WHEEL_SPEED=9", "WHEEL_SPEED", 9},
        {"USB_SPEED=3", "USB_SPEED", 3},
        {"DPI_LEVEL=3", "DPI_LEVEL", 3},
        {"K6=55", nullptr, 0},
        {"DPI_SET2=12", nullptr, 0},
        {"FIRE_TIME=301", nullptr, 0},
        {"LED_STATUS=4", nullptr, 0},
        {"DPI_SPEED=10", nullptr, 0},
        {"WHEEL_SPEED=10", nullptr, 0},
        {"USB_SPEED=4", nullptr, 0},
        {"DPI_LEVEL=4", nullptr, 0},
        {"FIRE_TIME=+5", nullptr, 0},
        {"FIRE_TIME= 5", nullptr, 0},
        {"FIRE_TIME=5 ", nullptr, 0},
        {"FIRE_TIME=9999999", nullptr, 0},
        {"FIRE_TIME=0x10", nullptr, 0},
        {" FIRE_TIME=5", nullptr, 0},
        {"K7=1", nullptr, 0},
        {"=1", nullptr, 0},
        {"CurConfig=1", nullptr, 0},
        {"VER_SEL=1", nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto parsed = ParseAssignment(c.text, &error);
        if (c.key == nullptr) {
            EXPECT_FALSE(parsed) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text << ": " << error;
        EXPECT_STREQ(ProfileKeys()[parsed->key].name, c.key);
        EXPECT_EQ(parsed->value, c.value) << c.text;
    }
}

TEST(CtlAutostart, ExecLineQuotesWhatTheDesktopEntryFormatNeeds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/tz608", "/usr/bin/tz608 --background"},
        {"/opt/my tools/tz608", "\"/opt/my tools/tz608\" --background"},
        {"/home/a/100%/tz608", "/home/a/100%%/tz608 --background"},
        {"/home/a/$x/tz608", "\"/home/a/\\\\$x/tz608\" --background"},
        {"/home/a/q\"b/tz608", "\"/home/a/q\\\\\"b/tz608\" --background"},
    };
    for (const auto& [path, exec] : cases)
        EXPECT_EQ(DesktopExecLine(path), exec) << path;
}

TEST(CtlAutostart, TheEntryExistsOnlyAsAFile)
{
    TempDir config;
    const ScopedEnv home("XDG_CONFIG_HOME", config.Path().string());
    EXPECT_FALSE(AutostartEntryExists());
    std::filesystem::create_directories(config.File("autostart/tz608.desktop"));
    EXPECT_FALSE(AutostartEntryExists()) << "a folder of that name is no entry";
    std::filesystem::remove(config.File("autostart/tz608.desktop"));
    ASSERT_TRUE(SetAutostart(true, "/usr/bin/tz608"));
    EXPECT_TRUE(AutostartEntryExists());
    ASSERT_TRUE(SetAutostart(false, "/usr/bin/tz608"));
    EXPECT_FALSE(AutostartEntryExists());
}

// A path no desktop entry can hold is refused with nothing written: desktops skip an entry that
// is not UTF-8, and a line break would start a key of its own.
TEST(CtlAutostart, APathNoEntryCanHoldIsRefusedWithNothingWritten)
{
    TempDir config;
    const ScopedEnv home("XDG_CONFIG_HOME", config.Path().string());
    const struct {
        std::string path;
        int error; // 0: taken
    } cases[] = {
        {"/opt/M\xE4use/tz608", EILSEQ},     // Latin-1
        {"/opt/\xC3/tz608", EILSEQ},         // a cut sequence
        {"/opt/\xC0\xAF/tz608", EILSEQ},     // an overlong '/'
        {"/opt/\xED\xA0\x80/tz608", EILSEQ}, // an encoded surrogate
        {"/opt/\xFF\xFE/tz608", EILSEQ},     // bytes never in UTF-8
        {"/opt/a\nExec=evil/tz608", EINVAL}, // a line break
        {"/opt/a\tb/tz608", EINVAL},         // a tab
        {"/opt/M\xC3\xA4use/tz608", 0},      // UTF-8 "Mäuse"
        {"/opt/\xEF\xBF\xBD/tz608", 0},      // U+FFFD itself is text
        {"/opt/\xF0\x9F\x96\xB1/tz608", 0},  // outside the basic plane
    };
    const std::string entry = config.File("autostart/tz608.desktop");
    for (const auto& c : cases) {
        std::filesystem::remove(entry);
        errno = 0;
        const bool written = SetAutostart(true, c.path);
        const int error = errno;
        EXPECT_EQ(written, c.error == 0) << c.path;
        EXPECT_EQ(std::filesystem::exists(entry), c.error == 0) << c.path;
        if (c.error != 0) {
            EXPECT_EQ(error, c.error) << c.path;
        }
    }
}

TEST(CtlAutostart, AnEntryOfAnEarlierVersionGainsTryExecAndAnyOtherStaysAsItIs)
{
    const std::string before = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=TZ-608 Mouse\n"
                               "Comment=Keeps the TZ-608 mouse set up and serves its buttons\n"
                               "Exec=/usr/bin/tz608 --background\n"
                               "Icon=tz608\n"
                               "Terminal=false\n"
                               "NoDisplay=true\n"
                               "X-GNOME-Autostart-enabled=true\n";
    const std::string after = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=TZ-608 Mouse\n"
                              "Comment=Keeps the TZ-608 mouse set up and serves its buttons\n"
                              "TryExec=/usr/bin/tz608\n"
                              "Exec=/usr/bin/tz608 --background\n"
                              "Icon=tz608\n"
                              "Terminal=false\n"
                              "NoDisplay=true\n"
                              "X-GNOME-Autostart-enabled=true\n";
    const std::string edited = before + "X-KDE-autostart-phase=2\n";
    const struct {
        const char* utility;
        std::string entry;
        std::string expected;
    } cases[] = {
        {"/usr/bin/tz608", before, after},
        {"/usr/bin/tz608", after, after},
        {"/usr/bin/tz608", edited, edited},
        // An entry for the utility in another place belongs to that one.
        {"/usr/local/bin/tz608", before, before},
    };
    for (const auto& c : cases) {
        TempDir config;
        const ScopedEnv home("XDG_CONFIG_HOME", config.Path().string());
        std::filesystem::create_directories(config.File("autostart"));
        WriteWholeFile(config.File("autostart/tz608.desktop"), c.entry);
        EXPECT_TRUE(RefreshAutostartEntry(c.utility));
        EXPECT_EQ(ReadWholeFile(config.File("autostart/tz608.desktop")), c.expected) << c.utility;
    }

    // Without an entry none is made; a link the user made stays a link, to the same text.
    TempDir config;
    const ScopedEnv home("XDG_CONFIG_HOME", config.Path().string());
    EXPECT_TRUE(RefreshAutostartEntry("/usr/bin/tz608"));
    EXPECT_FALSE(std::filesystem::exists(config.File("autostart")));
    std::filesystem::create_directories(config.File("autostart"));
    WriteWholeFile(config.File("dotfiles.desktop"), before);
    std::filesystem::create_symlink(config.File("dotfiles.desktop"),
                                    config.File("autostart/tz608.desktop"));
    EXPECT_TRUE(RefreshAutostartEntry("/usr/bin/tz608"));
    EXPECT_TRUE(std::filesystem::is_symlink(config.File("autostart/tz608.desktop")));
    EXPECT_EQ(ReadWholeFile(config.File("dotfiles.desktop")), before);
}

// The text a function code shows with, at the edges of the tables: what the window's boxes and
// tz608ctl print, and the names tz608ctl reads back.
TEST(CtlNames, FunctionNamesFollowTheTablesAndTheUserMacrosThatAreThere)
{
    std::array<std::string, FUNCTION_NAME_COUNT> layout;
    for (size_t code = 1; code < layout.size(); ++code)
        layout[code] = "name " + std::to_string(code);
    {
        std::lock_guard lock(g_macroMutex);
        g_macros[0] = {};
        SetMacroName(g_macros[0], u"Grüße");
        g_macros[1] = {};
        const char16_t lone[] = {u'a', 0xD800, u'b', 0};
        SetMacroName(g_macros[1], lone);
        g_macros[2] = {};
        SetMacroName(g_macros[2], u"left over");
    }
    g_macroCount = 2;
    const std::pair<int32_t, std::string> cases[] = {
        {0, ""},
        {1, "name 1"},
        {17, "name 17"},
        {40, "name 40"},
        {41, "Grüße"},
        {42, "a\xEF\xBF\xBD"
             "b"},
        {43, ""}, // a record past the count, whatever it holds
        {54, ""},
        {55, ""},
        {-1, ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(FunctionName(code, layout), name) << code;

    // set takes only what the function menu offers, the user macros that are there among them.
    LayoutNames names;
    names.functions = layout;
    std::vector<int32_t> offered;
    for (const auto& [code, name] : NamedValues(SettingNames::Function, names))
        offered.push_back(code);
    std::vector<int32_t> expected = {1, 2, 3, 4, 5, 6};
    for (int32_t code : {11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 27,
                         28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 41, 42})
        expected.push_back(code);
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(ValuesNamed(SettingNames::Function, " GRüße\t", {&names}), std::vector<int32_t>{41})
        << "ASCII letters in any case, the others as they are";
    EXPECT_TRUE(ValuesNamed(SettingNames::Function, "grÜße", {&names}).empty());
    EXPECT_TRUE(ValuesNamed(SettingNames::Function, "name 17", {&names}).empty());
    EXPECT_TRUE(ValuesNamed(SettingNames::Function, "left over", {&names}).empty());
    g_macroCount = 0;
}
