// The height brushes on a flat 40 × 40 park: the falloff ring, what items, roads, the map's edge and the
// outside area hold still, and the water kinds and levels the new ground gets.
#include "world/park/terrain/zoo_terrain.h"

#include "tests/world/zoo_map_fixture.h"
#include "world/park/terrain/terrain_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The second argument is the share of the ring already crossed. Both ends are compared exactly, so
// the core gets the full step and the ring's outer rim gets none; halfway gives half, with the
// sign kept.
TEST(SmoothFalloff, RunsFromTheValueToNothingAlongAQuantisedHalfSine) {
    EXPECT_EQ(smooth_falloff(10.0f, 0.0f), 10.0f);
    EXPECT_EQ(smooth_falloff(10.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(smooth_falloff(10.0f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(smooth_falloff(-8.0f, 0.5f), -4.0f);
}

// The result is 1 when the rectangle lies wholly inside, 0 when the two cross and -1 when they are
// apart. The radius is passed squared.
TEST(CircleRectRelation, InsideCrossingAndApart) {
    // Circle of radius 10 round (0, 0).
    EXPECT_EQ(circle_rect_relation(0.0f, 0.0f, 100.0f, -5, -5, 5, 5), 1);
    EXPECT_EQ(circle_rect_relation(0.0f, 0.0f, 100.0f, 5, -5, 20, 5), 0);
    // The nearest point is (10, 0), exactly on the circle, and that counts as crossing.
    EXPECT_EQ(circle_rect_relation(0.0f, 0.0f, 100.0f, 10, 0, 20, 5), 0); // touching at one point
    // The nearest corner (8, 8) has squared distance 128 against 100, so the two are apart
    // although the circle's bounding square overlaps the rectangle.
    EXPECT_EQ(circle_rect_relation(0.0f, 0.0f, 100.0f, 8, 8, 20, 20), -1);
}

// Corner heights named by (x, z) and the value each must have after the brush.
struct TbCorner {
    int x, z;
    float height;
};

// The helpers are public because the placing functions in the case tables are lambdas outside the
// class and call them through a reference.
class GroundBrush : public test::ZooMap {
protected:
    void SetUp() override {
        // 1: a 2 × 2 hut, 2: a 1 × 1 rock that only limits (type 31), 3: a plain 2 × 1 fence (class 5).
        test::build_item_catalogue({{"HUT", 1, 2, 2, 2}, {"ROCK", 1, 31, 1, 1}, {"FENCE", 5, 3, 2, 1}});
        test::ZooMap::SetUp();
    }

public:
    // The height limits are written to the catalogue entry and not to the placed item, so a second
    // call for the same entry replaces the limits of the first. The defaults are wide enough to
    // leave a step of 10 unhindered.
    Item* put(int16_t entry, int x, int z, float min_z = -960.0f, float max_z = 448.0f) {
        info(entry).min_ground_height = min_z;
        info(entry).max_ground_height = max_z;
        return zoo.add_item(entry, 0, x, z, false, false);
    }
    float h(int x, int z) const { return zoo.corner(x, z)->height; }
    // There is one more corner than cells along each side, so both loops include the width and the
    // depth. Comparing with zero works only because the park starts flat at height 0.
    bool any_corner_moved() const {
        for (int x = 0; x <= zoo.width; ++x)
            for (int z = 0; z <= zoo.depth; ++z)
                if (h(x, z) != 0.0f) return true;
        return false;
    }
    // Every brush must release the corners it locked; one left behind would show up here wherever
    // it lies on the map.
    bool any_lock_left() const {
        for (int x = 0; x <= zoo.width; ++x)
            for (int z = 0; z <= zoo.depth; ++z)
                if (zoo.corner(x, z)->is_locked()) return true;
        return false;
    }
    // Takes the stored level as it is, so callers add zoo_level_offset themselves; the bare offset
    // means a surface at height 0.
    void water(int x, int z, uint8_t kind, int level) {
        zoo.cell(x, z)->set_water_kind(kind);
        zoo.cell(x, z)->set_water_level(static_cast<uint16_t>(level));
    }
};

struct FalloffCase {
    const char* name;
    int x1, z1, x2, z2, falloff;
    bool round;
    float volume;
    std::vector<TbCorner> corners;
};

class BrushFalloff : public GroundBrush, public ::testing::WithParamInterface<FalloffCase> {};

TEST_P(BrushFalloff, RaisesTheCoreAndFadesOverTheRing) {
    const FalloffCase& c = GetParam();
    const float volume =
        c.round ? TerrainEditor(zoo).adjust_height_circle(640.0f, 640.0f, 64.0f, 10.0f, 64.0f, true, {})
                : TerrainEditor(zoo).adjust_height_rect(c.x1, c.z1, c.x2, c.z2, 10.0f, c.falloff, true, {});
    // The round case is left out here; its volume is compared with the sum of the corner heights
    // in a test of its own.
    if (!c.round) {
        EXPECT_FLOAT_EQ(volume, c.volume);
    }
    for (const TbCorner& k : c.corners) EXPECT_FLOAT_EQ(h(k.x, k.z), k.height) << k.x << "," << k.z;
    EXPECT_FALSE(any_lock_left());
}

// Without a falloff the brush's border corners hold still. One cell has only border corners, so
// nothing moves; two by two cells have a single inner corner, (11, 11), giving a volume of 10.
// With a falloff the border gets the full step and the fading starts one corner further out. In
// the round case corner (22, 20) lies exactly on the radius and still rises by 10, and (23, 20) is
// halfway through the ring and rises by 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrushFalloff,
    ::testing::Values(
        FalloffCase{"one_cell_no_falloff_moves_nothing", 10, 10, 10, 10, 0, false, 0.0f, {{10, 10, 0}, {11, 11, 0}}},
        FalloffCase{"two_cells_no_falloff_moves_the_middle",
                    10,
                    10,
                    11,
                    11,
                    0,
                    false,
                    10.0f,
                    {{11, 11, 10}, {10, 10, 0}, {12, 11, 0}}},
        // Corners 10..12 rise by 10, one further by 5, two further by nothing: 9 × 10 + 16 × 5.
        FalloffCase{"falloff_two",
                    10,
                    10,
                    11,
                    11,
                    2,
                    false,
                    170.0f,
                    {{10, 10, 10}, {12, 12, 10}, {9, 11, 5}, {13, 9, 5}, {8, 11, 0}, {14, 10, 0}}},
        // Round: radius 2 cells round corner (20, 20), ring 2 cells.
        FalloffCase{"round_edge_of_the_core_and_ring",
                    0,
                    0,
                    0,
                    0,
                    0,
                    true,
                    0.0f,
                    {{20, 20, 10}, {22, 20, 10}, {20, 18, 10}, {23, 20, 5}, {24, 20, 0}, {20, 24, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroundBrush, RoundBrushVolumeIsWhatTheCornersMoved) {
    const float volume = TerrainEditor(zoo).adjust_height_circle(640.0f, 640.0f, 64.0f, 10.0f, 64.0f, true, {});
    float sum = 0.0f;
    for (int x = 0; x <= zoo.width; ++x)
        for (int z = 0; z <= zoo.depth; ++z) sum += h(x, z);
    // The park started at 0, so the sum of the heights is the sum of what moved.
    EXPECT_FLOAT_EQ(volume, sum);
    EXPECT_GT(volume, 0.0f);
}

// A volume of 0 also demands that no corner has moved at all.
struct HoldCase {
    const char* name;
    std::function<void(GroundBrush&, Zoo&)> place;
    float step;
    float volume; // -1: only that something moved
    std::vector<TbCorner> corners;
};

class BrushHolds : public GroundBrush, public ::testing::WithParamInterface<HoldCase> {};

// The brush: cells 10..13 (corners 10..14) with a falloff of 2.
TEST_P(BrushHolds, ItemsAndRoadsStopOrLimitTheBrush) {
    const HoldCase& c = GetParam();
    c.place(*this, zoo);
    const float volume = TerrainEditor(zoo).adjust_height_rect(10, 10, 13, 13, c.step, 2, true, {});
    if (c.volume >= 0.0f) {
        EXPECT_FLOAT_EQ(volume, c.volume);
    } else {
        EXPECT_GT(volume, 0.0f);
    }
    // A volume of 0 could also come from rises and falls that cancel out, so the corners are
    // checked one by one.
    if (c.volume == 0.0f) {
        EXPECT_FALSE(any_corner_moved());
    }
    for (const TbCorner& k : c.corners) EXPECT_FLOAT_EQ(h(k.x, k.z), k.height) << k.x << "," << k.z;
    EXPECT_FALSE(any_lock_left());
}

// A limit caps the resulting height of each corner and does not scale the step: with a maximum of
// 4 the core stops at 4, and corner (9, 12), due to rise by 5, also ends at 4 instead of 2. The
// rock stands in the ring, yet its limit of 3 holds for the core too. The hut at (15, 11) owns
// corners 15..17 × 11..13, so (15, 10) just beside it still gets its 5. The fence crosses the edge
// as the first hut does, but neither stops nor limits the brush.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrushHolds,
    ::testing::Values(
        HoldCase{"item_across_the_edge_stops_it", [](GroundBrush& t, Zoo&) { t.put(1, 13, 11); }, 10.0f, 0.0f, {}},
        HoldCase{"item_inside_limits_it",
                 [](GroundBrush& t, Zoo&) { t.put(1, 11, 11, -5.0f, 4.0f); },
                 10.0f,
                 -1.0f,
                 {{12, 12, 4}, {10, 10, 4}, {9, 12, 4}}},
        HoldCase{"larger_limits_do_not_widen",
                 [](GroundBrush& t, Zoo&) { t.put(1, 11, 11, -900.0f, 900.0f); },
                 10.0f,
                 -1.0f,
                 {{12, 12, 10}}},
        HoldCase{"item_in_the_ring_keeps_its_corners",
                 [](GroundBrush& t, Zoo&) { t.put(1, 15, 11); },
                 10.0f,
                 -1.0f,
                 {{15, 11, 0}, {16, 12, 0}, {15, 10, 5}, {14, 11, 10}}},
        HoldCase{"limiting_rock_in_the_ring",
                 [](GroundBrush& t, Zoo&) { t.put(2, 9, 9, -3.0f, 3.0f); },
                 10.0f,
                 -1.0f,
                 {{12, 12, 3}}},
        HoldCase{
            "plain_fence_is_passed_over", [](GroundBrush& t, Zoo&) { t.put(3, 13, 11); }, 10.0f, -1.0f, {{12, 12, 10}}},
        HoldCase{
            "road_across_the_edge_stops_it", [](GroundBrush&, Zoo& z) { z.set_road(12, 12, 1); }, 10.0f, 0.0f, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroundBrush, RoadTileWhollyInsideKeepsItsGroundAtMinus19) {
    zoo.set_road(12, 12, 1); // the tile 12..15
    // Corners 12..16 are inside the brush and are asked to go to -30; those under the tile stop at
    // -19.
    const float volume = TerrainEditor(zoo).adjust_height_rect(11, 11, 16, 16, -30.0f, 0, true, {});
    EXPECT_GT(volume, 0.0f);
    EXPECT_FLOAT_EQ(h(13, 13), -19.0f);
    EXPECT_FLOAT_EQ(h(14, 14), -19.0f);
}

TEST_F(GroundBrush, RoadTileInTheRingKeepsItsCorners) {
    zoo.set_road(8, 12, 1); // the tile 8..11 × 12..15, beside the brush 13..14
    TerrainEditor(zoo).adjust_height_rect(13, 13, 14, 14, 10.0f, 2, true, {});
    EXPECT_FLOAT_EQ(h(12, 12), 0.0f); // one from the brush, but the tile's
    EXPECT_FLOAT_EQ(h(12, 14), 0.0f);
    // The tile's corners end at x = 12, so this one is free and gets half the step.
    EXPECT_FLOAT_EQ(h(13, 12), 5.0f);
    EXPECT_FALSE(any_lock_left());
}

TEST_F(GroundBrush, EdgeAndOutsideAreaCornersNeverMove) {
    zoo.cell(6, 6)->set_flag(cell_outside_area, true);
    // The falloff reaches past the first column, so corner (0, 3), one from the brush, would rise
    // by 5 if the edge were not held.
    TerrainEditor(zoo).adjust_height_rect(1, 1, 8, 8, 10.0f, 2, true, {});
    EXPECT_FLOAT_EQ(h(0, 3), 0.0f); // the map's edge, in the ring
    EXPECT_FLOAT_EQ(h(6, 6), 0.0f); // the four corners of the outside cell
    EXPECT_FLOAT_EQ(h(7, 7), 0.0f);
    EXPECT_FLOAT_EQ(h(5, 5), 10.0f); // beside it
    // Centred on corner (6, 6) with a radius of three cells. Corner (7, 6) is well inside but
    // belongs to the outside cell.
    TerrainEditor(zoo).adjust_height_circle(32.0f * 6, 32.0f * 6, 96.0f, 10.0f, 0.0f, true, {});
    EXPECT_FLOAT_EQ(h(7, 6), 0.0f);
    // Both brushes reached this corner, and each added its 10 to the height already there.
    EXPECT_FLOAT_EQ(h(4, 6), 20.0f);
}

TEST_F(GroundBrush, ACentreOffTheMapChangesNothing) {
    EXPECT_EQ(TerrainEditor(zoo).adjust_height_circle(-100.0f, 300.0f, 64.0f, 10.0f, 64.0f, true, {}), 0.0f);
    // The map ends at 32 × 40 = 1280 and this centre is at 1312. The radius of 64 reaches back to
    // 1248, over real corners, so it is the centre that decides and not the overlap.
    EXPECT_EQ(TerrainEditor(zoo).adjust_height_circle(300.0f, 32.0f * 41, 64.0f, 10.0f, 64.0f, true, {}), 0.0f);
    EXPECT_FALSE(any_corner_moved());
}

TEST_F(GroundBrush, LoweringDryLandWithNoWaterNearbyLeavesItDry) {
    TerrainEditor(zoo).adjust_height_rect(10, 10, 13, 13, -30.0f, 0, true, {});
    EXPECT_FLOAT_EQ(h(12, 12), -30.0f);
    // Goes one cell beyond the brush on every side, so water wrongly given to a neighbour would be
    // seen as well.
    for (int x = 9; x <= 14; ++x)
        for (int z = 9; z <= 14; ++z) {
            EXPECT_EQ(zoo.cell(x, z)->water_kind(), water_none) << x << "," << z;
            EXPECT_EQ(zoo.cell(x, z)->water_level(), zoo_no_water_level);
        }
}

TEST_F(GroundBrush, LoweringBesideSaltWaterFloodsTheHollowAtItsLevel) {
    const int level = zoo_level_offset - 10; // height -10
    // One salt cell at the brush's corner supplies the kind and the level for the whole hollow.
    water(10, 10, water_pool, level);
    TerrainEditor(zoo).adjust_height_rect(10, 10, 13, 13, -30.0f, 0, true, {});
    // Cells whose lowest corner is below -10 take the water; the rim cells outside the brush stay dry.
    EXPECT_EQ(zoo.cell(12, 12)->water_kind(), water_pool);
    EXPECT_EQ(zoo.cell(12, 12)->water_level(), level);
    // Its corners at x = 10 are on the brush's border and stay at 0, but one low corner below the
    // level is enough to flood the cell.
    EXPECT_EQ(zoo.cell(10, 12)->water_kind(), water_pool); // its corners 11 are down
    EXPECT_EQ(zoo.cell(15, 12)->water_kind(), water_none);
}

TEST_F(GroundBrush, FreshWaterBedEndsTwentyBelowTheSurface) {
    for (int x = 10; x <= 13; ++x)
        for (int z = 10; z <= 13; ++z) water(x, z, water_pond, zoo_level_offset); // height 0
    GroundTools fresh;
    fresh.fresh_water = true;
    // A plain step of -5 from height 0 would end at -5. With the fresh water tool the bed goes
    // down to 20 below the surface instead, at each of the inner corners 11..13.
    TerrainEditor(zoo).adjust_height_rect(10, 10, 13, 13, -5.0f, 0, true, fresh);
    for (int x = 11; x <= 13; ++x)
        for (int z = 11; z <= 13; ++z) EXPECT_FLOAT_EQ(h(x, z), -20.0f) << x << "," << z;
}

TEST_F(GroundBrush, SetRectangleFlattensToTheStep) {
    for (int x = 10; x <= 14; ++x) zoo.corner(x, 12)->height = 30.0f;
    // With the flag false the step is the height to set and not an amount to add; adding 0 would
    // have left the ridge at 30.
    TerrainEditor(zoo).adjust_height_rect(10, 10, 13, 13, 0.0f, 0, false, {});
    EXPECT_FLOAT_EQ(h(12, 12), 0.0f);
    EXPECT_FLOAT_EQ(h(10, 12), 30.0f); // the brush's own border is not inside
}

} // namespace
