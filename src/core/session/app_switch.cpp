/*
 * Picks a target profile for the focused application, in the order rule, default, remembered
 * profile, and then decides whether to switch to it. The caller keeps the AppSwitchState between
 * calls and carries out the switch itself.
 */
#include "core/session/app_switch.h"

#include "core/platform/files/text_chars.h"

namespace {

std::string Describe(const FocusedApp& app)
{
    return app.names.empty() ? std::string("no application") : app.names.front();
}

} // namespace

int32_t RuleProfileFor(const AppProfiles& profiles, const FocusedApp& app)
{
    for (const AppRule& rule : profiles.rules)
        for (const std::string& name : app.names)
            if (EqualIgnoringAsciiCase(rule.name, name))
                return rule.profile;
    return 0;
}

AppSwitchDecision DecideAppSwitch(const AppProfiles& profiles, const FocusedApp& app,
                                  bool ownWindow, bool unappliedEdits, int32_t current,
                                  AppSwitchState& state)
{
    if (ownWindow)
        return {0, "the utility's own window has the focus"};
    int32_t target = RuleProfileFor(profiles, app);
    std::string why = "a rule names " + Describe(app);
    if (target == 0 && profiles.defaultProfile != 0) {
        target = profiles.defaultProfile;
        why = "no rule names " + Describe(app) + ": the default";
    } else if (target == 0) {
        target = state.before;
        why = "no rule names " + Describe(app) + ": the profile before the rules";
    }
    // Being back on the remembered profile already, without a switch from here, also ends the
    // memory of it.
    if (target == 0 || target == current) {
        if (target == state.before)
            state.before = 0;
        return {0, why + ", profile " + std::to_string(current) + " is current"};
    }
    // state is left alone, so a later focus change decides afresh.
    if (unappliedEdits)
        return {0, why + ", but the window holds unapplied edits: no switch"};
    // Only the first switch is remembered: going 2 to 4 to 3 keeps before at 2, and the return to
    // 2 clears it.
    if (state.before == 0)
        state.before = current;
    else if (target == state.before)
        state.before = 0;
    return {target, why + ": profile " + std::to_string(target)};
}
