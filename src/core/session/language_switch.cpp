/*
 * Switches the language in two stages: everything that can refuse the switch is read first, then
 * the globals, layouts and macros are replaced.
 */
#include "core/session/language_switch.h"

#include "core/config/profile_store.h"
#include "core/macro/macro_file.h"
#include "core/macro/recorder.h"
#include "core/model/settings_model.h"

LanguageSwitchOutcome SwitchLanguage(SkinLayouts& layouts, int32_t englishUi,
                                     const std::string& configPath, const TellUser& tell)
{
    LanguageSwitchOutcome outcome;
    const bool english = englishUi == 1;
    const LayoutFilesRead read = OpenLayoutFiles(english);
    // Returning here leaves the recording, the layouts and g_englishUi untouched.
    if (!read.files) {
        outcome.ended = !Tell(tell, read.status);
        return outcome;
    }
    StopRecording();
    g_englishUi = english ? 1 : 0;
    std::vector<Status> messages = LoadLayouts(*read.files, layouts);
    g_macroFilePath = UserMacroFilePath(english);
    messages.push_back(ReadUserMacroFile(g_macroFilePath));
    outcome.switched = true;
    // The assignment is intended: if the utility ended, switched is already true but the language
    // is not saved.
    if ((outcome.ended = !Tell(tell, messages)))
        return outcome;
    outcome.saved = SaveLanguage(configPath, g_englishUi);
    return outcome;
}
