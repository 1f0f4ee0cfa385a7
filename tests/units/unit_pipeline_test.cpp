// A unit's tick on a small zoo: the order of its steps, leaving, the response-rule scan, the events it
// answers, head turning and the tank under its footprint.
#include "engine/app_globals.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;
using test::RecordingTasks;
using test::SmallZoo;
using Strings = std::vector<std::string>;

TEST(UnitPipeline, StepsRunInOrderAndATaskChosenInTheTickRunsInIt) {
    SmallZoo park(16, 16);
    // Registers task 5 with a recorder. Its log shows the task calls, while the unit's own calls
    // list shows the other steps of the tick.
    RecordingTasks tasks({5});
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 2, 2);
    u.task_to_select = 5;
    park.tick();
    EXPECT_EQ(u.calls, (Strings{"derived", "select", "post"}));
    // Task 5 is begun by the select step and processed once in the same tick, so a newly chosen
    // task does not wait for the next one.
    EXPECT_EQ(tasks.log, (Strings{"1: begin 5", "1: process 5"}));
}

TEST(UnitPipeline, AUnitLeavingInItsTaskStepStopsThereAndGoesAtTheEndOfTheSameTick) {
    SmallZoo park(16, 16);
    RecordingTasks tasks({5});
    // Head turning depends on the elapsed game time. With a full second, the unit that stays must
    // show a visible turn.
    world_frame_game_ms = 1000;
    FixtureUnit& stays = park.add_unit(UnitClass::animal, 2, 2);
    FixtureUnit& goes = park.add_unit(UnitClass::visitor, 6, 6);
    for (FixtureUnit* u : {&stays, &goes}) {
        u->head_targets[0] = 1.0f;
        u->set_task(5, 0);
    }
    // Both units run this same task, but the hook marks only the visitor. The animal is the
    // control that has to complete its tick.
    tasks.on_process[5] = [](Unit& u) {
        if (u.is_visitor()) u.flags |= Unit::flag_leaving;
    };
    const int16_t gone_id = goes.id;
    Strings gone_calls;
    // The unit's own list disappears with it, so the calls are handed to this list on destruction.
    // The id is copied beforehand for the same reason.
    goes.calls_when_destroyed = &gone_calls;

    park.tick();

    EXPECT_EQ(stays.calls, (Strings{"derived", "select", "post"}));
    EXPECT_GT(stays.head_angles[0], 0.0f);
    EXPECT_EQ(unit_array.get(gone_id), nullptr);
    // The departed visitor is gone from the id table and also from the zoo's list of units and its
    // list of visitors.
    EXPECT_EQ(park.zoo.list(list_units).count, 1);
    EXPECT_EQ(park.zoo.list(list_visitors).count, 0);
    EXPECT_EQ(gone_calls, (Strings{"derived", "select"})); // no post step before it went
}

// The scan: unit 1 scans at ticks whose low three bits are 1; tick 9 pairs it with ids of 9 mod 7 = 2.
struct ScanCase {
    const char* name;
    UnitClass self;
    UnitClass other;
    uint32_t tick;
    bool reaches;
};

class ResponseScan : public testing::TestWithParam<ScanCase> {};

TEST_P(ResponseScan, ThePairIsTestedOnlyForItsCodeSumsAndTicks) {
    const ScanCase& c = GetParam();
    SmallZoo park(16, 16);
    // The order of creation matters: the scanning unit gets id 1 and the other id 2, and the
    // chosen ticks are worked out for these ids.
    FixtureUnit& self = park.add_unit(c.self, 2, 2);
    FixtureUnit& other = park.add_unit(c.other, 4, 4);
    app_frame_counter = c.tick;
    self.pre_process();
    EXPECT_EQ(other.events, c.reaches ? Strings{"4 1"} : Strings{});
}

// At tick 9 unit 1 scans, since the low three bits of 9 are 1, and 9 mod 7 = 2 selects the other.
// Tick 1 also lets it scan but selects ids of remainder 1. Tick 10 has low bits 2, so it does not
// scan. The class rule has a direction: a worker reaches a manager but not the reverse.
constexpr ScanCase scan_cases[] = {
    {"visitor_animal", UnitClass::visitor, species_class(49), 9, true},
    {"visitor_tour_guide", UnitClass::visitor, UnitClass::tour_guide, 9, true},
    {"visitor_visitor", UnitClass::visitor, UnitClass::visitor, 9, false},
    {"visitor_keeper", UnitClass::visitor, UnitClass::zoo_keeper, 9, false},
    {"animal_animal", UnitClass::animal, species_class(9), 9, true},
    {"animal_visitor", UnitClass::animal, UnitClass::visitor, 9, false},
    {"tour_guide_manager", UnitClass::tour_guide, UnitClass::curator, 9, true},
    {"tour_guide_worker", UnitClass::tour_guide, UnitClass::groundskeeper, 9, false},
    {"worker_manager", UnitClass::maintenance_worker, UnitClass::vet, 9, true},
    {"player_keeper_manager", UnitClass::player_zoo_keeper, UnitClass::facility_manager, 9, true},
    {"worker_worker", UnitClass::zoo_keeper, UnitClass::marine_specialist, 9, false},
    {"manager_worker", UnitClass::curator, UnitClass::zoo_keeper, 9, false},
    {"other_id_off_the_tick_slice", UnitClass::visitor, UnitClass::animal, 1, false},
    {"own_id_off_the_tick", UnitClass::visitor, UnitClass::animal, 10, false},
    {"unit_of_no_class", UnitClass::none, UnitClass::animal, 9, false},
};

INSTANTIATE_TEST_SUITE_P(Pairs, ResponseScan, testing::ValuesIn(scan_cases),
                         [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    bool same_cage;
    bool same_tank;
    bool reaches;
};

class ScanPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(ScanPlaces, OnlyUnitsInOneCageOverOneTankReact) {
    const PlaceCase& c = GetParam();
    SmallZoo park(16, 16);
    park.cage(0, 0, 7, 15);
    if (!c.same_cage) park.cage(8, 0, 15, 15);
    park.tank(0, 0, 3, 3);
    if (!c.same_tank) park.tank(4, 4, 11, 11);
    // Two animals at tick 9 pass the class and tick tests, as the animal_animal row shows, so only
    // cage and tank decide here.
    FixtureUnit& self = park.add_unit(UnitClass::animal, 2, 2);
    // The other stands at (1, 1) in the shared tank, at (6, 6) in the same cage over the second
    // tank, or at (9, 6) in the second cage. The second tank crosses the fence, so it serves both
    // of the latter cases.
    FixtureUnit& other = park.add_unit(UnitClass::animal, c.same_tank ? 1 : (c.same_cage ? 6 : 9), c.same_tank ? 1 : 6);
    app_frame_counter = 9;
    self.pre_process();
    EXPECT_EQ(other.events.size(), c.reaches ? 1u : 0u);
}

constexpr PlaceCase place_cases[] = {
    {"same_cage_same_tank", true, true, true},
    {"same_cage_other_tank", true, false, false},
    {"other_cage_other_tank", false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Places, ScanPlaces, testing::ValuesIn(place_cases),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(ResponseScanSwitch, TheParkViewFlagStopsEveryScan) {
    SmallZoo park(16, 16);
    FixtureUnit& self = park.add_unit(UnitClass::visitor, 2, 2);
    FixtureUnit& other = park.add_unit(UnitClass::animal, 4, 4);
    // Visitor, animal and tick 9 are a combination that reaches the other when scanning is on, so
    // an empty list can only come from the flag.
    app_frame_counter = 9;
    unit_control_flags = unit_control_no_scan;
    self.pre_process();
    // The flag is global, so it is cleared before anything else can depend on it.
    unit_control_flags = 0;
    EXPECT_TRUE(other.events.empty());
}

// Events

TEST(UnitEvents, AnRtsMoveKeepsTheFootprintOnTheMap) {
    SmallZoo park(100, 80);
    FixtureUnit& u = park.add_unit(UnitClass::zoo_keeper, 10, 10, 2);
    RtsMoveArgs move{-5, 10000, 0};
    EXPECT_EQ(u.send_event(go_event_rts_move, &move), 1);
    EXPECT_EQ(u.task.task, unit_task::rts_move);
    // The parameter holds x * 65536 + z. For a footprint of 2 on a map of 100 by 80 the last valid
    // corner is (98, 78), so x -5 becomes 0 and z 10000 becomes 78. Both must be limited before
    // packing, because a negative z would take from the x part.
    EXPECT_EQ(u.task.parameter, 0 * 65536 + 78);

    RtsMoveArgs far_east{500, -3, 0};
    u.send_event(go_event_rts_move, &far_east);
    EXPECT_EQ(u.task.parameter, 98 * 65536 + 0);
}

TEST(UnitEvents, AModifiedRtsMoveCyclesAnAnimalsCommandTasks) {
    SmallZoo park(32, 32);
    FixtureUnit& a = park.add_unit(species_class(49), 4, 4);
    // The command tasks run from 10 to 12 with both ends included. A unit not yet on one of them
    // starts at the first, and after the last it returns to 10.
    a.first_command = 10;
    a.last_command = 12;
    RtsMoveArgs move{3, 7, 1};
    std::vector<uint32_t> tasks;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a.send_event(go_event_rts_move, &move), 1);
        tasks.push_back(a.task.task);
        EXPECT_EQ(a.task.parameter, 3 * 65536 + 7);
    }
    EXPECT_EQ(tasks, (std::vector<uint32_t>{10, 11, 12, 10}));

    // With the third value 0 the same animal gets the ordinary move, although it has command
    // tasks.
    RtsMoveArgs plain{3, 7, 0};
    a.send_event(go_event_rts_move, &plain);
    EXPECT_EQ(a.task.task, unit_task::rts_move);
}

TEST(UnitEvents, AGatedUnitRefusesMovesAndAttacks) {
    SmallZoo park(32, 32);
    FixtureUnit& u = park.add_unit(UnitClass::visitor, 4, 4);
    FixtureUnit& target = park.add_unit(UnitClass::animal, 9, 11);
    // No separate attack task is listed, yet the attack is refused too, so its gate is one of
    // these two. A refused event returns 0 and leaves the unit without a task.
    u.refused_tasks = {unit_task::rts_move, unit_task::move_away};
    RtsMoveArgs move{1, 1, 0};
    UnitEventArgs attack{&target, 0};
    EXPECT_EQ(u.send_event(go_event_rts_move, &move), 0);
    EXPECT_EQ(u.send_event(go_event_rts_attack, &attack), 0);
    EXPECT_EQ(u.send_event(go_event_unit_move_away, &attack), 0);
    EXPECT_EQ(u.task.task, 0u);

    u.refused_tasks.clear();
    EXPECT_EQ(u.send_event(go_event_rts_attack, &attack), 1);
    // The attack aims at the target's cell, packed in the same way as a move.
    EXPECT_EQ(u.task.parameter, 9 * 65536 + 11);
    // Moving away works with a null unit here, and the number is passed on unchanged as the task's
    // parameter.
    UnitEventArgs away{nullptr, 1234};
    EXPECT_EQ(u.send_event(go_event_unit_move_away, &away), 1);
    EXPECT_EQ(u.task.task, unit_task::move_away);
    EXPECT_EQ(u.task.parameter, 1234);
}

TEST(UnitEvents, ATerrainChangeConcernsOnlyUnitsItsRectangleTouches) {
    SmallZoo park(32, 32);
    FixtureUnit& u = park.add_unit(UnitClass::animal, 4, 4, 2);
    // A footprint of 2 at (4, 4) covers cells 4 and 5 on each axis. A rectangle from x 6 misses it
    // by one cell, while the single cell (5, 5) touches its last corner.
    RecalcZArgs beside{6, 0, 9, 9};
    RecalcZArgs corner{5, 5, 5, 5};
    EXPECT_EQ(u.send_event(go_event_recalc_z, &beside), 0);
    EXPECT_EQ(u.send_event(go_event_recalc_z, &corner), 1);
    EXPECT_FALSE(u.leaving());
    EXPECT_EQ(u.send_event(go_event_start_rain), 0);
}

// Head turning

struct HeadCase {
    const char* name;
    float start;
    float target;
    uint32_t elapsed_ms;
    float expected;
};

class HeadRotation : public testing::TestWithParam<HeadCase> {};

TEST_P(HeadRotation, TurnsAtAQuarterTurnPerGameSecondAndStopsAtTheTarget) {
    const HeadCase& c = GetParam();
    // The unit belongs to no zoo. Turning the head needs only the angles, their targets and the
    // elapsed game time.
    FixtureUnit u(UnitClass::animal);
    for (int i = 0; i < 3; ++i) {
        u.head_angles[i] = c.start;
        u.head_targets[i] = c.target;
    }
    world_frame_game_ms = c.elapsed_ms;
    u.process_head_rotate();
    for (float a : u.head_angles) EXPECT_NEAR(a, c.expected, 1e-5f);
}

// The rate is about 1.5708 radians per 1000 ms, so 500 ms gives 0.7854 in either direction. From
// 0.5 a full second would lead to about 2.07, but the angle stops at its target of 1.
constexpr HeadCase head_cases[] = {
    {"half_a_second_up", 0.0f, 3.0f, 500, 0.78539816f},
    {"half_a_second_down", 0.0f, -3.0f, 500, -0.78539816f},
    {"reaches_without_overshoot", 0.5f, 1.0f, 1000, 1.0f},
    {"no_time_no_turn", 0.25f, 1.0f, 0, 0.25f},
};

INSTANTIATE_TEST_SUITE_P(Turns, HeadRotation, testing::ValuesIn(head_cases),
                         [](const testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });

// The tank under the footprint

TEST(UnitTank, ADryCentreCellFallsBackToTheFirstTankCellOfTheFootprint) {
    SmallZoo park(16, 16);
    const uint16_t tank = park.tank(4, 5, 4, 5); // the footprint's cell (4, 5); its centre is (5, 5)
    FixtureUnit& u = park.add_unit(species_class(9), 4, 4, 2);
    // The arguments (-1, -1) ask about the unit's own footprint: first its centre cell, then the
    // other cells if the centre is dry.
    Tank* found = u.get_tank(-1, -1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, tank);

    const uint16_t centre = park.tank(5, 5, 5, 5);
    // The tank at (4, 5) is still there, but a tank under the centre takes precedence.
    EXPECT_EQ(u.get_tank(-1, -1)->id, centre);
    // Given an actual cell, only that cell is examined. It is dry, so the result is null even
    // though the unit stands over two tanks.
    EXPECT_EQ(u.get_tank(8, 8), nullptr);
}

} // namespace
