// Watches config.ini and the user macro file while the utility runs, so that a change another
// program makes to them (an editor, a sync tool) reaches the window and the mouse: see
// StoredProfileWatch and StoredMacroWatch.
#pragma once

#include "core/session/resident_owner.h"
#include "core/session/stored_macro_watch.h"

#include <QObject>
#include <QString>

class CKPL_DUruvaDlg;
class QFileSystemWatcher;
class QTimer;

class ConfigWatch : public QObject {
    Q_OBJECT
public:
    // Starts watching g_configPath and g_macroFilePath (whichever language's file that is); the
    // window is repainted after a change it takes.
    explicit ConfigWatch(CKPL_DUruvaDlg* window);

private:
    // Files are replaced by a rename: the folder is watched as well, the file watched anew, and
    // the change looked at once the writes of a moment are over.
    void Changed();
    void FollowChange();
    void FollowMacroChange();
    void WatchFiles();

    CKPL_DUruvaDlg* m_window;
    QFileSystemWatcher* m_watcher;
    QTimer* m_settle;
    StoredProfileWatch m_stored;
    StoredMacroWatch m_macros;
};
