// Tank pieces: seated on the terrain without a tank, on their tank's ground and water once it holds them,
// wall pieces tilted along their length; the merged wall mesh reset only when a height changes; the
// piece's save record.
#include "world/items/tank/tank_item.h"

#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "render3d/scene/actor.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item_array.h"
#include "world/items/item_records.h"
#include "world/park/zoo.h"
#include "world/park_drawing_side.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// These numbers double as catalogue slots: make_piece_catalogue fills records 1 to 4 under them,
// and the builder is told to hold exactly four, so a new piece needs both a number here and a
// larger count there.
constexpr int16_t wall_info = 1, wall2_info = 2, water_line_info = 3, corner_info = 4;
constexpr uint16_t own_tank = 1;

// Each record is one cell deep and w cells long. The ground range holds all the corner heights the
// tests set, the widest being the slope cases, which run from -128 at corner 0 to 384 at corner
// 16.
void make_piece_catalogue() {
    const test::ItemCatalogueBuilder catalogue(300, 4, item_type_ground);
    auto set = [&](int16_t i, uint16_t type, const char* name, int16_t w) {
        ItemInfo& it = catalogue.item(i, name, item_class_tank, type, w, 1);
        it.min_ground_height = -960.0f;
        it.max_ground_height = 448.0f;
    };
    set(wall_info, item_type_tank_wall, "GLASS_2", 2);
    set(wall2_info, item_type_tank_wall2, "REEF_2", 2);
    set(water_line_info, item_type_water_level_piece, "WATER_LINE", 1);
    set(corner_info, item_type_tank_wall_part, "GLASS_C", 2);
}

// The counting drawing side is a member, so it is installed before SetUp places anything and stays
// until after TearDown. The catalogue must exist before a piece is added, since the item is built
// from its record.
class TankPieces : public ::testing::Test {
protected:
    // Static because the nested FenceMesh has no pointer to the fixture. It therefore outlives a
    // single test, and SetUp has to zero it.
    static inline int mesh_resets = 0;

    void SetUp() override {
        make_piece_catalogue();
        zoo = zoo_list.add(nullptr, 1, 16, 16);
        ASSERT_NE(zoo, nullptr);
        mesh_resets = 0;
    }
    void TearDown() override {
        // Items go first, while the zoo and the catalogue records they refer to by number still
        // exist.
        item_array.clear();
        zoo_list.clear();
        item_res.deinit();
    }

    // The park view's drawing, counting the drops of the merged fence mesh.
    struct FenceMesh : ParkDrawingSide {
        void reset_fence_mesh(Zoo&) override { ++mesh_resets; }
    } drawing;
    test::Installed<ParkDrawingSide> drawing_scope{drawing};

    // A new piece belongs to no tank and is seated on the terrain. A test that wants the tank's
    // rules sets tank_id afterwards and calls reseat, because setting the field alone moves
    // nothing.
    TankItem& piece(int16_t info, uint8_t orientation, int x, int y) {
        Item* it = item_array.item(
            item_array.add(zoo->zoo_id, info, orientation, static_cast<int16_t>(x), static_cast<int16_t>(y)));
        EXPECT_NE(it, nullptr);
        EXPECT_NE(it->as_tank_item(), nullptr);
        return *it->as_tank_item();
    }
    // Corners are grid points, one more than the cells in each direction, so both loops include
    // the upper bound.
    void set_corners(const std::function<float(int, int)>& height) {
        for (int cx = 0; cx <= zoo->width; ++cx)
            for (int cz = 0; cz <= zoo->depth; ++cz) zoo->corner(cx, cz)->height = height(cx, cz);
    }
    // This marks the cell, not the piece. A wall compares the ids of cells near its ends with its
    // own tank_id, so tests of the end rule need both.
    void set_tank(int x, int z, uint16_t tank) { zoo->cell(x, z)->set_tank_id(tank); }
    void whole_map_in_tank() {
        for (int x = 0; x < zoo->width; ++x)
            for (int z = 0; z < zoo->depth; ++z) set_tank(x, z, own_tank);
    }

    Zoo* zoo = nullptr;
};

TEST_F(TankPieces, PieceOfNoTankSitsOnTheTerrainLikeAnyItem) {
    set_corners([](int cx, int) { return cx >= 5 ? 40.0f : 0.0f; });
    TankItem& wall = piece(wall_info, 0, 4, 4);
    EXPECT_EQ(wall.tank_id, 0);
    // Corners 4, 5, 6 along x: 0, 40, 40 on both rows.
    EXPECT_FLOAT_EQ(wall.z, (0.0f + 40.0f + 40.0f) * 2.0f / 6.0f);
    // The ground does rise along the wall, but a piece without a tank stays level at the mean of
    // its six corners, about 26.67.
    EXPECT_FALSE(wall.item_flags & Item::flag_tilt);
}

struct SlopeCase {
    const char* label;
    int16_t info;
    uint8_t orientation;
    float tilt;
};

class SlopePieces : public TankPieces, public ::testing::WithParamInterface<SlopeCase> {};

// Corners 4, 5 and 6 along the wall stand at 0, 32 and 64. The height is the mean of the two ends,
// (0 + 64) / 2 = 32, and the tilt is rise over length, 64 / (2 cells * 32) = 1, a ratio and not an
// angle.
TEST_P(SlopePieces, WallTwoCellsLongOverZeroTo64StandsAt32WithUnitTilt) {
    const SlopeCase& c = GetParam();
    const bool along_x = c.orientation == 0 || c.orientation == 4;
    // The ground rises 32 a cell along the piece, from 0 at its first cell.
    set_corners([along_x](int cx, int cz) { return 32.0f * static_cast<float>((along_x ? cx : cz) - 4); });
    whole_map_in_tank();
    TankItem& wall = piece(c.info, c.orientation, 4, 4);
    // Guards the set-up: the piece must cover two cells along the axis that slopes, or the
    // expected numbers mean nothing.
    EXPECT_EQ(along_x ? wall.x2 - wall.x : wall.y2 - wall.y, 1);
    wall.tank_id = own_tank;
    wall.reseat();
    EXPECT_FLOAT_EQ(wall.z, 32.0f);
    EXPECT_FLOAT_EQ(wall.tilt, c.tilt);
    EXPECT_TRUE(wall.item_flags & Item::flag_tilt);
}

// Facings 4 and 6 lie on the same cells as 0 and 2 but look the other way, so the same slope gives
// the opposite sign while the height stays 32.
INSTANTIATE_TEST_SUITE_P(
    Table, SlopePieces,
    ::testing::Values(SlopeCase{"Facing0", wall_info, 0, 1.0f}, SlopeCase{"Facing4", wall_info, 4, -1.0f},
                      SlopeCase{"Facing2", wall_info, 2, 1.0f}, SlopeCase{"Facing6", wall_info, 6, -1.0f},
                      SlopeCase{"Reef0", wall2_info, 0, 1.0f}, SlopeCase{"Reef6", wall2_info, 6, -1.0f}),
    [](const auto& info) { return std::string(info.param.label); });

struct EndCase {
    const char* label;
    uint8_t orientation;
    uint16_t near_tank, far_tank; // tank of the cell two beyond each end
    float z, tilt;
};

class WallEnds : public TankPieces, public ::testing::WithParamInterface<EndCase> {};

// A wall from cell 4 to 5 on flat ground in its tank; the corner lines 3 and 7 (across the piece) stand at
// 40, so the cells just outside either end (3 and 6) average 20 while the piece's own corners stay 0.
TEST_P(WallEnds, EndBesideAnotherTankTakesTheHeightOfTheCellJustBeyondIt) {
    const EndCase& c = GetParam();
    const bool along_x = c.orientation == 0;
    set_corners([along_x](int cx, int cz) {
        int along = along_x ? cx : cz;
        return along == 3 || along == 7 ? 40.0f : 0.0f;
    });
    whole_map_in_tank();
    // Turns a distance along the wall into a cell, so one set of numbers serves both axes.
    auto cell = [along_x](int along) { return along_x ? std::pair{along, 4} : std::pair{4, along}; };
    // Cells 2 and 7 decide which rule applies, while the height comes from cells 3 and 6, which
    // stay in the wall's own tank in each case.
    set_tank(cell(2).first, cell(2).second, c.near_tank);
    set_tank(cell(7).first, cell(7).second, c.far_tank);
    TankItem& wall = piece(wall_info, c.orientation, 4, 4);
    wall.tank_id = own_tank;
    wall.reseat();
    EXPECT_FLOAT_EQ(wall.z, c.z);
    EXPECT_FLOAT_EQ(wall.tilt, c.tilt);
}

// With a foreign tank at the near end the ends stand at 20 and 0: height (20 + 0) / 2 = 10, tilt
// (0 - 20) / 64 = -0.3125. With both ends foreign they are level again at 20. Tank 0, a cell in no
// tank, counts as foreign too.
INSTANTIATE_TEST_SUITE_P(Table, WallEnds,
                         ::testing::Values(EndCase{"BothInOwnTank", 0, own_tank, own_tank, 0.0f, 0.0f},
                                           EndCase{"NearBesideOtherTank", 0, 2, own_tank, 10.0f, -0.3125f},
                                           EndCase{"FarBesideNoTank", 0, own_tank, 0, 10.0f, 0.3125f},
                                           EndCase{"BothBesideOthers", 0, 2, 3, 20.0f, 0.0f},
                                           EndCase{"FarBesideOtherAlongY", 2, own_tank, 2, 10.0f, 0.3125f},
                                           EndCase{"NearBesideOtherAlongY", 2, 0, own_tank, 10.0f, -0.3125f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TankPieces, EndsAtTheMapBorderKeepTheirCorners) {
    // Only the ends count: including middle corner 15 would give about 26.67 instead of 20. At the
    // far end there is no cell 16 to average, so corner 16 is used as it stands.
    set_corners([](int cx, int) { return cx == 15 || cx == 16 ? 40.0f : 0.0f; });
    TankItem& wall = piece(wall_info, 0, 14, 4); // cells 14 and 15: one beyond is off the map
    wall.tank_id = own_tank;
    wall.reseat();
    EXPECT_FLOAT_EQ(wall.z, 20.0f); // corners 14 (0) and 16 (40)
}

TEST_F(TankPieces, WaterLinePieceStands80BelowItsFirstCellsWater) {
    whole_map_in_tank();
    zoo->cell(4, 4)->set_water_level(900);
    // A decoy: taking the level from this cell would put the piece at -40.
    zoo->cell(5, 4)->set_water_level(1000);
    TankItem& line = piece(water_line_info, 0, 4, 4);
    line.tank_id = own_tank;
    line.reseat();
    // Water levels are stored 960 above the height they mean, so 900 is a surface at -60 and the
    // piece stands at -140.
    EXPECT_FLOAT_EQ(line.z, 900.0f - 960.0f - 80.0f);
}

TEST_F(TankPieces, OtherPieceStandsOnItsFirstCellOnly) {
    // The raised corner is one of the first cell's four, giving 20 / 4 = 5. The mean over all six
    // corners of both cells would be about 3.33, so the result tells the two rules apart.
    set_corners([](int cx, int cz) { return cx == 5 && cz == 5 ? 20.0f : 0.0f; });
    TankItem& corner = piece(corner_info, 0, 4, 4); // two cells: 4 and 5
    corner.tank_id = own_tank;
    corner.reseat();
    EXPECT_FLOAT_EQ(corner.z, 5.0f);
    EXPECT_FALSE(corner.item_flags & Item::flag_tilt);
}

TEST_F(TankPieces, WallMeshIsResetOnlyWhenTheHeightChanges) {
    whole_map_in_tank();
    TankItem& wall = piece(wall_info, 0, 4, 4);
    wall.tank_id = own_tank;
    // Drops whatever placing the wall counted, so the numbers below come from reseat alone.
    mesh_resets = 0;
    wall.reseat();
    EXPECT_EQ(mesh_resets, 0);
    // Changing the terrain does not touch the mesh by itself; the next reseat finds the wall at 0
    // instead of 16 and resets it once.
    set_corners([](int, int) { return 16.0f; });
    wall.reseat();
    EXPECT_EQ(mesh_resets, 1);
    wall.reseat();
    EXPECT_EQ(mesh_resets, 1);
    // Without its tank the piece seats on the terrain; the height is the same, so nothing is reset.
    wall.tank_id = 0;
    wall.reseat();
    EXPECT_EQ(mesh_resets, 1);
}

// A wall is drawn as part of the merged mesh, so releasing its models resets that mesh and leaves
// its actor alone. The corner piece has a model of its own: its actor goes and the count stays at
// 1.
TEST_F(TankPieces, WallPiecesLeaveTheirModelsToTheWallMesh) {
    TankItem& wall = piece(wall_info, 0, 4, 4);
    TankItem& corner = piece(corner_info, 0, 8, 4);
    // Both pieces get an actor by hand, so that a kept actor and a released one can be told apart.
    for (Item* it : {static_cast<Item*>(&wall), static_cast<Item*>(&corner)}) {
        ActorCreateInfo info;
        info.owner_record = it;
        it->actor = actor_list.create_actor(info);
    }
    mesh_resets = 0;
    wall.release_models(false);
    EXPECT_EQ(mesh_resets, 1);
    EXPECT_NE(wall.actor, nullptr);
    corner.release_models(false);
    EXPECT_EQ(mesh_resets, 1);
    EXPECT_EQ(corner.actor, nullptr);
}

TEST_F(TankPieces, SaveRecordKeepsTheTankByteForByte) {
    test::TempGameDir dir;
    piece(wall_info, 2, 4, 4).tank_id = 7;
    piece(corner_info, 0, 8, 4);
    // Items read back carry the loaded flag; give it to the first record too.
    for (uint32_t id : {1u, 2u}) item_array.item(id)->item_flags |= Item::flag_loaded;
    // The file is closed before its name is returned, so the caller reads complete contents.
    auto save = [](const char* name) {
        File f;
        f.create(name, 1, 1);
        EXPECT_EQ(item_array.write(f), 1);
        f.close();
        return std::string(name);
    };
    const std::string first = dir.read(save("a.sav"));
    item_array.clear();
    {
        // Must exist before the read and be resolved after it, since links between objects can
        // only be tied once the objects are loaded.
        PendingAttachments pending;
        File f;
        f.open("a.sav", 1, 1);
        ASSERT_EQ(item_array.read(f), 1);
        ASSERT_TRUE(pending.resolve());
    }
    ASSERT_NE(item_array.item(1)->as_tank_item(), nullptr);
    EXPECT_EQ(item_array.item(1)->as_tank_item()->tank_id, 7);
    EXPECT_EQ(item_array.item(2)->as_tank_item()->tank_id, 0);
    // Writing the loaded items again and comparing whole files also catches a field that is saved
    // but not read back, which the tank_id checks would miss.
    EXPECT_EQ(dir.read(save("b.sav")), first);
}

} // namespace
