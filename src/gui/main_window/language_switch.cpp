// The interface language: the switch between English and Chinese, and the window title and menus
// that speak it.
#include "gui/main_window/main_dialog.h"

#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/session/language_switch.h"
#include "gui/popups/message_box_qt.h"
#include "gui/skin/qt_translation.h"
#include "gui/tray/tray_icon.h"
#include "gui/widgets/advanced_controls.h"

namespace {

// The window's title in the interface language; the tray icon's tip follows it.
QString MainWindowTitle(int32_t englishUi)
{
    return englishUi == 1 ? QStringLiteral("TZ-608 GAMING MOUSE")
                          : QStringLiteral("TZ-608游戏鼠标驱动");
}

} // namespace

void CKPL_DUruvaDlg::SwitchLanguage(int32_t englishUi)
{
    StopMacroRecording();
    const LanguageSwitchOutcome outcome =
        ::SwitchLanguage(*this, englishUi, g_configPath,
                         TellInMessageBox([this] { return m_destroyed; }));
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
        ShowMessageBox(ToStatus(outcome.saved));
}

void CKPL_DUruvaDlg::RetranslateMenus()
{
    m_tray->Retranslate();
}

void CKPL_DUruvaDlg::SetTitle()
{
    setWindowTitle(MainWindowTitle(g_englishUi));
}
