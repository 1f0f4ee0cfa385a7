// Resting: a visitor sits on a bench or at one side of a picnic table, takes its bites and sips on the
// game's millisecond clock, stands up and walks on, or first to a rubbish bin when it holds litter.
#include "people/visitors/visitor.h"

#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// SetUp builds the catalogue rows under these numbers, and place() takes the same ones.
enum Info : int16_t { bench = 1, table, bin };
constexpr uint32_t visitor_sit_order = 31;

class VisitorRest : public testing::Test {
protected:
    void SetUp() override {
        misc.set_seed(5);
        app_game_time_ms = 1000;
        uvisitor_burgerd = 3.7f; // three bites
        uvisitor_sdrinkd = 2;
        uvisitor_eat_lt = 120;
        uvisitor_drink_lt = 200;
        // The bench has one interact group, while the table below has two, one per side, with
        // names ending in _L and _R like its two stand-up orders.
        test::set_interact_groups(catalogue.item(bench, "BENCH", 5, 66, 2, 1), {{{"USE_RESTING", 0, 1, 1, 4}}});
        test::set_interact_groups(catalogue.item(table, "TABLE", 5, 117, 2, 2),
                                  {{{"USE_RESTING_L", -1, 0, 1, 2}}, {{"USE_RESTING_R", 2, 0, 1, 6}}});
        test::set_interact_groups(catalogue.item(bin, "BIN", 5, 69, 1, 1), {{{"USE_RUBBISH_BIN", 0, 1, 1, 4}}});
        // Each name gets a one-step definition. The steps are not played here, because run()
        // clears an order as soon as it has noted its name.
        for (const char* name : {"ORDER_VISITOR_EAT_BURGER", "ORDER_VISITOR_DRINK", "ORDER_VISITOR_UP_BENCH",
                                 "ORDER_VISITOR_UP_TABLE_L", "ORDER_VISITOR_UP_TABLE_R", "ORDER_USE_RUBBISH_BIN"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
        // The built-in sit order as a stand-in started where the visitor stands; each test ends it.
        UnitOrderDef& sit = *unit_order_table.get(visitor_sit_order);
        sit.flags = unit_order_in_place;
        sit.start = [](Unit&, UnitOrder&) {};
    }
    void TearDown() override {
        unit_order_table.reset();
        order_res.deinit();
        item_array.clear();
        item_res.deinit();
        app_game_time_ms = 0;
        uvisitor_burgerd = uvisitor_sdrinkd = uvisitor_eat_lt = uvisitor_drink_lt = 0;
    }

    Item& place(int16_t info, int x, int z) {
        Item* it = park.people.small.zoo.add_item(info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it;
    }
    // Needs at least one queued order, since it reads the front entry. Built-in orders other than
    // a move all come out as "built-in"; data orders give their definition's name.
    static std::string order_name(const Unit& u) {
        const OrderQueueEntry& e = u.orders[0];
        if (e.kind == OrderQueueEntry::built_in_order)
            return e.unit_order.id == unit_order_id::move ? "move" : "built-in";
        return e.order.definition ? e.order.definition->name : "?";
    }
    // Runs the task every 10 ms of game time; each order ends at once, a bite or sip taking its share as
    // the order's steps would. Returns "<order> <ms>" of every order given.
    std::vector<std::string> run(UVisitor& v, uint32_t until_ms) {
        std::vector<std::string> given;
        // until_ms itself is excluded and the clock is not set back on entry: from 1000 with
        // until_ms 1040 the passes fall at 1000, 1010, 1020 and 1030. The step sits in the loop
        // header so that a pass without an order also takes 10 ms.
        for (; app_game_time_ms < until_ms && v.task.task != 0; app_game_time_ms += 10) {
            v.process_task();
            if (v.order_count == 0) continue;
            const std::string name = order_name(v);
            given.push_back(name + " " + std::to_string(app_game_time_ms));
            if (name == "ORDER_VISITOR_EAT_BURGER") --v.food_left;
            if (name == "ORDER_VISITOR_DRINK") --v.drink_left;
            // The queue is emptied before the result is reported, so an order seen after the next
            // pass is a new one, not the one just ended.
            v.clear_orders();
            v.report_order_result(1);
        }
        return given;
    }

    const test::ItemCatalogueBuilder catalogue{320, 3, item_type_ground};
    test::VisitorPark park;
};

TEST_F(VisitorRest, OnABenchTheVisitorEatsThenDrinksOnTheClockThenStandsUpAndWalksOn) {
    Item& seat = place(bench, 10, 10);
    UVisitor& v = park.add_visitor(10, 12);
    v.food_type = 218;
    v.food_left = UVisitor::meal_amount(218);
    v.drink_type = 228;
    v.drink_left = 2;
    v.set_task(UVisitor::task_rest, static_cast<int32_t>(seat.id));
    const std::vector<std::string> given = run(v, 3000);
    // The pass at 1000 gives no order, hence the start at 1010. A wait must be exceeded and the
    // clock moves in tens, so the limit of 120 gives gaps of 130 (1020, 1150, 1280) and the sip
    // limit of 200 gives 210 (1290, 1500).
    const std::vector<std::string> expected = {
        "built-in 1010",                 // the sit order
        "ORDER_VISITOR_EAT_BURGER 1020", // the first bite at once
        "ORDER_VISITOR_EAT_BURGER 1150", // then one each time more than 120 ms have passed
        "ORDER_VISITOR_EAT_BURGER 1280",
        "ORDER_VISITOR_DRINK 1290", // the first sip at once
        "ORDER_VISITOR_DRINK 1500",
        "ORDER_VISITOR_UP_BENCH 1510",
        "move 1520",
    };
    EXPECT_EQ(given, expected);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(seat.use_count, 1);
    EXPECT_EQ(seat.occupant(1), 0);
    EXPECT_EQ(v.activity_log_count(), 1);
}

TEST_F(VisitorRest, AVisitorWithNothingToEatSitsAndLeavesTheSeatWithoutAStandUpOrder) {
    Item& seat = place(bench, 10, 10);
    UVisitor& v = park.add_visitor(10, 12);
    v.food_left = v.drink_left = 0;
    v.set_task(UVisitor::task_rest, static_cast<int32_t>(seat.id));
    const std::vector<std::string> given = run(v, 2000);
    // The move follows the sit order on the very next pass, and the short stay still counts as a
    // use.
    EXPECT_EQ(given, (std::vector<std::string>{"built-in 1010", "move 1020"}));
    EXPECT_EQ(seat.use_count, 1);
}

// Food the visitor has no way to eat (no order for its type) does not keep it on the bench for ever.
TEST_F(VisitorRest, FoodWithoutAnEatingOrderDoesNotKeepTheVisitorSeated) {
    Item& seat = place(bench, 10, 10);
    UVisitor& v = park.add_visitor(10, 12);
    v.food_left = 2;
    v.food_type = 999;
    v.drink_left = 0;
    v.set_task(UVisitor::task_rest, static_cast<int32_t>(seat.id));
    const std::vector<std::string> given = run(v, 2000);
    ASSERT_EQ(given.size(), 3u);
    // The pass at 1020 gives no order, where a first bite would otherwise fall, so standing up
    // comes at 1030.
    EXPECT_EQ(given[1], "ORDER_VISITOR_UP_BENCH 1030");
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(v.food_left, 2);
}

TEST_F(VisitorRest, AtATableBothSidesAreTakenAboutEquallyAndEachHasItsStandUpOrder) {
    Item& seat = place(table, 10, 10);
    int left = 0, right = 0;
    // Each visitor finishes before the next is added, so both sides are free at each choice. The
    // fixed seed makes the split repeatable.
    for (int k = 0; k < 60; ++k) {
        UVisitor& v = park.add_visitor(10, 14);
        v.food_left = 1;
        v.food_type = 218;
        v.set_task(UVisitor::task_rest, static_cast<int32_t>(seat.id));
        const std::vector<std::string> given = run(v, app_game_time_ms + 500);
        ASSERT_GE(given.size(), 3u);
        // With one bite to eat the orders are sit, bite, stand up, so index 2 is the stand-up
        // order; cutting at the space drops the time.
        const std::string up = given[2].substr(0, given[2].find(' '));
        left += up == "ORDER_VISITOR_UP_TABLE_L";
        right += up == "ORDER_VISITOR_UP_TABLE_R";
        EXPECT_EQ(v.task.task, 0u);
    }
    EXPECT_EQ(left + right, 60);
    // An even split would be 30 each; the bound of 15 leaves room for chance but fails if one side
    // is hardly picked.
    EXPECT_GT(left, 15);
    EXPECT_GT(right, 15);
}

TEST_F(VisitorRest, AVisitorHoldingLitterGoesOnToANearbyBin) {
    Item& seat = place(bench, 10, 10);
    Item& near_bin = place(bin, 14, 10);
    UVisitor& v = park.add_visitor(10, 12);
    v.visitor_flags |= UVisitor::flag_has_litter;
    v.set_task(UVisitor::task_rest, static_cast<int32_t>(seat.id));
    // Stops after the pass at 1030, early enough to catch the bin task while it is still set.
    run(v, 1040);
    EXPECT_EQ(v.task.task, UVisitor::task_use_rubbish_bin);
    EXPECT_EQ(v.task.parameter, static_cast<int32_t>(near_bin.id));
    EXPECT_EQ(seat.use_count, 1);
    EXPECT_EQ(v.reservation_count, 0);
}

TEST_F(VisitorRest, ASeatTakenThreeTimesEndsTheTask) {
    Item& seat = place(bench, 10, 10);
    UVisitor& sitting = park.add_visitor(8, 12);
    sitting.set_task(UVisitor::task_rest, static_cast<int32_t>(seat.id));
    sitting.process_task();
    sitting.process_task();
    // The sit order is not reported as ended, so this visitor keeps its reservation for the rest
    // of the test.
    ASSERT_EQ(sitting.reservation_count, 1);
    UVisitor& v = park.add_visitor(10, 12);
    v.set_task(UVisitor::task_rest, static_cast<int32_t>(seat.id));
    // The limit allows up to 1900 passes, room for waiting between tries; the loop stops sooner,
    // once the task is 0.
    const std::vector<std::string> given = run(v, 20000);
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(seat.use_count, 0);
}

} // namespace
