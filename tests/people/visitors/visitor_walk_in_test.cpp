// Attractions a visitor goes into: walk-through buildings (step in past the entrance, come out there, walk
// back out), direct ones, rides (board between rides, out when the ride is over) and seated shows (a seat,
// a gesture now and then, up at the entrance), each counted and paid on the way out.
#include "people/visitors/visitor.h"

#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The inside point of a walk-through entrance at (10, 20): straight in, and the fish shop's three ahead and
// two to the side; a diagonal entrance counts as the axis before it.
struct InsidePointCase {
    int direction, ahead, aside;
    int x, z;
};

const InsidePointCase inside_point_cases[] = {
    {0, 2, 0, 12, 20}, {2, 2, 0, 10, 22}, {4, 2, 0, 8, 20}, {6, 2, 0, 10, 18}, // butterfly house
    {0, 3, 2, 13, 22}, {2, 3, 2, 8, 23},  {4, 3, 2, 7, 18}, {6, 3, 2, 12, 17}, // fish shop
    {1, 2, 0, 12, 20}, {3, 5, 0, 10, 25}, {5, 3, 2, 7, 18}, {7, 9, 0, 10, 11}, // diagonals
};

TEST(WalkInPoints, TheInsidePointFollowsTheEntrancesDirection) {
    for (const InsidePointCase& c : inside_point_cases) {
        int x = 0, z = 0;
        UVisitor::walk_in_inside_point(10, 20, c.direction, c.ahead, c.aside, x, z);
        EXPECT_EQ(x, c.x) << "direction " << c.direction << " ahead " << c.ahead;
        EXPECT_EQ(z, c.z) << "direction " << c.direction << " ahead " << c.ahead;
    }
}

class WalkInAccounts : public ZooAccounts {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override {
        if (category == 0) income += amount;
    }
    float income = 0;
};

class WalkInFirm : public ZooFirm {
public:
    ZooAccounts* group() override { return &group_accounts; }
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override { own.add_income(category, amount); }
    WalkInAccounts own, group_accounts;
};

class WalkInEconomy : public EconomySide {
public:
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &park_firm : nullptr; }
    WalkInFirm park_firm;
};

enum WalkInInfo : int16_t { butterfly_house = 1, fish_shop, souvenir_shop, sky_tower, submarine, dolphin_dance };

enum class Kind { walk_through, direct, ride_queued, ride_walk_through, seated };

struct AttractionCase {
    uint32_t task;
    WalkInInfo info;
    Kind kind;
    const char* point;
};

const AttractionCase attraction_cases[] = {
    {499, butterfly_house, Kind::walk_through, "USE_BHOUSE"},  {507, fish_shop, Kind::walk_through, "USE_FISHSHOP"},
    {512, souvenir_shop, Kind::direct, "USE_SOUVSHOP"},        {494, sky_tower, Kind::ride_queued, "USE_SKYTOWER"},
    {496, submarine, Kind::ride_walk_through, "USE_MARIRIDE"}, {514, dolphin_dance, Kind::seated, "USE_DOLPHIND"},
};

const char* const gestures[] = {"ORDER_VISITOR_SIT_CLAP_HANDS", "ORDER_VISITOR_SIT_PENSIVE",
                                "ORDER_VISITOR_SIT_POINT",      "ORDER_VISITOR_SIT_STRETCH_ARMS",
                                "ORDER_VISITOR_SIT_WAVE_HANDS", "ORDER_VISITOR_SIT_YAWN"};

class VisitorWalkIn : public testing::Test {
protected:
    void SetUp() override {
        misc.set_seed(41);
        app_game_time_ms = 5000;
        park.people.small.zoo.firm_id = 1;
        const struct {
            WalkInInfo info;
            uint16_t type;
            const char* point;
        } rows[] = {{butterfly_house, 267, "USE_BHOUSE"}, {fish_shop, 256, "USE_FISHSHOP"},
                    {souvenir_shop, 263, "USE_SOUVSHOP"}, {sky_tower, 252, "USE_SKYTOWER"},
                    {submarine, 258, "USE_MARIRIDE"},     {dolphin_dance, 272, "USE_DOLPHIND"}};
        for (const auto& r : rows) {
            ItemInfo& info = catalogue.item(r.info, "ATTRACTION", 5, r.type, 1, 1);
            info.use_fee = 4;
            info.max_inside_count = 2;
            // The entrance a cell below the item, facing away from it (+z).
            test::set_interact_groups(info, {{{r.point, 0, 1, 1, 2}}});
        }
        for (float* key :
             {&uvisitor_bh_time, &uvisitor_fs_time, &uvisitor_sos_time, &uvisitor_sr_time, &uvisitor_dd_time})
            *key = 20;
        for (const char* g : gestures)
            test::add_order(g, {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
    }
    void TearDown() override {
        order_res.deinit();
        item_array.clear();
        item_res.deinit();
        app_game_time_ms = 0;
        for (float* key :
             {&uvisitor_bh_time, &uvisitor_fs_time, &uvisitor_sos_time, &uvisitor_sr_time, &uvisitor_dd_time})
            *key = 0;
    }

    Item& place(WalkInInfo info, int x, int z) {
        Item* it = park.people.small.zoo.add_item(info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it;
    }
    static void finish(Unit& u, int result) {
        u.clear_orders();
        u.report_order_result(result);
    }
    // Ticks the task, each order ending at once with success, until it ends or the ticks run out; the moves
    // given as "x,z>facing".
    static std::vector<std::string> run(UVisitor& v, int ticks = 60) {
        std::vector<std::string> moves;
        for (int k = 0; k < ticks && v.task.task != 0; ++k) {
            v.process_task();
            if (v.order_count == 0) continue;
            const UnitOrder& o = v.orders[0].unit_order;
            if (v.orders[0].kind == OrderQueueEntry::built_in_order)
                moves.push_back(std::to_string(o.x) + "," + std::to_string(o.z) + ">" +
                                std::to_string(v.orders[0].unit_order.para2));
            finish(v, 1);
        }
        return moves;
    }
    float income() const { return economy.park_firm.own.income; }

    const test::ItemCatalogueBuilder catalogue{320, 6, item_type_ground};
    test::VisitorPark park;
    WalkInEconomy economy;
    test::Installed<EconomySide> economy_scope{economy};
};

TEST_F(VisitorWalkIn, EachShapeGoesInStaysItsTimeComesOutCountsAndPays) {
    int x = 0;
    for (const AttractionCase& c : attraction_cases) {
        SCOPED_TRACE(c.task);
        x += 3;
        Item& it = place(c.info, x, 10);
        UVisitor& v = park.add_visitor(x, 14);
        park.clock.minute = 600;
        const float booked = income();
        v.set_task(c.task, static_cast<int32_t>(it.id));
        // Up to the moment it is inside.
        std::vector<std::string> moves;
        for (int k = 0; k < 20 && !v.inside_item; ++k) {
            const std::vector<std::string> m = run(v, 1);
            moves.insert(moves.end(), m.begin(), m.end());
        }
        ASSERT_EQ(v.inside_item, it.id);
        EXPECT_EQ(v.reservation_count, 0) << "the entrance is free again";
        EXPECT_EQ(v.seated, c.kind == Kind::seated ? 1 : 0);
        const bool walk_through = c.kind == Kind::walk_through || c.kind == Kind::ride_walk_through;
        ASSERT_EQ(moves.size(), walk_through ? 2u : 1u);
        // A walk-through visitor stepped in past the entrance (x, 11) facing +z.
        if (walk_through) {
            const int ahead = c.task == 496 ? 5 : c.task == 507 ? 3 : 2;
            const int aside = c.task == 507 ? -2 : 0;
            EXPECT_EQ(moves[1], std::to_string(x + aside) + "," + std::to_string(11 + ahead) + ">2");
        }

        // Inside for its time (none for the sky tower), and a ride until it is over.
        for (int k = 0; k < 5; ++k) run(v, 1);
        EXPECT_EQ(v.inside_item, it.id) << "its time (or the ride) is not over";
        park.clock.minute = 625;
        if (c.kind == Kind::ride_queued || c.kind == Kind::ride_walk_through) {
            for (int k = 0; k < 5; ++k) run(v, 1);
            EXPECT_EQ(v.inside_item, it.id) << "the ride is not over";
            v.item_ride_finished();
        }
        const std::vector<std::string> out = run(v, 200);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.inside_item, 0u);
        EXPECT_EQ(v.seated, 0);
        EXPECT_EQ(it.inside_count, 0);
        EXPECT_EQ(it.use_count, 1);
        ASSERT_EQ(v.activity_log_count(), 1);
        EXPECT_EQ(v.activity_log[0].task, c.task);
        EXPECT_FLOAT_EQ(income() - booked, 4);
        EXPECT_FLOAT_EQ(v.money_spent, 4);
        // The walk-through visitor walks back to its entrance, turned away from the building.
        if (walk_through) {
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out.back(), std::to_string(x) + ",11>6");
        }
        if (c.kind == Kind::seated) {
            EXPECT_EQ(v.cell_x, x);
            EXPECT_EQ(v.cell_z, 11) << "up at its entrance";
        }
    }
}

TEST_F(VisitorWalkIn, ARideTakesNobodyWhileItRunsAndTheFirstBoardingStartsItsClock) {
    Item& tower = place(sky_tower, 10, 10);
    UVisitor& first = park.add_visitor(10, 14);
    UVisitor& queued = park.add_visitor(11, 14);
    first.set_task(494, static_cast<int32_t>(tower.id));
    run(first, 3);
    ASSERT_EQ(first.inside_item, tower.id);
    EXPECT_EQ(tower.last_run, 5000u) << "the first boarding starts the count to the ride";
    EXPECT_EQ(first.ride_finished, 0);

    // While the ride runs the next visitor queues at the entrance, one try a tick.
    tower.busy = 1;
    app_game_time_ms = 9000;
    queued.set_task(494, static_cast<int32_t>(tower.id));
    run(queued, 6);
    EXPECT_EQ(queued.inside_item, 0u);
    EXPECT_EQ(queued.ride_queued, 1);
    EXPECT_EQ(queued.reservation_count, 0);
    EXPECT_GT(queued.task.counter, 0);
    // The ride ends: the rider comes out and pays; the queued visitor boards, the clock restarted by the
    // ride's end is kept for it.
    tower.busy = 0;
    tower.last_run = 8000;
    first.item_ride_finished();
    run(first);
    EXPECT_EQ(first.task.task, 0u);
    EXPECT_EQ(first.inside_item, 0u);
    EXPECT_FLOAT_EQ(first.money_spent, 4);
    run(queued, 4);
    EXPECT_EQ(queued.inside_item, tower.id);
    EXPECT_EQ(queued.ride_queued, 0);
    EXPECT_EQ(tower.last_run, 9000u);

    // Ended from outside mid-ride: out at once, no fee.
    queued.set_task(UVisitor::task_rest, 0);
    EXPECT_EQ(queued.inside_item, 0u);
    EXPECT_EQ(tower.inside_count, 0);
    EXPECT_EQ(queued.ride_queued, 0);
    EXPECT_FLOAT_EQ(queued.money_spent, 0);
}

TEST_F(VisitorWalkIn, ASeatedVisitorGesturesAboutOneTickInEleven) {
    Item& show = place(dolphin_dance, 10, 10);
    UVisitor& v = park.add_visitor(10, 14);
    uvisitor_dd_time = 100000; // watches on
    park.clock.minute = 600;
    v.set_task(514, static_cast<int32_t>(show.id));
    run(v, 3);
    ASSERT_EQ(v.seated, 1);
    std::map<std::string, int> given;
    int ticks = 0;
    for (; ticks < 2200; ++ticks) {
        v.process_task();
        for (const char* g : gestures)
            if (v.is_data_order_queued(g, 1)) ++given[g];
        if (v.order_count > 0) finish(v, 1);
    }
    int total = 0;
    for (const auto& [name, n] : given) total += n;
    EXPECT_NEAR(total, 200, 45);
    EXPECT_EQ(given.size(), 6u) << "every gesture now and then";
    EXPECT_EQ(v.inside_item, show.id);
}

// A walk-through whose inner cell lies off the map: after a hundred tries the visitor comes out where there
// is room, pays and walks back to the entrance.
TEST_F(VisitorWalkIn, AnInnerCellNobodyCanStandOnDoesNotKeepTheVisitorInForEver) {
    Item& house = place(butterfly_house, 6, 21); // the entrance at (6, 22) facing +z: two cells on is off the map
    UVisitor& v = park.add_visitor(6, 18);
    park.clock.minute = 600;
    v.set_task(499, static_cast<int32_t>(house.id));
    for (int k = 0; k < 10 && !v.inside_item; ++k) run(v, 1);
    ASSERT_EQ(v.inside_item, house.id);
    EXPECT_EQ(v.inside_point_y, 24);
    park.clock.minute = 630;
    run(v, 50);
    EXPECT_EQ(v.inside_item, house.id) << "it keeps trying the inner cell a while";
    const std::vector<std::string> out = run(v, 100);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(v.inside_item, 0u);
    EXPECT_EQ(house.use_count, 1);
    EXPECT_FLOAT_EQ(v.money_spent, 4);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "6,22>6");
}

// Another task set at any step (the running task ends first) leaves nothing behind:
// no claimed entrance, nobody inside, no seat, no place in a queue.
TEST_F(VisitorWalkIn, EndedFromOutsideAtAnyStepTheVisitorLeavesNothingBehind) {
    int x = 0;
    for (const AttractionCase& c : attraction_cases) {
        for (int ticks = 1; ticks <= 8; ++ticks) {
            SCOPED_TRACE(std::to_string(c.task) + " after " + std::to_string(ticks) + " ticks");
            item_array.clear();
            x = x % 18 + 3;
            Item& it = place(c.info, x, 10);
            UVisitor& v = park.add_visitor(x, 14);
            park.clock.minute = 600;
            v.set_task(c.task, static_cast<int32_t>(it.id));
            run(v, ticks);
            v.set_task(UVisitor::task_rest, 0);
            EXPECT_NE(v.task.task, c.task);
            EXPECT_EQ(v.reservation_count, 0);
            EXPECT_EQ(v.inside_item, 0u);
            EXPECT_EQ(it.inside_count, 0);
            EXPECT_EQ(it.occupant(1), 0);
            EXPECT_EQ(v.seated, 0);
            EXPECT_EQ(v.ride_queued, 0);
            EXPECT_FLOAT_EQ(v.money_spent, 0);
        }
    }
}

// What takes a visitor out of a show or ride early: the item removed under it, or another task.
TEST_F(VisitorWalkIn, AnAttractionRemovedUnderTheVisitorPutsItOutWithoutAFee) {
    for (const WalkInInfo info : {dolphin_dance, submarine}) {
        SCOPED_TRACE(info);
        Item& it = place(info, 10, 10);
        UVisitor& v = park.add_visitor(10, 14);
        park.clock.minute = 600;
        v.set_task(info == dolphin_dance ? 514 : 496, static_cast<int32_t>(it.id));
        for (int k = 0; k < 10 && !v.inside_item; ++k) run(v, 1);
        ASSERT_EQ(v.inside_item, it.id);
        park.people.small.zoo.remove_item(&it, false, false, false);
        park.clock.minute = 700;
        run(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.inside_item, 0u);
        EXPECT_EQ(v.seated, 0);
        EXPECT_FLOAT_EQ(v.money_spent, 0);
        EXPECT_EQ(v.activity_log_count(), 0);
    }
}

} // namespace
