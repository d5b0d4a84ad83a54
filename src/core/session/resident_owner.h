// The resident utility (the window, or the background start) as the one owner of the mouse and
// of config.ini while it runs: what it does with a change a client (tz608ctl) asks for, and
// with a change another program made to config.ini. Window thread only.
#pragma once

#include "core/config/profile_keys.h"
#include "core/config/setting_assignment.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ClientChange {
    enum class Outcome {
        Stored,  // saved (and, for the current profile, sent to the mouse)
        Refused, // the profile may not take these values; nothing changed
        Failed,  // config.ini could not be read or saved
    };
    Outcome outcome = Outcome::Stored;
    std::string reason; // for Refused and Failed, in English
};

// A client's change of profile `profile` (1..5). The current profile changes in the settings
// model, which is then applied as Apply does (saved, sent, the window repainted), so nothing a
// later Apply, profile click or replug does undoes it; another profile changes in config.ini
// alone, read afresh. A profile that would lose its left click or its last DPI level is refused.
ClientChange ChangeProfileForClient(int32_t profile,
                                    const std::vector<SettingAssignment>& assignments);

// What a change of the stored current profile means for the settings model.
enum class StoredChange {
    None,       // nothing new: the file holds what was known, or what the model has already
    Take,       // the model had no unapplied edits: it takes the stored profile
    Overridden, // the model holds unapplied edits: they win over the stored change
};

// known: the stored profile as last seen; stored: as it is now; model: the settings model's.
StoredChange DecideStoredChange(const ProfileValues& known, const ProfileValues& stored,
                                const ProfileValues& model);

// Follows config.ini as other programs (an editor, a sync tool) change it.
class StoredProfileWatch {
public:
    // Notes the stored profiles as they are now.
    void Remember(const std::string& configPath);

    struct Outcome {
        StoredChange current = StoredChange::None; // what became of the current profile
        int32_t profile = 0;                       // the current profile's number
    };
    // After config.ini changed: a change of the current profile is taken into the model and
    // sent to the mouse when the model held no unapplied edits of it, and left aside when it
    // did; other profiles are only noted (a click on one loads it from the file). A file that
    // is missing or cannot be read is a change under way: nothing happens until the next one.
    Outcome FollowChange(const std::string& configPath);

private:
    std::array<ProfileValues, 5> m_known{};
    bool m_remembered = false;
};
