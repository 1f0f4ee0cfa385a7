/*
 * Checks the conversions between dates, running day numbers, weekdays and file times. Day numbers
 * count up from 1721426 for 1 January 1 to Calendar::last_day, and the conversions tested here
 * answer -1 for input outside that range. Fixed cases cover the limits and the month arithmetic,
 * while one long walk compares both directions with a date stepped by hand. File times are read in
 * the local zone, so those checks first set TZ through a small guard class.
 */
#include "engine/calendar.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

TEST(CalendarDays, KnownDays) {
    EXPECT_EQ(calendar.day_number(1, 1, 1), 1721426);
    EXPECT_EQ(calendar.day_number(2000, 1, 1), 2451545);
    EXPECT_EQ(calendar.weekday(2451545), 6); // a Saturday
    EXPECT_EQ(calendar.day_number(2000, 2, 29), 2451604);
    EXPECT_EQ(calendar.day_number(9999, 12, 31), Calendar::last_day);
    EXPECT_EQ(calendar.date_part(2451604, 'M'), 2);
    EXPECT_EQ(calendar.date_part(2451604, 'D'), 29);
    EXPECT_EQ(calendar.date_part(2451604, 'Y'), 2000);
    // An unknown part letter gives 0, which differs from the -1 for a bad day number.
    EXPECT_EQ(calendar.date_part(2451604, 'X'), 0);
}

struct InvalidDate {
    int y, m, d;
};

TEST(CalendarDays, InvalidDatesAndDayNumbers) {
    // 1900 and 2100 are divisible by 100 but not by 400, so they have no 29 February, while 2000
    // has one.
    const InvalidDate bad[] = {{1900, 2, 29}, {2100, 2, 29}, {2001, 2, 29}, {2000, 2, 30}, {2000, 4, 31},
                               {2000, 0, 1},  {2000, 13, 1}, {2000, 1, 0},  {2000, 1, 32}, {-1, 1, 1}};
    for (const auto& b : bad) EXPECT_EQ(calendar.day_number(b.y, b.m, b.d), -1) << b.y << "-" << b.m << "-" << b.d;
    EXPECT_EQ(calendar.date_part(1721424, 'Y'), -1);
    EXPECT_EQ(calendar.date_part(Calendar::last_day + 1, 'D'), -1);
    EXPECT_EQ(calendar.date_part(Calendar::last_day, 'Y'), 9999);
    // Both start at 5 to show that a failed call sets them to 0. Day 366 exists in 2004 but not in
    // 2001.
    int32_t m = 5, d = 5;
    EXPECT_EQ(calendar.month_and_day(2001, 366, m, d), -1);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(calendar.month_and_day(2004, 366, m, d), 1);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 31);
}

// Walks every date from 1 January 1 to 31 December 9999 and checks both directions of the conversion.
TEST(CalendarDays, EveryDayRoundTrips) {
    int y = 1, m = 1, d = 1;
    int32_t expected = 1721426;
    int failures = 0;
    int32_t weekday = calendar.weekday(expected);
    for (;;) {
        if (calendar.day_number(y, m, d) != expected || calendar.date_part(expected, 'Y') != y ||
            calendar.date_part(expected, 'M') != m || calendar.date_part(expected, 'D') != d ||
            calendar.weekday(expected) != weekday) {
            // Reports only the first four mismatches, as one error could otherwise repeat for
            // millions of days; the full count is checked at the end.
            if (++failures < 5) ADD_FAILURE() << y << "-" << m << "-" << d << " day " << expected;
        }
        if (y == 9999 && m == 12 && d == 31) break;
        // days_in_month knows only the month, so the leap day is added here.
        int length = calendar.days_in_month(m) + (m == 2 && Calendar::is_leap(y) ? 1 : 0);
        if (++d > length) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        ++expected;
        // Weekdays run from 1 to 7 with Saturday as 6, so 7 wraps to 1.
        weekday = weekday % 7 + 1;
    }
    EXPECT_EQ(expected, Calendar::last_day);
    EXPECT_EQ(failures, 0);
}

struct MonthCase {
    int y, m, d, n;
    int want_y, want_m, want_d;
};

TEST(CalendarMonths, AddMonthsCarriesAndLimitsTheDay) {
    const MonthCase cases[] = {
        {2004, 1, 31, 1, 2004, 2, 28}, // a common year's February, even in a leap year
        {2004, 1, 15, -1, 2003, 12, 15}, {2003, 12, 31, 2, 2004, 2, 28}, {2000, 5, 31, -17, 1998, 12, 31},
        {2000, 3, 15, 120, 2010, 3, 15}, {2000, 1, 1, -24, 1998, 1, 1},  {2000, 1, 31, 3, 2000, 4, 30},
        {1999, 12, 1, 1, 2000, 1, 1},    {2000, 1, 1, -1, 1999, 12, 1},  {2000, 6, 10, 0, 2000, 6, 10},
    };
    for (const auto& c : cases) {
        int32_t got = calendar.add_months(calendar.day_number(c.y, c.m, c.d), c.n);
        EXPECT_EQ(got, calendar.day_number(c.want_y, c.want_m, c.want_d))
            << c.y << "-" << c.m << "-" << c.d << " + " << c.n;
    }
    // A result past either end of the range gives -1, as does an invalid starting day.
    EXPECT_EQ(calendar.add_months(calendar.day_number(9999, 12, 1), 1), -1);
    EXPECT_EQ(calendar.add_months(calendar.day_number(1, 1, 1), -1), -1);
    EXPECT_EQ(calendar.add_months(1721424, 1), -1);
}

// Runs a block with TZ set, restoring the zone afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        had = old != nullptr;
        // Copies the text, since the pointer from getenv may not survive the setenv below.
        if (had) saved = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        // A zone that was unset before is removed again, which is not the same as setting it to an
        // empty string.
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool had = false;
    std::string saved;
};

// Moves the start from 1970 to 1601 and counts in steps of 100 nanoseconds, as Windows file times
// do.
uint64_t file_time_of_unix(int64_t seconds) { return static_cast<uint64_t>(seconds + 11644473600LL) * 10000000ull; }

TEST(CalendarFiles, DateAndTimeAreBothLocal) {
    // 2004-02-28 20:00:37 UTC is 2004-02-29 06:00:37 ten hours east.
    const uint64_t ft = file_time_of_unix(1077998437) + 1234567;
    {
        TimeZone zone("UTC0");
        EXPECT_EQ(calendar.file_date(ft), calendar.day_number(2004, 2, 28));
        // File times come in two-second steps, so 37 seconds reads as 36; 20:00:36 is 1200.6
        // minutes.
        EXPECT_FLOAT_EQ(calendar.file_time_of_day(ft), 20 * 60 + 36 / 60.0f);
    }
    {
        // POSIX zone strings count westwards, so -10 means ten hours east.
        TimeZone zone("XST-10");
        EXPECT_EQ(calendar.file_date(ft), calendar.day_number(2004, 2, 29));
        EXPECT_FLOAT_EQ(calendar.file_time_of_day(ft), 6 * 60 + 36 / 60.0f);
    }
    TimeZone zone("UTC0");
    EXPECT_EQ(calendar.file_date(file_time_of_unix(0)), -1); // 1970 is before the DOS years
}

} // namespace
