/*
 * Loads the demo game data and checks the economy constants read from it. One test compares values
 * and types, one confirms that the numbers make a playable start, and one damages the loaded text
 * to see the reader complain. The data must be loaded before the read functions run, and they copy
 * it into global constants, so a changed entry has no effect until they run again.
 */
#include "data/game_play_res.h"
#include "game/economy/economy_constants.h"
#include "game/economy/group.h"
#include "tests/support/platform/test_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
    // As a member, it is constructed before SetUp runs, so it is in place when the resource is
    // opened.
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
    // Credit is (10000 + cash) × 0.5 without property or loan: 40000 gives 20000 and 90000 gives
    // 45000.
    EXPECT_FLOAT_EQ(poor.credit_available(), 20000.0f);
    EXPECT_FLOAT_EQ(rich.credit_available(), 45000.0f);
    // A park of items worth the starting cash pays 2 % of it a month in maintenance: well below the loan.
    EXPECT_LT(30000.0f * economy_constants.item_maintenance, poor.credit_available() / 10.0f);
}

// Gives a key of the loaded constants another value text.
void set_value(const char* section, const char* key, const char* value) {
    // Changes the entries in memory only, and an unknown section or key changes nothing without
    // notice. The copy leaves the last byte of the value alone, so a terminator there survives a
    // long text.
    for (GamePlaySection* s : game_play_res.sections)
        if (std::strcmp(s->name, section) == 0)
            for (GamePlayEntry* e : s->entries)
                if (std::strcmp(e->key, key) == 0) std::strncpy(e->value, value, sizeof e->value - 1);
}

TEST_F(DemoEconomyConstants, RatingsThatWouldDivideByZeroAreReported) {
    test::ScriptedDialogs boxes;
    // SetUp read the constants before the dialogs were captured, so they are read again to show
    // that unchanged data raises no box.
    read_firm_constants();
    EXPECT_EQ(boxes.shown_count(), 0u) << "the demo data is sound";
    set_value("FIRMRATI", "MAXFEE", "0.0");
    set_value("FIRMRATI", "RatinTWF", "0");
    read_firm_constants();
    ASSERT_EQ(boxes.shown_count(), 2u);
    EXPECT_NE(boxes.text(0).find("MINFEE equals MAXFEE"), std::string::npos) << boxes.text(0);
    EXPECT_NE(boxes.text(1).find("weights sum to 0"), std::string::npos) << boxes.text(1);
}

} // namespace
