// Walkers meeting on a path: two units walking toward each other along a road one or two cells wide, with
// and without stepping aside when asked; and a unit stepping aside is not held back by the asks that keep
// coming while the other waits.
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/units/tasks/base_tasks_fixture.h"
#include "units/orders/action_kinds.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

using test::FixtureUnit;

// Walkers whose task (the recording task 5) walks to their own target and, when a walk fails, gives the
// target up as a task choosing something else would.
class Passing : public test::BaseTasks {
protected:
    void SetUp() override {
        BaseTasks::SetUp();
        misc.set_seed(11);
        world_frame_game_ms = 100;
        unit_walkmult = 100.0f; // 10 units a tick
        unit_turnspee = 512.0f;
        unit_pfindmax = 8000;
        path_finder.init();
        for (int x = 0; x < park.zoo.width; ++x)
            for (int z = 0; z < park.zoo.depth; ++z) park.zoo.cell(x, z)->set_flag(cell_animal_passable, true);
        tasks.on_process[parent_task] = [this](Unit& u) {
            const auto it = targets.find(u.id);
            if (it == targets.end() || given_up.count(u.id)) return;
            if (u.cell_x != it->second.first || u.cell_z != it->second.second)
                u.order_move(it->second.first, it->second.second, -1, 0, -999);
        };
        tasks.on_finished[parent_task] = [this](Unit& u, int16_t result) {
            if (result == 0) given_up[u.id] = ticks;
        };
    }
    void TearDown() override {
        path_finder.deinit();
        clear_unit_constants();
        BaseTasks::TearDown();
    }

    // Only the rows z1..z2 of the park are open.
    void road(int z1, int z2) {
        for (int x = 0; x < park.zoo.width; ++x)
            for (int z = 0; z < park.zoo.depth; ++z)
                if (z < z1 || z > z2) park.zoo.cell(x, z)->set_kind(cell_blocked);
    }
    FixtureUnit& walker(int x, int z, int tx, int tz, bool steps_aside) {
        FixtureUnit& u = park.add_unit(UnitClass::animal, x, z);
        u.task_to_select = parent_task;
        if (!steps_aside) u.refused_tasks.insert(unit_task::move_away);
        targets[u.id] = {tx, tz};
        return u;
    }
    bool arrived(const Unit& u) const {
        const auto& t = targets.at(u.id);
        return u.cell_x == t.first && u.cell_z == t.second;
    }
    void tick() {
        ++ticks;
        app_game_time_ms += world_frame_game_ms;
        park.tick();
    }

    std::map<int32_t, std::pair<int, int>> targets;
    std::map<int32_t, int> given_up; // the tick a unit's walk failed
    int ticks = 0;
};

struct MeetingCase {
    const char* name;
    int width;        // rows of the road
    bool steps_aside; // the units take the request to move away
    bool pass;        // both arrive, else both walks end failed
    int within;       // ticks
};

class HeadOn : public Passing, public ::testing::WithParamInterface<MeetingCase> {};

TEST_P(HeadOn, TwoWalkersFromOppositeEndsPassOrGiveUp) {
    const MeetingCase& c = GetParam();
    road(4, 4 + c.width - 1);
    FixtureUnit& a = walker(2, 4, 17, 4, c.steps_aside);
    FixtureUnit& b = walker(17, 4, 2, 4, c.steps_aside);
    while (ticks < c.within && !(arrived(a) && arrived(b)) && !(given_up.count(a.id) && given_up.count(b.id))) tick();
    if (c.pass) {
        EXPECT_TRUE(arrived(a)) << a.cell_x << "," << a.cell_z;
        EXPECT_TRUE(arrived(b)) << b.cell_x << "," << b.cell_z;
        EXPECT_TRUE(given_up.empty());
    } else {
        // Neither can get by on one row: no walk hangs on waiting; each ends failed and the task moves on.
        EXPECT_EQ(given_up.count(a.id), 1u);
        EXPECT_EQ(given_up.count(b.id), 1u);
        EXPECT_LT(a.cell_x, b.cell_x) << "never through each other";
        for (int k = 0; k < 100; ++k) tick(); // a last step aside ends
        for (const Unit* u : {&a, &b}) {
            EXPECT_NE(u->action.kind, action_kind::wait);
            EXPECT_EQ(u->walk.goal_count, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HeadOn,
                         ::testing::Values(MeetingCase{"TwoRowsOneStepsAside", 2, true, true, 100},
                                           MeetingCase{"TwoRowsNeitherStepsAsideOneWalksRound", 2, false, true, 400},
                                           MeetingCase{"OneRowPushedBackUntilTheWalksEnd", 1, true, false, 600},
                                           MeetingCase{"OneRowNeitherStepsAsideTheWalksEnd", 1, false, false, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Passing, AUnitSteppingAsideKeepsItsStepWhileTheOtherAsksAgain) {
    road(4, 5);
    FixtureUnit& waiting = park.add_unit(UnitClass::animal, 9, 4);
    FixtureUnit& standing = park.add_unit(UnitClass::animal, 10, 4);
    waiting.walk.ask_blockers_to_move(10, 4, 10, 4);
    ASSERT_EQ(standing.task.task, unit_task::move_away);
    tick(); // the step aside is ordered and planned
    ASSERT_EQ(standing.order_count, 1);
    const UnitOrder order = standing.orders[0].unit_order;
    ASSERT_FALSE(standing.walk.route.is_empty());
    for (int k = 0; k < 3; ++k) {
        waiting.walk.ask_blockers_to_move(10, 4, 10, 4); // as each tick of a wait does
        tick();
    }
    EXPECT_EQ(standing.cell_z, 5) << "stepped aside onto the free row";
    EXPECT_EQ(standing.orders[0].unit_order.start_ms, order.start_ms) << "the same step, not started again";
}

} // namespace
