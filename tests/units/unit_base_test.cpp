// The unit base: its class queries, placement and geometry, its name, its activity text and what it
// answers the park world.
#include "data/living/model_species_res.h"
#include "data/living/order_desc_res.h"
#include "data/living/order_res.h"
#include "data/unit_script_side.h"
#include "engine/text/game_text.h"
#include "render3d/scene/actor.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/tasks/task_desc_res.h"
#include "units/unit_array.h"
#include "units/units_install.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using test::FixtureUnit;
using test::SmallZoo;

// One class with the answer expected from each class query; the booleans stand in the order in
// which the test asks them.
struct ClassCase {
    const char* name;
    UnitClass cls;
    bool human, visitor, staff, manager, worker, keeper, specialist, animal;
    UnitKind kind;
};

class UnitClasses : public testing::TestWithParam<ClassCase> {};

TEST_P(UnitClasses, AClassAnswersForItselfAndItsBases) {
    const ClassCase& c = GetParam();
    FixtureUnit u(c.cls);
    EXPECT_EQ(u.is_human(), c.human);
    EXPECT_EQ(u.is_visitor(), c.visitor);
    EXPECT_EQ(u.is_staff(), c.staff);
    EXPECT_EQ(u.is_manager(), c.manager);
    EXPECT_EQ(u.is_worker(), c.worker);
    EXPECT_EQ(u.is_zoo_keeper(), c.keeper);
    EXPECT_EQ(u.is_marine_specialist(), c.specialist);
    EXPECT_EQ(u.is_animal(), c.animal);
    EXPECT_EQ(u.unit_kind(), c.kind);
}

// The staff split into managers and workers: a vet is a manager, while a tour guide and the
// player's own staff are workers. The player's keeper and specialist also answer as their ordinary
// kinds, and a species class answers as an animal.
constexpr ClassCase class_cases[] = {
    {"none", UnitClass::none, false, false, false, false, false, false, false, false, UnitKind::other},
    {"visitor", UnitClass::visitor, true, true, false, false, false, false, false, false, UnitKind::visitor},
    {"vet", UnitClass::vet, true, false, true, true, false, false, false, false, UnitKind::staff},
    {"tour_guide", UnitClass::tour_guide, true, false, true, false, true, false, false, false, UnitKind::staff},
    {"player_keeper", UnitClass::player_zoo_keeper, true, false, true, false, true, true, false, false,
     UnitKind::staff},
    {"player_specialist", UnitClass::player_marine_specialist, true, false, true, false, true, false, true, false,
     UnitKind::staff},
    {"animal", UnitClass::animal, false, false, false, false, false, false, false, true, UnitKind::animal},
    {"walrus", species_class(47), false, false, false, false, false, false, false, true, UnitKind::animal},
};

INSTANTIATE_TEST_SUITE_P(Classes, UnitClasses, testing::ValuesIn(class_cases),
                         [](const testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

// A footprint of 2 cells is centred one cell in from its corner. With cells 32 wide, cell 3 gives
// x = 3 * 32 + 32 = 128 and cell 4 gives z = 160. In water the height lies midway between the
// surface and the ground.
TEST(UnitPlace, AUnitStandsCentredOnItsFootprintAndFloatsBetweenWaterAndGround) {
    SmallZoo park(32, 32);
    park.heights(10, 10, 10, 10, -40.0f).water(10, 10, 10, 10, -15.0f);
    // Water and the lowered ground lie at cell 10, away from this unit, so its ground height is 0.
    FixtureUnit& dry = park.add_unit(UnitClass::visitor, 3, 4, 2);
    EXPECT_FLOAT_EQ(dry.x, 3 * 32 + 32);
    EXPECT_FLOAT_EQ(dry.z, 4 * 32 + 32);
    EXPECT_FLOAT_EQ(dry.height, 0.0f); // on the ground, not left at Unit::no_height
    EXPECT_EQ(dry.previous_height, Unit::no_height);
    EXPECT_EQ(dry.walk.arrival_octant, -1);
    EXPECT_NE(dry.flags & Unit::flag_actor_built, 0);
    EXPECT_NE(dry.flags & Unit::flag_loop_action, 0);
    EXPECT_EQ(dry.walk.route.capacity(), 10);
    EXPECT_EQ(dry.walk.route.max_handle, 240.0f);

    FixtureUnit& wet = park.add_unit(species_class(9), 10, 10);
    EXPECT_EQ(wet.height, static_cast<float>((-15 - 40) / 2)); // an integer division: -27
    float out[3];
    // A single cell maps to its centre: 1 * 32 + 16 = 48 for x and 3 * 32 + 16 = 112 for z. The
    // middle argument has no part in either.
    wet.cell_to_world(out, 1, 2, 3);
    EXPECT_FLOAT_EQ(out[0], 48);
    EXPECT_FLOAT_EQ(out[2], 112);
}

TEST(UnitPlace, PassableRectanglesAndRoadGoals) {
    SmallZoo park(32, 32);
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 3, 3);
    // One blocked cell is enough to fail a rectangle, and both corners belong to it: 0..5 misses
    // cell 6, while 5..6 includes it.
    park.zoo.cell(6, 6)->set_flag(cell_animal_passable, false);
    EXPECT_EQ(u.is_rect_passable(0, 0, 5, 5), 1);
    EXPECT_EQ(u.is_rect_passable(5, 5, 6, 6), 0);
    EXPECT_EQ(u.is_rect_passable(30, 30, 32, 32), 0); // off the map

    ASSERT_NE(park.road(8, 8), 0); // one tile over cells 8..11, its outer ring the road's edge
    // The rectangle passes when all its cells are road and its first cell is not on the road's
    // edge.
    EXPECT_TRUE(road_goal_test(park.zoo, 9, 9, 10, 10));
    EXPECT_FALSE(road_goal_test(park.zoo, 9, 9, 12, 10)); // a cell off the road
    EXPECT_FALSE(road_goal_test(park.zoo, 8, 8, 9, 9));   // the first cell on the edge
    EXPECT_TRUE(road_goal_test(park.zoo, 9, 9, 11, 11));  // only the first cell's edge counts
    // The flag alone decides what an edge is: cell 9, 9 lies inside the road, yet the goal that
    // passed above now fails.
    park.zoo.cell(9, 9)->set_flag(cell_road_edge, true);
    EXPECT_FALSE(road_goal_test(park.zoo, 9, 9, 10, 10));
}

// A name as given and as kept, with the number of times that setting it cleared the default name.
struct NameCase {
    const char* name;
    const char* given;
    const char* kept;
    int default_clears;
};

class UnitNames : public testing::TestWithParam<NameCase> {};

TEST_P(UnitNames, KeepAtMostThirtyTwoBytesWithoutControlCharacters) {
    const NameCase& c = GetParam();
    FixtureUnit u(UnitClass::visitor);
    u.set_name(c.given);
    // A name is held even when the given text is empty; null appears only after free_name.
    ASSERT_NE(u.name(), nullptr);
    EXPECT_STREQ(u.name(), c.kept);
    EXPECT_EQ(u.default_name_clears, c.default_clears);
    u.free_name();
    EXPECT_EQ(u.name(), nullptr);
}

// The tab, the newline and the escape character vanish without leaving gaps. The long text has 36
// bytes, 26 letters and 10 digits, so the cut at 32 keeps the digits up to 5. An empty text does
// not count as a name of its own, so the default is not cleared.
constexpr NameCase name_cases[] = {
    {"plain", "Stripes", "Stripes", 1},
    {"control_characters_dropped", "Str\tipes\n\x1b", "Stripes", 1},
    {"cut_at_32_bytes", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 1},
    {"empty_keeps_the_default_name", "", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Names, UnitNames, testing::ValuesIn(name_cases),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Activity texts: the orders' and actions' descriptions, the swimming text, the tasks' descriptions, the
// default text.
struct ActivityFixture : testing::Test {
    // As a member it is constructed before the constructor's body runs, so the data root is in
    // place when the text file is loaded there.
    test::GameDataRoot root;

    ActivityFixture() {
        t_stafin.load("RESOURCE\\T_STAFIN.TXR");
        sub_order_desc_res.records.reset(8);
        // The record of an action is its number plus one, so action 3 reads record 4 and action 5
        // reads record 6.
        sub_order_desc_res.records.get(4)->description = "Turning left"; // action 3
        sub_order_desc_res.records.get(6)->description = "Chewing";      // action 5
        order_desc_res.records.reset(2);
        // Row 1 describes built-in order 1. Row 2 describes data order 4, which is the index given
        // to the definition below.
        set_order_desc(1, 1, 1, "Walking somewhere");
        set_order_desc(2, 4, 0, "Eating");
        task_desc_res.records.resize(10);
        set_task_desc(5, "Resting");
        // A single space stands for a task without a usable text; the lookup has to pass over it.
        set_task_desc(6, " ");
        set_task_desc(7, "Walking around");
        definition.index = 4;
        definition.sub_orders.resize(2);
        definition.sub_orders[0].action = 5;
        definition.sub_orders[1].action = 6; // no description
    }
    // The text tables are global, so they are emptied here to keep these texts out of other tests.
    ~ActivityFixture() override {
        t_stafin.free();
        task_desc_res.clear();
        sub_order_desc_res.deinit();
        order_desc_res.deinit();
    }
    static void set_order_desc(int row, uint16_t order, uint8_t built_in, const char* text) {
        OrderDesc* d = order_desc_res.records.get(row);
        d->order = order;
        d->unit_order = built_in;
        d->description = text;
    }
    static void set_task_desc(int task, const char* text) {
        // strncpy writes no terminator when the text fills all 40 bytes, so a text passed here
        // must be shorter than that.
        std::strncpy(task_desc_res.records[static_cast<size_t>(task)].text, text, 40);
    }

    // The queued order points at this definition, which outlives the unit because the unit is
    // local to the test body.
    OrderDef definition;
};

// One state of a unit and the text it should give. Saved tasks are listed oldest first, and a 0
// there means no entry.
struct ActivityCase {
    const char* name;
    int order; // 0 none, 1 built-in order 1, 2 the data order
    uint16_t action;
    int16_t sub_order;
    bool animal_in_water;
    uint32_t task;
    uint32_t saved[2];
    const char* text;
};

class ActivityText : public ActivityFixture, public testing::WithParamInterface<ActivityCase> {};

TEST_P(ActivityText, TheFirstRuleWithATextGivesIt) {
    const ActivityCase& c = GetParam();
    FixtureUnit u(c.animal_in_water ? species_class(9) : UnitClass::visitor);
    u.in_water = c.animal_in_water;
    u.task.task = c.task;
    for (uint32_t t : c.saved)
        if (t) u.saved_tasks[u.saved_task_count++].task = t;
    u.action.kind = c.action;
    if (c.order) {
        u.order_count = 1;
        // The kind decides whether the built-in id or the data definition is used, so both can be
        // filled in for either case.
        u.orders[0].kind = c.order == 1 ? OrderQueueEntry::built_in_order : OrderQueueEntry::data_order;
        u.orders[0].unit_order.id = 1;
        u.orders[0].order.definition = &definition;
        u.orders[0].order.sub_order = c.sub_order;
    }
    EXPECT_STREQ(u.get_activity_text(), c.text);
}

// An action's text comes before its order's: action 3 gives "Turning left", while action 4 has no
// description and falls back to the order. Sub-orders count from 1, so 1 is the first entry,
// action 5, and 2 is action 6, which has no text. Without an order, the current task is asked
// first, then the saved ones from the newest: with 6 blank and 7, 5 saved, 5 answers. Task 9 has
// an empty text, which leaves the default.
constexpr ActivityCase activity_cases[] = {
    {"built_in_order_action", 1, 3, 0, false, 5, {}, "Turning left"},
    {"built_in_order_itself", 1, 4, 0, false, 5, {}, "Walking somewhere"},
    {"data_order_sub_order", 2, 0, 1, false, 5, {}, "Chewing"},
    {"data_order_itself", 2, 0, 2, false, 5, {}, "Eating"},
    {"swimming_around", 0, 0, 0, true, 7, {}, "Swimming around"},
    {"walking_around_on_land", 0, 0, 0, false, 7, {}, "Walking around"},
    {"current_task", 0, 0, 0, false, 5, {7}, "Resting"},
    {"blank_task_text_skipped", 0, 0, 0, false, 6, {7, 5}, "Resting"},
    {"saved_tasks_most_recent_first", 0, 0, 0, false, 0, {5, 7}, "Walking around"},
    {"default_text", 0, 0, 0, false, 9, {}, "Looking for something to do"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ActivityText, testing::ValuesIn(activity_cases),
                         [](const testing::TestParamInfo<ActivityCase>& info) { return std::string(info.param.name); });

// What the park world asks

TEST(UnitAnswersToTheWorld, IdsSerialsPlacesAndAnimalsAreTheUnitsOwn) {
    // The park is small, but the fish must stand wholly inside the tank over cells 6 to 9 for
    // own_tank to name it.
    SmallZoo park(16, 16);
    const uint16_t tank = park.tank(6, 6, 9, 9);
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 1, 1);
    FixtureUnit& fish = park.add_unit(species_class(38), 6, 7, 2);
    fish.in_water = 1;
    fish.height = -30.0f;
    UnitSide& side = unit_side();

    uint16_t id = 0;
    uint32_t serial = 0;
    ASSERT_TRUE(fish.identify(id, serial));
    EXPECT_EQ(side.find(id, serial), &fish);
    // The id still names the fish, but a lookup with another serial finds nothing; this is how a
    // stale reference is noticed.
    EXPECT_EQ(side.find(id, serial + 1), nullptr);
    EXPECT_EQ(side.get(id), &fish);
    EXPECT_EQ(fish.zoo(), &park.zoo);

    float x, y, z;
    ASSERT_TRUE(fish.position(x, y, z));
    EXPECT_EQ(x, fish.x);
    // The axes are swapped for the caller: its y is the unit's z, and its third value is the
    // height.
    EXPECT_EQ(y, fish.z);
    EXPECT_EQ(z, -30.0f);

    EXPECT_EQ(visitor.unit_kind(), UnitKind::visitor);
    ASSERT_EQ(fish.unit_kind(), UnitKind::animal);
    int x1, z1, x2, z2;
    fish.footprint_rect(x1, z1, x2, z2);
    // Both corners are inclusive, so a footprint of 2 from cell 6, 7 ends at 7, 8.
    EXPECT_EQ((std::vector<int>{x1, z1, x2, z2}), (std::vector<int>{6, 7, 7, 8}));
    // The current cell is the footprint's first corner. Dividing the centre instead would give 7,
    // since x is 6 * 32 + 32 = 224.
    fish.current_cell(x1, z1);
    EXPECT_EQ((std::vector<int>{x1, z1}), (std::vector<int>{6, 7}));
    EXPECT_EQ(fish.own_tank(), tank);
    EXPECT_TRUE(fish.swims());
    fish.set_standing_height(-12.0f);
    EXPECT_EQ(fish.height, -12.0f);
}

// An animal answers the species model record of its row, so the park world reads its marine and amphibious
// flags; a unit that is no animal, or an animal whose row names no record, answers none.
struct SpeciesModelCase {
    // One unit with a row and the record it should answer.
    const char* name;
    UnitClass cls;
    uint16_t row;
    uint16_t answer; // the record's row; 0 none
};

class UnitSpeciesModel : public testing::TestWithParam<SpeciesModelCase> {
protected:
    UnitSpeciesModel() {
        // Three records make rows 1 to 3 valid, row 0 stands for none, and row 4 is the first past
        // the table.
        model_species_res.init_records(3);
        model_species_res.get(2)->marine = 1;
        model_species_res.get(3)->amphibious = 1;
    }
    ~UnitSpeciesModel() override { model_species_res.init_records(0); }
};

TEST_P(UnitSpeciesModel, AnAnimalAnswersItsOwnRecord) {
    const SpeciesModelCase& c = GetParam();
    SmallZoo park(8, 8);
    FixtureUnit& u = park.add_unit(c.cls, 2, 2);
    // The row is set by hand for humans too, so that the test can show that the class is checked
    // and not just the row.
    u.species_model_row = c.row;
    // The call goes through the base reference, as a caller that knows only UnitBody would make
    // it.
    const UnitBody& body = u;
    EXPECT_EQ(body.species_model_info(), c.answer ? model_species_res.get(c.answer) : nullptr);
}

// The visitor and the keeper have rows that exist and still answer none. The first case has a
// record with neither flag set, which must be told apart from having no record.
const SpeciesModelCase species_model_cases[] = {
    {"land_animal", UnitClass::animal, 1, 1},
    {"marine_animal", species_class(38), 2, 2},
    {"amphibious_animal", UnitClass::animal, 3, 3},
    {"animal_without_a_row", UnitClass::animal, 0, 0},
    {"animal_past_the_table", UnitClass::animal, 4, 0},
    {"visitor", UnitClass::visitor, 1, 0},
    {"keeper", UnitClass::zoo_keeper, 2, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, UnitSpeciesModel, testing::ValuesIn(species_model_cases),
                         [](const testing::TestParamInfo<SpeciesModelCase>& info) {
                             return std::string(info.param.name);
                         });

// A unit with an actor shows; its thought icon runs as one of its effects, on its bone 1.
TEST(UnitAnswersToTheWorld, AThoughtIconRisesFromAUnitThatShows) {
    SmallZoo park(16, 16);
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 1, 1);
    EXPECT_FALSE(visitor.has_scene_model());
    Actor actor;
    // The actor is a local declared after the park, so it is destroyed first; the pointer is
    // therefore cleared again before the test ends.
    visitor.actor = &actor;
    EXPECT_TRUE(visitor.has_scene_model());
    visitor.show_thought_icon("ICON_UNHAPPY");
    visitor.actor = nullptr;
    ASSERT_EQ(visitor.effect_count, 1);
    // The effect outlives the clearing of the actor pointer, so it can be examined afterwards.
    const WorldObject* icon = visitor.effects[0].object;
    EXPECT_STREQ(icon->particle_script, "ICON_UNHAPPY");
    EXPECT_EQ(icon->attach_owner(), &visitor);
    EXPECT_EQ(icon->attach_flags, 1u);
}

// The keeper stands in the list of all units and in the staff list, and one call must take it out
// of both and out of the array.
TEST(UnitAnswersToTheWorld, ARemovedUnitLeavesTheListsAndTheArray) {
    SmallZoo park(16, 16);
    park.add_unit(UnitClass::visitor, 1, 1);
    FixtureUnit& keeper = park.add_unit(UnitClass::zoo_keeper, 2, 2);
    park.add_unit(UnitClass::visitor, 3, 3);
    // The id is saved because the keeper reference must not be used after the removal.
    const int16_t id = keeper.id;
    keeper.remove_from_zoo(park.zoo, false);
    EXPECT_EQ(unit_array.get(id), nullptr);
    EXPECT_EQ(park.zoo.list(list_units).count, 2);
    EXPECT_EQ(park.zoo.list(list_staff).count, 0);
    // List positions count from 1 and the gap is closed: without unit 2, the second entry is unit
    // 3.
    EXPECT_EQ(park.zoo.list(list_units).id_at(2), 3u);
}

} // namespace

namespace {

TEST(UnitsInstalled, TheParkWorldFindsTheUnitsAndTheRulesFindTheCataloguesTasks) {
    auto* keeper = new FixtureUnit(UnitClass::zoo_keeper);
    // The unit joins the array before anything is installed, which shows that the installed side
    // reads the live array. The array owns the unit from here on.
    const auto id = static_cast<uint16_t>(unit_array.add(keeper));
    install_units();
    EXPECT_EQ(unit_script_side().task_index("UNIT_TASK_CHASED"), 540); // the catalogue's row
    // This has to follow install_units, so that the recording row replaces the installed one.
    test::RecordingTasks tasks({541});                                 // in place of the catalogue's row
    EXPECT_EQ(unit_side().get(id), keeper);
    EXPECT_EQ(unit_side().get(id)->unit_kind(), UnitKind::staff);
    EXPECT_EQ(unit_script_side().task_index("unit_task_test_541"), 541);
    // Only row 541 was replaced, so no task carries this test name and the lookup gives 0.
    EXPECT_EQ(unit_script_side().task_index("UNIT_TASK_TEST_540"), 0);
    uninstall_units();
    // The unit is still in the array and the recording tasks still exist; the lookups fail because
    // the park world's side and the scripts' side are disconnected.
    EXPECT_EQ(unit_side().get(id), nullptr);
    EXPECT_EQ(unit_script_side().task_index("UNIT_TASK_TEST_541"), 0);
    // Uninstalling leaves the array's contents alone, so the unit has to be destroyed here.
    unit_array.clear();
}

} // namespace
