/*
 * Applies profile changes that come from outside the window and keeps the settings model,
 * config.ini and the mouse in step. A client's change goes through the model and SendAllSettings
 * when it concerns the current profile, and through the stored file otherwise. For changes in the
 * file itself, StoredProfileWatch holds the last seen values of the profiles as a baseline:
 * Remember must set it before FollowChange does anything, and FollowChange moves it on after a
 * successful read.
 */
#include "core/session/resident_owner.h"

#include "core/config/profile_check.h"
#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/ini/profile_file.h"
#include "core/session/send_all.h"

#include <sys/stat.h>

namespace {

ClientChange Refused(std::string reason)
{
    return {ClientChange::Outcome::Refused, std::move(reason)};
}

ClientChange Failed(const Status& status)
{
    return {ClientChange::Outcome::Failed, StatusText(status, true)};
}

ClientChange ChangeCurrentProfile(const std::vector<SettingAssignment>& assignments)
{
    // The assignments are tried out on the live model, so the old values are kept to put back when
    // the check refuses the result.
    const ProfileValues before = ModelProfileValues();
    ApplyAssignments(assignments);
    if (const Status problem = CheckProfile(ModelProfileValues()); !problem) {
        SetModelProfileValues(before);
        return Refused(StatusText(problem, true));
    }
    // After a failed save the model keeps the new values; only a refusal rolls them back.
    if (const FileStatus saved = SendAllSettings(); !saved)
        return Failed(ToStatus(saved));
    return {};
}

ClientChange ChangeStoredProfile(int32_t profile, const std::vector<SettingAssignment>& assignments)
{
    const ProfileChange change = AssignStoredProfile(g_configPath, profile, assignments);
    if (!change.loaded)
        return Failed(change.loaded);
    if (!change.refused)
        return Refused(StatusText(change.refused, true));
    if (!change.saved)
        return Failed(ToStatus(change.saved));
    return {};
}

} // namespace

ClientChange ChangeProfileForClient(int32_t profile,
                                    const std::vector<SettingAssignment>& assignments)
{
    if (!IsUserProfile(profile))
        return Refused("no such profile");
    if (profile == g_curConfig)
        return ChangeCurrentProfile(assignments);
    return ChangeStoredProfile(profile, assignments);
}

StoredChange DecideStoredChange(const ProfileValues& known, const ProfileValues& stored,
                                const ProfileValues& model)
{
    // A change whose every value the model holds already is the utility's own save (Apply, the
    // DPI button) or one it needs not follow.
    bool inModel = true;
    // Only values that differ from the known ones count. With known 3, stored 5 and model 5 the
    // change is in the model already; with model 3 it is new, and is taken if the model equals
    // known in every value.
    for (size_t key = 0; key < stored.size(); ++key)
        if (stored[key] != known[key] && model[key] != stored[key])
            inModel = false;
    if (inModel)
        return StoredChange::None;
    return model == known ? StoredChange::Take : StoredChange::Overridden;
}

void StoredProfileWatch::Remember(const std::string& configPath)
{
    const LoadedProfileFile file = LoadProfileFile(configPath, INI_FILE_MAX_BYTES);
    for (int32_t profile = 1; profile <= USER_PROFILE_COUNT; ++profile)
        m_known[profile - 1] = StoredProfileValues(file.document, profile);
    m_remembered = true;
}

StoredProfileWatch::Outcome StoredProfileWatch::FollowChange(const std::string& configPath)
{
    Outcome outcome;
    outcome.profile = g_curConfig;
    struct stat info {};
    // The profile number indexes m_known below, so one outside 1..5 must end here.
    if (!m_remembered || !IsUserProfile(outcome.profile) || stat(configPath.c_str(), &info) != 0)
        return outcome;
    const LoadedProfileFile file = LoadProfileFile(configPath, INI_FILE_MAX_BYTES);
    if (!file.status)
        return outcome;
    std::array<ProfileValues, USER_PROFILE_COUNT> stored;
    for (int32_t profile = 1; profile <= USER_PROFILE_COUNT; ++profile)
        stored[profile - 1] = StoredProfileValues(file.document, profile);
    const ProfileValues& current = stored[outcome.profile - 1];
    outcome.current =
        DecideStoredChange(m_known[outcome.profile - 1], current, ModelProfileValues());
    // The baseline moves on even when the change is overridden, so the same change is not judged
    // again next time.
    m_known = stored;
    if (outcome.current == StoredChange::Take) {
        SetModelProfileValues(current);
        SendAllSettings();
    }
    return outcome;
}
