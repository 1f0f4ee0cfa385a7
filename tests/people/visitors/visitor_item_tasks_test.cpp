// Visitors using the park's facilities: at a point (one order played there, three tries when every point
// is taken) and inside (walk to the entrance, stay, come out), with the visit counted and the fee booked.
#include "people/visitors/visitor.h"

#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/unit_array.h"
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

// Income booked by category.
class FeeAccounts : public ZooAccounts {
public:
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    // The bounds-checked at() makes a category outside 0 to 11 throw, so a wrong one fails the
    // test instead of writing past the array.
    void add_income(int category, float amount) override { income.at(static_cast<size_t>(category)) += amount; }
    std::array<float, 12> income{};
};

// Income given to the firm goes to own alone. The group's books fill only if the code under test
// also books through group(), which lets a test compare the two.
class FeeFirm : public ZooFirm {
public:
    ZooAccounts* group() override { return &group_accounts; }
    void move_asset(int, int, float) override {}
    void add_expense(int, float) override {}
    void add_income(int category, float amount) override { own.add_income(category, amount); }
    FeeAccounts own;
    FeeAccounts group_accounts;
};

// Clearing present makes firm 1 vanish while the zoo keeps its firm_id, so a test can run a visit
// whose firm cannot be found.
class FeeEconomy : public EconomySide {
public:
    ZooFirm* firm(uint16_t id) override { return id == 1 && present ? &park_firm : nullptr; }
    FeeFirm park_firm;
    bool present = true;
};

// ITEM records 1..11: the point facilities, then the ones gone into.
enum Info : int16_t {
    atm = 1,
    bin,
    zoo_map,
    sign,
    camera,
    info_centre,
    lost_found,
    animal_house,
    phone,
    booth,
    tower,
    restaurant,
    rest_room
};

// One visit to a facility used at a point: the task, the item record, the order expected there,
// and what the visit leaves in the books and in the visitor's flags.
struct PointCase {
    uint32_t task;
    int16_t info;
    const char* order;
    float fee_booked;
    uint8_t flags_after; // visitor_flags once used, starting from "has litter"
};

// SetUp gives each of these records a fee of 2.5, so the zeros show which tasks charge nothing;
// only the camera post books its fee. The bin is the one that takes the litter mark away, and the
// information centre and the lost and found add a mark of their own.
const PointCase point_cases[] = {
    {472, atm, "ORDER_USE_ATM", 0, UVisitor::flag_has_litter},
    {473, bin, "ORDER_USE_RUBBISH_BIN", 0, 0},
    {483, zoo_map, "ORDER_USE_ZOO_MAP", 0, UVisitor::flag_has_litter},
    {484, sign, "ORDER_USE_EXHIBIT_SIGN", 0, UVisitor::flag_has_litter},
    {485, camera, "ORDER_VISITOR_STDSVR_CAMPOST", 2.5f, UVisitor::flag_has_litter},
    {486, info_centre, "ORDER_VISITOR_STDSVR_INFOCENT", 0, UVisitor::flag_has_litter | UVisitor::flag_used_information},
    {487, lost_found, "ORDER_VISITOR_STDSVR_LOSTFOUN", 0,
     UVisitor::flag_has_litter | UVisitor::flag_used_lost_and_found},
};

// One visit to a facility gone into. The stay is drawn at random, so the case holds its lowest and
// highest allowed minutes, both included.
struct InsideCase {
    uint32_t task;
    int16_t info;
    int min_stay, max_stay;
    float fee_booked;
};

// Two tasks, 476 and 479, share the animal house record and must behave alike. The phone books 0
// although its record carries the same fee of 2.5 as the others.
const InsideCase inside_cases[] = {
    {476, animal_house, 10, 25, 2.5f}, {479, animal_house, 10, 25, 2.5f}, {480, phone, 5, 12, 0},
    {481, booth, 8, 15, 2.5f},         {482, tower, 15, 35, 2.5f},
};

class VisitorItemTasks : public testing::Test {
protected:
    void SetUp() override {
        // The seed fixes the random draws, so the waits and stays are the same on each run.
        misc.set_seed(31);
        park.people.small.zoo.firm_id = 1;
        // The point is the name of the interact group, by which a task finds the place to use on
        // the item; each task looks for its own.
        struct Row {
            int16_t info;
            const char* name;
            uint16_t item_class, item_type;
            const char* point;
        };
        const Row rows[] = {
            {atm, "ATM", 5, 60, "USE_ATM"},
            {bin, "BIN", 5, 69, "USE_RUBBISH_BIN"},
            {zoo_map, "ZOO_MAP", 5, 130, "USE_ZOOMAP"},
            {sign, "SIGN", 5, 131, "USE_EXHIBIT_SIGN"},
            {camera, "CAMERA", 5, 132, "USE_CAMERAPOST"},
            {info_centre, "INFO", 5, 133, "USE_INFOCENT"},
            {lost_found, "LOST", 5, 134, "USE_LOSTFOUN"},
            {animal_house, "HOUSE", 28, 135, "USE_ANIMHOUS"},
            {phone, "PHONE", 5, 114, "USE_PHONE"},
            {booth, "BOOTH", 5, 124, "USE_PHOTO_BOOTH"},
            {tower, "TOWER", 5, 259, "USE_BINOTOWE"},
        };
        for (const Row& r : rows) {
            ItemInfo& info = catalogue.item(r.info, r.name, r.item_class, r.item_type, 1, 1);
            // The fee is the same for every facility, so a test can tell the tasks that charge
            // from those that do not by the amount booked.
            info.use_fee = 2.5f;
            info.max_inside_count = 4;
            // One point below the item, facing up.
            test::set_interact_groups(info, {{{r.point, 0, 1, 1, 4}}});
        }
        catalogue.item(restaurant, "RESTAURANT", 5, 108, 1, 1).use_fee = 6;
        test::set_interact_groups(*item_res.get_item_info(restaurant), {{{"USE_RESTAURA", 0, 1, 1, 4}}});
        // A rest room's doors for men in group 1, for women in group 2.
        ItemInfo& toilets = catalogue.item(rest_room, "REST_ROOM", 5, 110, 1, 1);
        toilets.use_fee = 1;
        // Both doors lie on the same cell with the same facing, so only the group number tells
        // them apart. The tests therefore check which group is occupied, not where the visitor
        // walks.
        test::set_interact_groups(toilets, {{{"USE_RESTROOM_M", 0, 1, 1, 4}}, {{"USE_RESTROOM_F", 0, 1, 1, 4}}});
        for (int16_t k : {restaurant, rest_room}) item_res.get_item_info(k)->max_inside_count = 4;
        // Only the point tasks need order data. Each gets a single timed step, and the tests end
        // it by hand instead of playing it out.
        for (const PointCase& c : point_cases)
            test::add_order(c.order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
    }
    // These tables are global, so whatever a test leaves in them would be found by the next one.
    void TearDown() override {
        order_res.deinit();
        item_array.clear();
        item_res.deinit();
    }

    Item& place(int16_t info, int x = 12, int z = 12) {
        Item* it = park.people.small.zoo.add_item(info, 0, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it;
    }
    // Ends the running order with a result, as a finished order tells its task.
    static void finish_order(Unit& u, int result) {
        // The queue is emptied before the result is reported, so an order the task queues in reply
        // is not wiped along with the old one.
        u.clear_orders();
        u.report_order_result(result);
    }
    // Ticks the task (orders end at once with success) until it ends or the ticks run out.
    static void run(UVisitor& v, int ticks = 50) {
        // The limit guards against a task that never ends, so a caller has to check that the task
        // is 0 afterwards. Orders always succeed here; a test that needs a failure must report it
        // itself.
        for (int k = 0; k < ticks && v.task.task != 0; ++k) {
            v.process_task();
            if (v.order_count > 0) finish_order(v, 1);
        }
    }
    // The firm's total in category 0 since the start of the test. Tests with several cases take
    // the difference around each visit.
    float income() const { return economy.park_firm.own.income[0]; }

    const test::ItemCatalogueBuilder catalogue{320, 13, item_type_ground};
    test::VisitorPark park;
    FeeEconomy economy;
    // Declared after economy, so it is destroyed first and the installed side never refers to a
    // dead object.
    test::Installed<EconomySide> economy_scope{economy};
};

TEST_F(VisitorItemTasks, AtAPointTheVisitorPlaysTheOrderCountsTheVisitAndSetsItsMarks) {
    int x = 1;
    for (const PointCase& c : point_cases) {
        SCOPED_TRACE(c.task);
        // The items stay in place for the whole test, so each case moves three cells on: the seven
        // stand at x 4, 7, 10 and so on up to 22.
        x += 3;
        Item& it = place(c.info, x, 12);
        UVisitor& v = park.add_visitor(x, 14);
        v.visitor_flags = UVisitor::flag_has_litter;
        const float booked = income(), exp = v.exp_point;
        v.set_task(c.task, static_cast<int32_t>(it.id));
        // Two ticks bring the task from its start to the queued order, with the point already
        // reserved.
        v.process_task();
        v.process_task();
        ASSERT_TRUE(v.is_data_order_queued(c.order, 1));
        // While the order runs, the reservation is held on both sides: the visitor counts it, and
        // the item's group 1 names the visitor as occupant. Both must be released at the end, or
        // the point would stay taken for everyone else.
        EXPECT_EQ(v.reservation_count, 1);
        EXPECT_EQ(it.occupant(1), static_cast<uint16_t>(v.id));
        finish_order(v, 1);
        run(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(it.use_count, 1);
        EXPECT_EQ(it.occupant(1), 0);
        EXPECT_EQ(v.reservation_count, 0);
        ASSERT_EQ(v.activity_log_count(), 1);
        EXPECT_EQ(v.activity_log[0].task, c.task);
        EXPECT_EQ(v.activity_log[0].item, it.id);
        // The log holds what this one visit added to exp_point, not the running total.
        EXPECT_FLOAT_EQ(v.activity_log[0].value, v.exp_point - exp);
        EXPECT_EQ(v.visitor_flags, c.flags_after);
        EXPECT_FLOAT_EQ(income() - booked, c.fee_booked);
        // Equal totals after each case mean that a fee is booked twice, once with the firm and
        // once with its group.
        EXPECT_FLOAT_EQ(economy.park_firm.group_accounts.income[0], economy.park_firm.own.income[0]);
        EXPECT_FLOAT_EQ(v.money_spent, c.fee_booked);
    }
}

TEST_F(VisitorItemTasks, AVisitorFindingThePointTakenWaitsAndGivesUpAfterThreeTries) {
    Item& it = place(atm);
    UVisitor& first = park.add_visitor(12, 14);
    UVisitor& second = park.add_visitor(10, 14);
    // The first visitor reserves the only point and is never ticked again, so the point stays
    // taken for the whole test.
    first.set_task(472, static_cast<int32_t>(it.id));
    first.process_task();
    first.process_task();
    ASSERT_EQ(first.reservation_count, 1);

    second.set_task(472, static_cast<int32_t>(it.id));
    int ticks = 0, waits = 0, tries = 0;
    for (; ticks < 2000 && second.task.task != 0; ++ticks) {
        // The state is read before the tick, so each tick is counted under the step it is about to
        // run: 1503 is the wait, 1502 a try for the point.
        if (second.task.state == 1503) ++waits;
        if (second.task.state == 1502) ++tries;
        second.process_task();
    }
    EXPECT_EQ(second.task.task, 0u);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(second.history[second.history_count - 1].task, 472u);
    // Between the tries the visitor waited at random (a new try with chance 401 in 5001 per tick).
    EXPECT_GT(waits, 2);
    // A chance of 401 in 5001 is about 8 in 100, or some 12 ticks for an average wait, so the
    // bounds are wide enough not to hang on one particular draw.
    EXPECT_LT(waits, 400);
    EXPECT_EQ(second.reservation_count, 0);
    EXPECT_EQ(second.activity_log_count(), 0);
    EXPECT_EQ(it.use_count, 0);
    // Giving up must not disturb the reservation of the visitor that holds the point.
    EXPECT_EQ(it.occupant(1), static_cast<uint16_t>(first.id));
}

TEST_F(VisitorItemTasks, AnItemTheVisitorMayNotUseEndsTheTaskWithoutAUseOrAFee) {
    enum Fault { gone, in_cage, worn_out, other_zoo };
    for (Fault f : {gone, in_cage, worn_out, other_zoo}) {
        SCOPED_TRACE(f);
        Item& it = place(camera, 3, 18);
        // The cage is set on the cell, not on the item, so it has to be cleared at the end of the
        // round or the later cases would fail for this reason instead of their own.
        if (f == in_cage) park.people.small.zoo.cell(3, 18)->set_cage_id(5); // the item's origin cell
        if (f == worn_out) it.damage = 100;
        if (f == other_zoo) it.zoo_id = static_cast<uint16_t>(it.zoo_id + 1);
        // For the missing item the task gets an id that no item has, while the camera placed above
        // stays as a check that nothing else was used in its stead.
        const int32_t id = f == gone ? 999 : static_cast<int32_t>(it.id);
        UVisitor& v = park.add_visitor(12, 14);
        v.set_task(485, id);
        // Any order queued here would be ended with success, so the zeros below show that the task
        // stops before a visit can be completed.
        run(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(it.use_count, 0);
        EXPECT_EQ(v.activity_log_count(), 0);
        EXPECT_EQ(v.money_spent, 0.0f);
        EXPECT_EQ(income(), 0.0f);
        if (f == in_cage) park.people.small.zoo.cell(3, 18)->set_cage_id(0);
    }
}

TEST_F(VisitorItemTasks, AFacilityRemovedWhileTheVisitorWaitsEndsTheTask) {
    Item& it = place(atm);
    UVisitor& first = park.add_visitor(12, 14);
    UVisitor& second = park.add_visitor(10, 14);
    first.set_task(472, static_cast<int32_t>(it.id));
    first.process_task();
    first.process_task();
    second.set_task(472, static_cast<int32_t>(it.id));
    second.process_task();
    // After two ticks the second visitor has tried the taken point and gone into its wait, where
    // the removal has to reach it.
    second.process_task();
    ASSERT_EQ(second.task.state, 1503u); // waiting
    // The first visitor's task ends before the item goes, so that only the waiting visitor still
    // refers to it.
    first.stop_task(0);
    item_array.remove(it.id);
    // The task knows the facility by its id and must find out that it is gone. Two ticks are
    // enough, without waiting for the remaining tries.
    second.process_task();
    second.process_task();
    EXPECT_EQ(second.task.task, 0u);
}

TEST_F(VisitorItemTasks, WithoutAFirmTheFeeBooksNothingAndTheVisitStillCounts) {
    economy.present = false;
    Item& it = place(camera);
    UVisitor& v = park.add_visitor(12, 14);
    v.set_task(485, static_cast<int32_t>(it.id));
    run(v);
    EXPECT_EQ(it.use_count, 1);
    EXPECT_EQ(v.activity_log_count(), 1);
    // The visitor spends the fee even when no firm is there to receive it: 2.5 on its side, 0 in
    // the books.
    EXPECT_FLOAT_EQ(v.money_spent, 2.5f);
    EXPECT_EQ(income(), 0.0f);
}

// Inside: walk to the entrance, go in, stay the drawn minutes from the moment of entering, come out, count.
TEST_F(VisitorItemTasks, InsideTheVisitorStaysItsMinutesFromEnteringThenCountsAndPays) {
    park.people.small.add_unit(UnitClass::animal, 20, 20); // the tower needs an animal in the park
    int x = 1;
    for (const InsideCase& c : inside_cases) {
        SCOPED_TRACE(c.task);
        x += 4;
        Item& it = place(c.info, x, 12);
        UVisitor& v = park.add_visitor(x, 16);
        const float booked = income();
        // The clock goes back to 600 for each case, as the case before left it past 640.
        park.clock.minute = 600;
        v.set_task(c.task, static_cast<int32_t>(it.id));
        v.process_task();
        v.process_task();
        ASSERT_EQ(v.order_count, 1); // the walk to the entrance
        EXPECT_EQ(v.reservation_count, 1);
        // Moving the clock during the walk tells the two ways of counting apart: from the task's
        // start, a stay of 10 would be over at once on entering.
        park.clock.minute = 640; // the walk took a while: the stay counts from entering
        finish_order(v, 1);
        v.process_task();
        EXPECT_EQ(v.inside_item, it.id);
        // The reservation only covers the way to the entrance. Once inside, the visitor is held by
        // inside_item and inside_count instead, and the entrance is free for the next one.
        EXPECT_EQ(v.reservation_count, 0);
        EXPECT_EQ(it.inside_count, 1);
        const int stay = v.task.parameter;
        EXPECT_GE(stay, c.min_stay);
        EXPECT_LE(stay, c.max_stay);
        // A stay of 10 lasts through minute 650, since 640 + 10 is still inside, and ends at 651.
        // The comparison is strict, so the exact minute must not let the visitor out.
        park.clock.minute = 640.0f + static_cast<float>(stay);
        v.process_task();
        EXPECT_EQ(v.inside_item, it.id); // not yet
        park.clock.minute += 1;
        run(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(v.inside_item, 0u);
        EXPECT_EQ(it.inside_count, 0);
        EXPECT_EQ(it.use_count, 1);
        ASSERT_EQ(v.activity_log_count(), 1);
        EXPECT_EQ(v.activity_log[0].item, it.id);
        EXPECT_FLOAT_EQ(income() - booked, c.fee_booked);
        EXPECT_FLOAT_EQ(v.money_spent, c.fee_booked);
    }
}

TEST_F(VisitorItemTasks, ATowerInAParkWithoutAnimalsIsNeverEntered) {
    Item& it = place(tower);
    UVisitor& v = park.add_visitor(12, 16);
    v.set_task(482, static_cast<int32_t>(it.id));
    // The task has to end by itself within the 50 ticks, with no visit counted, instead of waiting
    // for an animal to arrive.
    run(v);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(it.use_count, 0);
    EXPECT_EQ(v.activity_log_count(), 0);
}

TEST_F(VisitorItemTasks, AFullItemIsTriedAHundredTimesThenGivenUp) {
    // Room for one only, set before the item is placed, so a single visitor is enough to fill it.
    catalogue.item(phone, "PHONE", 5, 114, 1, 1).max_inside_count = 1;
    Item& it = place(phone);
    UVisitor& inside = park.add_visitor(10, 16);
    // Put inside directly, without a task, and never ticked, so it does not leave and the phone
    // stays full.
    inside.enter_item(it);
    UVisitor& v = park.add_visitor(12, 16);
    v.set_task(480, static_cast<int32_t>(it.id));
    int entering_ticks = 0;
    for (int k = 0; k < 300 && v.task.task != 0; ++k) {
        // State 1530 is the step that tries to go in, and each tick that starts in it is one try.
        // The limit of 300 ticks leaves room for the walk and all 100 tries.
        if (v.task.state == 1530) ++entering_ticks;
        v.process_task();
        if (v.order_count > 0) finish_order(v, 1);
    }
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(entering_ticks, 100);
    EXPECT_EQ(v.inside_item, 0u);
    EXPECT_EQ(it.use_count, 0);
}

TEST_F(VisitorItemTasks, EndingTheTaskFromOutsidePutsTheVisitorOut) {
    Item& it = place(booth);
    UVisitor& v = park.add_visitor(12, 16);
    v.set_task(481, static_cast<int32_t>(it.id));
    // Stops at the first tick that finds the visitor inside, well before its stay can end, as the
    // clock does not move.
    for (int k = 0; k < 6 && !v.inside_item; ++k) {
        v.process_task();
        if (v.order_count > 0) finish_order(v, 1);
    }
    ASSERT_EQ(v.inside_item, it.id);
    v.stop_task(0);
    EXPECT_EQ(v.inside_item, 0u);
    EXPECT_EQ(it.inside_count, 0);
    // A visit cut short is not counted as a use, although the visitor had already gone in.
    EXPECT_EQ(it.use_count, 0);
}

// The meal and the rest room count their stay from the task's start (the walk there included); the rest
// room's door and stay go by the gender, and the visitor walks away after it.
struct StayCase {
    uint32_t task;
    int16_t info;
    char gender;
    int16_t group; // the entrance group reserved
    int min_stay, max_stay;
    float fee_booked;
    bool walks_away;
};

// The rest room's record has a fee of 1, yet 0 is expected: that visit is free, while the meal
// books its full 6. The two rest room rows differ in gender, which picks the door and the range of
// the stay.
const StayCase stay_cases[] = {
    {464, restaurant, 'F', 1, 22, 37, 6, false},
    {468, rest_room, 'M', 1, 11, 25, 0, true},
    {468, rest_room, 'F', 2, 18, 37, 0, true},
};

TEST_F(VisitorItemTasks, MealsAndRestRoomsCountTheirStayFromTheTasksStart) {
    int x = 1;
    for (const StayCase& c : stay_cases) {
        std::string trace(1, c.gender);
        trace += std::to_string(c.task);
        SCOPED_TRACE(trace);
        x += 4;
        Item& it = place(c.info, x, 12);
        UVisitor& v = park.add_visitor(x, 16, c.gender);
        // All three needs start at the same level, so the end of the test shows which ones the
        // visit cleared and which it left alone.
        v.hungry_level = v.thirsty_level = v.natural_call_level = 70;
        const float booked = income();
        park.clock.minute = 600;
        v.set_task(c.task, static_cast<int32_t>(it.id));
        v.process_task();
        v.process_task();
        ASSERT_EQ(v.order_count, 1);
        // The gender decides the group: a man holds group 1 of the rest room and a woman group 2,
        // while the restaurant has only group 1.
        EXPECT_EQ(it.occupant(c.group), static_cast<uint16_t>(v.id));
        park.clock.minute = 615; // the walk took 15 minutes
        finish_order(v, 1);
        v.process_task();
        ASSERT_EQ(v.inside_item, it.id);
        const int stay = v.task.parameter;
        EXPECT_GE(stay, c.min_stay);
        EXPECT_LE(stay, c.max_stay);
        // With a stay of 22 the clock reads 623, only 8 minutes after going in at 615 but 23 after
        // the start at 600. Leaving now proves that the walk is counted in.
        park.clock.minute = 601.0f + static_cast<float>(stay);
        v.process_task();
        EXPECT_EQ(v.inside_item, 0u); // out: the stay began at 600
        v.process_task();
        // One tick after coming out, only the rest room task has queued a walk; the meal has no
        // order left to play.
        EXPECT_EQ(v.order_count > 0, c.walks_away);
        run(v);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(it.use_count, 1);
        ASSERT_EQ(v.activity_log_count(), 1);
        EXPECT_FLOAT_EQ(income() - booked, c.fee_booked);
        EXPECT_FLOAT_EQ(v.money_spent, c.fee_booked);
        const bool meal = c.task == 464;
        // A meal clears hunger and thirst and leaves the third need at 70; the rest room does the
        // reverse.
        EXPECT_EQ(v.hungry_level, meal ? 0.0f : 70.0f);
        EXPECT_EQ(v.thirsty_level, meal ? 0.0f : 70.0f);
        EXPECT_EQ(v.natural_call_level, meal ? 70.0f : 0.0f);
    }
}

} // namespace

namespace {

// The order steps change the visitor's own fields: the needs, the food and drink it carries, the meal's end
// (which leaves it holding litter from that minute), the seat and the umbrella.
TEST(VisitorStepAnswers, TheOrderStepsReadAndChangeTheVisitorsOwnFields) {
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(3, 5);
    v.hungry_level = 40;
    v.thirsty_level = 30;
    v.natural_call_level = 20;
    v.tired_level = 10;
    v.food_left = 3;
    v.food_type = 212;
    v.drink_left = 0;
    // The visitor marks "nothing carried" with 0xFFFF, which the step state shows as -1; the
    // conversion has to work in both directions.
    v.drink_type = 0xFFFF;
    v.has_balloon = 1;
    v.balloon_item_type = 190;
    v.seat_x = 7;
    v.seat_z = 8;
    v.seat_y = 9;
    // The calls go through Unit, so this checks that the base class reaches the visitor's own
    // answers.
    Unit& u = v;
    VisitorStepState s;
    // An assertion that stops the test, because the state is only worth reading if the unit says
    // it has one.
    ASSERT_TRUE(u.visitor_step_state(s));
    EXPECT_EQ(s.hunger, 40.0f);
    EXPECT_EQ(s.thirst, 30.0f);
    EXPECT_EQ(s.toilet, 20.0f);
    EXPECT_EQ(s.tiredness, 10.0f);
    EXPECT_EQ(s.bites_left, 3);
    EXPECT_EQ(s.food_type, 212);
    EXPECT_EQ(s.drink_type, -1); // nothing to drink
    EXPECT_EQ(s.balloon_type, 190);
    EXPECT_EQ(s.seat_x, 7);
    EXPECT_EQ(s.seat_height, 9);

    // The last bite: the food is gone, hunger falls, the meal is over at minute 615.
    s.bites_left = 0;
    s.food_type = -1;
    s.hunger = 25;
    s.toilet = 23;
    // The finished mark is what turns into litter: writing the state back sets the visitor's
    // litter flag and takes meal_time, 615, as its litter_time.
    s.meal_flags |= VisitorStepState::meal_finished;
    s.meal_time = 615;
    u.set_visitor_step_state(s);
    EXPECT_EQ(v.food_left, 0);
    EXPECT_EQ(v.food_type, 0xFFFF);
    EXPECT_EQ(v.hungry_level, 25.0f);
    EXPECT_EQ(v.natural_call_level, 23.0f);
    EXPECT_NE(v.visitor_flags & UVisitor::flag_has_litter, 0);
    EXPECT_EQ(v.litter_time, 615.0f);
    // Thirst was not touched in the state, so it comes back as it was read: writing the whole
    // state must leave unchanged needs alone.
    EXPECT_EQ(v.thirsty_level, 30.0f);
}

} // namespace
