// The visitors' orders: a rest on a bench or at a picnic table (the chat across a bench, carried food, the
// table's seat offsets), watching an animal with its reactions, and a theft from a stall with the run.
#include "tests/units/orders/work_orders_fixture.h"

#include "engine/error_reporter.h"
#include "tests/support/engine/installed.h"
#include "tests/support/world/minute_clock.h"
#include "units/orders/unit_order_steps.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_field.h"
#include "units/unit_game_side.h"
#include "world/animal_profile_side.h"
#include "world/park_view_side.h"

#include <cmath>

namespace {

using test::FixtureUnit;
namespace work_item = test::work_item;
using Actions = std::vector<uint16_t>;

constexpr uint16_t idle = action_kind::idle;
constexpr uint16_t see_animal = 32, picnic_down_l = 46, picnic_down_r = 47, picnic_up_l = 48, picnic_up_r = 49,
                   bench_down = 50, sit_idle = 51, bench_up = 52, talk_listen = 53, listen_talk = 54, steal = 83;
constexpr uint32_t littoral_task = 513;
constexpr UnitClass visitor = UnitClass::visitor;
constexpr UnitClass animal = species_class(49);

const std::vector<std::string> finished{"1: finished 5 1"};

InteractPoint seat_point(const char* name) {
    InteractPoint p{};
    std::strncpy(p.name, name, sizeof p.name - 1);
    p.size = 1;
    return p;
}

// Groups of one point each on the record, every point of that name.
void seats(int16_t info, int count, const char* name) {
    ItemInfo& r = *item_res.get_item_info(info);
    for (int g = 0; g < count; ++g) {
        r.groups[g].count = 1;
        r.groups[g].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
        r.groups[g].points[0] = seat_point(name);
    }
    r.group_count = static_cast<int16_t>(count);
}

class VisitorOrders : public test::WorkOrders {
protected:
    // A visitor at (x, z) that holds seat group `group` of the item and is still tired.
    FixtureUnit& seated_visitor(Item& seat, int group, int x, int z) {
        FixtureUnit& v = person(visitor, x, z);
        v.reservations[0] = InteractReservation{seat.id, static_cast<uint16_t>(group), 1};
        v.reservation_count = 1;
        seat.set_occupant(group, static_cast<uint16_t>(v.id), true);
        v.fields[TaskField::tiredness] = 50;
        return v;
    }
    // Sits down where it stands, facing octant p5 first.
    static void sit(Unit& v, int16_t octant) {
        ASSERT_EQ(v.set_order("UNIT_ORDER_VISITOR_SIT", 0, 0, 0, 0, octant, 0, 0, none), 1);
    }
    static void until(Unit& v, uint16_t action, int ticks = 100) {
        for (int t = 0; t < ticks && v.order_count > 0 && v.action.kind != action; ++t) {
            app_game_time_ms += tick_ms;
            v.process_action();
        }
    }
};

// The bench

struct ChatCase {
    const char* name;
    int16_t seat_type;
    const char* point;
    int ax, az, a_octant; // where each sits and the octant its order gives (a bench turns it round)
    int bx, bz, b_octant;
    bool talk;
};

class SeatChats : public VisitorOrders, public ::testing::WithParamInterface<ChatCase> {};

// Two visitors idle at a seat of item type 117 (the picnic table) facing each other in one row or column
// start a talk-and-listen pair; side by side, on other rows, or on a bench they never do.
TEST_P(SeatChats, OnlyFacingNeighboursAtATableTalk) {
    const ChatCase& c = GetParam();
    item_res.get_item_info(work_item::picnic_table)->item_type = static_cast<uint16_t>(c.seat_type);
    seats(work_item::picnic_table, 2, c.point);
    Item& seat = item(work_item::picnic_table, 10, 10);
    FixtureUnit& a = seated_visitor(seat, 1, c.ax, c.az);
    FixtureUnit& b = seated_visitor(seat, 2, c.bx, c.bz);
    sit(a, static_cast<int16_t>(c.a_octant));
    sit(b, static_cast<int16_t>(c.b_octant));
    bool talked = false;
    for (int t = 0; t < 400; ++t) {
        app_game_time_ms += tick_ms;
        a.process_action();
        b.process_action();
        for (const Unit* v : {&a, &b})
            talked = talked || v->action.kind == talk_listen || v->action.kind == listen_talk;
    }
    EXPECT_EQ(talked, c.talk);
    EXPECT_EQ(a.floor_item, seat.id);
    EXPECT_TRUE(tasks.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Pairs, SeatChats,
                         testing::Values(ChatCase{"FacingInAColumn", 117, "USE_RESTING_L", 10, 10, 2, 10, 11, 6, true},
                                         ChatCase{"FacingInARow", 117, "USE_RESTING_R", 10, 10, 0, 11, 10, 4, true},
                                         ChatCase{"SideBySide", 117, "USE_RESTING_L", 10, 10, 2, 11, 10, 2, false},
                                         ChatCase{"FacingOnOtherRows", 117, "USE_RESTING_L", 10, 10, 2, 11, 11, 6,
                                                  false},
                                         ChatCase{"FacingOnABench", 66, "USE_RESTING", 10, 10, 6, 10, 11, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A visitor still eating ends its rest at its first SIT_IDLE and stays seated for its meal.
TEST_F(VisitorOrders, AVisitorWithFoodEndsItsSitSeated) {
    seats(work_item::bench, 2, "USE_RESTING");
    Item& bench = item(work_item::bench, 10, 10);
    FixtureUnit& v = seated_visitor(bench, 1, 10, 10);
    v.refreshment_left = true;
    sit(v, 6);
    const Actions seen = play(v);
    EXPECT_EQ(seen.back(), sit_idle);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), bench_down), 1);
    EXPECT_EQ(v.floor_item, bench.id);
    EXPECT_EQ(v.heading.get_octant(), 2);
    EXPECT_EQ(tasks.log, finished);
}

// Rested, the visitor gets up at once: off the bench with its footprint marked again.
TEST_F(VisitorOrders, ARestedVisitorGetsUpFromTheBench) {
    seats(work_item::bench, 2, "USE_RESTING");
    Item& bench = item(work_item::bench, 10, 10);
    FixtureUnit& v = seated_visitor(bench, 1, 10, 10);
    v.fields[TaskField::tiredness] = 0;
    sit(v, 6);
    const Actions seen = play(v);
    const Actions tail(seen.end() - 4, seen.end());
    EXPECT_EQ(tail, (Actions{bench_down, sit_idle, bench_up, idle}));
    EXPECT_EQ(v.floor_item, 0u);
    EXPECT_TRUE(v.flags & Unit::flag_footprint_marked);
    EXPECT_EQ(tasks.log, finished);
}

// The picnic table

struct TableCase {
    const char* name;
    const char* point;
    int octant;
    float dx, dz; // from the cell's centre while seated
    uint16_t down, up;
};

class PicnicSeats : public VisitorOrders, public ::testing::WithParamInterface<TableCase> {};

TEST_P(PicnicSeats, SeatedOffTheCellAndBackOnItsCentre) {
    const TableCase& c = GetParam();
    seats(work_item::picnic_table, 1, c.point);
    Item& table = item(work_item::picnic_table, 10, 10);
    FixtureUnit& v = seated_visitor(table, 1, 6, 6);
    const float cx = v.x, cz = v.z;
    sit(v, static_cast<int16_t>(c.octant));
    until(v, sit_idle);
    ASSERT_EQ(v.action.kind, sit_idle);
    EXPECT_FLOAT_EQ(v.x - cx, c.dx);
    EXPECT_FLOAT_EQ(v.z - cz, c.dz);
    EXPECT_EQ(v.floor_item, table.id);
    v.fields[TaskField::tiredness] = 0;
    const Actions seen = play(v);
    EXPECT_EQ(Actions(seen.end() - 2, seen.end()), (Actions{c.up, idle}));
    EXPECT_FLOAT_EQ(v.x, cx);
    EXPECT_FLOAT_EQ(v.z, cz);
    EXPECT_EQ(v.heading.get_octant(), (c.octant + 4) % 8);
    EXPECT_EQ(v.floor_item, 0u);
    EXPECT_EQ(tasks.log, finished);
}

INSTANTIATE_TEST_SUITE_P(Places, PicnicSeats,
                         testing::Values(TableCase{"Left0", "USE_RESTING_L", 0, 48, -32, picnic_down_l, picnic_up_l},
                                         TableCase{"Left2", "use_resting_l", 2, 32, 48, picnic_down_l, picnic_up_l},
                                         TableCase{"Left4", "USE_RESTING_L", 4, -48, 32, picnic_down_l, picnic_up_l},
                                         TableCase{"Left6", "USE_RESTING_L", 6, -32, -48, picnic_down_l, picnic_up_l},
                                         TableCase{"Right0", "USE_RESTING_R", 0, 48, 32, picnic_down_r, picnic_up_r},
                                         TableCase{"Right2", "USE_RESTING_R", 2, -32, 48, picnic_down_r, picnic_up_r},
                                         TableCase{"Right4", "USE_RESTING_R", 4, -48, -32, picnic_down_r, picnic_up_r},
                                         TableCase{"Right6", "USE_RESTING_R", 6, 32, -48, picnic_down_r, picnic_up_r}),
                         [](const auto& info) { return std::string(info.param.name); });

// Facing a diagonal the visitor has no place at the table: it steps off and goes idle, on its cell.
TEST_F(VisitorOrders, ADiagonalTableSeatEndsOffTheTable) {
    seats(work_item::picnic_table, 1, "USE_RESTING_L");
    Item& table = item(work_item::picnic_table, 10, 10);
    FixtureUnit& v = seated_visitor(table, 1, 6, 6);
    const float cx = v.x, cz = v.z;
    sit(v, 1);
    const Actions seen = play(v);
    EXPECT_EQ(Actions(seen.end() - 2, seen.end()), (Actions{picnic_down_l, idle}));
    EXPECT_EQ(v.floor_item, 0u);
    EXPECT_FLOAT_EQ(v.x, cx);
    EXPECT_FLOAT_EQ(v.z, cz);
    EXPECT_EQ(tasks.log, finished);
}

// A held point of no seat style: nothing to sit on, the rest ends where the visitor stands.
TEST_F(VisitorOrders, APointOfNoSeatStyleEndsTheRest) {
    seats(work_item::plain_bench, 1, "USE_LOOKING");
    Item& seat = item(work_item::plain_bench, 10, 10);
    FixtureUnit& v = seated_visitor(seat, 1, 6, 6);
    sit(v, 2);
    const Actions seen = play(v);
    EXPECT_EQ(seen.back(), idle);
    EXPECT_EQ(v.floor_item, 0u);
    EXPECT_EQ(tasks.log, finished);
}

// The photo sequences

struct PhotoCase {
    const char* name;
    const char* order;
    uint16_t first; // the sequence's first action
    uint16_t after; // what follows its fifth action
};

class Photos : public VisitorOrders, public ::testing::WithParamInterface<PhotoCase> {};

// The camera is raised (72), flashes (73), is raised again (72) and put away: the props follow the steps.
TEST_P(Photos, TheCameraPropsFollowTheShots) {
    const PhotoCase& c = GetParam();
    seats(work_item::bench, 2, "USE_RESTING");
    Item& bench = item(work_item::bench, 10, 10);
    FixtureUnit& v = seated_visitor(bench, 1, 10, 10);
    if (std::strcmp(c.order, "UNIT_ORDER_VISITOR_SIT") == 0) sit(v, 6);
    else ASSERT_EQ(v.set_order(c.order, 0, 0, 0, 0, -1, 0, 600, none), 1);
    v.action.kind = c.first;
    std::vector<std::vector<int16_t>> held;
    for (int k = 0; k < 5; ++k) {
        held.push_back(props(v));
        ASSERT_EQ(unit_order_table.get(v.orders[0].unit_order.id)->process(v), 0);
        ASSERT_EQ(v.action.kind, k < 4 ? c.first + k + 1 : c.after);
    }
    held.push_back(props(v));
    const std::vector<int16_t> none_held, raised{work_item::photo_a}, flash{work_item::photo_b};
    EXPECT_EQ(held, (std::vector<std::vector<int16_t>>{none_held, raised, flash, raised, none_held, none_held}));
}

INSTANTIATE_TEST_SUITE_P(Sequences, Photos,
                         testing::Values(PhotoCase{"SeatedLeft", "UNIT_ORDER_VISITOR_SIT", 70, sit_idle},
                                         PhotoCase{"SeatedRight", "UNIT_ORDER_VISITOR_SIT", 75, sit_idle},
                                         PhotoCase{"Watching", "UNIT_ORDER_SEE_ANIMAL", 65, see_animal}),
                         [](const auto& info) { return std::string(info.param.name); });

// Watching an animal

class Profiles : public AnimalProfileSide {
public:
    float happiness(const UnitBody*) override { return happy; }
    float happy = 0;
};

struct ReactionCase {
    const char* name;
    bool content = false;   // comfort and happiness above 50
    bool favourite = false; // the visitor's favourite subspecies
    bool hands_full = false;
    bool littoral = false; // on task 513
    bool gone = false;     // the animal went away meanwhile (the favourite is 0)
    float rate = 0;        // completed watches followed by another action than watching
};

class Reactions : public VisitorOrders, public ::testing::WithParamInterface<ReactionCase> {
protected:
    Profiles profiles;
    test::Installed<AnimalProfileSide> scope{profiles};
    test::RecordingTasks littoral{littoral_task};
};

// The reaction test: 40 in 100, 15 more for a content animal and 15 for a favourite (also a gone animal
// while the favourite is 0), only with free hands; always on task 513. One reaction in 11 is watching on.
TEST_P(Reactions, TheChanceFollowsTheAnimalAndTheVisitor) {
    const ReactionCase& c = GetParam();
    FixtureUnit& a = park.add_unit(animal, 12, 4);
    a.subspecies_index = 7;
    if (c.content) {
        a.fields[TaskField::comfort] = 60;
        profiles.happy = 60;
    }
    FixtureUnit& v = person(visitor, 4, 4);
    v.favourite = c.favourite ? 7 : (c.gone ? 0 : 3);
    if (c.hands_full) v.fields[TaskField::carried_food] = 1;
    if (c.littoral) v.set_task(littoral_task, 0);
    ASSERT_EQ(v.set_order("UNIT_ORDER_SEE_ANIMAL", 0, 0, 0, static_cast<uint16_t>(a.id), -1, 0, 60, none), 1);
    if (c.gone) v.orders[0].unit_order.para1 = 999;
    constexpr int watches = 3000;
    int reactions = 0;
    for (int k = 0; k < watches; ++k) {
        v.detach_props(false);
        v.action.kind = see_animal;
        ASSERT_EQ(see_animal_order_process(v), 0);
        reactions += v.action.kind != see_animal;
    }
    EXPECT_NEAR(static_cast<float>(reactions) / watches, c.rate, 0.035f);
}

INSTANTIATE_TEST_SUITE_P(
    Visitors, Reactions,
    testing::Values(ReactionCase{"Plain", false, false, false, false, false, 0.40f * 10 / 11},
                    ReactionCase{"ContentAnimal", true, false, false, false, false, 0.55f * 10 / 11},
                    ReactionCase{"Favourite", false, true, false, false, false, 0.55f * 10 / 11},
                    ReactionCase{"ContentFavourite", true, true, false, false, false, 0.70f * 10 / 11},
                    ReactionCase{"HandsFull", true, true, true, false, false, 0},
                    ReactionCase{"HandsFullOnTheShore", false, false, true, true, false, 10.0f / 11},
                    ReactionCase{"GoneWhileTheFavouriteIsNone", false, false, false, false, true, 0.55f * 10 / 11}),
    [](const auto& info) { return std::string(info.param.name); });

class Watching : public VisitorOrders {
protected:
    test::RecordingTasks littoral{littoral_task};
};

// The visitor turns to the animal and watches; without an animal it stops at once, unless it is on task 513,
// which watches anyway.
TEST_F(Watching, TurnToTheAnimalOrWatchAnywayOnTheShore) {
    FixtureUnit& a = park.add_unit(animal, 4, 12);
    FixtureUnit& v = person(visitor, 4, 4);
    v.fields[TaskField::carried_food] = 1; // watches on without reacting
    ASSERT_EQ(v.set_order("UNIT_ORDER_SEE_ANIMAL", 0, 0, 0, static_cast<uint16_t>(a.id), -1, 0, 60, none), 1);
    until(v, see_animal);
    EXPECT_EQ(v.action.kind, see_animal);
    EXPECT_EQ(v.heading.get_octant(), 2);

    FixtureUnit& w = person(visitor, 8, 8);
    ASSERT_EQ(w.set_order("UNIT_ORDER_SEE_ANIMAL", 0, 0, 0, 999, -1, 0, 60, none), 1);
    EXPECT_EQ(play(w), (Actions{idle, idle}));
    EXPECT_EQ(tasks.log, (std::vector<std::string>{"3: finished 5 1"}));

    w.set_task(littoral_task, 0);
    ASSERT_EQ(w.set_order("UNIT_ORDER_SEE_ANIMAL", 0, 0, 0, 999, -1, 0, 60, none), 1);
    until(w, see_animal);
    EXPECT_EQ(w.action.kind, see_animal);
    EXPECT_EQ(w.order_count, 1);
}

// The watch ends once more game minutes than p7 have passed since it began (across midnight too); a video
// is filmed with the camera prop, which goes when the filming stops.
TEST_F(Watching, TheWatchEndsAfterItsMinutesAndTheCameraGoesAway) {
    float minute = 1430;
    test::MinuteClock clock(minute);
    test::Installed<GameSide> clock_scope(clock);
    FixtureUnit& a = park.add_unit(animal, 12, 4);
    FixtureUnit& v = person(visitor, 4, 4);
    ASSERT_EQ(v.set_order("UNIT_ORDER_SEE_ANIMAL", 0, 0, 0, static_cast<uint16_t>(a.id), -1, 0, 15, none), 1);
    EXPECT_FLOAT_EQ(v.watch_start_minute, 1430);
    v.action.kind = 107; // VISITOR_FILM_VIDEO
    v.attach_prop(work_item::camera, 2, 0);
    for (int k = 0; k < 50 && v.action.kind == 107; ++k) see_animal_order_process(v);
    EXPECT_EQ(v.action.kind, see_animal);
    EXPECT_EQ(v.prop_count, 0);
    minute = 5; // 15 minutes on
    v.fields[TaskField::carried_food] = 1;
    v.action.kind = see_animal;
    EXPECT_EQ(see_animal_order_process(v), 0);
    EXPECT_EQ(v.action.kind, see_animal);
    minute = 6;
    EXPECT_EQ(see_animal_order_process(v), 1);
    EXPECT_EQ(v.action.kind, idle);
}

// Stealing

class Thefts : public UnitGameSide {
public:
    void book_theft(Zoo& zoo, float amount) override {
        zoos.push_back(&zoo);
        amounts.push_back(amount);
    }
    std::vector<Zoo*> zoos;
    std::vector<float> amounts;
};

class Costs : public ParkViewSide {
public:
    void show_cost(CellRect area, float amount, CostColour colour, uint8_t, float) override {
        shown.push_back(area);
        amounts.push_back(amount);
        red = colour.r == 255 && colour.g == 0 && colour.b == 0 && colour.a == 255;
    }
    std::vector<CellRect> shown;
    std::vector<float> amounts;
    bool red = false;
};

class Stealing : public VisitorOrders {
protected:
    void SetUp() override {
        VisitorOrders::SetUp();
        uvisitor_steaacmn = 10;
        uvisitor_steaacmx = 20;
        install_park_view_side(&costs);
    }
    void TearDown() override {
        install_park_view_side(nullptr);
        VisitorOrders::TearDown();
    }
    // A thief at (x, z) facing octant 2 toward the stall it holds at (x, z + 1).
    FixtureUnit& thief(int x, int z) {
        seats(work_item::stall, 1, "USE_STEAL");
        Item& stall = item(work_item::stall, x, z + 1);
        stall_id = stall.id;
        FixtureUnit& v = person(visitor, x, z);
        v.reservations[0] = InteractReservation{stall.id, 1, 1};
        v.reservation_count = 1;
        return v;
    }
    // The theft set where the thief stands (no walk to its point), facing octant 2 first.
    void steal_from_stall(Unit& v) {
        ASSERT_EQ(v.set_order("UNIT_ORDER_VISITOR_STEAL", 0, 0, 0, 0, 2, 0, 0, none), 1);
        v.orders[0].unit_order.item = stall_id;
    }

    Thefts thefts;
    test::Installed<UnitGameSide> theft_scope{thefts};
    Costs costs;
    uint32_t stall_id = 0;
};

// The thief steals, the loss is booked and shown over the stall, it turns three quarters, steps aside
// and runs for the roads; at its goal it turns to the order's octant and the order is done.
TEST_F(Stealing, TheThiefStealsAndRunsForTheRoads) {
    for (int x = 0; x < 24; x += 4)
        for (int z = 0; z < 24; z += 4) park.road(x, z);
    FixtureUnit& v = thief(10, 10);
    steal_from_stall(v);
    until(v, steal);
    EXPECT_EQ(v.floor_item, stall_id);
    until(v, action_kind::walk);
    ASSERT_EQ(v.action.kind, action_kind::walk);
    EXPECT_TRUE(v.flees);
    EXPECT_EQ(v.floor_item, 0u);
    // Facing octant 2, turned by 270 degrees it faces octant 0 and stepped to (11, 10).
    EXPECT_EQ(v.heading.get_octant(), 0);
    EXPECT_EQ(v.cell_x, 11);
    EXPECT_EQ(v.cell_z, 10);
    ASSERT_EQ(thefts.amounts.size(), 1u);
    EXPECT_EQ(thefts.zoos[0], &park.zoo);
    EXPECT_GE(thefts.amounts[0], 10.0f);
    EXPECT_LE(thefts.amounts[0], 20.0f);
    ASSERT_EQ(costs.shown.size(), 1u);
    EXPECT_EQ(costs.shown[0].x1, 10);
    EXPECT_EQ(costs.shown[0].z1, 11);
    EXPECT_FLOAT_EQ(costs.amounts[0], thefts.amounts[0]);
    EXPECT_TRUE(costs.red);
    play(v, 3000);
    EXPECT_EQ(v.order_count, 0);
    EXPECT_FALSE(v.flees);
    EXPECT_EQ(v.heading.get_octant(), 2);
    EXPECT_EQ(tasks.log, finished);
}

// Walled in, the thief cannot step aside: the theft is booked all the same and the order fails.
TEST_F(Stealing, AThiefWithNoWayOutFails) {
    FixtureUnit& v = thief(10, 10);
    FixtureUnit& wall = park.add_unit(animal, 11, 10);
    (void)wall;
    steal_from_stall(v);
    play(v);
    EXPECT_EQ(thefts.amounts.size(), 1u);
    EXPECT_FALSE(v.flees);
    EXPECT_EQ(v.action.kind, idle);
    EXPECT_EQ(tasks.log, (std::vector<std::string>{"1: finished 5 0"}));
}

// A stall gone before the theft has nothing to take: nothing is booked, the thief runs all the same.
TEST_F(Stealing, AGoneStallLosesNothing) {
    for (int x = 0; x < 24; x += 4)
        for (int z = 0; z < 24; z += 4) park.road(x, z);
    FixtureUnit& v = thief(10, 10);
    steal_from_stall(v);
    until(v, steal);
    park.zoo.remove_item(item_array.item(stall_id), false, false, false);
    until(v, action_kind::walk);
    EXPECT_TRUE(thefts.amounts.empty());
    EXPECT_TRUE(costs.shown.empty());
    EXPECT_TRUE(v.flees);
}

struct FleeCase {
    const char* name;
    int x, z, octant;
    int16_t cx, cz;
};

class FleeCentres : public ::testing::TestWithParam<FleeCase> {};

// Ten cells on along the thief's octant, kept on a 30 × 20 map; a diagonal stays where it is.
TEST_P(FleeCentres, TenCellsOnKeptOnTheMap) {
    const FleeCase& c = GetParam();
    int16_t cx = -1, cz = -1;
    thief_flee_centre(30, 20, c.x, c.z, c.octant, cx, cz);
    EXPECT_EQ(cx, c.cx);
    EXPECT_EQ(cz, c.cz);
}

INSTANTIATE_TEST_SUITE_P(Octants, FleeCentres,
                         testing::Values(FleeCase{"East", 5, 5, 0, 15, 5}, FleeCase{"LastColumn", 29, 5, 0, 29, 5},
                                         FleeCase{"South", 5, 15, 2, 5, 19}, FleeCase{"West", 3, 5, 4, 0, 5},
                                         FleeCase{"North", 5, 12, 6, 5, 2}, FleeCase{"Diagonal", 5, 5, 3, 5, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The item orders walk to the point the unit holds first, face the point's octant and begin there.
struct ApproachCase {
    const char* name;
    const char* order;
    UnitClass cls;
    int16_t item;
    const char* point;
    uint16_t begins_with;
};

class PointApproaches : public VisitorOrders, public ::testing::WithParamInterface<ApproachCase> {
protected:
    Thefts thefts;
    test::Installed<UnitGameSide> theft_scope{thefts};
};

TEST_P(PointApproaches, WalkToThePointThenBegin) {
    const ApproachCase& c = GetParam();
    seats(c.item, 1, c.point);
    item_res.get_item_info(c.item)->groups[0].points[0].direction = 2;
    item_res.get_item_info(c.item)->flags |= item_walk_on; // the point lies on the item
    Item& target = item(c.item, 10, 10);
    FixtureUnit& u = person(c.cls, 4, 10);
    u.reserve_interact_point(target, 1, 1);
    u.fields[TaskField::tiredness] = 50;
    ASSERT_EQ(u.set_order(c.order, 0, 0, target.id, 0, -1, 0, 0, none), 1);
    EXPECT_EQ(u.action.kind, action_kind::walk);
    until(u, c.begins_with, 400);
    ASSERT_EQ(u.action.kind, c.begins_with);
    EXPECT_EQ(u.cell_x, 10);
    EXPECT_EQ(u.cell_z, 10);
    EXPECT_EQ(u.orders[0].unit_order.para2, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PointApproaches,
    testing::Values(ApproachCase{"Sit", "UNIT_ORDER_VISITOR_SIT", visitor, work_item::bench, "USE_RESTING", bench_down},
                    ApproachCase{"Steal", "UNIT_ORDER_VISITOR_STEAL", visitor, work_item::stall, "USE_STEAL", steal},
                    ApproachCase{"FillAStation", "UNIT_ORDER_ADD_FOOD_TO_SHELTER", UnitClass::zoo_keeper,
                                 work_item::plain_bench, "USE_FEEDING", 337}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
