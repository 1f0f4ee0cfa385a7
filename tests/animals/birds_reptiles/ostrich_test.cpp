// The ostrich: its saved record, resting its head only out of deep water, the bath at the river with its
// three tries and the time it remembers, pebbles on pebbly ground only, walks to its mother alone and with
// its siblings, and the walk up to a watching visitor.
#include "animals/birds_reptiles/ostrich.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_field.h"
#include "units/tasks/task_res.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t rest_head = 237, bath = 240, pebbles = 241, walk_to_mother = 242, group_walk = 243, flap = 245,
                   to_visitor = 246, go_river = 18;

// Ostriches of one cell in the small cage (1..5) whose rows z 4 and 5 are deep pond, and a big paddock
// 10..30 of a 40 × 40 park.
class Ostriches : public ::testing::Test {
protected:
    Ostriches() : world(40, 40) {
        ostriches = world.subspecies("Ostrich", UOstrich::factory_id);
        camels = world.subspecies("Camel", 4);
        adult = world.model(ostriches, 'F', 'A', {1, 1, 1});
        chick = world.model(ostriches, 'F', 'B', {1, 1, 1});
        big = world.model(ostriches, 'F', 'A', {3, 3, 3});
        camel = world.model(camels, 'F', 'A', {1, 1, 1});
        paddock = world.park.cage(10, 10, 30, 30);
        terrain_res.terrains.assign(6, TerrainInfo{});
        for (int k = 0; k < 6; ++k) terrain_res.terrains[size_t(k)].terrain_class = static_cast<uint16_t>(k + 1);
        world.park.heights(1, 4, 5, 5, -40.0f);
        for (int x = 1; x <= 5; ++x)
            for (int z = 4; z <= 5; ++z) {
                ZooCell* c = world.park.zoo.cell(x, z);
                c->set_water_kind(water_pond);
                c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(-10.0f)));
            }
        for (const char* order : {"ORDER_OSTRICH_REST_HEAD", "ORDER_OSTRICH_TAKE_BATH", "ORDER_OSTRICH_EAT_PEBBLES",
                                  "ORDER_OSTRICH_FLAP_WINGS"})
            test::add_order(order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        saved_walk_chance = unit_fwalkcha;
    }
    ~Ostriches() override {
        unit_fwalkcha = saved_walk_chance;
        terrain_res.terrains.clear();
        task_res.clear();
        order_res.deinit();
        animation_res.deinit();
    }
    UOstrich& ostrich(int x, int z, uint16_t model = 0) {
        UAnimal& a = world.add(world.record(model ? model : adult), x, z);
        world.park.zoo.cages.get(paddock)->collect_animals(world.park.zoo);
        return dynamic_cast<UOstrich&>(a);
    }
    static std::string order_name(const Unit& a) {
        if (!a.order_count) return "";
        if (a.orders[0].kind == OrderQueueEntry::built_in_order) return "built-in";
        return a.orders[0].order.definition->name;
    }
    void paint_all(uint8_t terrain) {
        for (int x = 0; x <= 40; ++x)
            for (int z = 0; z <= 40; ++z) {
                ZooCorner* c = world.park.zoo.corner(x, z);
                c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | terrain);
            }
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t ostriches = 0, camels = 0, adult = 0, chick = 0, big = 0, camel = 0, paddock = 0;
    float saved_walk_chance = 0;
};

TEST_F(Ostriches, TheTimeOfTheLastBathIsSavedAfterTheAnimal) {
    test::TempGameDir dir;
    UOstrich& o = ostrich(12, 12);
    EXPECT_EQ(o.last_bath_minute, 0.0f);
    o.last_bath_minute = 90.0f;
    EXPECT_EQ(o.task_field(TaskField::last_bath_minute), 90.0f);
    {
        File file;
        ASSERT_TRUE(file.create("O.SAV", 0, 1));
        ASSERT_TRUE(o.write(file));
    }
    const std::string all = dir.read("O.SAV");
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all.substr(all.size() - 4), std::string("\x00\x00\xB4\x42", 4));
    EXPECT_EQ(UAnimal::species_piece_size(UOstrich::factory_id), UOstrich::record_size);
    File in;
    ASSERT_TRUE(in.open("O.SAV", 0, 1));
    UOstrich back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.last_bath_minute, 90.0f);
}

// Resting its head: the order on land, none with a foot in deep water; both end the task.
TEST_F(Ostriches, RestsItsHeadOnlyOutOfDeepWater) {
    for (auto [z, rests] : {std::pair{2, true}, {4, false}}) {
        UOstrich& o = ostrich(2, z);
        o.set_task(rest_head, 5);
        o.process_task();
        o.process_task();
        EXPECT_EQ(order_name(o), rests ? "ORDER_OSTRICH_REST_HEAD" : "") << z;
        if (rests) test::AnimalWorld::finish_order(o, 1);
        o.process_task();
        EXPECT_EQ(o.task.task, 0u) << z;
    }
}

// The bath: the river walk is tried three times; facing the pond it bathes and keeps the time, facing land
// it gives up with the time unchanged.
TEST_F(Ostriches, BathesAtTheRiverAfterUpToThreeTries) {
    UOstrich& o = ostrich(2, 3); // the pond begins at row 4
    o.set_task(bath, 2);
    o.process_task(); // 784 → 785
    for (int k = 1; k <= 3; ++k) {
        ASSERT_EQ(o.task.state, 785u) << k;
        o.process_task();
        ASSERT_EQ(o.task.task, go_river) << k;
        o.end_task(0); // the walk to the river fails
        ASSERT_EQ(o.task.task, bath) << k;
    }
    EXPECT_EQ(o.task.state, 788u);
    EXPECT_EQ(o.task.counter, 0);

    world.clock.minute = 500.0f;
    for (auto [octant, bathes] : {std::pair{2, true}, {6, false}}) {
        o.last_bath_minute = 0;
        o.heading.set_octant(octant);
        o.set_task(bath, 2);
        o.process_task();
        o.process_task();
        o.end_task(1); // at the river
        ASSERT_EQ(o.task.state, 786u);
        o.process_task();
        EXPECT_EQ(order_name(o), bathes ? "ORDER_OSTRICH_TAKE_BATH" : "") << octant;
        if (bathes) test::AnimalWorld::finish_order(o, 1);
        EXPECT_EQ(o.task.state, 788u) << octant;
        EXPECT_EQ(o.last_bath_minute, bathes ? 500.0f : 0.0f) << octant;
    }
}

// Pebbles lie only on ground of the classes 6 and 1; elsewhere the search fails and the ostrich walks about
// by the FWALKCHA chance.
TEST_F(Ostriches, EatsPebblesOnlyOnPebblyGround) {
    UOstrich& o = ostrich(12, 12);
    struct {
        uint8_t terrain; // its class is its id
        float walk_chance;
        uint32_t state; // after the search
    } rows[] = {{6, -1, 790}, {1, -1, 790}, {5, -1, 792}, {2, 100, 791}};
    for (const auto& r : rows) {
        paint_all(r.terrain);
        unit_fwalkcha = r.walk_chance;
        o.set_task(pebbles, 3);
        o.process_task();
        o.process_task();
        EXPECT_EQ(o.task.state, r.state) << int(r.terrain);
        if (r.state == 790) {
            ASSERT_EQ(order_name(o), "ORDER_OSTRICH_EAT_PEBBLES");
            EXPECT_EQ(o.orders[0].order.para1, 3);
            test::AnimalWorld::finish_order(o, 1);
            EXPECT_EQ(o.task.state, 792u); // eaten: no walk about
        }
        o.clear_orders();
        o.end_task(1);
    }
}

// A chick walks to a spot around its mother; a mother that is no ostrich ends the walk with 0. The group
// walk sends the young of the same mother to one spot, not a grown one nor another mother's young.
TEST_F(Ostriches, ChicksWalkToTheirMother) {
    UOstrich& mother = ostrich(20, 20);
    UOstrich& a = ostrich(12, 12, chick);
    UOstrich& b = ostrich(14, 12, chick);
    UOstrich& grown = ostrich(16, 12);
    UOstrich& other = ostrich(18, 12, chick);
    UAnimal& stranger = world.add(world.record(camel), 28, 28);
    for (UOstrich* o : {&a, &b, &grown}) o->block.mother_id = static_cast<int16_t>(mother.id);
    other.block.mother_id = static_cast<int16_t>(stranger.id);

    a.set_task(walk_to_mother, 0);
    a.process_task();
    ASSERT_EQ(order_name(a), "built-in");
    a.clear_orders();
    a.end_task(1);
    other.set_task(walk_to_mother, 0);
    other.process_task();
    EXPECT_EQ(other.task.task, 0u);
    EXPECT_EQ(other.last_task.task, walk_to_mother);

    a.set_task(group_walk, 0);
    a.process_task();
    EXPECT_EQ(a.task.task, walk_to_mother); // its own walk on top of the group task
    EXPECT_EQ(b.task.task, walk_to_mother);
    EXPECT_NE(b.task.parameter, 0);
    EXPECT_EQ(b.task.parameter, a.task.parameter);
    EXPECT_NE(grown.task.task, walk_to_mother);
    EXPECT_NE(other.task.task, walk_to_mother);
}

// Flapping ends with its order's result.
TEST_F(Ostriches, FlappingEndsWithItsOrdersResult) {
    UOstrich& o = ostrich(12, 12);
    for (int result : {1, 0}) {
        o.set_task(flap, 0);
        o.process_task();
        ASSERT_EQ(order_name(o), "ORDER_OSTRICH_FLAP_WINGS");
        test::AnimalWorld::finish_order(o, result);
        EXPECT_EQ(o.task.task, 0u);
    }
}

// The walk up to a watching visitor: the nearest watcher of its own cage, four cells beside, the visitor's
// id kept; the four places in order.
struct VisitorCase {
    const char* name;
    int vx, vz;
    int x, z; // -1: none
    int facing;
};

class OstrichVisitor : public Ostriches, public ::testing::WithParamInterface<VisitorCase> {};

TEST_P(OstrichVisitor, GoesBesideTheNearestWatcher) {
    const VisitorCase& c = GetParam();
    UOstrich& o = ostrich(20, 20, big);
    test::FixtureUnit& v = world.park.add_unit(UnitClass::visitor, c.vx, c.vz);
    v.task.task = 470;
    v.watched = paddock;
    test::FixtureUnit& elsewhere = world.park.add_unit(UnitClass::visitor, 23, 23); // nearer, but watching another cage
    elsewhere.task.task = 470;
    elsewhere.watched = world.cage;
    o.set_task(to_visitor, 0);
    o.process_task();
    o.process_task();
    if (c.x < 0) {
        EXPECT_EQ(o.order_count, 0);
        EXPECT_EQ(o.task.state, 801u);
        return;
    }
    ASSERT_EQ(order_name(o), "built-in");
    EXPECT_EQ(o.orders[0].unit_order.x, c.x);
    EXPECT_EQ(o.orders[0].unit_order.z, c.z);
    EXPECT_EQ(o.orders[0].unit_order.para2, c.facing);
    EXPECT_EQ(o.task.parameter, v.id);
}

INSTANTIATE_TEST_SUITE_P(Cases, OstrichVisitor,
                         ::testing::Values(VisitorCase{"east", 8, 20, 12, 18, 4},
                                           VisitorCase{"west", 31, 20, 27, 18, 0},
                                           VisitorCase{"south", 20, 8, 18, 12, 6},
                                           VisitorCase{"north", 20, 33, 18, 29, 2},
                                           VisitorCase{"none", 2, 2, -1, -1, 0}),
                         [](const ::testing::TestParamInfo<VisitorCase>& i) { return std::string(i.param.name); });

} // namespace
