// The pond brush and the texture brushes on a flat 40 × 40 park.
#include "world/park/terrain/zoo_terrain.h"

#include "data/park/terrain_res.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/park/terrain/terrain_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// First entry of mix 1, painted by the pond on bed and rim. It differs from texture 1, which the
// untouched ground has, so a painted corner can be told apart.
constexpr uint8_t tp_bed_texture = 5;

// Fixture for digging ponds and painting textures. The brushes take the counter by reference and
// add each corner whose texture they change, so it runs on over several calls in a test; a new
// fixture object per test starts it at 0 again.
class TerrainPaint : public test::ZooMap {
protected:
    void SetUp() override {
        test::build_item_catalogue({{"HUT", 1, 2, 2, 2}});
        test::ZooMap::SetUp();
        mix_terrain_res.mixes.reset(1);
        mix_terrain_res.get(1)->terrains[0] = tp_bed_texture;
        // Differs from the first entry, so a pond painted with the wrong one would fail.
        mix_terrain_res.get(1)->terrains[1] = 6;
    }
    void TearDown() override {
        // The mix table is global and would otherwise carry over into later tests.
        mix_terrain_res.deinit();
        test::ZooMap::TearDown();
    }
    float h(int x, int z) const { return zoo.corner(x, z)->height; }
    uint8_t tex(int x, int z) const { return zoo.corner(x, z)->terrain_id(); }
    void set_all(float height) {
        // There is one corner more than cells along each axis, hence the <= in both loops.
        for (int x = 0; x <= zoo.width; ++x)
            for (int z = 0; z <= zoo.depth; ++z) zoo.corner(x, z)->height = height;
    }
    uint16_t count = 0;
};

// A pond of radius 64 round corner (20, 20): the bed reaches corner 22, the rim corner 30 on the x axis.
TEST_F(TerrainPaint, PondBedAndRim) {
    // The rim is 256 wide, eight corners. Corner 26 is 192 from the centre, 128 past the radius,
    // so it gets half of the bed's -40.
    const float volume = TerrainEditor(zoo).dig_pond_circle(count, 640.0f, 640.0f, 64.0f, 1);
    EXPECT_EQ(h(20, 20), -40.0f);
    EXPECT_EQ(h(22, 20), -40.0f);          // exactly at r
    EXPECT_NEAR(h(26, 20), -20.0f, 1e-3f); // halfway through the rim
    EXPECT_NEAR(h(30, 20), 0.0f, 1e-3f);   // exactly at r + 256
    EXPECT_EQ(h(31, 20), 0.0f);            // beyond
    EXPECT_EQ(tex(26, 20), tp_bed_texture);
    EXPECT_EQ(tex(31, 20), 1);
    EXPECT_GT(volume, 0.0f);
    const uint16_t painted = count;
    EXPECT_GT(painted, 0);
    // Corners that already have the bed texture are not counted again.
    TerrainEditor(zoo).dig_pond_circle(count, 640.0f, 640.0f, 64.0f, 1);
    EXPECT_EQ(count, painted); // nothing left to paint the second time
}

// Halfway between a bed at -40 and ground at -100 a plain blend would give -70, yet the rim is
// held at -40, so the pond never leaves a ditch round itself here.
TEST_F(TerrainPaint, PondRimOverADeepBasinIsLiftedToTheBed) {
    set_all(-100.0f);
    TerrainEditor(zoo).dig_pond_circle(count, 640.0f, 640.0f, 64.0f, 0);
    EXPECT_EQ(h(26, 20), -40.0f);
    EXPECT_EQ(h(20, 20), -40.0f);
    EXPECT_EQ(count, 0); // no material, nothing painted
}

// Items and roads hold heights, not textures: their corners stay at 0 but take the bed texture.
TEST_F(TerrainPaint, PondKeepsTheGroundOfItemsAndRoadsButPaintsIt) {
    ASSERT_NE(zoo.add_item(1, 0, 24, 19, false, false), nullptr); // in the rim
    zoo.set_road(12, 12, 1);                                      // the tile 12..15, reaching the rim
    TerrainEditor(zoo).dig_pond_circle(count, 640.0f, 640.0f, 64.0f, 1);
    // The hut covers cells 24..25 by 19..20, so corner (25, 20) is one of its nine.
    EXPECT_EQ(h(25, 20), 0.0f);
    EXPECT_EQ(tex(25, 20), tp_bed_texture);
    EXPECT_EQ(h(14, 14), 0.0f);
    EXPECT_EQ(tex(14, 14), tp_bed_texture);
    // One corner row beyond the hut the ground sinks as usual, so only the hut's own corners are
    // held.
    EXPECT_LT(h(26, 22), 0.0f);
    for (int x = 0; x <= zoo.width; ++x)
        for (int z = 0; z <= zoo.depth; ++z) ASSERT_FALSE(zoo.corner(x, z)->is_locked());
}

TEST_F(TerrainPaint, PondOffTheMapAndTheSquareFormChangeNothing) {
    const auto before = snapshot();
    // The radius of 64 reaches over the edge to x = 14, but a centre off the map is enough to stop
    // the dig.
    EXPECT_EQ(TerrainEditor(zoo).dig_pond_circle(count, -50.0f, 100.0f, 64.0f, 1), 0.0f);
    EXPECT_EQ(TerrainEditor(zoo).dig_pond_rect(count, 10, 10, 14, 14, 1), 0.0f);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count, 0);
}

TEST_F(TerrainPaint, EdgeAndOutsideCornersAreNeverPainted) {
    zoo.cell(10, 10)->set_flag(cell_outside_area, true);
    const CellRect area = TerrainEditor(zoo).paint_texture_rect(count, 0, 0, 39, 39, 7, 0, false, 0);
    // Corners 1..39 on both axes make 1521; the four corners of the outside cell are left out,
    // which gives 1517.
    EXPECT_EQ(count, 39 * 39 - 4);
    // The returned area is the painted corners 1..39 widened by one on each side.
    EXPECT_EQ(area, (CellRect{0, 0, 40, 40}));
    for (int k = 0; k <= 40; ++k) {
        EXPECT_EQ(tex(0, k), 1);
        EXPECT_EQ(tex(40, k), 1);
        EXPECT_EQ(tex(k, 0), 1);
        EXPECT_EQ(tex(k, 40), 1);
    }
    EXPECT_EQ(tex(10, 10), 1);
    EXPECT_EQ(tex(11, 11), 1);
    EXPECT_EQ(tex(12, 12), 7);

    // The same stroke again changes nothing.
    const uint16_t first = count;
    // An empty area tells the caller that no texture changed.
    EXPECT_TRUE(TerrainEditor(zoo).paint_texture_rect(count, 0, 0, 39, 39, 7, 0, false, 0).empty());
    EXPECT_EQ(count, first);
}

TEST_F(TerrainPaint, MixIsFixedPerCornerAndRepaintsToNothing) {
    // With mixing on, each corner takes 7 or 9 by its position alone, not by chance or by stroke.
    TerrainEditor(zoo).paint_texture_rect(count, 0, 0, 39, 39, 7, 9, true, 0);
    struct Seeded {
        int x, z;
        uint8_t texture;
    };
    // Fixed samples of the pattern. A change to how the texture is chosen shows up here.
    for (const Seeded& s : {Seeded{1, 1, 7}, {2, 1, 9}, {5, 3, 9}, {7, 9, 9}, {12, 4, 9}, {30, 30, 7}, {3, 17, 7}}) {
        EXPECT_EQ(tex(s.x, s.z), s.texture) << s.x << "," << s.z;
        EXPECT_EQ(mixed_texture_at(7, 9, s.x, static_cast<int16_t>(s.z)), s.texture);
    }
    const uint16_t first = count;
    // The round brush must choose as the square one did; otherwise it would repaint corners and
    // raise the count.
    TerrainEditor(zoo).paint_texture_circle(count, 640.0f, 640.0f, 200.0f, 7, 9, true, 0);
    EXPECT_EQ(count, first);
    EXPECT_EQ(mixed_texture_at(4, 4, 12, 3), 4);
}

TEST_F(TerrainPaint, ProtectedTextureIsKept) {
    // The texture number shares its byte with other flags, so only the bits under terrain_mask are
    // replaced.
    zoo.corner(5, 5)->flags = static_cast<uint8_t>((zoo.corner(5, 5)->flags & ~ZooCorner::terrain_mask) | 3);
    // Cells 4..5 give nine corners. The last argument protects texture 3, so one is skipped and
    // eight are counted.
    TerrainEditor(zoo).paint_texture_rect(count, 4, 4, 5, 5, 8, 0, false, 3);
    EXPECT_EQ(tex(5, 5), 3);
    EXPECT_EQ(tex(6, 6), 8);
    EXPECT_EQ(count, 8);
}

TEST_F(TerrainPaint, ZeroRadiusCirclePaintsTheCornerItStandsOn) {
    // 320 / 32 = 10, so the centre is corner (10, 10), and the area is that corner widened by one.
    EXPECT_EQ(TerrainEditor(zoo).paint_texture_circle(count, 320.0f, 320.0f, 0.0f, 8, 0, false, 0),
              (CellRect{9, 9, 11, 11}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(tex(10, 10), 8);
}

TEST_F(TerrainPaint, TestsRefuseABrushOverOnlyUnpaintableCorners) {
    int32_t reason = 0;
    // A strip one cell wide along the edge is refused, while a square of two by two cells at the
    // map's corner passes.
    EXPECT_FALSE(TerrainEditor(zoo).can_paint_texture_rect(0, 0, 0, 39, &reason));
    EXPECT_EQ(reason, refuse_no_paintable_corner);
    // The reason pointer may be null.
    EXPECT_TRUE(TerrainEditor(zoo).can_paint_texture_rect(0, 0, 1, 1, nullptr));
    reason = 0;
    // At radius 16 the brush reaches only the edge corner (0, 10). One corner further in, even
    // radius 0 is enough.
    EXPECT_FALSE(TerrainEditor(zoo).can_paint_texture_circle(0.0f, 320.0f, 16.0f, &reason));
    EXPECT_EQ(reason, refuse_no_paintable_corner);
    EXPECT_TRUE(TerrainEditor(zoo).can_paint_texture_circle(32.0f, 320.0f, 0.0f, nullptr));
}

} // namespace
