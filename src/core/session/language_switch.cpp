#include "core/session/language_switch.h"

#include "core/config/profile_store.h"
#include "core/macro/macro_file.h"
#include "core/macro/recorder.h"
#include "core/model/settings_model.h"

LanguageSwitchOutcome SwitchLanguage(SkinLayouts& layouts, int32_t englishUi,
                                     const std::string& configPath,
                                     const std::function<bool()>& ended)
{
    LanguageSwitchOutcome outcome;
    const bool english = englishUi == 1;
    const std::optional<LayoutFiles> files = OpenLayoutFiles(english);
    if (!files) {
        outcome.ended = ended();
        return outcome;
    }
    StopRecording();
    g_englishUi = english ? 1 : 0;
    LoadLayouts(*files, layouts);
    g_macroFilePath = UserMacroFilePath(english);
    ReadUserMacroFile(g_macroFilePath);
    outcome.switched = true;
    if ((outcome.ended = ended()))
        return outcome;
    outcome.saved = SaveLanguage(configPath, g_englishUi);
    return outcome;
}
