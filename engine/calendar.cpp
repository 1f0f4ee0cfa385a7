/*
 * Turns dates into day numbers and back by adding whole years and the days within the year.
 * date_part reverses day_number by estimating the year, correcting it and handing the rest to
 * month_and_day. add_months takes a day number apart and rebuilds it, while the file-time methods
 * go through local time first.
 */
#include "engine/calendar.h"

#include <ctime>

Calendar calendar;

namespace {

// Days before each month in a common year; month m has entry m + 1 − entry m days.
const int32_t month_table[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// 100 ns steps from 1601 to 1970.
constexpr uint64_t unix_epoch_file_time = 116444736000000000ull;

bool local_time(uint64_t file_time, std::tm& out) {
    // Both sides drop to whole seconds and are subtracted signed, so times before 1970 become
    // negative instead of wrapping.
    int64_t seconds =
        static_cast<int64_t>(file_time / 10000000ull) - static_cast<int64_t>(unix_epoch_file_time / 10000000ull);
    std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

} // namespace

int32_t Calendar::days_before_year(int32_t y) const {
    int32_t p = y - 1;
    // Adds the leap days of the years before y: year 5 gives 1460 + 1 = 1461.
    return p * 365 + p / 4 - p / 100 + p / 400;
}

int32_t Calendar::days_in_month(int32_t m) const {
    if (m < 1 || m > 12) return 0;
    return month_table[m + 1] - month_table[m];
}

int32_t Calendar::day_of_year(int32_t y, int32_t m, int32_t d) const {
    if (y < 0 || m < 1 || m > 12) return -1;
    bool leap = is_leap(y);
    int32_t length = days_in_month(m) + (leap && m == 2 ? 1 : 0);
    if (d < 1 || d > length) return -1;
    // 1 March of a leap year gives 59 + 1 + 1 = 61.
    return month_table[m] + d + (leap && m > 2 ? 1 : 0);
}

int32_t Calendar::day_number(int32_t y, int32_t m, int32_t d) const {
    int32_t doy = day_of_year(y, m, d);
    if (doy < 0) return -1;
    return days_before_year(y) + doy + first_day;
}

int32_t Calendar::month_and_day(int32_t y, int32_t doy, int32_t& m, int32_t& d) const {
    // The leap day moves the ends of February onwards, once the day of year reaches it.
    int32_t leap = is_leap(y) && doy >= 60 ? 1 : 0;
    for (int32_t k = 1; k <= 12 && doy >= 1; ++k) {
        int32_t end = month_table[k + 1] + (k >= 2 ? leap : 0);
        if (end >= doy) {
            m = k;
            // Day 60 of a leap year falls in February, whose end moved to 60, and gives 60 - 31 =
            // 29.
            d = doy - (month_table[k] + (k >= 3 ? leap : 0));
            return 1;
        }
    }
    m = 0;
    d = 0;
    return -1;
}

int32_t Calendar::date_part(int32_t day, int what) const {
    if (day < first_day || day > last_day) return -1;
    int32_t n = day - first_day;
    // Dividing by the mean year of 365.2425 days can miss by one, hence the corrections below: n =
    // 1461 gives year 5 with day 0, which becomes day 366 of year 4.
    int32_t y = 1 - static_cast<int32_t>(n * -0.002737907006988508);
    int32_t doy = n - days_before_year(y);
    if (doy < 1) {
        --y;
        doy = n - days_before_year(y);
    }
    int32_t length = is_leap(y) ? 366 : 365;
    if (doy > length) {
        ++y;
        doy -= length;
    }
    int32_t m, d;
    if (month_and_day(y, doy, m, d) < 0) return -1;
    switch (what) {
    case 'Y': return y;
    case 'M': return m;
    case 'D': return d;
    default: return 0;
    }
}

int32_t Calendar::add_months(int32_t day, int32_t n) const {
    int32_t y = date_part(day, 'Y');
    if (y < 0) return -1;
    int32_t m = date_part(day, 'M');
    int32_t d = date_part(day, 'D');
    int64_t months = static_cast<int64_t>(y) * 12 + (m - 1) + n;
    // Rounds down for negative totals too, so the remainder stays 0 to 11 and nm 1 to 12.
    int64_t ny = months >= 0 ? months / 12 : -((-months + 11) / 12);
    int32_t nm = static_cast<int32_t>(months - ny * 12) + 1;
    if (ny < 1 || ny > 9999) return -1;
    int32_t limit = days_in_month(nm);
    return day_number(static_cast<int32_t>(ny), nm, d > limit ? limit : d);
}

int32_t Calendar::file_date(uint64_t file_time) const {
    std::tm t{};
    if (!local_time(file_time, t)) return -1;
    int32_t year = t.tm_year + 1900;
    if (year < 1980 || year > 2107) return -1;
    return day_number(year, t.tm_mon + 1, t.tm_mday);
}

float Calendar::file_time_of_day(uint64_t file_time) const {
    std::tm t{};
    if (!local_time(file_time, t)) return 0.0f;
    // A leap second counts as 59 and odd seconds drop to even: 12:30:45 gives 750 + 44/60 minutes.
    int32_t two_seconds = (t.tm_sec > 59 ? 59 : t.tm_sec) / 2;
    return static_cast<float>(t.tm_hour * 60 + t.tm_min) + static_cast<float>(2 * two_seconds) * (1.0f / 60.0f);
}
