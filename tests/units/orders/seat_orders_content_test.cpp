// The orders of a visitor seated on a ride, from the built game folder: each of the eight visitors plays every
// step with a seated animation of the step's own name, for the step's time, and the order ends.
#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "engine/app_globals.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/unit_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs six seated orders on eight visitor groups, using the game folder's own order and animation
// data. For every visitor the test first looks up each step's animation, then gives the order and
// moves the game clock by hand, noting which step is current and for how long. The notes are then
// compared with the expected step names and with the play times in the order's definition. Both
// resources must be loaded before an order is looked up or given.
constexpr uint32_t seat_tick_ms = 100;

// One order to check: name becomes the suffix of the test's name, order is the key looked up in
// order_res, and steps lists the expected sub-orders in playing order.
struct SeatOrderCase {
    const char* name;
    const char* order;
    std::vector<const char*> steps;
};

class DemoSeatOrders : public ::testing::TestWithParam<SeatOrderCase> {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        animation_res.init();
        test::with_std_set([] { order_res.init(); });
    }
    // Releases in the reverse order of SetUp and puts the global clock back to 0, so later tests
    // do not inherit it.
    void TearDown() override {
        order_res.deinit();
        animation_res.deinit();
        app_game_time_ms = 0;
    }

    test::GameDataRoot root;
    test::SmallZoo park{12, 12};
};

TEST_P(DemoSeatOrders, EveryVisitorPlaysEachStepWithItsOwnSeatedAnimation) {
    const SeatOrderCase& c = GetParam();
    const OrderDef* def = order_res.get(order_res.find_order(c.order));
    ASSERT_NE(def, nullptr);
    // The sizes must match before the final loop, which indexes sub_orders with the positions of
    // c.steps.
    ASSERT_EQ(def->sub_orders.size(), c.steps.size());
    const char* const groups[] = {"AGVMSlim", "AGVMStou", "AGVWSlim", "AGVWStou",
                                  "AGVBoy",   "AGVGirl",  "AGVSenM",  "AGVSenW"};
    // The visitors stand side by side on x = 1 to 8 at z = 2, inside the 12 x 12 park.
    int x = 1;
    for (const char* group : groups) {
        SCOPED_TRACE(group);
        test::FixtureUnit& visitor = park.add_unit(UnitClass::visitor, x++, 2);
        visitor.animation_group = animation_res.find_group(group);
        ASSERT_GT(visitor.animation_group, 0);
        for (const char* step : c.steps) {
            const AnimationMapping* m =
                animation_res.find_mapping(visitor.animation_group, find_action_code(step), 0, 0);
            ASSERT_NE(m, nullptr) << step;
            // Finding a mapping is not enough: its animation must carry the step's own name, so
            // one that leads to another step's animation fails here.
            EXPECT_STREQ(m->anim_name, step);
        }
        ASSERT_EQ(visitor.set_order(c.order, 0, 0, 0, 0, -1, 0, 0, -999), 1);
        // The steps in turn, each played with its own animation for at least its time.
        std::vector<std::string> played;
        std::vector<int32_t> ms;
        // At most 300 ticks of 100 ms, or 30,000 ms of game time. An order that never ends leaves
        // the loop this way and fails the order_count check below.
        for (int t = 0; t < 300 && visitor.order_count > 0; ++t) {
            const Order& order = visitor.orders[0].order;
            const SubOrderDef* sub = order.current();
            ASSERT_NE(sub, nullptr);
            ASSERT_NE(order.mapping, nullptr) << sub->name;
            // A new step is recognised by its changed name, so two neighbouring steps of the same
            // name would count as one. The lists below have no such pair.
            if (played.empty() || played.back() != sub->name) {
                EXPECT_STREQ(order.mapping->anim_name, sub->name);
                played.push_back(sub->name);
                ms.push_back(0);
            }
            app_game_time_ms += seat_tick_ms;
            visitor.process_action();
            // The tick is credited to the step that was current before process_action, even when
            // that call moves on to the next one. A play_to of 250 would thus need three ticks,
            // 300 ms.
            ms.back() += seat_tick_ms;
        }
        EXPECT_EQ(visitor.order_count, 0);
        ASSERT_EQ(played.size(), c.steps.size());
        for (size_t k = 0; k < c.steps.size(); ++k) {
            EXPECT_EQ(played[k], c.steps[k]);
            EXPECT_GE(ms[k], def->sub_orders[k].play_to) << c.steps[k];
        }
    }
}

// The last argument names each test after its case, so the names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Rides, DemoSeatOrders,
                         ::testing::Values(SeatOrderCase{"PhotoLeft",
                                                         "ORDER_SIT_TAKE_PHOTO_L",
                                                         {"SIT_TAKE_PHOTO_L1", "SIT_TAKE_PHOTO_L2", "SIT_TAKE_PHOTO_L3",
                                                          "SIT_TAKE_PHOTO_L4", "SIT_TAKE_PHOTO_L5"}},
                                           SeatOrderCase{"PhotoRight",
                                                         "ORDER_SIT_TAKE_PHOTO_R",
                                                         {"SIT_TAKE_PHOTO_R1", "SIT_TAKE_PHOTO_R2", "SIT_TAKE_PHOTO_R3",
                                                          "SIT_TAKE_PHOTO_R4", "SIT_TAKE_PHOTO_R5"}},
                                           SeatOrderCase{"LookAround", "ORDER_SIT_SEE_AROUND1", {"SIT_SEE_AROUND1"}},
                                           SeatOrderCase{"LookUp", "ORDER_SIT_SEE_AROUND2", {"SIT_SEE_AROUND2"}},
                                           SeatOrderCase{"Talk", "ORDER_SIT_TALK_LISTEN", {"SIT_TALK_LISTEN"}},
                                           SeatOrderCase{"Listen", "ORDER_SIT_LISTEN_TALK", {"SIT_LISTEN_TALK"}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
