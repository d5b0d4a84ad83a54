// tz608ctl as a real process against the virtual mouse and real config.ini files.
#include "ctl_process.h"
#include "prepared_profile.h"
#include "sim_log.h"
#include "sim_process.h"
#include "test_support.h"

#include "core/macro/macro_file.h"
#include "core/model/macro_model.h"
#include "core/platform/ini/profile_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs tz608ctl as a child process in a folder of its own and checks its exit status, its output
// and the files it leaves. SetUp writes a config.ini with profile 2 as the current one and a known
// pointer file; tests that need a mouse call StartSim, and the virtual mouse's log then tells
// which reports were sent. The exit statuses expected here are 0 for success, 1 for work that was
// refused or failed, 2 for wrong usage, 3 for no mouse and 4 for a mouse that cannot be opened.
const std::string PREPARED_CONFIG = "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n"
                                    "[Config1]\r\nK0=1\r\nDPI_LEVEL=0\r\n" +
                                    PREPARED_PROFILE_2;
// The last report when serving ends on a signal, as the virtual mouse's log prints it. A plain
// apply must not send it.
const std::string EXIT_REPORT = "07 20 00 00 00 00 00 00 00";

class Ctl : public ::testing::Test {
protected:
    // The pointer values differ from the ones profile 2 brings (14 and 5), so a test can tell
    // applied settings from restored ones.
    void SetUp() override
    {
        m_folder = std::make_unique<CtlFolder>(m_temp.Path());
        WriteWholeFile(m_folder->Config(), PREPARED_CONFIG);
        WriteWholeFile(m_folder->Pointer(), "speed=3\nwheel=1\n");
    }

    std::string Log() const { return m_temp.File("sim.log"); }
    // Kept out of SetUp because some tests need the mouse to be absent. Call it before starting a
    // command that talks to the mouse.
    void StartSim()
    {
        m_sim = std::make_unique<SimProcess>(m_folder->VirtualDir(), Log());
        ASSERT_FALSE(m_sim->SocketPath().empty());
    }
    // Reads config.ini anew at each call, so it sees what a finished child wrote. An absent key
    // comes back as the empty default.
    std::string Value(const char* section, const char* key) const
    {
        return GetProfileString(m_folder->Config(), section, key, "", 16);
    }

    // Declared first and so destroyed last: the folder object and the virtual mouse go before the
    // directory they live in.
    TempDir m_temp;
    std::unique_ptr<CtlFolder> m_folder;
    std::unique_ptr<SimProcess> m_sim;
};

} // namespace

// Wrong usage here means no command, an unknown one, a profile number outside 1..5, an argument
// too many or too few, or an unknown word. Each has to give status 2 and a message under the
// tool's name.
TEST_F(Ctl, HelpAndWrongUsage)
{
    const auto help = m_folder->Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Exit status"), std::string::npos);
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"frobnicate"},
                                                 {"show", "6"},
                                                 {"show", "1", "2"},
                                                 {"apply", "0"},
                                                 {"export", "2"},
                                                 {"import", "x.ini", "9"},
                                                 {"autostart", "maybe"},
                                                 {"status", "now"}}) {
        const auto result = m_folder->Run(args);
        EXPECT_EQ(result.status, 2) << testing::PrintToString(args) << result.output;
        EXPECT_NE(result.output.find("tz608ctl: "), std::string::npos);
    }
    // One comparison after the loop is enough, since a write by any of the runs would still show.
    EXPECT_EQ(ReadWholeFile(m_folder->Config()), PREPARED_CONFIG);
}

// Goes through three states in order: no mouse (3), a usable one (0) and one that belongs to
// somebody else (4). The last needs root, so it stands at the end, where skipping it loses none of
// the other checks.
TEST_F(Ctl, StatusNamesTheMouseItsChannelsAndWhetherItCanBeOpened)
{
    const auto missing = m_folder->Run({"status"});
    EXPECT_EQ(missing.status, 3) << missing.output;
    EXPECT_NE(missing.output.find("not found"), std::string::npos);

    StartSim();
    const auto found = m_folder->Run({"status"});
    EXPECT_EQ(found.status, 0) << found.output;
    EXPECT_NE(found.output.find(m_sim->SocketPath() + " (virtual mouse)"), std::string::npos);
    EXPECT_NE(found.output.find("usage page 0xFF00 usage 0x0001, input 9, feature 0 bytes  "
                                "(read channel)"),
              std::string::npos)
        << found.output;
    EXPECT_NE(found.output.find("(write channel)"), std::string::npos);
    EXPECT_NE(found.output.find("can be opened: yes"), std::string::npos);

    if (geteuid() != 0)
        GTEST_SKIP() << "giving the socket to another user needs root";
    // A virtual mouse of another user is refused, named, and said how to fix.
    ASSERT_EQ(lchown(m_sim->SocketPath().c_str(), 65534, 65534), 0);
    // The test runs as root here, whom file modes do not hold back, so the refusal has to come
    // from a check of the socket's owner.
    const auto refused = m_folder->Run({"status"});
    EXPECT_EQ(refused.status, 4) << refused.output;
    EXPECT_NE(refused.output.find(m_sim->SocketPath()), std::string::npos);
    EXPECT_NE(refused.output.find("can be opened: no (Permission denied)"), std::string::npos);
    EXPECT_NE(refused.output.find("belongs to user 65534"), std::string::npos) << refused.output;
}

// Without a number, show takes the current profile. Some values are stored from zero but shown
// from one: DPI_LEVEL=1 is Level 2, DPI_SPEED=7 is 8 of 10 and WHEEL_SPEED=4 is 5 lines.
TEST_F(Ctl, ShowDescribesAHandMadeProfile)
{
    const auto shown = m_folder->Run({"show"});
    ASSERT_EQ(shown.status, 0) << shown.output;
    // Each row is searched together with its newline, so extra text at the end of a row fails as
    // well.
    for (const char* line : {
             "Profile 2 (current)",
             "  Forward          Report Rate                  K3=14",
             "  Back             Double Click                 K4=41",
             "  Fire Button      Mute                         K6=28",
             "  Level 1          200 DPI, on                  DPI_SET0=0 DPI_SET_EN0=1",
             "  Level 2          1200 DPI, on, current        DPI_SET1=5 DPI_SET_EN1=1",
             "  Level 3          3200 DPI, off                DPI_SET2=9 DPI_SET_EN2=0",
             "  Current level    Level 2                      DPI_LEVEL=1",
             "  Wheel            Reverse                      WHEEL_STATUS=1",
             "  LED mode         Flashing                     LED_STATUS=1",
             "  Fire time        100 ms                       FIRE_TIME=100",
             "  Pointer speed    8 of 10                      DPI_SPEED=7",
             "  Wheel lines      5                            WHEEL_SPEED=4",
             "  Report rate      500 Hz                       USB_SPEED=2",
         })
        EXPECT_NE(shown.output.find(std::string(line) + "\n"), std::string::npos) << line << "\n"
                                                                                  << shown.output;
    const auto other = m_folder->Run({"show", "1"});
    EXPECT_EQ(other.status, 0);
    // The newline right after the number shows that profile 1 does not carry the "(current)" mark.
    EXPECT_NE(other.output.find("Profile 1\n"), std::string::npos) << other.output;
}

// The refused commands run first, each against the untouched file, so one comparison of the whole
// file shows that nothing was written. The good command follows on the same file.
TEST_F(Ctl, SetWritesGoodValuesAndBadInputChangesNoByte)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Values are judged by the profile they would lead to, not only one by one. DPI_LEVEL=2 is
    // within its range but refused because profile 2 has DPI_SET_EN2=0, and K0=2 would take away
    // the left click. In that case the valid FIRE_TIME=10 beside it must not be written either.
    const Case bad[] = {
        {{"set", "2", "FIRE_TIME=301"}, "FIRE_TIME=301 is outside 0..300"},
        {{"set", "2", "DPI_SET0=12"}, "outside 0..11"},
        {{"set", "2", "LED_STATUS=-1"}, "LED_STATUS needs a number 0..3"},
        {{"set", "2", "LED_STATUS=2x"}, "needs a number"},
        {{"set", "2", "LED_STATUS="}, "needs a number"},
        {{"set", "2", "COLOUR=2"}, "unknown key \"COLOUR\""},
        {{"set", "2", "FIRE_TIME"}, "is not KEY=VALUE"},
        {{"set", "2", "K0=2", "K0=1"}, "K0 is given twice"},
        {{"set", "2", "FIRE_TIME=10", "K0=2"}, "left click"},
        {{"set", "2", "DPI_SET_EN0=0", "DPI_SET_EN1=0", "DPI_SET_EN3=0"}, "no DPI level"},
        {{"set", "2", "DPI_LEVEL=2"}, "current DPI level (DPI_LEVEL=2) would be off"},
        {{"set", "2"}, "no KEY=VALUE"},
        {{"set", "7", "FIRE_TIME=10"}, "not a profile number"},
    };
    for (const Case& c : bad) {
        const auto result = m_folder->Run(c.args);
        EXPECT_EQ(result.status, 2) << c.says << "\n" << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        EXPECT_EQ(ReadWholeFile(m_folder->Config()), PREPARED_CONFIG) << c.says;
    }

    // DPI_LEVEL=2, refused above, passes here because the same command switches that level on. The
    // lower-case fire_time shows that the case of a key does not matter.
    const auto good = m_folder->Run(
        {"set", "2", "fire_time=120", "DPI_SET_EN2=1", "DPI_LEVEL=2", "K6=41", "LED_STATUS=0"});
    ASSERT_EQ(good.status, 0) << good.output;
    EXPECT_EQ(Value("Config2", "FIRE_TIME"), "120");
    EXPECT_EQ(Value("Config2", "DPI_SET_EN2"), "1");
    EXPECT_EQ(Value("Config2", "DPI_LEVEL"), "2");
    EXPECT_EQ(Value("Config2", "K6"), "41");
    EXPECT_EQ(Value("Config2", "LED_STATUS"), "0");
    EXPECT_EQ(Value("Config2", "DPI_SET1"), "5") << "the other keys stay";
    EXPECT_EQ(Value("Init", "CurConfig"), "2");
    // The 48 bytes are the [Init] section (32), the [Config1] line (11) and "K0=1" with its
    // carriage return (5).
    EXPECT_EQ(ReadWholeFile(m_folder->Config()).substr(0, 48), PREPARED_CONFIG.substr(0, 48))
        << "the sections before it keep their bytes";
}

// Follows one serving run from start to unplug: the profile goes out, config.ini and the pointer
// file change, a button plays its macro, and the pointer file gets its old values back. The macro
// file and config.ini have to be in place before the tool starts.
TEST_F(Ctl, ApplyInTheForegroundSendsTheProfilePlaysMacrosAndEndsOnUnplug)
{
    // User macro 0 (logical button 4, device button 4, K4=41): key A down and up.
    {
        // The lock covers the filling of the shared macro table and is released at the end of this
        // block, before WriteMacroFile runs.
        std::lock_guard lock(g_macroMutex);
        g_macros[0] = {};
        SetMacroName(g_macros[0], u"e2e");
        g_macros[0].eventCount = 2;
        // The code 0x04 returns as the third byte of the report awaited below, "07 15 04 ...".
        g_macros[0].events[0] = {0x04, 1};
        g_macros[0].events[1] = {0x04, 2};
    }
    g_macroCount = 1;
    ASSERT_TRUE(WriteMacroFile((m_folder->AppDir() / "Macro_EN.dat").string()));
    // Profile 1 is current here and has no section of its own, so a CurConfig of 2 later on can
    // only come from the apply.
    WriteWholeFile(m_folder->Config(),
                   "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2);

    StartSim();
    auto ctl = m_folder->Start({"apply", "--serve", "2"});
    // This line comes after the profile has gone out, so the log can be compared below without
    // another wait.
    ASSERT_TRUE(ctl->WaitForOutput("serving the mouse's buttons", std::chrono::seconds(20)))
        << ctl->Output();
    EXPECT_EQ(Features(Log()), PREPARED_PROFILE_2_REPORTS) << "as Apply sends it, byte for byte";
    EXPECT_EQ(Value("Init", "CurConfig"), "2") << "the applied profile becomes current";
    // Section Config6 holds a copy of the profile that was applied; it is not one of the user's
    // profiles, which end at 5.
    EXPECT_EQ(Value("Config6", "DPI_SET1"), "5");
    // DPI_SPEED=7 arrives in the pointer file as speed=14, and WHEEL_SPEED=4 as wheel=5.
    EXPECT_EQ(ReadWholeFile(m_folder->Pointer()), "speed=14\nwheel=5\n");

    m_sim->Send("press 4");
    m_sim->Send("release 4");
    // The macro plays in another process at its own pace, so the log is read again until both
    // reports are in it.
    ASSERT_TRUE(WaitUntil([&] {
        const auto sent = Features(Log());
        return std::find(sent.begin(), sent.end(), "07 15 04 00 00 00 00 00 00") != sent.end() &&
               std::find(sent.begin(), sent.end(), "07 15 00 00 00 00 00 00 00") != sent.end();
    })) << "the macro plays: key A pressed, then everything let go";

    // Counted after the macro's release report has arrived, so that its own reports are not taken
    // for late ones after the unplug.
    const size_t before = Features(Log()).size();
    m_sim->Send("unplug");
    EXPECT_EQ(ctl->WaitForExit(std::chrono::seconds(10)), 0) << ctl->Output();
    // Serving only borrows the pointer settings: when it ends, the values from SetUp are back.
    EXPECT_EQ(ReadWholeFile(m_folder->Pointer()), "speed=3\nwheel=1\n");
    EXPECT_LE(Features(Log()).size(), before + 0u) << "nothing reaches a gone mouse";
}

// No number is given, so the current profile 2 is served. The log has to begin with its reports
// and end with the four that let everything go.
TEST_F(Ctl, ApplyInTheForegroundEndsOnASignalWithTheExitReport)
{
    StartSim();
    auto ctl = m_folder->Start({"apply", "--serve"});
    ASSERT_TRUE(ctl->WaitForOutput("serving the mouse's buttons", std::chrono::seconds(20)))
        << ctl->Output();
    ctl->Signal(SIGTERM);
    EXPECT_EQ(ctl->WaitForExit(std::chrono::seconds(10)), 0) << ctl->Output();
    const auto sent = Features(Log());
    // Has to hold before the slices below: 14 reports from the front and 4 from the back need at
    // least 18, which also keeps the two from overlapping.
    ASSERT_GE(sent.size(), PREPARED_PROFILE_2_REPORTS.size() + 4);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 14),
              PREPARED_PROFILE_2_REPORTS);
    // Compared in order: the first of the four is the report that released the macro's key in the
    // test above, and EXIT_REPORT has to be the very last.
    EXPECT_EQ(std::vector<std::string>(sent.end() - 4, sent.end()),
              (std::vector<std::string>{"07 15 00 00 00 00 00 00 00", "07 16 00 FF 00 00 00 00 00",
                                        "07 17 00 00 00 00 00 00 00", EXIT_REPORT}));
    // Ending on a signal restores the pointer settings just as an unplug does.
    EXPECT_EQ(ReadWholeFile(m_folder->Pointer()), "speed=3\nwheel=1\n");
}

// The counterpart to the serving tests: without --serve the tool sends, saves and leaves, so it
// adds no closing reports and does not take the pointer settings back.
TEST_F(Ctl, ApplySendsTheProfileAndEndsWithoutServing)
{
    StartSim();
    // Ends by itself: a tool that went on serving would still run when Run gives up.
    const auto result = m_folder->Run({"apply", "2"});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("profile 2 sent"), std::string::npos) << result.output;
    // The whole log is compared, so even a single report after the 14 of the profile would fail.
    EXPECT_EQ(Features(Log()), PREPARED_PROFILE_2_REPORTS) << "no exit report after the profile";
    EXPECT_EQ(Value("Config6", "FIRE_TIME"), "100");
    EXPECT_EQ(ReadWholeFile(m_folder->Pointer()), "speed=14\nwheel=5\n")
        << "the desktop keeps the profile's pointer settings";
    // The mouse is free again for the next one.
    const auto again = m_folder->Run({"apply", "1"});
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(Value("Init", "CurConfig"), "1");
}

// StartSim is not called, so there is no mouse to find; status 3 is the one the status command
// gives for the same state.
TEST_F(Ctl, ApplyWithoutAMouseSaysSo)
{
    const auto result = m_folder->Run({"apply", "2"});
    EXPECT_EQ(result.status, 3) << result.output;
    EXPECT_NE(result.output.find("Please plug-in"), std::string::npos) << result.output;
}

// The exchange file holds its profile in a section named Config7, whatever number was exported.
// Import reads that section and writes it under the number given, here from 2 to 4.
TEST_F(Ctl, ExportAndImportRoundTrip)
{
    const std::string exchange = m_temp.File("profile.ini");
    ASSERT_EQ(m_folder->Run({"export", "2", exchange}).status, 0);
    const std::string exported = ReadWholeFile(exchange);
    // rfind with position 0 can match only at the very start, so the result 0 means that the file
    // begins with this section.
    EXPECT_EQ(exported.rfind("[Config7]", 0), 0u) << exported;
    // Searching from offset 1 passes over the header at offset 0 and would find a second one.
    EXPECT_EQ(exported.find("[Config", 1), std::string::npos) << "one section only";
    EXPECT_EQ(GetProfileString(exchange, "Config7", "K4", "", 16), "41");

    const auto imported = m_folder->Run({"import", exchange, "4"});
    ASSERT_EQ(imported.status, 0) << imported.output;
    for (const char* key :
         {"K0", "K3", "K4", "K6", "DPI_LEVEL", "WHEEL_STATUS", "MACRO_MODE2", "DPI_SET2",
          "DPI_SET_EN2", "LED_STATUS", "DPI_SPEED", "WHEEL_SPEED", "USB_SPEED", "FIRE_TIME"})
        EXPECT_EQ(Value("Config4", key), Value("Config2", key)) << key;
    // Importing into profile 4 does not make it the current one.
    EXPECT_EQ(Value("Init", "CurConfig"), "2");

    // The window's checks: no profile in it, not a file, too large. Nothing changes.
    const std::string config = ReadWholeFile(m_folder->Config());
    WriteWholeFile(m_temp.File("other.ini"), "[Config1]\nK0=1\n");
    // The section header is a proper one and the filler is all comment, so only the size, 10 bytes
    // over 1 MiB, can be the reason for the refusal.
    WriteWholeFile(m_temp.File("large.ini"), "[Config7]\n" + std::string(1024 * 1024, ';'));
    for (const auto& [file, says] : std::vector<std::pair<std::string, std::string>>{
             {m_temp.File("other.ini"), "holds no profile"},
             {m_temp.Path().string(), "is not a file"},
             {m_temp.File("missing.ini"), "is not a file"},
             {m_temp.File("large.ini"), "too large"}}) {
        const auto refused = m_folder->Run({"import", file, "3"});
        // Status 1 and not 2: the command line is right, and it is the named file that cannot be
        // used.
        EXPECT_EQ(refused.status, 1) << file;
        EXPECT_NE(refused.output.find(says), std::string::npos) << refused.output;
        EXPECT_EQ(ReadWholeFile(m_folder->Config()), config);
    }
}

// Takes the login entry through its life: refused while the utility is not beside the tool,
// written and validated once it is, without effect when the program has gone, and removed by
// "off", which may be repeated.
TEST_F(Ctl, AutostartWritesAnEntryDesktopsAcceptAndSkipOnceTheProgramIsGone)
{
    namespace fs = std::filesystem;
    const std::string entry = (m_temp.Path() / "home-config/autostart/tz608.desktop").string();
    const fs::path utility = m_folder->AppDir() / "tz608";

    // Without the utility beside tz608ctl there is nothing to start at login.
    const auto refused = m_folder->Run({"autostart", "on"});
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find(utility.string()), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(entry));

    if (!fs::exists(fs::path(TZ608_OUTPUT_DIR) / "tz608"))
        GTEST_SKIP() << "the utility is built only with Qt";
    // A link is enough for the tool. The entry has to name the link's own path, as compared below,
    // and not the file it points to.
    fs::create_symlink(fs::path(TZ608_OUTPUT_DIR) / "tz608", utility);
    const auto on = m_folder->Run({"autostart", "on"});
    ASSERT_EQ(on.status, 0) << on.output;
    const std::string text = ReadWholeFile(entry);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nExec=" + utility.string() + " --background\n"), std::string::npos)
        << text;

    const char* validator = "/usr/bin/desktop-file-validate";
    ASSERT_TRUE(fs::exists(validator)) << "desktop-file-validate is missing (desktop-file-utils)";
    ChildProcess validate(validator, {entry});
    // Waits for the end first, so that the output compared next is complete.
    EXPECT_EQ(validate.WaitForExit(std::chrono::seconds(20)), 0);
    EXPECT_EQ(validate.Output(), "") << "the entry is valid and draws no hint";

    // What a desktop checks before it starts the entry: TryExec names an executable file.
    const size_t line = text.find("\nTryExec=");
    ASSERT_NE(line, std::string::npos) << text;
    // "\nTryExec=" is 9 characters long, so start is the first one of the path, which runs up to
    // the next newline.
    const size_t start = line + 9;
    const std::string tryExec = text.substr(start, text.find('\n', start) - start);
    EXPECT_EQ(tryExec, utility.string());
    EXPECT_EQ(access(tryExec.c_str(), X_OK), 0);
    // Once the program is moved away (the package purged), the entry is skipped.
    fs::rename(utility, m_temp.Path() / "moved-tz608");
    // The rename moved the link itself, so nothing is left at the path that TryExec names, while
    // the built executable stays where it was.
    EXPECT_NE(access(tryExec.c_str(), X_OK), 0);

    ASSERT_EQ(m_folder->Run({"autostart", "off"}).status, 0);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(m_folder->Run({"autostart", "off"}).status, 0) << "already off is fine";
}

// Works on app-profiles.ini through the app commands alone: first a list built up step by step,
// then bad commands that must leave its bytes alone, then removal.
TEST_F(Ctl, AppRulesAreAddedListedAndRemovedAndBadOnesChangeNothing)
{
    const std::string rules = (m_folder->AppDir() / "app-profiles.ini").string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"app", "add", "xterm", "3"},
          {"app", "add", "Steam Game", "5"},
          {"app", "default", "2"},
          {"app", "add", "XTERM", "4"}}) {
        const auto done = m_folder->Run(args);
        EXPECT_EQ(done.status, 0) << done.output;
    }
    const auto listed = m_folder->Run({"app", "list"});
    EXPECT_EQ(listed.status, 0);
    // Names are compared without regard to case: "XTERM" with 4 changes the rule made as "xterm"
    // with 3, which keeps its first spelling and its place, and adds no second one.
    EXPECT_EQ(listed.output, "xterm 4\nSteam Game 5\nDefault 2\n");
    const auto json = m_folder->Run({"app", "list", "--json"});
    EXPECT_EQ(json.output,
              "{\"rules\": {\"xterm\": 4, \"Steam Game\": 5}, \"default\": 2, \"notify\": false}\n");

    const std::string before = ReadWholeFile(rules);
    // An equals sign would end the key of a NAME=NUMBER line too early, and Default is the name
    // the list uses for the fallback profile, so neither can stand for an application.
    for (const auto& [args, says] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"app", "add", "xterm", "6"}, "not a profile number"},
             {{"app", "add", "a=b", "1"}, "cannot name an application"},
             {{"app", "add", "Default", "1"}, "cannot name an application"},
             {{"app", "default", "0"}, "or none"},
             {{"app", "remove"}, "app needs"},
             {{"app"}, "app needs"}}) {
        const auto refused = m_folder->Run(args);
        EXPECT_EQ(refused.status, 2) << args.back();
        EXPECT_NE(refused.output.find(says), std::string::npos) << refused.output;
    }
    EXPECT_EQ(ReadWholeFile(rules), before);

    // Removing matches without regard to case too: "Xterm" takes out the rule listed as "xterm".
    ASSERT_EQ(m_folder->Run({"app", "remove", "Xterm"}).status, 0);
    ASSERT_EQ(m_folder->Run({"app", "default", "none"}).status, 0);
    EXPECT_EQ(m_folder->Run({"app", "list"}).output, "Steam Game 5\nDefault none\n");
}

// Two `set` runs at once, on different profiles: each reads, changes and writes config.ini as a
// whole, and the file's lock keeps either from undoing the other. Many rounds, since one round
// may pass by luck.
TEST_F(Ctl, TwoSetsAtOnceBothLand)
{
    for (int round = 0; round < 50; ++round) {
        const std::string first = std::to_string(round);
        // The two ranges, 0..49 and 100..149, do not meet and both fit within 0..300. Each round
        // brings new values, so a lost write shows as the number of the round before.
        const std::string second = std::to_string(round + 100);
        auto a = m_folder->Start({"set", "3", "FIRE_TIME=" + first});
        auto b = m_folder->Start({"set", "4", "FIRE_TIME=" + second});
        // Both children are started before either is waited for; waiting in between would run them
        // one after the other and test nothing about the lock.
        ASSERT_EQ(a->WaitForExit(std::chrono::seconds(20)), 0) << a->Output();
        ASSERT_EQ(b->WaitForExit(std::chrono::seconds(20)), 0) << b->Output();
        ASSERT_EQ(Value("Config3", "FIRE_TIME"), first) << "round " << round;
        ASSERT_EQ(Value("Config4", "FIRE_TIME"), second) << "round " << round;
    }
    EXPECT_EQ(Value("Config2", "FIRE_TIME"), "100") << "and nothing else changed";
}

// An import is checked as `set` checks its values: a profile the window never makes is refused,
// in the interface language, with config.ini untouched.
TEST_F(Ctl, ImportRefusesAProfileTheMouseCannotUse)
{
    // These three keys supply a left click and a current DPI level that is switched on, so the key
    // put before them is what each case is refused for.
    const std::string usable = "K0=1\r\nDPI_LEVEL=0\r\nDPI_SET_EN0=1\r\n";
    // As the first of two equal keys counts, "K0=2" placed before "K0=1" leaves no left click.
    // DPI_LEVEL=3 is within its range, but nothing in the file switches that level on.
    // FIRE_TIME=99999 is reported as 9999, since only four digits of it are read.
    const struct {
        std::string keys; // before the usable ones: the first of a name counts
        const char* english;
        const char* chinese;
    } cases[] = {
        {"K0=9999\r\n", "holds K0=9999, outside 0..54", "K0=9999 超出范围 0..54"},
        {"DPI_LEVEL=99\r\n", "holds DPI_LEVEL=99, outside 0..3", "DPI_LEVEL=99 超出范围"},
        {"LED_STATUS=77\r\n", "holds LED_STATUS=77, outside 0..3", "LED_STATUS=77"},
        {"FIRE_TIME=99999\r\n", "holds FIRE_TIME=9999, outside 0..300", "FIRE_TIME=9999"},
        {"WHEEL_SPEED=255\r\n", "holds WHEEL_SPEED=255, outside 0..9", "WHEEL_SPEED=255"},
        {"K0=2\r\n", "has no button with the left click", "没有按键保留左键功能"},
        {"DPI_SET_EN0=0\r\n", "has no DPI level switched on", "没有启用任何 DPI 档位"},
        {"DPI_LEVEL=3\r\n", "uses DPI level 3, which it switches off", "DPI 档位 3 未启用"},
    };
    const std::string exchange = m_temp.File("bad.ini");
    const std::string empty = m_temp.File("empty.ini");
    // A section that is there but holds no key has to be refused as well.
    WriteWholeFile(empty, "[Config7]\r\n");
    for (const bool english : {true, false}) {
        std::string config = PREPARED_CONFIG;
        // VER_SEL chooses the language of the messages, 1 for English and 0 for Chinese. Both
        // texts are 9 characters long, so nothing else in the file moves.
        config.replace(config.find("VER_SEL=1"), 9, english ? "VER_SEL=1" : "VER_SEL=0");
        WriteWholeFile(m_folder->Config(), config);
        for (const auto& c : cases) {
            WriteWholeFile(exchange, "[Config7]\r\n" + c.keys + usable);
            const auto refused = m_folder->Run({"import", exchange, "3"});
            EXPECT_EQ(refused.status, 1) << c.keys << refused.output;
            EXPECT_NE(refused.output.find(english ? c.english : c.chinese), std::string::npos)
                << refused.output;
            // Exactly one newline: the reason stands alone, with no usage text or second message
            // after it.
            EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1)
                << "one line: " << refused.output;
            EXPECT_EQ(ReadWholeFile(m_folder->Config()), config) << c.keys;
        }
        const auto emptied = m_folder->Run({"import", empty, "3"});
        EXPECT_EQ(emptied.status, 1) << emptied.output;
        EXPECT_EQ(ReadWholeFile(m_folder->Config()), config);
    }
}

// A config.ini that cannot be read is one line under tz608ctl's name, in the locale's language
// (the file cannot say which), and no command takes the built-in profile for the user's.
TEST_F(Ctl, AConfigThatCannotBeReadFailsEachCommandWithOneLine)
{
    // Larger than config.ini may be, and Chinese by its own VER_SEL, which cannot be read.
    std::string large = PREPARED_CONFIG + std::string(1024 * 1024, ';');
    // The file asks for Chinese while two of the locales below expect English, so the test would
    // notice if the language were taken from the file after all.
    large.replace(large.find("VER_SEL=1"), 9, "VER_SEL=0");
    WriteWholeFile(m_folder->Config(), large);
    const std::string config = m_folder->Config();
    // Complete lines, compared for equality, so any further output fails. Only the Chinese locale
    // gives the Chinese text; the plain C.UTF-8 one gives English.
    const struct {
        const char* locale;
        std::string line;
    } cases[] = {
        {"C.UTF-8", "tz608ctl: Could not read \"" + config + "\": the file is larger than 1 MiB\n"},
        {"en_GB.UTF-8",
         "tz608ctl: Could not read \"" + config + "\": the file is larger than 1 MiB\n"},
        {"zh_CN.UTF-8", "tz608ctl: 无法读取文件“" + config + "”：文件超过 1 MiB\n"},
    };
    for (const auto& c : cases)
        for (const std::vector<std::string>& args : {std::vector<std::string>{"show"},
                                                     {"show", "2"},
                                                     {"set", "2", "FIRE_TIME=7"},
                                                     {"export", "2", m_temp.File("out.ini")}}) {
            // LC_ALL and LC_MESSAGES would outrank LANG, so both are taken out and the locale of
            // the case decides, whatever the test itself runs under.
            const auto result = m_folder->Run(
                args,
                {{"LANG", c.locale}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}});
            EXPECT_EQ(result.status, 1) << testing::PrintToString(args) << result.output;
            EXPECT_EQ(result.output, c.line) << testing::PrintToString(args);
        }
    // The export has to fail before it creates its target, so not even an empty file may be there.
    EXPECT_FALSE(std::filesystem::exists(m_temp.File("out.ini"))) << "nothing exported";
    // The set command must not have replaced the unreadable file with one made from built-in
    // values.
    EXPECT_EQ(ReadWholeFile(config), large);
}

// On a full disk the mouse gets the profile and only its save fails: apply says exactly that,
// and its exit status is not that of success.
TEST_F(Ctl, ApplyOnAFullDiskSaysTheProfileWasSentButNotSaved)
{
    namespace fs = std::filesystem;
    TempDir disk;
    // Room for the copy of tz608ctl and little more, all of which is then taken.
    const auto size = fs::file_size(fs::path(TZ608_OUTPUT_DIR) / "tz608ctl") + (16u << 20);
    // Mounting needs privileges that an ordinary user does not have, so the test is skipped there
    // and does not fail.
    if (mount("tmpfs", disk.Path().c_str(), "tmpfs", 0,
              ("size=" + std::to_string(size) + ",mode=0700").c_str()) != 0)
        GTEST_SKIP() << "mounting a tmpfs is not allowed here: " << std::strerror(errno);
    // Declared after disk but before folder and sim, so on every way out of the test those two end
    // first, then the mount goes, and the directory under it last. MNT_DETACH lets the unmount
    // succeed even if something on the disk is still in use.
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk.Path().string()};

    CtlFolder folder(disk.Path() / "root");
    WriteWholeFile(folder.Config(), "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2);
    WriteWholeFile(folder.Pointer(), "speed=3\nwheel=1\n");
    // Read before the disk is filled, as the state that the failed save has to leave behind.
    const std::string config = ReadWholeFile(folder.Config());
    // The log lies in m_temp and not on the small disk, so the virtual mouse can still record
    // reports once that is full.
    SimProcess sim(folder.VirtualDir(), Log());
    ASSERT_FALSE(sim.SocketPath().empty());
    // Every block of the disk taken.
    {
        FILE* filler = std::fopen((disk.Path() / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(65536, 'x');
        // Writes 64 KiB at a time until a write comes up short, which here means that no space is
        // left.
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        std::fclose(filler);
        std::fclose(std::fopen((disk.Path() / "filler2").c_str(), "wb"));
    }

    auto ctl = folder.Start({"apply", "2"});
    // Status 1, although the mouse has its profile: a script must be able to tell this from a
    // complete apply.
    EXPECT_EQ(ctl->WaitForExit(std::chrono::seconds(20)), 1) << ctl->Output();
    // All reports have to be there, so the failure to save must neither stop the sending nor come
    // before it.
    EXPECT_EQ(Features(Log()), PREPARED_PROFILE_2_REPORTS) << "the mouse has the profile";
    EXPECT_NE(ctl->Output().find("tz608ctl: profile 2 was sent to the mouse, but it could not "
                                 "be saved: Could not save \"" +
                                 folder.Config() + "\": No space left on device\n"),
              std::string::npos)
        << ctl->Output();
    EXPECT_EQ(ctl->Output().find("did not apply"), std::string::npos);
    // A save that fails has to leave the old config.ini whole, neither cut short nor empty, and
    // profile 1 is still the current one in it.
    EXPECT_EQ(ReadWholeFile(folder.Config()), config);
}

// A login entry must be UTF-8: from a folder whose name is not, autostart refuses and writes
// nothing. Without a home folder there is nowhere for the entry, and the message says so.
TEST_F(Ctl, AutostartRefusesAPathNoEntryCanHoldAndNamesAMissingHome)
{
    namespace fs = std::filesystem;
    if (!fs::exists(fs::path(TZ608_OUTPUT_DIR) / "tz608"))
        GTEST_SKIP() << "the utility is built only with Qt";
    // The byte E4 would begin a longer UTF-8 sequence, which the "u" after it cannot continue, so
    // the name is not valid UTF-8. Linux accepts it as a file name all the same.
    const fs::path odd = m_temp.Path() / "M\xE4use";
    fs::create_directories(odd);
    // A real copy of the tool, so that its own path, beside which it looks for the utility, runs
    // through the odd folder.
    fs::copy_file(m_folder->AppDir() / "tz608ctl", odd / "tz608ctl");
    fs::create_symlink(fs::path(TZ608_OUTPUT_DIR) / "tz608", odd / "tz608");
    const std::string entry = (m_temp.Path() / "home-config/autostart/tz608.desktop").string();
    // Uses the same environment as the other runs, so the entry would appear at the path checked
    // below if it were written.
    ChildProcess on((odd / "tz608ctl").string(), {"autostart", "on"}, m_folder->Environment());
    EXPECT_EQ(on.WaitForExit(std::chrono::seconds(20)), 1) << on.Output();
    EXPECT_NE(on.Output().find("is not valid UTF-8"), std::string::npos) << on.Output();
    EXPECT_FALSE(fs::exists(entry));

    // No home: a user the account database does not know, without HOME in the environment.
    const char* setpriv = "/usr/bin/setpriv";
    // Only root may take on another user id. The UTF-8 part above has already run by then.
    if (geteuid() != 0 || !fs::exists(setpriv))
        GTEST_SKIP() << "running as a user without an account needs root and setpriv";
    const uid_t stranger = 54321;
    ASSERT_EQ(getpwuid(stranger), nullptr) << "the test needs a user id with no account";
    TempDir shared;
    // The stranger owns nothing here, so the folder is opened to everyone. The programs are copied
    // into it because a link could lead to a place that user cannot enter.
    fs::permissions(shared.Path(), fs::perms::all);
    fs::copy_file(m_folder->AppDir() / "tz608ctl", shared.Path() / "tz608ctl");
    fs::copy_file(fs::path(TZ608_OUTPUT_DIR) / "tz608", shared.Path() / "tz608");
    // With HOME and XDG_CONFIG_HOME both taken out, the account database is the last place to ask
    // for a home, and it does not know this user id.
    ChildProcess::EnvChanges homeless = m_folder->Environment();
    homeless["HOME"] = std::nullopt;
    homeless["XDG_CONFIG_HOME"] = std::nullopt;
    // The whole message is compared in English below, so the language must not depend on where the
    // test runs.
    homeless["LANG"] = "C.UTF-8";
    // setpriv drops the user, the group and root's extra groups, then turns into the program named
    // after "--", so the status and output read below are those of tz608ctl.
    ChildProcess noHome(setpriv,
                        {"--reuid=54321", "--regid=54321", "--clear-groups", "--",
                         (shared.Path() / "tz608ctl").string(), "autostart", "on"},
                        homeless);
    EXPECT_EQ(noHome.WaitForExit(std::chrono::seconds(20)), 1);
    EXPECT_EQ(noHome.Output(), "tz608ctl: There is no home folder (HOME is not set, and the "
                               "account names none): the settings have nowhere to live.\n");
}
