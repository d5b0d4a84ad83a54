// Claims that one process at a time may hold: an exclusive flock, which goes with the last
// descriptor of the open file, so a process that is killed never leaves a claim behind.
#pragma once

#include "core/platform/os/unique_fd.h"

#include <string>

// Locks the open file fd exclusively without waiting. 0, or the errno: EWOULDBLOCK when the lock
// is held through another open of the file (by this process or another).
int LockExclusive(int fd);

// Opens the lock file at path, creating it with mode 0600 when missing, and locks it as
// LockExclusive does; the claim lasts while the returned descriptor is open. On failure an empty
// descriptor and *error: EWOULDBLOCK when the claim is held elsewhere, EACCES when path is a
// symbolic link or not a regular file of this user, otherwise the errno of the open.
UniqueFd ClaimLockFile(const std::string& path, int* error);

// True when another open of the lock file at path holds its claim (the process that made it
// runs). Looks without creating the file; a missing or unreadable file is no claim.
bool LockFileClaimed(const std::string& path);
