// Chases: the chaser runs at its quarry a grid cell at a time, the quarry runs away, until it is caught,
// gives up or the other unit is gone.
#include "engine/app_globals.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::FixtureUnit;

class Chases : public ::testing::Test {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        unit_maxchase = 20;
    }
    void TearDown() override {
        clear_unit_constants();
        app_game_time_ms = 0;
    }

    // Queues the chase order of its role on the unit, naming the other unit.
    static void chase(Unit& u, uint32_t order, const Unit& other) {
        OrderQueueEntry e;
        e.kind = OrderQueueEntry::built_in_order;
        e.unit_order.set(order, 0, 0, 0, static_cast<uint16_t>(other.id), -1, 0, 0, -999);
        ASSERT_NE(u.append_order(e), 0);
    }
    // A keeper at (2, 5) facing +x chasing an animal at (x, 5).
    std::pair<FixtureUnit*, FixtureUnit*> pair_at(int x, float stamina = 50.0f) {
        FixtureUnit& keeper = park.add_unit(UnitClass::zoo_keeper, 2, 5);
        FixtureUnit& animal = park.add_unit(UnitClass::animal, x, 5);
        animal.stamina_value = stamina;
        chase(keeper, unit_order_id::chasing, animal);
        chase(animal, unit_order_id::chased, keeper);
        return {&keeper, &animal};
    }

    test::SmallZoo park{20, 12};
};

struct GridCase {
    const char* name;
    float step, moved;
};

class ChaseSteps : public Chases, public ::testing::WithParamInterface<GridCase> {};

TEST_P(ChaseSteps, MoveAtMostACellTowardTheQuarry) {
    auto [keeper, animal] = pair_at(8);
    const float x0 = keeper->x;
    EXPECT_EQ(keeper->walk.chase_step(GetParam().step), 0);
    EXPECT_FLOAT_EQ(keeper->x, x0 + GetParam().moved);
    EXPECT_EQ(keeper->cell_x, 3);
    EXPECT_EQ(keeper->action.kind, action_kind::walk);
    // The quarry runs the same way, away from the chaser.
    const float ax0 = animal->x;
    EXPECT_EQ(animal->walk.chase_step(GetParam().step), 0);
    EXPECT_FLOAT_EQ(animal->x, ax0 + GetParam().moved);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ChaseSteps,
                         ::testing::Values(GridCase{"FortyMovesAWholeCell", 40, 32},
                                           GridCase{"TwentyMovesTwenty", 20, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CatchCase {
    const char* name;
    int quarry_x;
    float stamina;
    int result;
};

class ChaseEnds : public Chases, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(ChaseEnds, CaughtGivenUpOrRunningOn) {
    const CatchCase& c = GetParam();
    auto [keeper, animal] = pair_at(c.quarry_x, c.stamina);
    keeper->task.task = 539;
    animal->task.task = 540;
    keeper->set_partner(animal);
    animal->set_partner(keeper);
    EXPECT_EQ(keeper->walk.chase_step(10), c.result);
    if (c.result != 0) {
        EXPECT_EQ(keeper->action.kind, action_kind::idle);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChaseEnds,
                         ::testing::Values(CatchCase{"TouchingIsCaught", 3, 50, 1},
                                           CatchCase{"OneCellApartRunsOn", 4, 50, 0},
                                           CatchCase{"TiredQuarryGivesUp", 8, 30.0f, 2},
                                           CatchCase{"QuarryWithBreathRunsOn", 8, 30.5f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chases, AChaseWhoseOtherUnitIsGoneFails) {
    auto [keeper, animal] = pair_at(8);
    keeper->set_partner(animal);
    animal->flags |= Unit::flag_leaving;
    EXPECT_EQ(keeper->walk.chase_step(10), 2);
    EXPECT_EQ(keeper->action.kind, action_kind::idle);
}

TEST_F(Chases, ACellOfAnotherCageIsNeverStepped) {
    auto [keeper, animal] = pair_at(8);
    // Only the two units' cells belong to the cage: every cell toward the quarry lies outside it.
    park.zoo.cell(2, 5)->set_cage_id(1);
    park.zoo.cell(8, 5)->set_cage_id(1);
    const float x0 = keeper->x;
    EXPECT_EQ(keeper->walk.chase_step(10), 0);
    EXPECT_EQ(keeper->x, x0);
    EXPECT_EQ(keeper->cell_x, 2);
    EXPECT_EQ(keeper->action.kind, action_kind::wait);
}

} // namespace
