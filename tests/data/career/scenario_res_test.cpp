/*
 * Feeds scenario texts written in the tests to the global scenario_res and checks the records it
 * builds: starting conditions, goals, awards, zoo slots, history length and the status of items.
 * Each test passes name and text pairs to load() and then fetches a scenario by level and variant,
 * both counted from 1. Since the catalogue is global, the fixture empties it after each test. The
 * availability tests at the end also load a small item catalogue first, because their scenario
 * lines and table rows refer to items by name.
 */
#include "data/career/scenario_res.h"

#include "tests/data/park/item_fixture.h"
#include "tests/support/units/expression_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Sections = std::vector<std::pair<std::string, std::string>>;

// Shared base of the scenario tests. It has no SetUp of its own; a test gets its data when it
// calls load().
class ScenarioResTest : public ::testing::Test {
protected:
    // scenario_res outlives the fixture, so without this the scenarios of one test would still be
    // there in the next.
    void TearDown() override { scenario_res.deinit(); }

    // Takes sections as (name, text) pairs. The texts are written with plain line feeds and go
    // through test::crlf before the reader gets them.
    void load(const Sections& sections) {
        Sections crlf_sections;
        for (const auto& [name, text] : sections) crlf_sections.emplace_back(name, test::crlf(text));
        scenario_res.load_scenarios(crlf_sections);
    }

    // As a member it is built before the test body runs and destroyed after TearDown, so it is in
    // place for the load, the evaluation of goals and the deinit.
    UnitScriptsInstalled expressions;
};

// Sets one value of nearly every kind in the first scenario and compares the fields. The second
// scenario is there as the target of WIN_SCENARIO and for its unknown type word.
TEST_F(ScenarioResTest, ReadsTheStartingConditionsAndParks) {
    load({{"SCENARIO1A", R"(// The first park
SCENARIO_LEVEL 1
SCENARIO_TYPE LAND
LOC (120, 45)
NAME Harbour Zoo
DIFFICULTY EASY
START_DATE 2004/3/15
START_TIME 9:30
TIME_LIMIT 36
PLAYER_CASH 50000
PLAYER_LOAN 10000.5
AI_CASH 40000
GAME_SPEED 2
EXTRA_BLEND_TEXTURE_COST_RATIO 0.5
MIN_VISITOR_EXP 3
MAX_VISITOR_EXP 9
ZOO_FILE HARBOUR
ZOO_FILE harbour.zoo
ZOO_NAME Harbour Park
ZOO_ENV coast.env
CAN_BE_UNLOCKED yes
ZOO_STATUS CLOSED
ADMISSION_FEE 12.5
SIM_VISITOR_COUNT_BEGIN (100, 120)
UNKNOWN_KEY 7
WIN_SCENARIO SCENARIO2B
PATH_NODE (1, 2)
PATH_NODE (3, 4)
)"},
          {"SCENARIO2B", "SCENARIO_LEVEL 1\nDIFFICULTY MEDIUM\nSCENARIO_TYPE OCEAN\n"}});
    // Stops the test on a wrong count, since the lines below dereference the scenarios without a
    // null check.
    ASSERT_EQ(scenario_res.count(), 2);
    const ScenarioInfo& s = *scenario_res.get_scenario(1, 1);
    EXPECT_EQ(s.number, 1);
    EXPECT_STREQ(s.section_name, "SCENARIO1A");
    EXPECT_EQ(s.type, 2);
    EXPECT_EQ(s.map_x, 120);
    EXPECT_EQ(s.map_y, 45);
    EXPECT_STREQ(s.name, "Harbour Zoo");
    EXPECT_EQ(s.difficulty, 1);
    EXPECT_EQ(s.start_year, 2004);
    EXPECT_EQ(s.start_month, 3);
    EXPECT_EQ(s.start_day, 15);
    EXPECT_EQ(s.start_hour, 9);
    EXPECT_EQ(s.start_minute, 30);
    EXPECT_EQ(s.time_limit, 36);
    EXPECT_FLOAT_EQ(s.player_cash, 50000);
    EXPECT_FLOAT_EQ(s.player_loan, 10000.5f);
    EXPECT_FLOAT_EQ(s.rival_cash, 40000);
    EXPECT_EQ(s.game_speed, 2);
    // No line of the text sets this ratio, so 1 is its default; the ratio below was given as 0.5.
    EXPECT_FLOAT_EQ(s.terrain_adjust_cost_ratio, 1.0f);
    EXPECT_FLOAT_EQ(s.texture_blend_cost_ratio, 0.5f);
    EXPECT_EQ(s.min_visitor_exp, 3);
    EXPECT_EQ(s.max_visitor_exp, 9);
    // A file name without '.' is overwritten by the next one.
    ASSERT_EQ(s.zoo_slot_count(), 1);
    const ScenarioZoo& zoo = *s.zoo_slot(0);
    // "HARBOUR" has no '.', so "harbour.zoo" took over its slot, and the name is kept without the
    // extension. The environment loses its ".env" in the same way.
    EXPECT_STREQ(zoo.zoo_file, "harbour");
    EXPECT_STREQ(zoo.name, "Harbour Park");
    EXPECT_STREQ(zoo.environment, "coast");
    EXPECT_EQ(zoo.can_be_unlocked, 1);
    EXPECT_EQ(zoo.status, 1);
    EXPECT_FLOAT_EQ(zoo.admission_fee, 12.5f);
    EXPECT_EQ(zoo.visitors_begin[0], 100);
    EXPECT_EQ(zoo.visitors_begin[1], 120);
    EXPECT_EQ(s.zoo_slot(1), nullptr);
    // WIN_SCENARIO opens a path and the PATH_NODE lines after it add to that path, hence one path
    // with two nodes.
    ASSERT_EQ(s.path_count, 1);
    EXPECT_EQ(s.paths[0].kind, 0);
    // The 2 is the number in the name SCENARIO2B, not its level, which is 1. The target is also a
    // section that comes later in the input.
    EXPECT_EQ(s.paths[0].target, 2);
    EXPECT_EQ(s.paths[0].node_count, 2);
    EXPECT_EQ(s.paths[0].nodes[1].y, 4);
    // An unknown type word leaves the type.
    EXPECT_EQ(scenario_res.get_scenario(1, 2)->type, 0);
}

// The sections are given as 2C, 1C, 1A and must come out as 1A, 1C, 2C.
TEST_F(ScenarioResTest, SortsByNumberThenDifficulty) {
    load({{"SCENARIO2C", "SCENARIO_LEVEL 2\nDIFFICULTY HARD\n"},
          {"SCENARIO1C", "SCENARIO_LEVEL 1\nDIFFICULTY HARD\n"},
          {"SCENARIO1A", "SCENARIO_LEVEL 1\nDIFFICULTY EASY\n"}});
    EXPECT_EQ(scenario_res.get_scenario(1, 1)->difficulty, 1);
    EXPECT_EQ(scenario_res.get_scenario(1, 2)->difficulty, 3);
    // Level and variant give a place in the sorted list, three to a level. The scenario numbered 2
    // is third, so it is found as variant 3 of level 1 although its text says level 2.
    EXPECT_EQ(scenario_res.get_scenario(1, 3)->number, 2);
    // Each pair lies outside the one level of three variants. With {1, 4} the variant is too high,
    // and {2, 1} would be the fourth of three scenarios.
    const std::pair<int, int> outside[] = {{2, 1}, {0, 1}, {1, 0}, {1, 4}, {-1, 2}};
    for (auto [level, variant] : outside) EXPECT_EQ(scenario_res.get_scenario(level, variant), nullptr);
    // The name is matched without regard to case, and 0 means that there is no such section.
    EXPECT_EQ(scenario_res.find_scenario_number("scenario2c"), 2);
    EXPECT_EQ(scenario_res.find_scenario_number("SCENARIO9A"), 0);
    EXPECT_EQ(scenario_res.highest_level, 2);
    // Three scenarios make one level, whatever level their texts state, so the count less 6 is -5.
    EXPECT_EQ(scenario_res.level_count, 1);
    EXPECT_EQ(scenario_res.level_count_minus_6, -5);
}

TEST_F(ScenarioResTest, DetailLinesContinueAfterTwoBackslashes) {
    // In the text itself the first DETAIL line ends in two backslashes; the source doubles each of
    // them.
    load({{"SCENARIO1A", "DETAIL First line\\\\\nsecond line\nDETAIL  and more\nLOCATION Coast\n"}});
    const ScenarioInfo& s = *scenario_res.get_scenario(1, 1);
    // The continued line is joined with a line break. A second DETAIL key is appended with nothing
    // in between, and the spaces before its text are dropped, which gives "lineand".
    EXPECT_EQ(s.detail, "First line\nsecond lineand more");
    EXPECT_EQ(s.location, "Coast");
    EXPECT_FALSE(s.has_map_size);
}

// The park's past runs from its own date to the start date, counted in whole months.
TEST_F(ScenarioResTest, TheHistoryRunsFromItsDateToTheStart) {
    // The months are the difference of year and month alone: from 2003/12 to 2004/3 it is 12 + 3 -
    // 12 = 3. A date after the start would give a negative number and is held at 0; 1980/1 would
    // give 290 and is cut to the maximum.
    struct Row {
        const char* name;
        const char* lines;
        int months;
    };
    const Row rows[] = {
        {"none given", "", 0},
        {"three months before", "SIM_START_DATE 2003/12/1\n", 3},
        {"the day does not count", "SIM_START_DATE 2004/2/28\n", 1},
        {"the start month", "SIM_START_DATE 2004/3/1\n", 0},
        {"after the start", "SIM_START_DATE 2005/1/1\n", 0},
        {"before the records reach", "SIM_START_DATE 1980/1/1\n", ScenarioInfo::max_history_months},
        {"a date that does not read", "SIM_START_DATE soon\n", 0},
    };
    // There is no deinit between the passes, so the test relies on each load to replace the
    // scenario of the pass before.
    for (const Row& row : rows) {
        // The date may come before the start date it is measured against.
        load({{"SCENARIO1A", std::string(row.lines) + "START_DATE 2004/3/15\n"}});
        EXPECT_EQ(scenario_res.get_scenario(1, 1)->simulated_months, row.months) << row.name;
    }
}

TEST_F(ScenarioResTest, GoalsAreReadAndTested) {
    // GOAL_STR opens a goal and the keys after it fill that goal, so the five GOAL_STR lines make
    // five goals. The first two differ in their operator, to test the edge where value and target
    // are both 10.
    load({{"SCENARIO1A", R"(GOAL_STR Reach 10 visitors
GOAL_VALUE 5 * 2
GOAL_CMP_OPERATOR >
GOAL_TARGET 10
GOAL_TYPE MAIN
GOAL_STR At least 10
GOAL_VALUE 5 * 2
GOAL_CMP_OPERATOR >=
GOAL_TARGET 10
GOAL_FORMAT float
GOAL_TYPE MAIN
GOAL_STR Half is yes
GOAL_IS_YES_OR_NO Yes
GOAL_VALUE 1 / 2
GOAL_STR Negative target
GOAL_TARGET -5
GOAL_CMP_OPERATOR <=
GOAL_FORMAT health
GOAL_STR Health target
GOAL_TARGET HEALTH_SICK
GOAL_CMP_OPERATOR =<
)"}});
    const ScenarioInfo& s = *scenario_res.get_scenario(1, 1);
    ASSERT_EQ(s.goals.size(), 5u);
    EXPECT_STREQ(s.goals[0].text, "Reach 10 visitors");
    EXPECT_FALSE(s.test_goal(s.goals[0], 0)); // 10 > 10
    EXPECT_TRUE(s.test_goal(s.goals[1], 0));  // 10 >= 10
    EXPECT_EQ(s.goals[1].flags & ScenarioGoal::float_format, ScenarioGoal::float_format);
    EXPECT_TRUE(s.test_goal(s.goals[2], 0)); // yes/no 0.5
    EXPECT_FLOAT_EQ(s.goals[3].target, 0);   // "-5" leaves the target
    EXPECT_EQ(s.goals[3].flags & ScenarioGoal::health_format, ScenarioGoal::health_format);
    EXPECT_TRUE(s.test_goal(s.goals[3], 0)); // no expression: 0 <= 0
    // The target may be a named constant: HEALTH_SICK reads as 3.
    EXPECT_FLOAT_EQ(s.goals[4].target, 3);
    EXPECT_EQ(s.goals[4].comparison(), 0); // an unknown operator leaves it
    // With no comparison set, the goal is not met.
    EXPECT_FALSE(s.test_goal(s.goals[4], 0));
    EXPECT_FALSE(s.all_goals_met(true)); // the first main goal fails
    // This global switch overrides the tests themselves: the first goal, which failed above with
    // 10 > 10, now counts as met.
    scenario_goals_always_met = true;
    EXPECT_TRUE(s.all_goals_met(false));
    EXPECT_TRUE(s.test_goal(s.goals[0], 0));
}

// Goal, award, zoo and path keys fill the entry opened last. Here they come before any entry and
// must neither create one nor be saved up for a later one.
TEST_F(ScenarioResTest, KeysForALastEntryBeforeAnyAreIgnored) {
    load({{"SCENARIO1A", R"(GOAL_TARGET 5
GOAL_VALUE 1
ZOO_NAME Nowhere
ADMISSION_FEE 3
AWARD_COND_DISP_NAME Nobody
AWARD_REWARD BEST NULL 100
PATH_NODE (1, 1)
ZOO_FILE a.zoo
ZOO_FILE b.zoo
ZOO_FILE c.zoo
ZOO_FILE d.zoo
ZOO_FILE e.zoo
UNLOCK_EXHIBIT a
UNLOCK_EXHIBIT b
UNLOCK_EXHIBIT c
UNLOCK_EXHIBIT d
UNLOCK_EXHIBIT e
)"}});
    const ScenarioInfo& s = *scenario_res.get_scenario(1, 1);
    EXPECT_TRUE(s.goals.empty());
    EXPECT_TRUE(s.awards.empty());
    EXPECT_EQ(s.path_count, 0);
    // Five files are given but a scenario holds four: the fifth is dropped and does not overwrite
    // the last slot, which still reads "d". The unlocked exhibits below have the same limit.
    ASSERT_EQ(s.zoo_slot_count(), 4);
    EXPECT_STREQ(s.zoo_slot(3)->zoo_file, "d");
    // ZOO_NAME came before the first ZOO_FILE, so "Nowhere" was not carried over to the slot
    // opened later.
    EXPECT_STREQ(s.zoo_slot(0)->name, "");
    EXPECT_EQ(s.unlocked_count, 4);
}

TEST_F(ScenarioResTest, AwardConditionsAndSummary) {
    // The second word of a reward names an animal, with NULL in either case for none, and the
    // third is the money, with 0 for none. The two awards of the first scenario give one of each.
    load({{"SCENARIO1A", R"(AWARD_COND 1
AWARD_COND_DISP_NAME Clean park
AWARD_REWARD NOAWARD NULL 300
AWARD_COND 0
AWARD_REWARD NOAWARD zebra 0
)"},
          {"SCENARIO1B", "AWARD_COND 1\nAWARD_REWARD X null 600\n"},
          {"SCENARIO1C", ""}});
    const ScenarioInfo& s = *scenario_res.get_scenario(1, 1);
    ASSERT_EQ(s.awards.size(), 2u);
    EXPECT_STREQ(s.awards[0].display_name, "Clean park");
    EXPECT_EQ(s.awards[0].gives_animal, 0);
    EXPECT_EQ(s.awards[0].gives_money, 1);
    EXPECT_FLOAT_EQ(s.awards[0].money, 300);
    // Set by any name other than NULL; this fixture loads no species table in which "zebra" could
    // be looked up.
    EXPECT_EQ(s.awards[1].gives_animal, 1);
    EXPECT_EQ(s.awards[1].gives_money, 0);
    EXPECT_DOUBLE_EQ(s.awards[0].condition->evaluate_flag(0), 1);
    // Two scenarios with one award type each (unknown awards share type 0): 2 / 3 kinds.
    EXPECT_EQ(scenario_res.award_kinds, 0);
    // The money of all awards, 300 + 0 + 600 = 900, times a third gives about 300.
    EXPECT_FLOAT_EQ(scenario_res.award_money, 900 * 0.33333334f);
}

// Adds an item catalogue of three types with four items. STAND has two items, so that one can be
// listed by name and the other be reached through its type alone.
class ScenarioAvailabilityTest : public ScenarioResTest {
protected:
    void SetUp() override {
        test::ItemCatalogue c;
        c.classes = {{6, "OTHER"}};
        c.types = {{1, "OTHER", "STAND"}, {2, "OTHER", "BENCH"}, {3, "OTHER", "LAMP"}};
        c.items = {{{"CLASS", "OTHER"}, {"TYPE", "STAND"}, {"NAME", "Stand_a"}},
                   {{"CLASS", "OTHER"}, {"TYPE", "BENCH"}, {"NAME", "Bench_a"}},
                   {{"CLASS", "OTHER"}, {"TYPE", "LAMP"}, {"NAME", "Lamp_a"}},
                   {{"CLASS", "OTHER"}, {"TYPE", "STAND"}, {"NAME", "Stand_b"}}};
        // The files have to be written to the temporary folder before load_item_res reads them.
        c.write(dir);
        test::load_item_res();
    }
    void TearDown() override {
        item_res.deinit();
        // Overriding TearDown hides the base version, so it has to be called here or the scenarios
        // would stay loaded.
        ScenarioResTest::TearDown();
    }

    // Fills row i, counted from 1, of a table that reset() has already given enough rows. The
    // marks are padded with blanks to 27 characters, one per scenario number: in "  r" the third
    // character belongs to number 3 and the rest are blank.
    static void add_row(CatalogueTable<AvailRow>& rows, int i, const char* kind, const char* name, const char* marks) {
        AvailRow& r = *rows.get(i);
        std::snprintf(r.kind, sizeof r.kind, "%s", kind);
        std::snprintf(r.name, sizeof r.name, "%s", name);
        std::snprintf(r.marks, sizeof r.marks, "%-27s", marks);
    }

    test::TempGameDir dir;
};

TEST_F(ScenarioAvailabilityTest, RowsMarkEveryDifficultyOfANumberOnce) {
    // Sorted by number, 3A to 3C become level 1 and 28A becomes the first variant of level 2. Only
    // 3A has item lines of its own; the other two must get theirs from the rows.
    load({{"SCENARIO3A", "DIFFICULTY EASY\nAVAIL_ITEM_INFO Stand_a\nNEED_RESEARCH_ITEM_TYPE LAMP\n"},
          {"SCENARIO3B", "DIFFICULTY MEDIUM\n"},
          {"SCENARIO3C", "DIFFICULTY HARD\n"},
          {"SCENARIO28A", "DIFFICULTY EASY\n"}});
    CatalogueTable<AvailRow> rows;
    rows.reset(4);
    add_row(rows, 1, "ITEMINFO", "Bench_a", "  r");
    add_row(rows, 2, "ITEMINFO", "Stand_a", "  Y");
    add_row(rows, 3, "ITEMTYPE", "STAND", "  n");
    // Repeats Bench_a with the same 'r' for number 3, so the bench must still be listed once.
    // Stand_a likewise is named both by 3A's own text and by row 2.
    add_row(rows, 4, "ITEMINFO", "Bench_a", "YYrYYYYYYYYYYYYYYYYYYYYYYYY");
    scenario_res.apply_availability(rows);
    const uint16_t bench = item_res.find_item_info("Bench_a");
    const uint16_t stand = item_res.find_item_info("Stand_a");
    for (int variant = 1; variant <= 3; ++variant) {
        const ScenarioInfo& s = *scenario_res.get_scenario(1, variant);
        // 'r' puts the item on the research list and 'Y' on the available list, for all three
        // difficulties. The 'n' of row 3 adds nothing, so item_types stays empty.
        EXPECT_EQ(s.research_items, std::vector<uint16_t>{bench}) << variant;
        EXPECT_EQ(s.items, std::vector<uint16_t>{stand}) << variant;
        EXPECT_TRUE(s.item_types.empty());
    }
    // Numbers past 27 have no character.
    const ScenarioInfo& last = *scenario_res.get_scenario(2, 1);
    EXPECT_TRUE(last.items.empty());
    EXPECT_TRUE(last.research_items.empty());
}

TEST_F(ScenarioAvailabilityTest, ItemStatusFallsBackToTheItemType) {
    load({{"SCENARIO1A", "AVAIL_ITEM_INFO Stand_a\nNEED_RESEARCH_ITEM_INFO Bench_a\nAVAIL_ITEM_TYPE STAND\n"
                         "NEED_RESEARCH_ITEM_TYPE LAMP\nAVAIL_ITEM_TYPE BENCH\nAVAIL_SUBSPEC nothing\n"}});
    const ScenarioInfo& s = *scenario_res.get_scenario(1, 1);
    struct Row {
        const char* item;
        int status;
    };
    // 3 is available, 2 needs research and 1 is not listed. Bench_a is 2 although its type is
    // available, so an entry for the item itself wins; Lamp_a and Stand_b have no entry and take
    // the status of their types.
    const Row rows[] = {{"Stand_a", 3}, {"Bench_a", 2}, {"Lamp_a", 2}, {"Stand_b", 3}};
    for (const Row& row : rows) EXPECT_EQ(s.item_status(item_res.find_item_info(row.item)), row.status) << row.item;
    EXPECT_EQ(s.item_status(99), 1);
    // An unknown subspecies is listed as 0.
    EXPECT_EQ(s.subspecies_status(0), 3);
    EXPECT_EQ(s.subspecies_status(5), 1);
}

} // namespace
