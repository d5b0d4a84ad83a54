// Sending whole messages on a stream socket with a time limit, for the sockets between this
// user's processes (the virtual mouse's and the running utility's).
#pragma once

#include <cstdint>
#include <vector>

// Sends all bytes, waiting at most timeoutMs (-1: no limit) for a peer that does not read, and
// returning early when wakeFd (if not -1) becomes readable. 0, or -ETIMEDOUT, -ECANCELED (woken)
// or the send's -errno (-EPIPE when the peer is gone). Never raises SIGPIPE.
int SendAll(int fd, const std::vector<uint8_t>& bytes, int timeoutMs, int wakeFd = -1);
