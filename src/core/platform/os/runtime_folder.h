// Where this user's runtime files (sockets, locks) live.
#pragma once

#include <string>

// $XDG_RUNTIME_DIR/<name> when that variable holds an absolute path; otherwise (unset, empty or
// relative, which the XDG base directory rules say to ignore) /tmp/<name>-<uid>. Nothing is
// created or checked.
std::string RuntimeFolderPath(const std::string& name);
