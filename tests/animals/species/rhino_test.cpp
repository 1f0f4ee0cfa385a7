// The rhinoceros: its tasks' orders on the test cage, the ground tasks on the terrain of their kind with
// three tries when there is none, leaves eaten anywhere in the park, the charge only at a visitor (into the
// cage toward the fence), the toys of its cage and its play fight.
#include "tests/animals/species_fixture.h"

#include "animals/species/rhino.h"
#include "animals/species/species_steps.h"
#include "data/park/terrain_res.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/generic_tasks.h"
#include "world/items/item.h"
#include "world/park/zoo.h"

namespace rhino_test {

using species_fixture::SpeciesWorld;

enum Thing : int16_t { leaves = 1, artificial_animal, barrel, boomer_ball, thing_count = boomer_ball };

class Rhino : public SpeciesWorld {
protected:
    Rhino() {
        rhinos = world.subspecies("Rhinoceros", URhino::factory_id);
        rhino_model = world.model(rhinos, 'M', 'A', {1, 1, 1});
        test::ItemCatalogueBuilder items(320, thing_count);
        struct Row {
            Thing thing;
            const char* name;
            uint16_t type;
            const char* point;
        };
        for (const Row& r :
             {Row{leaves, "LEAVES", 22, "USE_EATLEAF_RHINO"},
              Row{artificial_animal, "ARTIFIAN", 139, "USE_ARTIFIAN_RHINO"},
              Row{barrel, "BARREL", 140, "USE_BARREL_RHINO"}, Row{boomer_ball, "BOOMBALL", 88, "USE_BOOMBALL_RHINO"}}) {
            ItemInfo& info = items.item(r.thing, r.name, 2, r.type, 1, 1);
            info.min_ground_height = -1000.0f;
            info.max_ground_height = 1000.0f;
            test::set_interact_groups(info, {{{r.point, 1, 0}}});
        }
        // Terrain 1 (the park's own) of no kind the rhino looks for, terrains 2..4 of kinds 10, 4 and 5.
        for (int16_t kind : {int16_t{1}, URhino::kind_roll, URhino::kind_soil, URhino::kind_grass}) {
            TerrainInfo t;
            t.terrain_class = static_cast<uint16_t>(kind);
            terrain_res.terrains.push_back(t);
        }
        orders({"ORDER_RHINO_IDLE_LIE", "ORDER_RHINO_STOMP_GROUND", "ORDER_RHINO_ROLL", "ORDER_RHINO_PICK_SOIL",
                "ORDER_RHINO_EAT_GRASS", "ORDER_RHINO_EAT_LEAF", "ORDER_RHINO_PLAY_AI_ANIMAL",
                "ORDER_RHINO_PLAY_WITH_BARREL", "ORDER_RHINO_PLAY_BOOMER_BALL", "ORDER_RHINO_FIGHT1",
                "ORDER_RHINO_FIGHT2"});
        misc.set_seed(4321);
    }
    ~Rhino() override { terrain_res.terrains.clear(); }

    // The corner of cell (x, z) of terrain 2 (kind 10), 3 (kind 4) or 4 (kind 5).
    void ground(int x, int z, uint8_t terrain) {
        ZooCorner* c = world.park.zoo.corner(x, z);
        c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | terrain);
    }
    Item& put(Thing thing, int x, int z) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        return *it;
    }
    URhino& rhino(int x, int z) { return dynamic_cast<URhino&>(world.add(world.record(rhino_model), x, z)); }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                           : a.orders[0].order.definition->name;
    }
    static const Order& data_order(const Unit& a) { return a.orders[0].order; }
    // Starts the task and runs it to its acting step, which then runs once.
    static void act(URhino& r, uint32_t t, int32_t parameter = 0) {
        r.set_task(t, parameter);
        r.process_task();
        r.process_task();
    }

    uint16_t rhinos = 0, rhino_model = 0;
};

// The in-place orders draw their loop count from 5 to 10 each time; the ground orders go to a cell of their
// kind in the cage (or beside it), the roll with the task's count.
struct GroundCase {
    const char* name;
    uint32_t task;
    uint8_t terrain; // 0: an in-place order
    const char* order;
};

const GroundCase ground_cases[] = {
    {"idle_lie", rhino_task::idle_lie, 0, "ORDER_RHINO_IDLE_LIE"},
    {"stomp", rhino_task::stomp_ground, 0, "ORDER_RHINO_STOMP_GROUND"},
    {"roll_on_kind_10", rhino_task::roll, 2, "ORDER_RHINO_ROLL"},
    {"pick_soil_on_kind_4", rhino_task::pick_soil, 3, "ORDER_RHINO_PICK_SOIL"},
    {"graze_on_kind_5", rhino_task::eat_grass, 4, "ORDER_RHINO_EAT_GRASS"},
};

class RhinoGround : public Rhino, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(RhinoGround, GoesToTheGroundOfItsKind) {
    const GroundCase& c = GetParam();
    if (c.terrain) ground(4, 4, c.terrain);
    URhino& r = rhino(1, 1);
    r.block.hungry_level = 50;
    act(r, c.task, 7);
    ASSERT_EQ(running(r), c.order);
    const Order& o = data_order(r);
    if (!c.terrain) {
        EXPECT_GE(o.para1, 5);
        EXPECT_LE(o.para1, 10);
    } else {
        EXPECT_EQ(o.para1, c.task == rhino_task::roll ? 7 : 0);
        EXPECT_LE(std::abs(o.x - 4) + std::abs(o.z - 4), 4) << o.x << "," << o.z; // near the one cell
    }
    test::AnimalWorld::finish_order(r, 1);
    r.process_task();
    EXPECT_EQ(r.task.task, 0u);
    EXPECT_EQ(r.block.hungry_level, 50.0f); // grazing stills no hunger
}

INSTANTIATE_TEST_SUITE_P(Table, RhinoGround, ::testing::ValuesIn(ground_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ground of the kind outside the cage does not count; three tries, one a tick, then the task ends with 1
// and its counter is back at 0.
TEST_F(Rhino, AGroundTaskWithoutItsGroundTriesThreeTimes) {
    ground(9, 9, 2); // outside the cage
    ground(3, 3, 3); // soil, no ground to roll on
    URhino& r = rhino(1, 1);
    r.set_task(rhino_task::roll, 0);
    r.process_task();
    for (int k = 1; k <= 2; ++k) {
        r.process_task();
        EXPECT_EQ(r.task.state, 980u) << k;
        EXPECT_EQ(r.task.counter, k);
    }
    r.process_task();
    EXPECT_EQ(r.task.state, 981u);
    EXPECT_EQ(r.task.counter, 0);
    r.process_task();
    EXPECT_EQ(r.task.task, 0u);
    EXPECT_EQ(r.order_count, 0);
    // A cell is read only on the map: the corners past the last cell have no cell of their own.
    ground(16, 12, 2);
    EXPECT_EQ(r.terrain_kind(9, 9), URhino::kind_roll);
    for (auto [x, z] : {std::pair{16, 12}, {16, 3}, {3, 12}, {-1, 0}, {0, -1}}) EXPECT_EQ(r.terrain_kind(x, z), 0);
}

// Leaves anywhere in the park: eaten on success (hunger 0, the point let go), hunger unchanged on failure.
TEST_F(Rhino, EatsLeavesAnywhereInThePark) {
    for (int result : {1, 0}) {
        item_array.clear();
        const uint32_t tree = put(leaves, 10, 10).id; // another part of the park
        URhino& r = rhino(2, 2);
        r.block.hungry_level = 80;
        act(r, rhino_task::eat_leaf);
        ASSERT_EQ(running(r), "ORDER_RHINO_EAT_LEAF");
        EXPECT_EQ(data_order(r).item, tree);
        EXPECT_GE(data_order(r).para1, 2);
        EXPECT_LE(data_order(r).para1, 4);
        ASSERT_EQ(r.reservation_count, 1);
        test::AnimalWorld::finish_order(r, result);
        EXPECT_EQ(r.task.state, 992u);
        EXPECT_EQ(r.block.hungry_level, result ? 0.0f : 80.0f);
        EXPECT_EQ(r.reservation_count, result ? 0 : 1);
        r.process_task();
        EXPECT_EQ(r.task.task, 0u);
        EXPECT_EQ(r.reservation_count, 0);
        EXPECT_EQ(item_array.item(tree)->occupant(1), 0);
    }
}

// The charge runs at a visitor only: to a cell of the rhino's cage near the visitor standing outside it;
// with a staff member or an animal as its partner it does not move.
TEST_F(Rhino, ChargesOnlyAtAVisitorByTheFence) {
    URhino& r = rhino(1, 1);
    UPanda& p = panda(3, 3);
    p.set_partner(nullptr);
    Unit& visitor = world.park.add_unit(UnitClass::visitor, 6, 5);
    Unit& keeper = world.park.add_unit(UnitClass::zoo_keeper, 6, 2);
    for (Unit* target : {static_cast<Unit*>(&p), &keeper, &visitor}) {
        r.set_task(rhino_task::charge, 0);
        r.set_partner(target);
        r.process_task();
        r.process_task();
        if (target != &visitor) {
            EXPECT_EQ(r.order_count, 0);
            EXPECT_EQ(r.task.state, 998u);
            continue;
        }
        ASSERT_EQ(running(r), "UNIT_ORDER_MOVE");
        const UnitOrder& move = r.orders[0].unit_order;
        EXPECT_TRUE(move.x >= 1 && move.x <= 5 && move.z >= 1 && move.z <= 5) << move.x << "," << move.z;
        EXPECT_GE(move.x + move.z, 7) << "toward the visitor's corner";
    }
}

// The toys of the cage; the boomer ball's one step ends with its result at once, the barrel's missing toy
// ends it through its last step.
TEST_F(Rhino, PlaysWithTheToysOfItsCage) {
    URhino& r = rhino(1, 1);
    r.set_task(rhino_task::play_boomer_ball, 0);
    r.process_task();
    EXPECT_EQ(r.task.task, 0u);
    EXPECT_EQ(r.last_task.task, rhino_task::play_boomer_ball);
    act(r, rhino_task::play_with_barrel, 3);
    EXPECT_EQ(r.task.state, 1013u);

    const uint32_t barrel_id = put(barrel, 4, 4).id;
    const uint32_t ball_id = put(boomer_ball, 3, 5).id;
    act(r, rhino_task::play_with_barrel, 3);
    ASSERT_EQ(running(r), "ORDER_RHINO_PLAY_WITH_BARREL");
    EXPECT_EQ(data_order(r).item, barrel_id);
    EXPECT_EQ(data_order(r).para1, 3);
    r.set_task(rhino_task::play_boomer_ball, 0);
    r.process_task();
    ASSERT_EQ(running(r), "ORDER_RHINO_PLAY_BOOMER_BALL");
    EXPECT_EQ(data_order(r).item, ball_id);
    test::AnimalWorld::finish_order(r, 1);
    EXPECT_EQ(r.task.task, 0u);
    EXPECT_EQ(r.reservation_count, 0);
}

// Two rhinos play-fight: the leader meets at its own size's distance and gives both fight orders.
TEST_F(Rhino, TwoRhinosPlayFight) {
    URhino& a = rhino(1, 1);
    URhino& b = rhino(4, 4);
    pair(a, b, rhino_task::play_fight, rhino_task::play_fight);
    a.process_task();
    b.process_task();
    a.process_task();
    ASSERT_EQ(a.task.task, base_task::walk_to_other);
    EXPECT_EQ(a.meeting.offset_x, a.size);
    EXPECT_EQ(a.meeting.facing, 4);
    a.end_task(1);
    b.end_task(1);
    a.process_task();
    ASSERT_EQ(running(a), "ORDER_RHINO_FIGHT1");
    EXPECT_EQ(data_order(a).para1, b.id);
    ASSERT_EQ(running(b), "ORDER_RHINO_FIGHT2");
    EXPECT_EQ(data_order(b).para1, a.id);
}

} // namespace rhino_test
