/*
 * Turns the game time of each pass into minutes of the day and runs the work that falls due as
 * those minutes cross tick boundaries. process compares the minutes before and after the step,
 * runs the due ticks on the old date, and at 1440 minutes calls next_month, which moves the
 * calendar to the next month, nudges the loan rate and runs the monthly and yearly work. That work
 * goes through a ClockSteps object, whose default version forwards to the units, firms, groups,
 * messages and the game's own tests. The constants must be read before init, because it takes the
 * default loan rate from them.
 */
#include "game/shell/game_clock.h"

#include "data/game_play_res.h"
#include "engine/calendar.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/app/game_shell_side.h"
#include "game/app/panel_steps.h"
#include "game/app/park_view_shell.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/message_log.h"
#include "game/shell/message_system.h"
#include "platform/clock.h"
#include "units/unit_array.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo_grid.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include <algorithm>

GameClock game_clock;
ClockConstants clock_constants;

namespace {

ClockSteps list_steps;

constexpr int message_month_closed = 62;
constexpr int text_autosaving = 73; // of t_gameop
constexpr uint32_t autosave_notice_ms = 3000;
constexpr uint32_t notice_white = 0xFFFFFFFFu;

// The firm of the park the view shows; null when none.
Firm* shown_firm() {
    const ZooGrid* zoo = grid_of(park_view_shell().current_zoo());
    return zoo ? firm_array.get(zoo->firm_id) : nullptr;
}

// The newest monthly message of the firm gives way to a new one.
void renew_month_message(Firm& firm) {
    // The loop is left right after the removal, so no index is used on the changed list. As each
    // renewal takes one message out before it posts one, they do not pile up.
    for (int i = firm.message_count(); i >= 1; --i)
        if (const MessageRecord* r = firm.message(i); r && r->type == message_month_closed) {
            firm.remove_message(i);
            break;
        }
    message_system.post(message_month_closed, 0, firm.id);
}

uint32_t now_seconds() { return static_cast<uint32_t>(platform::clock_unix_seconds()); }

const char* const season_keys[4] = {"SPRING", "SUMMER", "AUTUMN", "WINTER"};

int32_t season_start(int which) {
    // The value is looked up once and kept, so a later change of the resource is not seen until
    // season_read is cleared.
    if (!clock_constants.season_read[which]) {
        clock_constants.season_start[which] = game_play_res.get_int("SEASON", season_keys[which]);
        clock_constants.season_read[which] = 1;
    }
    return clock_constants.season_start[which];
}

} // namespace

void ClockSteps::half_hourly() {
    unit_array.half_hourly();
    group_array.half_hourly();
}

void ClockSteps::hourly() {
    firm_array.hourly();
    unit_array.hourly();
    hourly_item_step();
}

void ClockSteps::monthly() {
    // One game day closes one calendar month, so the items' daily step falls due here, once a
    // month.
    item_array.daily();
    unit_array.monthly();
    firm_array.monthly();
    group_array.monthly();
}

void ClockSteps::yearly() {
    firm_array.yearly();
    group_array.yearly();
}

void ClockSteps::check_goals() { game.check_goals(); }
void ClockSteps::check_deadline() { game.check_deadline(); }
void ClockSteps::expire_old() { player_profile.animals.expire_old(); }
void ClockSteps::set_due(int period) { message_system.set_due(period); }
void ClockSteps::set_extra_due(int count) { message_system.set_extra_due(count); }

void ClockSteps::month_end() {
    if (panel_steps().is_open(GamePanel::main_menu)) return;
    if (Firm* firm = shown_firm()) renew_month_message(*firm);
    if (!config.autosave) return;
    panel_steps().show_fade_text(t_gameop.get(text_autosaving), autosave_notice_ms, notice_white);
    game_shell_side().autosave();
}

void GameClock::init(int32_t y, int32_t m, int32_t d) {
    // The assignment below resets the whole record, so the steps object is carried across it;
    // without that a clock with its own steps would fall back to list_steps.
    ClockSteps* kept = steps;
    *this = GameClock();
    steps = kept;
    set_date(y, m, d);
    set_start_date(y, m, d);
    set_history_date(y, m, d);
    set_base_year(y);
    minutes = 480.0f;
    play_start = now_seconds();
    loan_rate = clock_constants.default_loan_rate;
    update_loan_rate();
    world_game_minute = static_cast<uint32_t>(minutes);
}

void GameClock::set_date(int32_t y, int32_t m, int32_t d) {
    year = static_cast<uint32_t>(y);
    month = static_cast<uint32_t>(m);
    day_of_month = static_cast<uint32_t>(d);
    day = static_cast<uint32_t>(calendar.day_number(y, m, d));
    update_season();
}

void GameClock::set_start_date(int32_t y, int32_t m, int32_t d) {
    start_year = static_cast<uint32_t>(y);
    start_day = static_cast<uint32_t>(calendar.day_number(y, m, d));
}

void GameClock::set_history_date(int32_t y, int32_t m, int32_t d) {
    history_year = static_cast<uint32_t>(y);
    history_day = static_cast<uint32_t>(calendar.day_number(y, m, d));
}

void GameClock::process() {
    if (game_app.speed == 0.0f) return;
    ClockSteps& run = steps ? *steps : list_steps;
    const float old = minutes;
    minutes += static_cast<float>(game_app.game_elapsed) * clock_constants.minutes_per_ms;
    // A boundary was crossed when the whole number of periods changed: from 479.5 to 480.2 the
    // 30-minute count goes from 15 to 16. A step longer than a period still counts as one
    // crossing.
    auto crossed = [&](float period) {
        return static_cast<int64_t>(old / period) != static_cast<int64_t>(minutes / period);
    };
    // The goal test is left out on the pass that reaches midnight; the month's roll-over runs the
    // deadline test instead.
    if (crossed(10.0f) && minutes < minutes_per_day) run.check_goals();
    if (crossed(30.0f)) {
        run.set_due(1);
        run.half_hourly();
    }
    if (crossed(60.0f)) {
        run.set_due(2);
        run.hourly();
    }
    if (crossed(120.0f)) run.set_due(3);
    if (crossed(240.0f)) run.set_due(4);
    if (minutes >= minutes_per_day) {
        // The remainder is kept, so 1440.3 becomes minute 0.3 of the new day and no time is lost.
        minutes -= minutes_per_day;
        next_month(false);
    }
    world_game_minute = static_cast<uint32_t>(minutes);
}

void GameClock::next_month(bool silent) {
    ClockSteps& run = steps ? *steps : list_steps;
    const uint32_t old_year = year;
    // The date moves first, since the deadline test below compares the new day and the yearly step
    // depends on the year having changed.
    if (month < 12) set_date(static_cast<int32_t>(year), static_cast<int32_t>(month) + 1, 1);
    else set_date(static_cast<int32_t>(year) + 1, 1, 1);
    update_loan_rate();
    run.set_due(5);
    run.set_extra_due(2);
    if (!silent) run.expire_old();
    run.check_deadline();
    run.monthly();
    if (year != old_year) run.yearly();
    // This comes last so that an autosave holds the results of the monthly and yearly steps.
    if (!silent) run.month_end();
}

// The leading :: reaches the free function; plain lookup would stop at this one-argument method.
float GameClock::minutes_since(float t) const { return ::minutes_since(minutes, t); }

void GameClock::update_season() {
    const int32_t m = static_cast<int32_t>(month);
    // Winter is what remains, which lets it run across the year's end: with season starts of 3, 6,
    // 9 and 12, month 1 fits none of the three ranges and gives season 3.
    if (season_start(0) <= m && m < season_start(1)) season = 0;
    else if (season_start(1) <= m && m < season_start(2)) season = 1;
    else if (season_start(2) <= m && m < season_start(3)) season = 2;
    else season = 3;
}

void GameClock::update_loan_rate() {
    const float d = clock_constants.default_loan_rate;
    const float swing = clock_constants.loan_rate_swing;
    const int32_t r = static_cast<int32_t>(misc.random(101));
    const float step = static_cast<float>(misc.random(10) + 1) * 0.1f;
    // Without a band the rate stays at the default.
    if (swing <= 0) {
        loan_rate = d;
        return;
    }
    // p is the rate's place in its band, 0 at the bottom, 50 at the default and 100 at the top.
    // With a default of 8, a swing of 4 and a rate of 10 it is 6 x 50 / 4 = 75, so only a draw
    // above 75 raises the rate further. An equal draw leaves it alone.
    const float p = (loan_rate - d + swing) * 50.0f / swing;
    const float lean = static_cast<float>(r) - p;
    if (lean > 0) loan_rate += step;
    else if (lean < 0) loan_rate -= step;
    loan_rate = std::clamp(loan_rate, d - swing, d + swing);
}

uint32_t GameClock::play_time(uint32_t now) const { return played_seconds + (now - play_start); }

void GameClock::bank_play_time(uint32_t now) {
    // Moving play_start up to now keeps the banked seconds from being counted again: 100 played
    // and 60 since play_start become 160 and 0.
    played_seconds += now - play_start;
    play_start = now;
}

void read_info_constants() {
    clock_constants.default_loan_rate = game_play_res.get_float("INFO", "DefLoan%");
    clock_constants.loan_rate_swing = game_play_res.get_float("INFO", "MadLoan%");
    clock_constants.minutes_per_ms = game_play_res.get_float("INFO", "RT/GT");
    const int32_t days = game_play_res.get_int("INFO", "GM/GD");
    // The range is checked before the value is narrowed to the int8_t field, which holds at most
    // 127.
    if (days < 1 || days > 127)
        error_reporter.fatal("RESOURCE\\GAMEPLAY.RES: INFO GM/GD is %d; it must be 1 to 127 game days a month.",
                             static_cast<int>(days));
    clock_constants.days_per_month = static_cast<int8_t>(days);
}

// The field is 0 until the constants are read, and callers divide by the result.
int32_t accrual_days_per_month() { return clock_constants.days_per_month > 0 ? clock_constants.days_per_month : 1; }
