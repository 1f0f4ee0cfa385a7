// The penguin: the oldest of the cage leads (also for the task lists' is_leader), it holds its cells while
// swimming in cage water (not in a tank), its displays only on dry ground, looking around and running at a
// cell it is sent to, asking another penguin for food, and lying and sliding on its belly on ice.
#include "tests/animals/species_fixture.h"

#include "animals/birds_reptiles/penguin.h"
#include "animals/species/species_steps.h"
#include "data/park/terrain_res.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_constants.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"

#include <cstdlib>

namespace penguin_test {

using species_fixture::SpeciesWorld;

class Penguin : public SpeciesWorld {
protected:
    Penguin() {
        penguins = world.subspecies("Penguin", UPenguin::factory_id);
        model = world.model(penguins, 'F', 'A', {1, 1, 1});
        // A thirsty penguin keeps to deep water; these are not thirsty.
        task_constants.drink = 50;
        orders({"ORDER_PENGUIN_LICK_FLIPPER", "ORDER_PENGUIN_SWING_HEAD", "ORDER_PENGUIN_SWING_FLIPPER",
                "ORDER_PENGUIN_LOOK_AROUND", "ORDER_PENGUIN_ASKED_FEED", "ORDER_PENGUIN_ASK_FOR_FEED",
                "ORDER_PENGUIN_LIE_ON_ICE", "ORDER_PENGUIN_SLIDE_LIE", "ORDER_PENGUIN_SLIDE_START",
                "ORDER_PENGUIN_SLIDE_END"});
    }
    ~Penguin() override { task_constants.drink = 0; }
    UPenguin& penguin(int x, int z, int32_t birth_date = 100) {
        auto& p = dynamic_cast<UPenguin&>(world.add(world.record(model), x, z));
        p.block.birth_date = birth_date;
        p.block.thirsty_level = 0;
        return p;
    }
    void pool(int x, int z) { world.park.zoo.cell(x, z)->set_water_kind(water_pool); }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                           : a.orders[0].order.definition->name;
    }

    uint16_t penguins = 0, model = 0;
};

// The oldest penguin of the cage leads (another species does not count); on equal days the first met from
// the cage list's end; alone or outside every cage a penguin leads itself.
TEST_F(Penguin, TheOldestOfTheCageLeads) {
    UPenguin& a = penguin(1, 1, 300);
    EXPECT_EQ(a.get_leader(), &a);
    UPenguin& b = penguin(2, 1, 200);
    UPenguin& c = penguin(3, 1, 250);
    UPanda& older_panda = panda(4, 4);
    older_panda.block.birth_date = 1;
    UPenguin& outside = penguin(9, 9, 5);
    for (UPenguin* p : {&a, &b, &c}) EXPECT_EQ(p->get_leader(), &b);
    EXPECT_EQ(outside.get_leader(), &outside);
    c.block.birth_date = 200;
    const Cage& cage = *world.park.zoo.cages.get(world.cage);
    UPenguin* first_met = nullptr;
    for (int64_t k = cage.animals.count; k >= 1 && !first_met; --k)
        if (cage.animal(k) == &b || cage.animal(k) == &c) first_met = static_cast<UPenguin*>(cage.animal(k));
    EXPECT_EQ(a.get_leader(), first_met);
}

// A task list's is_leader reads the group's leader: true for the oldest penguin of the cage and for a penguin
// in no cage, false for the others, so an entry weighted by it is drawn only by the leader.
TEST_F(Penguin, IsLeaderReadsTheOldestOfTheCage) {
    task_list(penguins, "task_code UNIT_TASK_PENGUIN_IDLE_IN_GROUP\npriority 1\nfrequency if_else(is_leader, 40, 0)\n");
    UPenguin& young = penguin(1, 1, 300);
    UPenguin& old = penguin(2, 1, 200);
    UPenguin& outside = penguin(9, 9, 900);
    const AnimalTaskEntry* entry = task_res.find_task_list(penguins)->find_task(286);
    ASSERT_NE(entry, nullptr);
    struct Row {
        UPenguin* p;
        double frequency;
    } rows[] = {{&old, 40.0}, {&young, 0.0}, {&outside, 40.0}};
    for (const Row& r : rows) EXPECT_EQ(entry->frequency_for(*r.p), r.frequency) << r.p->block.birth_date;
    old.block.birth_date = 400; // now the youngest: the lead passes on
    EXPECT_EQ(entry->frequency_for(young), 40.0);
    EXPECT_EQ(entry->frequency_for(old), 0.0);
}

// Swimming in the water of its cage it still holds its cells; in a tank or inside an item it does not.
TEST_F(Penguin, HoldsItsCellsWhileSwimmingInCageWater) {
    pool(2, 2);
    UPenguin& cage_swimmer = penguin(2, 2);
    UPenguin& tank_swimmer = penguin(10, 3);
    UPenguin& walker = penguin(3, 3);
    cage_swimmer.in_water = tank_swimmer.in_water = 1;
    EXPECT_TRUE(cage_swimmer.is_free());
    EXPECT_FALSE(tank_swimmer.is_free());
    EXPECT_TRUE(walker.is_free());
    walker.inside_item = 4;
    EXPECT_FALSE(walker.is_free());
}

// The displays play on dry ground with the task's count and end with their order; in water they give no
// order and end at once.
struct DisplayCase {
    const char* name;
    uint32_t task;
    const char* order;
};
const DisplayCase display_cases[] = {
    {"lick_flipper", penguin_task::lick_flipper, "ORDER_PENGUIN_LICK_FLIPPER"},
    {"swing_head", penguin_task::swing_head, "ORDER_PENGUIN_SWING_HEAD"},
    {"swing_flipper", penguin_task::swing_flipper, "ORDER_PENGUIN_SWING_FLIPPER"},
};

class PenguinDisplay : public Penguin, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(PenguinDisplay, PlaysOnlyOnDryGround) {
    const DisplayCase& c = GetParam();
    pool(4, 4);
    UPenguin& dry = penguin(2, 2);
    UPenguin& wet = penguin(4, 4);
    for (UPenguin* p : {&dry, &wet}) {
        p->set_task(c.task, 3);
        p->process_task();
        if (p == &wet) {
            EXPECT_EQ(p->order_count, 0);
            EXPECT_EQ(p->task.task, 0u);
            continue;
        }
        ASSERT_EQ(running(*p), c.order);
        EXPECT_EQ(p->orders[0].order.para1, 3);
        test::AnimalWorld::finish_order(*p, 0);
        EXPECT_EQ(p->task.task, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PenguinDisplay, ::testing::ValuesIn(display_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Looking around: to the cell it is sent to first (a failed walk still looks), in place without one.
TEST_F(Penguin, LooksAroundWhereItIsSent) {
    UPenguin& p = penguin(1, 1);
    p.set_task(penguin_task::look_around, 4 * 65536 + 4);
    p.process_task();
    p.process_task();
    ASSERT_EQ(running(p), "UNIT_ORDER_MOVE");
    const UnitOrder& move = p.orders[0].unit_order;
    EXPECT_LE(std::abs(move.x - 4) + std::abs(move.z - 4), 8) << move.x << "," << move.z;
    test::AnimalWorld::finish_order(p, 0);
    p.process_task();
    ASSERT_EQ(running(p), "ORDER_PENGUIN_LOOK_AROUND");
    EXPECT_GE(p.orders[0].order.para1, 2);
    EXPECT_LE(p.orders[0].order.para1, 5);

    UPenguin& q = penguin(3, 3);
    q.set_task(penguin_task::look_around, 0);
    q.process_task();
    q.process_task();
    q.process_task();
    EXPECT_EQ(running(q), "ORDER_PENGUIN_LOOK_AROUND");
}

// The run needs a cell: without one it ends at once; with one it runs there, running until it ends.
TEST_F(Penguin, RunsToTheCellItIsSentTo) {
    UPenguin& p = penguin(1, 1);
    p.set_task(penguin_task::run_around, 0);
    p.process_task();
    EXPECT_EQ(p.task.task, 0u);
    EXPECT_EQ(p.block.animal_flags & UAnimal::flag_running, 0);
    p.set_task(penguin_task::run_around, 4 * 65536 + 3);
    EXPECT_NE(p.block.animal_flags & UAnimal::flag_running, 0);
    p.process_task();
    ASSERT_EQ(running(p), "UNIT_ORDER_MOVE");
    test::AnimalWorld::finish_order(p, 1);
    EXPECT_EQ(p.task.task, 0u);
    EXPECT_EQ(p.block.animal_flags & UAnimal::flag_running, 0);
}

// The asked penguin meets the asker at its waiting step, then both play their orders, the asker's naming
// the asked.
TEST_F(Penguin, AnAskedPenguinFeedsTheAsker) {
    UPenguin& asked = penguin(1, 1);
    UPenguin& asker = penguin(4, 4);
    pair(asked, asker, penguin_task::begin_asked_for_feed, penguin_task::ask_for_feed);
    asked.process_task();
    asked.process_task(); // the asker is not at its waiting step yet
    EXPECT_EQ(asked.task.task, penguin_task::begin_asked_for_feed);
    asker.process_task();
    asked.process_task();
    ASSERT_EQ(asked.task.task, base_task::walk_to_other);
    EXPECT_EQ(asked.meeting.offset_x, asked.size);
    EXPECT_EQ(asked.meeting.facing, 4);
    asked.end_task(1);
    asker.end_task(2);
    asked.process_task();
    ASSERT_EQ(running(asked), "ORDER_PENGUIN_ASKED_FEED");
    ASSERT_EQ(running(asker), "ORDER_PENGUIN_ASK_FOR_FEED");
    EXPECT_EQ(static_cast<int16_t>(asker.orders[0].order.para2), asked.id);
}

// The group run: every other penguin of the cage runs with the starter, each to its own cell moved by the
// starter's offset; another species stays. Outside every cage nobody follows and the run fails at once.
TEST_F(Penguin, TheGroupRunTakesEveryPenguinAlongAtTheSameOffset) {
    UPenguin& starter = penguin(1, 1, 100);
    UPenguin& b = penguin(3, 1, 200);
    UPenguin& c = penguin(1, 3, 300);
    UPanda& other = panda(4, 4);
    starter.set_task(penguin_task::group_run_around, 0);
    starter.process_task();
    ASSERT_EQ(starter.task.task, penguin_task::run_around);
    ASSERT_EQ(starter.saved_task_count, 1);
    const int dx = (starter.task.parameter >> 16) - starter.cell_x,
              dz = (starter.task.parameter & 0xFFFF) - starter.cell_z;
    for (UPenguin* p : {&b, &c}) {
        ASSERT_EQ(p->task.task, penguin_task::run_around);
        EXPECT_EQ(p->task.parameter >> 16, p->cell_x + dx);
        EXPECT_EQ(p->task.parameter & 0xFFFF, p->cell_z + dz);
    }
    EXPECT_NE(other.task.task, penguin_task::run_around);

    UPenguin& alone = penguin(9, 9);
    alone.set_task(penguin_task::group_run_around, 0);
    alone.process_task();
    ASSERT_EQ(alone.task.task, penguin_task::run_around);
    EXPECT_EQ(alone.task.parameter, 0);
    alone.process_task(); // no cell to run to: the run fails and the group task ends with it
    EXPECT_EQ(alone.task.task, 0u);
}

// Idling with the group: the walk goes near the leader and the idle follows as a sub-task; outside every
// cage the gathering fails and the task ends through its last step.
TEST_F(Penguin, IdlesNearItsLeader) {
    UPenguin& leader = penguin(1, 1, 100);
    UPenguin& p = penguin(4, 4, 200);
    p.set_task(penguin_task::idle_in_group, 0);
    p.process_task();
    p.process_task();
    ASSERT_EQ(running(p), "UNIT_ORDER_MOVE");
    const UnitOrder& move = p.orders[0].unit_order;
    EXPECT_LE(std::abs(move.x - leader.cell_x) + std::abs(move.z - leader.cell_z), 40);
    test::AnimalWorld::finish_order(p, 1);
    p.process_task();
    EXPECT_EQ(p.task.task, 538u);
    EXPECT_GE(p.task.parameter, 10);
    EXPECT_LE(p.task.parameter, 20);
    EXPECT_EQ(p.saved_task_count, 1);

    UPenguin& alone = penguin(9, 9);
    alone.set_task(penguin_task::idle_in_group, 0);
    alone.process_task();
    alone.process_task();
    EXPECT_EQ(alone.task.state, 933u);
    alone.process_task();
    EXPECT_EQ(alone.task.task, 0u);
}

// Ice (terrain 1, of kind 7) over the corners x1..x2, z1..z2; the rest of the map is plain ground (terrain 2).
class PenguinIce : public Penguin {
protected:
    PenguinIce() {
        for (int16_t kind : {int16_t{7}, int16_t{1}}) {
            TerrainInfo t;
            t.terrain_class = static_cast<uint16_t>(kind);
            terrain_res.terrains.push_back(t);
        }
        ice(0, 0, world.park.zoo.width, world.park.zoo.depth, 2);
    }
    ~PenguinIce() override { terrain_res.terrains.clear(); }
    void ice(int x1, int z1, int x2, int z2, uint8_t terrain = 1) {
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) {
                ZooCorner* c = world.park.zoo.corner(x, z);
                c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | terrain);
            }
    }
    // Runs the task's steps until it gives an order or ends.
    static std::string next_order(UPenguin& p) {
        for (int k = 0; k < 10 && p.task.task && !p.order_count; ++k) p.process_task();
        return running(p);
    }
};

// On ice, facing along an axis, the penguin lies down one cell ahead; an odd heading turns it first; a strip
// that is not ice ahead, or that reaches beyond the map's edge, ends the task without a move, and so does a
// cell ahead that something takes (a fence) or that lies outside its enclosure.
struct BellyCase {
    const char* name;
    int x, z, octant;
    bool whole_ice;
    int to_x, to_z; // -1: no belly step
    bool taken_ahead = false;
};
const BellyCase belly_cases[] = {
    {"east", 3, 3, 0, true, 4, 3},
    {"south", 3, 3, 2, true, 3, 4},
    {"west", 3, 3, 4, true, 2, 3},
    {"north", 3, 3, 6, true, 3, 2},
    {"no_ice_ahead", 3, 3, 4, false, -1, -1},
    {"at_the_map_edge", 0, 3, 4, true, -1, -1},
    {"out_of_its_enclosure", 5, 3, 0, true, -1, -1},
    {"onto_a_taken_cell", 3, 3, 2, true, -1, -1, true},
};

class PenguinBelly : public PenguinIce, public ::testing::WithParamInterface<BellyCase> {};

TEST_P(PenguinBelly, LiesDownOneCellAheadOnIce) {
    const BellyCase& c = GetParam();
    if (c.whole_ice) ice(0, 0, world.park.zoo.width, world.park.zoo.depth);
    else ice(c.x, c.z, c.x + 1, c.z + 1); // the corners of its own cell only
    UPenguin& p = penguin(c.x, c.z);
    if (c.taken_ahead) world.park.zoo.cell(c.x, c.z + 1)->set_kind(cell_blocked);
    p.heading.set_octant(c.octant);
    p.set_task(282, 3);
    const std::string first = next_order(p);
    if (c.to_x < 0) {
        EXPECT_EQ(first, "");
        EXPECT_EQ(p.task.task, 0u) << "the task ends";
        EXPECT_EQ(p.cell_x, c.x);
        EXPECT_EQ(p.cell_z, c.z);
        return;
    }
    ASSERT_EQ(first, "ORDER_PENGUIN_LIE_ON_ICE");
    EXPECT_EQ(p.orders[0].order.para1, 3);
    EXPECT_EQ(p.cell_x, c.to_x);
    EXPECT_EQ(p.cell_z, c.to_z);
}

INSTANTIATE_TEST_SUITE_P(Table, PenguinBelly, ::testing::ValuesIn(belly_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PenguinIce, AnOddHeadingTurnsToTheAxisFirst) {
    ice(0, 0, world.park.zoo.width, world.park.zoo.depth);
    UPenguin& p = penguin(3, 3);
    p.heading.set_octant(3);
    p.set_task(282, 0);
    ASSERT_EQ(next_order(p), "UNIT_ORDER_TURN");
    EXPECT_EQ(p.orders[0].unit_order.para1, 2);
}

// Off the ice it walks to an ice corner of its cage.
TEST_F(PenguinIce, WalksOntoTheIceOfItsCage) {
    ice(4, 4, 5, 5);
    UPenguin& p = penguin(1, 1);
    p.set_task(282, 0);
    ASSERT_EQ(next_order(p), "UNIT_ORDER_MOVE");
    const UnitOrder& move = p.orders[0].unit_order;
    EXPECT_TRUE(move.x >= 4 && move.x <= 5 && move.z >= 4 && move.z <= 5) << move.x << "," << move.z;
}

// The slide: two belly steps, then a slide over ice only, with the sliding move's flags; during that move
// alone its condition is the slide's, so its walk plays on its belly.
TEST_F(PenguinIce, SlidesOnItsBellyAcrossTheIce) {
    ice(0, 0, world.park.zoo.width, world.park.zoo.depth);
    UPenguin& p = penguin(2, 3);
    const int16_t standing = p.get_condition();
    ASSERT_NE(standing, UPenguin::condition_sliding);
    p.heading.set_octant(0);
    p.set_task(283, 0);
    ASSERT_EQ(next_order(p), "ORDER_PENGUIN_SLIDE_LIE");
    EXPECT_EQ(p.cell_x, 3);
    EXPECT_EQ(p.get_condition(), standing);
    test::AnimalWorld::finish_order(p, 1);
    ASSERT_EQ(next_order(p), "ORDER_PENGUIN_SLIDE_START");
    EXPECT_EQ(p.cell_x, 4);
    EXPECT_EQ(p.get_condition(), standing);
    test::AnimalWorld::finish_order(p, 1);
    ASSERT_EQ(next_order(p), "UNIT_ORDER_MOVE");
    EXPECT_EQ(p.orders[0].unit_order.para3, 3);
    EXPECT_EQ(p.get_condition(), UPenguin::condition_sliding);
    test::AnimalWorld::finish_order(p, 1);
    EXPECT_EQ(next_order(p), "ORDER_PENGUIN_SLIDE_END");
    EXPECT_EQ(p.get_condition(), standing);
}

} // namespace penguin_test
