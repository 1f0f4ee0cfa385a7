// Ground drawn from atlas pages: the texture coordinates of a cell, a merged flat area, a road piece, a
// mask and a worn patch through real sprite entries, and the runs that keep a repeating tile inside its
// sprite.
#include "engine/files/resource_set_list.h"
#include "gx2d/sprite_set.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/view/view_fixture.h"
#include "view/drawing/terrain_mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const sprite_fields =
    "NAME:C:8 | TEXTURE:C:32 | LEFT:N:4 | TOP:N:4 | RIGHT:N:4 | BOTTOM:N:4 | ROT:N:1 | WIDTH:N:4 | HEIGHT:N:4\n";

// Four 256-texel cells of a 512 page, named in reading order.
std::string quarters(const char* texture, const char* const names[4]) {
    std::string rows = sprite_fields;
    for (int k = 0; k < 4; ++k) {
        int left = (k & 1) * 256, top = (k >> 1) * 256;
        rows += std::string(names[k]) + " | " + texture + " | " + std::to_string(left) + " | " + std::to_string(top) +
                " | " + std::to_string(left + 255) + " | " + std::to_string(top + 255) + " | 0 | 256 | 256\n";
    }
    return rows;
}

const char* const mask_names[4] = {"MASK1", "MASK2", "MASK3", "MASK4"};
const char* const dirt_names[4] = {"Dirty", "Dirty1", "Dirty2", "Dirty3"};

class AtlasBlocks : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        add_terrains();
        std::strcpy(terrain_res.terrains[0].tile_name, "T1");
        std::strcpy(terrain_res.terrains[1].tile_name, "T2");
        add_road();
        dir.write("RESOURCE/INTERFAC.SET",
                  test::set_image(
                      "INTERFAC", "Sprites",
                      {
                          {"TERRAINA", test::dbf_image(std::string(sprite_fields) +
                                                       "T1 | TerrainA | 256 | 512 | 511 | 767 | 0 | 256 | 256\n"
                                                       "T2 | TerrainA | 512 | 0 | 767 | 255 | 0 | 256 | 256\n")},
                          {"TERRAINB", test::dbf_image(sprite_fields)},
                          {"ROADALL", test::dbf_image(std::string(sprite_fields) +
                                                      "PAVED | RoadAtlas | 0 | 256 | 255 | 511 | 0 | 256 | 256\n")},
                          {"DIRTROAD", test::dbf_image(quarters("DirtyAtlas", dirt_names))},
                          {"MASKALL", test::dbf_image(quarters("MaskAll", mask_names))},
                      }));
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("INTERFAC"));
        terrain_a_sprites.load("TERRAINA");
        terrain_b_sprites.load("TERRAINB");
        road_sprites.load("ROADALL");
        dirt_sprites.load("DIRTROAD");
        mask_sprites.load("MASKALL");
        resource_set_list.close_set();
        resource_set_list.deinit();
        zoo = &add_zoo(16, 16);
        d = &drawing_of(*zoo);
    }
    void TearDown() override {
        road_sprites.free();
        dirt_sprites.free();
        mask_sprites.free();
        terrain_a_sprites.free();
        terrain_b_sprites.free();
        ViewFixture::TearDown();
    }
    plane& base() { return *d->blocks[0].base_mesh(); }
    plane& overlay() { return *d->blocks[0].overlay_mesh(); }
    static GroundVertex& vertex(plane& mesh, int i) { return static_cast<GroundVertex*>(mesh.get_vertices())[i]; }
    static int vertex_at(plane& mesh, float x, float z) {
        for (int i = 0; i < mesh.get_vertex_count(); i += 4)
            if (vertex(mesh, i).x == x && vertex(mesh, i).y == z) return i;
        return -1;
    }
    // The first texel of the cell of a quarter-page sprite.
    static int quarter_left(const char* name, const char* const names[4]) {
        for (int k = 0; k < 4; ++k)
            if (std::strcmp(name, names[k]) == 0) return (k & 1) * 256;
        return -1;
    }
    static int quarter_top(const char* name, const char* const names[4]) {
        for (int k = 0; k < 4; ++k)
            if (std::strcmp(name, names[k]) == 0) return (k >> 1) * 256;
        return -1;
    }

    Zoo* zoo = nullptr;
    ZooDrawing* d = nullptr;
};

constexpr float eps = 1e-6f;

TEST_F(AtlasBlocks, ACellTakesItsTileFromTheTerrainPage) {
    d->draw_terrain(-1);
    int i = vertex_at(base(), 5 * 32.0f, 3 * 32.0f);
    ASSERT_GE(i, 0);
    // s follows z: frac(2 · 3 / 4) = 0.5 of the 248 texels inside T1's cell at texel 256 (+ 4 of border).
    EXPECT_NEAR(vertex(base(), i).s0, (0.5f * 248 + 260) / 1024, eps);
    EXPECT_NEAR(vertex(base(), i).t0, (0.5f * 248 + 516) / 1024, eps); // t follows x from T1's top, 512
    EXPECT_NEAR(vertex(base(), i + 3).s0, (248.0f + 260) / 1024, eps);
    EXPECT_NEAR(vertex(base(), i + 3).t0, (248.0f + 516) / 1024, eps);
    // One terrain on all four corners: the middle of the cell's mask sprite.
    char mask[8];
    terrain_mask_name(mask, 5, 3);
    const float ml = static_cast<float>(quarter_left(mask, mask_names) + 4);
    const float mt = static_cast<float>(quarter_top(mask, mask_names) + 4);
    EXPECT_NEAR(vertex(base(), i).s1, (0.49f * 248 + ml) / 512, eps);
    EXPECT_NEAR(vertex(base(), i + 3).t1, (0.51f * 248 + mt) / 512, eps);
}

TEST_F(AtlasBlocks, AMaskQuarterLiesInsideItsMaskSprite) {
    // Corner (6, 6) of cell (5, 5) painted with terrain 2: the overlay quad takes the one-corner quarter.
    ZooCorner* c = zoo->corner(6, 6);
    c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | 2);
    d->draw_terrain(-1);
    int o = vertex_at(overlay(), 160.0f, 160.0f);
    ASSERT_GE(o, 0);
    char mask[8];
    terrain_mask_name(mask, 5, 5);
    const float ml = static_cast<float>(quarter_left(mask, mask_names) + 4);
    const float mt = static_cast<float>(quarter_top(mask, mask_names) + 4);
    EXPECT_NEAR(vertex(overlay(), o).s1, (1.0f * 248 + ml) / 512, eps); // S1 of the quarter 0.5..1
    EXPECT_NEAR(vertex(overlay(), o).t1, (0.0f * 248 + mt) / 512, eps); // T0 of 0..0.5
    // The overlay's terrain comes from T2 on the same page: t from its top, 0, and s from its left, 512.
    EXPECT_NEAR(vertex(overlay(), o).t0, (0.5f * 248 + 4) / 1024, eps);
    EXPECT_NEAR(vertex(overlay(), o).s0, (0.5f * 248 + 516) / 1024, eps);
}

TEST_F(AtlasBlocks, AMergedFlatAreaIsCutAtEveryRepeatOfItsTile) {
    d->draw_terrain(0);
    EXPECT_EQ(d->blocks[0].merged, 1);
    // 16 × 16 cells of a tile repeating every 2 cells: 8 × 8 quads, each spanning the whole sprite once.
    ASSERT_EQ(base().get_vertex_count(), 8 * 8 * 4);
    EXPECT_EQ(base().get_triangle_count(), 8 * 8 * 2);
    for (int i = 0; i < base().get_vertex_count(); i += 4) {
        EXPECT_EQ(vertex(base(), i + 3).x - vertex(base(), i).x, 64.0f) << i;
        EXPECT_EQ(vertex(base(), i + 3).y - vertex(base(), i).y, 64.0f) << i;
        EXPECT_NEAR(vertex(base(), i).s0, 260.0f / 1024, eps) << i;
        EXPECT_NEAR(vertex(base(), i).t0, 516.0f / 1024, eps) << i;
        EXPECT_NEAR(vertex(base(), i + 3).s0, 508.0f / 1024, eps) << i;
        EXPECT_NEAR(vertex(base(), i + 3).t0, 764.0f / 1024, eps) << i;
    }
}

TEST_F(AtlasBlocks, ARoadPieceAndItsWornPatchComeFromTheirPages) {
    uint16_t id = zoo->set_road(4, 4, 1);
    zoo->road_tiles.tile(id)->type |= RoadTile::dirty;
    for (auto [x, z] : {std::pair{4, 0}, std::pair{8, 4}, std::pair{4, 8}, std::pair{0, 4}}) zoo->set_road(x, z, 1);
    d->draw_terrain(-1);
    int i = vertex_at(base(), 128.0f, 128.0f);
    ASSERT_GE(i, 0);
    // The crossing's first texel, 1.5 of 128, inside PAVED's cell at (0, 256) of the road page.
    EXPECT_NEAR(vertex(base(), i).s0, (1.5f / 128 * 248 + 4) / 1024, eps);
    EXPECT_NEAR(vertex(base(), i).t0, (1.5f / 128 * 248 + 260) / 1024, eps);
    // Cell (5, 6) of the dirty tile: 0.5 and 0.25 of its worn patch.
    int k = vertex_at(base(), 5 * 32.0f, 6 * 32.0f);
    ASSERT_GE(k, 0);
    char dirt[8];
    road_dirt_name(dirt, 5, 6);
    const float dl = static_cast<float>(quarter_left(dirt, dirt_names) + 4);
    const float dt = static_cast<float>(quarter_top(dirt, dirt_names) + 4);
    EXPECT_NEAR(vertex(base(), k).s1, (0.5f * 248 + dl) / 512, eps);
    EXPECT_NEAR(vertex(base(), k).t1, (0.25f * 248 + dt) / 512, eps);
}

struct RunCase {
    const char* name;
    int first, last;
    float span;
    std::vector<std::pair<int, int>> runs;
};

class RepeatRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(RepeatRuns, EachRunStaysInsideOneRepeat) {
    const RunCase& c = GetParam();
    std::vector<std::pair<int, int>> got;
    for (const CellRun& r : texture_repeat_runs(c.first, c.last, c.span)) got.emplace_back(r.first, r.last);
    EXPECT_EQ(got, c.runs);
}

INSTANTIATE_TEST_SUITE_P(Spans, RepeatRuns,
                         ::testing::Values(RunCase{"EveryTwoCells", 0, 5, 4.0f, {{0, 1}, {2, 3}, {4, 5}}},
                                           RunCase{"StartingHalfWay", 1, 4, 4.0f, {{1, 1}, {2, 3}, {4, 4}}},
                                           RunCase{"OneCell", 7, 7, 4.0f, {{7, 7}}},
                                           RunCase{"LongRepeat", 3, 40, 32.0f, {{3, 15}, {16, 31}, {32, 40}}},
                                           RunCase{"EveryCell", 2, 4, 2.0f, {{2, 2}, {3, 3}, {4, 4}}},
                                           RunCase{"OddSpanCellsAlone", 0, 2, 3.0f, {{0, 0}, {1, 1}, {2, 2}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
