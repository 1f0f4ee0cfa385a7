/*
 * Passes clock values in by hand to check how long a frame timer says to wait, including across
 * the wrap of the 32-bit millisecond counter.
 */
#include "engine/frame_timer.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimer, WaitShrinksToZeroWhenDue) {
    FrameTimer t;
    t.init(30, 30, 1, 1000);
    // 1000 / 30, rounded down.
    EXPECT_EQ(t.interval, 33u);
    EXPECT_EQ(t.time_to_next(1000), 33u);
    EXPECT_EQ(t.time_to_next(1010), 23u);
    EXPECT_EQ(t.time_to_next(1032), 1u);
    EXPECT_EQ(t.time_to_next(1033), 0u);
    EXPECT_EQ(t.time_to_next(1040), 0u);
    t.frame_start(1040);
    EXPECT_EQ(t.time_to_next(1041), 32u);

    t.init(500, 30, 0, 0);
    EXPECT_EQ(t.time_to_next(1), 1u);
}

TEST(FrameTimer, CounterWrapDoesNoHarm) {
    FrameTimer t;
    t.init(30, 30, 0, 0);
    t.frame_start(4294967290u);
    // Unsigned subtraction gives 5 elapsed here and 11 at time 5, after the wrap.
    EXPECT_EQ(t.time_to_next(4294967295u), 28u);
    EXPECT_EQ(t.time_to_next(5), 22u);
    EXPECT_EQ(t.time_to_next(27), 0u);
}

} // namespace
