// The giant tortoise: its displays where it stands (none over deep water but lying down), the shout at
// another tortoise with its own count, and its sleep: a shelter first, then a spot of its ground, else
// where it stands.
#include "tests/animals/species_fixture.h"

#include "animals/birds_reptiles/tortoise.h"
#include "animals/species/species_steps.h"
#include "data/park/terrain_res.h"
#include "engine/misc.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/generic_tasks.h"
#include "world/park/zoo.h"

#include <cstdlib>

namespace tortoise_test {

using species_fixture::SpeciesWorld;

// Terrain 2 is the tortoise's sleeping ground (kind 10), terrain 1 the park's own of another kind.
constexpr uint8_t sleep_terrain = 2;
constexpr uint32_t shelter_task = 29, animal_sleep_task = 1;

class Tortoise : public SpeciesWorld {
protected:
    Tortoise() {
        tortoises = world.subspecies("Giant tortoise", UGTortoise::factory_id);
        model = world.model(tortoises, 'F', 'A', {1, 1, 1});
        for (int16_t kind : {int16_t{1}, UGTortoise::kind_sleep}) {
            TerrainInfo t;
            t.terrain_class = static_cast<uint16_t>(kind);
            terrain_res.terrains.push_back(t);
        }
        orders({"ORDER_GTORTOISE_MOVE_NECK", "ORDER_GTORTOISE_OPEN_MOUTH", "ORDER_GTORTOISE_LIE",
                "ORDER_GTORTOISE_PULL_BACK", "ORDER_GTORTOISE_SHOUT1", "ORDER_GTORTOISE_SHOUT2"});
        misc.set_seed(1357);
    }
    ~Tortoise() override { terrain_res.terrains.clear(); }

    UGTortoise& tortoise(int x, int z) { return dynamic_cast<UGTortoise&>(world.add(world.record(model), x, z)); }
    void ground(int x, int z) {
        ZooCorner* c = world.park.zoo.corner(x, z);
        c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | sleep_terrain);
    }
    // The tortoise's list: the generic sleep, and the shelter when asked.
    void sleep_list(bool shelter) {
        std::string text = "task_code UNIT_TASK_ANIMAL_SLEEP\npriority 1\nfrequency 0\n";
        if (shelter) text += "task_code UNIT_TASK_ANIMAL_LIVE_INSIDE_SHELTER\npriority 1\nfrequency 0\n";
        task_list(tortoises, text);
    }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                           : a.orders[0].order.definition->name;
    }

    uint16_t tortoises = 0, model = 0;
};

// Each display plays where it stands with the task's count and ends with its order; over deep water only
// lying down still plays.
struct DisplayCase {
    const char* name;
    uint32_t task;
    const char* order;
    bool in_water;
};
const DisplayCase display_cases[] = {
    {"move_neck", gtortoise_task::move_neck, "ORDER_GTORTOISE_MOVE_NECK", false},
    {"open_mouth", gtortoise_task::open_mouth, "ORDER_GTORTOISE_OPEN_MOUTH", false},
    {"lie_down", gtortoise_task::lie_down, "ORDER_GTORTOISE_LIE", true},
    {"pull_back", gtortoise_task::pull_back_to_shell, "ORDER_GTORTOISE_PULL_BACK", false},
};

class TortoiseDisplay : public Tortoise, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(TortoiseDisplay, PlaysWhereItStands) {
    const DisplayCase& c = GetParam();
    UGTortoise& land = tortoise(2, 2);
    // A pond 50 deep under the second tortoise.
    world.park.heights(4, 4, 4, 4, -50.0f);
    ZooCell* pond = world.park.zoo.cell(4, 4);
    pond->set_water_kind(water_pond);
    pond->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0.0f)));
    UGTortoise& water = tortoise(4, 4);
    for (UGTortoise* t : {&land, &water}) {
        t->set_task(c.task, 4);
        t->process_task();
        const bool plays = t == &land || c.in_water;
        if (!plays) {
            EXPECT_EQ(t->order_count, 0);
            EXPECT_EQ(t->task.task, 0u) << "ends at once";
            continue;
        }
        ASSERT_EQ(running(*t), c.order);
        EXPECT_EQ(t->orders[0].order.para1, 4);
        test::AnimalWorld::finish_order(*t, 0);
        EXPECT_EQ(t->task.task, 0u);
        EXPECT_EQ(t->last_task.task, c.task);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TortoiseDisplay, ::testing::ValuesIn(display_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shout: the leader meets at its own size, then the one that acts gives both shouts its own count.
TEST_F(Tortoise, BothShoutsTakeTheActingTortoisesCount) {
    UGTortoise& a = tortoise(1, 1);
    UGTortoise& b = tortoise(4, 4);
    pair(a, b, gtortoise_task::open_mouth_at_other, gtortoise_task::open_mouth_at_other);
    a.task.parameter = 3;
    b.task.parameter = 7;
    a.process_task();
    b.process_task();
    a.process_task();
    ASSERT_EQ(a.task.task, base_task::walk_to_other);
    EXPECT_EQ(a.meeting.offset_x, a.size);
    EXPECT_EQ(a.meeting.facing, 4);
    a.end_task(1);
    b.end_task(2);
    a.process_task();
    ASSERT_EQ(running(a), "ORDER_GTORTOISE_SHOUT1");
    ASSERT_EQ(running(b), "ORDER_GTORTOISE_SHOUT2");
    EXPECT_EQ(a.orders[0].order.para1, 3);
    EXPECT_EQ(b.orders[0].order.para1, 3);
}

// No shelter allowed and no ground of its kind in the cage: every draw fails and it sleeps where it stands
// through the generic sleep, whose end ends the task.
TEST_F(Tortoise, WithoutShelterOrGroundItSleepsWhereItStands) {
    sleep_list(false);
    UGTortoise& t = tortoise(2, 2);
    t.set_task(gtortoise_task::sleep, 0);
    t.process_task(); // start
    t.process_task(); // the shelter refused
    EXPECT_EQ(t.task.state, 1027u);
    EXPECT_EQ(t.saved_task_count, 0);
    t.process_task(); // no spot: sleeps here
    EXPECT_EQ(t.task.state, 1028u);
    t.process_task();
    ASSERT_EQ(t.task.task, animal_sleep_task);
    ASSERT_EQ(t.saved_task_count, 1);
    t.end_task(1);
    EXPECT_EQ(t.task.task, gtortoise_task::sleep);
    EXPECT_EQ(t.task.state, 1029u);
    t.process_task();
    EXPECT_EQ(t.task.task, 0u);
}

// A shelter it slept in ends the task; the shelter task is asked with -2.
TEST_F(Tortoise, SleepingInAShelterEndsTheTask) {
    sleep_list(true);
    UGTortoise& t = tortoise(2, 2);
    t.set_task(gtortoise_task::sleep, 0);
    t.process_task();
    t.process_task();
    ASSERT_EQ(t.task.task, shelter_task);
    EXPECT_EQ(t.task.parameter, -2);
    t.end_task(1);
    EXPECT_EQ(t.task.state, 1029u);
}

// A spot of its ground in the cage: it walks there and sleeps on it; a walk that fails ends the task
// without sleeping.
TEST_F(Tortoise, WalksToItsGroundAndSleepsThere) {
    sleep_list(false);
    ground(4, 3);
    for (int walk : {1, 0}) {
        UGTortoise& t = tortoise(1, walk ? 1 : 2);
        t.set_task(gtortoise_task::sleep, 0);
        t.process_task();
        t.process_task();
        t.process_task();
        ASSERT_EQ(running(t), "UNIT_ORDER_MOVE");
        EXPECT_EQ(t.orders[0].unit_order.x, 4);
        EXPECT_EQ(t.orders[0].unit_order.z, 3);
        test::AnimalWorld::finish_order(t, walk);
        if (!walk) {
            EXPECT_EQ(t.task.state, 1029u);
            continue;
        }
        t.set_cell(4, 3);
        t.process_task();
        EXPECT_EQ(running(t), "UNIT_ORDER_SLEEP");
        test::AnimalWorld::finish_order(t, 0);
        EXPECT_EQ(t.task.state, 1029u);
        t.process_task();
        EXPECT_EQ(t.task.task, 0u);
        t.set_cell(1, 4);
    }
}

// Outside every cage it draws within 20 cells around itself, and only cells on the map count.
TEST_F(Tortoise, DrawsItsSpotOnlyOnTheMap) {
    UGTortoise& t = tortoise(14, 10);
    ASSERT_EQ(t.get_cage(), nullptr);
    int16_t x = 0, z = 0;
    EXPECT_FALSE(t.draw_sleep_spot(x, z));
    for (int i = 0; i < world.park.zoo.width; ++i)
        for (int k = 0; k < world.park.zoo.depth; ++k) ground(i, k);
    for (int draw = 0; draw < 40; ++draw) {
        ASSERT_TRUE(t.draw_sleep_spot(x, z));
        EXPECT_TRUE(x >= 0 && x < world.park.zoo.width && z >= 0 && z < world.park.zoo.depth) << x << "," << z;
    }
}

} // namespace tortoise_test
