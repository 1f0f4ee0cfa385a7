// The information centre's statistics page on the null device: the periods and their months from fixed
// clocks, the exchange of the chart's period with the others' through the buttons and the keys, the
// period list, and each report's figures against values worked out apart: the rating's stars and weights,
// the goods sold with their profit, the income statement per period over a booked run of months, the
// chart's lines and labels on a recording pen, and the complaint groups with their severities and order.
#include "data/living/opinion_res.h"
#include "data/park/goods_res.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "gx2d/help_text.h"
#include "tests/support/engine/pack_fixtures.h"
#include "tests/support/game/opinion_guest.h"
#include "tests/support/units/expression_fixtures.h"
#include "tests/ui/centre/centre_fixture.h"
#include "ui/centre/centre_calls.h"
#include "ui/centre/report_report_panel.h"
#include "units/unit_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Page = ReportReportPanel;
using test::press_mouse;
using test::release_mouse;

// Lines and labels as the chart hands them to its pen.
struct RecordingPen : GraphPen {
    struct Line {
        int32_t x1, y1, x2, y2;
        uint32_t colour;
    };
    struct Label {
        int32_t x, y;
        std::string text;
        uint8_t align;
    };
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) override {
        lines.push_back({x1, y1, x2, y2, colour});
    }
    void label(int32_t x, int32_t y, const char* text, uint8_t align, uint32_t) override {
        labels.push_back({x, y, text, align});
    }
    int lines_in(uint32_t colour) const {
        return int(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.colour == colour; }));
    }
    const Line* first_in(uint32_t colour) const {
        for (const Line& l : lines)
            if (l.colour == colour) return &l;
        return nullptr;
    }
    std::vector<std::string> texts_at_x(int32_t x) const {
        std::vector<std::string> out;
        for (const Label& l : labels)
            if (l.x == x) out.push_back(l.text);
        return out;
    }
    std::vector<Line> lines;
    std::vector<Label> labels;
};

class StatisticsPage : public test::CentreBench {
protected:
    void SetUp() override {
        CentreBench::SetUp();
        test::load_sprite_sets({{&reporepo_sprites, "REPOREPO"}});
        // The page's widgets are made from its sheet.
        report_report_panel.deinit();
        ASSERT_EQ(report_report_panel.init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0), 1);
        set_clock(2024, 1, 2024, 1);
        report_panel.current_page = ReportPanel::statistics_page;
        report_panel.open();
        ASSERT_TRUE(report_report_panel.is_open);
        ASSERT_EQ(Page::firm(), firm);
    }
    void TearDown() override {
        opinion_list.clear();
        opinion_res.deinit();
        goods_res.deinit();
        uvisitor_bgoods_money_pct = 0;
        help_text.clear_areas();
        report_report_panel.saved_period = 0;
        report_report_panel.saved_graph_period = Page::since_start;
        for (Button& b : report_report_panel.check_boxes) b.pressed = 1;
        CentreBench::TearDown();
        reporepo_sprites.free();
    }
    // The clock in month cm of year cy, the game begun in month sm of year sy.
    static void set_clock(int32_t sy, int32_t sm, int32_t cy, int32_t cm) {
        game_clock.start_year = uint32_t(sy);
        game_clock.start_day = uint32_t(calendar.day_number(sy, sm, 1));
        game_clock.year = uint32_t(cy);
        game_clock.month = uint32_t(cm);
        report_report_panel.months_since_start = Page::count_months_since_start();
    }
    static Page& page() { return report_report_panel; }
    void click_report(int i) { click(page().report_buttons[i]); }
};

// ---- periods

struct RangeCase {
    const char* name;
    int32_t sy, sm, cy, cm;
    int16_t period;
    bool graph;
    int32_t first, last;
};

TEST_F(StatisticsPage, PeriodsTurnIntoMonthRangesFromTheClock) {
    const RangeCase cases[] = {
        {"this month", 2020, 3, 2024, 6, Page::this_month, false, 119, 119},
        {"last month", 2020, 3, 2024, 6, Page::last_month, false, 118, 118},
        {"this year, begun years ago", 2020, 3, 2024, 6, Page::this_year, false, 114, 118},
        {"this year, begun this year", 2024, 3, 2024, 6, Page::this_year, false, 116, 118},
        {"this year in January", 2020, 3, 2024, 1, Page::this_year, false, 119, 118},
        {"last year, begun years ago", 2020, 3, 2024, 6, Page::last_year, false, 102, 113},
        {"last year, begun last year", 2023, 9, 2024, 6, Page::last_year, false, 110, 113},
        {"last year, begun this year, summed", 2024, 3, 2024, 6, Page::last_year, false, 102, 113},
        {"last year, begun this year, charted", 2024, 3, 2024, 6, Page::last_year, true, 0, 0},
        {"since the start", 2023, 9, 2024, 6, Page::since_start, false, 110, 118},
        {"since the start, first month", 2024, 6, 2024, 6, Page::since_start, false, 119, 118},
        {"since the start, ten years on", 2010, 1, 2024, 6, Page::since_start, false, 0, 118},
    };
    for (const RangeCase& c : cases) {
        set_clock(c.sy, c.sm, c.cy, c.cm);
        int32_t first = -1, last = -1;
        page().period_range(c.period, c.graph, first, last);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
    }
    set_clock(2010, 1, 2024, 6);
    EXPECT_EQ(page().months_since_start, 119) << "capped";
    set_clock(2023, 11, 2024, 2);
    EXPECT_EQ(page().months_since_start, 3);
}

TEST_F(StatisticsPage, ValueForPeriodSumsTheCompletedMonthsOfTheRange) {
    MonthCountHistory h;
    for (int k = 0; k < 120; ++k) h.values[k] = uint16_t(k + 1);
    h.values[117] = uint16_t(-5); // a count taken back reads as negative
    struct Case {
        int32_t sy, sm, cy, cm;
        int16_t period;
        int32_t sum;
    } cases[] = {
        {2020, 1, 2024, 6, Page::this_month, 120},
        {2020, 1, 2024, 6, Page::last_month, 119},
        {2020, 1, 2024, 6, Page::this_year, 115 + 116 + 117 - 5 + 119}, // 114..118
        {2020, 1, 2024, 1, Page::this_year, 0},                         // January: no completed month
        {2024, 1, 2024, 1, Page::since_start, 0},                       // the first month
        {2020, 1, 2024, 3, Page::last_year, (106 + 117) * 12 / 2},      // 105..116
        {2010, 1, 2024, 6, Page::since_start, 119 * 120 / 2 - 118 - 5}, // 0..118, capped at 119 months
    };
    for (const Case& c : cases) {
        set_clock(c.sy, c.sm, c.cy, c.cm);
        page().period = c.period;
        EXPECT_EQ(page().value_for_period(h), c.sum) << c.period << " in " << c.cy << "-" << c.cm;
    }
}

// ---- the report buttons, the keys and the period list

TEST_F(StatisticsPage, TheChartKeepsItsOwnPeriodAcrossButtonsAndKeys) {
    UiInfoCentre centre;
    click_report(1); // sales
    page().period = Page::last_month;
    click_report(3); // graph
    EXPECT_EQ(page().report, Page::graph_report);
    EXPECT_EQ(page().period, Page::since_start);
    click_report(1);
    EXPECT_EQ(page().period, Page::last_month);

    // The graph again while shown: the periods are exchanged once more.
    click_report(3);
    page().period = Page::this_year;
    click_report(3);
    EXPECT_EQ(page().period, Page::since_start);
    EXPECT_EQ(page().saved_period, Page::this_year);

    // The keys make the same exchanges; F12 also starts the complaints on period 0.
    centre.show_report_page(ReportPanel::statistics_page, Page::income_report); // F10
    EXPECT_EQ(page().report, Page::income_report);
    EXPECT_EQ(page().period, Page::this_year);
    centre.show_report_page(ReportPanel::statistics_page, Page::graph_report); // F11
    EXPECT_EQ(page().period, Page::since_start);
    page().period_list_open = 1;
    centre.show_report_page(ReportPanel::statistics_page, Page::complaints_report); // F12
    EXPECT_EQ(page().report, Page::complaints_report);
    EXPECT_EQ(page().period, Page::this_month);
    EXPECT_EQ(page().period_list_open, 0);

    // A tick shows the current report's button pressed, the others released.
    tick();
    for (int i = 0; i < Page::report_button_count; ++i) EXPECT_EQ(page().report_buttons[i].pressed, i == 4) << i;
}

TEST_F(StatisticsPage, ThePeriodListNeverOffersTheCurrentPeriod) {
    struct Case {
        int16_t report, period;
        std::vector<int16_t> options;
    } cases[] = {
        {Page::sales_report, Page::this_year, {0, 1, 3, 4}},
        {Page::income_report, Page::this_month, {1, 2, 3, 4}},
        {Page::graph_report, Page::this_year, {3, 4}},
        {Page::graph_report, Page::since_start, {2, 3}},
    };
    for (const Case& c : cases) {
        page().report = c.report;
        page().period = c.period;
        int16_t out[4] = {};
        const int n = page().period_options(out);
        EXPECT_EQ(std::vector<int16_t>(out, out + n), c.options) << c.report << " on " << c.period;
    }
}

TEST_F(StatisticsPage, ThePeriodBoxOpensTheListAndARowChoosesItsPeriod) {
    const int32_t dy = page().dy;
    click_report(2); // income, period 0
    frame();
    press_mouse(BUTTON_LEFT, 700, 245 + dy);
    offer();
    EXPECT_EQ(page().period_list_open, 1);
    release_mouse(BUTTON_LEFT, 700, 245 + dy);
    offer();
    // Row 2 of the list offers option 3 (last year) while this month is shown.
    press_mouse(BUTTON_LEFT, 700, 260 + 14 * 2 + 5 + dy);
    offer();
    EXPECT_EQ(page().period, Page::last_year);
    EXPECT_EQ(page().period_list_open, 0);
    release_mouse(BUTTON_LEFT, 700, 293 + dy);
    offer();

    // A press anywhere else with the list open closes it and is taken.
    page().period_list_open = 1;
    press_mouse(BUTTON_LEFT, 20, 20);
    EXPECT_EQ(page().run_detect(0), 1);
    EXPECT_EQ(page().period_list_open, 0);
    release_mouse(BUTTON_LEFT, 20, 20);

    // Reports without a period take no press on the box.
    click_report(0);
    press_mouse(BUTTON_LEFT, 700, 245 + dy);
    EXPECT_EQ(page().detect(0), 0);
    EXPECT_EQ(page().period_list_open, 0);
}

// ---- zoo rating

TEST_F(StatisticsPage, TheRatingRowsShowStarsAndWeights) {
    // A star row registers its hover area across its whole stars and one more step.
    struct Case {
        float value;
        int width; // (stars + 1) x 18
    } cases[] = {{73.0f, 4 * 18}, {100.0f, 6 * 18}, {9.9f, 1 * 18}};
    firm_constants.animal_weight = 2.7f;
    for (const Case& c : cases) {
        firm->state = uint16_t(firm->state & ~Firm::dirty_happiness);
        firm->happiness_cache = c.value;
        help_text.clear_areas();
        page().report = Page::zoo_rating_report;
        page().draw_zoo_rating();
        const HelpText::Area* stars = nullptr;
        const HelpText::Area* weight = nullptr;
        for (const HelpText::Area& a : help_text.areas) {
            if (a.y1 == 300 + page().dy && a.key == "ZRRate") stars = &a;
            if (a.y1 == 302 + page().dy && a.key == "ZRWeig") weight = &a;
        }
        ASSERT_NE(stars, nullptr) << c.value;
        EXPECT_EQ(stars->x1, 544);
        EXPECT_EQ(stars->x2 - stars->x1, c.width) << c.value;
        ASSERT_NE(weight, nullptr);
        EXPECT_EQ(weight->x2 - weight->x1, 3 * 18) << "2.7 shows two marks";
    }
}

// ---- sales

// Three foods, a drink and two gifts at prices 10, 4, 6, 3, 20 and 8; the goods profit share a quarter.
class SalesReport : public StatisticsPage {
protected:
    void SetUp() override {
        StatisticsPage::SetUp();
        goods_res.goods.reset(6);
        const struct {
            uint8_t kind;
            const char* title;
            float price;
        } goods[] = {{goods_food, "Fish burger", 10}, {goods_food, "Chips", 4},      {goods_food, "Ice lolly", 6},
                     {goods_drink, "Cola", 3},        {goods_gift, "Toy otter", 20}, {goods_gift, "Postcard", 8}};
        for (int g = 1; g <= 6; ++g) {
            GoodsInfo* info = goods_res.get_goods(g);
            info->kind = goods[g - 1].kind;
            std::snprintf(info->title, sizeof info->title, "%s", goods[g - 1].title);
            info->base_price = goods[g - 1].price;
        }
        uvisitor_bgoods_money_pct = 0.25f;
        firm->goods_sold.assign(7, MonthCountHistory{});
        set_clock(2023, 1, 2024, 3);
    }
    void sell(int goods, int month_index, int count) {
        firm->goods_sold[size_t(goods)].values[month_index] = uint16_t(count);
    }
    // The section lists as goods numbers, food, drinks, gifts.
    std::vector<std::vector<int16_t>> lists() const {
        return {page().sales_lists[1].goods, page().sales_lists[2].goods, page().sales_lists[3].goods};
    }
};

TEST_F(SalesReport, SectionsHoldTheGoodsSoldInThePeriodInTableOrder) {
    sell(3, 119, 2);
    sell(1, 119, 5);
    sell(5, 119, 1);
    sell(6, 119, 4);
    sell(2, 118, 7); // last month only
    page().report = Page::sales_report;
    page().period = Page::this_month;
    page().build_sales_lists();
    EXPECT_EQ(lists(), (std::vector<std::vector<int16_t>>{{1, 3}, {}, {5, 6}}));
    EXPECT_EQ(page().sales_lists[1].start_row, 0);
    EXPECT_EQ(page().sales_lists[3].start_row, 4) << "the food's heading, two rows and its total come first";
    EXPECT_EQ(page().sales_rows(), 8);
    EXPECT_EQ(page().sales_slider.range, 0);

    page().period = Page::last_month;
    page().build_sales_lists();
    EXPECT_EQ(lists(), (std::vector<std::vector<int16_t>>{{2}, {}, {}}));

    // Nothing sold: no rows and nothing to scroll.
    page().period = Page::last_year;
    page().build_sales_lists();
    EXPECT_EQ(page().sales_rows(), 0);
}

TEST_F(SalesReport, SectionTotalsCountEveryRowAndTheProfitIsTheShareOfThePrice) {
    // This year (January and February completed): 3 + 4 fish burgers, 6 chips, 10 colas, 2 toy otters.
    sell(1, 117, 3);
    sell(1, 118, 4);
    sell(2, 118, 6);
    sell(4, 117, 10);
    sell(5, 118, 2);
    page().period = Page::this_year;
    page().build_sales_lists();
    struct Case {
        int16_t goods;
        int32_t count;
        float profit;
    } rows[] = {{1, 7, 7 * 10 * 0.25f}, {2, 6, 6 * 4 * 0.25f}, {4, 10, 10 * 3 * 0.25f}, {5, 2, 2 * 20 * 0.25f}};
    for (const Case& r : rows) {
        int32_t count = 0;
        float profit = 0;
        page().draw_sales_row(300, r.goods, false, count, profit);
        EXPECT_EQ(count, r.count) << r.goods;
        EXPECT_FLOAT_EQ(profit, r.profit) << r.goods;
    }
}

TEST_F(SalesReport, ALongListScrollsAndItsHiddenRowsStillCount) {
    goods_res.goods.reset(16);
    firm->goods_sold.assign(17, MonthCountHistory{});
    for (int g = 1; g <= 16; ++g) {
        goods_res.get_goods(g)->kind = goods_food;
        goods_res.get_goods(g)->base_price = 4;
        sell(g, 119, g);
    }
    page().period = Page::this_month;
    page().build_sales_lists();
    EXPECT_EQ(page().sales_rows(), 18);
    EXPECT_EQ(page().sales_slider.range, 7);
}

// Sales booked while the page is open show on its next tick, in the rows and in the section totals.
TEST_F(SalesReport, SalesBookedWhileOpenShowOnTheNextTick) {
    sell(1, 119, 2);
    page().select_report(Page::sales_report);
    page().period = Page::this_month;
    page().process();
    ASSERT_EQ(page().sales_lists[1].goods, std::vector<int16_t>{1});
    for (int i = 0; i < 3; ++i) firm->add_goods_sale(1, 10, 2.5f);
    firm->add_goods_sale(6, 8, 2);
    page().process();
    EXPECT_EQ(page().sold_in_period(1), 5);
    EXPECT_EQ(page().sales_lists[1].count_total, 5);
    EXPECT_FLOAT_EQ(page().sales_lists[1].profit_total, 5 * 10 * 0.25f);
    EXPECT_EQ(page().sales_lists[3].goods, std::vector<int16_t>{6});
    EXPECT_EQ(page().sales_lists[3].count_total, 1);
    // The next month starts with nothing sold.
    firm->goods_sold[1].roll(false);
    firm->goods_sold[6].roll(false);
    page().process();
    EXPECT_EQ(page().sales_rows(), 0);
    EXPECT_EQ(page().sold_in_period(1), 0);
}

// ---- income

// A run of months booked through the firm: 300 of sales and 90 of wages each month from March 2023.
class IncomeReport : public StatisticsPage {
protected:
    void SetUp() override {
        StatisticsPage::SetUp();
        set_clock(2023, 3, 2023, 3);
    }
    void book_month(float sales, float research, float building) {
        firm->add_income(ledger_sales, sales);
        firm->add_expense(ledger_research, research);
        firm->add_expense(ledger_building, building);
    }
    void close_month() {
        firm->monthly();
        if (game_clock.month == 12) {
            firm->yearly();
            game_clock.month = 1;
            ++game_clock.year;
        } else {
            ++game_clock.month;
        }
        page().months_since_start = Page::count_months_since_start();
    }
    Page::IncomeFigures figures(int16_t period) {
        Page::IncomeFigures f;
        Page::income_figures(*firm, period, page().months_since_start, f);
        return f;
    }
};

TEST_F(IncomeReport, ThisMonthIsAThirtiethAndTheTotalsAreTheirRows) {
    book_month(300, 60, 0);
    const Page::IncomeFigures now = figures(Page::this_month);
    EXPECT_FLOAT_EQ(now.rows[ledger_sales], 10.0f);
    EXPECT_FLOAT_EQ(now.income, 10.0f);
    EXPECT_FLOAT_EQ(now.rows[ledger_research], 2.0f);
    EXPECT_FLOAT_EQ(now.expense, 2.0f) << "research counts in this month's total too";
    EXPECT_FLOAT_EQ(now.net, 8.0f);
    // The first month: this year's completed months hold nothing yet.
    const Page::IncomeFigures year = figures(Page::this_year);
    EXPECT_EQ(year.income, 0.0f);
    EXPECT_EQ(year.expense, 0.0f);
    for (float r : year.rows) EXPECT_EQ(r, 0.0f);
}

TEST_F(IncomeReport, EachPeriodReadsItsOwnMonths) {
    // March to December 2023 (ten months), then January and February 2024; now March 2024.
    for (int m = 0; m < 12; ++m) {
        book_month(300, 50, m == 11 ? 1000 : 0);
        close_month();
    }
    book_month(30, 0, 0);
    struct Case {
        int16_t period;
        float income, expense;
    } cases[] = {
        {Page::last_month, 300, 1050},   // February: the building month
        {Page::this_year, 600, 1100},    // January and February
        {Page::last_year, 3000, 500},    // March to December 2023
        {Page::since_start, 3600, 1600}, // all twelve closed months
        {Page::this_month, 1, 0},        // 30 booked so far, a thirtieth
    };
    for (const Case& c : cases) {
        const Page::IncomeFigures f = figures(c.period);
        EXPECT_NEAR(f.income, c.income, 0.01) << c.period;
        EXPECT_NEAR(f.expense, c.expense, 0.01) << c.period;
        EXPECT_NEAR(f.net, c.income - c.expense, 0.01) << c.period;
    }
    // A loss shows in parentheses.
    EXPECT_EQ(std::string(Misc::number_text(int32_t(figures(Page::last_month).net), 2)).front(), '(');
}

// ---- chart

class GraphReport : public StatisticsPage {
protected:
    void SetUp() override {
        StatisticsPage::SetUp();
        // Two years begun in January 2022; now March 2024.
        set_clock(2022, 1, 2024, 3);
        for (int k = 0; k < 120; ++k) {
            firm->income_history.values[k] = float(100 * (k % 5));
            firm->expense_history.values[k] = float(150 + 10 * (k % 3));
            firm->admitted.values[k] = uint16_t(k);
            firm->staff_counts.values[k] = uint16_t(k % 7);
        }
        page().report = Page::graph_report;
        page().period = Page::since_start;
    }
    void select_only(std::initializer_list<int> boxes) {
        for (int i = 1; i <= Page::series_count; ++i)
            page().check_boxes[i - 1].pressed = std::find(boxes.begin(), boxes.end(), i) != boxes.end();
    }
    // The y a value takes in the plot with that range.
    static int32_t y_of(int32_t v, int32_t max, int32_t min) {
        return page().dy + Page::plot_y2 -
               int32_t((int64_t(v) - min) * (Page::plot_y2 - Page::plot_y1) / (int64_t(max) - min));
    }
    RecordingPen pen;
};

TEST_F(GraphReport, ExpensesAloneSpanTheirOwnRangeAndTheScaleShowsIt) {
    select_only({3});
    page().plot_series(pen);
    page().draw_graph_labels(pen);
    const int32_t first = 119 - 26;
    EXPECT_EQ(pen.lines_in(Page::series_colours[3]), 118 - first);
    const RecordingPen::Line* l = pen.first_in(Page::series_colours[3]);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->y1, y_of(int32_t(firm->expense_history.values[first]), 170, 0));
    EXPECT_EQ(page().scale_max, 170);
    EXPECT_EQ(page().scale_min, 0);
    EXPECT_EQ(pen.texts_at_x(264), (std::vector<std::string>{Misc::number_text(170, 1), Misc::number_text(0, 1)}));
}

TEST_F(GraphReport, ProfitAndIncomeShareTheRangeBuiltSoFar) {
    select_only({1, 2});
    page().plot_series(pen);
    const int32_t first = 119 - 26;
    // Profit alone runs from -170 to 250; income is drawn on the range of both, -170 to 400.
    const RecordingPen::Line* profit = pen.first_in(Page::series_colours[1]);
    const RecordingPen::Line* income = pen.first_in(Page::series_colours[2]);
    ASSERT_NE(profit, nullptr);
    ASSERT_NE(income, nullptr);
    const int32_t p = int32_t(firm->income_history.values[first] - firm->expense_history.values[first]);
    EXPECT_EQ(profit->y1, y_of(p, 250, -170));
    EXPECT_EQ(income->y1, y_of(int32_t(firm->income_history.values[first]), 400, -170));
    EXPECT_EQ(page().scale_max, 400);
    EXPECT_EQ(page().scale_min, -170);
}

TEST_F(GraphReport, NothingIsDrawnForFlatSeriesOrTooFewMonths) {
    select_only({5, 6}); // satisfaction and complaints are all 0
    page().plot_series(pen);
    EXPECT_TRUE(pen.lines.empty());

    select_only({4});
    for (int month : {1, 2}) { // the first and second month of a game
        set_clock(2024, 1, 2024, month);
        pen.lines.clear();
        page().plot_series(pen);
        EXPECT_TRUE(pen.lines.empty()) << month;
    }
    // Last year in a game begun this year draws nothing and has no dates.
    set_clock(2024, 1, 2024, 5);
    page().period = Page::last_year;
    pen = RecordingPen{};
    page().plot_series(pen);
    page().draw_graph_labels(pen);
    EXPECT_TRUE(pen.lines.empty());
    EXPECT_TRUE(pen.texts_at_x(269).empty());
}

TEST_F(GraphReport, VisitorsWithStaffEachTakeTheirOwnRangeWithoutAScale) {
    select_only({4, 9});
    page().plot_series(pen);
    page().draw_graph_labels(pen);
    const int32_t first = 119 - 26;
    const RecordingPen::Line* visitors = pen.first_in(Page::series_colours[4]);
    const RecordingPen::Line* staff = pen.first_in(Page::series_colours[9]);
    ASSERT_NE(visitors, nullptr);
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(visitors->y1, y_of(first, 119, 0));
    EXPECT_EQ(staff->y1, y_of(first % 7, 6, 0));
    EXPECT_TRUE(pen.texts_at_x(264).empty());
}

TEST_F(GraphReport, TheDateAxisNamesThePeriodsEnds) {
    struct Case {
        int32_t sy, sm, cy, cm;
        int16_t period;
        int32_t lm, ly, rm, ry;
    } cases[] = {
        {2022, 1, 2024, 3, Page::since_start, 1, 2022, 2, 2024},
        {2022, 1, 2024, 1, Page::since_start, 1, 2022, 12, 2023},
        {2024, 4, 2024, 4, Page::since_start, 4, 2024, 4, 2024},
        {2024, 4, 2024, 9, Page::this_year, 4, 2024, 8, 2024},
        {2022, 4, 2024, 9, Page::this_year, 1, 2024, 8, 2024},
        {2023, 6, 2024, 9, Page::last_year, 6, 2023, 12, 2023},
        {2021, 6, 2024, 9, Page::last_year, 1, 2023, 12, 2023},
    };
    for (const Case& c : cases) {
        set_clock(c.sy, c.sm, c.cy, c.cm);
        page().period = c.period;
        pen = RecordingPen{};
        page().draw_graph_labels(pen);
        const std::string left = month_year_text(int32_t(game_clock.base_year), c.lm, c.ly, false);
        const std::string right = month_year_text(int32_t(game_clock.base_year), c.rm, c.ry, false);
        EXPECT_EQ(pen.texts_at_x(269), std::vector<std::string>{left}) << c.cy << "-" << c.cm << " " << c.period;
        EXPECT_EQ(pen.texts_at_x(775), std::vector<std::string>{right}) << c.cy << "-" << c.cm << " " << c.period;
    }
}

// ---- complaints

// Kinds of the three sections: 1 about the animals (class ANIMAL), 2 about prices (PRICE), 3 about the
// park (FACILITY); each level's two factors given.
class ComplaintsReport : public StatisticsPage {
protected:
    void SetUp() override {
        StatisticsPage::SetUp();
        add_kind(1, 3, {{30, 5, "The animals look bored."}, {2, 1, "Not enough to see."}});
        add_kind(2, 4, {{25, 10, "The food is too dear."}});
        add_kind(3, 5, {{50, 20, ""}, {60, 30, "Dirty paths everywhere."}});
    }
    struct LevelSpec {
        uint8_t seriousness, criticism;
        const char* text;
    };
    static void add_kind(uint16_t kind, uint8_t cls, std::initializer_list<LevelSpec> levels) {
        OpinionKind k;
        k.kind = kind;
        k.opinion_class = cls;
        for (const LevelSpec& l : levels) {
            OpinionLevel level;
            level.seriousness = l.seriousness;
            level.criticism = l.criticism;
            std::snprintf(level.text, sizeof level.text, "%s", l.text);
            k.levels.push_back(std::move(level));
        }
        opinion_res.kinds.push_back(std::move(k));
    }
    const Opinion* make(uint16_t kind, uint8_t level, const char* own_text = nullptr) {
        auto o = std::make_unique<Opinion>();
        o->id = uint16_t(opinions.size() + 1);
        o->kind = kind;
        o->level = level;
        if (own_text) {
            o->formatted = own_text;
            o->has_text = true;
        }
        opinions.push_back(std::move(o));
        return opinions.back().get();
    }
    void group(std::vector<const Opinion*> list) {
        page().groups.clear();
        page().group_opinions(list.data(), list.size());
        std::sort(page().groups.begin(), page().groups.end(), Page::compare_complaints);
    }
    std::vector<std::unique_ptr<Opinion>> opinions;
};

TEST_F(ComplaintsReport, OpinionsGroupByKindLevelAndText) {
    std::vector<const Opinion*> list;
    for (int i = 0; i < 5; ++i) list.push_back(make(1, 1));
    list.push_back(make(1, 1, "The otter looks bored.")); // the same kind and level, another text
    list.push_back(make(1, 1, "The otter looks bored."));
    list.push_back(make(3, 1)); // a level without text
    list.push_back(make(3, 0)); // no level record
    list.push_back(make(3, 0));
    group(list);
    ASSERT_EQ(page().groups.size(), 4u);
    struct Expect {
        uint16_t first, count, severity, second;
        int8_t section;
    } expected[] = {
        {1, 5, 100, 25, 0}, // 30 x 5 clamped
        {6, 2, 60, 10, 0},
        {8, 1, 50, 20, 2}, // its text empty, never null
        {9, 2, 0, 0, -1},  // level 0: a row in the range, drawn in no section
    };
    for (size_t i = 0; i < 4; ++i) {
        const Page::ComplaintGroup& g = page().groups[i];
        EXPECT_EQ(g.first_opinion, expected[i].first) << i;
        EXPECT_EQ(g.count, expected[i].count) << i;
        EXPECT_EQ(g.severity, expected[i].severity) << i;
        EXPECT_EQ(g.second_severity, expected[i].second) << i;
        EXPECT_EQ(g.section, expected[i].section) << i;
    }
    int32_t n = 0, o = 0;
    page().section_totals(0, n, o);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(o, 7);
}

TEST_F(ComplaintsReport, SeverityIsTheFactorTimesTheCountWithinItsBounds) {
    struct Case {
        uint16_t kind;
        uint8_t level;
        int count;
        uint16_t severity;
        int plus_marks;
    } cases[] = {
        {1, 1, 1, 30, 1},  // 30: one mark
        {1, 1, 4, 100, 5}, // clamped
        {1, 2, 1, 10, 0},  // 2 raised to the lower bound, no mark
    };
    for (const Case& c : cases) {
        std::vector<const Opinion*> list;
        for (int i = 0; i < c.count; ++i) list.push_back(make(c.kind, c.level));
        group(list);
        ASSERT_EQ(page().groups.size(), 1u);
        EXPECT_EQ(page().groups[0].severity, c.severity);
        uint8_t half = 0;
        EXPECT_EQ(int(rating_stars(float(page().groups[0].severity), half)), c.plus_marks);
    }
}

TEST_F(ComplaintsReport, GroupsSortBySeverityThenCount) {
    // Litter twice at 50 each, dirty paths once at 60, the level's own text and the benches once at 50.
    std::vector<const Opinion*> list = {make(3, 1, "Litter by the gate."), make(3, 2), make(3, 1),
                                        make(3, 1, "Litter by the gate.")};
    list.push_back(make(3, 1, "Benches are broken."));
    // Two groups raised to the lower bound 10: the one seen twice first.
    list.push_back(make(1, 2, "Nothing new."));
    list.push_back(make(1, 2));
    list.push_back(make(1, 2));
    group(list);
    ASSERT_EQ(page().groups.size(), 6u);
    EXPECT_EQ(page().groups[4].count, 2);
    EXPECT_EQ(page().groups[5].count, 1);
    EXPECT_EQ(page().groups[5].severity, 10);
    EXPECT_EQ(page().groups[0].severity, 100); // litter: 50 x 2
    EXPECT_EQ(page().groups[1].severity, 60);  // dirty paths
    EXPECT_EQ(page().groups[2].severity, 50);  // the level's empty text and the benches, in either order
    EXPECT_EQ(page().groups[3].severity, 50);
    for (size_t i = 1; i < page().groups.size(); ++i)
        EXPECT_FALSE(Page::compare_complaints(page().groups[i], page().groups[i - 1])) << i;
}

// Complaints the visitors report to the firm, and ones taken back, while the page is open: after each
// change the next tick shows the groups of the firm's opinions as they are, counted apart.
class ComplaintsWhileOpen : public StatisticsPage {
protected:
    void SetUp() override {
        StatisticsPage::SetUp();
        opinion_res.load_kinds({
            {"UNHAPPYA",
             test::crlf("CLASS ANIMAL\nREQ_FREQ 1\nSTR %1s looks bored.\nSERIOUS 20\nCRITICISM 3\nCOND 1\n")},
            {"FEE", test::crlf("CLASS PRICE\nREQ_FREQ 1\nSTR The fee is too high.\nSERIOUS 15\nCRITICISM 3\nCOND 1\n")},
            {"NO_SEAT",
             test::crlf("CLASS FACILITY\nREQ_FREQ 1\nSTR Nowhere to sit.\nSERIOUS 40\nCRITICISM 2\nCOND 1\n")},
        });
        guests.resize(40);
        for (size_t i = 0; i < guests.size(); ++i) guests[i].id = uint16_t(100 + i);
        page().select_report(Page::complaints_report);
    }
    // A new visitor of the firm's zoo reports a complaint, about the named animal for UNHAPPYA.
    Opinion* report(const char* kind, const char* animal = "Stripes", Firm* to = nullptr) {
        test::OpinionGuest& g = guests.at(next_guest++);
        g.zoo_firm = to ? to : firm;
        Subject subject;
        subject.name = animal;
        return opinion_list.record_opinion(opinion_kind_id(kind), g, &subject);
    }
    using Key = std::tuple<uint16_t, uint8_t, std::string>;
    // The report firm's opinions counted by kind, level and text.
    static std::map<Key, int> counted_apart() {
        std::map<Key, int> out;
        const Firm* f = Page::firm();
        for (int i = 1; f && i <= f->opinion_count(); ++i)
            if (const Opinion* o = f->opinion(i)) ++out[Key{o->kind, o->level, o->text()}];
        return out;
    }
    static std::map<Key, int> shown() {
        std::map<Key, int> out;
        for (const Page::ComplaintGroup& g : page().groups) {
            const Opinion* first = opinion_list.get(g.first_opinion);
            EXPECT_NE(first, nullptr);
            if (first) out[Key{g.kind, g.level, first->text()}] += g.count;
        }
        return out;
    }
    // The next tick, then the groups, their severities and order, and the count at the foot.
    void expect_current(const char* step) {
        page().process();
        EXPECT_EQ(shown(), counted_apart()) << step;
        EXPECT_EQ(page().groups.size(), counted_apart().size()) << step;
        for (const Page::ComplaintGroup& g : page().groups)
            EXPECT_EQ(g.severity, std::clamp(int(g.seriousness) * g.count, 10, 100)) << step;
        for (size_t i = 1; i < page().groups.size(); ++i)
            EXPECT_FALSE(Page::compare_complaints(page().groups[i], page().groups[i - 1])) << step << " " << i;
        const Firm* f = Page::firm();
        EXPECT_EQ(page().opinions_now, f ? f->opinion_count() : 0) << step;
        EXPECT_EQ(page().complaints_slider.range, std::max(0, int(page().groups.size()) + 3 - 11)) << step;
    }
    struct Subject : OpinionSubject {
        std::string name;
        const char* display_name() const override { return name.c_str(); }
        const void* expression_context() const override { return nullptr; }
    };
    UnitScriptsInstalled expressions;
    std::vector<test::OpinionGuest> guests;
    size_t next_guest = 0;
};

TEST_F(ComplaintsWhileOpen, EachTickShowsTheFirmsOpinionsAsTheyAre) {
    for (const char* animal : {"Stripes", "Stripes", "Stripes", "Dotty"})
        ASSERT_NE(report("UNHAPPYA", animal), nullptr);
    report("FEE");
    report("FEE");
    expect_current("first opinions");

    // New complaints join their groups or make new ones.
    report("NO_SEAT");
    report("FEE");
    report("UNHAPPYA", "Dotty");
    expect_current("more complaints");
    expect_current("nothing changed");

    // One taken back through the firm.
    const uint16_t fee = firm->opinion(5)->id;
    firm->withdraw_opinion(fee);
    expect_current("a complaint withdrawn");

    // The last complaint goes from the firm and the list, and a complaint of another kind takes its id and
    // its place: the firm's ids read as before.
    const std::vector<uint16_t> before = firm->opinion_ids;
    Opinion* last = firm->opinion(firm->opinion_count());
    const uint16_t id = last->id;
    firm->withdraw_opinion(id);
    opinion_list.remove(last);
    Opinion* taker = report("NO_SEAT");
    ASSERT_NE(taker, nullptr);
    ASSERT_EQ(taker->id, id);
    ASSERT_EQ(firm->opinion_ids, before);
    expect_current("an id taken over");

    // The list written over in place.
    firm->opinion_ids.erase(firm->opinion_ids.begin());
    expect_current("the first id dropped from the list in place");
    firm->opinion_ids.push_back(firm->opinion_ids.front());
    expect_current("an id added to the list in place");
}

TEST_F(ComplaintsWhileOpen, AnotherReportFirmShowsItsOwnComplaints) {
    report("FEE");
    report("UNHAPPYA", "Stripes");
    report("NO_SEAT", "", other_firm);
    report("NO_SEAT", "", other_firm);
    expect_current("the first firm");
    report_panel.report_firm = other_zoo->firm_id;
    expect_current("the other firm");
    ASSERT_EQ(page().groups.size(), 1u);
    EXPECT_EQ(page().groups[0].count, 2);
    report_panel.report_firm = zoo->firm_id;
    report("FEE");
    expect_current("back on the first firm");
    report_panel.report_firm = 999;
    expect_current("no firm");
    EXPECT_TRUE(page().groups.empty());
}

TEST_F(ComplaintsReport, NoFirmOrNoOpinionsLeaveOnlyTheHeadings) {
    page().rebuild();
    EXPECT_TRUE(page().groups.empty());
    EXPECT_EQ(page().opinions_now, 0);
    EXPECT_EQ(page().complaints_slider.range, 0);
    report_panel.report_firm = 999; // names no firm of the group
    page().rebuild();
    EXPECT_TRUE(page().groups.empty());
    EXPECT_EQ(page().opinions_now, 0);
    // The reports draw their frames without figures.
    for (int16_t r : {Page::zoo_rating_report, Page::sales_report, Page::income_report, Page::graph_report,
                      Page::complaints_report}) {
        page().report = r;
        EXPECT_EQ(page().run_draw(), 1) << r;
    }
}

} // namespace
