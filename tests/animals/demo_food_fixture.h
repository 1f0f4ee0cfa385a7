#pragma once
// A demo food item laid in the test world's cage, and a hungry animal's whole eating task at it: the search
// that must choose that item, the eating order, and the bite that stills its hunger.
#include "animals/animal.h"
#include "data/park/item_res.h"
#include "tests/support/animals/animal_world.h"
#include "units/unit_records.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test {

inline ::testing::AssertionResult eats_demo_food(AnimalWorld& world, UAnimal& animal, const char* food, int x, int z) {
    constexpr uint32_t eat_task = 5;
    const auto info = static_cast<int16_t>(item_res.find_item_info(food));
    if (info <= 0) return ::testing::AssertionFailure() << "no item " << food;
    const uint32_t id = item_array.add(world.park.index, info, 0, static_cast<int16_t>(x), static_cast<int16_t>(z));
    Item* it = item_array.item(id);
    world.park.zoo.register_item(it);
    it->portions = 5;
    animal.block.hungry_level = 60.0f;
    animal.set_task(eat_task, 0);
    animal.process_task(); // to the search
    animal.process_task(); // the search
    if (animal.order_count != 1 || animal.orders[0].kind == OrderQueueEntry::built_in_order)
        return ::testing::AssertionFailure() << "no eating order at " << food;
    const Order& o = animal.orders[0].order;
    if (std::strcmp(o.definition->name, "ORDER_EAT") != 0 || o.item != id)
        return ::testing::AssertionFailure() << o.definition->name << " on item " << o.item << ", not " << food;
    AnimalWorld::finish_order(animal, 1);
    if (animal.block.hungry_level != 0.0f)
        return ::testing::AssertionFailure() << "still hungry (" << animal.block.hungry_level << ") after " << food;
    return ::testing::AssertionSuccess();
}

} // namespace test
