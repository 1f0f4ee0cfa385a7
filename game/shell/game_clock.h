#pragma once
// The game clock (`game_clock`): the park's calendar date as a day number and as year, month and day, the
// minutes of the game day, the season, the playing time and the current loan interest rate; and the clock's
// tuning constants. The economy reads the record; the tick schedule and the month roll-over that advance it
// join with the game object, and until then whoever runs the game writes the fields.
#include <cstdint>

class GameClock {
public:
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
};

extern GameClock game_clock;

// The clock's constants (section "INFO" of the game-play constants).
struct ClockConstants {
    float default_loan_rate = 0;
    float loan_rate_swing = 0; // largest deviation from the default rate
    float minutes_per_ms = 0;  // game minutes per millisecond of game time
    int8_t days_per_month = 0; // game days per calendar month in the accruals of monthly amounts
};

extern ClockConstants clock_constants;

// Game days per month as the accruals divide by it: at least 1.
int32_t accrual_days_per_month();
