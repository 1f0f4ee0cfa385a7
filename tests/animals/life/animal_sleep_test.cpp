// Sleeping: a land animal's way to its shelter or a spot of its cage, the group that sleeps around one spot,
// the floating sleepers of the tank, and the limits of the search.
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "units/orders/unit_order_table.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named rather than anonymous, so that grouped builds keep these names apart from the other tests'.
namespace animal_sleep_test {

constexpr uint32_t sleep_task = 1, group_sleep = 2, go_water_tank = 19, shelter_task = 29;
constexpr uint32_t state_walk = 3, state_here = 4, state_after_search = 5, state_done = 6;
constexpr uint16_t stable_type = 10;

class AnimalSleep : public ::testing::Test {
protected:
    AnimalSleep() {
        test::ItemCatalogueBuilder catalogue(320, 1, item_type_ground);
        ItemInfo& s = catalogue.item(1, "STABLE", 6, stable_type, 1, 1);
        s.max_inside_count = 4;
        s.min_ground_height = -1000.0f;
        s.max_ground_height = 1000.0f;
        test::set_interact_groups(s, {{{"USE_SHELTER", -1, 0, 1, 2}}});
        zebras = world.subspecies("Zebra", 5);
        SubspeciesInfo& z = *species_res.get_subspecies(zebras);
        z.shelters[0] = stable_type;
        z.shelter_count = 1;
        dolphins = world.subspecies("Dolphin", 9);
        otters = world.subspecies("Otter", 30);
        zebra_model = world.model(zebras, 'M', 'A', {1, 1, 1});
        dolphin_model = world.model(dolphins, 'F', 'A', {1, 1, 1});
        otter_model = world.model(otters, 'F', 'A', {1, 1, 1});
        model_species_res.get(dolphin_model)->marine = 1;
        model_species_res.get(otter_model)->amphibious = 1;
    }
    ~AnimalSleep() override {
        item_array.clear();
        item_res.deinit();
    }
    UAnimal& add(uint16_t model, int x, int z) {
        UAnimal& a = world.add(world.record(model), x, z);
        a.block.sleepy_level = 80;
        return a;
    }
    // A seed whose first draw of 0..99 is below 80 (the shelter) or not.
    static uint32_t seed_for_shelter(bool shelter) {
        for (uint32_t s = 1;; ++s) {
            Misc m;
            m.set_seed(s);
            if ((m.random_range(0, 99) < 80) == shelter) return s;
        }
    }
    static bool built_in(const UAnimal& a, uint32_t order) {
        return a.order_count && a.orders[0].kind == OrderQueueEntry::built_in_order &&
               a.orders[0].unit_order.id == order;
    }
    // Ticks the task, completing each order (a walk leaves the animal at its target, facing its octant), and
    // lists the built-in orders it played: "move", "sleep", "other".
    static std::vector<std::string> run(UAnimal& a, int ticks = 60) {
        std::vector<std::string> played;
        for (int k = 0; k < ticks && a.task.task; ++k) {
            if (!a.order_count) {
                a.process_task();
                continue;
            }
            if (built_in(a, unit_order_id::move)) {
                played.push_back("move");
                a.set_cell_position(a.orders[0].unit_order.x, a.orders[0].unit_order.z);
                if (a.orders[0].unit_order.para2 >= 0) a.heading.set_octant(a.orders[0].unit_order.para2);
            } else {
                played.push_back(built_in(a, unit_order_id::sleep) ? "sleep" : "other");
            }
            test::AnimalWorld::finish_order(a, 1);
        }
        return played;
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t zebras = 0, dolphins = 0, otters = 0, zebra_model = 0, dolphin_model = 0, otter_model = 0;
};

using Played = std::vector<std::string>;

TEST_F(AnimalSleep, ALandAnimalWithoutItsShelterWalksToASpotAndSleeps) {
    for (bool drawn_shelter : {true, false}) {
        misc.set_seed(seed_for_shelter(drawn_shelter));
        UAnimal& a = add(zebra_model, 2, 2);
        a.set_task(sleep_task, 0);
        EXPECT_EQ(run(a), (Played{"move", "sleep"})) << drawn_shelter;
        EXPECT_EQ(a.task.task, 0u);
        EXPECT_EQ(a.last_task.task, sleep_task);
    }
}

TEST_F(AnimalSleep, InItsShelterItStaysUntilRested) {
    misc.set_seed(seed_for_shelter(true));
    const Item& s = *item_array.item(item_array.add(world.park.index, 1, 0, 4, 4));
    world.park.zoo.register_item(item_array.item(s.id));
    UAnimal& a = add(zebra_model, 2, 2);
    a.set_task(sleep_task, 0);
    EXPECT_EQ(run(a, 10), Played{"move"});
    EXPECT_EQ(a.inside_item, s.id);
    EXPECT_EQ(a.task.task, shelter_task);
    a.block.sleepy_level = 0;
    EXPECT_EQ(run(a), Played{});
    EXPECT_EQ(a.inside_item, 0u);
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.last_task.task, sleep_task);

    // Refused a shelter with a negative parameter, it sleeps where it stands.
    misc.set_seed(seed_for_shelter(false));
    a.block.sleepy_level = 80;
    a.set_task(sleep_task, -1);
    EXPECT_EQ(run(a), Played{"sleep"});
}

TEST_F(AnimalSleep, AGroupSleepsAroundOneSpotAndLeavesTheBusyAlone) {
    UAnimal& starter = add(zebra_model, 1, 1);
    UAnimal& mate = add(zebra_model, 5, 5);
    UAnimal& crated = add(zebra_model, 3, 5);
    crated.inside_item = 9; // its gate refuses every task
    mate.block.sleepy_level = 10;
    starter.set_task(group_sleep, 0);
    starter.process_task();
    ASSERT_EQ(starter.task.task, sleep_task);
    EXPECT_GT(starter.task.parameter, 0);
    EXPECT_EQ(mate.task.task, sleep_task);
    EXPECT_EQ(mate.task.parameter, starter.task.parameter);
    EXPECT_EQ(mate.block.sleepy_level, 80.0f);
    EXPECT_EQ(crated.task.task, 0u);
    crated.inside_item = 0;

    // Each walks near the spot and sleeps; the group task ends with the starter's sleep.
    misc.set_seed(seed_for_shelter(false));
    EXPECT_EQ(run(starter), (Played{"move", "sleep"}));
    EXPECT_EQ(starter.last_task.task, group_sleep);
    const int sx = mate.task.parameter >> 16, sz = mate.task.parameter & 0xFFFF;
    misc.set_seed(seed_for_shelter(false));
    EXPECT_EQ(run(mate), (Played{"move", "sleep"}));
    EXPECT_LE(std::abs(mate.cell_x - sx) + std::abs(mate.cell_z - sz), 8);
}

TEST_F(AnimalSleep, TheWalkIsTriedSevenTimesBeforeTheAfterSearchState) {
    misc.set_seed(seed_for_shelter(false));
    UAnimal& a = add(zebra_model, 2, 2);
    a.set_task(sleep_task, 0);
    for (int k = 0; k < 10 && !a.order_count; ++k) a.process_task();
    ASSERT_EQ(a.task.state, static_cast<uint32_t>(state_walk));
    for (int failures = 1; failures <= 7; ++failures) {
        ASSERT_TRUE(built_in(a, unit_order_id::move)) << failures;
        test::AnimalWorld::finish_order(a, 0);
        EXPECT_EQ(a.task.state, failures < 7 ? state_walk : state_after_search) << failures;
        a.process_task();
    }
}

TEST_F(AnimalSleep, ALandAnimalStandingWhereItMayNotSleepGivesUp) {
    UAnimal& a = add(zebra_model, 2, 2);
    a.set_task(sleep_task, 0);
    a.task.state = state_here;
    world.park.zoo.cell(2, 2)->set_water_kind(water_pool); // land animals keep off tank water
    a.process_task();
    EXPECT_EQ(a.order_count, 0);
    EXPECT_EQ(a.task.state, state_done);
}

// Floating sleepers: at the surface of the tank (water at 0 over ground at -100).
TEST_F(AnimalSleep, FloatingSleepersRestAtTheSurface) {
    UAnimal& d = add(dolphin_model, 10, 3);
    d.set_task(sleep_task, 3);
    d.height = -40.0f;
    d.process_task(); // straight to the sleep: a sea animal has no shelter or walk
    ASSERT_EQ(d.task.state, state_here);
    d.process_task();
    ASSERT_TRUE(built_in(d, unit_order_id::sleep));
    EXPECT_EQ(d.orders[0].unit_order.value, 0); // the surface
    const int tx = d.orders[0].unit_order.x, tz = d.orders[0].unit_order.z;
    EXPECT_TRUE(tx >= 8 && tx <= 13 && tz >= 1 && tz <= 6) << tx << "," << tz;

    // Already at the surface, it sleeps where it floats.
    d.clear_orders();
    d.height = 0.0f;
    d.process_task();
    ASSERT_TRUE(built_in(d, unit_order_id::sleep));
    EXPECT_EQ(d.orders[0].unit_order.x, 0);
    EXPECT_EQ(d.orders[0].unit_order.value, -999);

    // An amphibious floater on land goes into the tank water first.
    UAnimal& o = add(otter_model, 2, 2);
    o.set_task(sleep_task, 3);
    o.process_task();
    o.process_task();
    EXPECT_EQ(o.task.task, go_water_tank);
    ASSERT_EQ(o.saved_task_count, 1);
    EXPECT_EQ(o.saved_tasks[0].task, sleep_task);
}

// The draw of a sleeping spot never offers the animal's own cell. In a tank whose other cells are all too
// shallow to float over, a floater still sleeps: at its own place, resting over its own deep cell.
TEST_F(AnimalSleep, AFloaterSleepsAtItsOwnPlaceWhenNoDrawnSpotIsDeepEnough) {
    world.park.heights(8, 1, 13, 6, -1.0f).heights(10, 3, 10, 3, -100.0f);
    UAnimal& d = add(dolphin_model, 10, 3);
    d.set_task(sleep_task, 3);
    d.height = -40.0f;
    d.process_task();
    ASSERT_EQ(d.task.state, state_here);
    d.process_task();
    ASSERT_TRUE(built_in(d, unit_order_id::sleep));
    EXPECT_EQ(d.orders[0].unit_order.x, 10);
    EXPECT_EQ(d.orders[0].unit_order.z, 3);
    EXPECT_EQ(d.orders[0].unit_order.value, 0); // the surface
    test::AnimalWorld::finish_order(d, 1);
    EXPECT_EQ(d.task.state, state_done);
}

// An amphibious animal on land whose search for deep tank water fails (none lies in its area) sleeps where it
// stands, whether it sleeps floating or not, and its sleep ends the task.
TEST_F(AnimalSleep, AnAmphibiousAnimalThatReachesNoWaterSleepsOnLand) {
    for (const int32_t parameter : {0, 3}) {
        UAnimal& o = add(otter_model, 2, 2);
        o.set_task(sleep_task, parameter);
        Played played;
        for (int k = 0; k < 40 && o.task.task; ++k) {
            if (!o.order_count) {
                o.process_task();
                continue;
            }
            const bool walk = built_in(o, unit_order_id::move);
            played.push_back(walk ? "move" : built_in(o, unit_order_id::sleep) ? "sleep" : "other");
            test::AnimalWorld::finish_order(o, walk ? 0 : 1);
        }
        EXPECT_EQ(played, Played{"sleep"}) << parameter;
        EXPECT_FALSE(o.in_water) << parameter;
        EXPECT_EQ(o.task.task, 0u) << parameter;
        EXPECT_EQ(o.last_task.task, sleep_task) << parameter;
    }
}

} // namespace animal_sleep_test
