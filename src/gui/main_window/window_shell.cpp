// The main window's shell: closing to the tray, the tray icon, the reset of every profile and
// the language switch.
#include "gui/main_window/main_dialog.h"

#include "core/session/exit_driver.h"
#include "core/session/profile_reset.h"
#include "core/model/app_folder.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/platform/diag/message_box.h"
#include "core/session/language_switch.h"
#include "gui/skin/qt_translation.h"
#include "gui/tray/tray_icon.h"
#include "gui/popups/message_box_qt.h"
#include "gui/widgets/advanced_controls.h"

#include <QCloseEvent>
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

void CKPL_DUruvaDlg::AddTrayIcon()
{
    m_tray->AddTrayIcon();
}

void CKPL_DUruvaDlg::OnClose()
{
    g_hoverMain = NO_ITEM;
    // Nothing is recorded while the window is away.
    StopMacroRecording();
    // Without a tray a hidden window could not be brought back: it is minimised instead. The
    // tray may come and go with the desktop, so this is asked at each close.
    if (!TrayAvailable()) {
        showMinimized();
        return;
    }
    hide();
    AddTrayIcon();
}

void CKPL_DUruvaDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_destroyed)
        return;
    // The window manager's close hides the window to the tray. Without a tray, or before the
    // utility is up, it ends the utility the one orderly way, so the mouse hears the exit report
    // and the pointer speed goes back; ExitDriver destroys the window.
    if (m_initialised && TrayAvailable())
        OnClose();
    else
        ExitDriver();
}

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
        ::ResetToDefaults(g_configPath, ShippedConfigPath(), [this] { return m_destroyed; });
    if (outcome.ended || m_destroyed)
        return;
    if (outcome.macrosReset && g_currentPage == PAGE_ADVANCED)
        RefreshMacroPanel();
    update();
    if (!outcome.saved)
        ShowMessageBox(FileStatusMessage(outcome.saved, g_englishUi == 1));
}

void CKPL_DUruvaDlg::SwitchLanguage(int32_t englishUi)
{
    StopMacroRecording();
    const LanguageSwitchOutcome outcome =
        ::SwitchLanguage(*this, englishUi, g_configPath, [this] { return m_destroyed; });
    if (outcome.ended || m_destroyed || !outcome.switched)
        return;
    const bool english = g_englishUi == 1;
    UseQtTranslation(english);
    RestyleAdvancedControls();
    if (g_currentPage == PAGE_ADVANCED)
        RefreshMacroPanel();
    RetranslateMenus();
    SetTitle();
    ShowPointerHints();
    update();
    if (!outcome.saved)
        ShowMessageBox(FileStatusMessage(outcome.saved, english));
}

void CKPL_DUruvaDlg::RetranslateMenus()
{
    m_tray->Retranslate();
}
