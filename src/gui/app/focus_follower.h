// Profiles that follow the application in focus, in the running utility (window or background):
// the session's focus source is watched, and at each change of the focused application the rules
// of app-profiles.ini (read again whenever the file changed) may make another profile current and
// send it.
#pragma once

#include "core/config/app_profiles.h"
#include "core/platform/desktop/focus_source.h"
#include "core/platform/files/file_identity.h"
#include "core/session/app_switch.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class CKPL_DUruvaDlg;
class QSocketNotifier;

class FocusFollower : public QObject {
public:
    explicit FocusFollower(CKPL_DUruvaDlg& window);

private:
    void OnFocus();
    void Switch(int32_t profile, const FocusedApp& app);
    // The rules as app-profiles.ini holds them now; the file is read only when it changed.
    const AppProfiles& Rules();

    CKPL_DUruvaDlg& m_window;
    std::unique_ptr<FocusSource> m_source;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_timer; // for a source read on a timer
    std::optional<FocusedApp> m_last;
    AppSwitchState m_state;
    AppProfiles m_rules;
    // The rules file as m_rules was read from it: read again when it changes.
    bool m_rulesRead = false;
    std::optional<FileIdentity> m_rulesIdentity;
};
