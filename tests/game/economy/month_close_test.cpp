/*
 * Checks what happens to the books of firms and groups when a month or a year closes. Bookings
 * gather in the running month, the monthly close pushes them one place back in the history, and
 * the yearly close turns this year's sums into last year's. Firms close before groups, because a
 * firm's close still books on its group. Other tests cover sums over completed months and the
 * figures blended between last month and this one by the time of day.
 */
#include "tests/game/economy/economy_fixture.h"

namespace {

using MonthClose = test::Economy;

// The clock's day roll-over: every firm's close, then every group's, then the year closes in January.
void close_month(uint32_t& month) {
    // The firms go first because their close books advertising on the group. In the opposite order
    // that cost would fall into the group's next month.
    firm_array.monthly();
    group_array.monthly();
    // Month 12 gives 12 % 12 + 1 = 1, so the yearly close runs on the step into January, after the
    // monthly closes. Starting from month 1, that is after the 12th and the 24th call.
    month = month % 12 + 1;
    ++game_clock.day;
    if (month == 1) {
        firm_array.yearly();
        group_array.yearly();
    }
}

// Each month's sales differ (100, 200, up to 2400), so a value that lands in the wrong month
// cannot pass by chance.
TEST_F(MonthClose, ATwoYearRunRollsCarriedAndPerMonthSeries) {
    Firm& firm = firm_in_group(50000.0f);
    Group& group = group_of(firm);
    // Nothing to recount: the close's rating keeps the cached counts (the overall rating it computes anew).
    firm.state = 0;
    uint32_t month = 1;
    float first_year_sales = 0;
    for (int k = 1; k <= 24; ++k) {
        const float sales = 100.0f * static_cast<float>(k);
        firm.add_income(ledger_sales, sales);
        group.add_income(ledger_sales, sales);
        firm.add_expense(ledger_wages, 10.0f);
        group.add_expense(ledger_wages, 10.0f);
        firm.add_admissions(10.0f, k);
        firm.ratings[rating_reserved].current() = static_cast<float>(k);
        firm.animal_counts.current() = static_cast<uint16_t>(k);
        if (k <= 12) first_year_sales += sales;
        // The year's sum is read before the close, since closing month 12 also ends the year and
        // clears it. It should be 100 * (1 + ... + 12) = 7800.
        if (k == 12) {
            EXPECT_FLOAT_EQ(firm.year_category(ledger_sales), first_year_sales);
        }
        close_month(month);
        // Carried: the closing value stays in the running month and sits in the month before.
        EXPECT_FLOAT_EQ(firm.ratings[rating_reserved].at(0), static_cast<float>(k));
        EXPECT_FLOAT_EQ(firm.ratings[rating_reserved].at(-1), static_cast<float>(k));
        EXPECT_EQ(firm.animal_counts.at(0), k);
        // Per month: the running month starts at 0, the closed one is in entry 118.
        EXPECT_EQ(firm.admitted.at(0), 0);
        EXPECT_EQ(firm.admitted.at(-1), k);
        EXPECT_FLOAT_EQ(firm.income(0), 0.0f);
        EXPECT_FLOAT_EQ(firm.income(-1), sales);
        EXPECT_FLOAT_EQ(group.income(-1), sales);
        EXPECT_FLOAT_EQ(group.net_cash_flow(-1), sales - 10.0f);
        EXPECT_FLOAT_EQ(group.net_cash_flow(0), 0.0f);
        EXPECT_FLOAT_EQ(firm.last_month_category(ledger_sales), sales);
        EXPECT_FLOAT_EQ(firm.month_category(ledger_sales), 0.0f);
        EXPECT_FLOAT_EQ(firm.categories[ledger_sales].at(0), 0.0f);
    }
    // Each closed month sits at its place in the history.
    for (int back = 1; back <= 24; ++back) {
        // One month back is month 24 with 100 * (25 - 1) = 2400 and 24 months back is month 1 with
        // 100. Profit is the same less the 10 of wages.
        EXPECT_FLOAT_EQ(firm.income(-back), 100.0f * static_cast<float>(25 - back)) << back;
        EXPECT_FLOAT_EQ(firm.profit(-back), 100.0f * static_cast<float>(25 - back) - 10.0f) << back;
    }
    // The oldest entry lies 119 months back and is still empty after 24 closes. One step further
    // is past the array and must read as 0.
    EXPECT_FLOAT_EQ(firm.income(-119), 0.0f);
    EXPECT_FLOAT_EQ(firm.income(-120), 0.0f) << "outside the history";
    // The year closes ran after months 12 and 24: the second year is last year, this year is empty.
    float second_year_sales = 0;
    // Months 13 to 24 add up to 100 * 222 = 22200.
    for (int k = 13; k <= 24; ++k) second_year_sales += 100.0f * static_cast<float>(k);
    EXPECT_FLOAT_EQ(firm.last_year_category(ledger_sales), second_year_sales);
    EXPECT_FLOAT_EQ(group.last_year_category(ledger_sales), second_year_sales);
    // Twelve months of wages at 10 each, from the second year alone.
    EXPECT_FLOAT_EQ(firm.last_year_expense(), 120.0f);
    EXPECT_FLOAT_EQ(firm.year_income(), 0.0f);
    // The group's cash took every booking and nothing else.
    float all_sales = first_year_sales + second_year_sales;
    // Sales of 7800 + 22200 less 24 * 10 of wages leave 50000 + 30000 - 240 = 79760. Nothing was
    // bought, so the asset total equals the cash.
    EXPECT_FLOAT_EQ(group.cash(), 50000.0f + all_sales - 240.0f);
    EXPECT_FLOAT_EQ(group.asset_total.at(0), group.cash());
}

TEST_F(MonthClose, CategoryMonthsSumsTheCompletedMonthsBeforeTheRunningOne) {
    Firm& firm = firm_in_group(0.0f);
    MonthHistory& h = firm.categories[ledger_research];
    // Entry k holds k + 1, so the last completed month holds 119 and the running month 120. A sum
    // that wrongly took in the running month would be off by 120.
    for (int k = 0; k < MonthHistory::months; ++k) h.values[k] = static_cast<float>(k + 1);
    EXPECT_FLOAT_EQ(firm.category_months(ledger_research, 0), 0.0f);
    EXPECT_FLOAT_EQ(firm.category_months(ledger_research, -3), 0.0f);
    EXPECT_FLOAT_EQ(firm.category_months(ledger_research, 1), 119.0f);
    EXPECT_FLOAT_EQ(firm.category_months(ledger_research, 2), 119.0f + 118.0f);
    EXPECT_FLOAT_EQ(firm.category_months(ledger_research, 119), 119.0f * 120.0f / 2.0f);
    // A request for more months than the history holds is cut to the 119 completed ones, giving
    // 7140. Zero or negative counts give 0.
    EXPECT_FLOAT_EQ(firm.category_months(ledger_research, 500), 119.0f * 120.0f / 2.0f);
    // Research is an expense category, so its history feeds the sum of expenses and leaves that of
    // incomes at 0.
    EXPECT_FLOAT_EQ(firm.expense_months(1), 119.0f);
    EXPECT_FLOAT_EQ(firm.income_months(1), 0.0f);
}

// A moment on the game clock and the weight this month should get there. Last month gets the rest,
// 1 minus the weight.
struct BlendCase {
    const char* name;
    uint32_t day;
    float minutes;
    float expected;
};

class DayBlend : public test::Economy, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(DayBlend, BlendsThisAndLastMonthByTheMinutesOfTheDay) {
    Firm& firm = firm_in_group(0.0f);
    Group& group = group_of(firm);
    // The cases use days 99 to 101 around this start day. On it or before it this month counts in
    // full, whatever the minutes say.
    game_clock.start_day = 100;
    for (Ledger* l : {static_cast<Ledger*>(&firm), static_cast<Ledger*>(&group)}) {
        l->last_month[ledger_sales] = 400.0f;
        l->this_month[ledger_sales] = 1000.0f;
        l->last_month[ledger_wages] = 200.0f;
        l->this_month[ledger_wages] = 600.0f;
    }
    // Visitor spending takes last month from the history entry just before the running one and
    // this month from the running mean of the departures.
    group.departed_spending.values[MonthHistory::now - 1] = 4.0f;
    group.departures.mean_spending = 10.0f;
    game_clock.day = GetParam().day;
    game_clock.minutes = GetParam().minutes;
    const float e = GetParam().expected; // the blend weight of this month
    // At a weight of 0.5 income is 500 + 200 = 700, expense 300 + 100 = 400 and visitor spending 5
    // + 2 = 7.
    EXPECT_FLOAT_EQ(firm.day_blended_income(), 1000.0f * e + 400.0f * (1 - e));
    EXPECT_FLOAT_EQ(firm.day_blended_expense(), 600.0f * e + 200.0f * (1 - e));
    EXPECT_FLOAT_EQ(group.day_blended_income(), 1000.0f * e + 400.0f * (1 - e));
    EXPECT_FLOAT_EQ(group.day_blended_visitor_spending(), 10.0f * e + 4.0f * (1 - e));
}

// After the start day the weight is the minutes divided by the 1440 of a full day, so 720 gives
// 0.5.
INSTANTIATE_TEST_SUITE_P(Times, DayBlend,
                         ::testing::Values(BlendCase{"DayStart", 101, 0.0f, 0.0f},
                                           BlendCase{"MidDay", 101, 720.0f, 0.5f},
                                           BlendCase{"DayEnd", 101, 1440.0f, 1.0f},
                                           BlendCase{"OnTheStartDate", 100, 720.0f, 1.0f},
                                           BlendCase{"BeforeTheStartDate", 99, 0.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonthClose, TheFirmBooksItsAdvertisingInTheNewMonthAndTheGroupInTheClosingOne) {
    Firm& firm = firm_in_group(1000.0f);
    Group& group = group_of(firm);
    firm.advertising_spend = 75.0f;
    // The firm has already moved to its new month when the spend is booked, while the group's
    // month is still open. The spend is then reset so that the next close does not charge it
    // again.
    firm_array.monthly();
    EXPECT_FLOAT_EQ(firm.month_category(ledger_advertising), 75.0f);
    EXPECT_FLOAT_EQ(firm.advertising_spend, 0.0f);
    EXPECT_FLOAT_EQ(group.month_category(ledger_advertising), 75.0f);
    // The group's own close now carries the 75 into its last month. Its cash paid once, 1000 - 75
    // = 925.
    group_array.monthly();
    EXPECT_FLOAT_EQ(group.last_month_category(ledger_advertising), 75.0f);
    EXPECT_FLOAT_EQ(group.month_category(ledger_advertising), 0.0f);
    EXPECT_FLOAT_EQ(group.cash(), 925.0f);
}

} // namespace
