// Searching the seabed: the five deepest spots of the tank floor, drawn by depth (the deepest weighing most),
// never a spot beyond a cell that ends its column, never an empty spot, the deepest when nothing weighs; and
// the jet move's dart with its own animation.
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/tasks/task_res.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

constexpr uint32_t search_seabed = 35, jet_move = 36;

class Seabed : public ::testing::Test {
protected:
    // A 12 × 12 tank (cells 16..27 × 2..13), floor -200, surface 0.
    Seabed() {
        world.park.heights(16, 2, 27, 13, -200.0f);
        big_tank = world.park.tank(16, 2, 27, 13);
        world.park.water(16, 2, 27, 13, 0.0f);
        fish_sub = world.subspecies("Fish", 19);
        fish_model = world.model(fish_sub, 'F', 'A', {1, 1, 1});
        model_species_res.get(fish_model)->marine = 1;
    }
    ~Seabed() override {
        order_res.deinit();
        animation_res.deinit();
        task_res.clear();
    }
    static void dive_order() {
        test::add_order("ORDER_ANIMAL_SEARCH_SEABED", {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    void floor(int x, int z, float height) { world.park.zoo.cell(x, z)->set_ground_level(level(height)); }
    static uint16_t level(float height) { return static_cast<uint16_t>(Zoo::height_to_level(height)); }
    static float ground(float height) { return Zoo::level_to_height(level(height)); }
    UAnimal& fish(int x, int z) { return world.add(world.record(fish_model), x, z); }
    // Runs the search up to its dive; the dive's cell and height, (-1, -1) when none was ordered.
    static std::pair<int, int> dive(UAnimal& a, int16_t* height = nullptr) {
        a.set_task(search_seabed, 0);
        a.process_task();
        a.process_task();
        if (a.order_count == 0) return {-1, -1};
        const Order& o = a.orders[0].order;
        if (height) *height = o.value;
        return {o.x, o.z};
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{32, 16};
    uint16_t big_tank = 0, fish_sub = 0, fish_model = 0;
};

TEST(SeabedSpots, CompareByFloorAndDrawForEqualFloors) {
    const UAnimal::SeabedSpot low{1, 1, -300.0f}, high{2, 2, -100.0f}, same{3, 3, -300.0f};
    EXPECT_EQ(UAnimal::compare_seabed_spots(high, low), 1);
    EXPECT_EQ(UAnimal::compare_seabed_spots(low, high), -1);
    std::set<int> answers;
    misc.set_seed(7);
    for (int k = 0; k < 60; ++k) answers.insert(UAnimal::compare_seabed_spots(low, same));
    EXPECT_EQ(answers, (std::set<int>{-1, 0, 1}));
}

// Five deep spots of different depths and a sixth, shallower one: only the five are ever dived to, the
// deepest most often, at just above its floor. A still deeper spot lies beyond a cell that ends its column's
// scan and is never found.
TEST_F(Seabed, DivesToTheFiveDeepestTheDeepestMostOften) {
    dive_order();
    const std::pair<int, int> spots[] = {{18, 4}, {22, 9}, {25, 12}, {17, 11}, {24, 3}};
    const float depths[] = {-600.0f, -500.0f, -400.0f, -350.0f, -300.0f};
    for (int i = 0; i < 5; ++i) floor(spots[i].first, spots[i].second, depths[i]);
    floor(20, 7, -250.0f);
    world.park.zoo.cell(21, 5)->set_flag(0x20, true);
    floor(21, 8, -900.0f);
    UAnimal& a = fish(26, 6);
    std::map<std::pair<int, int>, int> count;
    for (int seed = 1; seed <= 200; ++seed) {
        misc.set_seed(seed);
        int16_t height = 0;
        const auto at = dive(a, &height);
        ASSERT_NE(at.first, -1) << seed;
        ++count[at];
        int i = 0;
        while (i < 5 && spots[i] != at) ++i;
        ASSERT_LT(i, 5) << at.first << "," << at.second;
        EXPECT_EQ(height, static_cast<int16_t>(ground(depths[i]) + a.collision_box.half_extents[2] + 2.0f));
        a.set_task(0, 0);
    }
    for (int i = 1; i < 5; ++i) EXPECT_GT(count[spots[0]], count[spots[i]]) << i;
}

// A tank with room for only two spots: the dive goes to one of them, never to an empty entry.
TEST_F(Seabed, FewerThanFiveSpotsDrawOnlyAmongThemselves) {
    dive_order();
    world.park.heights(2, 2, 4, 5, -300.0f);
    world.park.tank(2, 2, 4, 5);
    world.park.water(2, 2, 4, 5, 0.0f);
    floor(3, 4, -400.0f);
    UAnimal& a = fish(3, 3);
    std::set<std::pair<int, int>> seen;
    for (int seed = 1; seed <= 60; ++seed) {
        misc.set_seed(seed);
        seen.insert(dive(a));
        a.set_task(0, 0);
    }
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{3, 3}, {3, 4}}));
}

// Water at the fish's own cell below every floor gives every spot a weight of 0 (not below): the deepest
// valid spot is taken every time.
TEST_F(Seabed, NoWeightTakesTheDeepest) {
    dive_order();
    floor(19, 6, -500.0f);
    floor(23, 10, -450.0f);
    UAnimal& a = fish(26, 12);
    world.park.zoo.cell(26, 12)->set_water_level(level(-800.0f));
    for (int seed = 1; seed <= 30; ++seed) {
        misc.set_seed(seed);
        EXPECT_EQ(dive(a), std::make_pair(19, 6)) << seed;
        a.set_task(0, 0);
    }
}

// The dive's end, whatever its result, ends the task with 1 from its last state; a dive that cannot be
// ordered ends it at once; outside a tank there is nothing to search and the task ends from its last state.
TEST_F(Seabed, TheDivesEndEndsTheTask) {
    UAnimal& a = fish(20, 6);
    EXPECT_EQ(dive(a).first, -1); // no dive order in the data
    EXPECT_EQ(a.task.task, 0u);
    dive_order();
    for (int result : {0, 1}) {
        ASSERT_NE(dive(a).first, -1);
        EXPECT_EQ(a.task.state, 119u);
        test::AnimalWorld::finish_order(a, result);
        EXPECT_EQ(a.task.task, 0u) << result;
    }
    UAnimal& ashore = fish(2, 2); // in the cage
    EXPECT_EQ(dive(ashore).first, -1);
    EXPECT_EQ(ashore.task.state, 119u);
    ashore.process_task();
    EXPECT_EQ(ashore.task.task, 0u);
}

// The jet move darts to a point of the tank with animation 1099 in place of the move's own.
TEST_F(Seabed, TheJetMoveDartsWithItsOwnAnimation) {
    UAnimal& a = fish(20, 6);
    a.set_task(jet_move, 0);
    EXPECT_EQ(a.task.state, 120u);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    const UnitOrder& move = a.orders[0].unit_order;
    EXPECT_TRUE(move.x >= 16 && move.x <= 27 && move.z >= 2 && move.z <= 13) << move.x << "," << move.z;
    EXPECT_EQ(a.action.kind, 1099);
    EXPECT_EQ(a.action.height, -999);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.task.state, 122u);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
}

} // namespace
