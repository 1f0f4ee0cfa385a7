// The shared steps of the animal tasks: a task run as a step of another, the partner checks and the pair
// order, a task started for the whole group, and the gate's rules for queued orders and lying poses.
#include "animals/animal.h"

#include "data/living/order_res.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/world/order_fixtures.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t sleep_task = 1, group_sleep = 2, roar = 22, yawn = 23;

class AnimalRecipes : public ::testing::Test {
protected:
    AnimalRecipes() {
        zebras = world.subspecies("Zebra", 5);
        gnus = world.subspecies("Gnu", 6);
        zebra_model = world.model(zebras, 'F', 'A', {1, 1, 1});
        gnu_model = world.model(gnus, 'F', 'A', {1, 1, 1});
        test::add_order("ORDER_PLAY", {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    ~AnimalRecipes() override {
        order_res.deinit();
        animation_res.deinit();
        task_res.clear();
    }
    UAnimal& zebra(int x, int z) { return world.add(world.record(zebra_model), x, z); }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t zebras = 0, gnus = 0, zebra_model = 0, gnu_model = 0;
};

TEST_F(AnimalRecipes, ASubTaskHandsItsResultBackToItsCaller) {
    UAnimal& a = zebra(2, 2);
    a.set_task(roar, 5);
    a.task.state = 77;
    a.call_sub_task(yawn, 0, false);
    EXPECT_EQ(a.task.task, yawn);
    ASSERT_EQ(a.saved_task_count, 1);
    a.end_task(1);
    EXPECT_EQ(a.task.task, roar);
    EXPECT_EQ(a.task.parameter, 5);
    EXPECT_EQ(a.task.result_state, 77u); // the result arrived in the calling state

    // Through the gate: a refused task gives 0 at once and leaves the caller running.
    world.clock.level = 1;
    a.call_sub_task(14, 0, true);
    EXPECT_EQ(a.task.task, roar);
    EXPECT_EQ(a.saved_task_count, 0);
}

TEST_F(AnimalRecipes, PartnersPlayTheirOrderTogetherOnceBothAreReady) {
    UAnimal& a = zebra(2, 2);
    UAnimal& b = zebra(4, 4);
    a.set_task(roar, 0);
    b.set_task(roar, 0);
    a.set_partner(&b);
    b.set_partner(&a);
    a.task.state = 5;
    b.task.state = 4;
    EXPECT_EQ(a.partner_ready(false), 0); // waits for the partner's state
    b.task.state = 5;
    EXPECT_EQ(a.partner_ready(false), 1);
    a.pair_order("ORDER_PLAY", 3);
    ASSERT_EQ(a.order_count, 1);
    ASSERT_EQ(b.order_count, 1);
    EXPECT_EQ(a.orders[0].order.para1, 3);
    EXPECT_EQ(b.orders[0].order.para1, 3);

    // A partner paired with another animal fails the check: result 0 is given.
    UAnimal& c = zebra(3, 3);
    b.set_partner(&c);
    EXPECT_EQ(a.partner_ready(false), -1);
    EXPECT_EQ(a.task.result_state, 5u);
}

TEST_F(AnimalRecipes, AGroupTaskReachesTheMatesThatMayDoIt) {
    UAnimal& starter = zebra(3, 3);
    UAnimal& mate = zebra(1, 1);
    UAnimal& crated = zebra(5, 5);
    UAnimal& gnu = world.add(world.record(gnu_model), 1, 5);
    crated.inside_item = 9; // the gate refuses an animal inside an item
    starter.block.sleepy_level = 70;
    mate.block.sleepy_level = 20;
    mate.set_task(yawn, 0);
    starter.set_task(group_sleep, 0);
    starter.start_group_task(sleep_task, true);

    EXPECT_EQ(mate.task.task, sleep_task);
    EXPECT_GT(mate.task.parameter, 0);    // the spot, packed
    EXPECT_EQ(mate.last_task.task, yawn); // its own task was stopped
    EXPECT_EQ(mate.block.sleepy_level, 70.0f);
    EXPECT_EQ(crated.task.task, 0u);
    EXPECT_EQ(gnu.task.task, 0u);
    EXPECT_EQ(starter.task.task, sleep_task);
    EXPECT_EQ(starter.task.parameter, mate.task.parameter);
    ASSERT_EQ(starter.saved_task_count, 1);
    EXPECT_EQ(starter.saved_tasks[0].task, group_sleep);
    const int x = starter.task.parameter >> 16, z = starter.task.parameter & 0xFFFF;
    EXPECT_TRUE(x >= 1 && x <= 5 && z >= 1 && z <= 5) << x << "," << z;
}

// While an order runs, a roaming animal takes the chases and the orcas' play at once; otherwise the order
// must let itself be cut short. Lying poses refuse every task.
class PoseAnimal : public UAnimal {
public:
    PoseAnimal() : UAnimal(species_class(5)) {}
    int16_t get_condition() override { return pose; }
    int16_t pose = 0;
};

Unit* make_pose_animal() { return new PoseAnimal(); }

TEST_F(AnimalRecipes, TheGateWhileOrdersRunAndInLyingPoses) {
    unit_makers.species[5] = make_pose_animal;
    auto& a = static_cast<PoseAnimal&>(zebra(2, 2));
    test::add_order("ORDER_FIXED", {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)},
                    [](OrderDef& d) { d.flags = static_cast<uint8_t>(d.flags & ~order_can_interrupt); });
    a.set_task(7, 0);
    a.task.state = 99; // no step of its own
    ASSERT_GT(a.set_order("ORDER_FIXED", 0, 0, 0, 1, -1, 0, 0, -999), 0);
    // The order may not be cut short (no CanInterrup).
    EXPECT_FALSE(a.can_do_task(roar));
    EXPECT_TRUE(a.can_do_task(539)); // chasing
    a.task.task = roar;
    EXPECT_FALSE(a.can_do_task(539)); // not while roaring
    a.clear_orders();
    a.task.task = 0;
    EXPECT_TRUE(a.can_do_task(roar));
    for (int16_t pose : {9, 17}) {
        a.pose = pose;
        EXPECT_FALSE(a.can_do_task(roar)) << pose;
    }
}

} // namespace
