/*
 * Turns the arguments of `app` into one read or one write of the application profiles file. The
 * verb and the argument count pick the branch, and names and numbers are checked before a write,
 * so wrong usage leaves the file untouched. Writes end in Written, which maps the file status to
 * an exit status; List loads the file and prints it as lines or JSON. Profile 0 stands for no
 * profile: it removes a rule or clears the default.
 */
#include "cli/app_command.h"

#include "cli/json.h"
#include "cli/status_line.h"
#include "cli/usage.h"
#include "core/config/app_profiles.h"
#include "core/model/settings_model.h"

#include <cstdio>

namespace {

int Written(const FileStatus& status)
{
    if (status)
        return EXIT_OK;
    PrintStatus(ToStatus(status), g_englishUi == 1);
    return EXIT_FAILED;
}

int List(bool json)
{
    const LoadedAppProfiles loaded = LoadAppProfiles(AppProfilesPath());
    if (!loaded.status) {
        PrintStatus(ToStatus(loaded.status), g_englishUi == 1);
        return EXIT_FAILED;
    }
    // Refused lines go to standard error, so standard output stays parseable and the good rules
    // are still listed.
    for (const std::string& line : loaded.refused)
        std::fprintf(stderr, "tz608ctl: %s: ignored: %s (not a profile 1..5)\n",
                     AppProfilesPath().c_str(), line.c_str());
    const AppProfiles& profiles = loaded.profiles;
    std::string out;
    if (json) {
        out = "{\"rules\": {";
        // The separator comes before each rule but the first: a with 2 and b with 3 give `"a": 2,
        // "b": 3`.
        for (size_t i = 0; i < profiles.rules.size(); ++i)
            out += (i ? ", " : "") + JsonString(profiles.rules[i].name) + ": " +
                   std::to_string(profiles.rules[i].profile);
        out += "}, \"default\": ";
        out += profiles.defaultProfile ? std::to_string(profiles.defaultProfile) : "null";
        out += ", \"notify\": ";
        out += profiles.notify ? "true" : "false";
        out += "}\n";
    } else {
        for (const AppRule& rule : profiles.rules)
            out += rule.name + " " + std::to_string(rule.profile) + "\n";
        out += "Default " +
               (profiles.defaultProfile ? std::to_string(profiles.defaultProfile) : "none") + "\n";
    }
    std::fputs(out.c_str(), stdout);
    return EXIT_OK;
}

// 1..5 from one digit; 0 when it is none of them.
int32_t Profile(const std::string& text)
{
    // The length test comes first, so "3" gives 3 while "12", "0" and "" give 0.
    return text.size() == 1 && text[0] >= '1' && text[0] <= '5' ? text[0] - '0' : 0;
}

} // namespace

int AppCommand(const std::vector<std::string>& args)
{
    // Without arguments the verb is empty, matches no branch and ends in the usage message.
    const std::string verb = args.empty() ? "" : args[0];
    if (verb == "list" && (args.size() == 1 || (args.size() == 2 && args[1] == "--json")))
        return List(args.size() == 2);
    if (verb == "add" && args.size() == 3) {
        if (!ValidAppName(args[1]))
            return Usage("\"" + args[1] + "\" cannot name an application");
        const int32_t profile = Profile(args[2]);
        if (profile == 0)
            return Usage("\"" + args[2] + "\" is not a profile number (1..5)");
        return Written(WriteAppRule(AppProfilesPath(), args[1], profile));
    }
    if (verb == "remove" && args.size() == 2) {
        if (!ValidAppName(args[1]))
            return Usage("\"" + args[1] + "\" cannot name an application");
        return Written(WriteAppRule(AppProfilesPath(), args[1], 0));
    }
    if (verb == "default" && args.size() == 2) {
        // `none` and a bad number both give 0, so the word itself is tested again: `none` stores
        // 0, `7` is refused.
        const int32_t profile = args[1] == "none" ? 0 : Profile(args[1]);
        if (profile == 0 && args[1] != "none")
            return Usage("\"" + args[1] + "\" is not a profile number (1..5) or none");
        return Written(WriteAppDefault(AppProfilesPath(), profile));
    }
    return Usage("app needs list [--json], add NAME N, remove NAME or default N|none");
}
