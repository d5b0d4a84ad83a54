// Profiles that follow the application in focus: the rules file, matching, the switch decision,
// and what the focus sources read.
#include "core/config/app_profiles.h"
#include "core/config/profile_keys.h"
#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/desktop/app_notification.h"
#include "core/platform/desktop/focus_processes.h"
#include "core/platform/desktop/sway_event.h"
#include "core/platform/ini/profile_document.h"
#include "core/session/app_switch.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Turns the rules into "name=profile" lines in their stored order, so that one comparison covers
// spelling, order and number, and a failure prints readably.
std::vector<std::string> RuleLines(const AppProfiles& profiles)
{
    std::vector<std::string> lines;
    for (const AppRule& rule : profiles.rules)
        lines.push_back(rule.name + "=" + std::to_string(rule.profile));
    return lines;
}

} // namespace

TEST(AppProfilesFile, ReadsRulesDefaultAndNotifyAndRefusesWhatIsNoProfile)
{
    struct Case {
        const char* file;
        std::vector<std::string> rules;
        int32_t defaultProfile;
        bool notify;
        std::vector<std::string> refused;
    };
    // Profiles run from 1 to 5: 5 is taken, while 0 and 6 are refused. A refused line is handed
    // back as text and changes nothing, so Default=7 leaves the default at 0. Default=none gives 0
    // too, but as a valid choice that is not listed as refused.
    const Case cases[] = {
        {"", {}, 0, false, {}},
        {"[AppProfiles]\nxterm=3\nFirefox = 2\n", {"xterm=3", "Firefox=2"}, 0, false, {}},
        {"[appprofiles]\r\nDEFAULT=4\r\nnotify=1\r\ngame.exe=5\r\n", {"game.exe=5"}, 4, true, {}},
        {"[AppProfiles]\nDefault=none\nNotify=0\n", {}, 0, false, {}},
        {"[AppProfiles]\na=0\nb=6\nc=x\nd=-1\ne=\nf=3x\nDefault=7\n",
         {},
         0,
         false,
         {"a=0", "b=6", "c=x", "d=-1", "e=", "f=3x", "Default=7"}},
        // The first line of a name counts, as for every INI file of the utility.
        {"[AppProfiles]\nxterm=2\nXTERM=4\n", {"xterm=2"}, 0, false, {}},
        {"; comment\n[Other]\nxterm=1\n[AppProfiles]\n;xterm=4\nfoot=1\n",
         {"foot=1"},
         0,
         false,
         {}},
    };
    for (const Case& c : cases) {
        TempDir temp;
        const std::string path = temp.File("app-profiles.ini");
        // The row with empty text writes no file at all, so it stands for a missing file, which
        // loads as no rules with a good status.
        if (*c.file)
            WriteWholeFile(path, c.file);
        const LoadedAppProfiles loaded = LoadAppProfiles(path);
        EXPECT_TRUE(static_cast<bool>(loaded.status)) << c.file;
        EXPECT_EQ(RuleLines(loaded.profiles), c.rules) << c.file;
        EXPECT_EQ(loaded.profiles.defaultProfile, c.defaultProfile) << c.file;
        EXPECT_EQ(loaded.profiles.notify, c.notify) << c.file;
        EXPECT_EQ(loaded.refused, c.refused) << c.file;
    }
}

TEST(AppProfilesFile, AFileThatCannotBeReadGivesNoRulesAndSaysWhy)
{
    TempDir temp;
    // A folder of that name exists but cannot be read as a file. Unlike the missing file above,
    // this has to be reported.
    std::filesystem::create_directory(temp.File("app-profiles.ini"));
    const LoadedAppProfiles loaded = LoadAppProfiles(temp.File("app-profiles.ini"));
    EXPECT_FALSE(static_cast<bool>(loaded.status));
    EXPECT_TRUE(loaded.profiles.rules.empty());
}

TEST(AppProfilesFile, EditsKeepTheRestOfTheFileAndRemoveOnlyTheRule)
{
    TempDir temp;
    const std::string path = temp.File("app-profiles.ini");
    WriteWholeFile(path, "; my games\r\n[AppProfiles]\r\nxterm=3\r\nfoot=2\r\n[Mine]\r\nx=1\r\n");
    // The name matches in any case and the line keeps the spelling it had, so the file ends up
    // with xterm=5. A new rule goes to the end of its own section, ahead of [Mine], with the line
    // ending the file already uses. Profile 0 removes a rule, and removing one that is not there
    // still succeeds.
    ASSERT_TRUE(WriteAppRule(path, "XTerm", 5));
    ASSERT_TRUE(WriteAppRule(path, "game", 1));
    ASSERT_TRUE(WriteAppRule(path, "foot", 0));
    ASSERT_TRUE(WriteAppRule(path, "not-there", 0));
    ASSERT_TRUE(WriteAppDefault(path, 4));
    EXPECT_EQ(ReadWholeFile(path),
              "; my games\r\n[AppProfiles]\r\nxterm=5\r\ngame=1\r\nDefault=4\r\n[Mine]\r\nx=1\r\n");
    // As with a rule, 0 takes the line out instead of writing Default=0.
    ASSERT_TRUE(WriteAppDefault(path, 0));
    EXPECT_EQ(ReadWholeFile(path),
              "; my games\r\n[AppProfiles]\r\nxterm=5\r\ngame=1\r\n[Mine]\r\nx=1\r\n");

    // A last line without its ending goes as well.
    const std::string unterminated = temp.File("unterminated.ini");
    WriteWholeFile(unterminated, "[AppProfiles]\nxterm=3");
    ASSERT_TRUE(WriteAppRule(unterminated, "xterm", 0));
    EXPECT_EQ(ReadWholeFile(unterminated), "[AppProfiles]\n");

    // A new file gets the section.
    const std::string fresh = temp.File("new.ini");
    ASSERT_TRUE(WriteAppRule(fresh, "foot", 2));
    EXPECT_EQ(ReadWholeFile(fresh), "[AppProfiles]\nfoot=2\n");

    // Written as a rule, such a name would not read back as itself: ";" starts a comment, "[" a
    // section, "=" ends the key, a line break starts another line, and Default and Notify are
    // settings of the section in any case.
    for (const char* bad : {"", " x", "a=b", ";x", "[x", "Default", "notify", "a\nb"}) {
        EXPECT_FALSE(ValidAppName(bad)) << bad;
        EXPECT_FALSE(WriteAppRule(fresh, bad, 1)) << bad;
    }
    // The refused names must not have touched the file.
    EXPECT_EQ(ReadWholeFile(fresh), "[AppProfiles]\nfoot=2\n");
}

TEST(AppSwitch, TheFirstRuleThatNamesTheApplicationWinsWhateverTheCase)
{
    const AppProfiles profiles{{{"xterm", 3}, {"Firefox", 2}, {"firefox-esr", 4}}, 0, false};
    struct Case {
        std::vector<std::string> names;
        int32_t profile;
    };
    // The order of the rules decides, not the order of the application's names: for firefox-esr,
    // firefox the answer is 2, because the Firefox rule stands before the firefox-esr one. Names
    // match whole, so xterm2 finds nothing, and 0 means that no rule applies.
    const Case cases[] = {
        {{"xterm", "XTerm"}, 3},         {{"Navigator", "firefox-esr"}, 4}, {{"FIREFOX"}, 2},
        {{"firefox-esr", "firefox"}, 2}, {{"xterm2", "term"}, 0},           {{}, 0},
    };
    // front() on an empty list is undefined, hence the check for the row without names.
    for (const Case& c : cases)
        EXPECT_EQ(RuleProfileFor(profiles, FocusedApp{c.names, 0}), c.profile)
            << (c.names.empty() ? "" : c.names.front());
}

TEST(AppSwitch, SwitchesToTheRuleThenBackToTheDefaultOrTheProfileBefore)
{
    // One state is passed through the calls below, so each depends on those before it. After the
    // application come two flags, for the utility's own window and for unapplied edits, and then
    // the current profile. A result of 0 means that nothing is to be switched.
    const FocusedApp game{{"game"}, 10};
    const FocusedApp editor{{"editor"}, 11};
    const FocusedApp other{{"other"}, 12};
    AppProfiles profiles{{{"game", 3}, {"editor", 4}}, 0, false};

    // Without a default: the profile current before the first switch comes back.
    AppSwitchState state;
    EXPECT_EQ(DecideAppSwitch(profiles, other, false, false, 1, state).profile, 0);
    EXPECT_EQ(DecideAppSwitch(profiles, game, false, false, 1, state).profile, 3);
    // The profile to return to is noted at the first switch only. The move from game to editor
    // starts from 3 but leaves the 1 in place, so the application without a rule brings back 1 and
    // not 3.
    EXPECT_EQ(state.before, 1);
    EXPECT_EQ(DecideAppSwitch(profiles, editor, false, false, 3, state).profile, 4);
    EXPECT_EQ(DecideAppSwitch(profiles, other, false, false, 4, state).profile, 1);
    // Going back clears the note; otherwise the next application without a rule would switch
    // again.
    EXPECT_EQ(state.before, 0);
    EXPECT_EQ(DecideAppSwitch(profiles, other, false, false, 1, state).profile, 0);

    // The utility's own window changes nothing; unapplied edits hold every switch.
    EXPECT_EQ(DecideAppSwitch(profiles, game, true, false, 1, state).profile, 0);
    const AppSwitchDecision held = DecideAppSwitch(profiles, game, false, true, 1, state);
    EXPECT_EQ(held.profile, 0);
    EXPECT_NE(held.why.find("unapplied edits"), std::string::npos) << held.why;
    // A held switch notes no profile either, since none was left.
    EXPECT_EQ(state.before, 0);

    // With a default, an application without a rule gets it.
    profiles.defaultProfile = 2;
    state = {};
    EXPECT_EQ(DecideAppSwitch(profiles, other, false, false, 1, state).profile, 2);
    EXPECT_EQ(DecideAppSwitch(profiles, game, false, false, 2, state).profile, 3);
    // An application that gives no names at all counts as one without a rule and gets the default
    // too.
    EXPECT_EQ(DecideAppSwitch(profiles, FocusedApp{}, false, false, 3, state).profile, 2);
    // A rule for the profile that is current already sends nothing.
    EXPECT_EQ(DecideAppSwitch(profiles, other, false, false, 2, state).profile, 0);
}

TEST(SwayWindowEvent, ReadsTheFocusedContainersNamesAndNothingElse)
{
    // The decoys are a window title that contains a quoted app_id, a nested node with its own
    // app_id and pid, and a second "change" in another object. Only the keys directly in the event
    // and its container may count.
    const auto focus = ParseSwayWindowEvent(R"({"change": "focus", "container": {
        "id": 4, "name": "\"app_id\": \"evil\"", "pid": 1234, "app_id": "foot",
        "nodes": [{"app_id": "inner", "pid": 9}], "marks": [],
        "window_properties": {"class": "XTerm", "instance": "xterm", "title": "x"}},
        "extra": {"change": "title"}})");
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->change, "focus");
    EXPECT_EQ(focus->appId, "foot");
    EXPECT_EQ(focus->windowClass, "XTerm");
    EXPECT_EQ(focus->instance, "xterm");
    EXPECT_EQ(focus->pid, 1234);

    const auto escaped = ParseSwayWindowEvent(
        R"({"change":"focus","container":{"app_id":"a\u00e9\ud83d\ude00\"b","pid":null,"app_id2":1}})");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->appId, "a\xc3\xa9\xf0\x9f\x98\x80\"b");
    EXPECT_EQ(escaped->pid, 0);

    // Apart from broken syntax, the list has a valid document that is no object, a raw control
    // character inside a string, text after the end of the object, and a hundred brackets opened
    // and never closed.
    std::string deep(100, '[');
    for (const std::string& bad :
         {std::string(), std::string("[]"), std::string("{"), std::string("{\"a\":}"),
          std::string("{\"a\":1,}"), std::string("{\"a\":\"\x01\"}"), std::string("{} {}"),
          std::string("{\"a\":tru}"), std::string("{\"a\":\"\\x\"}"), "{\"a\":" + deep + "}"})
        EXPECT_FALSE(ParseSwayWindowEvent(bad)) << bad;
}

TEST(ProcessFocus, NamesEachRunningExecutableOnceFromItsLinkOrElseItsComm)
{
    TempDir proc;
    namespace fs = std::filesystem;
    // Builds one process folder as /proc has it. The exe link may point nowhere, since its text is
    // what matters; an empty exe leaves the link out, as for a kernel thread, so that comm has to
    // serve.
    auto process = [&](const std::string& pid, const std::string& exe, const std::string& comm) {
        fs::create_directories(proc.Path() / pid);
        if (!exe.empty())
            fs::create_symlink(exe, proc.Path() / pid / "exe");
        WriteWholeFile(proc.File(pid + "/comm"), comm + "\n");
    };
    // Here comm differs from the file name in the link, which shows that the link is preferred.
    process("1", "/usr/bin/game-launcher", "game-launche");
    // Linux adds " (deleted)" to the link once the executable's file is gone, as after an update;
    // it is not part of the name.
    process("22", "/opt/x/xterm (deleted)", "xterm");
    // The slash belongs to this name, so a comm must not be cut down to its last path part as a
    // link is.
    process("333", "", "kworker/0:1");
    process("4444", "/usr/bin/game-launcher", "game-launche");
    fs::create_directories(proc.Path() / "self");
    fs::create_directories(proc.Path() / "sys");
    // Four processes give three names, since the launcher runs twice, and they come in
    // alphabetical order, not in that of the process numbers.
    EXPECT_EQ(RunningExecutables(proc.Path().string()),
              (std::vector<std::string>{"game-launcher", "kworker/0:1", "xterm"}));
    EXPECT_TRUE(RunningExecutables(proc.File("missing")).empty());
}

TEST(StoredProfile, EditsInMemoryShowAsDifferencesFromTheStoredProfile)
{
    TempDir temp;
    const std::string config = temp.File("config.ini");
    // Every setting of a profile, whatever an earlier test left in the model.
    SetModelProfileValues(BuiltInProfileValues());
    // Stores the model as profile 2, the state that the later comparisons start from.
    ASSERT_TRUE(SaveProfile(config, 2));
    EXPECT_FALSE(DiffersFromStoredProfile(config, 2));
    // This changes the model alone, so the profile differs from the file until it is saved again.
    g_fireTime = g_fireTime + 1;
    EXPECT_TRUE(DiffersFromStoredProfile(config, 2));
    ASSERT_TRUE(SaveProfile(config, 2));
    EXPECT_FALSE(DiffersFromStoredProfile(config, 2));
    // Nothing to compare with tells of no edits.
    EXPECT_FALSE(DiffersFromStoredProfile(config, 4));
    EXPECT_FALSE(DiffersFromStoredProfile(temp.File("none.ini"), 2));
}

TEST(AppNotification, SaysTheProfileAndTheApplicationInTheInterfaceLanguage)
{
    EXPECT_EQ(ProfileSwitchText(3, "xterm", true), "Profile 3 for xterm");
    EXPECT_EQ(ProfileSwitchText(3, "xterm", false), "xterm 使用配置 3");
}
