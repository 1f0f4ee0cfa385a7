// Faults seen in the running demo park's visitors: the flow of groups over several days, and the food and
// drink bought at the stands.
#include "data/park/item_res.h"
#include "game/economy/firm.h"
#include "people/visitors/visitor.h"
#include "tests/support/game/demo_game.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace test {
namespace {

class DemoVisitorFaults : public DemoDay {};

// Hungry and tired visitors complain, and complaints lower the number of groups the park draws; they must
// not empty a healthy park: over three days it keeps above the floor of two groups and holds about six or
// more on the mean, and new groups come as others leave.
TEST_F(DemoVisitorFaults, TheParkKeepsAFlowOfVisitorsOverThreeDays) {
    run(passes_per_hour); // the first groups arrive
    int fewest_groups = zoo->visitor_count, arrived = 0, before = zoo->visitor_count;
    long group_passes = 0;
    for (int pass = 0; pass < 3 * passes_per_day; ++pass) {
        run(1);
        arrived += std::max(zoo->visitor_count - before, 0);
        before = zoo->visitor_count;
        fewest_groups = std::min<int>(fewest_groups, zoo->visitor_count);
        group_passes += zoo->visitor_count;
    }
    const float complaints = firm_array.get(zoo->firm_id)->complaint_level();
    // The groups of the first hours leave together about a day later, so the count dips once to about 3 on most
    // draws; a park that complaints drive to its floor of two stays there, and its mean falls with it.
    EXPECT_GE(fewest_groups, 3) << "complaint level " << complaints;
    EXPECT_GE(group_passes, 6L * 3 * passes_per_day) << "complaint level " << complaints;
    EXPECT_GE(zoo->visitor_target, 3) << "complaint level " << complaints;
    EXPECT_GE(arrived, 2) << "groups arriving after the first hour";
}

// A hungry visitor sent to the snack stand buys a snack and eats it bite by bite, each bite lowering its
// hunger; a thirsty one at the drink stand drinks its soda sip by sip.
TEST_F(DemoVisitorFaults, AVisitorWhoBuysAtAStandEatsOrDrinksIt) {
    struct Case {
        int stand_type;
        uint32_t task;
        bool food;
    };
    const Case cases[] = {{95, UVisitor::task_eat, true}, {96, UVisitor::task_drink, false}};
    static constexpr int start_x = 45, start_z = 52;
    // The park is not too full for one more, and stays so: a park at its target sends groups home, and a lone
    // visitor may be one of them. Its target is raised, and while the test's visitors buy and eat no more groups
    // come in (a park filling up to its target over the hours would send some home again).
    zoo->extra_visitors = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stand_type);
        // The stand nearest the visitor's start on the main path: a buyer walks to the counter, and a long walk
        // across the busy crossing may be blocked too often and given up.
        Item* stand = nullptr;
        auto distance = [](const Item& i) { return std::abs(i.x - start_x) + std::abs(i.y - start_z); };
        for (int list : {0, 1})
            for (int32_t k = zoo->item_count(list); k >= 1; --k)
                if (Item* i = zoo->item(k, list); i && i->info() && i->info()->item_type == c.stand_type &&
                                                  (!stand || distance(*i) < distance(*stand)))
                    stand = i;
        ASSERT_NE(stand, nullptr) << "the demo park has the stand";
        // A stand serves one buyer at a time (a sale takes about a game hour), and a visitor finding its counter
        // taken three times goes away: the visitor is sent once no other buyer holds the counter.
        ASSERT_GE(run_until(
                      3 * passes_per_hour, [&] { return stand->occupant(1) == 0; }, "a free counter"),
                  0);
        zoo->open_flag = 0;
        auto* v = dynamic_cast<UVisitor*>(zoo_add_visitor(*zoo, start_x, start_z, 'F', nullptr, nullptr));
        ASSERT_NE(v, nullptr);
        v->in_park = 1;
        v->hungry_level = c.food ? 100.0f : 0.0f;
        v->thirsty_level = c.food ? 0.0f : 100.0f;
        v->natural_call_level = v->tired_level = 0;
        v->visiting_desire = 100;
        v->set_task(c.task, static_cast<int32_t>(stand->id));
        // A visitor that leaves the park is gone from the unit array: it is looked up again after each pass.
        const int32_t visitor_id = v->id;
        auto here = [&] { return unit_array.get(visitor_id) == v; };
        auto left = [&] { return c.food ? v->food_left : v->drink_left; };
        auto need = [&] { return c.food ? v->hungry_level : v->thirsty_level; };
        ASSERT_GE(run_until(
                      6 * passes_per_hour, [&] { return !here() || left() > 0; }, "the purchase"),
                  0);
        ASSERT_TRUE(here()) << "the visitor left the park before it bought anything";
        const int32_t portion = left();
        int bites = 0;
        float lowered = 0;
        uint32_t last_task = 0;
        for (int k = 0; k < 12 * passes_per_hour && left() > 0; ++k) {
            const int32_t before = left();
            const float need_before = need();
            const uint32_t task = last_task = v->task.task;
            run(1);
            ASSERT_TRUE(here()) << "the visitor left the park with " << before << " left (task " << task << ")";
            if (left() < before) {
                ++bites;
                lowered += need_before - need();
            }
        }
        EXPECT_EQ(left(), 0) << "the visitor " << (c.food ? "ate" : "drank") << " all it bought (task " << v->task.task
                             << ")";
        EXPECT_EQ(bites, portion);
        EXPECT_GT(lowered, 0.0f);
    }
}

// A member of a group feels its own needs and serves them as its leader would: hungry, thirsty or bursting
// while its leader is not, it leaves off following for the stand, the seat or the rest room and comes back.
TEST_F(DemoVisitorFaults, AGroupMemberServesItsOwnNeedsWhileItsLeaderIsFine) {
    struct Case {
        float UVisitor::*need;
        const char* name;
    };
    const Case cases[] = {{&UVisitor::hungry_level, "hunger"},
                          {&UVisitor::thirsty_level, "thirst"},
                          {&UVisitor::natural_call_level, "natural call"},
                          {&UVisitor::tired_level, "tiredness"}};
    // No more arrivals, and none sent home: the stands and the rest room serve this group, not a queue.
    zoo->extra_visitors = 100;
    zoo->open_flag = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* leader = dynamic_cast<UVisitor*>(zoo_add_visitor(*zoo, 45, 52, 'F', nullptr, nullptr));
        ASSERT_NE(leader, nullptr);
        auto* member = dynamic_cast<UVisitor*>(zoo_add_visitor(*zoo, 46, 52, 'M', nullptr, leader));
        ASSERT_NE(member, nullptr);
        ASSERT_EQ(member->get_group_leader(), leader);
        for (UVisitor* v : {leader, member}) {
            v->in_park = 1;
            v->hungry_level = v->thirsty_level = v->natural_call_level = v->tired_level = 0;
            v->visiting_desire = 100;
        }
        leader->set_task(UVisitor::task_main, 0);
        member->*c.need = 100;
        const int32_t leader_id = leader->id, member_id = member->id;
        auto here = [&] { return unit_array.get(leader_id) == leader && unit_array.get(member_id) == member; };
        // The needs only rise on their own: a fall from the top is a stand's portion, a seat or the rest room.
        const int passes = run_until(
            12 * passes_per_hour, [&] { return !here() || member->*c.need <= 85.0f; }, "the need served");
        ASSERT_TRUE(here()) << "the group left the park first";
        EXPECT_GE(passes, 0) << c.name << " still " << member->*c.need;
        EXPECT_EQ(member->get_group_leader(), leader) << "still in its leader's group";
        leader->set_task(UVisitor::task_leave_zoo, 0);
    }
}

// A tired visitor sent to the park's seat nearest the main path, a park bench or the picnic table, reaches it,
// sits down, stays seated until it is rested and then gets up and frees its place.
TEST_F(DemoVisitorFaults, ATiredVisitorSentToASeatSitsThereUntilRested) {
    struct Case {
        int seat_type;
        const char* name;
    };
    const Case cases[] = {{66, "park bench"}, {117, "picnic table"}};
    // The seat, not the crowd: with the traffic running, a target raised by a hundred would fill the paths
    // around the table with arrivals that the visitor must thread its way through when it gets up.
    const int from_x = 45, from_z = 52;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item* seat = nullptr;
        int32_t nearest = 0;
        for (int list : {0, 1})
            for (int32_t k = zoo->item_count(list); k >= 1; --k)
                if (Item* i = zoo->item(k, list); i && i->info() && i->info()->item_type == c.seat_type) {
                    const int32_t d = std::max(std::abs(i->x - from_x), std::abs(i->y - from_z));
                    if (!seat || d < nearest) {
                        seat = i;
                        nearest = d;
                    }
                }
        ASSERT_NE(seat, nullptr) << "the demo park has the seat";
        auto* v = dynamic_cast<UVisitor*>(zoo_add_visitor(*zoo, from_x, from_z, 'F', nullptr, nullptr));
        ASSERT_NE(v, nullptr);
        v->in_park = 1;
        v->tired_level = 100;
        v->hungry_level = v->thirsty_level = v->natural_call_level = 0;
        v->visiting_desire = 100;
        v->set_task(UVisitor::task_rest, static_cast<int32_t>(seat->id));
        const int32_t visitor_id = v->id;
        auto here = [&] { return unit_array.get(visitor_id) == v; };
        auto resting = [&] { return here() && v->task.task == UVisitor::task_rest; };
        ASSERT_GE(run_until(
                      3 * passes_per_hour, [&] { return !resting() || v->is_sitting(); }, "sitting down"),
                  0);
        ASSERT_TRUE(resting()) << "the rest ended before the visitor sat down (tired " << v->tired_level << ")";
        ASSERT_EQ(v->reservation_count, 1);
        EXPECT_EQ(v->reservations[0].item, seat->id);
        // Seated it rests within two game hours, not half a day in which its other needs would run to the top;
        // then it gets up and walks off.
        const int seated_passes = run_until(
            30 * passes_per_hour, [&] { return !resting() || v->tired_level <= 0.0f; }, "being rested");
        ASSERT_TRUE(resting()) << "the rest ended before the visitor was rested (tired " << v->tired_level << ")";
        EXPECT_LE(seated_passes, 2 * passes_per_hour);
        ASSERT_GE(run_until(
                      3 * passes_per_hour, [&] { return !resting(); }, "the end of the rest"),
                  0);
        ASSERT_TRUE(here()) << "the visitor left the park while resting";
        EXPECT_FALSE(v->is_sitting());
        EXPECT_EQ(v->reservation_count, 0);
    }
}

} // namespace
} // namespace test
