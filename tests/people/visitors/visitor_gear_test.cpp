// Water and weather: the umbrella up and down, the run from an elephant's water shot, buying swimwear or
// renting scuba gear at a shop's point, and the locker room changing the visitor's outfit and back.
#include "people/visitors/visitor.h"

#include "data/living/order_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor_game_side.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_names.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds up category 0 income alone and drops every other category without a word, so a sum booked
// under the wrong category shows up in the tests as a missing fee.
class GearAccounts : public ZooAccounts {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override {
        if (category == 0) fees += amount;
    }
    float fees = 0;
};

// Keeps the firm's own books apart from the group's: income given to the firm lands in own, and
// group_accounts changes only through the pointer that group() hands out.
class GearFirm : public ZooFirm {
public:
    ZooAccounts* group() override { return &group_accounts; }
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override { own.add_income(category, amount); }
    GearAccounts own, group_accounts;
};

class GearEconomy : public EconomySide {
public:
    // Firm 1 is the only one known, which is why SetUp gives the zoo firm_id 1; any other id gets
    // null.
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &park_firm : nullptr; }
    GearFirm park_firm;
};

// The goods sold at the shops, by category; each sale brings an enjoyment of 4.
class GearShop : public VisitorShopSide {
public:
    // Every item offers every category, so a visit in these tests cannot end for want of goods.
    bool offers(const Item&, int) override { return true; }
    float buy_goods(Item&, int category, UVisitor*) override {
        sales.push_back(category);
        return 4.0f;
    }
    std::vector<int> sales;
};

// The outfits the park view was asked to paint: 'S' swimwear, 'C' clothes.
class GearView : public VisitorViewSide {
public:
    void show_outfit(const UHuman& person) override { shown += person.second_outfit() ? 'S' : 'C'; }
    std::string shown;
};

enum GearInfo : int16_t { swimwear_shop = 1, scuba_shop, locker_room, umbrella };

class VisitorGear : public testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the drawn values, such as the locker room stay, the same on each run.
        misc.set_seed(3);
        park.people.small.zoo.firm_id = 1;
        ItemInfo& swim = catalogue.item(swimwear_shop, "SWIMSHOP", item_class_shop, 104, 1, 1);
        ItemInfo& scuba = catalogue.item(scuba_shop, "SCUBASHOP", item_class_shop, 105, 1, 1);
        ItemInfo& lockers = catalogue.item(locker_room, "LOCKERS", 5, 254, 1, 1);
        // The lockers get a fee of 2 as well, so the zero checked after the locker room visits
        // shows that the task charges nothing, not that the item was free.
        swim.use_fee = scuba.use_fee = lockers.use_fee = 2;
        lockers.max_inside_count = 4;
        // Each point to the item's right, facing it.
        test::set_interact_groups(swim, {{{"USE_SWIMWARE", 1, 0, 1, 4}}});
        test::set_interact_groups(scuba, {{{"USE_SCUBA", 1, 0, 1, 4}}});
        test::set_interact_groups(lockers, {{{"USE_LOCKERRM", 1, 0, 1, 4}}});
        catalogue.item(umbrella, "UMBRELLA", 5, UVisitor::item_type_umbrella, 1, 1);
        for (const char* name : {"ORDER_VISITOR_STDSVR_SWIMWEAR", "ORDER_VISITOR_STDSVR_SCUBA",
                                 "ORDER_VISITOR_UM_PICK_UP", "ORDER_VISITOR_UM_PICK_DOWN"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
    }
    // The order, item and record tables are globals that outlive the fixture, so each test has to
    // empty them or the next one would start with its leftovers.
    void TearDown() override {
        order_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    Item& place(int16_t info) {
        Item* it = park.people.small.zoo.add_item(info, 0, 12, 12, false, false);
        EXPECT_NE(it, nullptr);
        return *it;
    }
    // Stands in for the unit playing its order: the queue is emptied first, so an order queued in
    // answer to the result stays in place. A result of 1 is success, 0 failure.
    static void finish(Unit& u, int result) {
        u.clear_orders();
        u.report_order_result(result);
    }
    // Ticks the task and ends any order it queues within the same tick. The limit of 60 keeps a
    // stuck task from hanging the test, so callers check afterwards that the task is really 0.
    static void run(UVisitor& v, int result = 1) {
        for (int k = 0; k < 60 && v.task.task != 0; ++k) {
            v.process_task();
            if (v.order_count > 0) finish(v, result);
        }
    }

    const test::ItemCatalogueBuilder catalogue{320, 6, item_type_ground};
    test::VisitorPark park;
    GearEconomy economy;
    GearShop shop;
    GearView view;
    // The three scopes come after the objects they install and are therefore destroyed before
    // them, so no installed side outlives its object.
    test::Installed<EconomySide> economy_scope{economy};
    test::Installed<VisitorShopSide> shop_scope{shop};
    test::Installed<VisitorViewSide> view_scope{view};
};

TEST_F(VisitorGear, TheUmbrellaOrdersEndTheTaskWithTheirResult) {
    struct UmbrellaCase {
        uint32_t task;
        const char* order;
        int result;
    };
    // The last case reports 0: a failed order must end the task just as a successful one does, and
    // still leave it in the history.
    for (const UmbrellaCase& c :
         {UmbrellaCase{547, "ORDER_VISITOR_UM_PICK_UP", 1}, UmbrellaCase{548, "ORDER_VISITOR_UM_PICK_DOWN", 1},
          UmbrellaCase{547, "ORDER_VISITOR_UM_PICK_UP", 0}}) {
        SCOPED_TRACE(c.order);
        UVisitor& v = park.add_visitor(12, 16);
        v.set_task(c.task, 0);
        v.process_task();
        ASSERT_TRUE(v.is_data_order_queued(c.order, 1));
        finish(v, c.result);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.history[v.history_count - 1].task, c.task);
    }
}

TEST_F(VisitorGear, AVisitorInTheWaterShotsWayDropsItsUmbrellaAndRunsWhileMarkedRunning) {
    for (int octant : {0, 1, 6}) {
        SCOPED_TRACE(octant);
        UVisitor& v = park.add_visitor(12, 16);
        v.attach_prop(umbrella, 1, 0);
        v.set_task(UVisitor::task_run_from_shot, octant);
        // Both checks come before the first tick, so it is set_task itself that marks the visitor
        // as running and takes the umbrella away.
        EXPECT_NE(v.visitor_flags & UVisitor::flag_running_from_shot, 0);
        EXPECT_EQ(v.find_umbrella_prop(), 0);
        v.process_task();
        ASSERT_EQ(v.order_count, 1);
        EXPECT_STREQ(unit_order_name(static_cast<int>(v.orders[0].unit_order.id)), "UNIT_ORDER_MOVE");
        EXPECT_EQ(v.orders[0].unit_order.para2, -1); // no final facing
        finish(v, 1);
        EXPECT_EQ(v.task.task, 0u);
        // The mark has to go when the run is over, or the visitor would count as running from then
        // on.
        EXPECT_EQ(v.visitor_flags & UVisitor::flag_running_from_shot, 0);
    }
}

TEST_F(VisitorGear, AtAGearShopTheVisitorBuysAtThePointPaysTheFeeAndOwnsTheGear) {
    struct ShopCase {
        uint32_t task;
        int16_t info;
        const char* order;
        bool swimwear;
    };
    for (const ShopCase& c : {ShopCase{492, swimwear_shop, "ORDER_VISITOR_STDSVR_SWIMWEAR", true},
                              ShopCase{493, scuba_shop, "ORDER_VISITOR_STDSVR_SCUBA", false}}) {
        SCOPED_TRACE(c.task);
        Item& it = place(c.info);
        UVisitor& v = park.add_visitor(16, 16);
        // Both marks start at 0, so the one found set after the visit can only come from the
        // purchase.
        v.has_swimwear = v.has_scuba_gear = 0;
        shop.sales.clear();
        // The books run on through both cases, so each case compares with the total it started
        // from: 0 to 2 for the first shop, 2 to 4 for the second.
        const float fees = economy.park_firm.own.fees;
        v.set_task(c.task, static_cast<int32_t>(it.id));
        v.process_task();
        v.process_task();
        ASSERT_TRUE(v.is_data_order_queued(c.order, 1));
        // Aimed at the point's cell and facing, not at the item.
        EXPECT_EQ(v.orders[0].order.x, 13);
        EXPECT_EQ(v.orders[0].order.z, 12);
        EXPECT_EQ(v.orders[0].order.para2, 4);
        // Taken before the visit, because the logged value is checked against the rise in
        // exp_point plus the 4 from buy_goods. If the points rose by 1.5, the log would have to
        // hold 5.5.
        const float exp = v.exp_point;
        run(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(shop.sales, std::vector<int>{1});
        EXPECT_FLOAT_EQ(economy.park_firm.own.fees - fees, 2);
        EXPECT_EQ(v.has_swimwear, c.swimwear ? 1 : 0);
        EXPECT_EQ(v.has_scuba_gear, c.swimwear ? 0 : 1);
        EXPECT_EQ(it.use_count, 1);
        ASSERT_EQ(v.activity_log_count(), 1);
        EXPECT_FLOAT_EQ(v.activity_log[0].value, v.exp_point - exp + 4); // the goods' enjoyment counts too
        EXPECT_EQ(v.reservation_count, 0);
        // Both shops use the same cell, so the first is taken away before the second is placed.
        item_array.remove(it.id);
    }
}

TEST_F(VisitorGear, TheLockerRoomChangesIntoSwimwearAndOnTheNextVisitBackIntoClothes) {
    Item& it = place(locker_room);
    UVisitor& v = park.add_visitor(16, 16);
    v.has_swimwear = 1;
    // The view is not emptied between the visits, so the second entry holds the letters of both.
    const std::string after[] = {"S", "SC"};
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // The second visit starts at minute 600 again, since the stay is measured against the
        // clock at the task's start.
        park.clock.minute = 600;
        v.set_task(495, static_cast<int32_t>(it.id));
        v.process_task();
        v.process_task();
        finish(v, 1); // at the door
        v.process_task();
        ASSERT_EQ(v.inside_item, it.id);
        // The direction is settled on the way in, from what the visitor is wearing: into swimwear
        // on the first visit, out of it on the second. The outfit itself changes later, before the
        // task ends.
        EXPECT_EQ(v.change_into_swimwear, visit == 0 ? 1 : 0);
        EXPECT_EQ(v.change_out_of_swimwear, visit == 0 ? 0 : 1);
        const int stay = v.task.parameter;
        EXPECT_GE(stay, 20);
        EXPECT_LE(stay, 40);
        // With a stay of 30 the clock reads 630 here and the visitor is still inside; at 631 the
        // stay has been exceeded and it may leave.
        park.clock.minute = 600.0f + static_cast<float>(stay);
        v.process_task();
        EXPECT_EQ(v.inside_item, it.id); // counted from the task's start: not yet
        park.clock.minute += 1;
        run(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.inside_item, 0u);
        EXPECT_EQ(v.in_swimwear, visit == 0 ? 1 : 0);
        EXPECT_EQ(v.second_outfit(), visit == 0);
        // The OR is 0 only if both marks are cleared; one left set would carry over into the next
        // visit.
        EXPECT_EQ(v.change_into_swimwear | v.change_out_of_swimwear, 0);
        EXPECT_EQ(view.shown, after[visit]);
        EXPECT_EQ(it.use_count, visit + 1);
    }
    EXPECT_EQ(v.money_spent, 0.0f); // no fee
    EXPECT_EQ(economy.park_firm.own.fees, 0.0f);
}

} // namespace
