#include "game/shell/game_clock.h"

GameClock game_clock;
ClockConstants clock_constants;

int32_t accrual_days_per_month() { return clock_constants.days_per_month > 0 ? clock_constants.days_per_month : 1; }
