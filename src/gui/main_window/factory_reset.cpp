// The reset button: after a confirmation, every profile and the macros of the interface language
// go back to the factory state.
#include "gui/main_window/main_dialog.h"

#include "core/model/app_folder.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/session/profile_reset.h"
#include "gui/popups/message_box_qt.h"

#include <QCoreApplication>

namespace {

// The config.ini an installation ships, where reset templates missing from the user's file are
// found. A portable run has none: the config.ini in use is the one it came with.
std::string ShippedConfigPath()
{
    if (g_portableRun)
        return {};
    return InstalledDataDir(QCoreApplication::applicationFilePath().toStdString()) + "/config.ini";
}

QString ResetQuestion(bool english)
{
    return english ? QStringLiteral("Reset all five profiles and the macros of this language to "
                                    "the factory settings?")
                   : QStringLiteral("要将五个配置和当前语言的自定义宏全部恢复为出厂设置吗？");
}

} // namespace

void CKPL_DUruvaDlg::ResetToDefaults()
{
    ClearPressedLook();
    // The question needs the keyboard, which a recording holds.
    StopMacroRecording();
    const bool confirmed = AskConfirmation(this, ResetQuestion(g_englishUi == 1));
    // The utility may have ended while the question was up (an unplug, the tray, a signal).
    if (m_destroyed || !confirmed)
        return;
    const ResetOutcome outcome =
        ::ResetToDefaults(g_configPath, ShippedConfigPath(),
                          TellInMessageBox([this] { return m_destroyed; }));
    if (outcome.ended || m_destroyed)
        return;
    if (outcome.macrosReset && g_currentPage == PAGE_ADVANCED)
        RefreshMacroPanel();
    update();
    if (!outcome.saved)
        ShowMessageBox(ToStatus(outcome.saved));
}
