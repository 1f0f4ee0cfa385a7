// The small tasks of every unit: idling, chasing and being chased, moving out of the way, the player's
// move and living inside an item of the map; what each asks of the order layer and hands to the task
// beneath.
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "tests/units/tasks/base_tasks_fixture.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::FixtureUnit;
using namespace generic_step;

constexpr uint32_t order_turn = 2;
constexpr uint32_t order_move = unit_order_id::move;

using GenericTasks = test::BaseTasks;

// Idle

struct IdleCase {
    // The parameter is the idling time in minutes, and ends tells whether the task must be over
    // after the clock has moved by minutes_later.
    const char* name;
    int32_t parameter;
    float minutes_later; // the clock's move after the task was set
    bool ends;
};

// Idles a keeper for the row's time and moves the clock by hand through the fixture's minute.
class IdleTime : public GenericTasks, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleTime, EndsOnceMoreThanItsMinutesPassed) {
    FixtureUnit& u = park.add_unit(UnitClass::zoo_keeper, 3, 3);
    start(u, base_task::idle, GetParam().parameter);
    EXPECT_EQ(u.task.state, idle);
    u.process_task();
    // Even a parameter of 0 does not end the task here: the time passed must be more than the
    // parameter, and it is still 0.
    EXPECT_EQ(result_of(u), "none") << "the clock has not moved";
    minute += GetParam().minutes_later;
    // The clock counts the minutes of one day and starts again at 1440, so the later time can be
    // the smaller number and the task has to reckon across midnight.
    if (minute >= 1440) minute -= 1440;
    u.process_task();
    EXPECT_EQ(result_of(u), GetParam().ends ? "1" : "none");
}

// Exactly 10 minutes are not more than 10, so that row still waits, while 10.5 ends it. Time read
// off a clock that wraps at 1440 stays below 1440, so a parameter of a whole day is never
// exceeded.
INSTANTIATE_TEST_SUITE_P(Minutes, IdleTime,
                         ::testing::Values(IdleCase{"ZeroEndsWhenTheClockMoves", 0, 0.5f, true},
                                           IdleCase{"TenWaitsTen", 10, 10.0f, false},
                                           IdleCase{"TenEndsAfterMore", 10, 10.5f, true},
                                           IdleCase{"ADayNeverEnds", 1440, 1439.5f, false},
                                           IdleCase{"ADayAcrossMidnightNeverEnds", 1440, 900.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed order leaves the idle task in place with its long wait still running. A successful one
// ends it at once with result 1, although none of the 100 minutes have passed.
TEST_F(GenericTasks, AnIdleEndsOnASuccessfulOrderAndNotOnAFailedOne) {
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 3, 3);
    start(u, base_task::idle, 100);
    u.notify_task(0);
    EXPECT_EQ(result_of(u), "none");
    EXPECT_EQ(u.task.task, base_task::idle);
    u.notify_task(1);
    EXPECT_EQ(result_of(u), "1");
}

// Runs through the same state as plain idling, so with parameter 0 it ends on the first step after
// the clock has moved.
TEST_F(GenericTasks, AnAnimalBreathingHeavilyIdles) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 3, 3);
    start(u, base_task::animal_breathe_heavily, 0);
    EXPECT_EQ(u.task.state, idle);
    minute += 1;
    u.process_task();
    EXPECT_EQ(result_of(u), "1");
}

// Moving away

struct AwayCase {
    // The unit's cell and footprint size, the octant it is asked to move toward, and the cell the
    // move order must name.
    const char* name;
    int x, z, size;
    int direction;
    int to_x, to_z;
};

// Runs the task on an open map, where only the map's edge limits the step.
class MoveAway : public GenericTasks, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(MoveAway, StepsAFootprintAsideOnTheMap) {
    const AwayCase& c = GetParam();
    FixtureUnit& u = park.add_unit(UnitClass::animal, c.x, c.z, c.size);
    start(u, unit_task::move_away, c.direction);
    u.process_task();
    ASSERT_EQ(built_in_order(u), order_move);
    EXPECT_EQ(u.orders[0].unit_order.x, c.to_x);
    EXPECT_EQ(u.orders[0].unit_order.z, c.to_z);
    EXPECT_EQ(u.orders[0].unit_order.para2, -1);
    // The task waits for its order and takes over the order's result as its own.
    order_done(u, 1);
    EXPECT_EQ(result_of(u), "1");
}

// Octants are numbered from 0 at +x, with 6 at -z, and the first try is the asked one minus 2,
// modulo 8. Asked 0 gives octant 6, so a unit of size 1 goes from (10, 8) to (10, 7) and one of
// size 2 to (10, 6). Asked 1 gives 7: from (23, 5) that is (24, 4), and x is clamped to 23.
INSTANTIATE_TEST_SUITE_P(
    Directions, MoveAway,
    ::testing::Values(
        // The octant two to the right of the asked one comes first: +x asks, -z is tried first.
        AwayCase{"FirstTwoBelowTheDirection", 10, 8, 1, 0, 10, 7}, AwayCase{"ABigUnitStepsItsSize", 10, 8, 2, 0, 10, 6},
        // At the map's corner (0, 0) asked toward -z: -x clamps back onto its own cell, +x is next.
        AwayCase{"TheClampedOwnCellTriesTheNext", 0, 0, 1, 6, 1, 0},
        // At the far edge asked toward +x+z: octant 7 first, its x clamped back onto the map.
        AwayCase{"ClampedAtTheFarEdge", 23, 5, 1, 1, 23, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// When no direction offers a cell the task fails within the same step, without queuing an order,
// so nobody has to wait for a report that never comes.
TEST_F(GenericTasks, MovingAwayStaysInTheCageAndFailsWithNowhereToGo) {
    // A one-cell cage: every step leaves it.
    park.cage(5, 5, 5, 5);
    FixtureUnit& u = park.add_unit(UnitClass::animal, 5, 5);
    start(u, unit_task::move_away, 2);
    u.process_task();
    EXPECT_EQ(built_in_order(u), 0u);
    EXPECT_EQ(result_of(u), "0");
}

// Here an order was given and failed. The task does not try another direction but ends with 0.
TEST_F(GenericTasks, AFailedMoveAwayHandsDownZero) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 5, 5);
    start(u, unit_task::move_away, 2);
    u.process_task();
    order_done(u, 0);
    EXPECT_EQ(result_of(u), "0");
}

// The player's move

TEST_F(GenericTasks, APlayersMoveToTheOwnCellEndsAtOnce) {
    FixtureUnit& u = park.add_unit(UnitClass::zoo_keeper, 6, 9);
    // The target cell is packed into the one parameter, x in the upper 16 bits and z in the lower:
    // (6 << 16) | 9 is cell (6, 9), where the keeper already stands.
    start(u, unit_task::rts_move, (6 << 16) | 9);
    u.process_task();
    EXPECT_EQ(result_of(u), "1");
    EXPECT_EQ(built_in_order(u), 0u);
}

// Arrival is judged by the unit's own cell at the start of a step and not by the report of the
// walk.
TEST_F(GenericTasks, APlayersMoveWalksUntilItStandsOnTheTarget) {
    FixtureUnit& u = park.add_unit(UnitClass::zoo_keeper, 2, 2);
    start(u, unit_task::rts_move, (12 << 16) | 7);
    u.process_task();
    ASSERT_EQ(built_in_order(u), order_move);
    EXPECT_EQ(u.orders[0].unit_order.x, 12);
    EXPECT_EQ(u.orders[0].unit_order.z, 7);
    EXPECT_EQ(u.orders[0].unit_order.para3, 3);
    // A successful walk changes nothing: the next step finds the unit there.
    order_done(u, 1);
    EXPECT_EQ(result_of(u), "none");
    // The test has to place the unit itself, since reporting the order as done does not move it.
    u.set_cell_position(12, 7);
    u.process_task();
    EXPECT_EQ(result_of(u), "1");
}

// The animal takes up the target cell, so the order must name another one.
TEST_F(GenericTasks, APlayersMoveToABlockedCellHeadsForTheNearestFreeOne) {
    FixtureUnit& blocker = park.add_unit(UnitClass::animal, 12, 7);
    (void)blocker;
    FixtureUnit& u = park.add_unit(UnitClass::zoo_keeper, 2, 7);
    start(u, unit_task::rts_move, (12 << 16) | 7);
    u.process_task();
    ASSERT_EQ(built_in_order(u), order_move);
    // Any of the eight neighbours will do, as the test does not fix which free cell is chosen. An
    // offset of 0, 0 would be the blocked cell itself.
    const int dx = u.orders[0].unit_order.x - 12, dz = u.orders[0].unit_order.z - 7;
    EXPECT_TRUE((dx != 0 || dz != 0) && dx >= -1 && dx <= 1 && dz >= -1 && dz <= 1) << dx << ", " << dz;
    // Unlike a successful walk, which leaves the task running, a failed one ends it with 0.
    order_done(u, 0);
    EXPECT_EQ(result_of(u), "0");
}

// Chases

class ChaseTasks : public GenericTasks {
protected:
    // The base fixture is set up first and, in TearDown, taken down last, so the orders live
    // within its lifetime.
    void SetUp() override {
        GenericTasks::SetUp();
        test::add_order("ORDER_ATTACKING", {test::sub_order(test::anim_a, sub_order_play_time_end, 500)});
        test::add_order("ORDER_ATTACKED", {test::sub_order(test::anim_a, sub_order_play_time_end, 500)});
    }
    // Also empties the species catalogue, which only the attacked-animal tests fill, so that those
    // need no teardown of their own.
    void TearDown() override {
        order_res.deinit();
        animation_res.deinit();
        species_res.deinit();
        GenericTasks::TearDown();
    }
    static bool data_order(const Unit& u, const char* name) { return u.is_data_order_queued(name, 1); }
};

// Follows the chase step by step: the message, the chase order, the attack order, a walk as a task
// on top, and the last step. Each order must be reported done before the next step goes on.
TEST_F(ChaseTasks, AnAnimalChasingAVisitorTellsTheFirmAttacksAndWalksAbout) {
    park.zoo.firm_id = 4;
    FixtureUnit& lion = park.add_unit(UnitClass::animal, 4, 4);
    lion.shown_name = "Leo";
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 8, 6);
    start(lion, base_task::chasing, 0);
    // The partner is whom the chase is after. It must be set before the first step, which decides
    // by its class whether the firm is told.
    lion.set_partner(&visitor);
    EXPECT_TRUE(lion.chase_marks);

    lion.process_task();
    // The message carries the lion's id, the firm number 4 set above and the name the lion is
    // shown under.
    EXPECT_EQ(game.messages, (std::vector<std::string>{"17 " + std::to_string(lion.id) + " 4 Leo -"}));
    EXPECT_EQ(lion.task.state, chasing_first + 1);
    lion.process_task();
    ASSERT_EQ(built_in_order(lion), unit_order_id::chasing);
    EXPECT_EQ(lion.orders[0].unit_order.para1, visitor.id);
    order_done(lion, 1);
    lion.process_task();
    EXPECT_TRUE(data_order(lion, "ORDER_ATTACKING"));
    // The visitor is 4 cells away along +x and 2 along +z, about 27 degrees off the x axis, which
    // is nearer to the diagonal octant 1 than to octant 0.
    EXPECT_EQ(lion.heading.get_octant(), 1) << "turned toward the visitor";
    order_done(lion, 1);
    lion.process_task();
    // The walk is a task of its own above the chase, so the unit's current task changes while the
    // chase waits beneath.
    EXPECT_EQ(lion.task.task, walk_around);
    // Ends only the walk. Control returns to the chase, which goes on at its last step.
    lion.end_task(1);
    EXPECT_EQ(lion.task.state, chasing_last);
    lion.process_task();
    lion.process_task();
    EXPECT_EQ(result_of(lion), "1");
    EXPECT_FALSE(lion.chase_marks);
}

// There is no partner here, so no message is sent. The failed order takes the task past the attack
// and the walk straight to its end.
TEST_F(ChaseTasks, AFailedChaseOrderSkipsToTheLastStep) {
    FixtureUnit& keeper = park.add_unit(UnitClass::zoo_keeper, 4, 4);
    start(keeper, base_task::chasing, 0);
    keeper.process_task();
    EXPECT_TRUE(game.messages.empty()) << "only an animal after a visitor is announced";
    keeper.process_task();
    order_done(keeper, 0);
    EXPECT_EQ(keeper.task.state, chasing_last);
}

// The marks are set when the task starts. They must also go when it is cut short before its last
// step, or the unit would stay marked with no chase running.
TEST_F(ChaseTasks, ChaseMarksAreClearedWhenTheTaskIsStoppedFromOutside) {
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 4, 4);
    start(visitor, base_task::chased, 0);
    EXPECT_TRUE(visitor.chase_marks);
    visitor.stop_task(0);
    EXPECT_FALSE(visitor.chase_marks);
}

// Who has caught the visitor. With none no partner is set at all.
struct AttackerCase {
    const char* name;
    UnitClass attacker; // none: the chaser is gone
};

// The three rows share one set of expectations: the visitor reacts alike to an animal, a keeper or
// a chaser that is gone.
class ChasedVisitor : public ChaseTasks, public ::testing::WithParamInterface<AttackerCase> {};

// The visitor runs, is attacked, is given a move order and ends. The attack is the step that takes
// the visiting desire from 70 to 0 and records one opinion, so neither may happen while it is
// still running.
TEST_P(ChasedVisitor, LosesItsWishToStayWhenAttacked) {
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 4, 4);
    visitor.visiting_desire = 70;
    start(visitor, base_task::chased, 0);
    if (GetParam().attacker != UnitClass::none) visitor.set_partner(&park.add_unit(GetParam().attacker, 6, 4));
    visitor.process_task();
    visitor.process_task();
    EXPECT_EQ(built_in_order(visitor), unit_order_id::chased);
    order_done(visitor, 1);
    visitor.process_task();
    EXPECT_TRUE(data_order(visitor, "ORDER_ATTACKED"));
    EXPECT_EQ(visitor.visiting_desire, 0.0f);
    EXPECT_EQ(visitor.opinions, (std::vector<int>{36}));
    order_done(visitor, 1);
    visitor.process_task();
    ASSERT_EQ(built_in_order(visitor), order_move);
    // The move goes to the cell the visitor already stands on.
    EXPECT_EQ(visitor.orders[0].unit_order.x, visitor.cell_x);
    EXPECT_EQ(visitor.orders[0].unit_order.z, visitor.cell_z);
    // The result of this last order does not matter: even when it fails the task goes on to its
    // last step and ends with 1.
    order_done(visitor, 0);
    EXPECT_EQ(visitor.task.state, chased_last);
    visitor.process_task();
    EXPECT_EQ(result_of(visitor), "1");
}

INSTANTIATE_TEST_SUITE_P(Attackers, ChasedVisitor,
                         ::testing::Values(AttackerCase{"ByAnAnimal", UnitClass::animal},
                                           AttackerCase{"ByAKeeper", UnitClass::zoo_keeper},
                                           AttackerCase{"ByNobody", UnitClass::none}),
                         [](const auto& info) { return std::string(info.param.name); });

// The three levels expected after one attack on the zebra, which starts with anger 10, injury 20
// and fear 5.
struct LevelCase {
    const char* name;
    bool animal_attacker;
    float angry, injured, scared;
};

// Checks the sums by which an attack raises an animal's levels, once with an animal and once with
// a keeper as the attacker.
class AttackedAnimal : public ChaseTasks, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AttackedAnimal, GrowsAngryHurtAndScaredByBothAnimalsTraits) {
    species_res.subspecies.reset(1);
    // The factors belong to the attacked animal's subspecies. They differ from one another, so a
    // mix-up of two terms shows in the sums.
    SubspeciesInfo& s = *species_res.get_subspecies(1);
    s.angry_attacked_fierceness = 0.1f;
    s.angry_attacked_attacker_fierceness = 0.2f;
    s.injured_attacked_attacker_strength = 0.3f;
    s.injured_attacked_strength = 2.0f;
    s.scared_attacked_fierceness = 0.5f;
    s.scared_attacked_attacker_fierceness = 0.25f;
    FixtureUnit& zebra = park.add_unit(UnitClass::animal, 4, 4);
    zebra.subspecies_index = 1;
    zebra.fierceness_value = 20;
    zebra.strength_value = 30;
    // In the order angry, injured, scared.
    zebra.levels = std::array<float, 3>{10, 20, 5};
    start(zebra, base_task::chased, 0);
    if (GetParam().animal_attacker) {
        FixtureUnit& lion = park.add_unit(UnitClass::animal, 6, 4);
        lion.fierceness_value = 80;
        lion.strength_value = 90;
        zebra.set_partner(&lion);
    } else {
        // A person brings no fierceness or strength of its own, so the attacker's terms fall away:
        // angry 10 + 0.1 x 20 = 12, injured stays at 20, and scared is 5 + (100 - 20) x 0.5 = 45.
        zebra.set_partner(&park.add_unit(UnitClass::zoo_keeper, 6, 4));
    }
    // Jumps straight to the attack, the step after the chased order, so the levels are changed
    // once and no order has to be reported first.
    zebra.task.state = chased_first + 2;
    zebra.process_task();
    ASSERT_TRUE(zebra.levels);
    EXPECT_FLOAT_EQ((*zebra.levels)[0], GetParam().angry);
    EXPECT_FLOAT_EQ((*zebra.levels)[1], GetParam().injured);
    EXPECT_FLOAT_EQ((*zebra.levels)[2], GetParam().scared);
}

// Angry 10 + 0.2 x 80 + 0.1 x 20; injured 20 + max(0.3 x 90, (90 - 30) x 2), capped at 100; scared
// 5 + (100 - 20) x 0.5 + 0.25 x 80.
INSTANTIATE_TEST_SUITE_P(Attackers, AttackedAnimal,
                         ::testing::Values(LevelCase{"ByAnAnimal", true, 28, 100, 65},
                                           LevelCase{"ByAPersonOnlyItsOwnTraits", false, 12, 20, 45}),
                         [](const auto& info) { return std::string(info.param.name); });

// Living inside an item of the map

class LiveInside : public GenericTasks {
protected:
    void SetUp() override {
        GenericTasks::SetUp();
        const test::ItemCatalogueBuilder catalogue(320, 1, item_type_ground);
        catalogue.item(1, "SHELTER", 2, 30, 2, 2).max_inside_count = 4;
        // The item array can only place an item the catalogue describes, so the catalogue entry
        // comes first.
        shelter = item_array.item(item_array.add(park.index, 1, 0, 10, 10));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use shelter
        // without checking it.
        ASSERT_NE(shelter, nullptr);
    }
    // The placed items go before the catalogue entries that describe them.
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        GenericTasks::TearDown();
    }
    Item* shelter = nullptr;
};

TEST_F(LiveInside, EntersItsItemAndLeavesOnlyOnItsOwnTicks) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 9, 9);
    start(u, base_task::live_inside_for_zoo_file, static_cast<int32_t>(shelter->id));
    // The unit is inside as soon as the task has started, before its first step, and both sides
    // record it: the unit holds the item's id, the item holds the unit in its first place, counted
    // from 1.
    EXPECT_EQ(u.inside_item, shelter->id);
    EXPECT_EQ(shelter->inside_index(static_cast<uint16_t>(u.id)), 1);
    // Ticks 2k and 2k + 1 with k equal to the id's low byte are the unit's.
    app_frame_counter = static_cast<uint32_t>(u.id) * 2 + 2;
    u.process_task();
    EXPECT_EQ(u.inside_item, shelter->id);
    // With id 1 this is tick 515. Half of it is 257, whose low byte is 1, so the turn comes round
    // again every 512 ticks.
    app_frame_counter = 512 + static_cast<uint32_t>(u.id) * 2 + 1;
    u.process_task();
    EXPECT_EQ(u.inside_item, 0u);
    EXPECT_EQ(shelter->inside_count, 0);
    EXPECT_EQ(result_of(u), "1");
}

// Only the shelter has been placed, so 999 names no item and the unit's inside_item must stay 0.
TEST_F(LiveInside, ABadItemIdEntersNothing) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 9, 9);
    start(u, base_task::live_inside_for_zoo_file, 999);
    EXPECT_EQ(u.inside_item, 0u);
}

// Being stopped does not wait for the unit's own tick. Both records are cleared at once, so the
// shelter does not keep a place taken by a unit that has left.
TEST_F(LiveInside, EndingTheTaskLetsTheUnitOut) {
    FixtureUnit& u = park.add_unit(UnitClass::animal, 9, 9);
    start(u, base_task::live_inside_for_zoo_file, static_cast<int32_t>(shelter->id));
    u.stop_task(0);
    EXPECT_EQ(u.inside_item, 0u);
    EXPECT_EQ(shelter->inside_count, 0);
}

} // namespace
