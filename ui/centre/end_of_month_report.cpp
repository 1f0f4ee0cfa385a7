/*
 * Shows last month's accounts of the viewed park's firm as rows of a daily average and a month
 * total. process keeps report_month one month behind the clock, and draw uses it for the averages
 * and the date line. The amounts are not stored: each draw reads them again from the firm through
 * row. The buttons, Esc and the idle wait all end in close, which is also where a set result_flag
 * opens the result screen, so a new way of shutting the report has to go through it too.
 */
#include "ui/centre/end_of_month_report.h"

#include "engine/app_globals.h"
#include "engine/calendar.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "game/economy/firm.h"
#include "game/shell/game_clock.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/front/front_screens.h"
#include "ui/park_view_calls.h"
#include "view/zoo_view.h"
#include "world/park/zoo_grid.h"

#include <string>

EndOfMonthReport end_of_month_report;

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr int32_t key_escape = 27, no_hot_key = -1;
constexpr int32_t first_column = 254, second_column = 366, column_width = 110;

const char* endmonth(int32_t n) { return t_endmon.get_in_section("ENDMONTH", n); }

bool main_menu_open() { return main_menu.initialised && main_menu.is_open; }

} // namespace

// deinit has to run here, while the object is still an EndOfMonthReport: from the base destructor
// a virtual call would no longer reach this class's on_deinit.
EndOfMonthReport::~EndOfMonthReport() {
    if (initialised) deinit();
}

int32_t EndOfMonthReport::on_init() {
    // Centred by the box's own height, so the strip with the okay button and the date hangs below
    // it. On a 1024 x 768 screen x = (1024 - 519) / 2 = 252 and y = (768 - 306) / 2 = 231; the
    // inclusive far corner is then 770, 582, as the covered height is 352.
    const int32_t x = (current_display.width - box_width) / 2, y = (current_display.height - box_height) / 2;
    x1 = home_x = rest_x = int16_t(x);
    y1 = home_y = rest_y = int16_t(y);
    width = box_width, height = covered_height;
    x2 = int16_t(x + width - 1), y2 = int16_t(y + height - 1);
    is_open = 0;
    sprite_set = &monthrpt_sprites;
    close_button.init(x + 467, y, sprite_set, "closeU", "CloseD", "closeO", "closeDi", 0, 0, 0, 1, 1, 0, 0, 0);
    close_button.set_help("CloseD");
    okay_button.init(x + okay_dx, y + okay_dy, sprite_set, "okayU", "okayD", "okayO", "okayDi", 0, 0, 0, 1, 1, 0, 0, 0);
    okay_button.set_help("WinLosPr");
    result_flag = 0;
    idle.stop();
    return 1;
}

int32_t EndOfMonthReport::on_deinit() {
    sprite_set = nullptr;
    // The pointer is cleared after the release so that a second deinit cannot release it again and
    // a later open loads it anew.
    if (background_texture) texture_manager.release(background_texture);
    background_texture = nullptr;
    close_button.reset();
    okay_button.reset();
    return 1;
}

void EndOfMonthReport::open(uint8_t flag) {
    if (main_menu_open()) return;
    if (!background_texture) background_texture = texture_manager.load("MONTHRPT", 1);
    // Closing the panels comes before the flag is stored: if that reached this report's own close,
    // a flag already set would be used up there.
    close_view_panels(0, 0);
    result_flag = flag;
    idle.restart(app_real_time_ms);
    close_button.pressed = okay_button.pressed = 0;
    Panel::open();
}

void EndOfMonthReport::close() {
    if (!is_open) return;
    close_time_ms = app_real_time_ms;
    idle.stop();
    if (result_flag) {
        // Cleared before the result screen opens. The report still counts as open until
        // Panel::close below, so a nested close would otherwise open the screen a second time.
        result_flag = 0;
        win_lose_screen.open(2, 1);
    }
    Panel::close();
}

int32_t EndOfMonthReport::detect(int32_t) {
    if (!is_open || main_menu_open()) return 0;
    // Esc is read both as the close button's key and straight from the input. The tests stop at
    // the first hit, so okay is not polled once the report is to shut.
    const bool shut = close_button.detect(key_escape, 0, no_hot_key, 0, 0, 0) > 0 || input.key_value == key_escape ||
                      okay_button.detect(0, 0, no_hot_key, 0, 0, 0) > 0;
    if (!shut) return 0;
    close();
    return 1;
}

void EndOfMonthReport::process() {
    if (is_open && idle.expired(app_real_time_ms, idle_close_ms)) {
        close();
        return;
    }
    const int32_t month = int32_t(game_clock.month), year = int32_t(game_clock.year);
    // January reports December of the year before: month 1 of year 3 gives month 12 of year 2.
    report_month = month <= 1 ? 12 : month - 1;
    report_year = month <= 1 ? year - 1 : year;
}

const Firm* EndOfMonthReport::report_firm() {
    // Without a park on view the result is null, and draw goes on with zero amounts and a date
    // line without a name.
    const ZooGrid* zoo = grid_of(zoo_view.current_zoo());
    return zoo ? firm_array.get(zoo->firm_id) : nullptr;
}

EndOfMonthReport::Row EndOfMonthReport::row(const Firm* firm, int32_t k) {
    auto category = [&](int c) { return firm ? firm->last_month_category(c) : 0.0f; };
    const float income = category(0) + category(1) + category(2);
    // Expenses are summed over the ledger's whole expense range, not over the rows below, so a
    // category without a row would still count in the total and the net result. They are added as
    // positive amounts and subtracted once: income 900 and expense 650 give 250.
    float expense = 0;
    for (int c = ledger_first_expense; c < ledger_category_count; ++c) expense += category(c);
    switch (k) {
    case 0: return {endmonth(4), true, income};
    case 1: return {endmonth(18), false, category(ledger_sales)};
    case 2: return {endmonth(20), false, category(ledger_admissions)};
    case 3: return {endmonth(19), false, category(ledger_donations)};
    case 4: return {endmonth(6), true, expense};
    case 5: return {t_report.get(140), false, category(ledger_goods_cost)};
    case 6: return {endmonth(7), false, category(ledger_wages)};
    case 7: return {endmonth(8), false, category(ledger_running_costs)};
    case 8: return {endmonth(17), false, category(ledger_research)};
    case 9: return {endmonth(9), false, category(ledger_advertising)};
    case 10: return {endmonth(10), false, category(ledger_maintenance)};
    case 11: return {endmonth(16), false, category(ledger_building)};
    case 12: return {endmonth(13), false, category(ledger_other)};
    default: return {endmonth(12), true, income - expense};
    }
}

int32_t EndOfMonthReport::month_days(int32_t month, int32_t year) {
    const int32_t days = calendar.days_in_month(month);
    return month == 2 && Calendar::is_leap(year) ? days + 1 : days;
}

// The cast drops the fraction towards zero, so 1234.9 shows as 1234 and -0.5 as 0.
std::string EndOfMonthReport::total_text(float amount) const { return Misc::number_text(int32_t(amount), 2); }

std::string EndOfMonthReport::average_text(float amount) const {
    const int32_t days = month_days(report_month, report_year);
    // Divided as a float and cut to a whole number last: 1000 over 31 days is 32.26 and shows as
    // 32. A month without days gives 0 instead of a division by zero.
    return Misc::number_text(days > 0 ? int32_t(amount / float(days)) : 0, 2);
}

std::string EndOfMonthReport::date_line(const Firm* firm) const {
    const std::string date = month_year_text(int32_t(game_clock.base_year), report_month, report_year, false);
    // The firm's name is an argument of the line, never its format.
    std::string line = t_endmon.get_in_section("ENDMONTH", 1, date.c_str());
    line += ' ';
    if (firm) line += firm->name;
    return line;
}

int32_t EndOfMonthReport::draw() {
    if (!is_open || main_menu_open()) return 0;
    if (!background_texture) background_texture = texture_manager.load("MONTHRPT", 1);
    const int32_t x = x1, y = y1;
    const SpriteSet* set = sprite_set;
    draw_sprite(x, y, "bgL", set);
    draw_sprite(x + 254, y, "bgC", set, white, 0, 0, 0, -1, -1, -1, -1, 0, x + 363, -1);
    draw_sprite(x + 364, y, "bgR", set);
    font_verdana_12_bold_italic.draw_text(x + 6, y + 9, t_endmon.get(18), white);
    const Firm* firm = report_firm();
    font_verdana_10_bold_italic.draw_text(x + 46, y + date_dy, date_line(firm).c_str(), white);
    font_verdana_10_bold.draw_text_centred(x + first_column, y + 37, x + first_column + column_width, y + 59,
                                           endmonth(2), white);
    font_verdana_10_bold.draw_text_centred(x + second_column, y + 37, x + second_column + column_width, y + 59,
                                           endmonth(3), white);
    // The rows are kept because the second loop needs their amounts again. Group rows start 10
    // pixels further left than the rows they sum up, and in a heavier font.
    Row rows[row_count];
    for (int32_t k = 0; k < row_count; ++k) {
        rows[k] = row(firm, k);
        const Font& font = rows[k].group ? font_verdana_10_bold_italic : font_verdana_10;
        font.draw_text(x + (rows[k].group ? 46 : 56), y + 60 + 18 * k, rows[k].label, white);
    }
    font_verdana_10_bold_italic.draw_text_right(x + 441, y + 324, endmonth(14), white);
    for (int32_t k = 0; k < row_count; ++k) {
        // The rows lie 18 pixels apart and just fill the box: the last one, k = 13, spans y + 291
        // .. y + 305, the bottom line of a box 306 high. Another row would run out of it.
        const int32_t top = y + 57 + 18 * k, bottom = y + 71 + 18 * k;
        font_verdana_10_bold_italic.draw_text_centred(x + first_column, top, x + first_column + column_width, bottom,
                                                      average_text(rows[k].amount).c_str(), white);
        font_verdana_10_bold_italic.draw_text_centred(x + second_column, top, x + second_column + column_width, bottom,
                                                      total_text(rows[k].amount).c_str(), white);
    }
    okay_button.draw();
    close_button.draw();
    return 1;
}
