// A clock set in place of the system's answers both readings; taking it away gives the system's back.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

uint32_t clock_source_test_ms() { return 123456; }
int64_t clock_source_test_seconds() { return 1700000000; }

TEST(ClockSource, ASetClockAnswersBothReadingsAndNullRestoresTheSystemsClock) {
    const uint32_t before = platform::clock_ms();
    const platform::ClockSource fixed{clock_source_test_ms, clock_source_test_seconds};
    platform::set_clock_source(&fixed);
    EXPECT_EQ(platform::clock_ms(), 123456u);
    EXPECT_EQ(platform::clock_unix_seconds(), 1700000000);
    platform::set_clock_source(nullptr);
    const uint32_t after = platform::clock_ms();
    // The difference is unsigned; the two readings around the fixed clock must lie less than a
    // second apart.
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, 1000u);
    // The two clocks are read one after the other, so a second may tick over between them; the 1
    // allows for that.
    EXPECT_GE(platform::clock_unix_seconds(), static_cast<int64_t>(std::time(nullptr)) - 1);
}

TEST(ClockSource, AMissingReadingFallsBackToTheSystemsClock) {
    const platform::ClockSource seconds_only{nullptr, clock_source_test_seconds};
    platform::set_clock_source(&seconds_only);
    const int64_t seconds = platform::clock_unix_seconds();
    const uint32_t ms = platform::clock_ms();
    // Both readings are already taken, so the system's clock is back before any check runs.
    platform::set_clock_source(nullptr);
    EXPECT_EQ(seconds, 1700000000);
    // The exact time is unknown here, only that it did not come from the other test's fixed
    // reading.
    EXPECT_NE(ms, 123456u);
}

} // namespace
