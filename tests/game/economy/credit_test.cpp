/*
 * Checks what a group may borrow, how borrowing and repaying move its accounts, and how loan
 * interest builds up over a month. The credit table sets accounts and constants directly and
 * compares the formula alone. The loan tests then use the fixture's base of 50000 and multiplier
 * of 2, which give an empty group a credit of 100000.
 */
#include "tests/game/economy/economy_fixture.h"

namespace {

struct CreditCase {
    const char* name;
    float cash, property, loan, base, multiplier;
    float expected;
};

class Credit : public test::Economy, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(Credit, FollowsTheCreditFormula) {
    const CreditCase& c = GetParam();
    group_constants.credit_asset_base = c.base;
    group_constants.credit_multiplier = c.multiplier;
    Group& group = *group_array.get(group_array.add(0.0f));
    group.accounts[0] = c.cash;
    group.accounts[1] = c.property;
    group.accounts[2] = c.loan;
    EXPECT_FLOAT_EQ(group.credit_available(), c.expected);
}

// The rows fit (base + cash + property - loan) × multiplier - loan, never below zero. The loan
// counts twice: in Ordinary, (10000 + 30000 + 20000 - 10000) × 0.5 = 25000, less the loan of
// 10000, leaves 15000. In LoanEatsTheMultipliedBase, 20000 - 40000 is negative and becomes 0.
INSTANTIATE_TEST_SUITE_P(Cases, Credit,
                         ::testing::Values(CreditCase{"NothingButTheBase", 0, 0, 0, 50000, 2, 100000},
                                           CreditCase{"AfterBorrowingItAll", 100000, 0, 100000, 50000, 2, 0},
                                           CreditCase{"Ordinary", 30000, 20000, 10000, 10000, 0.5f, 15000},
                                           CreditCase{"NegativeAssets", -80000, 10000, 0, 50000, 2, 0},
                                           CreditCase{"LoanAboveTheLimit", 10000, 0, 200000, 50000, 2, 0},
                                           CreditCase{"LoanEatsTheMultipliedBase", 60000, 0, 40000, 0, 1, 0},
                                           CreditCase{"NoMultiplier", 90000, 10000, 0, 50000, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

using Loans = test::Economy;

TEST_F(Loans, BorrowingIsCappedByTheCredit) {
    Group& group = *group_array.get(group_array.add(0.0f));
    EXPECT_FLOAT_EQ(group.borrow(150000.0f), 100000.0f);
    EXPECT_FLOAT_EQ(group.cash(), 100000.0f);
    EXPECT_FLOAT_EQ(group.loan(), 100000.0f);
    EXPECT_FLOAT_EQ(group.loan_history.current(), 100000.0f);
    EXPECT_FLOAT_EQ(group.credit_available(), 0.0f);
    // The whole image is compared, so a refused or negative amount may not leave a trace in any
    // written field.
    const auto before = image_of(group);
    EXPECT_FLOAT_EQ(group.borrow(10.0f), 0.0f);
    EXPECT_FLOAT_EQ(group.borrow(-10.0f), 0.0f);
    EXPECT_EQ(image_of(group), before);
}

TEST_F(Loans, RepayingIsCappedByCashAndLoan) {
    Group& group = *group_array.get(group_array.add(0.0f));
    group.accounts[0] = 3000.0f;
    group.accounts[2] = 10000.0f;
    EXPECT_FLOAT_EQ(group.repay(5000.0f), 3000.0f);
    EXPECT_FLOAT_EQ(group.cash(), 0.0f);
    EXPECT_FLOAT_EQ(group.loan(), 7000.0f);
    // The loan was put straight into the account, so the history started at 0 and records only the
    // repayment.
    EXPECT_FLOAT_EQ(group.loan_history.current(), -3000.0f);
    EXPECT_FLOAT_EQ(group.repay(100.0f), 0.0f) << "no cash";
    group.accounts[0] = 50000.0f;
    EXPECT_FLOAT_EQ(group.repay(9000.0f), 7000.0f) << "no more than the loan";
    EXPECT_FLOAT_EQ(group.loan(), 0.0f);
    EXPECT_FLOAT_EQ(group.repay(100.0f), 0.0f) << "no loan";
    EXPECT_FLOAT_EQ(group.repay(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(group.cash(), 43000.0f);
}

TEST_F(Loans, HalfHourlyInterestAddsUpToTheMonthsInterestBookedAtTheClose) {
    Group& group = *group_array.get(group_array.add(0.0f));
    group.borrow(100000.0f);
    game_clock.loan_rate = 7.5f;
    const float interest = 100000.0f * 7.5f / 1200.0f;
    EXPECT_FLOAT_EQ(group.monthly_interest(), interest);
    // The fixture makes a month one day long, so 48 half hours fill it. The interest is 100000 ×
    // 7.5 / 1200 = 625, about 13.02 per step; summing it in floats needs the small tolerance.
    for (int k = 0; k < 48; ++k) group_array.half_hourly();
    EXPECT_NEAR(group.accrued_interest, interest, interest * 1e-5f);
    group_array.monthly();
    EXPECT_NEAR(group.month_category(ledger_other), interest, interest * 1e-5f);
    EXPECT_NEAR(group.cash(), 100000.0f - interest, 0.01f);
    EXPECT_FLOAT_EQ(group.accrued_interest, 0.0f);
    EXPECT_FLOAT_EQ(group.loan_history.current(), 100000.0f) << "carried";
}

} // namespace
