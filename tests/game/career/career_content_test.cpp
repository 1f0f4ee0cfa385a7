// The career's part of the demo data in the built game folder: the PLAYER weights and the demo scenario's
// award as the award walk and the shares read it.
#include "data/career/award_res.h"
#include "data/career/scenario_res.h"
#include "data/game_play_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "game/career/player_profile.h"
#include "game/shell/game.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"

#include <gtest/gtest.h>

#include <iterator>

#include <cstring>

namespace {

// Loads the demo's resource files and checks the career numbers they hold. SetUp opens the
// game-play resource before the player constants are read, then fills the item, species, award and
// scenario tables; TearDown undoes this in reverse and puts default constants back, so that loaded
// values do not leak into later tests. One test checks the weights alone, the other checks the
// awards of the demo scenario and then puts them into a PlayerProfile to compare its shares with
// those weights.
class DemoCareer : public ::testing::Test {
protected:
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        PlayerProfile::read_constants();
        test::with_std_set([] {
            item_res.init();
            species_res.init();
            award_res.init();
            scenario_res.init();
        });
    }
    void TearDown() override {
        scenario_res.deinit();
        award_res.deinit();
        species_res.deinit();
        item_res.deinit();
        game_play_res.release();
        player_constants = PlayerConstants();
    }
    test::GameDataRoot root;
    UnitScriptsInstalled scripts;
};

TEST_F(DemoCareer, ThePlayerWeightsAreRead) {
    const PlayerConstants& k = player_constants;
    // Weights that belong together add up to 1, so parts of at most 100 each give a total of at
    // most 100.
    EXPECT_FLOAT_EQ(k.reputation_scenarios + k.reputation_awards, 1.0f);
    EXPECT_FLOAT_EQ(k.score_reputation + k.score_cash + k.score_animals, 1.0f);
    EXPECT_FLOAT_EQ(k.score_animal_value, 0.6f);
    EXPECT_FLOAT_EQ(k.score_species, 0.4f);
}

TEST_F(DemoCareer, TheDemoAwardsGrantCashThatTheSharesCountInFull) {
    struct Award {
        const char* name;
        float money;
    };
    const Award awards[] = {{"HAPPYANI", 500.0f}, {"HAPPYVIS", 1000.0f}};
    for (int variant = 1; variant <= 3; ++variant) {
        const ScenarioInfo& s = *scenario_res.get_scenario(7, variant);
        // An ASSERT, because the loop below indexes s.awards by the length of the expected table
        // and would run past a shorter list.
        ASSERT_EQ(s.awards.size(), std::size(awards)) << variant;
        for (size_t k = 0; k < std::size(awards); ++k) {
            const ScenarioAward& a = s.awards[k];
            const AwardInfo* info = award_res.get_award(a.award);
            ASSERT_NE(info, nullptr);
            EXPECT_STREQ(info->name, awards[k].name);
            EXPECT_NE(a.condition, nullptr) << "the walk evaluates it";
            EXPECT_EQ(a.gives_money, 1);
            EXPECT_FLOAT_EQ(a.money, awards[k].money);
            EXPECT_EQ(a.gives_animal, 0) << "no pair to grant";
        }
    }
    // A profile holding both awards with their cash: every award kind and all the award cash of a career.
    PlayerProfile p;
    for (const ScenarioAward& a : scenario_res.get_scenario(7, 1)->awards)
        p.awards.push_back({7, a.award, 0, 1, a.money, 0, 0});
    // 500 + 1000 from the two awards: exactly this sum makes the cash share full.
    p.cash = 1500;
    EXPECT_FLOAT_EQ(p.award_share(), 100.0f);
    // The profile has no scenario in its progress, so the award weight alone counts here; it has
    // no animals either, which leaves the score with its cash and reputation parts.
    EXPECT_FLOAT_EQ(p.reputation(), 100.0f * player_constants.reputation_awards);
    EXPECT_FLOAT_EQ(p.score(),
                    player_constants.score_cash * 100.0f + player_constants.score_reputation * p.reputation());
}

} // namespace
