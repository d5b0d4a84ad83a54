// Reset: the five user profiles and the user macros of the interface language go back to their
// factory state, and the mouse gets the reset current profile.
#pragma once

#include "core/platform/diag/status.h"
#include "core/platform/files/file_status.h"

#include <string>

struct ResetOutcome {
    // The utility ended while a message was up; the reset stopped there.
    bool ended = false;
    // The user macros are the default ones now (and the panel must list them again). False when
    // the default macro file could not be read: the user's macros and their file stay as they
    // were, and the user was told why.
    bool macrosReset = false;
    // The first save that failed (a profile, the macro file), or success.
    FileStatus saved;
};

// Profile 1 gets the built-in profile, profiles 5 down to 2 their reset templates from
// configPath; a template missing there is taken from shippedConfigPath (the installed
// config.ini), and failing that the built-in profile stands in, never a profile of zeros. Then
// the current profile is loaded again (a current profile outside 1..5 becomes 1), the default
// macros replace the user macros and their file, and everything is sent to the mouse. A
// recording under way is stopped first. A failed read of config.ini or of the default macros is
// told through `tell` where it happens; when the utility ended while it was up, the reset goes
// no further.
ResetOutcome ResetToDefaults(const std::string& configPath, const std::string& shippedConfigPath,
                             const TellUser& tell);
