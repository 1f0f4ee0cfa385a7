// Smoothing the ground on a flat 40 × 40 park: spikes halve toward the local mean, what holds its corners,
// the pond's water following the new ground, and the refusals of both brush shapes.
#include "world/park/terrain/zoo_terrain.h"

#include "tests/world/zoo_map_fixture.h"
#include "world/park/terrain/terrain_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Fixture for the smoothing brushes. They move each free corner a given share of the way to the
// mean of its 3 × 3 neighbourhood, then bring the water into line with the new ground.
class GroundSmoothing : public test::ZooMap {
protected:
    void SetUp() override {
        test::build_item_catalogue({{"HUT", 1, 2, 2, 2}});
        test::ZooMap::SetUp();
    }
    float h(int x, int z) const { return zoo.corner(x, z)->height; }
    // Sets a single cell's water; the ground under it must be lowered separately.
    void water(int x, int z, uint8_t kind, int height) {
        zoo.cell(x, z)->set_water_kind(kind);
        zoo.cell(x, z)->set_water_level(static_cast<uint16_t>(height + zoo_level_offset));
    }
};

TEST_F(GroundSmoothing, FlatGroundDoesNotMove) {
    EXPECT_EQ(TerrainEditor(zoo).smooth_z_in_area(10, 10, 20, 20, 0.5f), 0.0f);
    EXPECT_EQ(TerrainEditor(zoo).smooth_z_in_circle(640.0f, 640.0f, 160.0f, 0.5f), 0.0f);
}

TEST_F(GroundSmoothing, ASpikeHalvesTowardItsMeanEachFrame) {
    // One corner at 90 among eight at 0 has the mean 10. Half the way takes it from 90 to 50, and
    // a neighbour with the same mean from 0 to 5.
    zoo.corner(20, 20)->height = 90.0f;
    TerrainEditor(zoo).smooth_z_in_area(18, 18, 22, 22, 0.5f);
    EXPECT_FLOAT_EQ(h(20, 20), 50.0f); // halfway to the mean 10
    EXPECT_FLOAT_EQ(h(21, 20), 5.0f);
    // Two corners away the spike is outside the 3 × 3 window. The heights read are those from
    // before the pass, so a change does not run on through the brush.
    EXPECT_FLOAT_EQ(h(18, 20), 0.0f);
    TerrainEditor(zoo).smooth_z_in_area(18, 18, 22, 22, 0.5f);
    // Now 50 and eight times 5 give the mean 10 again, and halfway from 50 is 30.
    EXPECT_FLOAT_EQ(h(20, 20), 30.0f);

    zoo.corner(30, 10)->height = 90.0f;
    // Radius 40 takes in the centre and four neighbours at 32, but not the diagonals at about 45.
    // The fall of 40 and the four rises of 5 add up to 60, so the change is summed without sign.
    EXPECT_FLOAT_EQ(TerrainEditor(zoo).smooth_z_in_circle(960.0f, 320.0f, 40.0f, 0.5f), 40.0f + 4 * 5.0f);
    EXPECT_FLOAT_EQ(h(30, 10), 50.0f);
    EXPECT_FLOAT_EQ(h(31, 11), 0.0f); // beyond the radius
}

struct HeldCase {
    const char* name;
    std::function<void(Zoo&)> place;
    int x, z; // a corner beside the spike that must stay at 0
};

class SmoothingHolds : public GroundSmoothing, public ::testing::WithParamInterface<HeldCase> {};

// A spike at (20, 20): its neighbour would rise to 10 unless held.
TEST_P(SmoothingHolds, LockedCornersStayInBothShapes) {
    const HeldCase& c = GetParam();
    // Placed before the spike is raised, so the item or road goes onto level ground.
    c.place(zoo);
    zoo.corner(20, 20)->height = 90.0f;
    TerrainEditor(zoo).smooth_z_in_area(17, 17, 23, 23, 0.5f);
    EXPECT_EQ(h(c.x, c.z), 0.0f);
    // Radius 140 is a little over four corners. The hut's farthest corner (23, 22) is about 115
    // from the centre.
    TerrainEditor(zoo).smooth_z_in_circle(640.0f, 640.0f, 140.0f, 0.5f); // wholly over the hut
    EXPECT_EQ(h(c.x, c.z), 0.0f);
    // Corners are held only for the length of a pass, so none may still be locked, anywhere on the
    // map.
    for (int x = 0; x <= zoo.width; ++x)
        for (int z = 0; z <= zoo.depth; ++z) ASSERT_FALSE(zoo.corner(x, z)->is_locked());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothingHolds,
    ::testing::Values(
        HeldCase{"item", [](Zoo& z) { ASSERT_NE(z.add_item(1, 0, 21, 20, false, false), nullptr); }, 21, 21},
        HeldCase{"road", [](Zoo& z) { z.set_road(21, 21, 1); }, 21, 21},
        HeldCase{"outside_area", [](Zoo& z) { z.cell(20, 20)->set_flag(cell_outside_area, true); }, 21, 21}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroundSmoothing, TheMapsEdgeStays) {
    // One corner in from the edge, so the edge corner (0, 5) has the spike as a neighbour and
    // would move if it were not held.
    zoo.corner(1, 5)->height = 90.0f;
    TerrainEditor(zoo).smooth_z_in_area(0, 3, 3, 7, 0.5f);
    EXPECT_EQ(h(0, 5), 0.0f);
    EXPECT_FLOAT_EQ(h(2, 5), 5.0f);
}

TEST_F(GroundSmoothing, ALoweredBankFloodsWithThePondsWater) {
    // A fresh pond over cells 10..13 at -10 whose bed lies at -90.
    for (int x = 10; x <= 13; ++x)
        for (int z = 10; z <= 13; ++z) water(x, z, water_pond, -10);
    // The trench runs past the pond's cells in z, so each bank corner in the tested row has three
    // low corners beside it.
    for (int x = 11; x <= 13; ++x)
        for (int z = 9; z <= 15; ++z) zoo.corner(x, z)->height = -90.0f;
    // Corner (14, 12) sees three corners at -90 and six at 0: the mean is -30 and half the way is
    // -15. That is under the water at -10, so cell 14 floods. Corner 15 sees only zeros and stays,
    // which keeps cell 16 dry.
    TerrainEditor(zoo).smooth_z_in_area(12, 10, 16, 14, 0.5f);
    EXPECT_EQ(zoo.cell(14, 12)->water_kind(), water_pond);
    EXPECT_EQ(zoo.cell(14, 12)->water_level(), zoo_level_offset - 10);
    EXPECT_EQ(zoo.cell(16, 12)->water_kind(), water_none);
}

TEST_F(GroundSmoothing, ARaisedBankRunsDry) {
    for (int x = 0; x <= zoo.width; ++x)
        for (int z = 0; z <= zoo.depth; ++z) zoo.corner(x, z)->height = 40.0f;
    // Only the cell's own four corners go down, just under its water at -10.
    TerrainEditor(zoo).set_cell_corner_heights(20, 20, -12.0f);
    water(20, 20, water_pool, -10);
    // Each of these corners sees four at -12 and five at 40, a mean of about 16.9. Halfway there
    // is about 2.4, above the water, so the cell must lose both kind and level.
    TerrainEditor(zoo).smooth_z_in_area(19, 19, 22, 22, 0.5f);
    EXPECT_EQ(zoo.cell(20, 20)->water_kind(), water_none);
    EXPECT_EQ(zoo.cell(20, 20)->water_level(), zoo_no_water_level);
}

struct SmoothRefusal {
    const char* name;
    std::function<void(Zoo&)> change;
    bool round;
    int x1, z1, x2, z2; // the round brush: centre cell (x1, z1), radius x2 cells
    int32_t reason;     // -1 admitted
};

class SmoothingRefusals : public GroundSmoothing, public ::testing::WithParamInterface<SmoothRefusal> {};

TEST_P(SmoothingRefusals, WithTheirTexts) {
    const SmoothRefusal& c = GetParam();
    c.change(zoo);
    int32_t reason = -1;
    // The added 16 puts the centre in the middle of the cell; a radius of 3 cells becomes 96.
    const bool ok = c.round ? TerrainEditor(zoo).can_smooth_circle(32.0f * c.x1 + 16.0f, 32.0f * c.z1 + 16.0f,
                                                                   32.0f * c.x2, &reason)
                            : TerrainEditor(zoo).can_smooth_rect(c.x1, c.z1, c.x2, c.z2, &reason);
    EXPECT_EQ(ok, c.reason < 0);
    EXPECT_EQ(reason, c.reason);
}

const auto sm_flat = [](Zoo&) {};

// The tests look beyond the brush itself. The outside cell (14, 14) shares just the corner (14,
// 14) with cells 10..13, and the square brush starting at x = 1 is already too near the border.
// For the round brush at cell 1, radius 3 crosses the map's edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothingRefusals,
    ::testing::Values(SmoothRefusal{"flat", sm_flat, false, 10, 10, 13, 13, -1},
                      SmoothRefusal{"outside_area", [](Zoo& z) { z.cell(14, 14)->set_flag(cell_outside_area, true); },
                                    false, 10, 10, 13, 13, refuse_outside_area},
                      SmoothRefusal{"near_the_border", sm_flat, false, 1, 10, 4, 13, refuse_silently},
                      SmoothRefusal{"two_levels",
                                    [](Zoo& z) {
                                        z.cell(10, 10)->set_water_level(950);
                                        // Two cells beyond the brush, and still compared with the
                                        // level inside it. No water kind is set, so the levels
                                        // alone decide.
                                        z.cell(15, 15)->set_water_level(955);
                                    },
                                    false, 10, 10, 13, 13, refuse_two_levels},
                      SmoothRefusal{"dry_ring_below_the_pond",
                                    [](Zoo& z) {
                                        z.cell(11, 11)->set_water_kind(water_pond);
                                        z.cell(11, 11)->set_water_level(950);
                                        // Corner (9, 12) is one step outside the brush's corners
                                        // 10..14, on dry ground.
                                        z.corner(9, 12)->height = -20.0f;
                                    },
                                    false, 10, 10, 13, 13, refuse_spill},
                      SmoothRefusal{"round_flat", sm_flat, true, 20, 20, 3, 0, -1},
                      SmoothRefusal{"round_outside_area",
                                    [](Zoo& z) { z.cell(21, 20)->set_flag(cell_outside_area, true); }, true, 20, 20, 3,
                                    0, refuse_outside_area},
                      SmoothRefusal{"round_at_the_edge", sm_flat, true, 1, 20, 3, 0, refuse_general},
                      SmoothRefusal{"round_two_levels",
                                    [](Zoo& z) {
                                        // Both cells are within the radius, on opposite sides of
                                        // the centre cell.
                                        z.cell(19, 19)->set_water_level(950);
                                        z.cell(21, 21)->set_water_level(955);
                                    },
                                    true, 20, 20, 3, 0, refuse_two_levels}),
    [](const auto& info) { return std::string(info.param.name); });

// Brushes past the tables the tool once kept (48 × 48 and 72 × 72 corners) still work in both shapes.
TEST(GroundSmoothingLarge, BrushesLargerThanTheOldTablesSmoothWithinTheMap) {
    Zoo zoo;
    ASSERT_TRUE(zoo.init(nullptr, 1, 90, 90));
    zoo.corner(45, 45)->height = 90.0f;
    // Cells 2..87 give 87 corners a side, more than either table held.
    EXPECT_GT(TerrainEditor(zoo).smooth_z_in_area(2, 2, 87, 87, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(zoo.corner(45, 45)->height, 50.0f);
    zoo.corner(45, 45)->height = 90.0f;
    EXPECT_GT(TerrainEditor(zoo).smooth_z_in_circle(1440.0f, 1440.0f, 40.0f * 32.0f, 0.5f), 0.0f);
    // Only a fall is asked for: the first pass left the eight neighbours at 5, so the mean is now
    // 130 / 9, about 14.4, and the result is no longer exactly 50.
    EXPECT_LT(zoo.corner(45, 45)->height, 90.0f);
    EXPECT_GT(TerrainEditor(zoo).smooth_z_in_area(-20, -20, 200, 200, 0.5f), 0.0f); // clipped to the map
}

} // namespace
