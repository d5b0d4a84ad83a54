/*
 * Carries out a client's apply request on the window's own model, and turns the result of the save
 * into the answer for the client.
 */
#include "gui/app/apply_request.h"

#include "core/model/settings_model.h"
#include "core/session/current_profile.h"
#include "core/session/send_all.h"
#include "gui/main_window/main_dialog.h"
#include "gui/popups/message_box_qt.h"

SingleInstance::ApplyOutcome ApplyRequestedProfile(CKPL_DUruvaDlg& window, int profile)
{
    if (window.IsDestroyed() || g_devicePresent == 0)
        return {QStringLiteral("the utility is not driving the mouse")};
    ShowMessageBox(SelectProfile(g_configPath, profile));
    // Runs even when SelectProfile reported a problem: its status only goes to the message box.
    const FileStatus saved = SendAllSettings();
    window.update();
    if (!saved) // the settings went out before the save was tried
        return {QString::fromStdString(StatusText(ToStatus(saved), true)), true};
    return {};
}
