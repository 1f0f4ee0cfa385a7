/*
 * Places an animal in a test world and checks what it takes from its model row, its record and the
 * clock, and how often it enters and leaves the goods list. Each test sets the world and record up
 * before add, since the checks read what placing left behind.
 */
#include "animals/animal.h"

#include "tests/support/animals/animal_world.h"
#include "world/animal_side.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AnimalSizeCase {
    const char* name;
    std::array<int16_t, 3> sizes;
    int16_t footprint;
    float half[3];
};

class AnimalPlace : public ::testing::TestWithParam<AnimalSizeCase> {};

TEST_P(AnimalPlace, FootprintAndBodyFromTheModelRow) {
    test::AnimalWorld world;
    world.clock.minute = 725.0f;
    const uint16_t zebra = world.subspecies("Zebra", 5);
    AnimalRecord& record = world.record(world.model(zebra, 'F', 'A', GetParam().sizes));
    record.hunger = 33.0f;
    UAnimal& a = world.add(record, 2, 2);

    EXPECT_EQ(a.size, GetParam().footprint);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(a.collision_box.half_extents[i], GetParam().half[i]) << i;
    EXPECT_EQ(a.block.subspecies, zebra);
    EXPECT_EQ(a.block.hungry_level, 33.0f);
    EXPECT_EQ(a.get_gender(), 'F');
    EXPECT_EQ(a.block.comfort_dirty, 0xFF);
    EXPECT_EQ(a.block.last_update_minute, 725.0f);
    EXPECT_EQ(a.block.health_points, 100);
    EXPECT_EQ(a.block.goods_listed, 0);
    EXPECT_EQ(world.game.listed[static_cast<size_t>(a.id)], 0);

    // The cage sees the animal where it stands.
    int x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    a.footprint_rect(x1, z1, x2, z2);
    EXPECT_EQ(x1, 2);
    // The far edge is inclusive: a footprint of 3 placed at 2 ends at 4.
    EXPECT_EQ(x2, 2 + GetParam().footprint - 1);
    EXPECT_EQ(a.cell_cage_id(), world.cage);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalPlace,
                         ::testing::Values(AnimalSizeCase{"longer", {3, 2, 2}, 3, {47.9f, 31.9f, 32.0f}},
                                           AnimalSizeCase{"wider", {1, 2, 1}, 2, {15.9f, 31.9f, 16.0f}},
                                           AnimalSizeCase{"one_cell", {1, 1, 3}, 1, {15.9f, 15.9f, 48.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimalGoods, ListedOnceWhenTheOptionIsSetAndTakenOutOnce) {
    test::AnimalWorld world;
    world.game.goods_option = true;
    const uint16_t zebra = world.subspecies("Zebra", 5);
    UAnimal& a = world.add(world.record(world.model(zebra, 'M', 'A', {2, 1, 2})), 2, 2);
    const auto id = static_cast<size_t>(a.id);
    EXPECT_EQ(a.block.goods_listed, 1);
    EXPECT_EQ(world.game.listed[id], 1);
    a.deinit();
    // A repeated deinit must not take the animal out again, so the count stays at 1.
    a.deinit();
    EXPECT_EQ(world.game.unlisted[id], 1);
}

} // namespace
