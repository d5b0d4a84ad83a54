// Folders of this user's own: the runtime folders that hold sockets and lock files, and the
// configuration folders the utility creates on a fresh account.
#pragma once

#include <string>
#include <sys/types.h>

// True when `path` is a directory owned by this user (the effective user id) and not a symbolic
// link, which could lead anywhere. *mode, when given, gets its permission bits. False with errno
// set otherwise: ENOENT and other errors of lstat, ELOOP for a link, ENOTDIR for anything else
// than a directory, EPERM for another user's folder.
bool IsOwnFolder(const std::string& path, mode_t* mode = nullptr);

// Creates the folder `path` with mode 0700 when it is missing (its parent must exist), then
// answers as IsOwnFolder. A folder that was there keeps its mode.
bool MakePrivateFolder(const std::string& path, mode_t* mode = nullptr);
