/*
 * Switches profiles as the focus moves between applications. OnFocus is the one entry point,
 * reached from a socket notifier or from a timer, depending on the focus source. It reads the
 * source, drops what is no change, lets DecideAppSwitch choose a profile from the rules and the
 * state kept between calls, and then loads and sends that profile. Whether m_notifier is set also
 * tells OnFocus which kind of source it reads.
 */
#include "gui/app/focus_follower.h"

#include "core/config/app_profiles.h"
#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/desktop/app_notification.h"
#include "core/platform/diag/trace.h"
#include "core/platform/files/file_identity.h"
#include "core/session/current_profile.h"
#include "core/session/send_all.h"
#include "gui/main_window/main_dialog.h"

#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

namespace {

constexpr int PROCESS_SCAN_MS = 1000;

} // namespace

FocusFollower::FocusFollower(CKPL_DUruvaDlg& window) : QObject(&window), m_window(window)
{
    m_source = OpenFocusSource();
    TraceLine(std::string("application profiles: focus from ") + m_source->Name());
    // A source without a descriptor cannot announce a change, so it is read once a second instead.
    if (m_source->Fd() >= 0) {
        m_notifier = new QSocketNotifier(m_source->Fd(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &FocusFollower::OnFocus);
    } else {
        connect(&m_timer, &QTimer::timeout, this, &FocusFollower::OnFocus);
        m_timer.start(PROCESS_SCAN_MS);
    }
    // The application that has the focus now counts as the first change.
    QTimer::singleShot(0, this, &FocusFollower::OnFocus);
}

void FocusFollower::OnFocus()
{
    if (m_window.IsDestroyed())
        return;
    const AppProfiles& rules = Rules();
    // Without rules nothing is read, so the process list costs nothing while unused.
    if (rules.rules.empty() && rules.defaultProfile == 0 && !m_notifier)
        return;
    std::optional<FocusedApp> app = m_source->Read();
    if (m_source->Lost() && m_notifier) {
        TraceLine("application profiles: the focus source is gone");
        // A descriptor whose other end is gone stays readable, and the notifier would fire without
        // end.
        m_notifier->setEnabled(false);
    }
    // Of the running programs only those a rule names count: another program starting or
    // ending is no change of focus.
    if (app && !m_notifier)
        std::erase_if(app->names, [&](const std::string& name) {
            // Each name is tested alone, and 0 means that no rule matches it. With a rule for
            // "game" only, the names "bash" and "game" shrink to "game", so the end of "bash"
            // leaves the value equal to m_last.
            return RuleProfileFor(rules, FocusedApp{{name}, 0}) == 0;
        });
    if (!app || app == m_last)
        return;
    // Remembered even when there are no rules: a rule added later acts at the next change of
    // focus, not on the application already in front.
    m_last = app;
    if (rules.rules.empty() && rules.defaultProfile == 0)
        return;
    const bool own = app->pid == getpid();
    // The stored profile is compared only while another program has the focus; for the utility's
    // own window this stays false.
    const bool edits = !own && DiffersFromStoredProfile(g_configPath, g_curConfig);
    const AppSwitchDecision decision =
        DecideAppSwitch(rules, *app, own, edits, g_curConfig, m_state);
    TraceLine("application profiles: " + decision.why);
    if (decision.profile != 0)
        Switch(decision.profile, *app);
    if (decision.profile != 0 && rules.notify)
        NotifyProfileSwitch(decision.profile, app->names.empty() ? "" : app->names.front(),
                            g_englishUi == 1);
}

const AppProfiles& FocusFollower::Rules()
{
    const std::string path = AppProfilesPath();
    const std::optional<FileIdentity> identity = RegularFileIdentity(path);
    // An empty identity equals the initial one, so m_rulesRead is what makes the first call load
    // in that case as well.
    if (!m_rulesRead || identity != m_rulesIdentity) {
        m_rules = LoadAppProfiles(path).profiles;
        m_rulesRead = true;
        m_rulesIdentity = identity;
    }
    return m_rules;
}

// As a click on the profile's button followed by Apply.
void FocusFollower::Switch(int32_t profile, const FocusedApp&)
{
    // A failed load is printed, not shown in a message box, and the settings are sent all the
    // same.
    if (const Status loaded = SelectProfile(g_configPath, profile); !loaded)
        std::fprintf(stderr, "tz608: %s\n", StatusText(loaded, true).c_str());
    SendAllSettings();
    m_window.update();
}
