// Unix stream sockets between processes of this user: the virtual mouse's and the running
// window utility's. Both ends check that the other runs as this user.
#pragma once

#include "core/platform/os/unique_fd.h"

#include <string>

#include <sys/un.h>

// The address of the Unix socket at `path`; false, with errno ENAMETOOLONG, when the path is
// empty or does not fit.
bool UnixSocketAddress(const std::string& path, sockaddr_un& address);

// True when the process at the other end of a connected Unix socket runs as this user.
bool SocketPeerIsOwnUser(int fd);

// Connects to the Unix stream socket at path, waiting at most timeoutMs for a listener whose
// queue is full (at least a millisecond). Returns the connected (blocking) descriptor, or none with
// errno set: ENOENT when nothing is there, ECONNREFUSED when nobody listens, ETIMEDOUT when the
// listener did not accept in time, EACCES when the path is not a socket owned by this user (a link,
// a plain file) or the listener runs as another user.
UniqueFd ConnectOwnSocket(const std::string& path, int timeoutMs);
