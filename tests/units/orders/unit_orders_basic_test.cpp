// The built-in orders: which rows start, walk to their target first and may be interrupted, where the
// parameters go, and the basic orders: standing, turning, walking to a cell, being tranquillised,
// chasing, eating and the marine specialist's forward swim.
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/support/units/moves_park.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;

constexpr uint32_t task = 5;
constexpr int16_t none = -999;
constexpr uint32_t tick_ms = 100; // 10 world units a tick at the walking speed

class BuiltInOrders : public ::testing::Test {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = tick_ms;
        misc.set_seed(7);
        unit_walkmult = 100.0f;
        unit_turnspee = 640.0f;
        unit_pfindmax = 8000;
        path_finder.init();
        for (int x = 0; x < park.zoo.width; ++x)
            for (int z = 0; z < park.zoo.depth; ++z) park.zoo.cell(x, z)->set_flag(cell_animal_passable, true);
    }
    void TearDown() override {
        path_finder.deinit();
        clear_unit_constants();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
    }

    FixtureUnit& unit(int x, int z, UnitClass cls = species_class(49)) {
        FixtureUnit& u = park.add_unit(cls, x, z);
        u.set_task(task, 0);
        tasks.log.clear();
        return u;
    }
    // Runs the unit's orders a tick at a time; the ticks until its queue ran dry, -1 when it did not.
    static int run(Unit& u, int ticks, std::set<uint16_t>* actions = nullptr) {
        for (int t = 1; t <= ticks; ++t) {
            app_game_time_ms += tick_ms;
            u.process_action();
            if (actions) actions->insert(u.action.kind);
            if (u.order_count == 0) return t;
        }
        return -1;
    }

    test::SmallZoo park{16, 12};
    test::RecordingTasks tasks{task};
};

const std::vector<std::string> finished{"1: finished 5 1"};
const std::vector<std::string> failed{"1: finished 5 0"};

// The rows

struct RowCase {
    const char* name;
    bool walks;         // a target cell away from the unit is walked to first
    bool interruptible; // a new order may replace it
};

class OrderRows : public BuiltInOrders, public ::testing::WithParamInterface<RowCase> {};

// A unit at (4, 4) is given each order with the target cell (10, 4) and no item.
TEST_P(OrderRows, StartWalkFirstAndRefuseANewOrderByTheirRow) {
    const RowCase& c = GetParam();
    FixtureUnit& u = unit(4, 4);
    ASSERT_EQ(u.set_order(c.name, 10, 4, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(u.orders[0].unit_order.id, static_cast<uint32_t>(find_unit_order(c.name)));
    ASSERT_EQ(u.walk.goal_count, c.walks ? 1 : 0);
    if (c.walks) {
        EXPECT_EQ(u.walk.goals[0].x, 10);
        EXPECT_EQ(u.action.kind, action_kind::walk);
    }
    EXPECT_EQ(u.can_interrupt_orders(), c.interruptible);
    EXPECT_EQ(u.set_order("UNIT_ORDER_IDLE", 0, 0, 0, 0, -1, 0, 0, none) != 0, c.interruptible);
}

const RowCase row_cases[] = {
    {"UNIT_ORDER_IDLE", false, true},
    {"UNIT_ORDER_TURN", false, true},
    {"UNIT_ORDER_MOVE", true, true},
    {"UNIT_ORDER_SLEEP", true, false},
    {"UNIT_ORDER_SLEEP_ON_TREE", true, false},
    {"UNIT_ORDER_BEING_TRANQUILIZED", false, true},
    {"UNIT_ORDER_LION_LIE_DOWN", false, true},
    {"UNIT_ORDER_LION_LIE_ON_CAT_ROCK", true, false},
    {"UNIT_ORDER_LEOPARD_LIE_ON_CAT_ROCK", true, false},
    {"UNIT_ORDER_PUMA_LIE_ON_CAT_ROCK", true, false},
    {"UNIT_ORDER_CHEETAH_LIE_ON_CAT_ROCK", true, false},
    {"UNIT_ORDER_PANTHER_LIE_ON_CAT_ROCK", true, false},
    {"UNIT_ORDER_TIGER_LIE_DOWN", false, true},
    {"UNIT_ORDER_HIPPO_LIE_DOWN", false, true},
    {"UNIT_ORDER_HIPPO_LIE_ON_SUN_ROCK", true, false},
    {"UNIT_ORDER_GORILLA_SIT", false, true},
    {"UNIT_ORDER_CHASING", false, true},
    {"UNIT_ORDER_CHASED", false, true},
    {"UNIT_ORDER_ADD_FOOD", false, true},
    {"UNIT_ORDER_ADD_FOOD_TO_SHELTER", true, true},
    {"UNIT_ORDER_CARRY_GUN", false, false},
    {"UNIT_ORDER_CARRY_CAR", false, false},
    {"UNIT_ORDER_UNCARRY_GUN", false, false},
    {"UNIT_ORDER_UNCARRY_CAR", false, false},
    {"UNIT_ORDER_TRANQUILIZE_ANIMAL", false, false},
    {"UNIT_ORDER_PICK_UP_C", false, true},
    {"UNIT_ORDER_REPAIR_ITEM", false, true},
    {"UNIT_ORDER_PICK_UP_RUBBISH", false, true},
    {"UNIT_ORDER_WASH_RUBBISH", false, true},
    {"UNIT_ORDER_WASH_ROAD", false, true},
    {"UNIT_ORDER_VISITOR_SIT", true, true},
    {"UNIT_ORDER_SEE_ANIMAL", false, true},
    {"UNIT_ORDER_VISITOR_STEAL", true, true},
    {"UNIT_ORDER_DEER_LIE", false, true},
    {"UNIT_ORDER_CAMEL_LIE", false, true},
    {"UNIT_ORDER_KDRAGON_LIE", false, true},
    {"UNIT_ORDER_KDRAGON_HEAD_ON_ROCK", true, true},
    {"UNIT_ORDER_KDRAGON_CLIMB_ROCK", true, true},
    {"UNIT_ORDER_KDRAGON_CLIMB_SB_ROCK", true, true},
    {"UNIT_ORDER_KDRAGON_CLIMB_HOLLOW_LOG", true, true},
    {"UNIT_ORDER_EAT", true, false},
    {"unit_order_ms_forward", false, false},
};
static_assert(std::size(row_cases) == unit_order_count);
INSTANTIATE_TEST_SUITE_P(Table, OrderRows, testing::ValuesIn(row_cases), [](const auto& info) {
    std::string n = info.param.name;
    return n.substr(sizeof "UNIT_ORDER_" - 1);
});

// The whole flag byte of rows the walk test above cannot tell apart (the item target bit).
TEST_F(BuiltInOrders, RowsKeepTheirWholeFlagByte) {
    EXPECT_EQ(unit_order_table.get(find_unit_order("UNIT_ORDER_VISITOR_SIT"))->flags, 13);
    EXPECT_EQ(unit_order_table.get(find_unit_order("UNIT_ORDER_ADD_FOOD_TO_SHELTER"))->flags, 13);
    EXPECT_EQ(unit_order_table.get(find_unit_order("UNIT_ORDER_CARRY_CAR"))->flags, 0);
}

TEST_F(BuiltInOrders, TheEightParametersReachTheOrdersRecord) {
    FixtureUnit& u = unit(4, 4);
    ASSERT_EQ(u.set_order("UNIT_ORDER_TURN", 7, 9, 70000, 2, 5, 6, 11, 321), 1);
    const UnitOrder& o = u.orders[0].unit_order;
    EXPECT_EQ(o.x, 7);
    EXPECT_EQ(o.z, 9);
    EXPECT_EQ(o.item, 70000u);
    EXPECT_EQ(o.para1, 2);
    EXPECT_EQ(o.para2, 5);
    EXPECT_EQ(o.para3, 6);
    EXPECT_EQ(o.extra, 11);
    EXPECT_EQ(o.value, 321);
    EXPECT_EQ(o.start_ms, app_game_time_ms);
}

// Standing and turning

TEST_F(BuiltInOrders, IdleEndsWhenItsIdlePlayedOnce) {
    FixtureUnit& u = unit(4, 4);
    u.action.kind = action_kind::walk;
    ASSERT_EQ(u.set_order("UNIT_ORDER_IDLE", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_EQ(run(u, 1), 1);
    EXPECT_EQ(tasks.log, finished);
}

struct TurnCase {
    const char* name;
    uint16_t octant;
    uint8_t heading;
};

class TurnOrder : public BuiltInOrders, public ::testing::WithParamInterface<TurnCase> {};

// A unit facing octant 0 turns; the turn action is played even toward the octant it faces.
TEST_P(TurnOrder, TurnsAndEndsIdle) {
    FixtureUnit& u = unit(4, 4);
    ASSERT_EQ(u.set_order("UNIT_ORDER_TURN", 0, 0, 0, GetParam().octant, -1, 0, 0, none), 1);
    EXPECT_TRUE(u.action.kind == action_kind::turn_left || u.action.kind == action_kind::turn_right);
    EXPECT_GT(run(u, 20), 0);
    EXPECT_EQ(u.heading.heading, GetParam().heading);
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(Octants, TurnOrder,
                         testing::Values(TurnCase{"TheOneItFaces", 0, 0}, TurnCase{"AQuarterLeft", 2, 64},
                                         TurnCase{"OnlyTheLowByteCounts", 0x106, 192}),
                         [](const auto& info) { return std::string(info.param.name); });

// Walking to a cell

struct MoveCase {
    const char* name;
    uint16_t x, z;
    int16_t octant; // p5
    int16_t end_x, end_z;
    uint8_t heading;
    bool turns; // a turn is played on the way or at the end
};

class MoveOrder : public BuiltInOrders, public ::testing::WithParamInterface<MoveCase> {};

// A unit at (2, 2) facing +x walks to the cell and faces the octant.
TEST_P(MoveOrder, WalksThereAndFacesTheOctant) {
    const MoveCase& c = GetParam();
    FixtureUnit& u = unit(2, 2);
    ASSERT_EQ(u.set_order("UNIT_ORDER_MOVE", c.x, c.z, 0, 0, c.octant, 0, 0, none), 1);
    std::set<uint16_t> played{u.action.kind};
    ASSERT_GT(run(u, 200, &played), 0);
    EXPECT_EQ(u.cell_x, c.end_x);
    EXPECT_EQ(u.cell_z, c.end_z);
    EXPECT_EQ(u.heading.heading, c.heading);
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_EQ(played.count(action_kind::turn_left) + played.count(action_kind::turn_right) > 0, c.turns);
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(Targets, MoveOrder,
                         testing::Values(MoveCase{"NoOctantEndsIdle", 6, 2, -1, 6, 2, 0, false},
                                         MoveCase{"TheOctantItArrivesWithNeedsNoTurn", 6, 2, 0, 6, 2, 0, false},
                                         MoveCase{"AnotherOctantTurnsAtTheEnd", 6, 2, 2, 6, 2, 64, true},
                                         // The walk turns toward +z first and goes on after the turn.
                                         MoveCase{"ATurnOnTheWayWalksOn", 2, 6, -1, 2, 6, 64, true},
                                         // The cell (0, 0) is no target: the unit turns where it stands.
                                         MoveCase{"CellZeroOnlyTurns", 0, 0, 4, 2, 2, 128, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Being tranquillised

TEST_F(BuiltInOrders, BeingTranquilizedPlaysDieOnceThenIdles) {
    FixtureUnit& u = unit(4, 4);
    ASSERT_EQ(u.set_order("UNIT_ORDER_BEING_TRANQUILIZED", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(u.action.kind, action_kind::die);
    EXPECT_EQ(run(u, 1), 1);
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_EQ(tasks.log, finished);
}

// Chasing

TEST_F(BuiltInOrders, AChaserRunsAtItsQuarryWithoutAGoal) {
    unit_maxchase = 20;
    FixtureUnit& keeper = unit(2, 5, UnitClass::zoo_keeper);
    FixtureUnit& animal = park.add_unit(UnitClass::animal, 8, 5);
    animal.stamina_value = 50;
    ASSERT_EQ(keeper.set_order("UNIT_ORDER_CHASING", 0, 0, 0, static_cast<uint16_t>(animal.id), -1, 0, 0, none), 1);
    EXPECT_EQ(keeper.action.kind, action_kind::walk);
    EXPECT_EQ(keeper.walk.goal_count, 0);
    EXPECT_EQ(run(keeper, 10), -1);
    EXPECT_GT(keeper.cell_x, 2);
    EXPECT_EQ(keeper.cell_z, 5);
}

TEST_F(BuiltInOrders, AChaseOfAUnitThatIsGoneFailsTheTask) {
    FixtureUnit& keeper = unit(2, 5, UnitClass::zoo_keeper);
    ASSERT_EQ(keeper.set_order("UNIT_ORDER_CHASED", 0, 0, 0, 99, -1, 0, 0, none), 1);
    EXPECT_EQ(run(keeper, 1), 1);
    EXPECT_EQ(keeper.action.kind, action_kind::idle);
    EXPECT_EQ(tasks.log, failed);
}

// Eating

TEST_F(BuiltInOrders, ALandAnimalStaysAtItsFoodUntilItsTaskEndsTheOrder) {
    FixtureUnit& u = unit(2, 2);
    ASSERT_EQ(u.set_order("UNIT_ORDER_EAT", 5, 2, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(run(u, 200), -1);
    EXPECT_EQ(u.cell_x, 5);
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_TRUE(u.is_unit_order_queued(find_unit_order("UNIT_ORDER_EAT"), 1));
    EXPECT_TRUE(tasks.log.empty());
}

// The swimmers' form of the meal (option bit 1) on an animal that does not swim where it got to, the shallow
// bank of its pool: the meal ends there, as nothing else would end it.
TEST_F(BuiltInOrders, ASwimmersMealEndsWhereTheWaterIsTooShallowToSwim) {
    FixtureUnit& u = unit(2, 2);
    ASSERT_EQ(u.set_order("UNIT_ORDER_EAT", 5, 2, 0, 0, -1, 1, 0, none), 1);
    EXPECT_GT(run(u, 200), 0);
    EXPECT_EQ(u.cell_x, 5);
    EXPECT_EQ(u.order_count, 0);
    EXPECT_EQ(tasks.log, finished);
}

class SwimmerEats : public ::testing::Test {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = tick_ms;
        misc.set_seed(7);
        unit_walkmult = 100.0f;
    }
    void TearDown() override {
        clear_unit_constants();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
    }
    test::MovesPark moves;
    test::RecordingTasks tasks{task};
};

TEST_F(SwimmerEats, ASwimmerSwimsToAPlaceOfItsTankWithItsMouthOpen) {
    FixtureUnit& dolphin = moves.animal(test::MovesPark::marine_model, 10, 3);
    dolphin.set_task(task, 0);
    ASSERT_EQ(dolphin.set_order("UNIT_ORDER_EAT", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(dolphin.action.kind, action_kind::eat_eat);
    ASSERT_EQ(dolphin.walk.goal_count, 1);
    EXPECT_EQ(moves.park.zoo.cell(dolphin.walk.goals[0].x, dolphin.walk.goals[0].z)->tank_id(), moves.tank);
    EXPECT_FLOAT_EQ(dolphin.speed, 0.1f);
}

// A swimmer out of any tank finds no place: it idles and the order ends at the idle's end.
TEST_F(SwimmerEats, ASwimmerWithNowhereToSwimEndsAtOnce) {
    FixtureUnit& dolphin = moves.animal(test::MovesPark::land_model, 2, 2);
    dolphin.set_task(task, 0);
    dolphin.in_water = 1;
    tasks.log.clear();
    ASSERT_EQ(dolphin.set_order("UNIT_ORDER_EAT", 0, 0, 0, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(dolphin.action.kind, action_kind::idle);
    app_game_time_ms += tick_ms;
    dolphin.process_action();
    EXPECT_EQ(dolphin.order_count, 0);
    EXPECT_EQ(tasks.log, finished);
}

// The forward swim

TEST_F(BuiltInOrders, TheForwardSwimFacesItsOctantSwimsToItsCellAndIdles) {
    FixtureUnit& u = unit(4, 4, UnitClass::marine_specialist);
    ASSERT_EQ(u.set_order("UNIT_ORDER_MS_FORWARD", 0, 0, 0, 9, 0, 0, 0, none), 1);
    EXPECT_EQ(u.set_order("UNIT_ORDER_IDLE", 0, 0, 0, 0, -1, 0, 0, none), 0); // not interruptible
    std::set<uint16_t> played;
    ASSERT_GT(run(u, 100, &played), 0);
    EXPECT_TRUE(played.count(action_kind::ms_forward));
    EXPECT_FLOAT_EQ(u.x - 16, 9 * 32.0f);
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_EQ(tasks.log, finished);
}

} // namespace
