/*
 * Checks how money booked on a firm and on its group shows up in the ledger's month, year and
 * history figures, in the account balances and in the asset total. Firm and group share the Ledger
 * base but are booked by separate calls, so the tests book on both and then read both. Income and
 * expense move the group's cash and leave the firm's accounts alone, while asset calls change the
 * accounts of either. Later tests cover the profit ratio, unlimited cash, transfers between
 * accounts and the statistics kept beside the money.
 */
#include "tests/game/economy/economy_fixture.h"

namespace {

// One row of the table below. The flag picks add_income or add_expense for the category number,
// and the name becomes the test's suffix, so it has to be unique within the suite.
struct Booking {
    const char* name;
    bool income;
    int category;
};

class LedgerBooking : public test::Economy, public ::testing::WithParamInterface<Booking> {};

// The same amount is booked on firm and group by two calls. Each ledger must then show it once, so
// a booking that also passed itself on from firm to group would show up here as 500 instead of
// 250.
TEST_P(LedgerBooking, GoesToItsCategoryOnFirmAndGroupAndOnlyTheGroupCashMoves) {
    const Booking& b = GetParam();
    Firm& firm = firm_in_group(20000.0f);
    Group& group = group_of(firm);
    const float x = 250.0f;
    if (b.income) {
        firm.add_income(b.category, x);
        group.add_income(b.category, x);
    } else {
        firm.add_expense(b.category, x);
        group.add_expense(b.category, x);
    }
    // A write-off is left out of the month's category figure but still reaches the year, the
    // category's history and the month's total expense, so only the two month checks below use
    // this value.
    const float in_month = b.category == ledger_written_off ? 0.0f : x;
    // The casts give both pointers one type, without which the braced list could not be deduced
    // for the loop.
    for (Ledger* l : {static_cast<Ledger*>(&firm), static_cast<Ledger*>(&group)}) {
        EXPECT_FLOAT_EQ(l->month_category(b.category), in_month);
        EXPECT_FLOAT_EQ(l->year_category(b.category), x);
        EXPECT_FLOAT_EQ(l->categories[b.category].current(), x);
        EXPECT_FLOAT_EQ(l->income(0), b.income ? x : 0.0f);
        EXPECT_FLOAT_EQ(l->expense(0), b.income ? 0.0f : x);
        EXPECT_FLOAT_EQ(b.income ? l->month_income() : l->month_expense(), in_month);
        EXPECT_FLOAT_EQ(b.income ? l->year_income() : l->year_expense(), x);
        // Catches an amount that lands in a second category as well as its own.
        for (int c = 0; c < ledger_category_count; ++c) {
            if (c != b.category) {
                EXPECT_FLOAT_EQ(l->year_category(c), 0.0f) << c;
            }
        }
    }
    // With 20000 to start, an income row ends at 20250 and an expense row at 19750.
    EXPECT_FLOAT_EQ(group.cash(), b.income ? 20000.0f + x : 20000.0f - x);
    EXPECT_FLOAT_EQ(group.net_cash_flow(0), b.income ? x : -x);
    EXPECT_FLOAT_EQ(group.operating_net_history.current(), b.income ? x : -x);
    // Booking income or expense on a firm is a record only, so both its accounts stay at zero.
    EXPECT_FLOAT_EQ(firm.accounts[0], 0.0f);
    EXPECT_FLOAT_EQ(firm.accounts[1], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Categories, LedgerBooking,
                         ::testing::Values(Booking{"sales", true, 0}, Booking{"admissions", true, 1},
                                           Booking{"donations", true, 2}, Booking{"goods_cost", false, 3},
                                           Booking{"wages", false, 4}, Booking{"running", false, 5},
                                           Booking{"research", false, 6}, Booking{"advertising", false, 7},
                                           Booking{"maintenance", false, 8}, Booking{"written_off", false, 9},
                                           Booking{"building", false, 10}, Booking{"other", false, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

using LedgerRules = test::Economy;

// Compares whole images instead of single fields, so a change anywhere in the saved record fails
// the test.
TEST_F(LedgerRules, ABookingOfZeroChangesNothingNotEvenTheProfitRatio) {
    Firm& firm = firm_in_group(1000.0f);
    Group& group = group_of(firm);
    firm.add_income(0, 100.0f);
    group.add_income(0, 100.0f);
    firm.profit_ratio.current() = 0.25f; // a stale ratio that a booking would recompute
    // The images are taken after the stale ratio is set. With 100 of income and no costs a
    // recomputation would give 1, so a zero booking that went on to that step would change the
    // bytes.
    const auto firm_before = image_of(firm);
    const auto group_before = image_of(group);
    firm.add_income(1, 0.0f);
    firm.add_expense(4, 0.0f);
    firm.add_asset(0, 0.0f);
    firm.move_asset(0, 1, 0.0f);
    group.add_income(1, 0.0f);
    group.add_expense(4, 0.0f);
    group.add_asset(2, 0.0f);
    group.move_asset(0, 1, 0.0f);
    EXPECT_EQ(image_of(firm), firm_before);
    EXPECT_EQ(image_of(group), group_before);
}

TEST_F(LedgerRules, TheWrittenOffCategoryStaysOutOfTheMonthsCategorySums) {
    Firm& firm = firm_in_group(1000.0f);
    firm.add_expense(ledger_wages, 40.0f);
    firm.add_expense(ledger_written_off, 60.0f);
    // The total holds 40 + 60 = 100, but the month's sum over categories sees just the wages. The
    // year's sum takes both.
    EXPECT_FLOAT_EQ(firm.expense(0), 100.0f);
    EXPECT_FLOAT_EQ(firm.month_expense(), 40.0f);
    EXPECT_FLOAT_EQ(firm.year_expense(), 100.0f);
}

TEST_F(LedgerRules, TheProfitRatioAddsThisMonthsOtherCostsAndTheAlwaysEmptyWrittenOff) {
    Firm& firm = firm_in_group(1000.0f);
    firm.add_income(ledger_sales, 1000.0f);
    firm.add_expense(ledger_other, 300.0f);
    firm.add_expense(ledger_written_off, 200.0f);
    // Total expense is now 300 + 200 + 100 = 600. The ratio adds the other costs back, and would
    // add the write-off too, but that month figure stays 0, so the 200 still counts against the
    // firm.
    firm.add_expense(ledger_wages, 100.0f);
    // (300 + 0 + 1000 - 600) / 1000
    EXPECT_FLOAT_EQ(firm.profit_ratio.current(), 0.7f);
    // A firm with costs but no income keeps a ratio of 0, as there is nothing to divide by.
    Firm& other = firm_in_group(1000.0f);
    other.add_expense(ledger_wages, 100.0f);
    EXPECT_FLOAT_EQ(other.profit_ratio.current(), 0.0f) << "no income";
}

TEST_F(LedgerRules, AnUnlimitedGroupKeepsItsMillionAndStillRecordsTheExpense) {
    // Starting cash above one million marks the group as unlimited and is cut to exactly one
    // million. The extra 1 here is what crosses the limit.
    const uint16_t id = group_array.add(1000001.0f);
    Group& group = *group_array.get(id);
    EXPECT_EQ(group.unlimited_cash, 1);
    EXPECT_FLOAT_EQ(group.cash(), 1000000.0f);
    group.add_expense(ledger_building, 50.0f);
    EXPECT_FLOAT_EQ(group.cash(), 1000000.0f);
    EXPECT_FLOAT_EQ(group.asset_total.current(), 1000000.0f);
    // The expense still reaches the ledger although no cash left the group.
    EXPECT_FLOAT_EQ(group.month_expense(), 50.0f);
    group.add_income(ledger_sales, 5000.0f);
    EXPECT_FLOAT_EQ(group.cash(), 1000000.0f);
    EXPECT_LE(group.capped_cash.current(), 1000000.0f);

    // Exactly one million is still ordinary money, so this group pays and ends at 1000000 - 50 =
    // 999950.
    const uint16_t plain = group_array.add(1000000.0f);
    EXPECT_EQ(group_array.get(plain)->unlimited_cash, 0);
    group_array.get(plain)->add_expense(ledger_building, 50.0f);
    EXPECT_FLOAT_EQ(group_array.get(plain)->cash(), 999950.0f);
}

TEST_F(LedgerRules, AFirmWithUnlimitedCashLeavesAccountZeroOutOfItsAssetTotal) {
    Firm& firm = firm_in_group(1000.0f);
    // The flag is set by hand on the firm. Account 0 goes on recording its 500, but the asset
    // total skips it and counts the 200 in account 1.
    firm.unlimited_cash = 1;
    firm.add_asset(0, 500.0f);
    EXPECT_FLOAT_EQ(firm.asset_total.current(), 0.0f);
    firm.add_asset(1, 200.0f);
    EXPECT_FLOAT_EQ(firm.asset_total.current(), 200.0f);
    EXPECT_FLOAT_EQ(firm.accounts[0], 500.0f);
}

TEST_F(LedgerRules, TheWorldsTransferRunsFromItsFirstAccountToItsSecond) {
    Firm& firm = firm_in_group(1000.0f);
    // The calls go through the ZooAccounts base, and firm and group each need their own, since a
    // transfer on one does not reach the other.
    ZooAccounts& accounts = firm;
    ZooAccounts& group_accounts = group_of(firm);
    // The world buys an item as move_asset(0, 1, price) and sells it back as move_asset(1, 0, price).
    accounts.move_asset(0, 1, 300.0f);
    group_accounts.move_asset(0, 1, 300.0f);
    // The firm's accounts start at zero, so account 0 goes negative. The group starts with 1000,
    // and its total stays 1000 because a transfer only shifts money between its accounts.
    EXPECT_FLOAT_EQ(firm.accounts[0], -300.0f);
    EXPECT_FLOAT_EQ(firm.accounts[1], 300.0f);
    EXPECT_FLOAT_EQ(group_of(firm).cash(), 700.0f);
    EXPECT_FLOAT_EQ(group_of(firm).accounts[1], 300.0f);
    EXPECT_FLOAT_EQ(group_of(firm).asset_total.current(), 1000.0f);
    // Selling back on the group alone gives 700 + 100 = 800 in cash and leaves 300 - 100 = 200 in
    // account 1.
    group_accounts.move_asset(1, 0, 100.0f);
    EXPECT_FLOAT_EQ(group_of(firm).cash(), 800.0f);
    EXPECT_FLOAT_EQ(group_of(firm).accounts[1], 200.0f);
}

TEST_F(LedgerRules, StatisticsBesideTheLedgerCountAdmissionsRidesAndGoods) {
    Firm& firm = firm_in_group(1000.0f);
    // The price is per visitor, so the revenue is 12 * 3 + 12 * 2 = 60 for 5 admissions.
    firm.add_admissions(12.0f, 3);
    firm.add_admissions(12.0f, 2);
    EXPECT_EQ(firm.admitted.current(), 5);
    EXPECT_EQ(firm.admitted_total, 5u);
    EXPECT_FLOAT_EQ(firm.admission_revenue.current(), 60.0f);
    // The first argument picks the ride: 0 counts as a train ride and 1 as a boat ride, each with
    // its own fares.
    firm.add_ride(0, 4.0f);
    firm.add_ride(1, 3.0f);
    firm.add_ride(1, 3.0f);
    EXPECT_EQ(firm.train_rides.current(), 1);
    EXPECT_FLOAT_EQ(firm.train_fares.current(), 4.0f);
    EXPECT_EQ(firm.boat_rides.current(), 2);
    EXPECT_FLOAT_EQ(firm.boat_fares.current(), 6.0f);
}

// The tables have 72 entries, so 71 is the last valid index. Both 72 and 400 must be dropped
// without growing a table, because the saved image has a fixed size.
TEST_F(LedgerRules, PerSubspeciesCountsOutsideTheTablesAreCountedNowhere) {
    Firm& firm = firm_in_group(1000.0f);
    firm.count_birth(71);
    firm.count_birth(72);
    firm.count_birth(0);
    firm.count_sale(71, true, 500.0f, 1);
    firm.count_sale(400, false, 500.0f, 1);
    EXPECT_EQ(firm.births[71], 1u);
    EXPECT_EQ(firm.births.size(), 72u);
    EXPECT_FLOAT_EQ(firm.adult_proceeds[71], 500.0f);
    EXPECT_EQ(firm.adults_sold[71], 1u);
    EXPECT_EQ(firm.young_sold.size(), 72u);
    EXPECT_EQ(image_of(firm).size(), Firm::image_size);
}

// A sale the editor's undo takes back leaves the firm's and the group's tables as they were before it.
TEST_F(LedgerRules, ASaleTakenBackLeavesTheSoldTablesAsBefore) {
    Firm& firm = firm_in_group(1000.0f);
    Group& group = *firm.group();
    for (ZooAccounts* books : {static_cast<ZooAccounts*>(&firm), static_cast<ZooAccounts*>(&group)}) {
        books->count_animal_sale(5, true, 300.0f);
        books->count_animal_sale(5, false, 120.0f);
        // Only the young animal's sale is undone, so the adult row of the same subspecies has to
        // keep its count and its 300.
        books->take_back_animal_sale(5, false, 120.0f);
    }
    for (const Ledger* l : {static_cast<const Ledger*>(&firm), static_cast<const Ledger*>(&group)}) {
        EXPECT_EQ(l->adults_sold[5], 1u);
        EXPECT_FLOAT_EQ(l->adult_proceeds[5], 300.0f);
        EXPECT_EQ(l->young_sold[5], 0u);
        EXPECT_FLOAT_EQ(l->young_proceeds[5], 0.0f);
    }
}

} // namespace
