/*
 * Turns bursts of file notices into one comparison of the stored files with what was last
 * remembered. Each notice restarts a single-shot timer, and when it runs out the macros are
 * followed first, then the profiles. The two stored-file watches decide whether a change is taken
 * or overridden; the code here reports the outcome on stderr and has the window repainted after a
 * change that was taken.
 */
#include "gui/app/config_watch.h"

#include "core/model/settings_model.h"
#include "gui/main_window/main_dialog.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <cstdio>

namespace {
// How long the writes of one save (a temporary file, then its rename) take to settle.
constexpr int SETTLE_MS = 100;
} // namespace

ConfigWatch::ConfigWatch(CKPL_DUruvaDlg* window)
    : QObject(window), m_window(window), m_watcher(new QFileSystemWatcher(this)),
      m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(SETTLE_MS);
    connect(m_settle, &QTimer::timeout, this, &ConfigWatch::FollowChange);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &ConfigWatch::Changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ConfigWatch::Changed);
    WatchFiles();
    m_stored.Remember(g_configPath);
    m_macros.Remember(g_macroFilePath);
}

void ConfigWatch::WatchFiles()
{
    // A file replaced by a rename is a new file: its folder tells of it, and it is watched anew.
    for (const std::string& file : {g_configPath, g_macroFilePath}) {
        const QString path = QString::fromStdString(file);
        const QString folder = QFileInfo(path).absolutePath();
        // When both files share a folder, the second pass finds it watched already and adds
        // nothing.
        if (!m_watcher->directories().contains(folder))
            m_watcher->addPath(folder);
        // A file that does not exist yet cannot be watched. Its creation shows up as a change of
        // the folder, which leads back here and adds it.
        if (!m_watcher->files().contains(path) && QFileInfo::exists(path))
            m_watcher->addPath(path);
    }
}

void ConfigWatch::Changed()
{
    // Done before the wait, not after it, so that a file replaced again while the timer runs is
    // noticed too.
    WatchFiles();
    // Starting a running timer sets it back to its full interval: notices at 0, 40 and 90 ms give
    // one FollowChange at about 190 ms.
    m_settle->start();
}

void ConfigWatch::FollowChange()
{
    // The window is the parent of this object, so the pointer still holds here, but the timer can
    // run out after the window was destroyed.
    if (m_window->IsDestroyed())
        return;
    FollowMacroChange();
    const StoredProfileWatch::Outcome outcome = m_stored.FollowChange(g_configPath);
    switch (outcome.current) {
    case StoredChange::None:
        break;
    case StoredChange::Take:
        std::fprintf(stderr, "tz608: profile %d was changed in %s; the new settings were sent\n",
                     static_cast<int>(outcome.profile), g_configPath.c_str());
        m_window->update();
        break;
    case StoredChange::Overridden:
        std::fprintf(stderr,
                     "tz608: profile %d was changed in %s while the window held unapplied "
                     "edits of it; the change was overridden: the window keeps its edits, and "
                     "Apply stores them\n",
                     static_cast<int>(outcome.profile), g_configPath.c_str());
        break;
    }
}

void ConfigWatch::FollowMacroChange()
{
    switch (m_macros.FollowChange(g_macroFilePath)) {
    case StoredChange::None:
        break;
    case StoredChange::Take:
        std::fprintf(stderr, "tz608: the macros were changed in %s; the window took them\n",
                     g_macroFilePath.c_str());
        m_window->RefreshMacroPanel();
        m_window->update();
        break;
    case StoredChange::Overridden:
        std::fprintf(stderr,
                     "tz608: the macros were changed in %s while the window held unsaved macro "
                     "edits or a recording; the change was overridden: the window keeps its "
                     "macros, and Save stores them\n",
                     g_macroFilePath.c_str());
        break;
    }
}
