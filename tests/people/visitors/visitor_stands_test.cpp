// Stands and small attractions used from outside: the walk to a free point, the stand's order there, the
// fee (or the fountain's coin, or a donation) and the balloon; the binocular stand set to the visitor's
// size; the petting pool's food bought at one point and fed at another.
#include "people/visitors/visitor.h"

#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/visitors/visitor_answers.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_names.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/economy_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// A ledger that records income alone: each amount is added to the slot of its category, while
// expenses and asset moves are dropped. There are twelve slots, and at() throws for a category
// outside 0 to 11, so a wrong category fails the test instead of writing past the array.
class StandAccounts : public ZooAccounts {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override { income.at(static_cast<size_t>(category)) += amount; }
    std::array<float, 12> income{};
};

// Keeps the firm's own income apart from that of its group. Nothing here passes an amount from one
// ledger to the other, so whatever the tests find in group_accounts was booked through the pointer
// that group() returns.
class StandFirm : public ZooFirm {
public:
    ZooAccounts* group() override { return &group_accounts; }
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override { own.add_income(category, amount); }
    StandAccounts own;
    StandAccounts group_accounts;
};

// Firm 1 alone exists and any other id gives null. SetUp sets the zoo's firm_id to 1, which is
// what brings the bookings to park_firm.
class StandEconomy : public EconomySide {
public:
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &park_firm : nullptr; }
    StandFirm park_firm;
};

// Catalogue indices, not item types: souvenir is entry 4 but has item type 260. They run from 1 to
// 9 and the fixture's umbrella takes 10, so a tenth name here would collide with it.
enum StandInfo : int16_t {
    shark_catch = 1,
    fountain,
    balloon,
    souvenir,
    display,
    littoral,
    donation,
    binoculars,
    pool
};

// One row per stand that is used by a walk followed by a single order. The task's states count up
// from first_step: first_step + 1 is where the point is asked for, and for the souvenir stand 1679
// + 2 = 1681 is the state at the point.
struct StandCase {
    uint32_t task;
    uint32_t first_step;
    int16_t info;
    uint16_t item_type;
    const char* point;
    const char* order; // null: the look at the water
    // What the firm books in category 0, kept apart from what the visitor spends because the two
    // can differ: at the fountain the visitor is 3 poorer and the fee income stays 0.
    float fee_booked;
    float spent;
    bool balloon;
};

// SetUp builds the catalogue entries from these rows too, so a new row brings its own record. A
// new order name must also be added to the list in SetUp and to the one in run().
const StandCase stand_cases[] = {
    {505, 1652, shark_catch, 231, "USE_SHARKCATCH", "ORDER_VISITOR_STDSVR_SHKCATCH", 3, 3, false},
    {506, 1656, fountain, 288, "MAKE_WISH", "ORDER_VISITOR_MAKE_WISH", 0, 3, false},
    {509, 1675, balloon, 262, "USE_BALLOON", "ORDER_VISITOR_STDSVR_BALLOON", 3, 3, true},
    {510, 1679, souvenir, 260, "USE_SOUVENIR", "ORDER_VISITOR_STDSVR_SOUVENIR", 3, 3, false},
    {511, 1683, display, 290, "USE_DISPLAY", "ORDER_VISITOR_USE_ANIMAL_DISPLAY", 3, 3, false},
    {513, 1692, littoral, 268, "USE_LITTORAL", nullptr, 3, 3, false},
};

class VisitorStands : public testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes random draws, such as the length of the look at the water, the same
        // on each run.
        misc.set_seed(7);
        park.people.small.zoo.firm_id = 1;
        // The donation cap is a global, so the old value is kept for TearDown. The 50 set here is
        // the limit that the {40, 1} donation row runs into.
        saved_da_max = uvisitor_da_max;
        uvisitor_da_max = 50;
        for (const StandCase& c : stand_cases) add_record(c.info, 5, c.item_type, c.point);
        add_record(donation, 5, 253, "USE_DONATION");
        add_record(binoculars, 5, 109, "USE_BINOSTAN");
        // The pool's food machine in group 1 below it, its feeding place in group 2 to its right.
        ItemInfo& p = catalogue.item(pool, "POOL", 5, 292, 1, 1);
        p.use_fee = 3;
        // Each group has one point: food is bought one cell further in z, facing 2, and fed one
        // cell further in x, facing 4. Those directions come back as para2 of the walks, which is
        // how the pool test tells the two apart.
        test::set_interact_groups(p, {{{"USE_PPVM", 0, 1, 1, 2}}, {{"USE_PPFEED", 1, 0, 1, 4}}});
        catalogue.item(umbrella, "UMBRELLA", 5, UVisitor::item_type_umbrella, 1, 1);
        for (const char* name :
             {"ORDER_VISITOR_STDSVR_SHKCATCH", "ORDER_VISITOR_MAKE_WISH", "ORDER_VISITOR_STDSVR_BALLOON",
              "ORDER_VISITOR_STDSVR_SOUVENIR", "ORDER_VISITOR_USE_ANIMAL_DISPLAY", "ORDER_VISITOR_MAKE_DONATIONS",
              "ORDER_VISITOR_USE_BSTAND_START", "ORDER_VISITOR_USE_BSTAND_MOVE", "ORDER_VISITOR_BUY_PETTING_FOOD",
              "ORDER_VISITOR_FEED_PETTING_FOOD", "ORDER_BSTAND_START", "ORDER_BSTAND_MOVE"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
    }
    // The orders, items and catalogue are globals that outlive the fixture, so they are emptied
    // here before another test fills them. The items go before the catalogue entries they were
    // made from.
    void TearDown() override {
        uvisitor_da_max = saved_da_max;
        order_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    // The fee of 3 is the source of the 3s in the tables. The only point lies one cell further in
    // z and faces 2, so a stand at z = 12 is used from z = 13.
    void add_record(int16_t info, uint16_t item_class, uint16_t item_type, const char* point) {
        ItemInfo& r = catalogue.item(info, "STAND", item_class, item_type, 1, 1);
        r.use_fee = 3;
        test::set_interact_groups(r, {{{point, 0, 1, 1, 2}}});
    }
    // The default cell is shared by the tests that loop over cases, so those remove their item at
    // the end of each pass before placing the next.
    Item& place(int16_t info, int x = 12, int z = 12) {
        Item* it = park.people.small.zoo.add_item(info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it;
    }
    // Plays the part of the order system: the queue is emptied and the task is told how its order
    // ended, 1 for success and 0 for failure. Clearing comes first so that an order given in
    // answer to the result would not be wiped.
    static void finish(Unit& u, int result) {
        u.clear_orders();
        u.report_order_result(result);
    }
    // Ticks the task, every order ending with the result, until it ends or the ticks run out; the orders
    // given, by name ("MOVE" for a walk, "SEE" for a look).
    static std::vector<std::string> run(UVisitor& v, int ticks = 60, int result = 1) {
        std::vector<std::string> given;
        for (int k = 0; k < ticks && v.task.task != 0; ++k) {
            v.process_task();
            // A tick that queued nothing only moved the task on, so there is no order to record or
            // to report on.
            if (v.order_count == 0) continue;
            const OrderQueueEntry& e = v.orders[0];
            // Any built-in order other than a move is taken for a look, and its extra value is
            // kept in the text: an extra of 15 gives "SEE:15", from which the littoral case reads
            // the minutes.
            if (e.kind == OrderQueueEntry::built_in_order)
                given.push_back(e.unit_order.id == static_cast<uint32_t>(find_unit_order("UNIT_ORDER_MOVE"))
                                    ? "MOVE"
                                    : "SEE:" + std::to_string(e.unit_order.extra));
            else
                for (const char* name :
                     {"ORDER_VISITOR_STDSVR_SHKCATCH", "ORDER_VISITOR_MAKE_WISH", "ORDER_VISITOR_STDSVR_BALLOON",
                      "ORDER_VISITOR_STDSVR_SOUVENIR", "ORDER_VISITOR_USE_ANIMAL_DISPLAY",
                      "ORDER_VISITOR_MAKE_DONATIONS", "ORDER_VISITOR_USE_BSTAND_START", "ORDER_VISITOR_USE_BSTAND_MOVE",
                      "ORDER_VISITOR_BUY_PETTING_FOOD", "ORDER_VISITOR_FEED_PETTING_FOOD"})
                    if (v.is_data_order_queued(name, 1)) given.push_back(name);
            finish(v, result);
        }
        return given;
    }
    // Reads the firm's own ledger. In these tests category 0 holds the fees and category 2 the
    // donations.
    float income(int category) const { return economy.park_firm.own.income.at(static_cast<size_t>(category)); }

    static constexpr int16_t umbrella = 10;
    const test::ItemCatalogueBuilder catalogue{320, 11, item_type_ground};
    test::VisitorPark park;
    // Declared before economy_scope, which refers to it: members are built in this order and
    // destroyed in reverse, so the economy outlives its installation.
    StandEconomy economy;
    test::Installed<EconomySide> economy_scope{economy};
    float saved_da_max = 0;
};

TEST_F(VisitorStands, EachStandWalksToItsPointPlaysItsOrderAndPays) {
    int x = 0;
    for (const StandCase& c : stand_cases) {
        SCOPED_TRACE(c.task);
        // The stands stay in the park during this loop, so each gets its own column, three cells
        // from the one before.
        x += 3;
        Item& it = place(c.info, x, 12);
        UVisitor& v = park.add_visitor(x, 16);
        // Income adds up over the rows, so each row is judged by its difference from this starting
        // value.
        const float booked = income(0);
        v.set_task(c.task, static_cast<int32_t>(it.id));
        v.process_task();
        v.process_task();
        ASSERT_EQ(v.order_count, 1); // the walk to the point
        EXPECT_EQ(v.orders[0].unit_order.x, x);
        EXPECT_EQ(v.orders[0].unit_order.z, 13);
        EXPECT_EQ(v.orders[0].unit_order.para2, 2); // facing the point's direction
        // The point is held from the moment the walk is ordered, not from arrival, which keeps
        // others from setting out for it.
        EXPECT_EQ(it.occupant(1), static_cast<uint16_t>(v.id));
        finish(v, 1);
        // The walk was already finished above, so run() sees only what follows it: exactly one
        // order.
        const std::vector<std::string> given = run(v);
        EXPECT_EQ(v.task.task, 0u);
        ASSERT_EQ(given.size(), 1u);
        if (c.order) EXPECT_EQ(given[0], c.order);
        else {
            // The littoral: a look of 10 to 20 game minutes at no animal.
            ASSERT_EQ(given[0].rfind("SEE:", 0), 0u);
            const int minutes = std::stoi(given[0].substr(4));
            EXPECT_GE(minutes, 10);
            EXPECT_LE(minutes, 20);
        }
        EXPECT_EQ(it.use_count, 1);
        EXPECT_EQ(v.activity_log_count(), 1);
        EXPECT_EQ(v.reservation_count, 0);
        EXPECT_FLOAT_EQ(income(0) - booked, c.fee_booked);
        EXPECT_FLOAT_EQ(v.money_spent, c.spent);
        EXPECT_EQ(v.has_balloon, c.balloon ? 1 : 0);
    }
    // The group's ledger must match the firm's: five of the six rows book 3 each, so both reach
    // 15.
    EXPECT_FLOAT_EQ(economy.park_firm.group_accounts.income[0], income(0));
}

TEST_F(VisitorStands, AStandWhosePointIsTakenIsTriedAHundredTimesThenLeftUnused) {
    for (const StandCase& c : stand_cases) {
        SCOPED_TRACE(c.task);
        Item& it = place(c.info);
        UVisitor& other = park.add_visitor(9, 16);
        // The point is taken before the task starts, so each attempt of the second visitor to
        // reserve it fails.
        ASSERT_TRUE(other.reserve_interact_point(it, 1, 1));
        UVisitor& v = park.add_visitor(12, 16);
        v.set_task(c.task, static_cast<int32_t>(it.id));
        int tries = 0;
        for (int k = 0; k < 300 && v.task.task != 0; ++k) {
            // Read before the tick, so it counts the ticks that begin in the reserving state, 1653
            // for the shark catch.
            if (v.task.state == c.first_step + 1) ++tries;
            v.process_task();
        }
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(tries, 100);
        EXPECT_EQ(it.use_count, 0);
        EXPECT_EQ(v.money_spent, 0.0f);
        other.release_interact_points();
        item_array.remove(it.id);
    }
}

// A stand removed or broken after the visitor reached it ends the use at once; one whose order keeps
// failing is given up after a hundred tries.
TEST_F(VisitorStands, AStandGoneOrBrokenAtItsPointOrFailingItsOrderEndsTheTaskWithoutAUse) {
    enum Fault { removed, broken, order_fails };
    for (Fault f : {removed, broken, order_fails}) {
        SCOPED_TRACE(f);
        Item& it = place(souvenir);
        UVisitor& v = park.add_visitor(12, 16);
        v.set_task(510, static_cast<int32_t>(it.id));
        v.process_task();
        v.process_task();
        finish(v, 1); // at the point
        ASSERT_EQ(v.task.state, 1681u);
        if (f == broken) it.damage = 100;
        if (f == removed) {
            // The reservation is given up while the item still exists; removing the item comes
            // after.
            v.release_interact_points();
            item_array.remove(it.id);
        }
        // Only the failing case reports 0. The 300 ticks leave room for a hundred tries, each of
        // which may need more than one tick.
        run(v, 300, f == order_fails ? 0 : 1);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.money_spent, 0.0f);
        EXPECT_EQ(v.activity_log_count(), 0);
        EXPECT_EQ(income(0), 0.0f);
        if (f != removed) item_array.remove(it.id);
    }
}

// The gift is base × (1 + bonus), held between 0 and the cap: 8 × 2 = 16, 40 × 2 = 80 cut to 50,
// and 5 × -2 = -10 raised to 0. The zoo's total drops the fraction, so 10 and 8.5 make 18.
struct DonationCase {
    float base, bonus;
    float given;
    int32_t total_after; // from a total of 10
};

const DonationCase donation_cases[] = {
    {8.5f, 0, 8.5f, 18}, // the base alone
    {8, 1, 16, 26},      // doubled by the bonus
    {40, 1, 50, 60},     // capped at DA_MAX
    {0.6f, 0, 0.6f, 10}, // whole units only: the total keeps 10
    {5, -3, 0, 10},      // a negative product gives nothing
};

TEST_F(VisitorStands, ADonationIsBookedAsItsOrderStartsAndTheTotalKeepsWholeUnits) {
    for (const DonationCase& c : donation_cases) {
        SCOPED_TRACE(c.base);
        park.people.small.zoo.donation_total = 10;
        Item& it = place(donation);
        UVisitor& v = park.add_visitor(12, 16);
        v.donation_base = c.base;
        v.donation_bonus = c.bonus;
        // Starts above zero so that the fall to 0 after giving can be seen.
        v.donation_desire = 20;
        const float booked = income(2), group = economy.park_firm.group_accounts.income[2];
        v.set_task(497, static_cast<int32_t>(it.id));
        v.process_task();
        v.process_task();
        finish(v, 1); // at the box
        // This tick starts the order and also moves the money, so the amounts are checked before
        // the order is finished.
        v.process_task();
        // Given with the order still running.
        ASSERT_TRUE(v.is_data_order_queued("ORDER_VISITOR_MAKE_DONATIONS", 1));
        EXPECT_NEAR(income(2) - booked, c.given, 1e-4);
        EXPECT_NEAR(economy.park_firm.group_accounts.income[2] - group, c.given, 1e-4);
        EXPECT_FLOAT_EQ(v.money_spent, c.given);
        EXPECT_EQ(park.people.small.zoo.donation_total, c.total_after);
        EXPECT_EQ(v.donation_desire, 0.0f);
        EXPECT_EQ(it.use_count, 1);
        EXPECT_EQ(income(0), 0.0f); // no fee
        EXPECT_NE(v.task.task, 0u);
        finish(v, 1); // the order played through
        // The task ends on the report itself, with no further tick.
        EXPECT_EQ(v.task.task, 0u);
        item_array.remove(it.id);
    }
}

TEST(BinocularStand, TheViewerSizeFollowsTheVisitorsModel) {
    // The position in the array is the model number, so the loop's bound and the array's length
    // must change together.
    const int sizes[] = {0, 3, 3, 2, 1, 1, 1, 4, 3, 1, 1, 2, 4, 0};
    for (int model = 0; model <= 13; ++model) EXPECT_EQ(UVisitor::binocular_viewer_size(model), sizes[model]) << model;
}

TEST_F(VisitorStands, TheBinocularStandIsSetToTheViewerThenLookedThroughAndPaid) {
    Item& it = place(binoculars);
    UVisitor& v = park.add_visitor(12, 16);
    // Model 7 has viewer size 4 in the table above, which is the figure_variant expected of the
    // stand below.
    v.appearance.model = 7;
    v.set_task(498, static_cast<int32_t>(it.id));
    const std::vector<std::string> given = run(v);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(given,
              (std::vector<std::string>{"MOVE", "ORDER_VISITOR_USE_BSTAND_START", "ORDER_VISITOR_USE_BSTAND_MOVE"}));
    EXPECT_EQ(it.figure_variant, 4);
    EXPECT_EQ(it.use_count, 1);
    EXPECT_FLOAT_EQ(income(0), 3);
    EXPECT_EQ(it.occupant(1), 0);
}

TEST_F(VisitorStands, ATakenBinocularStandIsTriedThreeTimesAndABrokenOneIsLeftBeforeLooking) {
    Item& it = place(binoculars);
    UVisitor& other = park.add_visitor(9, 16);
    ASSERT_TRUE(other.reserve_interact_point(it, 1, 1));
    UVisitor& v = park.add_visitor(12, 16);
    v.set_task(498, static_cast<int32_t>(it.id));
    int tries = 0;
    for (int k = 0; k < 20 && v.task.task != 0; ++k) {
        // State 1608 is where this task asks for the point; it gives up after three tries, where
        // the stands in the table take a hundred.
        if (v.task.state == 1608) ++tries;
        v.process_task();
    }
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(tries, 3);
    other.release_interact_points();

    v.set_task(498, static_cast<int32_t>(it.id));
    v.process_task();
    v.process_task();
    finish(v, 1); // at the stand
    // Broken only after arrival, so the visitor already holds the point and the task has to free
    // it as it fails.
    it.damage = 100;
    run(v);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(it.use_count, 0);
    EXPECT_EQ(it.occupant(1), 0); // released on the failure
}

TEST_F(VisitorStands, AtThePettingPoolTheVisitorBuysFoodFeedsTurnsAwayAndDropsWhatItHeld) {
    Item& it = place(pool);
    UVisitor& v = park.add_visitor(12, 16);
    v.attach_prop(umbrella, 1, 0);
    ASSERT_NE(v.find_umbrella_prop(), 0);
    v.set_task(508, static_cast<int32_t>(it.id));
    std::vector<std::string> given;
    // Starts at 1 so that the 0 expected later can only come from the reading taken in the loop.
    uint16_t machine_after_buying = 1;
    // Written out instead of calling run() because the order's parameters and the machine's
    // occupant must be read before finish() clears the queue.
    for (int k = 0; k < 60 && v.task.task != 0; ++k) {
        v.process_task();
        if (v.order_count == 0) continue;
        if (v.is_data_order_queued("ORDER_VISITOR_BUY_PETTING_FOOD", 1)) {
            given.push_back("buy");
            // Read while the purchase is still queued: the machine is already free for the next
            // visitor by then.
            machine_after_buying = it.occupant(1);
        } else if (v.is_data_order_queued("ORDER_VISITOR_FEED_PETTING_FOOD", 1)) {
            given.push_back("feed x" + std::to_string(v.orders[0].order.para1));
        } else {
            given.push_back("move>" + std::to_string(v.orders[0].unit_order.para2));
        }
        finish(v, 1);
    }
    EXPECT_EQ(v.task.task, 0u);
    ASSERT_EQ(given.size(), 5u);
    EXPECT_EQ(given[0], "move>2");
    EXPECT_EQ(given[1], "buy");
    EXPECT_EQ(given[2], "move>4");
    EXPECT_TRUE(given[3] == "feed x2" || given[3] == "feed x3" || given[3] == "feed x4") << given[3];
    EXPECT_EQ(given[4], "move>0"); // turned away from the pool
    EXPECT_EQ(machine_after_buying, 0);
    EXPECT_EQ(it.use_count, 1);
    // The fee is taken once for the whole visit, although two points are used.
    EXPECT_FLOAT_EQ(income(0), 3);
    EXPECT_EQ(v.find_umbrella_prop(), 0);
    EXPECT_EQ(v.reservation_count, 0);
}

// The stand's balloon: the world hands a colour, the visitor keeps that balloon's type.
TEST(VisitorBalloon, EachColourTheStandHandsIsTheBalloonTheVisitorKeeps) {
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(3, 5);
    VisitorAnswers answers;
    test::Installed<VisitorSide> scope{answers};
    // Indexed by kind - 1, and the item types do not follow the order of the kinds: kind 2 is 305
    // and kind 3 is 304. The loop ends on kind 3, which is why 304 is the value that kind 4 must
    // leave in place.
    const uint16_t types[] = {303, 305, 304};
    for (int kind = 1; kind <= 3; ++kind) {
        visitor_side().set_balloon(&v, kind);
        EXPECT_EQ(v.balloon_item_type, types[kind - 1]);
    }
    visitor_side().set_balloon(&v, 4);
    EXPECT_EQ(v.balloon_item_type, 304); // no such colour: kept
}

} // namespace
