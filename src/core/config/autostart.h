// The per-user XDG autostart entry (tz608ctl autostart, the tray's "Start at login") that starts
// the utility in the background at login, $XDG_CONFIG_HOME/autostart/tz608.desktop (default
// ~/.config/autostart).
#pragma once

#include <string>

// The entry's path for this user; empty when the user has no home folder.
std::string AutostartEntryPath();

// Whether this user's entry is there, as a file.
bool AutostartEntryExists();

// The entry's text for the utility at utilityPath. Its TryExec names the utility, so desktops
// skip the entry once the program is gone (after the package is purged).
std::string AutostartEntry(const std::string& utilityPath);

// The Exec value of a desktop entry that runs program with the one argument --background:
// quoted as desktop entries want when the path holds a character that needs it.
std::string DesktopExecLine(const std::string& program);

// Writes (on) or removes (off) the entry; false with errno set when that failed. Removing an
// entry that is not there succeeds. A utility path that no entry can hold is refused with
// nothing written: EINVAL for a control character, EILSEQ for bytes that are not UTF-8; ENOENT
// when there is no home folder to keep the entry in.
bool SetAutostart(bool on, const std::string& utilityPath);

// Brings an entry written for utilityPath by a version before TryExec up to date; an entry with
// any other text (the user's edits, another path) stays as it is. False with errno set when the
// entry could not be rewritten.
bool RefreshAutostartEntry(const std::string& utilityPath);
