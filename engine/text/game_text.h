#pragma once
// The game's 26 text tables, one global each, loaded at start-up in a fixed order and freed together at
// shut-down. Interface texts are never literals in code: callers ask a table for a fixed id
// (TextRes::get) or a fixed section and number (TextRes::get_in_section); the date and duration texts
// below are the only lookups with logic of their own.
#include "engine/text/text_res.h"

#include <cstddef>
#include <cstdint>

extern TextRes t_basic, t_gameop, t_terrai, t_opmenu, t_mainme, t_error, t_report, t_animal, t_visin, t_idetai,
    t_tourin, t_anshow, t_botbar, t_inter, t_resear, t_good, t_endmon, t_winlos, t_freeg, t_stafin, t_additv, t_educen,
    t_career, t_scenar, t_tutor, t_notein;

// Texts of t_basic that the engine and the park code ask for by id.
namespace basic_text {
constexpr int32_t own_keeper = 51;       // refusal: the player's own keeper or specialist
constexpr int32_t quick_save_title = 55; // the quick save's title
constexpr int32_t cage_name = 56;        // default name of a cage, with its id
constexpr int32_t autosave_name = 57;    // the autosave's name, with the park's name
constexpr int32_t tank_name = 77;        // default name of a tank, with its id
} // namespace basic_text

struct GameTextTable {
    TextRes* table;
    const char* path;
};

constexpr int game_text_table_count = 26;
// In loading order.
extern const GameTextTable game_text_tables[game_text_table_count];

// Loads every table in order (a missing or broken file is fatal) / frees them all.
void load_game_texts();
void free_game_texts();

// The date and duration texts are TextRes members asked of t_basic (date_text_1/2: DATE 1 short and DATE 2
// long with day, month and year; date_month: DATE 3 (a set), 7 (a and b), 4 (neither), 8 (b); date_weekday:
// DATE 5 with the flag, 6 without). Durations: with pick (S) the entry is chosen by the largest non-zero
// unit; brief (B) picks the sections T, TS, D, DS over T-A, TSA, D-A, DSA; no_last (N) leaves out the
// seconds (days).

// "<month> <YEAR 1> <game year>" with the game year counted from first_year (two digits at least), in one
// process-wide string that the next call overwrites.
const char* month_year_text(int32_t first_year, int32_t month, int32_t year, bool flag);

// The date of a day number (DATE 2 long, DATE 1 short), with " (weekday)" when weekday_style is not 0
// (DATE 6 for style 1, else DATE 5). Kept in a static string until the next call; empty for an invalid day.
const char* date_text(int32_t day, bool long_form, int weekday_style);
// A time of day in minutes as "h:mm" or "h:mm:ss", in twelve-hour form followed by t_basic's AM or PM
// word. Returns the buffer.
char* time_text(char* buffer, size_t size, float minutes, bool with_seconds, bool twelve_hour);
