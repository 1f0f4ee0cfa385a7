#pragma once
// The game clock (`game_clock`): the park's calendar date as a day number and as year, month and day, the
// minutes of the game day, the season, the playing time and the current loan interest rate; and the clock's
// tuning constants. Each pass of the per-tick update advances it by the pass's game time, runs the 10, 30,
// 60, 120 and 240-minute ticks the minutes crossed, and one game day closes one calendar month.
//
/// The clock borrows its steps object (the game's lists by default); a test may point it at its own.
#include <cstdint>

class File;

// What the clock runs at its ticks and at the month's roll-over. The default steps are the game's lists
// (units, firms, groups), the message system and the game's goal and deadline tests.
class ClockSteps {
public:
    virtual ~ClockSteps() = default;
    virtual void check_goals();
    // A message period (1 half-hourly, 2 hourly, 3 two-hourly, 4 four-hourly, 5 monthly) becomes due.
    virtual void set_due(int period);
    virtual void set_extra_due(int count);
    virtual void half_hourly();
    virtual void hourly();
    // The player's stored animals age by a month.
    virtual void expire_old();
    virtual void check_deadline();
    virtual void monthly();
    virtual void yearly();
    // Outside the main menu: the shown park's firm keeps one current monthly message (62), then the
    // autosave's notice and the autosave when the settings ask for it.
    virtual void month_end();
};

class GameClock {
public:
    static constexpr float minutes_per_day = 1440.0f;

    // Clears the record, then starts a game at the date: current, start and history date, base year, 8
    // o'clock, the playing time from now, the loan rate one step away from the default.
    void init(int32_t y, int32_t m, int32_t d);
    // The current date (and its season).
    void set_date(int32_t y, int32_t m, int32_t d);
    void set_start_date(int32_t y, int32_t m, int32_t d);
    void set_history_date(int32_t y, int32_t m, int32_t d);
    void set_base_year(int32_t y) { base_year = static_cast<uint32_t>(y); }
    // The per-tick step: nothing while the game is paused.
    void process();
    // The day's roll-over to the first of the next month; silent in the pre-simulated history (no monthly
    // message, no ageing of stored animals, no autosave).
    void next_month(bool silent);
    // Game minutes since the time of day t, across midnight.
    float minutes_since(float t) const;
    void update_season();
    // A bounded random walk around the default rate that leans back to it.
    void update_loan_rate();
    // Seconds played: before play_start, and since.
    uint32_t play_time(uint32_t now_seconds) const;
    // Before the record is saved: the time played so far moves into played_seconds.
    void bank_play_time(uint32_t now_seconds);

    // The 57-byte save record. Writing first banks the time played; reading starts the play time anew at
    // `now`, so that time outside the game is not counted. A date, season or time of day out of range is
    // refused.
    int write(File& file);
    int write(File& file, uint32_t now_seconds);
    int read(File& file);
    int read(File& file, uint32_t now_seconds);

    uint32_t base_year = 0;    // the calendar year shown as game year 1
    uint32_t history_day = 0;  // the first month of the park's records
    uint32_t history_year = 0; // the year of history_day
    uint32_t start_day = 0;    // the day play started
    uint32_t start_year = 0;
    float minutes = 0; // game minutes of the current day, 0 to 1440
    uint32_t day = 0;  // the current date as a calendar day number
    uint32_t day_of_month = 0;
    uint32_t month = 0; // 1..12
    uint32_t year = 0;
    uint32_t season = 0; // 0 spring, 1 summer, 2 autumn, 3 winter
    uint8_t flags = 0;
    uint32_t play_start = 0;     // real seconds since 1970 when play began or resumed
    uint32_t played_seconds = 0; // real seconds played before play_start
    float loan_rate = 0;         // annual loan interest rate in percent

    ClockSteps* steps = nullptr; // null: the game's lists
    // The real time in seconds since 1970 that the save record reads (null: the system's clock).
    uint32_t (*real_seconds)() = nullptr;
};

extern GameClock game_clock;

// The clock's constants (section "INFO" of the game-play constants), and the first months of the seasons
// (section "SEASON", each read the first time the season is worked out).
struct ClockConstants {
    float default_loan_rate = 0;
    float loan_rate_swing = 0; // largest deviation from the default rate
    float minutes_per_ms = 0;  // game minutes per millisecond of game time
    int8_t days_per_month = 0; // game days per calendar month in the accruals of monthly amounts
    int32_t season_start[4] = {};
    uint8_t season_read[4] = {};
};

extern ClockConstants clock_constants;

// Reads the four "INFO" values; a "GM/GD" below 1 is a data error.
void read_info_constants();

// Game days per month as the accruals divide by it: at least 1.
int32_t accrual_days_per_month();
