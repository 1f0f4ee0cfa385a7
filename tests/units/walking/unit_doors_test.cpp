// Fence doors: the chain of doors a keeper plans toward another region, and the passage through a door.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/fence.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;

constexpr int16_t door_info = 1, crate_info = 2;
constexpr int row = 1; // the row the park is drawn on

InteractPoint door_point(int16_t dx, const char* name) {
    InteractPoint p{};
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.x = dx;
    p.size = 1;
    p.direction = dx < 0 ? 2 : 6;
    return p;
}

// A park drawn as one row of cells: a letter is a cell of that letter's cage (the same letter, the same
// cage), '.' a cell outside every cage and '|' a fence door whose first side is the cell to its left.
class FenceDoors : public ::testing::Test {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = 100;
        misc.set_seed(5);
        unit_walkmult = 100.0f; // world units a second: 10 a tick
        unit_turnspee = 640.0f;
        unit_pfindmax = 8000;
        path_finder.init();
        unit_array.cell_index.drop(); // the units here are found over the park's list
        for (int x = 0; x < park.zoo.width; ++x)
            for (int z = 0; z < park.zoo.depth; ++z) {
                park.zoo.cell(x, z)->set_flag(cell_animal_passable, true);
                park.zoo.cell(x, z)->set_human_passable(true);
            }
        const test::ItemCatalogueBuilder catalogue(320, 2);
        ItemInfo& crate = catalogue.item(crate_info, "CRATE", 15, 100, 1, 1);
        crate.min_ground_height = -1000.0f;
        crate.max_ground_height = 1000.0f;
        crate.groups[0].count = 1;
        crate.groups[0].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
        crate.groups[0].points[0] = door_point(1, "USE_CRATE");
        crate.group_count = 1;
        ItemInfo& door = catalogue.item(door_info, "DOOR", 5, item_type_fence_door, 1, 1);
        door.min_ground_height = -1000.0f;
        door.max_ground_height = 1000.0f;
        const InteractPoint sides[2] = {door_point(-1, "USE_FENCE_D1"), door_point(1, "USE_FENCE_D2")};
        for (int g = 0; g < 2; ++g) {
            door.groups[g].count = 1;
            door.groups[g].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
            door.groups[g].points[0] = sides[g];
        }
        door.group_count = 2;
    }
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        order_res.deinit();
        animation_res.deinit();
        path_finder.deinit();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
        clear_unit_constants();
    }

    // Draws the park; the doors' item ids in the order they are drawn.
    void draw(const std::string& cells) {
        std::map<char, uint16_t> cages;
        for (size_t x = 0; x < cells.size(); ++x) {
            const char c = cells[x];
            if (c < 'A' || c > 'Z') continue;
            const int cx = static_cast<int>(x);
            if (!cages.count(c)) cages[c] = park.cage(cx, row, cx, row);
            park.zoo.cell(cx, row)->set_cage_id(cages[c]);
        }
        for (size_t x = 0; x < cells.size(); ++x)
            if (cells[x] == '|') add_door(static_cast<int>(x));
    }
    uint32_t add_door(int x) {
        const uint32_t id = item_array.add(park.index, door_info, 0, static_cast<int16_t>(x), row);
        FenceDoor* door = item_array.item(id)->as_fence_door();
        door->recompute_cages();
        park.zoo.list(list_fence_doors).add(&id);
        doors.push_back(id);
        return id;
    }
    FenceDoor& door(int k) { return *item_array.item(doors[static_cast<size_t>(k - 1)])->as_fence_door(); }
    FixtureUnit& keeper(int x) { return park.add_unit(UnitClass::zoo_keeper, x, row); }
    // The doors of the unit's route as their drawing numbers (1 the leftmost), the next door last.
    std::vector<int> route_of(const Unit& u) const {
        std::vector<int> out;
        for (int k = 0; k < u.walk.door_count; ++k)
            for (size_t d = 0; d < doors.size(); ++d)
                if (doors[d] == u.walk.doors[k]) out.push_back(static_cast<int>(d + 1));
        return out;
    }

    test::SmallZoo park{40, 3};
    std::vector<uint32_t> doors;
};

struct RouteCase {
    const char* name;
    std::string cells;
    int start, goal;
    int result;
    std::vector<int> route; // the door entering the goal's region first
};

class DoorRoutes : public FenceDoors, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(DoorRoutes, ChainOfDoorsTowardTheGoal) {
    const RouteCase& c = GetParam();
    draw(c.cells);
    FixtureUnit& u = keeper(c.start);
    u.walk.door_count = 4; // a stale route is dropped by every answer
    EXPECT_EQ(u.walk.plan_door_route(static_cast<int16_t>(c.goal), row), c.result);
    EXPECT_EQ(route_of(u), c.route);
}

std::string chain(int doors) {
    std::string cells = "A";
    for (int k = 1; k <= doors; ++k) cells += std::string("|") + static_cast<char>('A' + k);
    return cells;
}

INSTANTIATE_TEST_SUITE_P(Parks, DoorRoutes,
                         ::testing::Values(RouteCase{"GoalInTheOwnCage", "AAA|BBB", 0, 2, 2, {}},
                                           RouteCase{"OneDoor", "AAA|BBB", 1, 5, 1, {1}},
                                           RouteCase{"OneDoorBackward", "AAA|BBB", 6, 0, 1, {1}},
                                           RouteCase{"ThroughAMiddleCage", "AA|BB|CC", 0, 7, 1, {2, 1}},
                                           RouteCase{"NoDoorIntoTheGoalsCage", "AA|BB.CC", 0, 7, 0, {}},
                                           RouteCase{"NoDoorsAtAll", "AAA.BBB", 0, 6, 0, {}},
                                           RouteCase{"DoorsWithOneCageOnBothSides", "A|A.BB", 0, 5, 0, {}},
                                           RouteCase{"OutsideAsStart", "..|BB", 0, 4, 1, {1}},
                                           RouteCase{"OutsideAsGoal", "AA|..", 0, 4, 1, {1}},
                                           RouteCase{"OutsideOnTheWay", "AA|..|CC", 0, 7, 1, {2, 1}},
                                           RouteCase{"TheShortWayAmongTwo", "AA|BB|CC|AA", 0, 7, 1, {3}},
                                           RouteCase{"TenDoors", chain(10), 0, 20, 3, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
                                           RouteCase{"MoreThanTenDoorsIsNoRoute", chain(11), 0, 22, 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FenceDoors, TwoDoorsBetweenTheSameCagesAreDrawnAtRandom) {
    draw("A|BB|A");
    FixtureUnit& u = keeper(2);
    std::map<int, int> chosen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        misc.set_seed(seed * 2654435761u);
        ASSERT_EQ(u.walk.plan_door_route(0, row), 1);
        ASSERT_EQ(u.walk.door_count, 1);
        ++chosen[route_of(u)[0]];
    }
    EXPECT_GT(chosen[1], 5);
    EXPECT_GT(chosen[2], 5);
    // The same seed draws the same door.
    misc.set_seed(7);
    u.walk.plan_door_route(0, row);
    const uint32_t first = u.walk.doors[0];
    misc.set_seed(7);
    u.walk.plan_door_route(0, row);
    EXPECT_EQ(u.walk.doors[0], first);
}

// Passing one door from either side.
struct PassCase {
    const char* name;
    int start;        // the unit's side cell
    int far;          // the cell it ends on
    const char* held; // the point it holds while passing
    uint16_t action;
    const char* door_order;
};

class DoorPassage : public FenceDoors, public ::testing::WithParamInterface<PassCase> {};

TEST_P(DoorPassage, HoldsTheFarPointShowsItsSideAndSwingsTheDoor) {
    const PassCase& c = GetParam();
    test::add_order("ORDER_FENCE_DOOR1", {test::sub_order(test::anim_a, 0)});
    test::add_order("ORDER_FENCE_DOOR2", {test::sub_order(test::anim_a, 0)});
    draw("AA|BB");
    FixtureUnit& u = keeper(c.start);
    u.walk.doors[0] = doors[0];
    u.walk.door_count = 1;
    u.walk.push_goal(c.far == 3 ? 4 : 0, row, -999);
    u.action.kind = action_kind::pass_door_walk;

    EXPECT_EQ(u.walk.pass_fence_door(), 0);
    EXPECT_EQ(u.cell_x, c.far);
    EXPECT_EQ(u.action.kind, c.action);
    ASSERT_EQ(u.reservation_count, 1);
    const InteractReservation& r = u.reservations[0];
    EXPECT_EQ(r.item, doors[0]);
    EXPECT_STREQ(door(1).info()->groups[r.group - 1].points[r.index - 1].name, c.held);
    EXPECT_EQ(door(1).occupant(r.group), static_cast<uint16_t>(u.id));
    ASSERT_NE(door(1).order(1), nullptr);
    EXPECT_STREQ(door(1).order(1)->def->name, c.door_order);

    // Once the action has played the door is let go and the walk goes on from the far side.
    EXPECT_EQ(u.walk.pass_fence_door(), 0);
    EXPECT_EQ(u.reservation_count, 0);
    EXPECT_EQ(door(1).occupant(r.group), 0);
    EXPECT_EQ(u.walk.door_count, 0);
    EXPECT_EQ(u.action.kind, action_kind::walk);
    EXPECT_EQ(u.cell_x, c.far);
    EXPECT_EQ(u.walk.goal_count, 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, DoorPassage,
                         ::testing::Values(PassCase{"FromTheFirstSide", 1, 3, "USE_FENCE_D2", action_kind::pass_door1,
                                                    "ORDER_FENCE_DOOR1"},
                                           PassCase{"FromTheSecondSide", 3, 1, "USE_FENCE_D1", action_kind::pass_door2,
                                                    "ORDER_FENCE_DOOR2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A passage that cannot start fails the walk at once: the route of doors and the goals are dropped.
struct PassFailure {
    const char* name;
    int start;
    bool door_gone;
    uint8_t options;
    int result;
};

class DoorPassageFailure : public FenceDoors, public ::testing::WithParamInterface<PassFailure> {};

TEST_P(DoorPassageFailure, FailsTheWalkAtOnce) {
    const PassFailure& c = GetParam();
    draw("AA|BB");
    FixtureUnit& u = keeper(c.start);
    u.walk.doors[0] = c.door_gone ? 999 : doors[0];
    u.walk.door_count = 1;
    u.walk.push_goal(4, row, -999);
    u.walk.movement_options = c.options;
    u.action.kind = action_kind::pass_door_walk;
    EXPECT_EQ(u.walk.pass_fence_door(), c.result);
    EXPECT_EQ(u.cell_x, c.start);
    EXPECT_EQ(u.walk.door_count, 0);
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_EQ(u.reservation_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorPassageFailure,
                         ::testing::Values(PassFailure{"BesideButNotOnTheSideCell", 0, false, 0, 2},
                                           PassFailure{"FailureReportedDone", 0, false, UnitWalk::movement_failure_done,
                                                       1},
                                           PassFailure{"TheDoorIsGone", 1, true, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FenceDoors, AKeeperFacingATakenFarSideWaitsThreeTimesThenGivesUp) {
    draw("AA|BB");
    FixtureUnit& u = keeper(1);
    FixtureUnit& other = keeper(3); // stands on the far side cell
    u.walk.doors[0] = doors[0];
    u.walk.door_count = 1;
    u.walk.push_goal(4, row, -999);
    u.action.kind = action_kind::pass_door_walk;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_EQ(u.walk.pass_fence_door(), 0) << attempt;
        ASSERT_EQ(u.action.kind, action_kind::pass_door_wait) << attempt;
        // The wait holds the unit on its cell until its time is up, then it tries the door again.
        const uint32_t waited = u.walk.wait_ms;
        EXPECT_GE(waited, 800u);
        app_game_time_ms += waited - 1;
        EXPECT_EQ(u.walk.wait_step(10.0f), 0);
        EXPECT_EQ(u.action.kind, action_kind::pass_door_wait);
        app_game_time_ms += 1;
        EXPECT_EQ(u.walk.wait_step(10.0f), 0);
        EXPECT_EQ(u.action.kind, action_kind::pass_door_walk);
        EXPECT_EQ(u.cell_x, 1);
    }
    EXPECT_EQ(u.walk.pass_fence_door(), 2);
    EXPECT_EQ(u.walk.door_count, 0);
    EXPECT_EQ(u.walk.goal_count, 0);
    EXPECT_EQ(other.cell_x, 3);
}

// An animal resting on the cell inside the door kept the keepers out for good, and its meal with them: the keeper
// waiting to pass asks whoever holds the far side to step aside, away from the door.
TEST_F(FenceDoors, AKeeperWaitingAtADoorAsksTheOneOnTheFarSideToStepAside) {
    test::RecordingTasks tasks({unit_task::move_away});
    draw("AA|BB");
    FixtureUnit& u = keeper(1);
    FixtureUnit& animal = park.add_unit(UnitClass::animal, 3, row);
    FixtureUnit& beside = park.add_unit(UnitClass::animal, 4, row);
    u.walk.doors[0] = doors[0];
    u.walk.door_count = 1;
    u.walk.push_goal(4, row, -999);
    u.action.kind = action_kind::pass_door_walk;
    ASSERT_EQ(u.walk.pass_fence_door(), 0);
    EXPECT_EQ(u.action.kind, action_kind::pass_door_wait);
    EXPECT_EQ(animal.task.task, unit_task::move_away);
    EXPECT_EQ(animal.task.parameter, 0); // on along +x, away from the door
    EXPECT_EQ(beside.task.task, 0u);
}

// Two keepers reaching one door from its two sides at once: each stood on the cell the other needed and
// both gave up. The one with the higher id steps back into its own region, the other passes, then it does.
TEST_F(FenceDoors, TwoKeepersMeetingAtADoorBothGetThrough) {
    draw("AAAAAAAA|BBBBBBBB");
    // The two cages three rows wide, so that the keepers can pass each other once through.
    for (int x = 0; x < 17; ++x)
        for (int z : {row - 1, row + 1})
            if (x != 8) park.zoo.cell(x, z)->set_cage_id(park.zoo.cell(x, row)->cage_id());
    FixtureUnit& a = keeper(4);
    FixtureUnit& b = keeper(12);
    a.walk.move_to(14, row, 1, -999);
    b.walk.move_to(2, row, 1, -999);
    EXPECT_EQ(test::walk_together({&a, &b}, 6000), (std::vector<int>{1, 1}));
    EXPECT_EQ(a.cell_x, 14);
    EXPECT_EQ(b.cell_x, 2);
    EXPECT_EQ(a.reservation_count + b.reservation_count, 0);
}

TEST_F(FenceDoors, AStoppedTaskLetsGoOfTheDoorOnly) {
    test::add_order("ORDER_WORK", {test::sub_order(test::anim_a, 0)});
    draw("AA|BB");
    Item& crate = *item_array.item(item_array.add(park.index, crate_info, 0, 0, 0));
    FixtureUnit& u = keeper(1);
    ASSERT_TRUE(u.reserve_interact_point(crate, 1, 1));
    u.walk.doors[0] = doors[0];
    u.walk.door_count = 1;
    u.action.kind = action_kind::pass_door_walk;
    ASSERT_EQ(u.walk.pass_fence_door(), 0);
    ASSERT_EQ(u.reservation_count, 2);
    ASSERT_EQ(u.set_order("ORDER_WORK", 0, 0, 0, 0, -1, 0, 0, -999), 1);
    u.stop_task(0);
    ASSERT_EQ(u.reservation_count, 1);
    EXPECT_EQ(u.reservations[0].item, crate.id);
    EXPECT_EQ(door(1).occupant(0), 0);
    EXPECT_EQ(crate.occupant(1), static_cast<uint16_t>(u.id));
}

TEST_F(FenceDoors, AKeeperWalksThroughTwoDoorsToItsGoal) {
    draw("AAAA|BBBB|CCCC");
    FixtureUnit& u = keeper(0);
    u.walk.move_to(12, row, 1, -999);
    EXPECT_EQ(test::walk(u, 2000), 1);
    EXPECT_EQ(u.cell_x, 12);
    EXPECT_EQ(u.cell_z, row);
    EXPECT_EQ(u.walk.door_count, 0);
    EXPECT_EQ(u.reservation_count, 0);
    // A unit that is not staff plans no doors: the fence stops it.
    FixtureUnit& animal = park.add_unit(UnitClass::animal, 0, row);
    animal.walk.move_to(12, row, 1, -999);
    EXPECT_EQ(test::walk(animal, 2000), 2);
    EXPECT_EQ(animal.walk.door_count, 0);
}

} // namespace
