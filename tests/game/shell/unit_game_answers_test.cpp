// The game's answers to the units: a rider's fare and a theft's loss booked on the zoo's firm and its group.
#include "game/shell/unit_game_answers.h"

#include "tests/game/economy/economy_fixture.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

namespace {

class RideFares : public test::Economy {
protected:
    void TearDown() override {
        zoo_list.clear();
        test::Economy::TearDown();
    }
};

struct FareCase {
    const char* name;
    int kind;
};

class RideFareKinds : public RideFares, public ::testing::WithParamInterface<FareCase> {};

TEST_P(RideFareKinds, CountTheRiderAndBookTheFareOnTheFirmAndItsGroup) {
    Firm& firm = firm_in_group(100);
    Zoo* zoo = zoo_list.add(nullptr, 1, 8, 8);
    ASSERT_NE(zoo, nullptr);
    zoo->firm_id = firm.id;
    UnitGameAnswers answers;
    answers.book_ride(*zoo, GetParam().kind, 4.5f);
    answers.book_ride(*zoo, GetParam().kind, 4.5f);
    const bool train = GetParam().kind == 0;
    for (Ledger* l : {static_cast<Ledger*>(&firm), static_cast<Ledger*>(&group_of(firm))}) {
        EXPECT_FLOAT_EQ(l->month_category(1), 9.0f);
        EXPECT_EQ(l->train_rides_total, train ? 2u : 0u);
        EXPECT_EQ(l->boat_rides_total, train ? 0u : 2u);
        EXPECT_FLOAT_EQ((train ? l->train_fares : l->boat_fares).current(), 9.0f);
        EXPECT_EQ((train ? l->train_rides : l->boat_rides).current(), 2);
        EXPECT_EQ((train ? l->boat_rides : l->train_rides).current(), 0);
    }
    EXPECT_FLOAT_EQ(group_of(firm).cash(), 109.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RideFareKinds, ::testing::Values(FareCase{"Train", 0}, FareCase{"Boat", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A zoo without a firm books nothing; with one, the loss is an expense of category 11 on the firm and its
// group, and the group's cash falls by it.
TEST_F(RideFares, ATheftIsAnExpenseOfTheFirmAndItsGroup) {
    Firm& firm = firm_in_group(100);
    Zoo* zoo = zoo_list.add(nullptr, 1, 8, 8);
    ASSERT_NE(zoo, nullptr);
    UnitGameAnswers answers;
    answers.book_theft(*zoo, 7.5f);
    EXPECT_FLOAT_EQ(firm.month_category(11), 0.0f);
    zoo->firm_id = firm.id;
    answers.book_theft(*zoo, 7.5f);
    for (Ledger* l : {static_cast<Ledger*>(&firm), static_cast<Ledger*>(&group_of(firm))}) {
        EXPECT_FLOAT_EQ(l->month_category(11), 7.5f);
        EXPECT_FLOAT_EQ(l->month_category(1), 0.0f);
    }
    EXPECT_FLOAT_EQ(group_of(firm).cash(), 92.5f);
}

} // namespace
