// Follows the user macro file as other programs (an editor, a sync tool) change it while the
// utility runs, as StoredProfileWatch follows config.ini. Window thread only.
#pragma once

#include "core/model/macro_model.h"
#include "core/session/resident_owner.h"

#include <string>

class StoredMacroWatch {
public:
    // Notes the user macros as the utility holds them now, read from (or saved to) `path`.
    void Remember(const std::string& path);

    // After the macro file at `path` changed: when the utility holds no unsaved macro edits and
    // no recording runs, the macros of the file replace the user's, with the selection kept
    // within the table (Take); otherwise the utility's macros win (Overridden). A change the
    // utility made itself, or a file that is not a macro file read whole (gone for a moment, half
    // written), changes nothing. A new `path` (the other language's file) is remembered first.
    StoredChange FollowChange(const std::string& path);

private:
    std::string m_path;
    MacroTable m_known{};
    int m_knownCount = 0;
};
