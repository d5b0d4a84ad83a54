#include "core/platform/os/deadline.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

TEST(Deadline, MillisecondsLeftRoundDownAndStayWithinWhatPollTakes)
{
    struct Case {
        std::chrono::nanoseconds left;
        int ms;
    };
    const Case cases[] = {
        {-5s, 0},           // long past
        {-1ns, 0},          // just past
        {0ns, 0},           // now
        {999us, 0},         // less than a whole millisecond
        {1ms, 1},           //
        {1999us, 1},        // rounded down, not to the nearest
        {2000ms, 2000},     //
        {596h, 2145600000}, // just below INT_MAX
        {597h, 2147483647}, // beyond it: the largest wait, never a negative one
        {100000h, 2147483647},
    };
    const auto now = std::chrono::steady_clock::now();
    for (const Case& c : cases)
        EXPECT_EQ(MillisecondsLeft(now + c.left, now), c.ms) << c.left.count() << " ns";
}
