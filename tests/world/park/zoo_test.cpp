/*
 * Checks the zoo's map on its own: setting it up and tearing it down, finding cells, corners and
 * blocks, levels and water, the rectangle writers, the bytes of cells and corners, passability for
 * animal models and the list that numbers zoos. A typical test inits a small map, writes through a
 * rectangle with inclusive corners and reads single cells back. Levels are whole numbers with 960
 * standing for height 0. Some tests change global state, such as zoo_settings, the species table
 * or the water surface list, and have to put it back.
 */
#include "world/park/zoo.h"

#include "data/living/model_species_res.h"
#include "platform/byte_stream.h"
#include "tests/support/engine/installed.h"
#include "world/park_drawing_side.h"
#include "world/regions/water_surface.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Map size in cells and the expected number of blocks. A block is 8 cells wide and a started block
// counts in full, so 9 cells give 2 blocks and 17 give 3.
struct BlockCase {
    int width, depth, across, down;
};

class ZooBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ZooBlocks, SizesAndGrid) {
    const BlockCase& c = GetParam();
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, c.width, c.depth));
    EXPECT_EQ(zoo.blocks_across, c.across);
    EXPECT_EQ(zoo.blocks_down, c.down);
    // The last cell and corner are on the map, one step further is not.
    EXPECT_NE(zoo.cell(c.width - 1, c.depth - 1), nullptr);
    EXPECT_EQ(zoo.cell(c.width, c.depth - 1), nullptr);
    EXPECT_EQ(zoo.cell(c.width - 1, c.depth), nullptr);
    EXPECT_EQ(zoo.cell(-1, 0), nullptr);
    // There is one more corner than cells in each direction, so (width, depth) is a valid corner
    // although it is no valid cell.
    EXPECT_NE(zoo.corner(c.width, c.depth), nullptr);
    EXPECT_EQ(zoo.corner(c.width + 1, 0), nullptr);
    EXPECT_EQ(zoo.corner(0, -1), nullptr);
    // Cells are row-major by z.
    if (c.width > 1) {
        EXPECT_EQ(zoo.cell(1, 0) - zoo.cell(0, 0), 1);
    }
    // Left out for a map of one row, where cell(0, 1) is null and the difference of the pointers
    // would mean nothing.
    if (c.depth > 1) {
        EXPECT_EQ(zoo.cell(0, 1) - zoo.cell(0, 0), c.width);
    }
    // block_at clamps onto the map.
    EXPECT_EQ(zoo.block_at(-5, -5), zoo.block_at(0, 0));
    EXPECT_EQ(zoo.block_at(c.width + 20, c.depth + 20), zoo.block_at(c.width - 1, c.depth - 1));
    // Blocks lie in one array, so first and last are across * down - 1 apart: for 16 × 17 cells
    // that is 2 * 3 - 1 = 5.
    EXPECT_EQ(zoo.block_at(c.width - 1, c.depth - 1) - zoo.block_at(0, 0), c.across * c.down - 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZooBlocks,
                         ::testing::Values(BlockCase{4, 4, 1, 1}, BlockCase{9, 4, 2, 1}, BlockCase{8, 8, 1, 1},
                                           BlockCase{16, 17, 2, 3}, BlockCase{1, 1, 1, 1},
                                           BlockCase{256, 256, 32, 32}));

TEST(Zoo, InitRefusesSizesOffTheLimits) {
    Zoo zoo;
    // Each pair breaks one limit on one side only, so both sides are shown to be checked, below 1
    // as well as above max_side.
    for (auto [w, d] : {std::pair{0, 8}, {8, 0}, {-3, 8}, {Zoo::max_side + 1, 8}, {8, Zoo::max_side + 1}}) {
        EXPECT_FALSE(zoo.init(nullptr, 1, w, d)) << w << " x " << d;
        EXPECT_EQ(zoo.cells, nullptr);
        // After a refused init the lookups must answer null instead of reaching into arrays that
        // were not made.
        EXPECT_EQ(zoo.cell(0, 0), nullptr);
        EXPECT_EQ(zoo.corner(0, 0), nullptr);
        EXPECT_EQ(zoo.block_at(0, 0), nullptr);
    }
}

TEST(Zoo, NewMapState) {
    Zoo zoo;
    // The folder and the extension are dropped from the name, while the space inside it stays.
    ASSERT_TRUE(zoo.init("ZOO\\Harbour Park.ZOO", 7, 5, 3));
    EXPECT_STREQ(zoo.name, "Harbour Park");
    EXPECT_EQ(zoo.group_id, 7);
    EXPECT_EQ(zoo.outside_terrain & 0x3F, 1);
    EXPECT_EQ(zoo.open_flag, 1);
    EXPECT_EQ(zoo.entry_rect[0], 0);
    // The entry rectangle starts at 0, and its last value equals the depth of this map, 3.
    EXPECT_EQ(zoo.entry_rect[3], 3);
    ASSERT_NE(zoo.buffer_a, nullptr);
    // The two buffers are joined with a bitwise or, so the result is 0 only if both bytes are.
    // ASSERT stops at the first wrong byte instead of reporting each one.
    for (int i = 0; i < Zoo::buffer_bytes; ++i) ASSERT_EQ(zoo.buffer_a[i] | zoo.buffer_b[i], 0);

    for (int z = 0; z <= 3; ++z)
        for (int x = 0; x <= 5; ++x) {
            // A 5 × 3 map has 6 × 4 corners. Those on the outer rim carry only terrain 1, and the
            // inner ones also have the editable bit 0x40.
            bool edge = x == 0 || z == 0 || x == 5 || z == 3;
            EXPECT_EQ(zoo.corner(x, z)->flags, edge ? 0x01 : 0x41) << x << "," << z;
            EXPECT_EQ(zoo.corner(x, z)->height, 0.0f);
        }
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 5; ++x) {
            const ZooCell& c = *zoo.cell(x, z);
            EXPECT_EQ(c.road_tile_id(), 0);
            EXPECT_EQ(c.kind(), cell_free);
            EXPECT_EQ(c.water_kind(), water_none);
            EXPECT_EQ(c.water_level(), zoo_no_water_level);
            EXPECT_EQ(c.cage_id(), 0);
            EXPECT_EQ(c.tank_id(), 0);
            EXPECT_TRUE(c.human_passable());
            // A fresh cell has both animal bits set and no other flag, so any animal may enter
            // until something is built there.
            EXPECT_EQ(c.flags(), cell_animal_passable | cell_animal_passable2);
        }
}

TEST(Zoo, NameIsCutAndHasNoFolder) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init("maps/very/deep/A_name_that_is_far_longer_than_the_field.ZOO", 1, 2, 2));
    // The name field takes 32 characters, so the cut falls inside the long name, after its folders
    // have been removed.
    EXPECT_STREQ(zoo.name, "A_name_that_is_far_longer_than_t");
    EXPECT_EQ(std::strlen(zoo.name), 32u);
}

TEST(Zoo, DeinitLeavesAReusableZoo) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 12, 12));
    zoo.set_cell_kind({0, 0, 11, 11}, cell_blocked);
    uint16_t unit = 5;
    // Leaves an entry in one list and blocked cells on the map, so the checks after deinit have
    // something that must disappear.
    zoo.list(list_units).add(&unit);
    zoo.deinit();
    EXPECT_EQ(zoo.width, 0);
    EXPECT_EQ(zoo.cells, nullptr);
    EXPECT_EQ(zoo.blocks_across, 0);
    EXPECT_EQ(zoo.list(list_units).count, 0);
    ASSERT_TRUE(zoo.init(nullptr, 1, 20, 4));
    // This cell was blocked on the first map. Finding it free shows that the second init starts
    // from new cells. The width 20 then gives 3 blocks.
    EXPECT_EQ(zoo.cell(11, 3)->kind(), cell_free);
    EXPECT_EQ(zoo.blocks_across, 3);
    // The list was emptied, not made unusable: it still takes an id without being set up again.
    zoo.list(list_units).add(&unit);
    EXPECT_EQ(zoo.list(list_units).count, 1);
}

TEST(Zoo, IdListShapes) {
    Zoo zoo;
    struct Shape {
        ZooIdList list;
        uint32_t size, grow;
    };
    // An id is added through its address, so the element size tells which integer a caller must
    // pass. Units, water surfaces and visitors use two bytes, the other lists here four.
    for (Shape s : {Shape{list_ground_items, 4, 210},
                    {list_boat_lakes, 4, 1},
                    {list_fences, 4, 100},
                    {list_units, 2, 50},
                    {list_water_surfaces, 2, 10},
                    {list_other_items, 4, 50},
                    {list_decor, 4, 50},
                    {list_visitors, 2, 25}}) {
        EXPECT_EQ(zoo.list(s.list).element_size, s.size) << s.list;
        EXPECT_EQ(zoo.list(s.list).grow_step, s.grow) << s.list;
    }
}

// Levels and heights

struct LevelCase {
    int level;
    float height;
};

class ZooLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ZooLevels, LevelToHeight) { EXPECT_EQ(Zoo::level_to_height(GetParam().level), GetParam().height); }

// The height is the level minus 960, and levels above 1408 count as 1408, so 1500 gives 448. The
// value 1409 stands for no water and is tested before that cap, giving 0 instead of 448.
INSTANTIATE_TEST_SUITE_P(Table, ZooLevels,
                         ::testing::Values(LevelCase{1409, 0.0f}, LevelCase{0, -960.0f}, LevelCase{960, 0.0f},
                                           LevelCase{1408, 448.0f}, LevelCase{1500, 448.0f}, LevelCase{944, -16.0f}));

TEST(Zoo, HeightToLevelTruncatesTowardZero) {
    EXPECT_EQ(Zoo::height_to_level(-16.0f), 944);
    // 10.9 + 960 = 970.9, and the fraction is cut off, giving 970. In the same way -959.5 gives
    // 0.5 and so level 0.
    EXPECT_EQ(Zoo::height_to_level(10.9f), 970);
    EXPECT_EQ(Zoo::height_to_level(-959.5f), 0);
    EXPECT_EQ(Zoo::height_to_level(448.0f), zoo_max_level);
}

class ZooWithHeights : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zoo.init(nullptr, 1, 4, 4));
        // Corner (x, z) at height 10x + z, and one deep corner.
        for (int z = 0; z <= 4; ++z)
            for (int x = 0; x <= 4; ++x) zoo.corner(x, z)->height = static_cast<float>(10 * x + z);
        // Without this line the corner would be at 22. The value far below the rest shows whether
        // a range includes this corner.
        zoo.corner(2, 2)->height = -100.0f;
    }
    Zoo zoo;
};

TEST_F(ZooWithHeights, CornerHeightsOverCells) {
    EXPECT_EQ(zoo.min_corner_height({0, 0, 3, 3}), -100.0f);
    // Cells 0..3 have corners 0..4, so the highest is corner (4, 4) at 10 * 4 + 4 = 44.
    EXPECT_EQ(zoo.max_corner_height({0, 0, 3, 3}), 44.0f);
    EXPECT_EQ(zoo.min_corner_height({2, 2, 3, 3}), -100.0f);
    EXPECT_EQ(zoo.min_corner_height({3, 3, 3, 3}), 33.0f); // corners 3..4 only
    EXPECT_EQ(zoo.max_corner_height({0, 0, 0, 0}), 11.0f);
    EXPECT_FLOAT_EQ(zoo.avg_corner_height({0, 0, 0, 0}), (0 + 1 + 10 + 11) / 4.0f);
    // The top is the highest of the four corners: 11, 21, 12 and -100 give 21. The deep corner
    // does not pull it down.
    EXPECT_EQ(zoo.cell_top_height(1, 1), 21.0f);
    EXPECT_EQ(zoo.cell_top_height(1, 2), 23.0f);
}

TEST_F(ZooWithHeights, RangesOffTheMapOnlyVisitCornersOnIt) {
    EXPECT_EQ(zoo.max_corner_height({-10, -10, 40, 40}), 44.0f);
    EXPECT_EQ(zoo.min_corner_height({-10, -10, 40, 40}), -100.0f);
    EXPECT_EQ(zoo.max_corner_height({10, 10, 20, 20}), 44.0f); // wholly off: the nearest corner
    // Cell x 4 is off a map four cells wide and gives 0, even though corner (4, 0) exists and is
    // at height 40.
    EXPECT_EQ(zoo.cell_top_height(4, 0), 0.0f);
}

TEST_F(ZooWithHeights, WaterDepth) {
    // Dry cells: depth 0 as soon as one is met.
    EXPECT_EQ(zoo.min_water_depth({0, 0, 1, 1}), 0.0f);
    // With no cell to visit the search returns its starting value, so callers must expect 10000
    // for an empty rectangle and not 0.
    EXPECT_EQ(zoo.min_water_depth({2, 2, 1, 1}), 10000.0f); // empty rectangle
    zoo.set_water_kind({0, 0, 1, 1}, water_pool, 0, 0);
    zoo.set_water_level({0, 0, 1, 1}, 960 + 30);
    // Water at 30: cells (1,0) and (1,1) top at 21, (0,1) at 12, (0,0) at 11.
    EXPECT_EQ(zoo.min_water_depth({0, 0, 1, 1}), 9.0f);
    EXPECT_EQ(zoo.min_water_depth({0, 0, 2, 1}), 0.0f); // (2, 0) is dry
    // Cells off the map are passed over. If they counted as dry, the answer would be 0 instead of
    // 9.
    EXPECT_EQ(zoo.min_water_depth({-5, -5, 1, 1}), 9.0f);
}

TEST(Zoo, WaterLevelIsCappedAndKindZeroDries) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 6, 6));
    zoo.set_water_level({0, 0, 0, 0}, 2000);
    EXPECT_EQ(zoo.cell(0, 0)->water_level(), zoo_max_level);
    // 1409 is one above the highest level but is not capped, because it marks a cell without
    // water. A negative level becomes 0.
    zoo.set_water_level({0, 0, 0, 0}, 1409);
    EXPECT_EQ(zoo.cell(0, 0)->water_level(), zoo_no_water_level);
    zoo.set_water_level({0, 0, 0, 0}, -5);
    EXPECT_EQ(zoo.cell(0, 0)->water_level(), 0);

    zoo.set_water_kind({1, 1, 4, 4}, water_pond, 0, 0);
    zoo.set_water_level({1, 1, 4, 4}, zoo_default_water_level);
    // Setting the kind to none also resets the level, so no old level is left in a dry cell. The
    // ring around the inner square keeps both values.
    zoo.set_water_kind({2, 2, 3, 3}, water_none, 0, 0);
    for (int z = 1; z <= 4; ++z)
        for (int x = 1; x <= 4; ++x) {
            bool dried = x >= 2 && x <= 3 && z >= 2 && z <= 3;
            EXPECT_EQ(zoo.cell(x, z)->water_kind(), dried ? water_none : water_pond);
            EXPECT_EQ(zoo.cell(x, z)->water_level(), dried ? zoo_no_water_level : zoo_default_water_level);
        }
    // 7 & 3 = 3, so the higher bit is lost and does not spill into the neighbouring field of the
    // word.
    zoo.set_water_kind({0, 0, 0, 0}, 7, 0, 0); // only two bits are stored
    EXPECT_EQ(zoo.cell(0, 0)->water_kind(), 3);
}

// Tanks 1 (walled), 2 and 3 (terrain); a surface covers x < 3 at level 950 only. Records what is drawn.
struct FakeWater {
    // Tanks get their ids in the order of creation, and the cases below rely on 1, 2 and 3 naming
    // these kinds. Members are constructed before this body runs, so the recording side is already
    // installed when the surface is added. The list is cleared last to drop whatever was drawn
    // until then.
    explicit FakeWater(Zoo& z) : zoo(z) {
        zoo.tanks.create(zoo.zoo_id)->kind = tank_walled;
        zoo.tanks.create(zoo.zoo_id)->kind = tank_terrain_low;
        zoo.tanks.create(zoo.zoo_id)->kind = tank_terrain_high;
        zoo.add_water_surface({0, 0, 2, zoo.depth - 1}, water_surface_flat, 950, 0, 0);
        drawn.clear();
    }
    // The surfaces must go before the zoo does, and the global list is emptied for the next test.
    // The body runs before the members are destroyed, so the recorder is still in place meanwhile.
    ~FakeWater() {
        zoo.release_water_surfaces();
        water_surface_list.clear();
    }
    Zoo& zoo;
    // Static because the nested recorder has no pointer to its FakeWater. It therefore outlives
    // each object and needs clearing.
    static inline std::vector<std::string> drawn;

    struct SurfaceHeights : ParkDrawingSide {
        void set_water_surface_height(Zoo&, int x, int z, float height) override {
            // Written as "x,z=" followed by ten times the height as a whole number, so height -10
            // appears as -100 and tests can compare plain text.
            drawn.push_back(std::to_string(x) + "," + std::to_string(z) + "=" +
                            std::to_string(static_cast<int>(height * 10)));
        }
    } drawing;
    // Has to stay below `drawing`, to which it refers. Members are destroyed in reverse order, so
    // the installation ends while the recorder still exists.
    test::Installed<ParkDrawingSide> drawing_scope{drawing};
};

// A cell of a terrain tank leaves the tank when its water stops being pool water; walled tanks and tank ids
// that name no tank stay.
struct TankCellCase {
    const char* name;
    uint16_t tank_id;
    uint8_t new_kind;
    bool stays;
};

class ZooTankCells : public ::testing::TestWithParam<TankCellCase> {};

TEST_P(ZooTankCells, TerrainTankCellsLeaveTheirTank) {
    const TankCellCase& c = GetParam();
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 4, 4));
    FakeWater water(zoo);
    zoo.cell(1, 1)->set_tank_id(c.tank_id);
    // The 0 before the level asks for no surface, which is why nothing may be drawn, even in the
    // case that keeps pool water.
    zoo.set_water_kind({1, 1, 1, 1}, c.new_kind, 0, 950);
    EXPECT_EQ(zoo.cell(1, 1)->tank_id(), c.stays ? c.tank_id : 0);
    EXPECT_TRUE(zoo.cell(1, 1)->human_passable()); // bit 15 of the word stays
    EXPECT_EQ(zoo.cell(1, 1)->water_kind(), c.new_kind);
    EXPECT_TRUE(water.drawn.empty());
    // A zoo without tanks knows none of them: the id stays.
    Zoo bare;
    // The tanks are looked up in the zoo that owns the cell. This one has none, so ids 2 and 3,
    // which would be cleared above, stay here.
    ASSERT_TRUE(bare.init(nullptr, 1, 2, 2));
    bare.cell(0, 0)->set_tank_id(c.tank_id);
    bare.set_water_kind({0, 0, 0, 0}, c.new_kind, 1, 950);
    EXPECT_EQ(bare.cell(0, 0)->tank_id(), c.tank_id);
}

// Only ids 2 and 3 name terrain tanks, and only a change away from pool water takes the cell out.
// Id 1 is walled, and 9 and 0 name no tank, so these stay whatever the new kind.
INSTANTIATE_TEST_SUITE_P(Cases, ZooTankCells,
                         ::testing::Values(TankCellCase{"TerrainTankToPond", 2, water_pond, false},
                                           TankCellCase{"TerrainTankDried", 3, water_none, false},
                                           TankCellCase{"TerrainTankKeepsPool", 2, water_pool, true},
                                           TankCellCase{"WalledTankDried", 1, water_none, true},
                                           TankCellCase{"NoSuchTank", 9, water_none, true},
                                           TankCellCase{"NoTank", 0, water_pond, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Zoo, PoolWaterGetsItsSurfaceWhenAsked) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 6, 6));
    FakeWater water(zoo);
    zoo.set_water_kind({2, 1, 3, 2}, water_pool, 1, 950);
    // x 2 is covered by the surface at 950 (height -10); x 3 is not and gets -20.
    EXPECT_EQ(water.drawn, (std::vector<std::string>{"2,1=-100", "2,2=-100", "3,1=-200", "3,2=-200"}));
    water.drawn.clear();
    // Level 944 would be height -16, yet -20 is drawn: without a surface at the cell the height is
    // fixed and does not follow the level.
    zoo.set_water_kind({2, 1, 2, 1}, water_pool, 1, 944); // no surface at that level
    EXPECT_EQ(water.drawn, (std::vector<std::string>{"2,1=-200"}));
    water.drawn.clear();
    zoo.set_water_kind({2, 1, 3, 2}, water_pool, 0, 950); // not asked
    zoo.set_water_kind({2, 1, 3, 2}, water_pond, 1, 950); // not pool water
    EXPECT_TRUE(water.drawn.empty());
}

// Field writers

TEST(Zoo, WritersTouchOnlyTheRectangleOnTheMap) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 4, 4));
    zoo.set_cell_kind({-10, 2, 1, 100}, cell_blocked); // clipped to x 0..1, z 2..3
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(zoo.cell(x, z)->kind(), x <= 1 && z >= 2 ? cell_blocked : cell_free) << x << "," << z;
    // A rectangle wholly off the map writes nothing. This differs from the corner height queries
    // above, which fall back to the nearest corner.
    zoo.set_cell_kind({10, 10, 20, 20}, cell_blocked); // wholly off the map
    zoo.set_cell_kind({3, 3, 2, 2}, cell_blocked);     // empty
    EXPECT_EQ(zoo.cell(3, 3)->kind(), cell_free);
}

// The setters share one signature, so a pointer to the member function and the bit it owns are
// enough to test them all with one body.
struct FlagSetterCase {
    const char* name;
    void (Zoo::*setter)(CellRect, int);
    uint16_t flag;
};

class ZooFlagSetters : public ::testing::TestWithParam<FlagSetterCase> {};

TEST_P(ZooFlagSetters, WriteOnlyTheirBit) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 3, 3));
    ZooCell& c = *zoo.cell(1, 1);
    // Word 6 holds the flags. Starting from all ones shows any bit that is cleared by mistake.
    c.words[6] = 0xFFFF;
    (zoo.*GetParam().setter)({1, 1, 1, 1}, 2); // value & 1 = 0
    EXPECT_EQ(c.flags(), static_cast<uint16_t>(0xFFFF & ~GetParam().flag));
    (zoo.*GetParam().setter)({0, 0, 2, 2}, 1);
    EXPECT_EQ(c.flags(), 0xFFFF);
    // The opposite check, on a cell that had only its two starting flags: setting adds the one bit
    // and nothing else.
    EXPECT_EQ(zoo.cell(0, 0)->flags(), cell_animal_passable | cell_animal_passable2 | GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(Table, ZooFlagSetters,
                         ::testing::Values(FlagSetterCase{"fence", &Zoo::set_fence_flag, cell_fence},
                                           FlagSetterCase{"wall", &Zoo::set_wall_footprint_flag, cell_wall_footprint},
                                           FlagSetterCase{"barrier", &Zoo::set_cage_barrier_flag, cell_cage_barrier},
                                           FlagSetterCase{"arch", &Zoo::set_class37_flag, cell_arch_footprint},
                                           FlagSetterCase{"type1", &Zoo::set_type_flag1, cell_type_flag1},
                                           FlagSetterCase{"type2", &Zoo::set_type_flag2, cell_type_flag2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Zoo, CornerLockHonoursMapAndClipBounds) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 6, 6));
    // The four values after the lock value are clip bounds. Zeros for the upper ones mean no
    // limit, so the whole map is locked, and the part of the rectangle off the map is ignored.
    zoo.set_corner_lock({-3, -3, 100, 100}, 1, 0, 0, 0, 0);
    for (int z = 0; z <= 6; ++z)
        for (int x = 0; x <= 6; ++x) ASSERT_TRUE(zoo.corner(x, z)->is_locked());
    // The mask leaves out 0x80, the lock bit, to compare the remaining bits.
    EXPECT_EQ(zoo.corner(1, 1)->flags & 0x7F, 0x41);  // terrain and editable bits kept
    zoo.set_corner_lock({0, 0, 6, 6}, 0, 2, 3, 4, 0); // x 2..4, z from 3 (no upper z bound)
    for (int z = 0; z <= 6; ++z)
        for (int x = 0; x <= 6; ++x) {
            bool cleared = x >= 2 && x <= 4 && z >= 3;
            EXPECT_EQ(zoo.corner(x, z)->is_locked(), !cleared) << x << "," << z;
        }
    // The answer is yes although most corners are locked by now and the range runs far past the
    // map.
    EXPECT_TRUE(zoo.can_set_corner_lock(0, 0, 100, 100));
}

struct UnitCellCase {
    uint8_t before;
    uint8_t occupied;
    uint8_t free;
};

// An arriving unit turns a free or walkable cell into its unit variant, and a leaving one turns it
// back. Doing either twice changes nothing more. A blocked cell does not stay blocked: it is
// treated as free ground in both directions.
TEST(Zoo, FlagUnitCells) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 8, 1));
    const UnitCellCase cases[] = {{cell_free, cell_free_unit, cell_free},
                                  {cell_free_unit, cell_free_unit, cell_free},
                                  {cell_walkable, cell_walkable_unit, cell_walkable},
                                  {cell_walkable_unit, cell_walkable_unit, cell_walkable},
                                  {cell_blocked, cell_free_unit, cell_free},
                                  {cell_blocked_second, cell_free_unit, cell_free}};
    for (const UnitCellCase& c : cases) {
        zoo.set_cell_kind({0, 0, 0, 0}, c.before);
        zoo.flag_unit_cells({0, 0, 0, 0}, 1, 0);
        EXPECT_EQ(zoo.cell(0, 0)->kind(), c.occupied) << int(c.before);
        // The kind is set again because the first call changed it. Both directions are meant to
        // start from the same kind.
        zoo.set_cell_kind({0, 0, 0, 0}, c.before);
        zoo.flag_unit_cells({0, 0, 0, 0}, 0, 0);
        EXPECT_EQ(zoo.cell(0, 0)->kind(), c.free) << int(c.before);
    }
}

TEST(Zoo, FlagUnitCellsSkipsFencesWallsAndOtherTanks) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 4, 1));
    zoo.set_fence_flag({0, 0, 0, 0}, 1);
    zoo.set_wall_footprint_flag({1, 0, 1, 0}, 1);
    zoo.cell(2, 0)->set_tank_id(3);
    zoo.cell(3, 0)->set_tank_id(4);
    // With tank 3 given, the cell of tank 4 is skipped. Cells with a fence or wall footprint are
    // skipped regardless of the tank.
    zoo.flag_unit_cells({-2, -2, 10, 10}, 1, 3);
    EXPECT_EQ(zoo.cell(0, 0)->kind(), cell_free);
    EXPECT_EQ(zoo.cell(1, 0)->kind(), cell_free);
    EXPECT_EQ(zoo.cell(2, 0)->kind(), cell_free_unit);
    EXPECT_EQ(zoo.cell(3, 0)->kind(), cell_free);
    // Tank 0 means no restriction, so the cell of tank 4 is now flagged as well, while the fence
    // still keeps cell 0 out.
    zoo.flag_unit_cells({0, 0, 3, 0}, 1, 0);
    EXPECT_EQ(zoo.cell(3, 0)->kind(), cell_free_unit);
    EXPECT_EQ(zoo.cell(0, 0)->kind(), cell_free);
}

TEST(Zoo, InnerArea) {
    Zoo zoo;
    ZooSettings saved = zoo_settings;
    zoo_settings.border_size = 8;
    ASSERT_TRUE(zoo.init(nullptr, 1, 40, 20));
    // The border is taken off each side once: 40 - 8 = 32 and 20 - 8 = 12.
    EXPECT_EQ(zoo.inner_area(), 32 * 12);
    ASSERT_TRUE(zoo.init(nullptr, 1, 8, 40));
    EXPECT_EQ(zoo.inner_area(), 0);
    // 7 - 8 would be negative. The area is held at 0, so callers never get a negative count.
    ASSERT_TRUE(zoo.init(nullptr, 1, 40, 7));
    EXPECT_EQ(zoo.inner_area(), 0);
    zoo_settings = saved;
}

// Cells and corners on disk

TEST(ZooCell, BytesAreLittleEndianWords) {
    ZooCell c{};
    // Gives each word different high and low bytes, with the top bit set in every second one. Word
    // 1 is 0x0204 + 0x8000 = 0x8204, so its high byte 0x82 must come out as byte 3.
    for (int i = 0; i < 7; ++i) c.words[i] = static_cast<uint16_t>(0x0102 * (i + 1) + 0x8000 * (i & 1));
    ByteWriter out;
    c.write(out);
    const std::vector<uint8_t>& bytes = out.buffer();
    ASSERT_EQ(bytes.size(), static_cast<size_t>(ZooCell::disk_size));
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[3], 0x82);
    ZooCell back{};
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_TRUE(back.read(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(std::memcmp(back.words, c.words, sizeof c.words), 0);
}

// A cell or corner cut short by the end of the data is a read error and leaves the record as it was.
TEST(ZooCell, CellsAndCornersCutShortAreNotRead) {
    // One byte short of a full cell, so the first six words could be read. They still must not
    // reach the cell.
    std::vector<uint8_t> bytes(ZooCell::disk_size - 1, 0xAB);
    ZooCell cell{};
    cell.reset();
    ZooCell before = cell;
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(cell.read(in));
    // The reader remembers the failure too, so a caller can check once after reading many records.
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(std::memcmp(cell.words, before.words, sizeof cell.words), 0);

    ZooCorner corner{3.0f, 0x41};
    // Four of the five bytes would be enough for the height, yet neither field may change when the
    // flags byte is missing.
    ByteReader four(bytes.data(), ZooCorner::disk_size - 1);
    EXPECT_FALSE(corner.read(four));
    EXPECT_EQ(corner.height, 3.0f);
    EXPECT_EQ(corner.flags, 0x41);
}

TEST(ZooCell, FieldWritersKeepTheOtherBits) {
    ZooCell c{};
    for (uint16_t& w : c.words) w = 0xFFFF;
    c.set_road_tile_id(0);
    c.set_kind(cell_free);
    c.set_water_kind(water_none);
    c.set_water_level(0);
    c.set_cage_id(0);
    c.set_tank_id(0);
    // Ids and the water level use 15 bits, so bit 15 stays set in words 0, 2, 4 and 5. Word 1
    // loses its low five bits to the kind and water kind together. Words 3 and 6 are not written
    // by these calls.
    const uint16_t expected[7] = {0x8000, 0xFFE0, 0x8000, 0xFFFF, 0x8000, 0x8000, 0xFFFF};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.words[i], expected[i]) << "word " << i;
    c.set_road_tile_id(0xFFFF); // only 15 bits
    EXPECT_EQ(c.road_tile_id(), 0x7FFF);
    EXPECT_EQ(c.words[0], 0xFFFF);
}

TEST(ZooCell, ResetKeepsUnusedBitsAndTheItemFlags) {
    ZooCell c{};
    for (uint16_t& w : c.words) w = 0xFFFF;
    c.reset();
    EXPECT_EQ(c.words[0], 0x8000);
    EXPECT_EQ(c.words[1], 0xFFE0);
    EXPECT_EQ(c.water_level(), zoo_no_water_level);
    EXPECT_EQ(c.words[2] & 0x8000, 0x8000);
    EXPECT_EQ(c.words[5], 0x8000);
    // Starting from all ones, only the levelled and item water flags survive the reset. The two
    // animal bits are switched on in any case, as on a new map.
    EXPECT_EQ(c.flags(), cell_levelled | cell_item_water | cell_animal_passable | cell_animal_passable2);
}

TEST(ZooCorner, FiveBytes) {
    ZooCorner c{-12.5f, 0xC1};
    ByteWriter out;
    c.write(out);
    const std::vector<uint8_t>& bytes = out.buffer();
    ASSERT_EQ(bytes.size(), static_cast<size_t>(ZooCorner::disk_size));
    // The height is written with its low byte first, so its top byte 0xC1 comes fourth. The flags
    // byte happens to be 0xC1 as well, and the 0x48 before them confirms the order.
    EXPECT_EQ(bytes[3], 0xC1); // -12.5f = 0xC1480000
    EXPECT_EQ(bytes[2], 0x48);
    EXPECT_EQ(bytes[4], 0xC1);
    ZooCorner back{};
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_TRUE(back.read(in));
    EXPECT_EQ(back.height, -12.5f);
    // 0xC1 is 0x80 for locked, 0x40 for editable and 1 for the terrain.
    EXPECT_EQ(back.terrain_id(), 1);
    EXPECT_TRUE(back.is_editable());
    EXPECT_TRUE(back.is_locked());
}

// Passability for a model

class ZooPassability : public ::testing::Test {
protected:
    // Record numbers start at 1. Each model has its own subspecies, so a query by subspecies and
    // variant finds exactly one of them, and 99 finds none.
    void SetUp() override {
        ASSERT_TRUE(zoo.init(nullptr, 1, 4, 4));
        model_species_res.init_records(4);
        // 1: ordinary land animal (subspecies 10), 2: reads the second bit (11), 3: marine (12),
        // 4: amphibious wading up to 2 cells deep (13).
        set(1, 10, 0, 0, 0, 0);
        set(2, 11, 1, 0, 0, 0);
        set(3, 12, 0, 1, 0, 0);
        set(4, 13, 0, 0, 1, 2);
    }
    // The species table is global and must be emptied for the tests that follow.
    void TearDown() override { model_species_res.deinit(); }
    void set(int i, int16_t subspecies, uint8_t first, uint8_t marine, uint8_t amphibious, int16_t depth_cells) {
        SpeciesModelInfo& m = *model_species_res.get(i);
        m.subspecies = subspecies;
        m.gender = 'm';
        m.variant = 'A';
        m.first_flag = first;
        m.marine = marine;
        m.amphibious = amphibious;
        // Entry 2 of the sizes holds the wading depth in cells, of 32 world units each.
        m.sizes[2] = depth_cells;
    }
    // Builds a cell off the map from plain heights, adding the level offset itself. The reset
    // comes first because it writes the flags and water level that are then replaced. A dry cell
    // keeps the level that stands for no water.
    ZooCell cell(uint16_t flags, uint8_t water, int water_height, int ground_height) {
        ZooCell c{};
        c.reset();
        c.words[6] = flags;
        c.set_water_kind(water);
        if (water) c.set_water_level(static_cast<uint16_t>(water_height + zoo_level_offset));
        c.set_ground_level(static_cast<uint16_t>(ground_height + zoo_level_offset));
        return c;
    }
    Zoo zoo;
};

TEST_F(ZooPassability, ByModelFlags) {
    const ZooCell bit0 = cell(cell_animal_passable, water_none, 0, 0);
    const ZooCell bit1 = cell(cell_animal_passable2, water_none, 0, 0);
    // Neither animal bit is set, so only an animal that may use the water itself can pass here.
    const ZooCell pool_closed = cell(0, water_pool, 0, -100);
    struct Case {
        const ZooCell* c;
        uint16_t subspecies;
        int expected;
    } cases[] = {
        {&bit0, 10, 1},        {&bit1, 10, 0},                 // ordinary animals read bit 0
        {&bit0, 11, 0},        {&bit1, 11, 1},                 // the first flag reads bit 1
        {&pool_closed, 12, 1},                                 // marine animals swim in pool water
        {&pool_closed, 10, 0}, {&bit1, 99, 0}, {&bit0, 99, 1}, // no model: the ordinary rule
    };
    for (const Case& k : cases)
        EXPECT_EQ(zoo.is_cell_passable_for_model(*k.c, k.subspecies, 'A'), k.expected) << k.subspecies;
    // The variant letter must match exactly: 'a' finds no model of subspecies 11.
    EXPECT_EQ(zoo.is_cell_passable_for_model(bit1, 11, 'a'), 0);
}

TEST_F(ZooPassability, AmphibiousDepthLimit) {
    // Limit 2 cells = 64 world units: water 64 deep passes, 63 deep falls back to bit 0.
    EXPECT_EQ(zoo.is_cell_passable_for_model(cell(0, water_pond, -36, -100), 13, 'A'), 1);
    // -37 - (-100) = 63, one unit less than the limit of 64.
    EXPECT_EQ(zoo.is_cell_passable_for_model(cell(0, water_pond, -37, -100), 13, 'A'), 0);
    EXPECT_EQ(zoo.is_cell_passable_for_model(cell(cell_animal_passable, water_pond, -37, -100), 13, 'A'), 1);
    // On dry ground the amphibious model reads bit 0 like an ordinary animal. Bit 1 alone does not
    // let it in.
    EXPECT_EQ(zoo.is_cell_passable_for_model(cell(cell_animal_passable2, water_none, 0, 0), 13, 'A'), 0);
}

} // namespace

namespace {

TEST(ZooList, AddsNumbersAndClears) {
    ZooList list;
    Zoo* a = list.add("ZOO\\First.ZOO", 3, 16, 16);
    Zoo* b = list.add(nullptr, 4, 8, 24);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Zoo ids start at 1 and follow the order of adding. 0 names no zoo, and the lookups below
    // answer null for it.
    EXPECT_EQ(a->zoo_id, 1);
    EXPECT_EQ(b->zoo_id, 2);
    EXPECT_STREQ(a->name, "First");
    EXPECT_EQ(b->group_id, 4);
    EXPECT_EQ(b->depth, 24);
    EXPECT_EQ(list.add(nullptr, 1, 0, 8), nullptr); // a size the map refuses adds nothing
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.zoo(2), b);
    EXPECT_EQ(list.zoo(0), nullptr);
    EXPECT_EQ(list.zoo(3), nullptr);
    // The refused zoo used up no number, so the next one gets 3.
    EXPECT_EQ(list.add(nullptr, 1, 4, 4)->zoo_id, 3);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.zoo(1), nullptr);
}

} // namespace
