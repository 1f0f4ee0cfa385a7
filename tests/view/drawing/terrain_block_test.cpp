// The terrain block meshes: plain and merged ground, blended layers through mask quarters, road pieces,
// caustic light under water, the light refresh after a height edit, and the outside strips.
#include "view/drawing/terrain_mesh.h"

#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/view/view_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using test::ViewFixture;

class TerrainBlocks : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        add_terrains();
        add_road();
        zoo = &add_zoo(16, 16);
        d = &drawing_of(*zoo);
    }
    TerrainBlock& block() { return d->blocks[0]; }
    plane& base() { return *block().base_mesh(); }
    plane& overlay() { return *block().overlay_mesh(); }
    void set_terrain(int x, int z, int id) {
        ZooCorner* c = zoo->corner(x, z);
        c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | id);
    }
    // The first quad of the mesh that starts at that world position; -1 when none.
    static int vertex_at(plane& mesh, float x, float z) {
        auto* v = static_cast<GroundVertex*>(mesh.get_vertices());
        for (int i = 0; i < mesh.get_vertex_count(); i += 4)
            if (v[i].x == x && v[i].y == z) return i;
        return -1;
    }
    static GroundVertex& vertex(plane& mesh, int i) { return static_cast<GroundVertex*>(mesh.get_vertices())[i]; }

    Zoo* zoo = nullptr;
    ZooDrawing* d = nullptr;
};

TEST_F(TerrainBlocks, PlainBuildDrawsOneQuadPerCellSharingOneMaterialPerMask) {
    d->draw_terrain(-1);
    EXPECT_EQ(block().merged, 0);
    EXPECT_EQ(base().get_vertex_count(), 16 * 16 * 4);
    EXPECT_EQ(base().get_triangle_count(), 16 * 16 * 2);
    EXPECT_EQ(overlay().get_vertex_count(), 0);
    // One terrain, four mask images: at most four materials, each the first-layer kind.
    EXPECT_LE(base().materials.size(), 4u);
    for (const Material& m : base().materials) {
        EXPECT_EQ(m.texture_mode, 1u);
        EXPECT_EQ(m.blend_mode, 0u);
    }
    // Terrain repeating every 4 cells: stage 0 runs 2/4 of the texture per cell.
    int i = vertex_at(base(), 5 * 32.0f, 3 * 32.0f);
    ASSERT_GE(i, 0);
    EXPECT_FLOAT_EQ(vertex(base(), i).s0, 0.5f);      // frac(2 · 3 / 4)
    EXPECT_FLOAT_EQ(vertex(base(), i).t0, 0.5f);      // frac(2 · 5 / 4)
    EXPECT_FLOAT_EQ(vertex(base(), i + 3).s0, 1.0f);  // and 2 / 4 further
    EXPECT_EQ(vertex(base(), i).colour, 0xFFD7D7D7u); // shade of height 0: 215
    // All four corners of one terrain sample the middle of the mask.
    EXPECT_FLOAT_EQ(vertex(base(), i).s1, 0.49f);
    EXPECT_FLOAT_EQ(vertex(base(), i + 3).t1, 0.51f);
}

TEST_F(TerrainBlocks, MergedBuildJoinsAFlatAreaIntoOneQuad) {
    d->draw_terrain(0);
    EXPECT_EQ(block().merged, 1);
    ASSERT_EQ(base().get_vertex_count(), 4);
    EXPECT_EQ(base().get_triangle_count(), 2);
    EXPECT_EQ(vertex(base(), 3).x, 512.0f);
    EXPECT_EQ(vertex(base(), 3).y, 512.0f);
    EXPECT_FLOAT_EQ(vertex(base(), 3).s0, 8.0f); // 16 cells of a texture repeating every 2
}

TEST_F(TerrainBlocks, MergedBuildLeavesSlopesAndTheirNeighboursPerCell) {
    zoo->corner(8, 8)->height = 16.0f;
    d->draw_terrain(0);
    // The four cells round the raised corner and the ring whose corner normals lean stay single cells.
    int singles = 0;
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
            if (vertex_at(base(), x * 32.0f, z * 32.0f) >= 0 && vertex_at(base(), (x + 1) * 32.0f, z * 32.0f) >= 0)
                ++singles;
    EXPECT_GT(base().get_vertex_count(), 4);
    EXPECT_LT(base().get_vertex_count(), 16 * 16 * 4);
    EXPECT_GT(singles, 0);
}

struct MaskCase {
    const char* name;
    int overlay_terrain_corners; // bits 0..3: corners (x,z), (x+1,z), (x,z+1), (x+1,z+1) painted with terrain 2
    float base_s1, base_t1;      // the first vertex's mask coordinates in the base quad
    float overlay_s1, overlay_t1;
};

class MaskQuarters : public TerrainBlocks, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskQuarters, EachLayerTakesTheQuarterOfItsCorners) {
    const MaskCase& c = GetParam();
    for (int k = 0; k < 4; ++k)
        if (c.overlay_terrain_corners & (1 << k)) set_terrain(5 + (k & 1), 5 + (k >> 1), 2);
    d->draw_terrain(-1);
    int b = vertex_at(base(), 160.0f, 160.0f), o = vertex_at(overlay(), 160.0f, 160.0f);
    ASSERT_GE(b, 0);
    ASSERT_GE(o, 0);
    EXPECT_FLOAT_EQ(vertex(base(), b).s1, c.base_s1);
    EXPECT_FLOAT_EQ(vertex(base(), b).t1, c.base_t1);
    EXPECT_FLOAT_EQ(vertex(overlay(), o).s1, c.overlay_s1);
    EXPECT_FLOAT_EQ(vertex(overlay(), o).t1, c.overlay_t1);
    for (const Material& m : overlay().materials) {
        EXPECT_EQ(m.blend_mode, 18u);
        EXPECT_EQ(m.texture_mode, 6u);
        EXPECT_EQ(m.filter_mode, 2u);
    }
}

// Terrain 1 keeps corner (5, 5) in every case: the base quad is terrain 1, the overlay terrain 2.
INSTANTIATE_TEST_SUITE_P(Patterns, MaskQuarters,
                         ::testing::Values(MaskCase{"ThreeCornersOver", 0b1110, 0.5f, 0.5f, 0.0f, 0.5f}, // 1000 / 0111
                                           MaskCase{"OneCornerOver", 0b1000, 0.5f, 1.0f, 1.0f, 0.0f},    // 1110 / 0001
                                           MaskCase{"EdgeOver", 0b1100, 0.5f, 0.5f, 1.0f, 1.0f},         // 1100 / 0011
                                           MaskCase{"OppositeCornerOver", 0b0110, 0.0f, 0.0f, 0.5f,
                                                    0.0f}), // 1001 / 0110
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerrainBlocks, CellsOfTerrainZeroAreHoles) {
    for (int x = 4; x <= 5; ++x)
        for (int z = 4; z <= 5; ++z) set_terrain(x, z, 0);
    set_terrain(6, 6, 7); // beyond the two terrains: skipped
    d->draw_terrain(0);
    // Cell (4, 4) has terrain 0 on every corner: nothing of it in either mesh.
    for (plane* mesh : {&base(), &overlay()}) {
        auto* v = static_cast<GroundVertex*>(mesh->get_vertices());
        for (int i = 0; i + 3 < mesh->get_vertex_count(); i += 4)
            EXPECT_FALSE(v[i].x == 128.0f && v[i].y == 128.0f && v[i + 3].x == 160.0f && v[i + 3].y == 160.0f);
    }
}

struct RoadCase {
    const char* name;
    int neighbours; // tiles 4 cells away: bit 0 north (-z), 1 east (+x), 2 south (+z), 3 west (-x)
    float s_first, t_first, s_last, t_last; // texels of vertices (x, z) and (x + 1, z + 1) of cell (4, 4)
};

class RoadPieces : public TerrainBlocks, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(RoadPieces, TheTileShowsItsPieceTurnedToItsNeighbours) {
    const RoadCase& c = GetParam();
    zoo->set_road(4, 4, 1);
    static const int at[4][2] = {{4, 0}, {8, 4}, {4, 8}, {0, 4}};
    for (int k = 0; k < 4; ++k)
        if (c.neighbours & (1 << k)) zoo->set_road(at[k][0], at[k][1], 1);
    d->draw_terrain(-1);
    int i = vertex_at(base(), 128.0f, 128.0f);
    ASSERT_GE(i, 0);
    EXPECT_FLOAT_EQ(vertex(base(), i).s0 * 128.0f, c.s_first);
    EXPECT_FLOAT_EQ(vertex(base(), i).t0 * 128.0f, c.t_first);
    EXPECT_FLOAT_EQ(vertex(base(), i + 3).s0 * 128.0f, c.s_last);
    EXPECT_FLOAT_EQ(vertex(base(), i + 3).t0 * 128.0f, c.t_last);
    // Cell (4, 4) is even: its diagonal runs from the first vertex to the last.
    const uint16_t* tri = base().get_triangles();
    bool found = false;
    for (int t = 0; t < base().get_triangle_count(); ++t)
        found = found || (tri[3 * t] == i && tri[3 * t + 1] == i + 1 && tri[3 * t + 2] == i + 3);
    EXPECT_TRUE(found);
}

// Road texture 128 texels: straight pieces in texels 65..126 on both axes, corners 65..126 × 1..62,
// junctions 1..62 × 65..126, crossings 1..62 × 1..62.
INSTANTIATE_TEST_SUITE_P(Pieces, RoadPieces,
                         ::testing::Values(RoadCase{"DeadEnd", 0b0010, 126.5f, 65.5f, 111.25f, 80.75f},
                                           RoadCase{"Corner", 0b0110, 126.5f, 62.5f, 111.25f, 47.25f},
                                           RoadCase{"Junction", 0b1011, 62.5f, 65.5f, 47.25f, 80.75f},
                                           RoadCase{"Crossing", 0b1111, 1.5f, 1.5f, 16.75f, 16.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerrainBlocks, DirtyRoadTilesGetTheirWornPatch) {
    uint16_t id = zoo->set_road(4, 4, 1);
    zoo->road_tiles.tile(id)->type |= RoadTile::dirty;
    zoo->set_road(8, 4, 1);
    d->draw_terrain(-1);
    std::set<uint32_t> modes;
    for (const Material& m : base().materials) modes.insert(m.texture_mode);
    EXPECT_TRUE(modes.count(2)); // the dirty tile's material with its overlay
    int i = vertex_at(base(), 5 * 32.0f, 6 * 32.0f);
    ASSERT_GE(i, 0);
    EXPECT_FLOAT_EQ(vertex(base(), i).s1, 0.5f);  // fmod(6 / 4, 1)
    EXPECT_FLOAT_EQ(vertex(base(), i).t1, 0.25f); // fmod(5 / 4, 1)
}

TEST_F(TerrainBlocks, HeightEditRefreshesThePlainBlockInPlace) {
    d->draw_terrain(-1);
    plane* mesh = &base();
    int count = mesh->get_vertex_count();
    zoo->corner(5, 5)->height = 2.4f;
    d->invalidate_area(4, 4, 5, 5, TERRAIN_DIRTY_HEIGHTS, 0);
    d->draw_terrain(1);
    EXPECT_EQ(&base(), mesh);
    EXPECT_EQ(base().get_vertex_count(), count);
    int i = vertex_at(base(), 160.0f, 160.0f);
    ASSERT_GE(i, 0);
    EXPECT_FLOAT_EQ(vertex(base(), i).z, 2.4f);
    EXPECT_EQ(vertex(base(), i).colour, 0xFFFFFFFFu);
    EXPECT_EQ(block().merged, 0);
}

TEST_F(TerrainBlocks, CausticsUnderPoolWaterOnly) {
    for (int x = 2; x <= 3; ++x)
        for (int z = 2; z <= 3; ++z) {
            zoo->cell(x, z)->set_water_kind(2);
            zoo->cell(x, z)->set_water_level(972); // water 12 units over the ground
        }
    zoo->cell(8, 8)->set_water_kind(1);
    zoo->cell(8, 8)->set_water_level(1200);
    d->draw_terrain(-1);
    ASSERT_NE(block().caustics_actor, nullptr);
    plane* mesh = block().caustics_actor->mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->get_vertex_count(), 16);
    ASSERT_EQ(mesh->materials.size(), 1u);
    EXPECT_EQ(mesh->materials[0].blend_mode, 19u);
    EXPECT_EQ(mesh->materials[0].texture_mode, 0x20000u);

    // A build without water leaves no caustics.
    for (int x = 2; x <= 3; ++x)
        for (int z = 2; z <= 3; ++z) zoo->cell(x, z)->set_water_kind(0);
    d->invalidate_area(2, 2, 3, 3, TERRAIN_DIRTY_TEXTURES, 0);
    d->draw_terrain(-1);
    EXPECT_EQ(block().caustics_actor, nullptr);
}

TEST_F(TerrainBlocks, OutsideStripsAreCutAtTextureRepeatsAndAlwaysAdvance) {
    zoo_settings.out_tp_size = 100.0f; // shorter than the texture repeat of 128 units
    d->draw_terrain(1);
    for (Sector* s : d->border_sectors) ASSERT_NE(s->mesh, nullptr);
    // East strip: x 512..768 in two pieces, z -256..512 in six.
    plane& east = *d->border_sectors[0]->mesh;
    EXPECT_EQ(east.get_vertex_count(), 2 * 6 * 4);
    auto* v = static_cast<FlatVertex*>(east.get_vertices());
    for (int i = 0; i < east.get_vertex_count(); i += 4) {
        EXPECT_GT(v[i + 1].x, v[i].x);
        EXPECT_GT(v[i + 2].y, v[i].y);
        EXPECT_FLOAT_EQ(v[i + 3].t, 1.0f); // every piece ends on a repeat
    }
    d->drop_border_meshes();
    for (Sector* s : d->border_sectors) EXPECT_EQ(s->mesh, nullptr);
}

// ---- The pieces ----

TEST(TerrainPieces, HeightShadeRunsFrom150To255) {
    EXPECT_EQ(terrain_height_shade(-100.0f), 150);
    EXPECT_EQ(terrain_height_shade(-4.0f), 150);
    EXPECT_EQ(terrain_height_shade(0.0f), 215);
    EXPECT_EQ(terrain_height_shade(2.4f), 255);
    EXPECT_EQ(terrain_height_shade(300.0f), 255);
}

TEST(TerrainPieces, MaskAndWornPatchNamesAreFixedPerCellAndTile) {
    char a[8], b[8];
    terrain_mask_name(a, 0, 0);
    EXPECT_STREQ(a, "MASK1");
    std::set<std::string> masks;
    for (int x = 0; x < 40; ++x)
        for (int z = 0; z < 40; ++z) {
            terrain_mask_name(a, static_cast<int16_t>(x), static_cast<int16_t>(z));
            terrain_mask_name(b, static_cast<int16_t>(x), static_cast<int16_t>(z));
            EXPECT_STREQ(a, b);
            masks.insert(a);
        }
    EXPECT_EQ(masks, (std::set<std::string>{"MASK1", "MASK2", "MASK3", "MASK4"}));
    std::set<std::string> patches;
    for (int x = 0; x < 64; x += 4)
        for (int z = 0; z < 64; z += 4) {
            road_dirt_name(a, x, z);
            for (int k = 1; k < 16; ++k) {
                road_dirt_name(b, x + (k & 3), z + (k >> 2));
                EXPECT_STREQ(a, b);
            }
            patches.insert(a);
        }
    EXPECT_EQ(patches, (std::set<std::string>{"Dirty", "Dirty1", "Dirty2", "Dirty3"}));
}

struct CausticsCase {
    const char* name;
    float depth; // ground height below the water
    float nz;
    int alpha;
};

class CausticsBands : public ::testing::TestWithParam<CausticsCase> {};

TEST_P(CausticsBands, AlphaFollowsTheDepthBands) {
    const CausticsCase& c = GetParam();
    EXPECT_EQ(caustics_alpha(100.0f - c.depth, 100.0f, c.nz), c.alpha);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, CausticsBands,
    ::testing::Values(CausticsCase{"AtTheSurface", 0.0f, 1.0f, 0}, CausticsCase{"FourDown", 4.0f, 1.0f, 0},
                      CausticsCase{"EightDown", 8.0f, 1.0f, 127}, CausticsCase{"TwelveDown", 12.0f, 1.0f, 255},
                      CausticsCase{"TwelveDownOnAWall", 12.0f, 0.0f, 127}, CausticsCase{"Deep", 126.0f, 1.0f, 127},
                      CausticsCase{"TooDeep", 241.0f, 1.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
