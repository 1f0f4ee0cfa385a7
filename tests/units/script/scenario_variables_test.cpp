// The scenario goals' variables: counts and means over the player's zoos, exhibits by subspecies, star
// animals, research progress over the zoos, the group's month figures read by the month flag, and the
// named constants.
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/game_side.h"
#include "data/living/disease_res.h"
#include "data/living/species_res.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/park_figures_side.h"
#include "units/script/math_expression.h"
#include "world/economy_side.h"
#include "world/items/attractions/animal_theater.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>

namespace {

using test::FixtureUnit;
using test::SmallZoo;

// Research progress by zoo and (kind, index); 0 where the test set none.
class ZooResearch : public EconomySide {
public:
    // Uses find, so asking for progress that was not set answers 0 without adding an entry to the
    // map.
    float research_progress(const Zoo& zoo, int kind, int index) override {
        auto it = progress.find({zoo.zoo_id, kind, index});
        return it == progress.end() ? 0.0f : it->second;
    }
    std::map<std::tuple<int, int, int>, float> progress;
};

// The group's income by month (running 0, last closed -1) and whether a month has closed.
class GroupFigures : public ParkFiguresSide {
public:
    bool has_group() override { return group; }
    // A negative month means the last closed one, anything else the running one. Expense is fixed
    // at 100 and 40, so a profit can be worked out by hand; the remaining figures are 0.
    float group_figure(GroupFigure f, int month) override {
        if (f == GroupFigure::income) return month < 0 ? last_income : income;
        if (f == GroupFigure::expense) return month < 0 ? 100.0f : 40.0f;
        return 0;
    }
    bool first_month() override { return first; }
    // One shared bit is enough: with photos at 5, mask 4 is found and mask 2 is not.
    bool has_photo(uint32_t mask) override { return (mask & photos) != 0; }
    bool group = true;
    bool first = false;
    float income = 0, last_income = 0;
    uint32_t photos = 0;
};

// The minute sets how far the day's blend has moved from last month's figure to the running one.
// Level 0 stands for a free game; level 1 with variant 1 leads to the first entry of the scenario
// table in the facilities test.
class Clock : public GameSide {
public:
    float minute_of_day() override { return minute; }
    uint16_t scenario_level() override { return level; }
    uint16_t scenario_variant() override { return 1; }
    float minute = 0;
    uint16_t level = 0;
};

class ScenarioVariables : public testing::Test {
protected:
    // Numbers into the subspecies table, which counts from 1; 0 is left free to mean "no
    // subspecies" in the argument lists.
    static constexpr uint16_t zebra = 1, lion = 2, seal = 3;

    // The names written here are what constants such as SUBSPEC_ZEBRA are resolved against, so
    // they must be in place before an expression is parsed.
    ScenarioVariables() {
        species_res.subspecies.reset(3);
        std::strcpy(species_res.get_subspecies(zebra)->name, "ZEBRA");
        std::strcpy(species_res.get_subspecies(lion)->name, "LION");
        std::strcpy(species_res.get_subspecies(seal)->name, "SEAL");
    }
    ~ScenarioVariables() override { species_res.subspecies.clear(); }

    // The flag is the month flag: 1 reads last month's figure, 0 the blend for the time of day. It
    // matters only to the month figures.
    static double eval(const std::string& text, uint8_t flag = 0) {
        MXScenario e;
        e.parse(text.c_str());
        return e.evaluate(flag);
    }
    FixtureUnit& animal(uint16_t subspecies, int x, int z) {
        FixtureUnit& u = park.add_unit(species_class(49), x, z);
        u.subspecies_index = subspecies;
        // Higher than the 1 that max_animal_health gives for an empty zoo, so a test can tell the
        // two apart.
        u.health = 2;
        return u;
    }

    ZooResearch research;
    // Declared after the object it refers to, so it is destroyed before that object. The other two
    // pairs follow the same order.
    test::Installed<EconomySide> research_scope{research};
    GroupFigures group;
    test::Installed<ParkFiguresSide> group_scope{group};
    Clock clock;
    test::Installed<GameSide> clock_scope{clock};
    // The items go once the zoo has gone.
    struct ItemsCleared {
        ~ItemsCleared() { item_array.clear(); }
    } items_cleared;
    SmallZoo park{32, 16};
};

TEST_F(ScenarioVariables, NoAnimals) {
    EXPECT_EQ(eval("avg_animal_happiness"), 0);
    EXPECT_EQ(eval("min_animal_comfort"), 0);
    // The maximum of no animals is 1, unlike the mean and the minimum, which are 0.
    EXPECT_EQ(eval("max_animal_health"), 1);
    EXPECT_EQ(eval("total_animal_count + total_animal_type_count + total_exhibit_count"), 0);
}

TEST_F(ScenarioVariables, ExhibitsOfOneAndTwoSubspecies) {
    park.cage(0, 0, 5, 5);
    FixtureUnit& a = animal(zebra, 1, 1);
    FixtureUnit& b = animal(zebra, 2, 2);
    a.variables[UnitVariable::happiness] = 40;
    b.variables[UnitVariable::happiness] = 80;
    a.health = 4;
    EXPECT_EQ(eval("total_animal_count"), 2);
    EXPECT_EQ(eval("total_animal_type_count"), 1);
    EXPECT_EQ(eval("exhibit_count(SUBSPEC_ZEBRA)"), 1);
    // One cage and one exhibit: 1 + 1 * 10 = 11.
    EXPECT_EQ(eval("total_cage_count + total_exhibit_count * 10"), 11);
    // The mean of 40 and 80.
    EXPECT_EQ(eval("avg_animal_happiness"), 60);
    EXPECT_EQ(eval("max_animal_health"), 4);
    EXPECT_EQ(eval("animal_count(SUBSPEC_ZEBRA, GENDER_ANY)"), 2);
    animal(lion, 3, 3);
    // The lion shares the zebras' cage, and an exhibit counts for a subspecies only while it holds
    // no other. The single cage therefore drops from 1 to 0.
    EXPECT_EQ(eval("exhibit_count(SUBSPEC_ZEBRA)"), 0);
    EXPECT_EQ(eval("total_animal_type_count"), 2);
    // Numbers below and beyond the subspecies table give 0.
    EXPECT_EQ(eval("exhibit_count(0 - 1) + exhibit_count(99)"), 0);
}

TEST_F(ScenarioVariables, ExhibitsWithAnimals) {
    park.cage(0, 0, 5, 5);
    park.cage(10, 0, 15, 5);
    park.cage(20, 0, 25, 5); // empty
    park.tank(0, 10, 5, 14);
    animal(zebra, 1, 1);
    animal(lion, 2, 2);
    animal(zebra, 11, 1);
    animal(seal, 2, 11); // in the tank
    // Zebras live in the first and second cages. Unlike exhibit_count, this function accepts a
    // cage that also holds a lion.
    EXPECT_EQ(eval("exhibit_count_with_animals(SUBSPEC_ZEBRA, 0, 0, 0, 0, 0, 0)"), 2);
    // The named subspecies must be together in one cage, which is true of the first only. The
    // zeros ask for nothing.
    EXPECT_EQ(eval("exhibit_count_with_animals(SUBSPEC_ZEBRA, SUBSPEC_LION, 0, 0, 0, 0, 0)"), 1);
    EXPECT_EQ(eval("exhibit_count_with_animals(0, 0, 0, 0, 0, 0, 0)"), 3); // every cage
    // Seven arguments are expected; with none, or with one as on the next line, the result is 0
    // even though zebras are present.
    EXPECT_EQ(eval("exhibit_count_with_animals()"), 0);
    EXPECT_EQ(eval("exhibit_count_with_animals(SUBSPEC_ZEBRA)"), 0);
    // No cage holds a seal: the tanks are counted instead.
    EXPECT_EQ(eval("exhibit_count_with_animals(SUBSPEC_SEAL, 0, 0, 0, 0, 0, 0)"), 1);
    // A subspecies number outside the table matches neither cages nor tanks.
    EXPECT_EQ(eval("exhibit_count_with_animals(99, 0, 0, 0, 0, 0, 0)"), 0);
}

TEST_F(ScenarioVariables, StarAnimalsCountedOncePerArgument) {
    for (int k = 0; k < 3; ++k) animal(zebra, 1 + k, 1).variables[UnitVariable::is_star] = 1;
    animal(zebra, 5, 1);
    animal(lion, 6, 1).variables[UnitVariable::is_star] = 1;
    EXPECT_EQ(eval("total_star_animal_count"), 4);
    // Three star zebras are counted for each of the two equal arguments, 3 + 3 = 6. The fourth
    // zebra is no star and adds nothing.
    EXPECT_EQ(eval("total_star_animal_count_anyone(SUBSPEC_ZEBRA, SUBSPEC_ZEBRA, 0, 0)"), 6);
    EXPECT_EQ(eval("total_star_animal_count_anyone(SUBSPEC_LION, 0, 0, 0)"), 1);
}

TEST_F(ScenarioVariables, ResearchProgressOverThePlayersZoos) {
    disease_res.table.reset(1);
    std::strcpy(disease_res.table.get(1)->name, "FLU");
    // The number after the name is the owner: the zoo added with 1 counts as the player's, the one
    // with 2 does not.
    Zoo& second = *zoo_list.add("SECOND", 1, 8, 8);
    Zoo& rival = *zoo_list.add("RIVAL", 2, 8, 8);
    // The key is zoo, kind, index. Kind 1 is what RESEARCH_CURE stands for, and index 1 is the
    // disease named FLU above.
    research.progress[{park.zoo.zoo_id, 1, 1}] = 40;
    research.progress[{second.zoo_id, 1, 1}] = 70;
    research.progress[{rival.zoo_id, 1, 1}] = 100; // not the player's
    // The best of the player's zoos counts: 70, neither the sum 110 nor the rival's 100.
    EXPECT_EQ(eval("research_progress(RESEARCH_CURE, DISEASE_FLU)"), 70);
    // A value above 100 is cut to 100 in the result.
    research.progress[{second.zoo_id, 1, 1}] = 101; // needs no research there
    EXPECT_EQ(eval("research_progress(RESEARCH_CURE, DISEASE_FLU)"), 100);
    // With both zoos at -2 the result is 0, so the negative mark does not come through as
    // progress.
    research.progress[{park.zoo.zoo_id, 1, 1}] = -2;
    research.progress[{second.zoo_id, 1, 1}] = -2;
    EXPECT_EQ(eval("research_progress(RESEARCH_CURE, DISEASE_FLU)"), 0);
    // The first call asks for progress that was not set, the second lacks its index; both give 0.
    EXPECT_EQ(eval("research_progress(3, 1) + research_progress(1)"), 0);
    // The fixture's destructor clears only the subspecies, so the test empties the disease table
    // itself.
    disease_res.table.clear();
}

TEST_F(ScenarioVariables, MonthFlagReadsLastMonthElseTheDaysBlend) {
    group.income = 300;
    group.last_income = 100;
    clock.minute = 0;
    EXPECT_EQ(eval("monthly_revenue", 1), 100); // a month's start, last month's figure
    clock.minute = 720;
    EXPECT_EQ(eval("monthly_revenue", 1), 100);
    // Minute 720 is half of the day's 1440: 100 * 0.5 + 300 * 0.5 = 200.
    EXPECT_EQ(eval("monthly_revenue", 0), 200); // half of each
    // Expense blends in the same way, 100 * 0.5 + 40 * 0.5 = 70, which leaves a profit of 130.
    EXPECT_EQ(eval("monthly_profit", 0), 200 - 70);
    // With no closed month there is nothing to blend with, so the running 300 is taken whole in
    // spite of the hour.
    group.first = true;
    EXPECT_EQ(eval("monthly_revenue", 0), 300); // the running month alone
    // Without a group these figures read 0, whatever the month flag says.
    group.group = false;
    EXPECT_EQ(eval("monthly_revenue + total_loan + visitor_count_so_far", 1), 0);
}

TEST_F(ScenarioVariables, TrainedAnimalsOfTheShowsAndShowAnimalsOutsideTheCounts) {
    test::build_item_catalogue({{"STAGE", 6, 92, 4, 4}});
    // Sets the room inside the stage; the three animals added below have to fit.
    item_res.get_item_info(1)->max_inside_count = 10;
    AnimalTheater* stage = park.zoo.add_item(1, 0, 10, 10, false, false)->as_animal_theater();
    ASSERT_NE(stage, nullptr);
    park.cage(0, 0, 15, 15); // after the stage: the cage is made by hand, no item is placed beside it
    FixtureUnit& trained = animal(zebra, 10, 10);
    FixtureUnit& learning = animal(lion, 11, 10);
    FixtureUnit& retired = animal(lion, 12, 10);
    for (FixtureUnit* u : {&trained, &learning, &retired}) {
        // Being inside is recorded on both sides: the unit holds the item's id, and the stage
        // takes the unit's id in the next line.
        u->inside_item = stage->id;
        ASSERT_TRUE(stage->add_inside(static_cast<uint16_t>(u->id)));
        u->variables[UnitVariable::happiness] = 10;
    }
    // The three levels sit around the limit: 100 is trained, 99 is not yet, and 150 would be but
    // for the retirement below.
    trained.variables[UnitVariable::training_level] = 100;
    learning.variables[UnitVariable::training_level] = 99;
    retired.variables[UnitVariable::training_level] = 150;
    // Retirement is kept by unit id in the stage's own list, of which the first retired_count
    // entries are in use, so both must be set.
    stage->retired[0] = static_cast<uint16_t>(retired.id);
    stage->retired_count = 1;
    animal(zebra, 1, 1).variables[UnitVariable::happiness] = 90;
    EXPECT_EQ(eval("animal_count_in_animal_show"), 1);
    // The zebra gives 1 * 10. One lion is still learning and the other is retired, so the lions
    // add 0.
    EXPECT_EQ(eval("has_animal_in_animal_show(SUBSPEC_ZEBRA) * 10 + has_animal_in_animal_show(SUBSPEC_LION)"), 10);
    // One match among the four arguments is enough, in any place, and a 0 between them is passed
    // over.
    EXPECT_EQ(eval("has_animal_in_animal_show_anyone(SUBSPEC_LION, SUBSPEC_SEAL, 0, SUBSPEC_ZEBRA)"), 1);
    EXPECT_EQ(eval("has_animal_in_animal_show_anyone(SUBSPEC_LION, SUBSPEC_SEAL, 0, 0)"), 0);
    // The show animals stay out of the exhibits and the means, not out of the head count.
    EXPECT_EQ(eval("total_animal_count"), 4);
    EXPECT_EQ(eval("total_cage_count"), 1);
    // Only the zebra outside the show counts. With the three show animals the mean would be (90 +
    // 3 * 10) / 4 = 30.
    EXPECT_EQ(eval("avg_animal_happiness"), 90);
    // The lions on the stage stand within the cage's bounds but do not make it a mixed exhibit.
    EXPECT_EQ(eval("exhibit_count(SUBSPEC_ZEBRA)"), 1);
    item_res.deinit();
}

TEST_F(ScenarioVariables, EducationResearchOverThePlayersZoos) {
    education_res.programmes.reset(3);
    Zoo& second = *zoo_list.add("SECOND", 1, 8, 8);
    for (int k = 1; k <= 3; ++k) {
        research.progress[{park.zoo.zoo_id, 2, k}] = 100;
        research.progress[{second.zoo_id, 2, k}] = 100;
    }
    // Overrides one of the values set in the loop, so programme 2 is complete in the first zoo and
    // absent from the second.
    research.progress[{second.zoo_id, 2, 2}] = -2;    // not in this game there
    research.progress[{park.zoo.zoo_id, 2, 3}] = 101; // needs none
    research.progress[{second.zoo_id, 2, 3}] = 101;
    EXPECT_EQ(eval("is_all_education_research_complete"), 1);
    // Programmes 1 and 2 have a zoo at 100. Programme 3 stands at 101 in both, so it is finished
    // for the check above yet not counted as researched.
    EXPECT_EQ(eval("researched_education_count"), 2); // exactly 100 somewhere
    // One zoo lagging behind breaks completion, while the count stays at 2 because programme 1 is
    // still at 100 in the first zoo.
    research.progress[{second.zoo_id, 2, 1}] = 60;
    EXPECT_EQ(eval("is_all_education_research_complete"), 0);
    EXPECT_EQ(eval("researched_education_count"), 2);
    education_res.programmes.clear();
}

TEST_F(ScenarioVariables, EveryAvailableFacilityBuilt) {
    // Types 5 and 6 are facilities, 7 is not; item 1 is of type 5, item 2 of type 6, item 3 of type 7.
    test::ItemCatalogueBuilder catalogue(8, 3);
    // The facility flag belongs to the type, not to the item, so it decides for items 1 and 2 at
    // once and leaves item 3 out.
    catalogue.type(5).flags = catalogue.type(6).flags = item_type_facility;
    catalogue.item(1, "BENCH", 6, 5, 1, 1);
    catalogue.item(2, "LAMP", 6, 6, 1, 1);
    catalogue.item(3, "ROCK", 6, 7, 1, 1);
    scenario_res.scenarios.resize(3);
    ScenarioInfo& s = scenario_res.scenarios[0];
    EXPECT_EQ(eval("is_all_avail_and_researchable_items_built"), 1); // a free game
    clock.level = 1;
    EXPECT_EQ(eval("is_all_avail_and_researchable_items_built"), 1); // nothing listed
    // The scenario lists item 1 directly and reaches item 2 through its researchable type 6. Type
    // 7 is listed too, but is no facility.
    s.items = {1};
    s.research_item_types = {6, 7};
    EXPECT_EQ(eval("is_all_avail_and_researchable_items_built"), 0);
    park.zoo.add_item(1, 0, 2, 2, false, false);
    park.zoo.add_item(3, 0, 4, 2, false, false); // type 7 is not wanted
    // The bench stands, yet the lamp is still missing.
    EXPECT_EQ(eval("is_all_avail_and_researchable_items_built"), 0);
    park.zoo.add_item(2, 0, 6, 2, false, false);
    EXPECT_EQ(eval("is_all_avail_and_researchable_items_built"), 1);
    // The argument is an item type: one lamp of type 6 gives 1 * 10, and type 0 gives 0.
    EXPECT_EQ(eval("item_count(6) * 10 + item_count(0)"), 10);
    scenario_res.scenarios.clear();
    item_res.deinit();
}

// Constants resolved when the text is parsed.
struct ConstantRow {
    const char* text;
    double value;
};

// The gender constants are the character codes of 'M' and 'F', 77 and 70. Rows ending in "+ 1"
// show that an unknown name reads 0 without spoiling the sum, and the mixed-case rows that case is
// ignored. The last row is a variable, not a constant: no animals, so 0 + 2.
const ConstantRow constant_rows[] = {
    {"NULL", 0},
    {"NULLITEM", 0},
    {"GENDER_MALE", 77},
    {"GENDER_FEMALE", 70},
    {"GENDER_OTHER + 1", 1},
    {"AGE_TYPE_ADULT", 1},
    {"RESEARCH_ITEM", 4},
    {"SUBSPEC_lion", 2},
    {"ITEM_PHONE", 3},
    {"ITEM_NO_SUCH_TYPE + 1", 1},
    {"HEALTH_WEAK", 7},
    {"photo_2_hippo", 4},
    {"has_photo(photo_2_hippo)", 1},
    {"has_photo(photo_1_giraffe_eating)", 0},
    {"Total_Animal_Count + 2", 2},
};

TEST_F(ScenarioVariables, NamedConstants) {
    test::ItemCatalogueBuilder catalogue(3, 0);
    // ITEM_ constants are looked up by type name and give the type's number, here 3.
    catalogue.type(3).name = "PHONE";
    // Bits 4 and 1 are set, so the photo whose mask is 4 is found by has_photo.
    group.photos = 4 | 1;
    for (const ConstantRow& r : constant_rows) EXPECT_EQ(eval(r.text), r.value) << r.text;
    item_res.deinit();
}

} // namespace
