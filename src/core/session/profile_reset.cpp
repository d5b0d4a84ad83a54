/*
 * Puts the profiles and macros back to their factory state, using the settings model as a
 * workbench: each profile is built in the model and saved from there before the next one
 * overwrites it. Only then is the current profile loaded again, the macro table replaced and
 * everything sent to the mouse. A save that fails does not stop the run; an ended utility does.
 */
#include "core/session/profile_reset.h"

#include "core/config/profile_store.h"
#include "core/macro/macro_file.h"
#include "core/macro/recorder.h"
#include "core/model/settings_model.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/ini/profile_file.h"
#include "core/session/send_all.h"

#include <optional>

namespace {

constexpr int FIRST_TEMPLATE_PROFILE = 2;

// Replaces the kept status only while it is still a success: if the saves of profiles 4 and 2 both
// fail, the one for 4 is reported.
void KeepFirstFailure(FileStatus& first, FileStatus next)
{
    if (first && !next)
        first = std::move(next);
}

} // namespace

ResetOutcome ResetToDefaults(const std::string& configPath, const std::string& shippedConfigPath,
                             const TellUser& tell)
{
    ResetOutcome outcome;
    StopRecording();
    if (!IsUserProfile(g_curConfig))
        g_curConfig = 1;

    // The templates are read once: the saves below write only the profile sections.
    const ProfileDocument templates = LoadProfileFile(configPath, INI_FILE_MAX_BYTES).document;
    std::optional<ProfileDocument> shipped; // read when a template is missing
    auto loadShipped = [&](int32_t n) {
        if (shippedConfigPath.empty())
            return false;
        if (!shipped)
            shipped = LoadProfileFile(shippedConfigPath, INI_FILE_MAX_BYTES).document;
        return LoadProfileTemplate(*shipped, n);
    };

    ApplyDefaultSettings();
    KeepFirstFailure(outcome.saved, SaveProfile(configPath, 1));
    for (int n = USER_PROFILE_COUNT; n >= FIRST_TEMPLATE_PROFILE; --n) {
        if (!LoadProfileTemplate(templates, n) && !loadShipped(n))
            ApplyDefaultSettings();
        KeepFirstFailure(outcome.saved, SaveProfile(configPath, n));
    }

    // The loop left profile 2 in the model; without this load it would be saved and sent below as
    // the current profile.
    if ((outcome.ended = !Tell(tell, LoadProfile(configPath, g_curConfig, false))))
        return outcome;

    const Status replaced = ReplaceUserMacros(DefaultMacroFilePath(g_englishUi == 1));
    outcome.macrosReset = static_cast<bool>(replaced);
    if ((outcome.ended = !Tell(tell, replaced)))
        return outcome;
    if (outcome.macrosReset)
        KeepFirstFailure(outcome.saved, WriteMacroFile(UserMacroFilePath(g_englishUi == 1)));

    KeepFirstFailure(outcome.saved, SendAllSettings());
    return outcome;
}
