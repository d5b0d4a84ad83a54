// The application folder: where config.ini, the macro files and the skins live.
//
// A portable or build-tree run keeps them beside the executable, recognised by a config.ini
// there. An installed utility keeps them in the user's configuration folder
// ($XDG_CONFIG_HOME/tz608, by default ~/.config/tz608), filled on the first start from the data
// installed with the program (../share/tz608 seen from the executable): files are copied, so the
// user may change them; folders (the skins) are linked, so a user may put their own in place.
#pragma once

#include <string>

struct AppFolderEnvironment {
    std::string xdgConfigHome; // $XDG_CONFIG_HOME, empty when unset
    std::string home;          // $HOME, or the account's home folder when unset
    std::string uiLocale;      // the first of $LC_ALL, $LC_MESSAGES, $LANG that is set
    std::string xdgCacheHome;  // $XDG_CACHE_HOME, empty when unset

    static AppFolderEnvironment FromProcess();
};

struct AppFolder {
    std::string path; // no trailing '/'
    bool portable = false;
    bool noHome = false; // no config.ini beside the executable and no home folder to keep one in
    // Where the utility keeps what it can make again: the application folder of a portable run,
    // else the user's cache folder ($XDG_CACHE_HOME/tz608, by default ~/.cache/tz608).
    std::string cacheDir;
};

// The user's configuration folder by the XDG base directory rules ($XDG_CONFIG_HOME when it is
// absolute, else ~/.config), without a trailing '/'; empty when there is no home folder.
std::string UserConfigHome(const AppFolderEnvironment& env);

// The user's cache folder by the same rules ($XDG_CACHE_HOME, else ~/.cache).
std::string UserCacheHome(const AppFolderEnvironment& env);

// Decides the application folder for the executable at exePath (absolute). Touches nothing.
AppFolder ResolveAppFolder(const std::string& exePath, const AppFolderEnvironment& env);

// The data folder an installation puts beside bin/: <exe folder>/../share/tz608.
std::string InstalledDataDir(const std::string& exePath);

// True for a Chinese locale name such as "zh_CN.UTF-8" or "zh".
bool IsChineseLocale(const std::string& localeName);

struct FillResult {
    bool ok = true;             // every missing entry could be created
    bool configCreated = false; // config.ini was copied in by this call
};

// Creates the user folder when needed and adds every entry of the installed data that it lacks
// but the help page (HELP_PAGE_NAME): files are copied (never overwritten), folders become
// symbolic links to the installed ones (a link whose target is gone is renewed). A config.ini
// copied in here gets the interface language of the user's locale (VER_SEL 0 Chinese, 1
// English). Missing installed data leaves the folder as it is.
FillResult FillUserFolder(const std::string& folder, const std::string& installedDataDir,
                          const std::string& uiLocale);

enum class AppFolderSetup {
    Ready,
    FillFailed, // the user folder could not be filled from the installed data
    NoHome,     // there is no home folder, so the settings have nowhere to live (NoHomeFolder)
};

// The start of a window or command-line run: decides the application folder for the executable
// at exePath (g_exeDir, g_portableRun, g_cacheDir) and, unless the run is portable, fills the user
// folder from the installed data. The folder is set all the same when that fails. Without a home
// folder the interface language (g_englishUi) is the locale's, for the message that says so.
AppFolderSetup SetUpAppFolder(const std::string& exePath);
