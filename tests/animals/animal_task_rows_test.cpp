// The task rows of the species tables where a row says more than its order: the use-item rows that look only
// inside a cage, and the fan whose completed order forgets the giraffe's last meal.
#include "animals/animal_task_rows.h"

#include "animals/birds_reptiles/ostrich.h"
#include "animals/species/elephant.h"
#include "animals/species/giraffe.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One use-item row: the species and its task, the number of the task's first state, and the item
// type and point name by which the toy is found. The order is the one that the animal must then
// queue.
struct CageItemCase {
    const char* name;
    int species;
    uint32_t task;
    uint32_t first;
    uint16_t item_type;
    const char* point;
    const char* order;
};

const CageItemCase cage_item_cases[] = {
    {"elephant_swinging_log", UElephan::factory_id, 116, 418, 147, "USE_SWINGLOG_ELEPHANT",
     "ORDER_ELEPHANT_PLAY_SWINGING_LOG"},
    {"elephant_swing_tire", UElephan::factory_id, 117, 421, 148, "USE_SWINGTCH_ELEPHANT",
     "ORDER_ELEPHANT_PLAY_SWING_TIRE"},
    {"ostrich_artificial_animal", UOstrich::factory_id, 244, 795, 139, "USE_ARTIFIAN_OSTRICH",
     "ORDER_OSTRICH_PLAY_AI_ANIMAL"},
};

class RowWorld {
protected:
    ~RowWorld() {
        task_res.clear();
        order_res.deinit();
        // The placed items go first, while the item table whose rows they name by number is still
        // there.
        item_array.clear();
        item_res.deinit();
    }
    uint32_t place_item(int16_t info, int x, int z) {
        // An item needs both steps: the array gives it its id, and the zoo has to register it. The
        // id returned is what an order later carries in order.item.
        const uint32_t id = item_array.add(world.park.index, info, 0, static_cast<int16_t>(x), static_cast<int16_t>(z));
        world.park.zoo.register_item(item_array.item(id));
        return id;
    }
    static std::string order_name(const Unit& a) {
        if (!a.order_count) return "";
        // The kind is tested before the definition is read, so a built-in order gets a fixed name
        // and its definition is never touched.
        if (a.orders[0].kind == OrderQueueEntry::built_in_order) return "built-in";
        return a.orders[0].order.definition->name;
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
};

class CageItemRows : public RowWorld, public ::testing::TestWithParam<CageItemCase> {};

// An animal outside every cage uses no item, not even one outside every cage; inside its cage it uses one there.
TEST_P(CageItemRows, UseOnlyAnItemOfTheOwnCage) {
    const CageItemCase& c = GetParam();
    test::add_order(c.order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    test::ItemCatalogueBuilder items(320, 1);
    ItemInfo& toy = items.item(1, "TOY", 2, c.item_type, 1, 1);
    toy.min_ground_height = -1000.0f;
    toy.max_ground_height = 1000.0f;
    toy.group_count = 1;
    toy.groups[0].count = 1;
    toy.groups[0].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
    InteractPoint point = {};
    // The point's name ties the toy to the row under test; the item type alone is not all that the
    // case supplies. The point is built here and copied, because engine_alloc hands out raw
    // memory.
    std::strcpy(point.name, c.point);
    point.size = 1;
    std::memcpy(toy.groups[0].points, &point, sizeof point);
    const uint16_t model = world.model(world.subspecies("Animal", c.species), 'F', 'A', {1, 1, 1});

    // Toy and animal both stand outside every cage. A search that merely compared their cages
    // would find "none" equal to "none" and use the toy, which is the mistake this half guards
    // against.
    place_item(1, 7, 9);
    UAnimal& outside = world.add(world.record(model), 2, 9);
    outside.set_task(c.task, 3);
    outside.process_task();
    outside.process_task();
    EXPECT_EQ(outside.order_count, 0);
    EXPECT_EQ(outside.reservation_count, 0);
    // Two steps without an item lead to the third state, first + 2, with nothing queued or
    // reserved. One more step ends the task, so the animal does not hang in it.
    EXPECT_EQ(outside.task.state, c.first + 2);
    outside.process_task();
    EXPECT_EQ(outside.task.task, 0u);

    // The toy outside is still in place, so the id compared below shows that the one inside the
    // cage was picked.
    const uint32_t inside = place_item(1, 4, 4);
    UAnimal& caged = world.add(world.record(model), 2, 2);
    caged.set_task(c.task, 3);
    caged.process_task();
    caged.process_task();
    EXPECT_EQ(order_name(caged), c.order);
    ASSERT_EQ(caged.order_count, 1);
    EXPECT_EQ(caged.orders[0].order.item, inside);
    // The 3 is the parameter given to set_task, which must arrive unchanged in the order.
    EXPECT_EQ(caged.orders[0].order.para1, 3);
}

INSTANTIATE_TEST_SUITE_P(Rows, CageItemRows, ::testing::ValuesIn(cage_item_cases),
                         [](const ::testing::TestParamInfo<CageItemCase>& i) { return std::string(i.param.name); });

class GiraffeFan : public RowWorld, public ::testing::Test {};

// The fan's order completed forgets the last meal; a failed one keeps it. Either way the task ends through its
// last state.
TEST_F(GiraffeFan, ACompletedFanForgetsTheLastMeal) {
    test::add_order("ORDER_GIRAFFE_FAN_CHO", {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    const uint16_t model = world.model(world.subspecies("Giraffe", UGiraffe::factory_id), 'F', 'A', {1, 1, 1});
    // A cast to a reference throws if the world built another class for this species, so a wrong
    // factory number ends the test here.
    auto& g = dynamic_cast<UGiraffe&>(world.add(world.record(model), 2, 2));
    // Result 0 is a failed order and 1 a completed one. The same giraffe serves both rounds, so
    // the meal time is set again at the start of each.
    for (int result : {0, 1}) {
        g.last_eat_minute = 300.0f;
        g.set_task(122, 2);
        EXPECT_EQ(g.task.state, 437u);
        g.process_task();
        g.process_task();
        EXPECT_EQ(order_name(g), "ORDER_GIRAFFE_FAN_CHO");
        ASSERT_EQ(g.order_count, 1);
        EXPECT_EQ(g.orders[0].order.para1, 2);
        // Finishing the order by hand avoids playing its 100000 units of time. The task moves from
        // 437 to 439 whatever the result, but only result 1 sets the meal time to 0.
        test::AnimalWorld::finish_order(g, result);
        EXPECT_EQ(g.last_eat_minute, result ? 0.0f : 300.0f) << result;
        EXPECT_EQ(g.task.state, 439u) << result;
        g.process_task();
        EXPECT_EQ(g.task.task, 0u) << result;
    }
}

} // namespace
