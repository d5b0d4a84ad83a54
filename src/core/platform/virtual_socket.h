// Unix-socket plumbing shared by both ends of a virtual mouse connection: the peer checks and
// whole-frame sends and receives.
#pragma once

#include "core/platform/virtual_wire.h"

#include <string>
#include <vector>

// True when the process at the other end of a connected Unix socket runs as this user.
bool SocketPeerIsOwnUser(int fd);

// Connects to a virtual mouse's socket. Refuses (EACCES) a path that is not a socket owned by
// this user, or a peer that runs as another user. Returns the connected descriptor, or -1 with
// errno set.
int ConnectVirtualMouse(const std::string& socketPath);

// Sends all bytes, blocking as needed; false when the peer is gone. Never raises SIGPIPE.
bool SendAll(int fd, const std::vector<uint8_t>& bytes);

enum class ReceiveResult { FRAME, CLOSED, TIMEOUT, WOKEN };

// Reads from fd until decoder yields a frame. Waits at most timeoutMs (-1: no limit) and returns
// early when wakeFd (if not -1) becomes readable. A broken stream counts as CLOSED.
ReceiveResult ReceiveFrame(int fd, VirtualFrameDecoder& decoder, VirtualFrame& frame, int timeoutMs,
                           int wakeFd = -1);
