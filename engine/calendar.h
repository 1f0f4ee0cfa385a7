#pragma once
// Dates as day numbers: the Julian day number of a Gregorian date (1 January of year 1 is 1721426), valid
// for the years 1 to 9999. Times of day are float minutes since midnight. Only the arithmetic lives here;
// the date and clock texts are made with the game's text tables (game_text.h). The global `calendar` holds
// no state.
#include <cstdint>

class Calendar {
public:
    static constexpr int32_t first_day = 1721425;
    static constexpr int32_t last_day = 5373484;

    static bool is_leap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
    int32_t days_before_year(int32_t y) const;
    // 1..366, or -1 for an invalid date.
    int32_t day_of_year(int32_t y, int32_t m, int32_t d) const;
    // -1 for an invalid date.
    int32_t day_number(int32_t y, int32_t m, int32_t d) const;
    // 1, or -1 (with m and d 0) when the day lies outside the year.
    int32_t month_and_day(int32_t y, int32_t day_of_year, int32_t& m, int32_t& d) const;
    // what is 'Y', 'M' or 'D'; 0 for another code, -1 for a day number outside the valid range.
    int32_t date_part(int32_t day, int what) const;
    // 1 Monday .. 7 Sunday.
    int32_t weekday(int32_t day) const { return day % 7 + 1; }
    // Days of month 1..12 in a common year; 0 for another month.
    int32_t days_in_month(int32_t m) const;
    // Month moved by n (either sign, carried into the year), the day limited to the new month's length in a
    // common year. -1 for an invalid day number.
    int32_t add_months(int32_t day, int32_t n) const;

    // A file time (100 ns steps since 1601 UTC) as a local date and a local time of day in minutes, with
    // the two-second steps of a DOS time. The date is -1 outside the DOS years 1980 to 2107.
    int32_t file_date(uint64_t file_time) const;
    float file_time_of_day(uint64_t file_time) const;
};

extern Calendar calendar;
