// The tiger: lying down where it stands but never over deep water, the play of two tigers whose two orders
// are dealt out by chance, and the factory's tiger with its kind query.
#include "tests/animals/species_fixture.h"

#include "animals/species/species_steps.h"
#include "engine/misc.h"
#include "units/orders/unit_order_names.h"
#include "world/park/zoo.h"

namespace tiger_test {

using species_fixture::SpeciesWorld;

class Tiger : public SpeciesWorld {
protected:
    // Rows z 4 and 5 of the cage: a pond over ground at -40.
    void pond() {
        world.park.heights(1, 4, 5, 5, -40.0f);
        for (int x = 1; x <= 5; ++x)
            for (int z = 4; z <= 5; ++z) {
                ZooCell* c = world.park.zoo.cell(x, z);
                c->set_water_kind(water_pond);
                c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(-10.0f)));
            }
    }
};

TEST_F(Tiger, TheFactoryMakesATigerThatAnswersOnlyItsKind) {
    UTiger& t = tiger(2, 2);
    UPanda& p = panda(3, 3);
    EXPECT_EQ(t.as_UTiger(), &t);
    EXPECT_EQ(t.as_UPanda(), nullptr);
    EXPECT_EQ(p.as_UTiger(), nullptr);
    EXPECT_EQ(t.unit_class(), species_class(UTiger::factory_id));
}

struct LieCase {
    const char* name;
    bool over_water;
    int order_result; // -1: no order
    uint32_t ends_with;
};

const LieCase lie_cases[] = {
    {"lies_and_ends_done", false, 1, 1},
    {"a_failed_lie_ends_failed", false, 0, 0},
    {"not_over_deep_water", true, -1, 0},
};

class TigerLie : public Tiger, public ::testing::WithParamInterface<LieCase> {};

// One step: the order where it stands with the task's count, and the task ends with the order's result.
TEST_P(TigerLie, LiesDownOnDryGroundOnly) {
    const LieCase& c = GetParam();
    if (c.over_water) pond();
    UTiger& t = tiger(2, c.over_water ? 4 : 2);
    // A sub-task's result reaches the task below: a task pushed beneath tells what lying down ended with.
    t.set_task(tiger_task::play_with_other, 0);
    t.push_task();
    t.set_task(tiger_task::lie_down, 6);
    EXPECT_EQ(t.task.state, 963u);
    t.process_task();
    if (c.order_result < 0) {
        EXPECT_EQ(t.order_count, 0);
    } else {
        ASSERT_EQ(order_name(t), "built-in");
        EXPECT_STREQ(unit_order_name(static_cast<int>(t.orders[0].unit_order.id)), "UNIT_ORDER_TIGER_LIE_DOWN");
        EXPECT_EQ(order_param(t), 6);
        test::AnimalWorld::finish_order(t, c.order_result);
    }
    // Back in the play's first step: success moves it on, failure leaves it there.
    EXPECT_EQ(t.last_task.task, tiger_task::lie_down);
    EXPECT_EQ(t.task.task, tiger_task::play_with_other);
    EXPECT_EQ(t.task.state, c.ends_with ? 973u : 972u);
}

INSTANTIATE_TEST_SUITE_P(Table, TigerLie, ::testing::ValuesIn(lie_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whichever tiger acts first gives both orders, each naming the other; over many plays each tiger gets
// each of the two orders.
TEST_F(Tiger, PlayingTigersShareTheTwoOrdersByChance) {
    orders({"ORDER_TIGER_PLAY_WITH_OTHER1", "ORDER_TIGER_PLAY_WITH_OTHER2"});
    UTiger& a = tiger(1, 1);
    UTiger& b = tiger(4, 4);
    misc.set_seed(99);
    int first_to_a = 0, plays = 40;
    for (int k = 0; k < plays; ++k) {
        pair(a, b, tiger_task::play_with_other, tiger_task::play_with_other);
        a.task.state = b.task.state = 974;
        a.process_task();
        ASSERT_EQ(a.order_count, 1);
        ASSERT_EQ(b.order_count, 1);
        const std::string mine = order_name(a), theirs = order_name(b);
        EXPECT_NE(mine, theirs);
        EXPECT_EQ(order_param(a), b.id);
        EXPECT_EQ(order_param(b), a.id);
        first_to_a += mine == "ORDER_TIGER_PLAY_WITH_OTHER1";
        test::AnimalWorld::finish_order(a, 1);
        test::AnimalWorld::finish_order(b, 0);
        EXPECT_EQ(a.task.state, 975u);
        EXPECT_EQ(b.task.state, 975u);
        a.process_task();
        EXPECT_EQ(a.task.task, 0u); // ended with 1 through its last step
    }
    EXPECT_GT(first_to_a, plays / 5);
    EXPECT_LT(first_to_a, plays - plays / 5);
}

} // namespace tiger_test
