/*
 * Holds the game's text tables, loads and frees them through one list, and words dates, times and
 * durations from them. The date and span methods choose a section and an entry number, and
 * get_in_section supplies the text with the numbers as its arguments. A span between two moments
 * is first split into three units and then passes through date_span_text or time_span_text to
 * span_text, which makes the choice of entry. month_year_text, date_text and the twelve-hour form
 * of time_text read t_basic, so load_game_texts has to run before them.
 */
#include "engine/text/game_text.h"

#include "engine/calendar.h"
#include "engine/misc.h"
#include "engine/text/text_encoding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

TextRes t_basic, t_gameop, t_terrai, t_opmenu, t_mainme, t_error, t_report, t_animal, t_visin, t_idetai, t_tourin,
    t_anshow, t_botbar, t_inter, t_resear, t_good, t_endmon, t_winlos, t_freeg, t_stafin, t_additv, t_educen, t_career,
    t_scenar, t_tutor, t_notein;

// The header's count fixes the size: a row too many does not compile, but a row too few leaves a
// null table pointer at the end, which the load and free loops would follow.
const GameTextTable game_text_tables[game_text_table_count] = {
    {&t_basic, "RESOURCE\\T_BASIC.TXR"},   {&t_gameop, "RESOURCE\\T_GAMEOP.TXR"}, {&t_terrai, "RESOURCE\\T_TERRAI.TXR"},
    {&t_opmenu, "RESOURCE\\T_OPMENU.TXR"}, {&t_mainme, "RESOURCE\\T_MAINME.TXR"}, {&t_error, "RESOURCE\\T_ERROR.TXR"},
    {&t_report, "RESOURCE\\T_REPORT.TXR"}, {&t_animal, "RESOURCE\\T_ANIMAL.TXR"}, {&t_visin, "RESOURCE\\T_VISIN.TXR"},
    {&t_idetai, "RESOURCE\\T_IDETAI.TXR"}, {&t_tourin, "RESOURCE\\T_TOURIN.TXR"}, {&t_anshow, "RESOURCE\\T_ANSHOW.TXR"},
    {&t_botbar, "RESOURCE\\T_BOTBAR.TXR"}, {&t_inter, "RESOURCE\\T_INTER.TXR"},   {&t_resear, "RESOURCE\\T_RESEAR.TXR"},
    {&t_good, "RESOURCE\\T_GOOD.TXR"},     {&t_endmon, "RESOURCE\\T_ENDMON.TXR"}, {&t_winlos, "RESOURCE\\T_WINLOS.TXR"},
    {&t_freeg, "RESOURCE\\T_FREEG.TXR"},   {&t_stafin, "RESOURCE\\T_STAFIN.TXR"}, {&t_additv, "RESOURCE\\T_ADDITV.TXR"},
    {&t_educen, "RESOURCE\\T_EDUCEN.TXR"}, {&t_career, "RESOURCE\\T_CAREER.TXR"}, {&t_scenar, "RESOURCE\\T_SCENAR.TXR"},
    {&t_tutor, "RESOURCE\\T_TUTOR.TXR"},   {&t_notein, "RESOURCE\\T_NOTEIN.TXR"},
};

void load_game_texts() {
    for (const GameTextTable& t : game_text_tables) t.table->load(t.path);
}

void free_game_texts() {
    for (const GameTextTable& t : game_text_tables) t.table->free();
}

const char* TextRes::date_text_1(int32_t a, int32_t b, int32_t c) const { return get_in_section("DATE", 1, a, b, c); }

const char* TextRes::date_text_2(int32_t a, int32_t b, int32_t c) const { return get_in_section("DATE", 2, a, b, c); }

const char* TextRes::date_month(int32_t month, bool flag_a, bool flag_b) const {
    int number = flag_a ? (flag_b ? 7 : 3) : (flag_b ? 8 : 4);
    return get_in_section("DATE", number, month);
}

const char* TextRes::date_weekday(int32_t weekday, bool flag) const {
    return get_in_section("DATE", flag ? 5 : 6, weekday);
}

// The flag goes to date_month as its first one, so the month comes from DATE 3 or 4. With
// first_year 2001, the year 2003 gives n = 3 and is written "03".
const char* month_year_text(int32_t first_year, int32_t month, int32_t year, bool flag) {
    static EncodedText text;
    text.clear();
    text.append(t_basic.date_month(month, flag, false));
    // append reads text in the active encoding, while append_plain encodes a literal byte by byte,
    // so literals also come out right when characters take two bytes.
    text.append_plain(" ");
    text.append(t_basic.get_in_section("YEAR", 1));
    text.append_plain(" ");
    int32_t n = year - first_year + 1;
    if (n < 10) text.append_plain("0");
    text.append_plain(Misc::number_text(n, 1));
    return text.c_str();
}

namespace {

// The shared rule of the time and date spans: sections [brief][pick] and the entry number.
const char* span_text(const TextRes& table, const char* const sections[2][2], int32_t big, int32_t mid, int32_t small,
                      bool pick, bool brief, bool no_last) {
    // Without pick, entry 1 takes the numbers as they are. With pick, 0 h 5 min 30 s gives entry 2
    // of "TSA", or of "TS" when brief; with no_last as well, the long form moves to entry 4, since
    // big is 0.
    const char* section = sections[brief ? 1 : 0][pick ? 1 : 0];
    int number = 1;
    if (pick) {
        if (no_last) number = big > 0 ? 3 : (brief ? 2 : 4);
        else number = big > 0 ? 3 : (mid > 0 ? 2 : 1);
    }
    if (!no_last) return table.get_in_section(section, number, big, mid, small);
    // Entry 4 gets mid as its first argument, unlike the other entries, where big comes first.
    if (number == 4) return table.get_in_section(section, number, mid);
    return table.get_in_section(section, number, big, mid);
}

const char* const time_sections[2][2] = {{"T-A", "TSA"}, {"T", "TS"}};
const char* const date_sections[2][2] = {{"D-A", "DSA"}, {"D", "DS"}};

} // namespace

const char* TextRes::time_span_text(int32_t h, int32_t m, int32_t s, bool pick, bool brief, bool no_last) const {
    return span_text(*this, time_sections, h, m, s, pick, brief, no_last);
}

const char* TextRes::date_span_text(int32_t y, int32_t m, int32_t d, bool pick, bool brief, bool no_last) const {
    return span_text(*this, date_sections, y, m, d, pick, brief, no_last);
}

const char* TextRes::day_span_text(int32_t day_a, int32_t day_b, bool pick, bool brief, bool no_last) const {
    // The distance is laid out from 1 January 2000 and read back as a date, so months have their
    // real lengths in that leap year. 31 days land on 1 February, giving 0 years, 1 month, 0 days;
    // 365 days land on 31 December, giving 11 months and 30 days.
    int32_t base = calendar.day_number(2000, 1, 1);
    int32_t day = std::abs(day_b - day_a) + base;
    int32_t y = calendar.date_part(day, 'Y') - 2000;
    int32_t m = calendar.date_part(day, 'M') - 1;
    int32_t d = calendar.date_part(day, 'D') - 1;
    return date_span_text(y, m, d, pick, brief, no_last);
}

const char* TextRes::minute_span_text(double time_a, double time_b, bool pick, bool brief, bool no_last) const {
    double t = std::fabs(time_a - time_b);
    int32_t whole = static_cast<int32_t>(t);
    int32_t h = whole / 60;
    int32_t m = whole - 60 * h;
    // Fractions of a second are cut, not rounded. A distance of 125.5 minutes gives 2 h, 5 min and
    // 30 s.
    int32_t s = static_cast<int32_t>((t - 60.0 * h - m) * 60.0);
    return time_span_text(h, m, s, pick, brief, no_last);
}

const char* date_text(int32_t day, bool long_form, int weekday_style) {
    static EncodedText text;
    int32_t y = calendar.date_part(day, 'Y');
    // Leaves before the static text is touched, so the result of an earlier call survives an
    // invalid day.
    if (y < 0) return empty_text;
    int32_t m = calendar.date_part(day, 'M');
    int32_t d = calendar.date_part(day, 'D');
    text.clear();
    text.append(long_form ? t_basic.date_text_2(d, m, y) : t_basic.date_text_1(d, m, y));
    if (weekday_style != 0) {
        text.append_plain(" (");
        text.append(t_basic.date_weekday(calendar.weekday(day), weekday_style != 1));
        text.append_plain(")");
    }
    return text.c_str();
}

char* time_text(char* buffer, size_t size, float minutes, bool with_seconds, bool twelve_hour) {
    int h = static_cast<int>(minutes * (1.0f / 60.0f));
    float rest = minutes - static_cast<float>(60 * h);
    int m = static_cast<int>(rest);
    int s = static_cast<int>((rest - static_cast<float>(m)) * 60.0f);
    if (!twelve_hour) {
        if (with_seconds) std::snprintf(buffer, size, "%d:%.2d:%.2d", h, m, s);
        else std::snprintf(buffer, size, "%d:%.2d", h, m);
        return buffer;
    }
    // Hours 0 and 12 both show as 12 and differ by the word: 0:30 takes AMPM 1, 12:30 takes AMPM
    // 2. 810.5 minutes are 13:30:30 and show as 1:30:30 with the second word.
    int shown = h == 0 || h == 12 ? 12 : (h > 12 ? h - 12 : h);
    const char* word = t_basic.get_in_section("AMPM", h < 12 ? 1 : 2);
    if (with_seconds) std::snprintf(buffer, size, "%d:%.2d:%.2d %s", shown, m, s, word);
    else std::snprintf(buffer, size, "%d:%.2d %s", shown, m, word);
    return buffer;
}
