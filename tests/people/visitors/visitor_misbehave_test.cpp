// Visitors doing harm: a kicked machine takes damage and is reported, a theft is reported, a kicked bin
// sends the visitor off to scatter its rubbish; each makes one attempt and leaves nothing reserved.
#include "people/visitors/visitor.h"

#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_names.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Record numbers under which SetUp registers the four items and by which place() adds them to the
// zoo.
enum MisbehaveInfo : int16_t { machine = 1, stand, bin_one, bin_two };

class VisitorMisbehave : public testing::Test {
protected:
    void SetUp() override {
        // The fixed seed makes random draws repeatable; the damage is still checked only as a
        // range.
        misc.set_seed(5);
        // The damage limits are globals that outlive the fixture, so the old values are kept for
        // TearDown.
        saved[0] = uvisitor_brmablmn;
        saved[1] = uvisitor_brmablmx;
        uvisitor_brmablmn = 10;
        uvisitor_brmablmx = 20;
        struct Row {
            int16_t info;
            const char* name;
            uint16_t item_type;
            const char* point;
        };
        // Both bins share type 69 and the point's name and differ only in record and name, so the
        // name is what can choose between the two kicks in the bin test.
        for (const Row& r : {Row{machine, "SNACKMACH", 58, "USE_BREAK_MACHINE"}, Row{stand, "CAFE", 101, "USE_STEAL"},
                             Row{bin_one, "RUBBISH_1", 69, "USE_RUBBISH_BIN_THROW"},
                             Row{bin_two, "RUBBISH_2", 69, "USE_RUBBISH_BIN_THROW"}}) {
            ItemInfo& info = catalogue.item(r.info, r.name, 5, r.item_type, 1, 1);
            // Each item has a single point to use, so one reservation by another visitor is enough
            // to shut the vandal out.
            test::set_interact_groups(info, {{{r.point, 0, 1, 1, 2}}});
        }
        // run() looks for these same four names; an order added here but not there would be given
        // without being recorded.
        for (const char* name : {"ORDER_VISITOR_BREAK_MACHINE", "ORDER_THROW_RUBBISH_EVERYWHERE1",
                                 "ORDER_THROW_RUBBISH_EVERYWHERE2", "ORDER_THROW_RUBBISH_EVERYWHERE3"})
            test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100)});
    }
    void TearDown() override {
        uvisitor_brmablmn = saved[0];
        uvisitor_brmablmx = saved[1];
        // Items are cleared before the records they were added from.
        order_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    // Every item goes to cell 12, 12, so the tests that loop remove theirs at the end of each
    // round.
    Item& place(int16_t info, const char* name) {
        Item* it = park.people.small.zoo.add_item(info, 0, 12, 12, false, false);
        EXPECT_NE(it, nullptr);
        if (it) it->set_name(name);
        return *it;
    }
    UVisitor& vandal() {
        UVisitor& v = park.add_visitor(12, 16);
        // The %s is deliberate: the message must carry the name as typed, not use it as a format.
        v.set_name("Rex %s");
        return v;
    }
    static void finish(Unit& u, int result) {
        // The queue is emptied before the result is reported, so an order the task gives in answer
        // to the result isn't wiped out. Result 1 means the order succeeded, 0 that it failed.
        u.clear_orders();
        u.report_order_result(result);
    }
    // The orders given while the task runs, each ending with the result: data orders by name, built-in
    // ones by theirs.
    std::vector<std::string> run(UVisitor& v, int result = 1) {
        std::vector<std::string> given;
        // The limit of 40 ticks keeps a task that doesn't end from hanging the test, so callers
        // check for themselves that the task is 0.
        for (int k = 0; k < 40 && v.task.task != 0; ++k) {
            v.process_task();
            if (v.order_count == 0) continue;
            // Only the first order is recorded, since finish() clears the whole queue afterwards.
            const OrderQueueEntry& e = v.orders[0];
            if (e.kind == OrderQueueEntry::built_in_order) given.push_back(unit_order_name(e.unit_order.id));
            else
                for (const char* name : {"ORDER_VISITOR_BREAK_MACHINE", "ORDER_THROW_RUBBISH_EVERYWHERE1",
                                         "ORDER_THROW_RUBBISH_EVERYWHERE2", "ORDER_THROW_RUBBISH_EVERYWHERE3"})
                    if (v.is_data_order_queued(name, 1)) given.push_back(name);
            finish(v, result);
        }
        return given;
    }

    // Declared before the park, so it is built first and destroyed after it.
    const test::ItemCatalogueBuilder catalogue{320, 6, item_type_ground};
    test::VisitorPark park;
    float saved[2] = {};
};

struct KickCase {
    float damage_before;
    float least, most; // the damage after
    bool broken;
};

// With the limits from SetUp a kick adds 10 to 20. From 0 that leaves 10 to 20; from 95 even the
// smallest kick would give 105, so both bounds are 100 whatever is drawn.
const KickCase kick_cases[] = {
    {0, 10, 20, false}, {95, 100, 100, true}, // clamped, and the machine breaks
};

TEST_F(VisitorMisbehave, AKickedMachineTakesDamageAndTheParkHearsWhoDidIt) {
    for (const KickCase& c : kick_cases) {
        SCOPED_TRACE(c.damage_before);
        Item& it = place(machine, "Snacks %n");
        it.damage = c.damage_before;
        UVisitor& v = vandal();
        // The park is shared by both rounds, so the first round's message has to go.
        park.game.messages.clear();
        v.set_task(UVisitor::task_break_machine, static_cast<int32_t>(it.id));
        const std::vector<std::string> given = run(v);
        EXPECT_EQ(given, std::vector<std::string>{"ORDER_VISITOR_BREAK_MACHINE"});
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_GE(it.damage, c.least);
        EXPECT_LE(it.damage, c.most);
        EXPECT_EQ(it.damage >= 100, c.broken);
        // The names are the message's arguments as they were typed.
        EXPECT_EQ(park.game.messages, std::vector<std::string>{"59 " + std::to_string(v.id) + " Rex %s|Snacks %n"});
        EXPECT_EQ(v.reservation_count, 0);
        EXPECT_EQ(it.use_count, 0);
        EXPECT_EQ(v.activity_log_count(), 0);
        item_array.remove(it.id);
    }
}

TEST_F(VisitorMisbehave, NothingHappensWhenTheMachineCannotBeKickedOrTheKickFails) {
    enum Fault { taken, worn_out, kick_fails };
    for (Fault f : {taken, worn_out, kick_fails}) {
        SCOPED_TRACE(f);
        Item& it = place(machine, "M");
        UVisitor& other = park.add_visitor(9, 16);
        // The other visitor holds the machine's only point, so the vandal can't reserve it.
        if (f == taken) {
            ASSERT_TRUE(other.reserve_interact_point(it, 1, 1));
        }
        if (f == worn_out) it.damage = 100;
        const float before = it.damage;
        UVisitor& v = vandal();
        park.game.messages.clear();
        v.set_task(UVisitor::task_break_machine, static_cast<int32_t>(it.id));
        // Only the failing kick gets result 0. The other two rounds would report success, so an
        // unchanged machine there shows that no kick took effect, not that an order failed.
        run(v, f == kick_fails ? 0 : 1);
        EXPECT_EQ(v.task.task, 0u);
        EXPECT_EQ(it.damage, before);
        EXPECT_TRUE(park.game.messages.empty());
        EXPECT_EQ(v.reservation_count, 0);
        other.release_interact_points();
        item_array.remove(it.id);
    }
}

TEST_F(VisitorMisbehave, ATheftIsReportedAndTheThiefMarkIsClearedHoweverTheTaskEnds) {
    Item& it = place(stand, "Cafe");
    UVisitor& v = vandal();
    v.set_task(UVisitor::task_steal, static_cast<int32_t>(it.id));
    // Ticked by hand instead of through run(), because the thief mark has to be set between the
    // giving of the order and its end. The order is expected after two ticks.
    v.process_task();
    v.process_task();
    ASSERT_EQ(v.order_count, 1);
    EXPECT_STREQ(unit_order_name(v.orders[0].unit_order.id), "UNIT_ORDER_VISITOR_STEAL");
    EXPECT_EQ(it.occupant(1), static_cast<uint16_t>(v.id));
    v.set_fleeing(true); // the order's thief runs off
    finish(v, 1);
    // The report comes with the order's success, before the task itself has ended; run() then
    // takes the task to its end, where the mark and the reserved point must be gone.
    EXPECT_EQ(park.game.messages, std::vector<std::string>{"60 " + std::to_string(v.id) + " Rex %s|Cafe"});
    run(v);
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_FALSE(v.fleeing());
    EXPECT_EQ(it.occupant(1), 0);

    // Stopped from outside while running off.
    park.game.messages.clear();
    // The same visitor steals again, but stop_task cuts in before the order has reported a result,
    // so nothing may be reported while the mark and the point are still cleaned up.
    v.set_task(UVisitor::task_steal, static_cast<int32_t>(it.id));
    v.process_task();
    v.process_task();
    v.set_fleeing(true);
    v.stop_task(0);
    EXPECT_FALSE(v.fleeing());
    EXPECT_EQ(it.occupant(1), 0);
    EXPECT_TRUE(park.game.messages.empty());
}

TEST_F(VisitorMisbehave, AKickedBinPlaysTheKickOfItsNameThenTheVisitorRunsOffAndScatters) {
    struct BinCase {
        int16_t info;
        const char* kick;
    };
    for (const BinCase& c :
         {BinCase{bin_one, "ORDER_THROW_RUBBISH_EVERYWHERE1"}, BinCase{bin_two, "ORDER_THROW_RUBBISH_EVERYWHERE2"}}) {
        SCOPED_TRACE(c.kick);
        Item& it = place(c.info, "Bin");
        UVisitor& v = vandal();
        v.set_task(UVisitor::task_throw_rubbish, static_cast<int32_t>(it.id));
        const std::vector<std::string> given = run(v);
        EXPECT_EQ(v.task.task, 0u);
        // The order matters: the kick chosen by the bin's name, a built-in move away, then the
        // scattering, which is the same for both bins.
        EXPECT_EQ(given, (std::vector<std::string>{c.kick, "UNIT_ORDER_MOVE", "ORDER_THROW_RUBBISH_EVERYWHERE3"}));
        EXPECT_EQ(it.occupant(1), 0);
        item_array.remove(it.id);
    }
}

TEST_F(VisitorMisbehave, AFailedRunStillEndsTheTaskAndAFailedKickScattersNothing) {
    Item& it = place(bin_one, "Bin");
    UVisitor& v = vandal();
    v.set_task(UVisitor::task_throw_rubbish, static_cast<int32_t>(it.id));
    // Every order would end with 0 here, and the kick alone is given: its failure ends the task
    // before the move and the scattering.
    EXPECT_EQ(run(v, 0), std::vector<std::string>{"ORDER_THROW_RUBBISH_EVERYWHERE1"});
    EXPECT_EQ(v.task.task, 0u);
    EXPECT_EQ(it.occupant(1), 0);
}

} // namespace
