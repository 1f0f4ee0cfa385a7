// Where an animal may stand by its model, the deep-water and dry tests, reaching a cell, and the fence tests
// of the fence attack.
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/park/item_res.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A zebra-like land animal (size 1, height 1 cell) in cage 1 and the pool of tank 1, 100 deep; a pond
// 50 deep at x 1..2, z 1..2 of the cage.
class AnimalCells : public ::testing::Test {
protected:
    // The ground under the pond is lowered to -50 and its surface set at height 0, which gives the
    // depth of 50. The other cells of the cage stay dry for the tests that need dry ground.
    AnimalCells() {
        kind = world.subspecies("Kind", 5);
        world.park.heights(1, 1, 2, 2, -50.0f);
        for (int x = 1; x <= 2; ++x)
            for (int z = 1; z <= 2; ++z) {
                ZooCell* c = world.park.zoo.cell(x, z);
                c->set_water_kind(water_pond);
                c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0.0f)));
            }
    }
    // Items, catalogue rows and the fence constant are global and outlive the fixture, so they are
    // reset here for the derived fence tests too. This body runs before the members are destroyed,
    // so the items go while their park still exists.
    ~AnimalCells() override {
        item_array.clear();
        item_res.deinit();
        item_constants.broke_phy = 0;
    }
    // The model row gets its flags before the record is made and the animal added, so the animal
    // enters the world with its final kind. The steep argument goes into first_flag.
    UAnimal& animal(std::array<int16_t, 3> sizes, int x = 3, int z = 3, uint8_t marine = 0, uint8_t amphibious = 0,
                    uint8_t steep = 0) {
        const uint16_t m = world.model(kind, 'M', 'A', sizes);
        SpeciesModelInfo& row = *model_species_res.get(m);
        row.marine = marine;
        row.amphibious = amphibious;
        row.first_flag = steep;
        return world.add(world.record(m), x, z);
    }

    test::AnimalWorld world;
    uint16_t kind = 0;
};

// Makes a loose cell that belongs to no map. The flag word is written whole, so the cell has just
// the passable and wall bits a case names.
ZooCell cell(uint16_t flags, uint8_t water, float ground, float surface) {
    ZooCell c{};
    c.words[6] = flags;
    c.set_water_kind(water);
    c.set_ground_level(static_cast<uint16_t>(Zoo::height_to_level(ground)));
    c.set_water_level(static_cast<uint16_t>(Zoo::height_to_level(surface)));
    return c;
}

struct CellCase {
    const char* name;
    uint8_t marine, amphibious, steep;
    ZooCell c;
    bool enters;
};

// Depth is surface minus ground. From -100 to 0 it is 100, beyond the limit of 32, so an
// amphibious animal enters without the passable bit; from -20 to 0 it is 20, and the bit decides.
// A wall footprint refuses sea and amphibious animals even in deep water.
const CellCase cell_cases[] = {
    {"land_passable", 0, 0, 0, cell(cell_animal_passable, water_none, 0, 0), true},
    {"land_not_passable", 0, 0, 0, cell(0, water_none, 0, 0), false},
    {"land_pool_water", 0, 0, 0, cell(cell_animal_passable, water_pool, -100, 0), false},
    {"land_pond_water", 0, 0, 0, cell(cell_animal_passable, water_pond, -100, 0), true},
    {"land_steep_reads_the_second_bit", 0, 0, 1, cell(cell_animal_passable2, water_none, 0, 0), true},
    {"land_steep_not_the_first", 0, 0, 1, cell(cell_animal_passable, water_none, 0, 0), false},
    {"sea_anything_but_a_wall", 1, 0, 0, cell(0, water_none, 0, 0), true},
    {"sea_wall", 1, 0, 0, cell(cell_wall_footprint | cell_animal_passable, water_pool, -100, 0), false},
    {"amphibious_deep_water", 0, 1, 0, cell(0, water_pool, -100, 0), true}, // deeper than 2 × 16
    {"amphibious_shallow_water_by_the_bit", 0, 1, 0, cell(0, water_pool, -20, 0), false},
    {"amphibious_shallow_passable", 0, 1, 0, cell(cell_animal_passable, water_pool, -20, 0), true},
    {"amphibious_wall", 0, 1, 0, cell(cell_wall_footprint, water_pool, -100, 0), false},
};

class AnimalCellTable : public AnimalCells, public ::testing::WithParamInterface<CellCase> {};

TEST_P(AnimalCellTable, EntersByModel) {
    const CellCase& c = GetParam();
    // The animal stands at (3, 3) in each case, because can_enter_cell judges the cell passed to
    // it and not the one underfoot.
    UAnimal& a = animal({1, 1, 1}, 3, 3, c.marine, c.amphibious, c.steep);
    EXPECT_EQ(a.can_enter_cell(c.c), c.enters);
}

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, AnimalCellTable, ::testing::ValuesIn(cell_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WaterRectCase {
    const char* name;
    int16_t height_cells;
    int x1, z1, x2, z2;
    bool deep, dry;
};

// Deep and dry are not opposites: both are false for a mixed rectangle, a pond, a pool too shallow
// for the body, or a place off the map. One wet cell is enough to spoil dryness, as (2, 2) does in
// the rectangle from (2, 2) to (3, 3).
const WaterRectCase water_rect_cases[] = {
    {"pool_deeper_than_the_body", 1, 9, 2, 10, 3, true, false},
    {"pool_shallower_than_the_body", 4, 9, 2, 10, 3, false, false},
    {"pool_and_its_edge", 1, 7, 2, 9, 3, false, false},
    {"a_pond_is_no_pool", 1, 1, 1, 2, 2, false, false},
    {"dry_ground", 1, 3, 3, 5, 5, false, true},
    {"dry_ground_and_a_pond", 1, 2, 2, 3, 3, false, false},
    {"off_the_map", 1, 15, 10, 17, 11, false, false},
};

class AnimalWaterRects : public AnimalCells, public ::testing::WithParamInterface<WaterRectCase> {};

TEST_P(AnimalWaterRects, DeepAndDry) {
    const WaterRectCase& c = GetParam();
    UAnimal& a = animal({1, 1, c.height_cells});
    EXPECT_EQ(a.is_deep_tank_water_rect(c.x1, c.z1, c.x2, c.z2), c.deep);
    EXPECT_EQ(a.is_dry_rect(c.x1, c.z1, c.x2, c.z2), c.dry);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalWaterRects, ::testing::ValuesIn(water_rect_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalCells, ReachesCellsOfItsCageOnly) {
    // The path finder is global, so it is set up and released within the test. The checks between
    // are EXPECTs, which carry on after a failure; an ASSERT would return early and skip the
    // deinit.
    path_finder.init();
    UAnimal& a = animal({1, 1, 1}, 3, 3);
    EXPECT_TRUE(a.can_reach(5, 5));
    EXPECT_FALSE(a.can_reach(7, 9)); // outside the cage
    UAnimal& swimmer = animal({1, 1, 1}, 9, 2, 1);
    EXPECT_TRUE(swimmer.can_reach_tank(*world.park.zoo.tanks.get(world.tank)));
    // The conditions ask by id: the same answer, and no tank of that id is never reached.
    Unit& as_unit = swimmer;
    EXPECT_TRUE(as_unit.reaches_tank(static_cast<uint16_t>(world.tank)));
    EXPECT_FALSE(as_unit.reaches_tank(static_cast<uint16_t>(world.tank + 40)));
    path_finder.deinit();
}

// Fences of type 42 right of a two-cell animal at (3, 2): strip x 5, z 2..3.
class AnimalFences : public AnimalCells {
protected:
    AnimalFences() {
        // The builder is gone when this constructor ends, but the rows stay in the catalogue for
        // the fences the tests add later, until the base fixture's destructor drops them.
        test::ItemCatalogueBuilder catalogue(320, 2);
        for (int k = 1; k <= 2; ++k) {
            ItemInfo& f = catalogue.item(k, k == 1 ? "WEAK" : "STRONG", 5, 42, 1, 1);
            f.physical_resistance = k == 1 ? 10 : 50;
            f.min_ground_height = -1000.0f;
            f.max_ground_height = 1000.0f;
        }
        catalogue.type(42).flags = 2u << 3; // broken fences are taken away
        // Damage a blow is strength above the fence's resistance times this constant: (12 - 10) x
        // 5 = 10.
        item_constants.broke_phy = 5.0f;
    }
    // Adding to the array only creates the item; registering it puts it on the zoo's map. The id
    // is returned because a pointer would dangle once the fence is destroyed.
    uint32_t fence(int16_t info, int x, int z) {
        const uint32_t id = item_array.add(world.park.index, info, 0, static_cast<int16_t>(x), static_cast<int16_t>(z));
        world.park.zoo.register_item(item_array.item(id));
        return id;
    }
};

// Directions are 0 for right, 2 for below and 4 for left. Every cell along that side must hold a
// fence weaker than the animal, here two cells as the animal is two wide.
TEST_F(AnimalFences, AStrongEnoughAnimalBreaksAFullyFencedStrip) {
    UAnimal& a = animal({2, 2, 1}, 3, 2);
    a.block.strength = 30;
    EXPECT_FALSE(a.can_break_fence(3, 2, 0)); // nothing there
    const uint32_t first = fence(1, 5, 2);
    EXPECT_FALSE(a.can_break_fence(3, 2, 0)); // half the strip
    fence(1, 5, 3);
    EXPECT_TRUE(a.can_break_fence(3, 2, 0));
    EXPECT_FALSE(a.can_break_fence(3, 2, 4)); // the other side
    EXPECT_FALSE(a.can_break_fence(3, 2, 1)); // no such direction
    const uint32_t strong = fence(2, 4, 4);   // below
    EXPECT_FALSE(a.can_break_fence(3, 2, 2)); // half, and too strong
    // At 60 the animal outdoes the resistance of 50, so only the gap at (3, 4) still refuses it.
    a.block.strength = 60;
    EXPECT_FALSE(a.can_break_fence(3, 2, 2));
    (void)strong;

    a.block.strength = 12; // 2 above the weak fences: 10 damage a blow
    EXPECT_FALSE(a.break_fence(3, 2, 0));
    EXPECT_FLOAT_EQ(item_array.item(first)->damage, 10.0f);
    a.block.strength = 50; // 40 above: 200, destroyed and taken away
    EXPECT_FALSE(a.break_fence(3, 2, 0));
    EXPECT_EQ(item_array.item(first), nullptr);
    // True means there is nothing more to hit. The last blow therefore destroyed both fences of
    // the strip, not just the first.
    EXPECT_TRUE(a.break_fence(3, 2, 0)); // nothing left to hit
}

// Strength must exceed resistance: at 50 against 50 the blow does no damage. break_fence still
// returns true, so true tells the caller to stop hitting, not that the way is open.
TEST_F(AnimalFences, AFenceAsStrongAsTheAnimalStopsIt) {
    UAnimal& a = animal({1, 1, 1}, 3, 3);
    a.block.strength = 50;
    const uint32_t f = fence(2, 4, 3);
    EXPECT_FALSE(a.can_break_fence(3, 3, 0));
    EXPECT_TRUE(a.break_fence(3, 3, 0));
    EXPECT_FLOAT_EQ(item_array.item(f)->damage, 0.0f);
}

} // namespace
