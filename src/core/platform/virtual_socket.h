// Unix-socket plumbing shared by both ends of a virtual mouse connection: the peer checks and
// whole-frame sends and receives.
#pragma once

#include "core/platform/unique_fd.h"
#include "core/platform/virtual_wire.h"

#include <string>
#include <vector>

// The lock file beside a virtual mouse's socket that a driver locks to claim the mouse for
// itself (see HidClaimDevice); the mouse creates it before it announces itself and removes it
// when it goes.
std::string VirtualLockPath(const std::string& socketPath);

// True when the process at the other end of a connected Unix socket runs as this user.
bool SocketPeerIsOwnUser(int fd);

// How long either end waits for the other to connect, greet, take or acknowledge a frame.
constexpr int VIRTUAL_REPLY_TIMEOUT_MS = 2000;

// Connects to a virtual mouse's socket, waiting at most VIRTUAL_REPLY_TIMEOUT_MS for a mouse
// that does not accept. Refuses (EACCES) a path that is not a socket owned by this user, or a
// peer that runs as another user. Returns the connected descriptor, or none with errno set.
UniqueFd ConnectVirtualMouse(const std::string& socketPath);

// Sends all bytes, waiting at most timeoutMs (-1: no limit) for a peer that does not read, and
// returning early when wakeFd (if not -1) becomes readable. 0, or -ETIMEDOUT, -ECANCELED (woken)
// or the send's -errno (-EPIPE when the peer is gone). Never raises SIGPIPE.
int SendAll(int fd, const std::vector<uint8_t>& bytes, int timeoutMs, int wakeFd = -1);

enum class ReceiveResult { FRAME, CLOSED, TIMEOUT, WOKEN };

// Reads from fd until decoder yields a frame. Waits at most timeoutMs (-1: no limit) and returns
// early when wakeFd (if not -1) becomes readable. A broken stream counts as CLOSED.
ReceiveResult ReceiveFrame(int fd, VirtualFrameDecoder& decoder, VirtualFrame& frame, int timeoutMs,
                           int wakeFd = -1);
