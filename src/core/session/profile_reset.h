// Reset: the five user profiles and the user macros of the interface language go back to their
// factory state, and the mouse gets the reset current profile.
#pragma once

#include "core/platform/files/file_status.h"

#include <functional>
#include <string>

struct ResetOutcome {
    // The utility ended while a message was up; the reset stopped there.
    bool ended = false;
    // The user macros are the default ones now (and the panel must list them again). False when
    // the default macro file could not be read: the user's macros and their file stay as they
    // were, after a message.
    bool macrosReset = false;
    // The first save that failed (a profile, the macro file), or success.
    FileStatus saved;
};

// Profile 1 gets the built-in profile, profiles 5 down to 2 their reset templates from
// configPath; a template missing there is taken from shippedConfigPath (the installed
// config.ini), and failing that the built-in profile stands in, never a profile of zeros. Then
// the current profile is loaded again (a current profile outside 1..5 becomes 1), the default
// macros replace the user macros and their file, and everything is sent to the mouse. A
// recording under way is stopped first. `ended` tells whether the utility ended while a message
// was shown; the reset then goes no further.
ResetOutcome ResetToDefaults(const std::string& configPath, const std::string& shippedConfigPath,
                             const std::function<bool()>& ended);
