// Unix-socket plumbing shared by both ends of a virtual mouse connection: the lock file and
// whole-frame sends and receives (connecting and the peer checks: own_socket.h).
#pragma once

#include "core/platform/hid/wire/virtual_wire.h"
#include "core/platform/os/socket_send.h"

#include <string>
#include <vector>

// The lock file beside a virtual mouse's socket that a driver locks to claim the mouse for
// itself (see HidClaimDevice); the mouse creates it before it announces itself and removes it
// when it goes.
std::string VirtualLockPath(const std::string& socketPath);

// How long either end waits for the other to connect, greet, take or acknowledge a frame.
constexpr int VIRTUAL_REPLY_TIMEOUT_MS = 2000;

enum class ReceiveResult { FRAME, CLOSED, TIMEOUT, WOKEN };

// Reads from fd until decoder yields a frame. Waits at most timeoutMs (-1: no limit) and returns
// early when wakeFd (if not -1) becomes readable. A broken stream counts as CLOSED.
ReceiveResult ReceiveFrame(int fd, VirtualFrameDecoder& decoder, VirtualFrame& frame, int timeoutMs,
                           int wakeFd = -1);
