// The month's report over a firm whose month was closed through the economy: its rows against the ledger,
// the report month from the clock with the days the averages divide by, a loss in parentheses, the firm's
// name kept out of the line's format, the idle close and what restarts it, the result screen opened once
// when flagged, the main menu refusing it, its buttons and Esc, and the world's question answered.
#include "engine/misc.h"
#include "tests/ui/centre/goals_fixture.h"
#include "ui/front/main_menu.h"
#include "view/view_park_side.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Report = EndOfMonthReport;

// Bench for the report tests. The firm's ledger, the clock and the report are shared objects, so
// each test sets what it reads: close_a_month for amounts, set_clock for the month, its days and
// the date line.
class MonthReport : public test::GoalsBench {
protected:
    void SetUp() override {
        GoalsBench::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked
        // for here.
        if (HasFatalFailure()) return;
        game_clock.base_year = 2003;
    }
    void TearDown() override {
        // The clock outlives the test, so the base year is put back before the bench is taken
        // down.
        game_clock.base_year = 0;
        GoalsBench::TearDown();
    }
    // The firm's month: sales, admissions and donations in, goods, wages and interest out, then its close.
    void close_a_month(float sales, float wages) {
        firm->add_income(ledger_sales, sales);
        firm->add_income(ledger_admissions, 1500.0f);
        firm->add_income(ledger_donations, 200.0f);
        firm->add_expense(ledger_goods_cost, 700.0f);
        firm->add_expense(ledger_wages, wages);
        firm->add_expense(ledger_other, 90.0f);
        // Must follow the bookings: the report reads last month's figures, and these become last
        // month's only at the close. The close may book amounts of its own.
        firm->monthly();
    }
    static void set_clock(uint32_t month, uint32_t year) {
        game_clock.month = month;
        game_clock.year = year;
        // The report derives its month, year and day count in run_process, not when the clock
        // changes, and does so even while closed.
        end_of_month_report.run_process();
    }
    // Expected texts go through the same formatter as the report, so the tests check the amount
    // and not the currency's style.
    static std::string money(int32_t v) { return Misc::number_text(v, 2); }
};

TEST_F(MonthReport, RowsReadLastMonthOfTheLedger) {
    close_a_month(3000.0f, 1200.0f);
    float expected[12];
    for (int c = 0; c < 12; ++c) expected[c] = firm->last_month_category(c);
    // Stops here if the close failed, since every later comparison would then be against the wrong
    // month.
    ASSERT_FLOAT_EQ(expected[ledger_sales], 3000.0f) << "the month was closed";
    const float income = 3000.0f + 1500.0f + 200.0f;
    float expense = 0;
    // Categories 0 to 2 are income and 3 to 11 expense. These are nine categories while eight
    // expense rows are listed below, so the total is checked against the categories and not
    // against the sum of its rows.
    for (int c = 3; c < 12; ++c) expense += expected[c];
    // Rows in display order, a group row before its parts and the net result in row 13. Categories
    // the test did not book take the value read back from the ledger.
    const struct {
        bool group;
        float amount;
    } want[Report::row_count] = {
        {true, income},       {false, 3000.0f},         {false, 1500.0f},     {false, 200.0f},
        {true, expense},      {false, 700.0f},          {false, 1200.0f},     {false, expected[5]},
        {false, expected[6]}, {false, expected[7]},     {false, expected[8]}, {false, expected[10]},
        {false, 90.0f},       {true, income - expense},
    };
    for (int32_t k = 0; k < Report::row_count; ++k) {
        const Report::Row row = Report::row(firm, k);
        EXPECT_EQ(row.group, want[k].group) << k;
        EXPECT_FLOAT_EQ(row.amount, want[k].amount) << k;
        EXPECT_NE(row.label[0], 0) << k;
    }
    // Without a firm a row still answers, with an amount of 0.
    EXPECT_FLOAT_EQ(Report::row(nullptr, 13).amount, 0.0f);
}

struct DaysCase {
    const char* name;
    uint32_t clock_month, clock_year;
    int32_t month, year, days;
};

// The bench is already a gtest fixture, so only the parameter interface is added to it.
class ReportMonth : public MonthReport, public ::testing::WithParamInterface<DaysCase> {};

// The report shows the month before the clock's and divides by its true length.
TEST_P(ReportMonth, IsTheMonthBeforeWithItsDays) {
    const DaysCase& c = GetParam();
    set_clock(c.clock_month, c.clock_year);
    EXPECT_EQ(end_of_month_report.report_month, c.month);
    EXPECT_EQ(end_of_month_report.report_year, c.year);
    EXPECT_EQ(Report::month_days(c.month, c.year), c.days);
    // A day more or less would make the average 96 or 103.
    EXPECT_EQ(end_of_month_report.average_text(float(c.days) * 100.0f + 10.0f), money(100));
    EXPECT_EQ(end_of_month_report.total_text(float(c.days) * 100.0f + 10.0f), money(c.days * 100 + 10));
}

// January has to step back a year as well as a month. 2100 divides by 100 but not by 400 and has
// 28 days in February, while 2000 divides by 400 and has 29.
INSTANTIATE_TEST_SUITE_P(Cases, ReportMonth,
                         ::testing::Values(DaysCase{"JanuaryShowsDecember", 1, 2005, 12, 2004, 31},
                                           DaysCase{"LeapFebruary", 3, 2004, 2, 2004, 29},
                                           DaysCase{"CenturyFebruary", 3, 2100, 2, 2100, 28},
                                           DaysCase{"FourHundredFebruary", 3, 2000, 2, 2000, 29},
                                           DaysCase{"CommonFebruary", 3, 2005, 2, 2005, 28},
                                           DaysCase{"April", 5, 2005, 4, 2005, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonthReport, ALossShowsInParentheses) {
    // The bookings alone bring 1,800 in and 9,790 out, a net of -7,990 before anything the close
    // adds.
    close_a_month(100.0f, 9000.0f);
    set_clock(6, 2005);
    const Report::Row net = Report::row(firm, 13);
    ASSERT_LT(net.amount, 0.0f);
    const std::string total = end_of_month_report.total_text(net.amount);
    EXPECT_EQ(total.front(), '(');
    // The cast drops the fraction towards zero, so a loss of 7,990.60 would read as 7,990.
    EXPECT_EQ(total, money(int32_t(net.amount)));
}

// The firm's name is an argument of the line: format marks in it stay as they are.
TEST_F(MonthReport, TheDateLineEndsWithTheFirmsNameAsItIs) {
    firm->set_name("Zoo %s %d %n");
    set_clock(1, 2005);
    const std::string line = end_of_month_report.date_line(Report::report_firm());
    const std::string name = " Zoo %s %d %n";
    // Checked first because the subtraction below is unsigned and would wrap round on a shorter
    // line.
    ASSERT_GT(line.size(), name.size());
    EXPECT_EQ(line.substr(line.size() - name.size()), name);
    // A clock at January 2005 reports December, so the line has to start with that month.
    EXPECT_EQ(line.find("Dec "), 0u) << line;
}

TEST_F(MonthReport, ClosesItselfJustOverFiftySecondsWithoutInput) {
    app_real_time_ms = 1000;
    end_of_month_report.open(0);
    ASSERT_TRUE(end_of_month_report.is_open);
    // Exactly 50,000 ms after opening is still within the wait; the report closes only once the
    // difference is greater, at 51,001.
    app_real_time_ms = 1000 + 50000;
    end_of_month_report.run_process();
    EXPECT_TRUE(end_of_month_report.is_open);
    app_real_time_ms = 1000 + 50001;
    end_of_month_report.run_process();
    EXPECT_FALSE(end_of_month_report.is_open);
    EXPECT_EQ(end_of_month_report.close_time_ms, 51001u);
}

struct RestartCase {
    const char* name;
    bool move, key;
};

class IdleRestart : public MonthReport, public ::testing::WithParamInterface<RestartCase> {};

// Input seen at 40,000 starts the wait afresh, so the report lasts to 90,000 and closes at 90,001.
// Without the restart it would have been due at 51,001.
TEST_P(IdleRestart, AMoveOrAKeyRestartsTheWait) {
    app_real_time_ms = 1000;
    end_of_month_report.open(0);
    app_real_time_ms = 40000;
    if (GetParam().move) input.mouse_x += 5;
    if (GetParam().key) input.key_value = 'a';
    end_of_month_report.run_process();
    // The key is let go before the next run, as a key still set would restart the wait again.
    input.key_value = 0;
    app_real_time_ms = 40000 + 50000;
    end_of_month_report.run_process();
    EXPECT_TRUE(end_of_month_report.is_open);
    app_real_time_ms = 40000 + 50001;
    end_of_month_report.run_process();
    EXPECT_FALSE(end_of_month_report.is_open);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleRestart,
                         ::testing::Values(RestartCase{"MouseMove", true, false}, RestartCase{"Key", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The argument of open is kept until the close, which hands it on to the result screen. Opening
// again with 0 replaces it, so the last close shows no result.
TEST_F(MonthReport, FlaggedOpensTheResultScreenOnceOnClosing) {
    end_of_month_report.open(1);
    end_of_month_report.close();
    EXPECT_TRUE(win_lose_screen.is_open);
    EXPECT_EQ(win_lose_screen.kind, 2);
    EXPECT_EQ(win_lose_screen.flag, 1);
    win_lose_screen.close();
    end_of_month_report.close();
    EXPECT_FALSE(win_lose_screen.is_open) << "a closed report closes nothing again";
    end_of_month_report.open(0);
    end_of_month_report.close();
    EXPECT_FALSE(win_lose_screen.is_open);
}

TEST_F(MonthReport, TheMainMenuRefusesAndHidesIt) {
    // The menu is a shared object: its state is faked through two fields here, and the old value
    // is restored before the last checks.
    const uint8_t was_initialised = main_menu.initialised;
    main_menu.initialised = 1;
    main_menu.is_open = 1;
    end_of_month_report.open(1);
    EXPECT_FALSE(end_of_month_report.is_open);
    main_menu.is_open = 0;
    end_of_month_report.open(1);
    ASSERT_TRUE(end_of_month_report.is_open);
    // Unlike a refused open, a menu that appears over an open report leaves it open but makes it
    // neither draw nor take input.
    main_menu.is_open = 1;
    EXPECT_EQ(end_of_month_report.draw(), 0);
    test::press_key(27);
    EXPECT_EQ(end_of_month_report.detect(0), 0);
    EXPECT_TRUE(end_of_month_report.is_open);
    main_menu.is_open = 0;
    main_menu.initialised = was_initialised;
    // The Esc pressed under the menu was not used up by the refused detect, so this call finds it
    // still waiting.
    EXPECT_EQ(end_of_month_report.detect(0), 1) << "Esc once the menu is gone";
    EXPECT_FALSE(end_of_month_report.is_open);
}

// Opening closes the centre; the okay button lies inside the rectangle that takes the click from the park.
TEST_F(MonthReport, OkayClosesAndItsClickStaysWithTheReport) {
    report_panel.open();
    ASSERT_TRUE(report_panel.is_open);
    end_of_month_report.open(0);
    EXPECT_FALSE(report_panel.is_open);
    const Button& okay = end_of_month_report.okay_button;
    // The button hangs below the box, so the report's own rectangle has to reach further down than
    // box_height; otherwise a click on the button would fall outside it.
    EXPECT_GE(okay.y2, end_of_month_report.y1 + Report::box_height) << "below the box";
    EXPECT_LE(okay.y2, end_of_month_report.y2);
    EXPECT_LE(okay.x2, end_of_month_report.x2);
    const int32_t x = (okay.x1 + okay.x2) / 2, y = (okay.y1 + okay.y2) / 2;
    end_of_month_report.run_draw();
    test::press_left(x, y);
    // An answer of 1 marks the press as taken, which keeps it from the park underneath.
    EXPECT_EQ(end_of_month_report.run_detect(0), 1) << "the press is the report's";
    // Releases the button in the shared input, so no held button is carried into the next test.
    test::hold_mouse(BUTTON_LEFT, x, y, false);
    EXPECT_FALSE(end_of_month_report.is_open);
}

TEST_F(MonthReport, TheCloseButtonClosesAndTheDrawCoversTheBox) {
    end_of_month_report.open(0);
    EXPECT_EQ(end_of_month_report.run_draw(), 1);
    EXPECT_EQ(end_of_month_report.width, Report::box_width);
    // The box is centred on the current display with integer division, so an odd remainder leaves
    // the spare pixel on the right or at the bottom.
    EXPECT_EQ(end_of_month_report.x1, (current_display.width - Report::box_width) / 2);
    EXPECT_EQ(end_of_month_report.y1, (current_display.height - Report::box_height) / 2);
    test::click_button(end_of_month_report, end_of_month_report.close_button);
    EXPECT_FALSE(end_of_month_report.is_open);
}

// The world asks before it shows the research box: held back while the report is open.
TEST_F(MonthReport, TheWorldSeesItShowing) {
    // A view built on the spot is enough, since its answer follows the shared report as it opens
    // and closes.
    ViewParkSide side;
    EXPECT_FALSE(side.end_of_month_report_showing());
    end_of_month_report.open(0);
    EXPECT_TRUE(side.end_of_month_report_showing());
    end_of_month_report.close();
    EXPECT_FALSE(side.end_of_month_report_showing());
}

} // namespace
