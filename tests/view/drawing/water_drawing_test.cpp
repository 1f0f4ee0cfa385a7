// The drawn water of a small zoo: merged rectangles of cell labels, the quads of lakes, salt water and glass
// faces, the water settings, the dirt tints of tank water, the lake frames and what a release leaves.
#include "view/drawing/water_drawing.h"

#include "engine/app_globals.h"
#include "game/app/config_record.h"
#include "render3d/mesh/model_handle.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/view3d.h"
#include "render3d/states/render_states.h"
#include "render3d/textures/texture_effect.h"
#include "tests/view/view_fixture.h"
#include "view/drawing/terrain_mesh.h"
#include "view/drawing/water_grid.h"
#include "view/drawing/zoo_drawing.h"
#include "view/zoo_view.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- Merging labels ----

struct MergeRow {
    const char* name;
    std::vector<std::string> rows; // one character a cell: '.' none, digits the label
    // Longest side of a merged rectangle, in cells. With 2, a row of five equal cells splits into
    // runs of 2, 2 and 1.
    int max_size;
    // Expected rectangles in the order merge numbers them, row by row from the top left; both
    // corners are inclusive, so a single cell has x0 == x1 and z0 == z1.
    std::vector<CellRectEntry> rects;
};

class CellRectMerge : public ::testing::TestWithParam<MergeRow> {};

// Paints the digits of each row into the grid, merges, then compares rectangle by rectangle. The
// order counts as well as the shapes, so a change in how the merge scans or grows shows up here.
TEST_P(CellRectMerge, JoinsCellsOfOneLabel) {
    const MergeRow& r = GetParam();
    CellRectGrid grid;
    // The width comes from the first row, so the rows of a case need equal length. The 0 fills
    // every cell first, and cells shown as '.' keep it; 0 stands for no label and yields no
    // rectangle.
    grid.resize(int16_t(r.rows[0].size()), int16_t(r.rows.size()), 0);
    for (size_t z = 0; z < r.rows.size(); ++z)
        for (size_t x = 0; x < r.rows[z].size(); ++x)
            if (r.rows[z][x] != '.') grid.set(int(x), int(z), uint32_t(r.rows[z][x] - '0'));
    grid.merge(r.max_size);
    ASSERT_EQ(grid.rect_count(), int32_t(r.rects.size()));
    for (size_t k = 0; k < r.rects.size(); ++k) {
        // Rectangle numbers start at 1, hence k + 1; number 0 and the number after the last both
        // give null, as checked below.
        const CellRectEntry& got = *grid.rect(int32_t(k + 1));
        const CellRectEntry& want = r.rects[k];
        EXPECT_EQ(got.x0, want.x0) << k;
        EXPECT_EQ(got.z0, want.z0) << k;
        EXPECT_EQ(got.x1, want.x1) << k;
        EXPECT_EQ(got.z1, want.z1) << k;
        EXPECT_EQ(got.label, want.label) << k;
    }
    EXPECT_EQ(grid.rect(0), nullptr);
    EXPECT_EQ(grid.rect(grid.rect_count() + 1), nullptr);
}

// The last three cases pin the growth order. In TallGrowsRightFirst the square from (0, 0) reaches
// (1, 1), then extends down to row 2 and stops at the gap in row 3, leaving (0, 3) alone. In
// NoDiagonalGrowsDown the gap at (1, 1) prevents a square, so (0, 0) takes the cell below it and
// (1, 0) is left single.
INSTANTIATE_TEST_SUITE_P(
    Water, CellRectMerge,
    ::testing::Values(
        MergeRow{"OneSquare", {"111", "111", "111"}, 32, {{0, 0, 2, 2, 1}}},
        MergeRow{"CappedAtTheMaximum", {"11111", "11111"}, 2, {{0, 0, 1, 1, 1}, {2, 0, 3, 1, 1}, {4, 0, 4, 1, 1}}},
        MergeRow{"TwoLabels", {"1133", "1133"}, 32, {{0, 0, 1, 1, 1}, {2, 0, 3, 1, 3}}},
        MergeRow{"TallGrowsRightFirst", {"11", "11", "11", "1."}, 32, {{0, 0, 1, 2, 1}, {0, 3, 0, 3, 1}}},
        MergeRow{"NoDiagonalGrowsDown", {"11", "1."}, 32, {{0, 0, 0, 1, 1}, {1, 0, 1, 0, 1}}},
        MergeRow{
            "Holes", {"1.1", "...", "1.1"}, 32, {{0, 0, 0, 0, 1}, {2, 0, 2, 0, 1}, {0, 2, 0, 2, 1}, {2, 2, 2, 2, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellRectGridBuffers, GrowWithSlackAndAreReused) {
    CellRectGrid grid;
    grid.resize(4, 4, 0);
    EXPECT_EQ(grid.capacity, 144u); // (4 + 8) × (4 + 8)
    // 100 cells fit in the 144 already held, so the buffer stays. The labels must still be
    // rewritten with the new fill value, which the last cell (9, 9) proves.
    grid.resize(10, 10, 1);
    EXPECT_EQ(grid.capacity, 144u);
    EXPECT_EQ(grid.label(9, 9), 1u);
    grid.set(10, 0, 5); // outside: ignored
    EXPECT_EQ(grid.label(10, 0), 0u);
    // 400 cells exceed 144, so the buffer grows to (20 + 8) × (20 + 8) = 784.
    grid.resize(20, 20, 0);
    EXPECT_EQ(grid.capacity, 784u);
    grid.release();
    EXPECT_EQ(grid.capacity, 0u);
}

// ---- Surfaces of a zoo ----

constexpr int pond = 1, salt = 2;

// Each test wets cells, adds a surface record over an area, runs update_water and inspects the
// drawing found under the surface's id. The surface's area may be far larger than the water: the
// wet cells of its height decide what is drawn.
class WaterDrawing : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        zoo = &add_zoo(16, 16);
    }
    void TearDown() override {
        // Config, game time and the effect list are globals that outlive the fixture, so they are
        // put back here; otherwise one test's water setting or loaded recipe would change the look
        // checked by the next.
        config = ConfigRecord();
        app_game_time_ms = 0;
        texture_effect_res.clear();
        ViewFixture::TearDown();
    }

    // Water of a kind at a height over a cell rectangle, and a surface of the whole map at that height.
    void wet(CellRect area, int kind, int height, uint16_t tank = 0) {
        // Both ends of the rectangle are included: {2, 3, 5, 4} wets 4 × 2 cells.
        for (int x = area.x1; x <= area.x2; ++x)
            for (int z = area.z1; z <= area.z2; ++z) {
                ZooCell* c = zoo->cell(x, z);
                c->set_water_kind(uint8_t(kind));
                // Levels are stored with 960 added, so height 50 becomes 1010 and heights down to
                // -960 still fit an unsigned value. surface() must add the same offset, or cells
                // and surface would not match.
                c->set_water_level(uint16_t(height + 960));
                c->set_tank_id(tank);
            }
    }
    // The default area covers the 16 × 16 map of SetUp; a test with a larger zoo has to pass its
    // own.
    WaterSurface& surface(int height, uint8_t kind = water_surface_flat, int16_t tank = 0, uint8_t facing = 0,
                          CellRect area = {0, 0, 15, 15}) {
        WaterSurface* s = zoo->add_water_surface(area, kind, height + 960, tank, facing);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Needs an update_water after the surface was added, since that call creates the record.
    WaterSurfaceDrawing& drawn(const WaterSurface& s) {
        WaterSurfaceDrawing* d = water_drawings.find(s.id);
        EXPECT_NE(d, nullptr);
        return *d;
    }
    static const GroundVertex* vertices(const WaterSurfaceDrawing& d) {
        return static_cast<const GroundVertex*>(d.model->first_mesh->get_vertices());
    }
    // Quads do not share vertices: each has four of its own, with 0 and 3 at opposite corners.
    static int quads(const WaterSurfaceDrawing& d) { return d.model->first_mesh->get_vertex_count() / 4; }

    Zoo* zoo = nullptr;
};

TEST_F(WaterDrawing, APondIsOneQuadOnItsCellEdges) {
    wet({2, 3, 5, 4}, pond, 50);
    const WaterSurface& s = surface(50);
    update_water(*zoo, {0, 0, 15, 15}, false);
    const WaterSurfaceDrawing& d = drawn(s);
    ASSERT_NE(d.actor, nullptr);
    ASSERT_EQ(quads(d), 1);
    const GroundVertex* v = vertices(d);
    EXPECT_FLOAT_EQ(v[0].x, 64.0f);
    EXPECT_FLOAT_EQ(v[0].y, 96.0f);
    // The far edge belongs to the cell after the last one: (5 + 1) × 32 = 192. World y follows the
    // map's z, so y ends at (4 + 1) × 32 = 160.
    EXPECT_FLOAT_EQ(v[3].x, 192.0f);
    EXPECT_FLOAT_EQ(v[3].y, 160.0f);
    EXPECT_FLOAT_EQ(v[3].z, 50.0f);
    EXPECT_FLOAT_EQ(v[0].nz, 1.0f);
    EXPECT_EQ(v[0].colour, 0xBFFFFFFFu); // white at alpha 191
    // The texture repeats every five cells: u from z (3 .. 5), v from x (2 .. 6).
    EXPECT_FLOAT_EQ(v[0].s0, 0.6f);
    EXPECT_FLOAT_EQ(v[0].t0, 0.4f);
    EXPECT_FLOAT_EQ(v[3].s0, 1.0f);
    // 6 / 5 = 1.2: the coordinates run on past 1 instead of wrapping, so one merged quad can span
    // several repeats of the texture.
    EXPECT_FLOAT_EQ(v[3].t0, 1.2f);
    EXPECT_FLOAT_EQ(v[3].s1, v[3].s0);
}

TEST_F(WaterDrawing, SaltWaterOutsideTanksMovesHalfACellAndLosesItsRed) {
    wet({4, 4, 7, 7}, salt, 20);
    const WaterSurface& s = surface(20);
    update_water(*zoo, {0, 0, 15, 15}, false);
    const WaterSurfaceDrawing& d = drawn(s);
    ASSERT_EQ(quads(d), 1);
    const GroundVertex* v = vertices(d);
    // Both ends move by the same 16 units, so the quad runs from 112 to 240 and keeps its width of
    // 128.
    EXPECT_FLOAT_EQ(v[0].x, 4.0f * 32.0f - 16.0f);
    EXPECT_FLOAT_EQ(v[0].y, 4.0f * 32.0f - 16.0f);
    EXPECT_FLOAT_EQ(v[3].x, 8.0f * 32.0f - 16.0f);
    // The mask drops the alpha byte; what remains is red 0 with green and blue full.
    EXPECT_EQ(v[0].colour & 0x00FFFFFFu, 0x0000FFFFu);
}

TEST_F(WaterDrawing, CellsAtTheMapsFirstRowAndColumnAndOtherHeightsStayDry) {
    wet({0, 0, 3, 3}, pond, 50);
    // Overwrites column 3 of the first pond, which leaves columns 0 to 2 at height 50. Column 0
    // and row 0 are not drawn, so the quad covers x 1 to 2 and z 1 to 3.
    wet({3, 0, 3, 3}, pond, 80); // another body of water
    const WaterSurface& s = surface(50);
    update_water(*zoo, {0, 0, 15, 15}, false);
    const WaterSurfaceDrawing& d = drawn(s);
    ASSERT_EQ(quads(d), 1);
    const GroundVertex* v = vertices(d);
    EXPECT_FLOAT_EQ(v[0].x, 32.0f); // x = 1 .. 2, z = 1 .. 3
    EXPECT_FLOAT_EQ(v[0].y, 32.0f);
    EXPECT_FLOAT_EQ(v[3].x, 96.0f);
    EXPECT_FLOAT_EQ(v[3].y, 128.0f);
}

TEST_F(WaterDrawing, ALakeBecomesAQuadPer32CellBlock) {
    Zoo& big = add_zoo(70, 40);
    // wet() and surface() work on the zoo member, so it must point at the big map before they are
    // called.
    zoo = &big;
    wet({1, 1, 69, 39}, pond, 10);
    const WaterSurface& s = surface(10, water_surface_flat, 0, 0, {0, 0, 69, 39});
    update_water(big, {0, 0, 69, 39}, false);
    // 69 × 39 wet cells: columns of 32, 32 and 5, rows of 32 and 7.
    EXPECT_EQ(quads(drawn(s)), 6);
}

TEST_F(WaterDrawing, GlassFacesStandByTheirFacing) {
    struct Row {
        const char* name;
        uint8_t facing;
        // Cell 5 spans 160 to 192. Across its facing the pane sits 16 units below the cell's edge,
        // at 192 - 16 = 176 or 160 - 16 = 144; along its length it keeps 160 to 192. Vertex 0 is
        // at the water height, vertex 1 straight below it at 0, and vertex 3 at the bottom of the
        // other end. Opposite facings run in opposite directions.
        float v0[3], v1[3], v3[3], normal[2];
    } rows[] = {{"Facing0", 0, {192, 176, 50}, {192, 176, 0}, {160, 176, 0}, {0, 1}},
                {"Facing2", 2, {176, 160, 50}, {176, 160, 0}, {176, 192, 0}, {1, 0}},
                {"Facing4", 4, {160, 144, 50}, {160, 144, 0}, {192, 144, 0}, {0, -1}},
                {"Facing6", 6, {144, 192, 50}, {144, 192, 0}, {144, 160, 0}, {-1, 0}}};
    wet({5, 5, 5, 5}, salt, 50);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const WaterSurface& s = surface(50, water_surface_glass, 0, r.facing, {5, 5, 5, 5});
        update_water(*zoo, {5, 5, 5, 5}, false);
        const WaterSurfaceDrawing& d = drawn(s);
        ASSERT_EQ(quads(d), 1);
        const GroundVertex* v = vertices(d);
        const GroundVertex* want[3] = {&v[0], &v[1], &v[3]};
        const float* expected[3] = {r.v0, r.v1, r.v3};
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(want[k]->x, expected[k][0]) << k;
            EXPECT_FLOAT_EQ(want[k]->y, expected[k][1]) << k;
            EXPECT_FLOAT_EQ(want[k]->z, expected[k][2]) << k;
        }
        EXPECT_FLOAT_EQ(v[0].nx, r.normal[0]);
        EXPECT_FLOAT_EQ(v[0].ny, r.normal[1]);
        // Surfaces are numbered from 1, so the count names the one just added; removing it leaves
        // the next facing to stand alone.
        zoo->remove_water_surface(zoo->list(list_water_surfaces).count);
    }
}

TEST_F(WaterDrawing, TheSkipLeavesGlassFacesAlone) {
    wet({5, 5, 5, 5}, salt, 50);
    const WaterSurface& glass = surface(50, water_surface_glass, 0, 0, {5, 5, 5, 5});
    // With the last argument true no record is made for the glass at all, even though its cells
    // lie inside the updated area.
    update_water(*zoo, {0, 0, 15, 15}, true);
    EXPECT_EQ(water_drawings.find(glass.id), nullptr);
}

TEST_F(WaterDrawing, TheWaterSettingPicksTheLook) {
    struct Row {
        const char* name;
        uint8_t setting;
        bool effects_loaded;
        bool glass;
        bool drawn;
        uint32_t texture_mode;
        uint32_t texgen;
        uint8_t alpha;
    } rows[] = {
        {"ShadedWithoutTheRecipe", 0, false, false, true, 1, texgen_none, 191},
        {"LakeFrames", 1, false, false, true, 10, texgen_sphere_map, 210},
        {"Off", 2, false, false, false, 0, texgen_none, 0},
        {"ShadedByTheRecipe", 0, true, false, true, 0x1000002, texgen_none, 191},
        {"GlassIsShadedUnderTheLakeSetting", 1, true, true, true, 0x1000002, texgen_none, 210},
    };
    wet({2, 2, 4, 4}, pond, 50);
    const WaterSurface& flat = surface(50);
    wet({8, 8, 8, 10}, salt, 50);
    const WaterSurface& glass = surface(50, water_surface_glass, 0, 2, {8, 8, 8, 10});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        config.water_mode = r.setting;
        if (r.effects_loaded && !texture_effect_res.count) {
            // A recipe list whose second record is the water's.
            auto* effects = new TextureEffect[2];
            std::strcpy(effects[0].name, "Other");
            // The water's record is second on purpose: a lookup that took the first record instead
            // of searching by name would fail.
            std::strcpy(effects[1].name, "NormalWater");
            texture_effect_res.adopt(effects, 2);
        }
        // The same two surfaces are updated for every row, so the update has to replace the look
        // built under the previous setting.
        update_water(*zoo, {0, 0, 15, 15}, false);
        const WaterSurfaceDrawing& d = drawn(r.glass ? glass : flat);
        if (!r.drawn) {
            // With water off the record itself remains findable, but it holds no actor, model or
            // mesh.
            EXPECT_EQ(d.actor, nullptr);
            EXPECT_EQ(d.model, nullptr);
            EXPECT_EQ(d.mesh, nullptr);
            continue;
        }
        ASSERT_NE(d.actor, nullptr);
        EXPECT_EQ(d.model->first_mesh->materials[0].texture_mode, r.texture_mode);
        EXPECT_EQ(vertices(d)[0].colour >> 24, r.alpha);
        // The actor draws its own copy of the mesh: it keeps the generated coordinates.
        ASSERT_NE(d.actor->mesh, nullptr);
        EXPECT_EQ(d.actor->mesh->get_texgen_mode(), r.texgen);
    }
}

// The tint moves in steps, so 0.25 and 0.5 share one and 3.9 shares that of 4. Values below 0 or
// above 4 get the tint of 0.
TEST_F(WaterDrawing, TankWaterIsTintedByItsDirt) {
    struct Row {
        float dirt;
        uint32_t tint;
    } rows[] = {{-1.0f, 0x7000FFFF}, {0.0f, 0x7000FFFF}, {0.25f, 0x8051F3B2}, {0.5f, 0x8051F3B2},
                {1.0f, 0x90A3E766},  {3.9f, 0xF05C932A}, {4.0f, 0xF05C932A},  {5.0f, 0x7000FFFF}};
    for (const Row& r : rows) EXPECT_EQ(water_dirt_colour(r.dirt), r.tint) << r.dirt;

    Tank* tank = zoo->tanks.create(1);
    ASSERT_NE(tank, nullptr);
    // Above the top step on purpose: water_dirt_colour(5) would give the tint of a tank without
    // dirt, so the update has to lower the value to 4 before looking it up.
    tank->dirt = 5.0f;
    tank->kind = tank_terrain_low;
    wet({3, 3, 5, 5}, salt, 30, uint16_t(tank->id));
    const WaterSurface& s = surface(30, water_surface_flat, int16_t(tank->id));
    update_water(*zoo, {0, 0, 15, 15}, false);
    const WaterSurfaceDrawing& d = drawn(s);
    ASSERT_NE(d.actor, nullptr);
    EXPECT_FLOAT_EQ(tank->dirt, 4.0f); // drawn and stored as 4
    uint32_t tint = 0;
    ASSERT_NE(d.actor->mesh, nullptr);
    // The tint is needed in two places, on the actor's own mesh and on the actor, and both must
    // agree.
    d.actor->mesh->get_colour().to_argb(tint);
    EXPECT_EQ(tint, 0xF05C932Au);
    d.actor->colour.to_argb(tint);
    EXPECT_EQ(tint, 0xF05C932Au);
    EXPECT_EQ(d.actor->translucency, 1u);
    EXPECT_EQ(d.actor->kind, 23u);
}

TEST_F(WaterDrawing, LakeFramesRunTwentyASecondOfGameTime) {
    wet({2, 2, 4, 4}, pond, 50);
    const WaterSurface& s = surface(50);
    update_water(*zoo, {0, 0, 15, 15}, false);
    WaterSurfaceDrawing& d = drawn(s);
    struct Row {
        uint32_t ms;
        int32_t frame;
    } rows[] = {{0, 1}, {49, 1}, {50, 2}, {3200, 65}, {3250, 1}, {3300, 2}};
    for (const Row& r : rows) {
        app_game_time_ms = r.ms;
        EXPECT_EQ(d.frame_now(), r.frame) << r.ms;
    }
}

TEST_F(WaterDrawing, AFadeLowersTheTintAndThenTakesTheNextTexture) {
    wet({2, 2, 4, 4}, pond, 50);
    const WaterSurface& s = surface(50);
    update_water(*zoo, {0, 0, 15, 15}, false);
    WaterSurfaceDrawing& d = drawn(s);
    ASSERT_NE(d.actor, nullptr);
    std::strcpy(d.next_texture, "sky2");
    d.fading = 1;
    View3D view;
    // The start time is not 0 because fade_time is 0 when no fade runs; the first callback stores
    // the time and later ones count from there.
    app_game_time_ms = 1000;
    water_actor_callback(d.actor, view, 1); // starts: opaque white
    EXPECT_EQ(d.fade_time, 1000u);
    EXPECT_EQ(d.actor->mesh->get_colour().a, 255);
    app_game_time_ms = 1100;
    water_actor_callback(d.actor, view, 1);
    // The alpha falls by one a millisecond: 255 - 100 = 155 after 100 ms.
    EXPECT_EQ(d.actor->mesh->get_colour().a, 155);
    EXPECT_EQ(d.fading, 1);
    app_game_time_ms = 1300; // 200 more than the alpha left
    water_actor_callback(d.actor, view, 1);
    // The end of the fade moves next_texture into texture and resets the fade's fields, leaving
    // the record ready for another one.
    EXPECT_EQ(d.fading, 0);
    EXPECT_EQ(d.fade_time, 0u);
    EXPECT_STREQ(d.texture, "sky2");
    EXPECT_STREQ(d.next_texture, "");
    EXPECT_EQ(d.actor->translucency, 0u);
    EXPECT_EQ(d.actor->mesh->materials[0].texture_mode, 10u);
}

TEST_F(WaterDrawing, TheTerrainDrawRefreshesTheWaterExceptWhileTexturing) {
    struct Row {
        const char* name;
        int8_t mode;
        int drawn;
    } rows[] = {{"DefaultMode", 0, 1}, {"TextureBrush", ZooView::mode_terrain_texture, 0}};
    wet({2, 2, 4, 4}, pond, 50);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Removes the surface records as well, so in the default mode the terrain draw has to find
        // the water again from the wet cells and build both surface and drawing.
        zoo->release_water_surfaces();
        update_water(*zoo, {0, 0, 15, 15}, false); // forgets the records of the surfaces gone
        ASSERT_EQ(water_drawings.count(), 0);
        zoo_view.mode = r.mode;
        ZooDrawing& d = drawing_of(*zoo);
        d.invalidate_area(2, 2, 4, 4, TERRAIN_DIRTY_HEIGHTS, 0);
        d.draw_terrain(1);
        EXPECT_EQ(water_drawings.count(), r.drawn);
        // The changed area is used up in both modes, including the one that leaves the water
        // undrawn.
        EXPECT_FALSE(d.dirty_rect.valid);
    }
    // The view is a global as well, and TearDown does not reset its mode.
    zoo_view.mode = 0;
}

TEST_F(WaterDrawing, SurfacesThatGoAndScenesThatGoLeaveNothing) {
    wet({2, 2, 4, 4}, pond, 50);
    surface(50);
    const WaterSurface& second = surface(50);
    // Copied now because the surface is removed before its id is looked up again.
    const uint16_t second_id = second.id;
    update_water(*zoo, {0, 0, 15, 15}, false);
    EXPECT_EQ(water_drawings.count(), 2);
    zoo->remove_water_surface(zoo->list(list_water_surfaces).count);
    update_water(*zoo, {0, 0, 0, 0}, false); // touches nothing, but drops the record of the surface gone
    EXPECT_EQ(water_drawings.find(second_id), nullptr);
    EXPECT_EQ(water_drawings.count(), 1);
    // The first surface still exists in the zoo; releasing the zoo's drawings must drop its water
    // record all the same.
    zoo_drawings.release(*zoo);
    EXPECT_EQ(water_drawings.count(), 0);
}

} // namespace
