// The zoo list: ids from the slots, names from the map files, clearing; a zoo's water levels.
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ZooList, ClearingAnEmptyListDoesNothing) {
    ZooList list;
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.zoo(1), nullptr);
}

TEST(ZooList, ZoosTakeTheirSlotAndTheMapsName) {
    ZooList list;
    Zoo* first = list.add("ZOO\\HARBOUR.ZOO", 1, 8, 8);
    Zoo* second = list.add("ZOO\\100%s%n.ZOO", 1, 4, 4); // a name is text, never a format
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->zoo_id, 1);
    EXPECT_EQ(second->zoo_id, 2);
    EXPECT_STREQ(first->name, "HARBOUR");
    EXPECT_STREQ(second->name, "100%s%n");
    EXPECT_EQ(list.add("ZOO\\HUGE.ZOO", 1, Zoo::max_side + 1, 4), nullptr); // refused: no slot taken
    EXPECT_EQ(list.count(), 2);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.zoo(1), nullptr);
    EXPECT_EQ(list.add(nullptr, 1, 4, 4)->zoo_id, 1); // the slots are handed out again
}

TEST(ZooWaterLevels, EachLevelOnceInTheOrderFound) {
    Zoo zoo;
    std::vector<uint16_t> levels;
    EXPECT_EQ(zoo.collect_water_levels({0, 0, 5, 5}, levels), 0); // no map
    ASSERT_TRUE(zoo.init(nullptr, 1, 6, 6));
    zoo.set_water_level({1, 1, 2, 1}, 900);
    zoo.set_water_level({1, 2, 1, 2}, 800);
    zoo.set_water_level({5, 5, 5, 5}, 700);
    EXPECT_EQ(zoo.collect_water_levels({-3, -3, 3, 3}, levels), 2);
    EXPECT_EQ(levels, (std::vector<uint16_t>{900, 800})); // x outer, z inner
    levels = {800};
    EXPECT_EQ(zoo.collect_water_levels({0, 0, 9, 9}, levels), 3);
    EXPECT_EQ(levels, (std::vector<uint16_t>{800, 900, 700}));
    levels.clear();
    EXPECT_EQ(zoo.collect_water_levels({3, 3, 4, 4}, levels), 0);
}

} // namespace
