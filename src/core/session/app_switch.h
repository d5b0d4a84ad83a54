// Profiles that follow the application in focus: which rule names the focused application, and
// whether a change of focus switches the profile.
#pragma once

#include "core/config/app_profiles.h"
#include "core/platform/desktop/focus_source.h"

#include <cstdint>
#include <string>

// The profile of the first rule (in file order) that names any of the application's names, case
// aside; 0 when none does.
int32_t RuleProfileFor(const AppProfiles& profiles, const FocusedApp& app);

// What the follower remembers between focus changes.
struct AppSwitchState {
    // The profile that was current before the first automatic switch, to come back to where no
    // rule and no Default applies; 0 while no switch is in effect.
    int32_t before = 0;
};

struct AppSwitchDecision {
    int32_t profile = 0; // the profile to make current and send; 0: none
    std::string why;     // for the trace
};

// Decides on a change of focus. ownWindow: the focus went to the utility's own window, which
// changes nothing. unappliedEdits: the window holds changes the user has not applied, which an
// automatic switch would throw away, so none happens. current: the profile current now.
AppSwitchDecision DecideAppSwitch(const AppProfiles& profiles, const FocusedApp& app,
                                  bool ownWindow, bool unappliedEdits, int32_t current,
                                  AppSwitchState& state);
