// Deadlines on the steady clock, turned into the whole milliseconds that poll() waits.
#pragma once

#include <chrono>
#include <climits>

// Milliseconds from `now` until `deadline`, rounded down: 0 once the deadline has come, and no
// more than INT_MAX, so that a far deadline never reads as poll's "wait for ever".
inline int
MillisecondsLeft(std::chrono::steady_clock::time_point deadline,
                 std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now())
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    if (left <= 0)
        return 0;
    return left >= INT_MAX ? INT_MAX : static_cast<int>(left);
}

// What poll waits for an operation with a timeout: -1 (no limit) for a negative timeoutMs, else
// what is left until deadline.
inline int PollTimeout(int timeoutMs, std::chrono::steady_clock::time_point deadline)
{
    return timeoutMs < 0 ? -1 : MillisecondsLeft(deadline);
}
