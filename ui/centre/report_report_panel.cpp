/*
 * Runs the statistics page with its zoo rating, sales, income, chart and complaints reports for
 * the firm that ReportPanel names. detect mostly changes state: the report, the period and whether
 * the period list is open. While the page is open, process rebuilds the sales lists and brings the
 * complaint groups up to date, and draw and draw_overlay show the result. Monthly histories hold
 * 120 entries with the running month at index 119 and older months below it; period_range turns
 * the chosen period into indices. Positions are written for the small layout and get dy added.
 */
#include "ui/centre/report_report_panel.h"

#include "data/living/opinion_res.h"
#include "data/park/goods_res.h"
#include "engine/calendar.h"
#include "engine/input/input.h"
#include "engine/misc.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "gx2d/font2d.h"
#include "gx2d/game_fonts.h"
#include "gx2d/help_text.h"
#include "gx2d/sprite_draw.h"
#include "gx2d/sprite_set.h"
#include "render3d/textures/texture_manager.h"
#include "ui/centre/report_panel.h"
#include "units/unit_constants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

ReportReportPanel report_report_panel;

// The order in which plot_series goes through the boxes. Boxes 1 to 3 must stay in front, because
// they carry their max and min from one to the next, while a box above 3 starts its range afresh.
const int8_t ReportReportPanel::series_order[series_count] = {1, 2, 3, 5, 4, 6, 7, 8, 9, 10};
// Indexed by box number, which counts from 1, so entry 0 only fills the place.
const uint32_t ReportReportPanel::series_colours[series_count + 1] = {
    0,           0xFFF8FB30u, 0xFFC91B1Du, 0xFF018F07u, 0xFF1093E1u, 0xFFFD0BDBu,
    0xFF190BFDu, 0xFFBBBBBBu, 0xFF900089u, 0xFFFD710Du, 0xFF7036C8u,
};

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr uint32_t count_colour = 0xFFE8D84Eu;
// income_figures multiplies the running month's ledger figures by this, so an entry of 3000 shows
// as 100. Closed months are shown as stored.
constexpr float month_share = 1.0f / 30.0f;

struct ButtonLook {
    int16_t x, y;
    const char* sprites[4];
    const char* help;
};

const ButtonLook report_looks[ReportReportPanel::report_button_count] = {
    {166, 232, {"zrate_ou", "zrate_do", "zrate_ov", "zrate_di"}, "ReResRt"},
    {164, 260, {"srepo_ou", "srepo_do", "srepo_ov", "srepo_di"}, "ReSales"},
    {163, 288, {"incom_ou", "incom_do", "incom_ov", "incom_di"}, "ReIncome"},
    {162, 316, {"graph_ou", "graph_do", "graph_ov", "graph_di"}, "ReGraph"},
    {162, 344, {"com_ou", "com_do", "com_ov", "com_di"}, "ReComp"},
};
// Runs parallel to report_looks: detect and process use one index for the button and for its
// report, so a new order has to be made in both tables.
const int16_t report_kinds[ReportReportPanel::report_button_count] = {
    ReportReportPanel::zoo_rating_report, ReportReportPanel::sales_report, ReportReportPanel::income_report,
    ReportReportPanel::graph_report, ReportReportPanel::complaints_report};

// The legend: each box's swatch and text.
const char* const swatches[ReportReportPanel::series_count + 1] = {
    nullptr, "F8FB30", "C91B1D", "018F07", "1193E1", "FD0BDB", "190BFD", "BBBBBB", "900089", "FD710B", "6E37C8"};
// Indexed by box number like the swatches. The ids do not run in step with the boxes: box 4 takes
// 92 and box 5 takes 91.
const int16_t legend_texts[ReportReportPanel::series_count + 1] = {0, 88, 89, 90, 92, 91, 184, 185, 186, 188, 93};

// step is the distance from one icon to the next, and x is the column used when the caller passes
// 0. With a null half no half icon is drawn, and with a null help there is no hover text.
struct IconLook {
    const char* whole;
    const char* half;
    int32_t step, x;
    const char* help;
};

// By icon kind 1..7.
const IconLook icon_looks[8] = {
    {nullptr, nullptr, 0, 0, nullptr},        {"starW", "starH", 18, 544, "ZRRate"},
    {"dollar", "dollarH", 18, 544, "ZRRate"}, {"critic", "criticH", 14, 544, nullptr},
    {"plus", nullptr, 18, 688, "ZRWeig"},     {"minus", nullptr, 18, 688, "ZRWeig"},
    {"satisW", "satisH", 14, 544, "ZRRate"},  {"complain", "complaiH", 14, 544, nullptr},
};

// The income statement's rows: category, label (t_report id, or t_endmon "ENDMONTH" number when endmon),
// label x and y, value y.
struct IncomeRow {
    int8_t category;
    bool endmon;
    int16_t label, x, y, value_y;
};
// Category 9 has no row, while the totals of income_figures run over the whole ledger, so the rows
// shown need not add up to the totals. From y 376 down, a value stands one pixel higher than its
// label.
const IncomeRow income_rows[] = {
    {0, true, 18, 236, 286, 286},   {1, true, 20, 236, 304, 304},   {2, true, 19, 236, 322, 322},
    {3, false, 140, 236, 376, 375}, {4, true, 7, 236, 394, 393},    {5, true, 8, 236, 412, 411},
    {6, true, 17, 236, 430, 429},   {7, true, 9, 236, 448, 447},    {8, false, 26, 236, 466, 465},
    {10, true, 16, 236, 484, 483},  {11, false, 28, 236, 502, 501},
};

bool mouse_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Both edges count as inside, so an area tested from y to y + 13 is 14 pixels high.
    return input.mouse_x >= x1 && input.mouse_x <= x2 && input.mouse_y >= y1 && input.mouse_y <= y2;
}

// A float figure as a whole number, truncated toward zero and kept inside 32 bits.
int32_t whole(float v) {
    // NaN is the one value that differs from itself. It becomes 0 here, because converting it to
    // an integer is undefined.
    if (!(v == v)) return 0;
    // The clamp works in double, where both limits are exact, and comes before the cast, which is
    // undefined for a value out of range. 2.9 gives 2 and -2.9 gives -2.
    return int32_t(std::clamp(double(v), -2147483000.0, 2147483000.0));
}

void draw_sheet(int32_t x, int32_t y, const char* name) { draw_sprite(x, y, name, &reporepo_sprites); }

// A band of the page's sheet across the report, from x 226 to 783.
void draw_band(int32_t y, const char* name) {
    draw_sprite(226, y, name, &reporepo_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, 783, -1);
}

// The section of a complaint by its kind's class: 3 and 4 the first two, 1, 2 and 5 the third.
int8_t complaint_section(uint16_t kind) {
    const OpinionKind* k = opinion_res.kind(kind);
    // A kind without a record and a class not listed below both give -1, which matches no section
    // when the complaints are counted and drawn.
    if (!k) return -1;
    switch (k->opinion_class) {
    case 3: return 0;
    case 4: return 1;
    case 1:
    case 2:
    case 5: return 2;
    default: return -1;
    }
}

int32_t start_month() { return calendar.date_part(int32_t(game_clock.start_day), 'M'); }

const char* game_month_text(int32_t month, int32_t year) {
    return month_year_text(int32_t(game_clock.base_year), month, year, false);
}

} // namespace

// Cheap on purpose: the kind, the level, the text's length and a few of its letters; equal keys still
// compare their whole texts.
size_t ReportReportPanel::GroupKeyHash::operator()(const GroupKeyView& k) const {
    // The key is a view, so add_to_groups can look up a text without copying it; a string is built
    // only when a new group is stored.
    uint64_t h = (uint64_t(k.kind) << 8 | k.level) * 0x9E3779B97F4A7C15ull ^ k.text.size() * 0xC2B2AE3D27D4EB4Full;
    const size_t n = k.text.size();
    // For a text of 10 letters these are places 0, 3, 5, 6 and 9. For an empty text n - 1 wraps
    // round to the largest size_t, and the test i < n turns it away with the others.
    for (size_t i : {size_t(0), n / 3, n / 2, 2 * n / 3, n - 1})
        if (i < n) h = (h ^ uint8_t(k.text[i])) * 0x100000001B3ull;
    // The multiplications gather their mixing in the upper bits, so these are folded down into the
    // lower ones.
    return size_t(h ^ h >> 29);
}

ReportReportPanel::~ReportReportPanel() {
    if (initialised) deinit();
}

// The result can be null, so the methods here test it before they read a figure.
Firm* ReportReportPanel::firm() { return report_panel.report_firm_record(); }

int32_t ReportReportPanel::on_init() {
    dy = ReportPanel::layout_dy();
    x1 = home_x = rest_x = ReportPanel::frame_x;
    y1 = home_y = rest_y = int16_t(ReportPanel::frame_y + dy);
    width = 655, height = 389;
    x2 = int16_t(x1 + width - 1), y2 = int16_t(y1 + height - 1);
    is_open = 0;
    sprite_set = &reporepo_sprites;
    report = zoo_rating_report;
    period = saved_period = this_month;
    // The chart keeps a period of its own, apart from the one that sales and income share. It
    // starts on the whole run, as the chart's list leaves out options 0 and 1.
    saved_graph_period = since_start;
    period_list_open = 0;
    months_since_start = 0;
    seen_scope = seen_firm = 0;
    opinions_now = opinions_before = 0;
    sales_rows_visible = complaint_rows_visible = visible_rows;
    for (int i = 0; i < report_button_count; ++i) {
        const ButtonLook& l = report_looks[i];
        report_buttons[i].init(l.x, l.y + dy, sprite_set, l.sprites[0], l.sprites[1], l.sprites[2], l.sprites[3], 0, 0,
                               0, 1, 1, 0, 0, 0);
        report_buttons[i].set_help(l.help);
    }
    arrow_closed.init(760, 236 + dy, sprite_set, "down_ou", "down_do", "down_ov", "down_di", 1, 0, 0, 1, 1, 0, 0, 0);
    arrow_open.init(760, 236 + dy, sprite_set, "up_ou", "up_do", "up_ov", "up_di", 1, 0, 0, 1, 1, 0, 0, 0);
    for (int i = 1; i <= series_count; ++i) {
        // Two columns of five: boxes 1 to 5 at x 251 and boxes 6 to 10 at x 535, both from y 440
        // down to 512. draw_graph_frame draws the empty boxes at the same places, so the two have
        // to change together.
        const int32_t x = i <= 5 ? 251 : 535, y = i <= 5 ? 422 + 18 * i : 440 + 18 * (i - 6);
        Button& b = check_boxes[i - 1];
        // There is no sprite for the released state; the "unselbox" that draw_graph_frame puts
        // underneath shows instead.
        b.init(x, y + dy, sprite_set, nullptr, "selbox", nullptr, nullptr, 0, 1, 0, 1, 1, 0, 0, 0);
        b.is_drawn = 1;
    }
    for (ScrollBar* bar : {&sales_slider, &complaints_slider}) {
        bar->init_slider(773, 264 + dy, 782, 483 + dy, 11, draw_slider, 0, 1, 1);
        bar->configure(0, 1, 0);
        // The wheel works over the full width of the list, not just over the narrow strip of the
        // slider.
        bar->set_wheel_area(226, 264 + dy, 782, 483 + dy);
        bar->wheel_enabled = 1;
    }
    kind2_bar.init_list(773, 264 + dy, 782, 483 + dy, visible_rows, draw_slider, 0, 1, 1);
    kind2_bar.configure(0, 0, 0);
    return 1;
}

int32_t ReportReportPanel::on_deinit() {
    sprite_set = nullptr;
    if (background_texture) {
        texture_manager.release(background_texture);
        // Cleared after the release, so that draw loads the texture again if the panel is
        // initialised anew.
        background_texture = nullptr;
    }
    for (Button& b : report_buttons) b.reset();
    for (Button& b : check_boxes) b.reset();
    arrow_closed.reset();
    arrow_open.reset();
    for (ScrollBar* bar : {&sales_slider, &complaints_slider, &kind2_bar}) bar->reset();
    for (SalesList& s : sales_lists) {
        s.goods.clear();
        s.start_row = 0;
    }
    sold.clear();
    groups.clear();
    groups.shrink_to_fit();
    reset_grouping();
    return 1;
}

void ReportReportPanel::open() {
    // Opening a page that is already open must not throw away its grouping or fold up its period
    // list.
    if (is_open) return;
    period_list_open = 0;
    reset_grouping(); // the first tick groups every opinion afresh
    relayout();
    Panel::open();
}

void ReportReportPanel::close() { Panel::close(); }

// ---- reports and periods

void ReportReportPanel::select_report(int16_t kind) {
    switch (kind) {
    case zoo_rating_report:
        report = kind;
        period_list_open = 0;
        break;
    case sales_report:
    case income_report:
        period_list_open = 0;
        // Coming from the chart, the two periods change places. If sales stood on last_month
        // before the chart was chosen, saved_period brings last_month back, and the chart's own
        // choice waits in saved_graph_period.
        if (report == graph_report) {
            saved_graph_period = period;
            period = saved_period;
        }
        report = kind;
        break;
    case graph_report:
        // The period of the other reports is put aside first, since the next line overwrites it.
        saved_period = period;
        period = saved_graph_period;
        report = kind;
        period_list_open = 0;
        break;
    case complaints_report:
        report = kind;
        period_list_open = 0;
        period = this_month;
        // The groups are made at once and not left to the next tick, so a draw in between already
        // has them for this report.
        rebuild();
        break;
    default: break;
    }
}

int16_t ReportReportPanel::count_months_since_start() {
    const int32_t cy = int32_t(game_clock.year), cm = int32_t(game_clock.month);
    const int32_t sy = int32_t(game_clock.start_year), sm = start_month();
    // Start in month 3 of year 1, now month 2 of year 2: 12 - 3 + 2 = 11 months. The limit of 119
    // is the last index of a history.
    const int32_t m = cy == sy ? cm - sm : (cy - sy) * 12 - sm + cm;
    return int16_t(std::clamp(m, 0, 119));
}

// Gives inclusive indices into a 120 month history. A first above last stands for no months at
// all: in January this_year gives 119 to 118, which sums to 0.
void ReportReportPanel::period_range(int16_t p, bool for_graph, int32_t& first, int32_t& last) const {
    const int32_t cy = int32_t(game_clock.year), cm = int32_t(game_clock.month);
    const int32_t sy = int32_t(game_clock.start_year), sm = start_month();
    switch (p) {
    case this_month: first = last = 119; break;
    case last_month: first = last = 118; break;
    case this_year:
        // In month 5 of a later year this gives 115 to 118, January to April. If the game began in
        // month 3 of this same year it gives 117 to 118, March and April.
        first = cy == sy ? sm + 119 - cm : 120 - cm;
        last = 118;
        break;
    case last_year:
        if (cy == sy && for_graph) {
            // The start year has no year before it. The chart gets a single index, and a line
            // needs last to be greater than first.
            first = last = 0;
        } else {
            // In month 5 the last year runs from 103 to 114, January to December. If that was the
            // start year and the game began in month 3, it runs from 3 + 107 - 5 = 105.
            first = cy - sy == 1 ? sm + 107 - cm : 108 - cm;
            last = 119 - cm;
        }
        break;
    default:
        // Ends at 118, so the running month is left out. months_since_start is the value process
        // stored at its last tick.
        first = 119 - months_since_start;
        last = 118;
        break;
    }
    // The clamps keep both indices inside the history but do not put them in order, so an empty
    // range stays empty.
    first = std::clamp(first, 0, 119);
    last = std::clamp(last, 0, 119);
}

namespace {

int32_t sum_months(const MonthCountHistory& history, int32_t first, int32_t last) {
    int32_t sum = 0;
    // Both ends are included, and a first above last gives 0. Each entry is read as a signed 16
    // bit number.
    for (int32_t k = first; k <= last; ++k) sum += int16_t(history.values[k]);
    return sum;
}

} // namespace

int32_t ReportReportPanel::value_for_period(const MonthCountHistory& history) const {
    int32_t first = 0, last = 0;
    period_range(period, false, first, last);
    return sum_months(history, first, last);
}

// Lists the periods in ascending order without the one now chosen, and returns how many there are.
// With period 1 the options are 0, 2, 3 and 4; in the chart, with period 3, they are 2 and 4.
int ReportReportPanel::period_options(int16_t out[4]) const {
    const bool graph = report == graph_report;
    const int n = graph ? 2 : 4;
    for (int r = 0; r < n; ++r) {
        int16_t option = int16_t(graph ? 2 + r : r);
        if (option >= period) ++option;
        out[r] = option;
    }
    return n;
}

// ---- input

bool ReportReportPanel::click_period_list() {
    if (!period_list_open) return false;
    int16_t options[4];
    const int n = period_options(options);
    for (int r = 0; r < n; ++r) {
        // The rows are 14 pixels high and do not overlap. draw_overlay uses the same places, so a
        // change here belongs there too.
        const int32_t y = 260 + 14 * r + dy;
        if (input.mouse_pressed_in(588, y, 787, y + 13, BUTTON_LEFT)) {
            period = options[r];
            period_list_open = 0;
            return true;
        }
    }
    return false;
}

// The first match ends the step, so the order decides who gets a press. The period box and its
// open list come before the sliders and check boxes that the list can cover.
int32_t ReportReportPanel::detect(int32_t) {
    if (!is_open) return 0;
    for (int i = 0; i < report_button_count; ++i)
        if (report_buttons[i].detect(0, 0, -1, 0, 0, 0) > 0) {
            select_report(report_kinds[i]);
            return 1;
        }
    if (report != zoo_rating_report && report != complaints_report &&
        input.mouse_pressed_in(589, 233 + dy, 785, 259 + dy, BUTTON_LEFT)) {
        period_list_open = period_list_open ? 0 : 1;
        return 1;
    }
    if (click_period_list()) return 1;
    // A press elsewhere folds the list up and is used up by that. The period box is excepted: the
    // button may still be held on the tick after the press that opened the list, and would close
    // it again.
    if (period_list_open && input.mouse_down(BUTTON_LEFT) && !mouse_in(588, 232 + dy, 785, 259 + dy)) {
        period_list_open = 0;
        return 1;
    }
    if (report == sales_report && sales_slider.detect_vertical()) return 1;
    if (report == graph_report)
        for (Button& b : check_boxes)
            if (b.detect(0, 0, -1, 0, 0, 0) > 0) return 1;
    if (report == complaints_report && complaints_slider.enabled && complaints_slider.detect_vertical()) return 1;
    return 0;
}

// ---- per tick

void ReportReportPanel::process() {
    if (report_panel.report_scope != seen_scope) {
        seen_scope = report_panel.report_scope;
        kind2_bar.configure(0, 0, 0);
    }
    seen_firm = report_panel.report_firm;
    sales_slider.enabled = report == sales_report ? 1 : 0;
    complaints_slider.enabled = report == complaints_report ? 1 : 0;
    // Has to come before build_sales_lists, whose call of period_range reads this count for the
    // period since the start.
    months_since_start = count_months_since_start();
    if (is_open) {
        build_sales_lists();
        refresh_complaints();
    }
    // The pressed state is set afresh from report on every tick, so the buttons cannot drift away
    // from the report on view.
    for (int i = 0; i < report_button_count; ++i) report_buttons[i].pressed = report_kinds[i] == report ? 1 : 0;
}

// ---- drawing

int32_t ReportReportPanel::draw() {
    if (!is_open) return 0;
    if (!background_texture) background_texture = texture_manager.load("REPOREPO", 1);
    // The layers matter: frames and icons come first, then the period box and the buttons, then
    // the texts of the rating, income and chart reports. Sales and complaints write their texts in
    // this first step.
    switch (report) {
    case zoo_rating_report: draw_zoo_rating(); break;
    case sales_report: draw_sales(); break;
    case income_report: draw_income_frame(); break;
    case graph_report: draw_graph_frame(); break;
    case complaints_report: draw_complaints(); break;
    default: break;
    }
    const bool has_period = report != zoo_rating_report && report != complaints_report;
    if (!has_period) {
        arrow_closed.enabled = arrow_open.enabled = 0;
    } else {
        draw_sheet(588, 232 + dy, "28l");
        draw_sprite(606, 232 + dy, "28c", &reporepo_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, 761, -1);
        draw_sheet(762, 232 + dy, "28r");
        help_text.hover_key(588, 232 + dy, 786, 260 + dy, "TDrop");
        Button& shown = period_list_open ? arrow_open : arrow_closed;
        Button& hidden = period_list_open ? arrow_closed : arrow_open;
        shown.enabled = 1;
        hidden.enabled = 0;
        shown.draw();
    }
    for (Button& b : report_buttons) b.draw();
    switch (report) {
    case zoo_rating_report: draw_zoo_rating_texts(); break;
    case income_report:
        draw_income_labels();
        draw_income_values();
        break;
    case graph_report: draw_graph_labels(); break;
    default: break;
    }
    if (has_period && period >= 0 && period < period_count)
        font_verdana_10_bold.draw_text_centred(598, 238 + dy, 771, 251 + dy, t_report.get(3 + period), white);
    return 1;
}

// Kept apart from draw, so that the open list can be laid over what draw has put on the screen.
void ReportReportPanel::draw_overlay() {
    if (!is_open || !period_list_open) return;
    const bool graph = report == graph_report;
    // The background reaches below the last row: two rows of 14 from 260 end at 288, inside 295,
    // and four rows end at 316, inside 325.
    draw_sprite(588, 260 + dy, "dpdownbg", &reporepo_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, 787,
                (graph ? 295 : 325) + dy);
    int16_t options[4];
    const int n = period_options(options);
    for (int r = 0; r < n; ++r) {
        const int32_t y = 260 + 14 * r + dy;
        if (mouse_in(588, y, 787, y + 13))
            draw_sprite(588, y, "dpdownov", &reporepo_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, 812, y + 13);
        font_verdana_10.draw_text_centred(588, y, 787, y + 14, t_report.get(3 + options[r]), white);
    }
}

// Draws count whole icons and, if asked for, one half icon in the next place. Three stars and a
// half from x 544 with step 18 stand at 544, 562 and 580, with the half at 598. The hover area
// always leaves room for that extra place.
void ReportReportPanel::draw_icon_row(int32_t y, int kind, int count, bool half, int32_t x) {
    if (kind < 1 || kind > 7) return;
    const IconLook& look = icon_looks[kind];
    if (x == 0) x = look.x;
    count = std::max(count, 0);
    for (int i = 0; i < count; ++i) draw_sheet(x + i * look.step, y, look.whole);
    if (half && look.half) draw_sheet(x + count * look.step, y, look.half);
    const SpriteEntry* e = reporepo_sprites.find(look.whole);
    // If the sprite is not found, the step stands in for the icon's height.
    const int32_t h = e ? e->height : look.step;
    if (look.help) help_text.hover_key(x, y, x + (count + 1) * look.step, y + h, look.help);
}

// Handed to the bars in on_init as their drawing function, so it works from the bar's own fields
// and not from this panel.
int32_t ReportReportPanel::draw_slider(ScrollBar& bar) {
    const SpriteSet* set = &reporepo_sprites;
    draw_sprite(bar.x1, bar.y1, "scrollvt", set);
    draw_sprite(bar.x1, bar.y1 + 8, "scrollvc", set, white, 0, 0, 0, -1, -1, -1, -1, 0, -1, bar.y2 - 9);
    draw_sprite(bar.x1, bar.y2 - 8, "scrollvb", set);
    // The first match wins, so a thumb being dragged keeps its "do" look even when the mouse
    // leaves the bar.
    const char* suffix = !bar.enabled                               ? "di"
                         : bar.dragging                             ? "do"
                         : mouse_in(bar.x1, bar.y1, bar.x2, bar.y2) ? "ov"
                                                                    : "ou";
    // "scro_" and two letters take 8 bytes with the closing zero, so the name fits.
    char thumb[9];
    std::snprintf(thumb, sizeof thumb, "scro_%s", suffix);
    draw_sprite(bar.x1 - 3, bar.thumb_start_y() - 3, thumb, set);
    return 1;
}

// ---- zoo rating

namespace {

// The weight is read from firm_constants through a member pointer and the figure from the firm
// through a member function pointer. A null figure stands for satisfaction, which rating_figure
// fetches through satisfaction_of.
struct RatingRow {
    int16_t value_y, weight_y, label;
    float (Firm::*figure)();
    float FirmConstants::*weight;
};

float satisfaction_of(Firm& f) { return f.satisfaction(); }

// The gaps between the y values leave room for the headings that draw_zoo_rating_texts writes at
// 285, 357 and 431. The stars sit two pixels above the row's label.
const RatingRow rating_rows[7] = {
    {300, 302, 12, &Firm::animal_happiness_rating, &FirmConstants::animal_weight},
    {318, 320, 13, &Firm::variety_rating, &FirmConstants::variety_weight},
    {336, 338, 161, &Firm::reputation_rating, &FirmConstants::reputation_weight},
    {372, 374, 110, &Firm::decor_rating, &FirmConstants::decor_weight},
    {390, 392, 17, &Firm::facility_variety_rating, &FirmConstants::facility_variety_weight},
    {408, 410, 79, &Firm::hygiene_rating, &FirmConstants::hygiene_weight},
    {444, 446, 15, nullptr, &FirmConstants::satisfaction_weight},
};

float rating_figure(Firm& f, const RatingRow& row) { return row.figure ? (f.*row.figure)() : satisfaction_of(f); }

} // namespace

void ReportReportPanel::draw_zoo_rating() {
    draw_band(282 + dy, "bgbar13");
    draw_band(533 + dy, "bgbar14");
    Firm* f = firm();
    // Without a firm the weight icons are left out as well, although they do not depend on one.
    if (!f) return;
    for (const RatingRow& row : rating_rows) {
        uint8_t half = 0;
        // rating_stars returns the number of whole stars and reports a half star through its
        // second argument.
        const float stars = rating_stars(rating_figure(*f, row), half);
        draw_icon_row(row.value_y + dy, stars_icon, int(stars), half != 0, 544);
    }
    uint8_t half = 0;
    const float stars = rating_stars(f->calc_rating(), half);
    draw_icon_row(533 + dy, stars_icon, int(stars), half != 0, 544);
    // One plus for each whole point of weight; a fraction is dropped.
    for (const RatingRow& row : rating_rows)
        draw_icon_row(row.weight_y + dy, plus_icon, int(firm_constants.*row.weight), false, 688);
}

void ReportReportPanel::draw_zoo_rating_texts() {
    const Font& bold = font_verdana_10_bold;
    font_verdana_12_bold.draw_text(226, 238 + dy, t_report.get(1), white);
    bold.draw_text(226, 266 + dy, t_report.get(200), white);
    bold.draw_text(544, 266 + dy, t_report.get(19), white);
    bold.draw_text(688, 266 + dy, t_report.get(20), white);
    bold.draw_text(226, 285 + dy, t_report.get(163), white);
    bold.draw_text(226, 357 + dy, t_report.get(164), white);
    bold.draw_text(226, 431 + dy, t_report.get(21), white);
    for (const RatingRow& row : rating_rows) bold.draw_text(256, row.weight_y + dy, t_report.get(row.label), white);
    font_verdana_12_bold.draw_text(226, 533 + dy, t_report.get(2), white);
    // The headings and row labels above need no firm, so they are drawn even when the figures
    // below are not.
    Firm* f = firm();
    if (!f) return;
    font_verdana_12_bold.draw_text_right(784, 533 + dy, Misc::number_text(int32_t(f->calc_rating()), 3), white);
    // The figure is cut and not rounded, so 79.9 is written as 79.
    for (const RatingRow& row : rating_rows)
        bold.draw_text_right(682, row.weight_y + dy, Misc::number_text(int32_t(rating_figure(*f, row)), 3), white);
}

// ---- sales

void ReportReportPanel::build_sales_lists() {
    // Records 2, 3 and 4 (indices by goods kind 1..3) hold food, drinks and gifts.
    for (SalesList& s : sales_lists) {
        s.goods.clear();
        s.start_row = 0;
        s.count_total = 0;
        s.profit_total = 0;
    }
    const Firm* f = firm();
    // Goods count from 1 and entry 0 of goods_sold is not used, hence the size less one. An empty
    // table gives -1, and the loop below does not run.
    const int n = f ? std::min<int>(goods_res.count(), int(f->goods_sold.size()) - 1) : 0;
    // One place more than n, so that sold can be indexed by the goods number itself.
    sold.assign(size_t(std::max(n, 0)) + 1, 0);
    const float share = uvisitor_bgoods_money_pct;
    int32_t first = 0, last = 0;
    period_range(period, false, first, last);
    for (int g = 1; g <= n; ++g) {
        const GoodsInfo* info = goods_res.get_goods(g);
        // The kind picks the list further down, so goods of other kinds must be passed over here.
        if (!info || info->kind < goods_food || info->kind > goods_gift) continue;
        const int32_t count = sum_months(f->goods_sold[size_t(g)], first, last);
        // Goods that sold nothing in the period get no row and do not count towards the length of
        // the list.
        if (count == 0) continue;
        sold[size_t(g)] = count;
        SalesList& list = sales_lists[info->kind];
        list.goods.push_back(int16_t(g));
        list.count_total += count;
        // 40 sold at a base price of 500 with a share of 0.25 add 5000 to the profit.
        list.profit_total += float(count) * info->base_price * share;
    }
    int32_t running = 0;
    // Gives each list that is not empty its first row; heading and total take two rows besides the
    // goods. With 3 foods, no drinks and 2 gifts, food starts at row 0 and gifts at row 5, 9 rows
    // in all.
    for (int s = goods_food; s <= goods_gift; ++s) {
        SalesList& list = sales_lists[s];
        if (list.goods.empty()) continue;
        list.start_row = int16_t(running);
        running += int32_t(list.goods.size()) + 2;
    }
    sales_slider.set_range(running > visible_rows ? running - visible_rows : 0);
    // A shorter list can leave the old position beyond the new range, so the position is set again
    // after the range.
    sales_slider.set_position(sales_slider.position);
}

// Adds up the same rows as build_sales_lists, so it agrees with the range of the slider.
int32_t ReportReportPanel::sales_rows() const {
    int32_t rows = 0;
    for (int s = goods_food; s <= goods_gift; ++s)
        if (!sales_lists[s].goods.empty()) rows += int32_t(sales_lists[s].goods.size()) + 2;
    return rows;
}

int32_t ReportReportPanel::sold_in_period(int16_t goods) const {
    // A number outside the table counts as nothing sold.
    return goods >= 0 && size_t(goods) < sold.size() ? sold[size_t(goods)] : 0;
}

void ReportReportPanel::draw_sales_row(int32_t y, int16_t goods, bool shown, int32_t& count_total,
                                       float& profit_total) {
    const GoodsInfo* info = goods_res.get_goods(goods);
    if (!info || !firm()) return;
    const int32_t count = sold_in_period(goods);
    const float share = uvisitor_bgoods_money_pct;
    // The totals grow even when the row is not shown, as the test of shown comes after them.
    count_total += count;
    profit_total += float(count) * info->base_price * share;
    if (!shown) return;
    const Font& bold = font_verdana_10_bold;
    bold.draw_text(257, y, info->title, white, 457);
    bold.draw_text_centred(495, y, 555, y + 17, Misc::number_text(count, 1), white);
    bold.draw_text_centred(576, y, 636, y + 17, Misc::number_text(whole(info->base_price), 2), white);
    // The base price is split in two columns: at 500 with a share of 0.25, this one shows 375 and
    // the next 125.
    bold.draw_text_centred(642, y, 702, y + 17, Misc::number_text(whole(info->base_price * (1.0f - share)), 2), white);
    bold.draw_text_centred(708, y, 768, y + 17, Misc::number_text(whole(info->base_price * share), 2), white);
}

void ReportReportPanel::draw_sales() {
    const Font& bold = font_verdana_10_bold;
    font_verdana_12_bold_italic.draw_text(226, 238 + dy, t_report.get(48), white);
    bold.draw_text(226, 266 + dy, t_report.get(18), white);
    bold.draw_text_centred(490, 266 + dy, 560, 278 + dy, t_report.get(178), white);
    bold.draw_text_centred(586, 266 + dy, 626, 278 + dy, t_report.get(177), white);
    bold.draw_text_centred(652, 266 + dy, 692, 278 + dy, t_report.get(179), white);
    bold.draw_text_centred(713, 266 + dy, 763, 278 + dy, t_report.get(180), white);
    sales_slider.enabled = 1;
    if (sales_slider.range > 0) sales_slider.draw();
    const int32_t p = sales_slider.position;
    float grand = 0;
    for (int s = goods_food; s <= goods_gift; ++s) {
        const SalesList& list = sales_lists[s];
        if (list.goods.empty()) continue;
        // Row 0 is the heading, rows 1 to count are the goods and count + 1 is the total. With 5
        // goods, start_row 4 and p = 2, r runs from 0 to min(6, 8) = 6, and the heading lands at
        // 285 + 18 * 2 = 321.
        const int32_t count = int32_t(list.goods.size());
        // Only the rows in view are visited; the totals over every row were taken with the lists.
        const int32_t r_first = std::max(0, p - list.start_row), r_last = std::min(count + 1, p + 10 - list.start_row);
        for (int32_t r = r_first; r <= r_last; ++r) {
            const int32_t y = 285 + 18 * (list.start_row + r - p) + dy;
            if (r == 0) {
                draw_band(y, "bgbar05");
                bold.draw_text(226, y + 3, t_report.get(36 + s), white);
                continue;
            }
            static const char* const stripes[4] = {"bgbar06", "bgbar07", "bgbar08", "bgbar09"};
            draw_band(y, stripes[r % 4]);
            if (r <= count) {
                int32_t unused_count = 0;
                float unused_profit = 0;
                draw_sales_row(y, list.goods[size_t(r - 1)], true, unused_count, unused_profit);
            } else {
                bold.draw_text(226, y + 4, t_report.get(41), white);
                bold.draw_text_centred(515, y, 535, y + 17, Misc::number_text(list.count_total, 1), white);
                bold.draw_text_centred(718, y, 758, y + 17, Misc::number_text(whole(list.profit_total), 2), white);
            }
        }
        // Stands outside the row loop, so a list that is scrolled out of view still counts.
        grand += list.profit_total;
    }
    draw_band(533 + dy, "bgbar10");
    font_verdana_12_bold.draw_text(226, 533 + dy, t_report.get(42), white);
    font_verdana_12_bold.draw_text_right(784, 533 + dy, Misc::number_text(whole(grand), 2), white);
}

// ---- income

void ReportReportPanel::income_figures(const Firm& f, int16_t p, int16_t months, IncomeFigures& out) {
    out = IncomeFigures{};
    for (int c = 0; c < ledger_category_count; ++c) {
        switch (p) {
        case this_month: out.rows[c] = f.this_month[c] * month_share; break;
        case last_month: out.rows[c] = f.last_month[c]; break;
        // The running month is taken off the year, in line with period_range, where this year ends
        // at index 118.
        case this_year: out.rows[c] = f.this_year[c] - f.this_month[c]; break;
        case last_year: out.rows[c] = f.last_year[c]; break;
        default: out.rows[c] = f.category_months(c, months); break;
        }
    }
    // For the running month these three come from what the firm pays at present and not from the
    // ledger. They must be in place before the sums below, or the totals would not match the rows.
    if (p == this_month) {
        out.rows[ledger_wages] = f.monthly_wages() * month_share;
        out.rows[ledger_advertising] = f.advertising_spend * month_share;
        out.rows[ledger_maintenance] = f.maintenance_due() * month_share;
    }
    // Both totals are the sums of their own rows, research included in every period.
    for (int c = 0; c < ledger_first_expense; ++c) out.income += out.rows[c];
    for (int c = ledger_first_expense; c < ledger_category_count; ++c) out.expense += out.rows[c];
    out.net = out.income - out.expense;
}

void ReportReportPanel::draw_income_frame() {
    draw_band(374 + dy, "bgbar9");
    for (int32_t y : {266, 338, 533}) draw_band(y + dy, "bgbar10");
    draw_band(284 + dy, "bgbar15");
}

void ReportReportPanel::draw_income_labels() {
    const Font& bold = font_verdana_10_bold;
    font_verdana_12_bold_italic.draw_text(226, 238 + dy, t_report.get(9), white);
    bold.draw_text(226, 268 + dy, t_report.get(23), white);
    bold.draw_text(226, 340 + dy, t_report.get(25), white);
    bold.draw_text(226, 358 + dy, t_report.get(200), white);
    for (const IncomeRow& row : income_rows) {
        const char* label = row.endmon ? t_endmon.get_in_section("ENDMONTH", row.label) : t_report.get(row.label);
        bold.draw_text(row.x, row.y + dy, label, white);
    }
    font_verdana_12_bold.draw_text(226, 533 + dy, t_report.get(29), white);
}

void ReportReportPanel::draw_income_values() {
    const Firm* f = firm();
    // For firm number 0 the labels stay without figures.
    if (!f || report_panel.report_firm == 0) return;
    IncomeFigures figures;
    income_figures(*f, period, months_since_start, figures);
    const Font& bold = font_verdana_10_bold;
    auto money = [](float v) { return Misc::number_text(whole(v), 2); };
    bold.draw_text_right(784, 268 + dy, money(figures.income), white);
    bold.draw_text_right(784, 340 + dy, money(figures.expense), white);
    for (const IncomeRow& row : income_rows)
        bold.draw_text_right(784, row.value_y + dy, money(figures.rows[row.category]), white);
    font_verdana_12_bold.draw_text_right(784, 533 + dy, money(figures.net), white);
}

// ---- chart

void ReportReportPanel::series_values(const Firm& f, int box, int32_t out[months]) {
    // Fills the whole history whatever the period is; the caller picks the range when it plots.
    for (int k = 0; k < months; ++k) {
        switch (box) {
        // The difference is taken before the fraction is dropped: 10.6 less 2.8 gives 7, where
        // cutting both first would give 8.
        case 1: out[k] = whole(f.income_history.values[k] - f.expense_history.values[k]); break;
        case 2: out[k] = whole(f.income_history.values[k]); break;
        case 3: out[k] = whole(f.expense_history.values[k]); break;
        case 4: out[k] = f.admitted.values[k]; break;
        case 5: out[k] = whole(f.ratings[rating_satisfaction].values[k]); break;
        case 6: out[k] = f.opinion_counts.values[k]; break;
        case 7: out[k] = f.animal_counts.values[k]; break;
        case 8: out[k] = whole(f.ratings[rating_happiness].values[k]); break;
        case 9: out[k] = f.staff_counts.values[k]; break;
        case 10: out[k] = whole(f.ratings[rating_overall].values[k]); break;
        default: out[k] = 0; break;
        }
    }
}

void ReportReportPanel::draw_graph_frame(GraphPen& pen) {
    // The empty boxes go first, so that the mark of a selected box lies on top of its own.
    for (int j = 0; j < 5; ++j) {
        draw_sheet(251, 440 + 18 * j + dy, "unselbox");
        draw_sheet(535, 440 + 18 * j + dy, "unselbox");
    }
    for (Button& b : check_boxes) b.draw();
    draw_sheet(266, 266 + dy, "screen03");
    draw_sheet(269, 269 + dy, "screen01");
    draw_sheet(272, 275 + dy, "screen02");
    draw_sheet(272, 344 + dy, "screen04");
    draw_sheet(226, 440 + dy, "bgbar88");
    draw_sheet(510, 440 + dy, "bgbar88");
    draw_sheet(226, 512 + dy, "bgbar8");
    draw_sheet(510, 512 + dy, "bgbar8");
    for (int i = 1; i <= series_count; ++i) draw_sheet(i <= 5 ? 268 : 552, 443 + 18 * ((i - 1) % 5) + dy, swatches[i]);
    int32_t first = 0, last = 0;
    graph_range(first, last);
    const int32_t steps = last - first;
    // The grid gets one step for each month, up to 24 steps; for a longer or an empty range it is
    // divided in 4.
    draw_chart_grid(plot_x1, plot_y1 + dy, plot_x2, plot_y2 + dy, steps >= 1 && steps <= 24 ? steps : 4, pen);
    plot_series(pen);
}

void ReportReportPanel::plot_series(GraphPen& pen) {
    int32_t first = 0, last = 0;
    graph_range(first, last);
    for (Button& b : check_boxes) b.set_help(b.pressed ? "GCUc" : "GCc");
    const Firm* f = firm();
    if (!f) return;
    // Both start at 0, so zero is part of the range whatever the values are: figures from 40 to 90
    // are scaled from 0 to 90.
    int32_t max = 0, min = 0;
    for (int8_t box : series_order) {
        if (!box_selected(box)) continue;
        if (box > 3) max = min = 0;
        series_values(*f, box, series);
        for (int32_t v : series) {
            max = std::max(max, v);
            min = std::min(min, v);
        }
        // As both include zero, max equals min only when every value was 0, and then there is no
        // height to scale by. A line also needs at least two months.
        if (max != min && last > first)
            zero_line = plot_line_graph(plot_x1, plot_y1 + dy, plot_x2, plot_y2 + dy, series, first, last, max, min,
                                        series_colours[box], pen);
        scale_max = max;
        scale_min = min;
    }
}

// True when one scale can stand beside the lines: boxes 1 to 3 alone or together, boxes 6 and 10
// alone or together, or a single one of the rest. Boxes 1 and 2 pass, 1 and 4 do not, and an empty
// selection gives false.
bool ReportReportPanel::selection_has_one_unit() const {
    int n = 0;
    bool money_only = true, counts_only = true;
    int single = 0;
    for (int box = 1; box <= series_count; ++box) {
        if (!box_selected(box)) continue;
        ++n;
        single = box;
        if (box > 3) money_only = false;
        if (box != 6 && box != 10) counts_only = false;
    }
    if (n == 0) return false;
    if (money_only || counts_only) return true;
    return n == 1 && (single == 4 || single == 5 || single == 7 || single == 8 || single == 9);
}

void ReportReportPanel::draw_graph_labels(GraphPen& pen) {
    font_verdana_12_bold_italic.draw_text(226, 238 + dy, t_report.get(10), white);
    for (int i = 1; i <= series_count; ++i)
        font_verdana_10_bold.draw_text(i <= 5 ? 286 : 588, 442 + 18 * ((i - 1) % 5) + dy, t_report.get(legend_texts[i]),
                                       white);

    // The date axis: the period's first and last month at the ends, the months between where they fit.
    const int32_t cy = int32_t(game_clock.year), cm = int32_t(game_clock.month);
    const int32_t sy = int32_t(game_clock.start_year), sm = start_month();
    // Months left at 0 mean that the period has no axis; the range test further down then skips
    // the whole date axis.
    int32_t lm = 0, ly = 0, rm = 0, ry = 0;
    switch (period) {
    case this_year:
        // The axis ends with the last closed month. In the month the game began there is none yet,
        // so the running month is named at both ends.
        if (cy == sy) lm = sm, ly = sy, rm = cm == sm ? cm : cm - 1, ry = cy;
        else lm = 1, ly = cy, rm = cm == 1 ? 1 : cm - 1, ry = cy;
        break;
    case last_year:
        if (cy == sy) break;
        if (cy - sy == 1) lm = sm, ly = sy, rm = 12, ry = sy;
        else lm = 1, ly = cy - 1, rm = 12, ry = cy - 1;
        break;
    case since_start:
        lm = sm, ly = sy;
        if (cm == sm && cy == sy) rm = cm, ry = cy;
        else if (cm == 1) rm = 12, ry = cy - 1;
        else rm = cm - 1, ry = cy;
        break;
    default: break;
    }
    const int32_t axis_y = 423 + dy + 6;
    if (lm >= 1 && lm <= 12 && rm >= 1 && rm <= 12) {
        const std::string left = game_month_text(lm, ly);
        const std::string right = game_month_text(rm, ry);
        pen.label(269, axis_y, left.c_str(), 1, white);
        pen.label(775, axis_y, right.c_str(), 3, white);
        int32_t first = 0, last = 0;
        graph_range(first, last);
        const int32_t n = last - first;
        const int32_t label_half = 13;
        // The end of the last label written, plus a gap. It moves on with each month drawn, so a
        // month that would run into its neighbour or into the right label is left out.
        int32_t left_end = 269 + font_verdana_10.text_width(left.c_str(), -1, 0, 0, 1.0f) + 6;
        const int32_t right_start = 775 - font_verdana_10.text_width(right.c_str(), -1, 0, 0, 1.0f) - 6;
        for (int32_t i = 1; n >= 2 && i < n; ++i) {
            // Multiplied before it is divided, so the integer division loses less than a pixel.
            const int32_t x = plot_x1 + (plot_x2 - plot_x1) * i / n;
            if (x - label_half < left_end || x + label_half > right_start) continue;
            // Counts back from the running month. In month 2, index 115 lies 4 months back: 1 - 4
            // = -3, which the added 12 turns into 9, and so month 10. Without it the remainder
            // could stay negative.
            const int32_t month = ((cm - 1 - (119 - (first + i))) % 12 + 12) % 12 + 1;
            pen.label(x, axis_y, t_basic.date_month(month, false, false), 2, white);
            left_end = x + label_half + 4;
        }
    }

    // The scale, when the lines shown share a unit.
    if (!selection_has_one_unit()) return;
    pen.label(264, 275 + dy + 6, Misc::number_text(scale_max, 1), 3, white);
    pen.label(264, 408 + dy + 6, Misc::number_text(scale_min, 1), 3, white);
    // The zero gets its own label only between these bounds, where it stays clear of the labels
    // for the top and the bottom of the scale.
    if (zero_line > 288 + dy && zero_line < 408 + dy) pen.label(264, zero_line, "0", 3, white);
}

// ---- complaints

void ReportReportPanel::count_opinions() {
    opinions_before = opinions_now;
    const Firm* f = firm();
    // The count is kept in 16 bits, so it is clamped and does not wrap round.
    opinions_now = f ? uint16_t(std::clamp(f->opinion_count(), 0, 65535)) : 0;
}

void ReportReportPanel::collect_complaints() {
    const Firm* f = firm();
    if (!f) return;
    gathered.clear();
    const int n = f->opinion_count();
    for (int i = 1; i <= n; ++i) gathered.push_back(f->opinion(i)); // a lost id keeps its place, unread
    add_to_groups(gathered.data(), gathered.size(), 0);
    gathered.clear();
    // What was grouped is noted here: the firm, its rewrite stamp and its ids. refresh_complaints
    // compares against these to tell whether adding the new opinions is enough.
    grouped_firm = f;
    grouped_stamp = f->opinion_rewrites();
    grouped_ids = f->opinion_ids;
}

void ReportReportPanel::reset_grouping() {
    // The index holds positions in found_groups, so the two have to be emptied together. The
    // groups on view stay until publish_groups replaces them.
    group_index.clear();
    found_groups.clear();
    grouped_firm = nullptr;
    grouped_stamp = 0;
    grouped_ids.clear();
}

// Opinions of the same kind, level and text fall into one group. first is the place of the first
// list entry among all the firm's opinions. The result is true even if only a count rose, since
// the severity depends on the counts.
bool ReportReportPanel::add_to_groups(const Opinion* const* list, size_t n, uint32_t first) {
    bool changed = false;
    for (size_t i = 0; i < n; ++i) {
        const Opinion* o = list[i];
        if (!o) continue;
        changed = true;
        // Opinion::text is empty, never null, for a level without a record.
        const GroupKeyView key{o->kind, o->level, std::string_view(o->text())};
        if (auto it = group_index.find(key); it != group_index.end()) {
            ComplaintGroup& g = found_groups[it->second];
            // The count stops at the top of its 16 bits, as wrapping round to 0 would drop the
            // group's severity.
            if (g.count < 65535) ++g.count;
            continue;
        }
        // The size before the push below is the new group's position. A position stays right when
        // the vector moves its elements, where a pointer would not. The text is copied because the
        // key only views it.
        group_index.emplace(GroupKey{key.kind, key.level, std::string(key.text)}, uint32_t(found_groups.size()));
        ComplaintGroup g;
        g.found_at = first + uint32_t(i);
        g.first_opinion = o->id;
        g.kind = o->kind;
        g.level = o->level;
        g.count = 1;
        const OpinionLevel* level = o->get_level_info();
        g.has_level = level != nullptr;
        g.seriousness = level ? level->seriousness : 0;
        g.criticism = level ? level->criticism : 0;
        g.section = level ? complaint_section(o->kind) : int8_t(-1);
        found_groups.push_back(g);
    }
    return changed;
}

void ReportReportPanel::publish_groups() {
    for (ComplaintGroup& g : found_groups) {
        if (!g.has_level) continue;
        // Seriousness times count, held between 10 and 100: 7 * 3 gives 21, 1 * 4 is raised to 10
        // and 30 * 5 is cut to 100.
        g.severity = uint16_t(Misc::clamp(int32_t(g.seriousness) * g.count, 10, 100));
        g.second_severity = uint16_t(Misc::clamp(int32_t(g.criticism) * g.count, 0, 100));
    }
    // The sorting is done on a copy. found_groups must keep its order, because the positions in
    // group_index point into it.
    groups.assign(found_groups.begin(), found_groups.end());
    std::sort(groups.begin(), groups.end(), compare_complaints);
}

// Groups a given list in place of the firm's own. No firm is noted, so the next refresh_complaints
// starts over from the firm.
void ReportReportPanel::group_opinions(const Opinion* const* list, size_t n) {
    reset_grouping();
    add_to_groups(list, n, 0);
    publish_groups();
}

bool ReportReportPanel::compare_complaints(const ComplaintGroup& a, const ComplaintGroup& b) {
    if (a.severity != b.severity) return a.severity > b.severity;
    if (a.count != b.count) return a.count > b.count;
    // No two groups share a found_at, so this settles every tie, and the order does not jump about
    // although std::sort is not stable.
    return a.found_at < b.found_at;
}

void ReportReportPanel::set_complaint_range() {
    // Three rows more than the groups, one for each section heading, which are there even when a
    // section is empty.
    const int32_t rows = int32_t(groups.size()) + 3;
    complaints_slider.set_range(rows > visible_rows ? rows - visible_rows : 0);
    complaints_slider.set_position(complaints_slider.position);
}

// The order matters: the old grouping goes before the new one is gathered, and the slider's range
// comes last because it needs the number of groups.
void ReportReportPanel::rebuild() {
    count_opinions();
    reset_grouping();
    collect_complaints();
    publish_groups();
    set_complaint_range();
}

void ReportReportPanel::refresh_complaints() {
    const Firm* f = firm();
    // The size test below also protects the comparison, which reads this many ids from the firm's
    // list.
    const size_t known = grouped_ids.size();
    // The ids already grouped must still lead the list: the stamp tells of removals through the firm, the
    // comparison of any other rewrite.
    if (!f || f != grouped_firm || f->opinion_rewrites() != grouped_stamp || f->opinion_ids.size() < known ||
        !std::equal(grouped_ids.begin(), grouped_ids.end(), f->opinion_ids.begin())) {
        rebuild();
        return;
    }
    // From here on the old groups still hold and at most new opinions have to be added, so a quiet
    // tick costs little.
    count_opinions();
    if (f->opinion_ids.size() == known) return;
    gathered.clear();
    // opinion_ids counts from 0 and opinion() from 1. With 12 ids known and 14 present, this reads
    // opinions 13 and 14, and add_to_groups places them at 12 and 13.
    for (size_t i = known; i < f->opinion_ids.size(); ++i) gathered.push_back(f->opinion(int(i) + 1));
    grouped_ids.assign(f->opinion_ids.begin(), f->opinion_ids.end());
    // If the new ids lead to no opinion, the groups have not changed and need no new sorting.
    if (add_to_groups(gathered.data(), gathered.size(), uint32_t(known))) publish_groups();
    gathered.clear();
    set_complaint_range();
}

// n is the number of rows the section takes, and occurrences the number of opinions behind them.
void ReportReportPanel::section_totals(int section, int32_t& n, int32_t& occurrences) const {
    n = occurrences = 0;
    for (const ComplaintGroup& g : groups)
        if (g.section == section) {
            ++n;
            occurrences += g.count;
        }
}

void ReportReportPanel::draw_complaints() {
    const Font& bold = font_verdana_10_bold;
    font_verdana_12_bold_italic.draw_text(226, 238 + dy, t_report.get(43), white);
    const char* heading = t_report.get(44);
    bold.draw_text(226, 266 + dy, heading, white);
    help_text.hover_key(226, 266 + dy, 226 + bold.text_width(heading, -1, 0, 0, 1.0f), 278 + dy, "RComp");
    const char* serious = t_report.get(45);
    bold.draw_text(688, 266 + dy, serious, white);
    help_text.hover_key(688, 266 + dy, 688 + bold.text_width(serious, -1, 0, 0, 1.0f), 278 + dy, "RSeri");
    draw_band(533 + dy, "bgbar10");
    font_verdana_12_bold.draw_text(226, 533 + dy, t_report.get(46), white);
    font_verdana_12_bold.draw_text_right(784, 533 + dy, Misc::number_text(opinions_now, 1), white);

    int32_t n[3] = {}, o[3] = {};
    for (int s = 0; s < 3; ++s) section_totals(s, n[s], o[s]);
    complaints_slider.enabled = 1;
    if (complaints_slider.range > 0) complaints_slider.draw();
    const int32_t p = complaints_slider.position;
    // Gives the screen position of row r and tells whether it lies in view. The test is made
    // before dy is added, so it holds in both layouts; from 282 to 462 there is room for 11 rows.
    auto row_y = [&](int32_t r, int32_t& y) {
        const int32_t y0 = 282 + 18 * (r - p);
        y = y0 + dy;
        return y0 >= 282 && y0 <= 462;
    };
    // Each heading follows the rows of the section before it. With 2 and 3 groups in the first two
    // sections, the headings stand in rows 0, 3 and 7.
    const int32_t heading_rows[3] = {0, n[0] + 1, n[0] + n[1] + 2};
    static const char* const stripes[4] = {"bgbar01", "bgbar02", "bgbar03", "bgbar04"};
    for (int s = 0; s < 3; ++s) {
        int32_t y = 0;
        if (row_y(heading_rows[s], y)) {
            draw_band(y, "bgbar6");
            bold.draw_text(226, y + 3, t_report.get(181 + s), white);
            bold.draw_text_right(682, y + 3, Misc::number_text(o[s], 1), white);
        }
        int32_t j = 0;
        for (const ComplaintGroup& g : groups) {
            if (g.section != s) continue;
            // Counted before the test for being in view, so that a row keeps its place and its
            // stripe while the list is scrolled.
            ++j;
            if (!row_y(heading_rows[s] + j, y)) continue;
            draw_band(y, stripes[(j - 1) % 4]);
            // The group keeps an id and not a pointer, so an opinion that is gone by now just
            // leaves the text empty.
            const Opinion* first = opinion_list.get(g.first_opinion);
            const char* text = first ? first->text() : "";
            font_verdana_10.draw_text(256, y + 2, text, white, 596, 0, 1, 2, 0, 1.0f, 1.0f, -1, 1);
            // 340 is the width of the column, from 256 to 596. A longer text can be read in full
            // in the hover text.
            if (font_verdana_10.text_width(text, -1, 0, 0, 1.0f) > 340)
                help_text.hover_text(256, y + 2, 596, y + 20, t_report.get(47, text), nullptr);
            char count[24];
            std::snprintf(count, sizeof count, "(X %d)", int(g.count));
            bold.draw_text_right(656, y + 2, count, count_colour);
            uint8_t half = 0;
            // The half star is asked for only because rating_stars reports it; the row shows whole
            // icons.
            const float stars = rating_stars(float(g.severity), half);
            draw_icon_row(y + 2, plus_icon, int(stars), false, 688);
        }
    }
    // When the rows do not fill the view, the vertical rule ends below the last of them: 336 is
    // 282 plus the three headings of 18 pixels, and each group adds 18 more.
    const int32_t rows = int32_t(groups.size()) + 3;
    if (rows < visible_rows)
        draw_sprite(684, 282 + dy, "bolder4", &reporepo_sprites, white, 0, 0, 0, -1, -1, -1, -1, 0, 685,
                    336 + 18 * int32_t(groups.size()) + dy);
    else draw_sheet(684, 282 + dy, "bolder4");
}
