#include "data/game_play_res.h"
#include "game/economy/economy_constants.h"
#include "game/economy/group.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

namespace {

class DemoEconomyConstants : public ::testing::Test {
protected:
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        read_firm_constants();
        read_group_constants();
        read_economy_constants();
    }
    void TearDown() override {
        game_play_res.release();
        group_array.clear();
    }
    test::GameDataRoot root;
};

TEST_F(DemoEconomyConstants, EveryKeyIsReadWithItsType) {
    EXPECT_FLOAT_EQ(firm_constants.standard_fee, 12.0f);
    EXPECT_FLOAT_EQ(firm_constants.max_fee, 40.0f);
    EXPECT_FLOAT_EQ(firm_constants.complaint_decay, 2.0f);
    EXPECT_EQ(firm_constants.max_messages, 50);
    EXPECT_EQ(firm_constants.applicant_renewal, 720);
    EXPECT_FLOAT_EQ(firm_constants.departed_blend, 0.1f);
    EXPECT_EQ(firm_constants.max_animal_records, 100);
    EXPECT_FLOAT_EQ(firm_constants.min_unlock_happiness, 80.0f);
    EXPECT_FLOAT_EQ(group_constants.credit_asset_base, 10000.0f);
    EXPECT_FLOAT_EQ(group_constants.credit_multiplier, 0.5f);
    EXPECT_FLOAT_EQ(economy_constants.path_cost, 10.0f);
    EXPECT_FLOAT_EQ(economy_constants.item_maintenance, 0.02f);
    EXPECT_FLOAT_EQ(economy_constants.health_excellent, 100.0f);
    EXPECT_FLOAT_EQ(economy_constants.health_weak, 30.0f);
    EXPECT_FLOAT_EQ(economy_constants.very_sick_resale, 0.2f);
}

TEST_F(DemoEconomyConstants, AScenarioStartCanTakeAModestLoanAndCarryItsInterest) {
    // The hardest demo scenario starts with 30,000; the easiest with 80,000.
    Group& poor = *group_array.get(group_array.add(30000.0f));
    Group& rich = *group_array.get(group_array.add(80000.0f));
    EXPECT_FLOAT_EQ(poor.credit_available(), 20000.0f);
    EXPECT_FLOAT_EQ(rich.credit_available(), 45000.0f);
    // A park of items worth the starting cash pays 2 % of it a month in maintenance: well below the loan.
    EXPECT_LT(30000.0f * economy_constants.item_maintenance, poor.credit_available() / 10.0f);
}

} // namespace
