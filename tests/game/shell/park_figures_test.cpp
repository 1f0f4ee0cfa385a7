// The conditions of the demo data against the names the game knows, a Harbour Park goal met on a park
// built to meet it, and the game's answers to the goal and opinion figures (the player group's month
// figures and tables, the fee constants).
#include "data/career/award_res.h"
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/game_side.h"
#include "data/living/biome_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/opinion_res.h"
#include "data/living/respond_res.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "game/economy/economy_constants.h"
#include "game/economy/group.h"
#include "game/shell/game_clock.h"
#include "game/shell/park_figures.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/script/math_expression.h"
#include "units/script/unit_scripts.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The units' script answers, noting every condition parsed and what is wrong with its names.
class CheckedScripts : public UnitScripts {
public:
    // The name check runs before the text goes to the base class, and the caller receives the base
    // class's own result, so a bad name is recorded without changing how the data loads.
    std::unique_ptr<Condition> parse_condition(ExpressionProvider provider, const char* text) override {
        ++parsed[static_cast<int>(provider)];
        for (const std::string& problem : condition_name_problems(provider, text))
            problems.push_back(std::string(text) + ": " + problem);
        return UnitScripts::parse_condition(provider, text);
    }
    // Indexed by the numeric value of ExpressionProvider, so its size must cover each value that
    // enum can pass in.
    int parsed[4] = {};
    std::vector<std::string> problems;
};

// Loads the demo tables while the checking scripts are installed. The conditions are parsed during
// the load itself, so the counts and problems are complete before a test body starts.
class DemoConditions : public testing::Test {
protected:
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        catalogue_constants.init();
        load_tbubble_constants();
        // These tables are loaded inside the callback, while the STD set is available; opinion_res
        // is loaded after the callback has returned.
        test::with_std_set([] {
            item_res.init();
            biome_res.init();
            terrain_res.init();
            mix_terrain_res.init();
            species_res.init();
            human_res.init();
            award_res.init();
            goods_res.init();
            education_res.init();
            disease_res.init();
            scenario_res.init();
            respond_res.init();
            thought_bubble_res.init(3);
            advice_res.init();
        });
        opinion_res.init();
    }
    // The tables are global, so whatever SetUp filled is emptied here for the next test.
    // game_play_res was opened first and is released last.
    void TearDown() override {
        opinion_res.deinit();
        advice_res.deinit();
        thought_bubble_res.deinit();
        respond_res.deinit();
        scenario_res.deinit();
        disease_res.deinit();
        education_res.deinit();
        goods_res.deinit();
        award_res.deinit();
        human_res.deinit();
        species_res.deinit();
        mix_terrain_res.deinit();
        terrain_res.deinit();
        biome_res.deinit();
        item_res.deinit();
        catalogue_constants.deinit();
        // Assigning a fresh value puts the loaded constants back to their defaults.
        tbubble_constants = TBubbleConstants();
        game_play_res.release();
    }

    test::GameDataRoot root;
    CheckedScripts scripts;
    // Members are built before SetUp runs, so the checker is in place when the tables load. It is
    // declared after scripts and therefore destroyed first, which keeps the installed object alive
    // for as long as it is installed.
    test::Installed<UnitScriptSide> scripts_scope{scripts};
};

// The lower bounds guard against an empty pass: if the load parsed nothing, the list of problems
// would be empty too.
TEST_F(DemoConditions, EveryNameOfEveryConditionIsKnown) {
    EXPECT_GT(scripts.parsed[static_cast<int>(ExpressionProvider::advice)], 10);
    EXPECT_GT(scripts.parsed[static_cast<int>(ExpressionProvider::zoo)], 40);
    EXPECT_GT(scripts.parsed[static_cast<int>(ExpressionProvider::unit_pair)], 5);
    EXPECT_GT(scripts.parsed[static_cast<int>(ExpressionProvider::scenario)], 20);
    // Comparing with an empty vector, not testing for emptiness, makes a failure print each
    // offending condition with its problem.
    EXPECT_EQ(scripts.problems, std::vector<std::string>{});
}

TEST_F(DemoConditions, AHarbourParkGoalIsMetOnAParkBuiltToMeetIt) {
    const ScenarioInfo* harbour = scenario_res.get_scenario(7, 1);
    ASSERT_NE(harbour, nullptr);
    // The references below index goals 1 and 2, so the test must stop here if the scenario has a
    // different number of goals.
    ASSERT_EQ(harbour->goals.size(), 3u);
    const ScenarioGoal& animals = harbour->goals[1];
    const ScenarioGoal& crowd = harbour->goals[2];
    test::SmallZoo park(32, 32);
    // Three animals of species 49 fall short and the fourth, added below, meets the goal, which
    // pins the threshold between 3 and 4.
    for (int k = 0; k < 3; ++k) park.add_unit(species_class(49), 2 + k, 2);
    EXPECT_FALSE(harbour->test_goal(animals, 0));
    park.add_unit(species_class(49), 6, 2);
    EXPECT_TRUE(harbour->test_goal(animals, 0));
    // The visitors fill rows of thirty: k = 0 to 29 stand at z 10, and k = 30 to 49 at z 11 with x
    // 0 to 19. The fifty-first is put apart at z 20.
    for (int k = 0; k < 50; ++k) park.add_unit(UnitClass::visitor, k % 30, 10 + k / 30);
    EXPECT_FALSE(harbour->test_goal(crowd, 0)) << "fifty are not more than fifty";
    park.add_unit(UnitClass::visitor, 5, 20);
    EXPECT_TRUE(harbour->test_goal(crowd, 0));
    // A rival's park counts for nothing.
    test::SmallZoo rival(8, 8);
    // The goal is already met by the four animals of the first park, so this checks that another
    // group's zoo does not disturb the answer.
    rival.zoo.group_id = 2;
    for (int k = 0; k < 5; ++k) rival.add_unit(species_class(49), k, 1);
    EXPECT_TRUE(harbour->test_goal(animals, 0));
}

// The shell's minute of the day: the game clock's.
class ClockMinutes : public GameSide {
public:
    float minute_of_day() override { return game_clock.minutes; }
};

// The game's answers over a real group and the game clock.
class GameFigures : public testing::Test {
protected:
    ClockMinutes minutes;
    test::Installed<GameSide> minutes_scope{minutes};

    // The day equals start_day, which is what makes the figures treat this as the first month.
    // Minute 720 is half of a 1440-minute day, so a blend of two months weighs both equally.
    void SetUp() override {
        install_park_figures();
        game_clock.start_day = 100;
        game_clock.day = 100;
        game_clock.minutes = 720;
    }
    // The groups, the clock and the firm constants are globals that the tests change, so each goes
    // back to its default state.
    void TearDown() override {
        uninstall_park_figures();
        group_array.clear();
        game_clock = GameClock();
        firm_constants = FirmConstants();
    }
    // Parses and evaluates in one go, so each call sees the state of the groups and the clock at
    // that moment. The flag is handed on to evaluate and chooses how a month figure is read.
    static double goal(const char* text, uint8_t flag = 0) {
        MXScenario e;
        e.parse(text);
        return e.evaluate(flag);
    }
};

// No group has been added, so the lookup behind each of these names finds none and must still give
// a number.
TEST_F(GameFigures, WithoutAGroupTheGroupFiguresReadZero) {
    EXPECT_EQ(goal("monthly_revenue + total_loan + visitor_count_so_far + animal_born_count(1)"), 0);
}

TEST_F(GameFigures, TheGroupsMonthFiguresByTheMonthFlag) {
    Group& group = *group_array.get(group_array.add(5000));
    group.add_income(0, 300);
    group.add_expense(4, 50);
    EXPECT_EQ(goal("monthly_revenue"), 300) << "the first month reads the running figure";
    // 300 of income less 50 of expense.
    EXPECT_EQ(goal("monthly_profit"), 250);
    // Closes the month: the 300 becomes the closed figure and the running one starts again, so the
    // 100 added next stands alone.
    group.monthly();
    group.add_income(0, 100);
    // Moving the day past start_day ends the first-month case; otherwise the running figure alone
    // would still be read.
    game_clock.day = 101;
    EXPECT_EQ(goal("monthly_revenue", 1), 300) << "the flag reads the closed month";
    // Half of the closed 300 and half of the running 100 give 150 + 50 = 200.
    EXPECT_EQ(goal("monthly_revenue", 0), 200) << "at minute 720 half of each";
    group.count_birth(1);
    group.count_birth(1);
    EXPECT_EQ(goal("animal_born_count(1)"), 2);
    // The indices -1 (written as a subtraction), 500 and 999 have no counts behind them and must
    // read as zero.
    EXPECT_EQ(goal("animal_born_count(0 - 1) + animal_born_count(500) + animal_sold_count(999, 1)"), 0);
}

// No group is created here: the sum, 12 + 30 = 42, comes from the zoos themselves.
TEST_F(GameFigures, TheDonationsCollectedAddUpOverTheZoos) {
    Zoo* harbour = zoo_list.add(nullptr, 1, 8, 8);
    Zoo* bay = zoo_list.add(nullptr, 1, 8, 8);
    ASSERT_TRUE(harbour && bay);
    harbour->donation_total = 12;
    bay->donation_total = 30;
    EXPECT_EQ(goal("total_donation_collected"), 42);
    // The fixture's TearDown does not touch zoo_list, so the test removes its own zoos.
    zoo_list.clear();
}

TEST_F(GameFigures, FeeConstantsAsTheFirmsHaveThem) {
    firm_constants.min_fee = 4;
    firm_constants.max_fee = 60;
    MXZoo opinion;
    opinion.parse("MIN_ADMISSION_FEE + MAX_ADMISSION_FEE");
    // Changing the fee after the parse shows when the constant is read: the result is still 4 + 60
    // = 64, where a read at evaluation would give 60.
    firm_constants.min_fee = 0;
    // Null units are acceptable because the expression names only constants.
    EXPECT_EQ(opinion.evaluate_for_pair(nullptr, nullptr), 64);
}

} // namespace
