// The demo's wooden fence door: a keeper passes it from either side, holding the far side's point while the
// door swings with its own order.
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"
#include "world/items/fence.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DemoFenceDoor : public ::testing::Test {
protected:
    void SetUp() override {
        // The game clock is a global, so it gets a fixed value here and TearDown puts it back to 0
        // for the tests that follow.
        app_game_time_ms = 100000;
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        catalogue_constants.init();
        animation_res.init();
        test::with_std_set([] {
            item_res.init();
            order_res.init();
        });
        // The two cages take rows 0 to 4 and 6 to 9, which leaves row 5 between them for the door.
        park.cage(0, 0, 9, 4);
        park.cage(0, 6, 9, 9);
    }
    void TearDown() override {
        // Placed items go first, while the definitions they use are still loaded. The resources
        // are then released in the reverse of their loading order.
        item_array.clear();
        order_res.deinit();
        item_res.deinit();
        animation_res.deinit();
        catalogue_constants.deinit();
        game_play_res.release();
        app_game_time_ms = 0;
    }

    test::GameDataRoot root;
    test::SmallZoo park{10, 10};
};

// One crossing: the row the keeper starts in, the row it ends in, the door point it must hold, its
// own action afterwards and the order the door runs.
struct DemoPassCase {
    const char* name;
    int from_z, to_z;
    const char* held;
    uint16_t action;
    const char* door_order;
};

class DemoDoorPassage : public DemoFenceDoor, public ::testing::WithParamInterface<DemoPassCase> {};

TEST_P(DemoDoorPassage, AKeeperPassesTheWoodenDoor) {
    const DemoPassCase& c = GetParam();
    const int16_t info = static_cast<int16_t>(item_res.find_item_info("WOOD_D"));
    ASSERT_GT(info, 0);
    const uint32_t id = item_array.add(park.index, info, 0, 5, 5);
    FenceDoor* door = item_array.item(id)->as_fence_door();
    ASSERT_NE(door, nullptr);
    // The door has to know the cages on its two sides and stand in the zoo's door list before a
    // route through it is planned.
    door->recompute_cages();
    park.zoo.list(list_fence_doors).add(&id);

    test::FixtureUnit& keeper = park.add_unit(UnitClass::zoo_keeper, 5, c.from_z);
    // The goal lies two rows past the arrival cell, away from the door: 6 + 2 = 8 on one side, 4 -
    // 2 = 2 on the other. Either way the route must cross row 5.
    ASSERT_EQ(keeper.walk.plan_door_route(5, static_cast<int16_t>(c.to_z + (c.to_z > 5 ? 2 : -2))), 1);
    keeper.action.kind = action_kind::pass_door_walk;
    EXPECT_EQ(keeper.walk.pass_fence_door(), 0);
    // A single call already puts the keeper's cell on the far side, while the action that shows
    // the passage is only beginning.
    EXPECT_EQ(keeper.cell_z, c.to_z);
    EXPECT_EQ(keeper.action.kind, c.action);
    ASSERT_EQ(keeper.reservation_count, 1);
    const InteractReservation& r = keeper.reservations[0];
    // Reservations count groups and points from 1, hence the - 1 on both indexes.
    EXPECT_STREQ(door->info()->groups[r.group - 1].points[r.index - 1].name, c.held);
    // The door swings with its own actions.
    ItemOrder* swing = door->order(1);
    ASSERT_NE(swing, nullptr);
    EXPECT_STREQ(swing->def->name, c.door_order);
    const int16_t group = animation_res.find_group("AGFDoor");
    // Each step of the door's order needs a mapping of its own action in the door's animation
    // group, not just some mapping.
    for (const SubOrderDef& step : swing->def->sub_orders) {
        const AnimationMapping* m = animation_res.find_mapping(group, step.action, 0, 0);
        ASSERT_NE(m, nullptr) << step.name;
        EXPECT_EQ(m->action, step.action) << step.name;
    }
}

// The held point and the action carry opposite numbers: going from row 4 to row 6 the keeper holds
// USE_FENCE_D2 but plays pass_door1, and the way back swaps both.
INSTANTIATE_TEST_SUITE_P(Sides, DemoDoorPassage,
                         ::testing::Values(DemoPassCase{"FromTheFirstSide", 4, 6, "USE_FENCE_D2",
                                                        action_kind::pass_door1, "ORDER_FENCE_DOOR1"},
                                           DemoPassCase{"FromTheSecondSide", 6, 4, "USE_FENCE_D1",
                                                        action_kind::pass_door2, "ORDER_FENCE_DOOR2"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
