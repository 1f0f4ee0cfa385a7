// Single sections from hand-made bytes, and the finishing steps of whole maps: the cases where a reader
// must get the format exactly right.
#include "data/park/item_codes.h"
#include "game/economy/firm.h"
#include "platform/byte_stream.h"
#include "tests/game/zoomap/map_fixture.h"
#include "world/items/item.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/rides/boat_lake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace test {
namespace {

using S = ZooMapSection;

class Sections : public MapPark {
protected:
    Zoo& new_zoo(int w, int d) { return *zoo_list.add("ZOO\\TEST.ZOO", 1, w, d); }
    static void name(ByteWriter& out, const char* text, size_t n) { out.fixed_string(text, n); }
    // One I2 (version 13) record: name, orientation, x, z, open flag.
    static void item_i2(ByteWriter& out, const char* item, int x, int z, uint8_t open = 0) {
        out.u8(1);
        name(out, item, 33);
        out.i8(0);
        out.u16(static_cast<uint16_t>(x));
        out.u16(static_cast<uint16_t>(z));
        out.u8(open);
    }
};

TEST_F(Sections, RoadIndexZeroOnEveryCellRemovesEveryRoad) {
    Zoo& zoo = new_zoo(8, 8);
    for (int x = 0; x < 8; x += 4) zoo.set_road(x, 0, 1);
    ASSERT_EQ(zoo.road_type(*zoo.cell(5, 1)), 1);
    ByteWriter g1;
    g1.u16(1);
    name(g1, "RoadAll", 25);
    g1.zeros(8 * 8 * 2);
    ASSERT_TRUE(read_section(zoo, S::G1, g1.take())) << problem;
    for (int x = 0; x < 8; ++x)
        for (int z = 0; z < 8; ++z) EXPECT_EQ(zoo.cell(x, z)->road_tile_id(), 0) << x << "," << z;
    for (int32_t id = 1; id <= zoo.road_tiles.slot_count(); ++id) EXPECT_EQ(zoo.road_tiles.tile(id), nullptr);
}

TEST_F(Sections, UnknownRoadNameLaysRoadTypeOne) {
    Zoo& zoo = new_zoo(4, 4);
    ByteWriter g1;
    g1.u16(1);
    name(g1, "Cobbles", 25);
    for (int i = 0; i < 16; ++i) g1.u16(1);
    ASSERT_TRUE(read_section(zoo, S::G1, g1.take())) << problem;
    EXPECT_EQ(zoo.road_type(*zoo.cell(2, 2)), 1);
}

// A 20 x 20 grid of 400 cells: the outside layer of G3 as runs, after an empty road part and letters.
TEST_F(Sections, RunCountZeroCoversTwoHundredFiftySixCellsAndRunsCrossColumns) {
    Zoo& zoo = new_zoo(20, 20);
    ByteWriter g3;
    g3.u16(0);
    g3.zeros(20 * 20 * 2);
    g3.u8('a'), g3.u8(0), g3.u8('b'), g3.u8(144); // letters: 256 + 144
    g3.u8(1), g3.u8(0);                           // outside: 256 cells, then
    g3.u8(0), g3.u8(19);                          // 19 inside, running from column 12 into column 13
    g3.u8(1), g3.u8(125);                         // and the rest outside
    ASSERT_TRUE(read_section(zoo, S::G3, g3.take())) << problem;
    // Cell k of the grid order is (k / 20, k % 20).
    EXPECT_TRUE(zoo.cell(12, 15)->has_flag(cell_outside_area));  // cell 255
    EXPECT_FALSE(zoo.cell(12, 16)->has_flag(cell_outside_area)); // cell 256
    EXPECT_FALSE(zoo.cell(13, 14)->has_flag(cell_outside_area)); // cell 274
    EXPECT_TRUE(zoo.cell(13, 15)->has_flag(cell_outside_area));  // cell 275
    EXPECT_TRUE(zoo.cell(19, 19)->has_flag(cell_outside_area));
}

TEST_F(Sections, WaterLayersKeepTheOtherBitsOfTheirWords) {
    Zoo& zoo = new_zoo(2, 2);
    zoo.cell(1, 1)->set_kind(cell_blocked);
    zoo.cell(1, 1)->words[2] |= 0x8000;
    ByteWriter g5;
    g5.u16(0);
    g5.zeros(2 * 2 * 2);
    g5.u8(0), g5.u8(4);       // letters
    g5.u8(0), g5.u8(4);       // outside
    g5.u8(0xFE), g5.u8(4);    // water kind: the low two bits
    g5.u16(0xFFFF), g5.u8(4); // water level: the low 15 bits
    ASSERT_TRUE(read_section(zoo, S::G5, g5.take())) << problem;
    const ZooCell& c = *zoo.cell(1, 1);
    EXPECT_EQ(c.water_kind(), 2);
    EXPECT_EQ(c.kind(), cell_blocked);
    EXPECT_EQ(c.water_level(), 0x7FFF);
    EXPECT_EQ(c.words[2] & 0x8000, 0x8000);
}

// A 1 x 1 map: C1 stores 3 x 3 records, of which only the four with even indices are corners.
TEST_F(Sections, DoubleCornerGridUsesEverySecondRecord) {
    Zoo& zoo = new_zoo(1, 1);
    ByteWriter c1;
    c1.u16(1);
    name(c1, "unused", 33);
    for (int gx = 0; gx <= 2; ++gx)
        for (int gz = 0; gz <= 2; ++gz) {
            const bool corner = gx % 2 == 0 && gz % 2 == 0;
            c1.u8(corner ? static_cast<uint8_t>(0xC0 | (gx + gz / 2 + 1)) : 9);
            c1.f32(corner ? static_cast<float>(10 * gx + gz) : -500.0f);
            c1.u8(corner ? 1 : 0);
        }
    ASSERT_TRUE(read_section(zoo, S::C1, c1.take())) << problem;
    EXPECT_FLOAT_EQ(zoo.corner(0, 0)->height, 0.0f);
    EXPECT_FLOAT_EQ(zoo.corner(0, 1)->height, 2.0f);
    EXPECT_FLOAT_EQ(zoo.corner(1, 0)->height, 20.0f);
    EXPECT_FLOAT_EQ(zoo.corner(1, 1)->height, 22.0f);
    EXPECT_EQ(zoo.corner(1, 1)->terrain_id(), 4); // the byte's low six bits, as stored
    EXPECT_TRUE(zoo.corner(1, 1)->is_editable());
}

TEST_F(Sections, CornerIndexZeroLeavesItsCornerAndUnknownTerrainIsOne) {
    Zoo& zoo = new_zoo(1, 1);
    ByteWriter c2;
    c2.u16(2);
    name(c2, "DIRT", 33);
    name(c2, "Lava", 33);
    const uint8_t index[4] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) c2.u8(index[i]), c2.f32(5.0f + static_cast<float>(i)), c2.u8(0);
    ASSERT_TRUE(read_section(zoo, S::C2, c2.take())) << problem;
    EXPECT_EQ(zoo.corner(0, 0)->terrain_id(), 2);
    EXPECT_EQ(zoo.corner(0, 1)->terrain_id(), 1);
    EXPECT_FLOAT_EQ(zoo.corner(1, 0)->height, 0.0f); // index 0: the record names nothing
    EXPECT_FLOAT_EQ(zoo.corner(1, 1)->height, 8.0f);
    EXPECT_FALSE(zoo.corner(1, 1)->is_editable());
}

TEST_F(Sections, OldWallNamesAreReplacedOnlyInTheirOwnCase) {
    Zoo& zoo = new_zoo(8, 8);
    ByteWriter i2;
    item_i2(i2, "qx_wall2b", 1, 1);
    item_i2(i2, "QX_WALL2B", 3, 3);
    i2.u8(0);
    ASSERT_TRUE(read_section(zoo, S::I2, i2.take())) << problem;
    const std::vector<Item*> walls = items_of(zoo, map_wall);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0]->x, 1);
}

// A name that fills its whole field has no terminator: it ends at the field's last byte, so that the first
// 32 characters are what is looked up.
TEST_F(Sections, NameFillingItsFieldEndsAtItsLastByte) {
    const std::string long_name(32, 'L');
    std::strcpy(item_res.get_item_info(map_painted)->name, long_name.c_str());
    Zoo& zoo = new_zoo(4, 4);
    ByteWriter i2;
    i2.u8(1);
    i2.fixed_string((long_name + "Z").c_str(), 33);
    i2.i8(0), i2.u16(2), i2.u16(2), i2.u8(0);
    i2.u8(0);
    ASSERT_TRUE(read_section(zoo, S::I2, i2.take())) << problem;
    ASSERT_EQ(items_of(zoo, map_painted).size(), 1u);
    EXPECT_EQ(items_of(zoo, map_painted)[0]->x, 2);
}

struct VariantRow {
    const char* name;
    int16_t stored;
    uint16_t expected;
};

class TextureVariant : public Sections, public ::testing::WithParamInterface<VariantRow> {};

// An I4 (version 16) record of an item whose record has 4 texture variants.
TEST_P(TextureVariant, IsClampedToTheRecordsVariants) {
    Zoo& zoo = new_zoo(4, 4);
    ByteWriter i4;
    i4.u8(1);
    name(i4, "PAINTED_SIGN", 33);
    i4.i8(0), i4.u16(1), i4.u16(1), i4.f32(0.0f), i4.i16(GetParam().stored), i4.u8(0);
    i4.u8(0);
    ASSERT_TRUE(read_section(zoo, S::I4, i4.take())) << problem;
    ASSERT_EQ(items_of(zoo, map_painted).size(), 1u);
    EXPECT_EQ(items_of(zoo, map_painted)[0]->texture_variant, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureVariant,
                         ::testing::Values(VariantRow{"above_the_count", 9, 4}, VariantRow{"negative", -3, 0},
                                           VariantRow{"within", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Land food (class 15) and the tanks' food (class 43) start with their servings; other items have none.
TEST_F(Sections, FoodAmountGoesToLandAndTankFoodButNeverToARideOfVersionThirteen) {
    item_constants.food_servings = 4;
    Zoo& zoo = new_zoo(16, 16);
    item_res.get_item_info(map_lake)->item_class = 15;
    item_res.get_item_info(map_flower)->item_class = item_class_water_item;
    ByteWriter i2;
    item_i2(i2, "HAY", 1, 1);
    item_i2(i2, "BOAT_LAKE", 4, 4);
    item_i2(i2, "FLOWER_BED", 14, 14);
    item_i2(i2, "PARK_BENCH", 1, 14);
    i2.u8(0);
    ASSERT_TRUE(read_section(zoo, S::I2, i2.take())) << problem;
    EXPECT_EQ(items_of(zoo, map_hay)[0]->portions, 4);
    EXPECT_EQ(items_of(zoo, map_lake)[0]->portions, 0);
    ASSERT_EQ(items_of(zoo, map_flower).size(), 1u);
    EXPECT_EQ(items_of(zoo, map_flower)[0]->portions, 4);
    ASSERT_EQ(items_of(zoo, map_bench).size(), 1u);
    EXPECT_EQ(items_of(zoo, map_bench)[0]->portions, 0);
    item_constants = ItemConstants();
}

// A tank record of cells that are all 0 makes a tank that owns no cell (and that the recalculation of its
// change of type then drops, holding no water); the record after it is read in step.
TEST_F(Sections, TankWithZeroCellsOwnsNoCellAndTheNextRecordStaysInStep) {
    Zoo& zoo = new_zoo(8, 8);
    for (int x = 5; x <= 7; ++x)
        for (int z = 5; z <= 7; ++z) {
            zoo.cell(x, z)->set_water_kind(water_pool);
            zoo.cell(x, z)->set_water_level(900);
        }
    ByteWriter k;
    auto record = [&](int x1, int z1, int x2, int z2, uint8_t cell, uint8_t state) {
        k.u8(1);
        name(k, "NO_LOOK", 33);
        k.u16(1), k.u16(static_cast<uint16_t>(x1)), k.u16(static_cast<uint16_t>(z1)), k.u16(static_cast<uint16_t>(x2));
        k.u16(static_cast<uint16_t>(z2));
        k.zeros(16);
        k.u16(static_cast<uint16_t>(x1)), k.u16(static_cast<uint16_t>(z1)), k.u8(0);
        k.zeros(8);
        k.u8(state), k.f32(1.5f), k.u16(0);
        for (int i = 0; i < (x2 - x1 + 1) * (z2 - z1 + 1); ++i) k.u8(cell);
        k.u32(0);
    };
    record(1, 1, 3, 3, 0, 7);
    record(5, 5, 7, 7, 1, 9);
    k.u8(0);
    ASSERT_TRUE(read_section(zoo, S::K, k.take())) << problem;
    for (int x = 0; x <= 4; ++x)
        for (int z = 0; z <= 4; ++z) EXPECT_EQ(zoo.cell(x, z)->tank_id(), 0);
    ASSERT_EQ(zoo.tanks.used_count(), 1);
    const uint16_t id = zoo.cell(6, 6)->tank_id();
    ASSERT_NE(zoo.tanks.get(id), nullptr);
    EXPECT_EQ(zoo.tanks.get(id)->reserved_byte, 9);
    EXPECT_EQ(zoo.tanks.get(id)->x1, 5);
}

TEST_F(Sections, TankCellsAreReadRowByRowAlongX) {
    Zoo& zoo = new_zoo(8, 8);
    ByteWriter k;
    k.u8(1);
    name(k, "NO_LOOK", 33);
    k.u16(1), k.u16(1), k.u16(1), k.u16(3), k.u16(2); // x 1..3, z 1..2
    k.zeros(16);
    k.u16(1), k.u16(1), k.u8(0);
    k.zeros(8);
    k.u8(0), k.f32(0.0f), k.u16(0);
    const uint8_t cells[6] = {1, 0, 0, 0, 0, 1}; // z = 1: x 1..3, then z = 2: x 1..3
    k.bytes(cells, 6);
    k.u32(0);
    k.u8(0);
    ASSERT_TRUE(read_section(zoo, S::K, k.take())) << problem;
    EXPECT_EQ(zoo.cell(1, 1)->tank_id(), 1);
    EXPECT_EQ(zoo.cell(3, 2)->tank_id(), 1);
    EXPECT_EQ(zoo.cell(2, 1)->tank_id(), 0);
    EXPECT_EQ(zoo.cell(1, 2)->tank_id(), 0);
}

struct StepRow {
    int version;
    int steps;
};

class Steps : public MapPark, public ::testing::WithParamInterface<StepRow> {};

TEST_P(Steps, OneLoadingStepPerSection) {
    ASSERT_NE(load(flat_map(8, 8), GetParam().version), nullptr) << problem;
    EXPECT_EQ(steps.steps, GetParam().steps);
    EXPECT_EQ(steps.rebuilds, 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, Steps,
                         ::testing::Values(StepRow{4, 9}, StepRow{5, 11}, StepRow{12, 11}, StepRow{13, 12},
                                           StepRow{24, 12}, StepRow{25, 13}, StepRow{26, 13}, StepRow{0, 0},
                                           StepRow{27, 0}),
                         [](const auto& info) { return "version_" + std::to_string(info.param.version); });

TEST_F(Sections, VersionOutsideTheRangeYieldsAnEmptyZooOfTheHeadersSize) {
    tools::ZooMapSource m = flat_map(12, 9);
    m.items.push_back({"FLOWER_BED", "", 0, 1, 1});
    for (int version : {0, 27}) {
        Zoo* zoo = load(m, version);
        ASSERT_NE(zoo, nullptr) << problem;
        EXPECT_EQ(zoo->width, 12);
        EXPECT_EQ(zoo->depth, 9);
        EXPECT_EQ(zoo->item_count(0) + zoo->item_count(1), 0);
    }
}

TEST_F(Sections, BorderCornersEndAtHeightZeroWithTheirTerrain) {
    tools::ZooMapSource m = flat_map(6, 6);
    for (float& h : m.corner_height) h = 50.0f;
    for (uint8_t& t : m.corner_terrain) t = 2;
    Zoo* zoo = load(m, 26);
    ASSERT_NE(zoo, nullptr) << problem;
    for (int i = 0; i <= 6; ++i) {
        for (auto [x, z] : {std::pair{i, 0}, std::pair{i, 6}, std::pair{0, i}, std::pair{6, i}}) {
            EXPECT_FLOAT_EQ(zoo->corner(x, z)->height, 0.0f) << x << "," << z;
            EXPECT_EQ(zoo->corner(x, z)->terrain_id(), 2);
        }
    }
    EXPECT_FLOAT_EQ(zoo->corner(3, 3)->height, 50.0f);
}

// Version 20 keeps the outside bits its grid holds; version 19 has none and they are computed (with no
// entrance in the park, no cell is outside).
TEST_F(Sections, OutsideAreaIsRecomputedBelowVersionTwenty) {
    tools::ZooMapSource m = flat_map(8, 8);
    for (uint8_t& o : m.outside) o = 1;
    Zoo* v20 = load(m, 20);
    ASSERT_NE(v20, nullptr) << problem;
    EXPECT_TRUE(v20->cell(4, 4)->has_flag(cell_outside_area));
    Zoo* v19 = load(m, 19);
    ASSERT_NE(v19, nullptr) << problem;
    EXPECT_FALSE(v19->cell(4, 4)->has_flag(cell_outside_area));
}

// The road strips take their area from their tiles once the outside layer is read: a row of three tiles
// whose first lies outside the fence is mixed, a row wholly outside is outside, a row wholly inside is
// inside. Road searches kept to the inside or the outside skip a mixed strip, so a strip left "inside"
// until a save was loaded sent the visitors other ways after the load.
TEST_F(Sections, RoadStripsAcrossTheFenceAreMixedOnceTheOutsideIsRead) {
    // Three rows of three tiles, apart: z 0 with its first tile outside, z 8 wholly outside, z 16 inside.
    tools::ZooMapSource m = flat_map(12, 20);
    m.road_names = {"RoadAll"};
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 20; ++z) {
            if (z % 8 < 4) m.roads[m.cell_index(x, z)] = 1;
            m.outside[m.cell_index(x, z)] = (z < 4 && x < 4) || (z >= 8 && z < 12) ? 1 : 0;
        }
    Zoo* zoo = load(m, 26);
    ASSERT_NE(zoo, nullptr) << problem;
    const struct {
        int z;
        uint8_t area;
    } rows[] = {{0, RoadTile::area_mixed}, {8, RoadTile::area_outside}, {16, RoadTile::area_inside}};
    for (const auto& row : rows) {
        const RoadNode* node = zoo->road_network.node_at(8, row.z);
        ASSERT_NE(node, nullptr) << row.z;
        EXPECT_EQ(node, zoo->road_network.node_at(0, row.z)) << "one strip along the row at z " << row.z;
        EXPECT_EQ(node->area, row.area) << row.z;
    }
}

// A lake with a complete route of five tiles whose item asks to be open; the open flag exists only from
// version 13, and a lake whose route is broken stays closed with its flag cleared.
TEST_F(Sections, BoatLakeOpensFromItsFlagOnlyWithACompleteRoute) {
    struct Row {
        const char* name;
        int version;
        bool broken;
        bool open;
    };
    for (const Row& r : {Row{"complete_route_v13", 13, false, true}, Row{"no_open_flag_v12", 12, false, false},
                         Row{"broken_route_v26", 26, true, false}}) {
        SCOPED_TRACE(r.name);
        tools::ZooMapSource m = flat_map(40, 40);
        m.items.push_back({"BOAT_LAKE", "", 0, 16, 16, 0, 0, 0, true});
        m.items.push_back({"PIER", "", 0, 6, 19});
        tools::ZooMapRide lake{16, 16, {{16, 8}, {8, 8}, {8, 16}, {8, 24}, {16, 24}}};
        if (r.broken) lake.points.erase(lake.points.begin() + 1);
        m.lakes.push_back(lake);
        Zoo* zoo = load(m, r.version);
        ASSERT_NE(zoo, nullptr) << problem;
        BoatLake* b = items_of(*zoo, map_lake)[0]->as_boat_lake();
        EXPECT_EQ(b->is_open(), r.open);
        EXPECT_EQ(b->route_complete != 0, !r.broken);
        EXPECT_EQ(b->dock_count(), 1);
        zoo_list.clear();
        firm_array.clear();
        item_array.clear();
    }
}

} // namespace
} // namespace test
