// tz608ctl: the TZ-608 utility's command-line tool. It works on the window utility's files and
// talks to the mouse through the same core, without a display.
#include "cli/app_command.h"
#include "cli/cli_folder.h"
#include "cli/device_status.h"
#include "cli/foreground_apply.h"
#include "cli/profile_text.h"
#include "cli/status_line.h"
#include "cli/usage.h"
#include "cli/value_names.h"
#include "core/config/autostart.h"
#include "core/config/profile_export.h"
#include "core/config/profile_import.h"
#include "core/config/profile_keys.h"
#include "core/config/profile_store.h"
#include "core/config/setting_assignment.h"
#include "core/model/app_folder.h"
#include "core/model/settings_model.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/os/instance_socket.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// How long the running utility may take to apply a profile.
constexpr int APPLY_ANSWER_TIMEOUT_MS = 10000;
// How long it may take to say whether it drives the mouse.
constexpr int STATUS_ANSWER_TIMEOUT_MS = 2000;

// Printed whole by help. The exit statuses and key ranges stated here have to be kept in step with
// what the commands return and accept.
const char USAGE[] =
    "Usage: tz608ctl COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  status [--json]        the mouse's interfaces and whether they can be opened\n"
    "  show [N] [--json]      profile N (1..5; default: the current one) as text, or as one\n"
    "                         JSON object of the keys for set and the values' names\n"
    "  get N KEY              one setting of profile N, as the number set takes\n"
    "  names KEY              the names set takes for KEY besides numbers, one a line\n"
    "  set N KEY=VALUE...     change settings of profile N (see show); a running tz608\n"
    "                         changes it, sending it to the mouse when it is current\n"
    "  apply [--serve] [N]    make profile N current and send it to the mouse; with --serve\n"
    "                         and no running tz608, then serve the mouse's buttons until\n"
    "                         it is unplugged or Ctrl-C\n"
    "  export N FILE          write profile N into the profile file FILE (-: standard output)\n"
    "  import FILE N          store the profile of the profile file FILE as profile N\n"
    "                         (-: read the profile file from standard input)\n"
    "  autostart on|off       start tz608 in the background at login, or not\n"
    "  app list [--json]      the profiles that follow the application in focus\n"
    "  app add NAME N         profile N while NAME has the focus (a window class, a Wayland\n"
    "                         app id or an executable name, any case)\n"
    "  app remove NAME        no rule for NAME\n"
    "  app default N|none     the profile for applications without a rule\n"
    "  --version              the version\n"
    "\n"
    "Keys for set: K0..K6 (button functions 0..54), DPI_LEVEL (0..3), DPI_SET0..3 (0..11),\n"
    "DPI_SET_EN0..3 (0, 1), WHEEL_STATUS (0, 1), LED_STATUS (0..3), DPI_SPEED (0..9),\n"
    "WHEEL_SPEED (0..9), USB_SPEED (0..3), FIRE_TIME (0..300), MACRO_MODE2 (0, 1).\n"
    "Some values also go by the name the window shows, in its language or in English, in any\n"
    "case: a function (K1=\"Volume Up\", K2=back, a user macro by its name), a DPI step by\n"
    "its DPI (DPI_SET0=1600), the report rate in Hz (USB_SPEED=1000), the wheel direction\n"
    "(WHEEL_STATUS=reverse) and the LED mode (LED_STATUS=steady).\n"
    "\n"
    "Macros, multimedia keys, program starts and the DPI and report-rate buttons are\n"
    "carried out by a running utility: start it at login with `tz608 --background`\n"
    "(see autostart), or keep `tz608ctl apply --serve` running.\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 wrong usage (nothing changed), 3 no mouse,\n"
    "4 the mouse may not be opened or another driver drives it.\n";

// A profile number argument: 1..5, written as one digit.
bool ParseProfile(const std::string& text, int32_t* profile)
{
    // The length is tested before the digit is used, so "" and "12" fail and "3" gives 3. On
    // failure *profile keeps its old value.
    if (text.size() != 1 || !IsUserProfile(text[0] - '0'))
        return false;
    *profile = text[0] - '0';
    return true;
}

// Returns the status from Usage, so a caller can print the complaint and leave in one statement.
int BadProfile(const std::string& text)
{
    return Usage("\"" + text + "\" is not a profile number (1..5)");
}

// g_englishUi is set by SetUpApplicationFolder. Autostart runs without that call and takes the
// language from the locale instead.
bool English()
{
    return g_englishUi == 1;
}

int SaveFailed(const FileStatus& status)
{
    PrintStatus(ToStatus(status), English());
    return EXIT_FAILED;
}

int PrintMouseStatus(bool json)
{
    std::string reply;
    // Asked before the report is made, because DescribeMouseStatus sees that a claim is held but
    // not by whom. A utility that is not running, stays silent for two seconds or sends another
    // reply counts as not driving the mouse.
    const bool ownUtilityDrives =
        AskRunningInstance(std::string(STATUS_REQUEST), STATUS_ANSWER_TIMEOUT_MS, &reply) ==
            InstanceAnswer::Answered &&
        reply == DRIVING_REPLY;
    std::string text;
    const MouseStatus status = DescribeMouseStatus(&text, ownUtilityDrives, json);
    std::fputs(text.c_str(), stdout);
    // The exit status carries the state of the mouse, so a script can branch on it without reading
    // the report.
    switch (status) {
    case MouseStatus::Usable:
        return EXIT_OK;
    case MouseStatus::Missing:
        return EXIT_NO_MOUSE;
    case MouseStatus::Unusable:
        return EXIT_UNUSABLE;
    }
    return EXIT_FAILED;
}

// The optional profile argument of show and apply: the current profile when it is missing.
// Returns EXIT_OK, or the usage status after saying what was wrong.
int ProfileOrCurrent(const char* command, const std::vector<std::string>& args, int32_t* profile)
{
    // Options have to be taken out of args before this call, since whatever is left counts as a
    // profile number.
    if (args.size() > 1)
        return Usage(std::string(command) + " takes at most one profile number");
    // Read even when a number is given: Show compares g_curConfig with the chosen profile to tell
    // whether it is the current one.
    ReadCurConfig(g_configPath);
    *profile = g_curConfig;
    // A bad number leaves the current profile in *profile, but the returned status makes the
    // callers stop before they use it.
    if (!args.empty() && !ParseProfile(args[0], profile))
        return BadProfile(args[0]);
    return EXIT_OK;
}

// Sends the change to the running utility, which owns the profiles while it runs. The exit
// status, or nothing when no utility runs (the caller then works on the files itself).
std::optional<int> ChangeThroughRunningUtility(int32_t profile,
                                               const std::vector<SettingAssignment>& values)
{
    // The request is one line: the request word, the profile digit, then a space and NAME=VALUE
    // for each assignment. DPI_LEVEL set to 1 in profile 2 ends it with `2 DPI_LEVEL=1`. Values
    // travel as numbers, so names typed by the user must be resolved before this.
    std::string request = std::string(SET_REQUEST) + std::to_string(profile);
    for (const SettingAssignment& value : values)
        request +=
            std::string(" ") + ProfileKeys()[value.key].name + "=" + std::to_string(value.value);
    std::string reply;
    switch (AskRunningInstance(request, APPLY_ANSWER_TIMEOUT_MS, &reply)) {
    case InstanceAnswer::NotRunning:
        // The one result that lets the caller go on to the files.
        return std::nullopt;
    case InstanceAnswer::NoAnswer:
        // A silent utility is a failure and no reason to fall back to the files, because it still
        // owns the profiles.
        std::fprintf(stderr, "tz608ctl: a tz608 is running but does not answer\n");
        return EXIT_FAILED;
    case InstanceAnswer::Answered:
        break;
    }
    if (reply == STORED_REPLY)
        return EXIT_OK;
    // A refusal is about the values asked for, so it gives the usage status and not the failure
    // status. The reason is the text right after the prefix.
    if (reply.starts_with(REFUSED_REPLY)) {
        std::fprintf(stderr, "tz608ctl: profile %d: %s; nothing was changed\n",
                     static_cast<int>(profile), reply.c_str() + REFUSED_REPLY.size());
        return EXIT_USAGE;
    }
    // The known failure prefix is skipped; a reply without it is printed whole, so an unexpected
    // answer stays visible.
    std::fprintf(stderr, "tz608ctl: the running tz608 did not change profile %d: %s\n",
                 static_cast<int>(profile),
                 reply.c_str() + (reply.starts_with(FAILED_REPLY) ? FAILED_REPLY.size() : 0));
    return EXIT_FAILED;
}

// Takes the option out of args; whether it was there.
bool TakeOption(std::vector<std::string>& args, const char* option)
{
    // The option may stand before or after the number. Only the first occurrence is removed: in
    // `show --json --json` the second one is left over and refused as a profile number.
    const auto found = std::find(args.begin(), args.end(), option);
    if (found == args.end())
        return false;
    args.erase(found);
    return true;
}

// args is a copy, because TakeOption erases from it.
int Show(std::vector<std::string> args)
{
    const bool json = TakeOption(args, "--json");
    int32_t profile = 0;
    if (const int status = ProfileOrCurrent("show", args, &profile); status != EXIT_OK)
        return status;
    // A file that cannot be read is not shown as the built-in profile that stands in for it.
    if (const Status loaded = LoadProfile(g_configPath, profile, false); !loaded) {
        PrintStatus(loaded, English());
        return EXIT_FAILED;
    }
    const bool current = profile == g_curConfig;
    // Just the number and the current mark are passed on. The settings themselves come from the
    // model that LoadProfile filled above.
    std::fputs((json ? ProfileJson(profile, current) : ProfileText(profile, current)).c_str(),
               stdout);
    return EXIT_OK;
}

int Names(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return Usage("names needs a key");
    // The result is an index into ProfileKeys(), empty for an unknown name, so it is tested before
    // it is used.
    const std::optional<size_t> key = ProfileKeyNamed(args[0]);
    if (!key)
        return Usage("unknown key \"" + args[0] + "\"");
    // One a line: a macro name with a control character in it is left out.
    for (const std::string& name : AcceptedValueNames(ProfileKeys()[*key]))
        if (std::none_of(name.begin(), name.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
            std::printf("%s\n", name.c_str());
    return EXIT_OK;
}

int Get(const std::vector<std::string>& args)
{
    int32_t profile = 0;
    // Count, number and key are checked before the file is read, so wrong usage is reported as
    // such even when the file is unreadable.
    if (args.size() != 2)
        return Usage("get needs a profile number and a key");
    if (!ParseProfile(args[0], &profile))
        return BadProfile(args[0]);
    const std::optional<size_t> key = ProfileKeyNamed(args[1]);
    if (!key)
        return Usage("unknown key \"" + args[1] + "\"");
    if (const Status loaded = LoadProfile(g_configPath, profile, false); !loaded) {
        PrintStatus(loaded, English());
        return EXIT_FAILED;
    }
    // Reads the value from the model, which is why the profile has to be loaded first.
    std::printf("%d\n", static_cast<int>(ProfileKeyValue(ProfileKeys()[*key])));
    return EXIT_OK;
}

int Set(const std::vector<std::string>& args)
{
    int32_t profile = 0;
    if (args.empty())
        return Usage("set needs a profile number and KEY=VALUE arguments");
    if (!ParseProfile(args[0], &profile))
        return BadProfile(args[0]);
    std::string error;
    // All arguments after the profile number are parsed before anything is changed, so one bad
    // argument refuses the whole command. ValueByName lets a value be given by name, as in
    // WHEEL_STATUS=reverse.
    const auto assignments = ParseAssignments(
        std::vector<std::string>(args.begin() + 1, args.end()), &error, ValueByName);
    if (!assignments)
        return Refuse(error + "; nothing was changed");
    // The test is whether a status came back and not whether it is non-zero: EXIT_OK from the
    // utility also ends the command here. The files are touched only when no utility runs.
    if (const auto status = ChangeThroughRunningUtility(profile, *assignments))
        return *status;
    // One read-change-write under config.ini's lock: a change another process saves meanwhile
    // is neither lost nor undone.
    const ProfileChange change = AssignStoredProfile(g_configPath, profile, *assignments);
    // ProfileChange has a status for each stage, and they are looked at in the order load, check,
    // save, so the message names the stage that stopped the change.
    if (!change.loaded) {
        PrintStatus(change.loaded, English());
        return EXIT_FAILED;
    }
    // refused is a Status like the others: it tests true when there was no objection, and
    // otherwise holds the reason to print.
    if (!change.refused)
        return Refuse("profile " + std::to_string(profile) + ": " +
                      StatusText(change.refused, English()) + "; nothing was changed");
    if (!change.saved)
        return SaveFailed(change.saved);
    return EXIT_OK;
}

int Apply(std::vector<std::string> args)
{
    // Taken out first, so that ProfileOrCurrent finds at most the number.
    const bool serve = TakeOption(args, "--serve");
    int32_t profile = 0;
    if (const int status = ProfileOrCurrent("apply", args, &profile); status != EXIT_OK)
        return status;

    std::string reply;
    // A running utility is asked first, with or without --serve. If it answers, it has dealt with
    // the request itself and --serve has no effect.
    switch (AskRunningInstance(std::string(APPLY_REQUEST) + std::to_string(profile),
                               APPLY_ANSWER_TIMEOUT_MS, &reply)) {
    case InstanceAnswer::Answered:
        if (reply == APPLIED_REPLY) {
            std::fprintf(stderr, "tz608ctl: the running tz608 applied profile %d\n",
                         static_cast<int>(profile));
            return EXIT_OK;
        }
        // The mouse has the profile, but it was not saved. That still counts as failed, and the
        // rest of the reply is the reason.
        if (reply.starts_with(UNSAVED_REPLY)) {
            PrintStatus(Status(MessageId::AppliedNotSaved,
                               {std::to_string(profile), reply.substr(UNSAVED_REPLY.size())}),
                        English());
            return EXIT_FAILED;
        }
        std::fprintf(stderr, "tz608ctl: the running tz608 did not apply profile %d: %s\n",
                     static_cast<int>(profile),
                     reply.c_str() + (reply.starts_with(FAILED_REPLY) ? FAILED_REPLY.size() : 0));
        return EXIT_FAILED;
    case InstanceAnswer::NoAnswer:
        // Going on to the mouse from here would compete with the utility that is still running, so
        // the command ends.
        std::fprintf(stderr, "tz608ctl: a tz608 window is running but does not answer\n");
        return EXIT_FAILED;
    case InstanceAnswer::NotRunning:
        break;
    }
    // Reached only without a running utility. ApplyOnce returns after sending, while
    // ApplyInForeground can stay until the mouse is unplugged or a termination signal comes.
    switch (serve ? ApplyInForeground(profile) : ApplyOnce(profile)) {
    case ForegroundResult::Ended:
        return EXIT_OK;
    // Unsaved and Failed have already printed their reason, so both just leave the switch for the
    // common failure status.
    case ForegroundResult::Unsaved:
        break;
    case ForegroundResult::Missing:
        return EXIT_NO_MOUSE;
    case ForegroundResult::Unusable:
        return EXIT_UNUSABLE;
    case ForegroundResult::Failed:
        break;
    }
    return EXIT_FAILED;
}

int Export(const std::vector<std::string>& args)
{
    int32_t profile = 0;
    if (args.size() != 2)
        return Usage("export needs a profile number and a file");
    if (!ParseProfile(args[0], &profile))
        return BadProfile(args[0]);
    // Fills the model that both ways of exporting read from: neither call below is given the
    // profile number.
    if (const Status loaded = LoadProfile(g_configPath, profile, false); !loaded) {
        PrintStatus(loaded, English());
        return EXIT_FAILED;
    }
    if (args[1] == "-") {
        const std::string text = ExportedProfileText();
        // The flush belongs to the test, because fwrite may only have filled the buffer and a full
        // disk or closed pipe then shows when it is written out.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            std::fprintf(stderr, "tz608ctl: could not write to standard output: %s\n",
                         std::strerror(errno));
            return EXIT_FAILED;
        }
        return EXIT_OK;
    }
    if (const FileStatus saved = ExportProfile(args[1]); !saved)
        return SaveFailed(saved);
    return EXIT_OK;
}

// Standard input as an import reads a file: at most IMPORT_FILE_MAX_BYTES, EFBIG beyond.
FileBytes ReadStandardInput()
{
    FileBytes input;
    // Standard input is there even when it holds no bytes, so empty input is handled as an empty
    // file and not as a missing one.
    input.exists = true;
    char chunk[16384];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            input.error = errno;
            break;
        }
        if (n == 0)
            break;
        // Tested before the append, so the collected bytes stay within the limit: input of exactly
        // IMPORT_FILE_MAX_BYTES passes, one byte more gives EFBIG.
        if (input.bytes.size() + static_cast<size_t>(n) > IMPORT_FILE_MAX_BYTES) {
            input.error = EFBIG;
            break;
        }
        input.bytes.append(chunk, static_cast<size_t>(n));
    }
    // What was read before an error is dropped, so a cut-off profile cannot be taken for a whole
    // one.
    if (input.error != 0)
        input.bytes.clear();
    return input;
}

int Import(const std::vector<std::string>& args)
{
    int32_t profile = 0;
    // The order is the reverse of export: the file comes first and the profile number second.
    if (args.size() != 2)
        return Usage("import needs a file and a profile number");
    if (!ParseProfile(args[1], &profile))
        return BadProfile(args[1]);
    const bool standardInput = args[0] == "-";
    // Importing fills the model, and storing is a separate step below. A refused file returns here
    // before anything is sent or saved.
    if (const ImportOutcome outcome =
            standardInput ? ImportProfile(ReadStandardInput()) : ImportProfile(args[0]);
        outcome.result != ImportResult::Loaded) {
        PrintStatus(ImportRefusal(outcome, standardInput ? "standard input" : args[0]), English());
        return EXIT_FAILED;
    }
    // While a utility runs, the profile it owns changes there.
    std::vector<SettingAssignment> whole;
    // Every value of the model goes into the request, not just a few changed ones, so the utility
    // ends up with the same profile that a direct save would store. The position in values is the
    // key's index, which ChangeThroughRunningUtility turns back into a name.
    const ProfileValues values = ModelProfileValues();
    for (size_t key = 0; key < values.size(); ++key)
        whole.push_back({static_cast<int>(key), values[key]});
    if (const auto status = ChangeThroughRunningUtility(profile, whole))
        return *status;
    // Reached only when no utility runs; the profile is then saved from the model.
    if (const FileStatus saved = SaveProfile(g_configPath, profile); !saved)
        return SaveFailed(saved);
    return EXIT_OK;
}

int Autostart(const std::vector<std::string>& args)
{
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
        return Usage("autostart needs on or off");
    // The utility is looked for beside this tool: `/usr/bin/tz608ctl` gives `/usr/bin/tz608`. If
    // the path is empty, npos + 1 is 0 and plain `tz608` is left.
    std::string utility = ExecutablePath();
    utility = utility.substr(0, utility.rfind('/') + 1) + "tz608";
    // An entry for a program that is not there would start nothing at login.
    if (args[0] == "on" && access(utility.c_str(), X_OK) != 0) {
        // Checked for `on` alone, so `off` can still remove the entry after the utility is gone.
        std::fprintf(stderr, "tz608ctl: no utility to start at login: %s: %s\n", utility.c_str(),
                     std::strerror(errno));
        return EXIT_FAILED;
    }
    if (!SetAutostart(args[0] == "on", utility)) {
        // Kept at once, because the calls below may change errno before it is examined.
        const int error = errno;
        if (AutostartEntryPath().empty()) {
            // Before the application folder is known: the locale's language.
            PrintStatus(Status(MessageId::NoHomeFolder),
                        !IsChineseLocale(AppFolderEnvironment::FromProcess().uiLocale));
        } else if (error == EILSEQ || error == EINVAL) {
            // Not printed: a path that is not text may hold anything.
            std::fprintf(stderr,
                         "tz608ctl: no login entry can start the utility beside tz608ctl: its "
                         "path %s\n",
                         error == EILSEQ ? "is not valid UTF-8" : "holds a control character");
        } else {
            std::fprintf(stderr, "tz608ctl: could not %s %s: %s\n",
                         args[0] == "on" ? "write" : "remove", AutostartEntryPath().c_str(),
                         std::strerror(error));
        }
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty())
        return Usage("no command given");
    const std::string& command = all[0];
    // Made after the test for an empty list, since begin() + 1 needs at least one element.
    const std::vector<std::string> args(all.begin() + 1, all.end());
    // Help and version are answered before any setup, so they also work without a home folder.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(USAGE, stdout);
        return EXIT_OK;
    }
    if (command == "--version") {
        std::printf("tz608ctl %s\n", TZ608_VERSION);
        return EXIT_OK;
    }
    // Each command prints what became of it, once: the core's own lines about files would repeat
    // it.
    SetFileReportLines(false);
    // autostart and status come before SetUpApplicationFolder because they need none of its paths;
    // neither fills a user folder as a side effect.
    if (command == "autostart")
        return Autostart(args);
    if (command == "status") {
        // Comparing the whole list lets through just no argument or a single `--json`, so below, a
        // list that is not empty means JSON.
        if (!args.empty() && args != std::vector<std::string>{"--json"})
            return Usage("status takes no arguments but --json");
        return PrintMouseStatus(!args.empty());
    }
    // Unknown commands are refused before the folder is set up, so a typing error creates no
    // files. This list has to match the branches below: import is what remains at the end, so a
    // name added here without its own branch would run Import.
    if (command != "show" && command != "get" && command != "names" && command != "set" &&
        command != "apply" && command != "export" && command != "import" && command != "app")
        return Usage("unknown command \"" + command + "\"");
    if (!SetUpApplicationFolder())
        return EXIT_FAILED;
    if (command == "app")
        return AppCommand(args);
    if (command == "show")
        return Show(args);
    if (command == "get")
        return Get(args);
    if (command == "names")
        return Names(args);
    if (command == "set")
        return Set(args);
    if (command == "apply")
        return Apply(args);
    if (command == "export")
        return Export(args);
    return Import(args);
}
