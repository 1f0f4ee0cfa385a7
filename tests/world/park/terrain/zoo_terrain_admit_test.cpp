// Whether a height brush may work where it stands, each refusal with its text, on a flat 40 × 40 park.
#include "world/park/terrain/zoo_terrain.h"

#include "tests/world/zoo_map_fixture.h"
#include "world/park/terrain/terrain_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Takes the surface as a ground height and shifts it by the offset into the unsigned form a cell
// stores, so a surface below zero is written as zoo_level_offset minus its depth. The ground
// itself is not touched, so water at -10 on the flat park lies under the surface until the corners
// are lowered.
void ta_water(Zoo& zoo, int x, int z, uint8_t kind, int height) {
    zoo.cell(x, z)->set_water_kind(kind);
    zoo.cell(x, z)->set_water_level(static_cast<uint16_t>(height + zoo_level_offset));
}

// One park change and one brush. For a round case x2 and z2 are not read, and the size is the
// fixed radius in the test body.
struct AdmitCase {
    const char* name;
    std::function<void(Zoo&)> change;
    GroundTools tools;
    bool round;
    int x1, z1, x2, z2; // the square brush's cells; the round one stands at the centre of cell (x1, z1)
    int32_t reason;     // -1: admitted
};

class HeightAdmission : public test::ZooMap, public ::testing::WithParamInterface<AdmitCase> {
protected:
    void SetUp() override {
        // 1: a 2 × 2 hut, 2: a 1 × 1 shelf of class 21 that must stand level.
        test::build_item_catalogue({{"HUT", 1, 2, 2, 2}, {"SHELF", 21, 3, 1, 1}});
        test::ZooMap::SetUp();
    }
};

TEST_P(HeightAdmission, RefusesWithItsText) {
    const AdmitCase& c = GetParam();
    c.change(zoo);
    // Starts at the admitted value, so a case that passes also proves the check wrote no reason.
    int32_t reason = -1;
    // Cells are 32 units wide, so adding 16 puts the round brush on a cell's centre: cell 20 gives
    // 656. Radius 64 then reaches from 592 to 720, two cells each way.
    const bool ok = c.round ? TerrainEditor(zoo).can_adjust_height_circle(32.0f * c.x1 + 16.0f, 32.0f * c.z1 + 16.0f,
                                                                          64.0f, 1.0f, c.tools, &reason)
                            : TerrainEditor(zoo).can_adjust_height_rect(c.x1, c.z1, c.x2, c.z2, 1.0f, c.tools, &reason);
    EXPECT_EQ(ok, c.reason < 0);
    EXPECT_EQ(reason, c.reason);
}

const auto ta_flat = [](Zoo&) {};
// The braces set the tool flags by position, so these constants depend on the order of the
// members. Lowering is what a brush does with no flag set.
constexpr GroundTools ta_lower{}, ta_raise{true, false, false}, ta_fresh{false, true, false};

// Most square cases use cells 10..13. A hut at (13, 11) fills columns 13 and 14 and so crosses the
// brush's edge, while one at (11, 11) ends at 12 and fits. The shelf at (14, 14) lies wholly
// outside, touching only by a corner, yet is refused because it must stand level. The round brush
// at cell (1, 20) is centred on 48 and would reach -16, off the map. Names become test names, so
// each must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeightAdmission,
    ::testing::Values(
        AdmitCase{"flat_ground", ta_flat, ta_lower, false, 10, 10, 13, 13, -1},
        AdmitCase{"margin", ta_flat, ta_lower, false, 2, 10, 5, 13, refuse_general},
        AdmitCase{"margin_far_side", ta_flat, ta_lower, false, 30, 10, 38, 13, refuse_general},
        AdmitCase{"outside_area", [](Zoo& z) { z.cell(14, 12)->set_flag(cell_outside_area, true); }, ta_lower, false,
                  10, 10, 13, 13, refuse_outside_area},
        AdmitCase{"two_levels",
                  [](Zoo& z) {
                      // Both cells hold the same kind of water, so only the difference between -10
                      // and -5 can cause the refusal.
                      ta_water(z, 10, 10, water_pool, -10);
                      ta_water(z, 12, 12, water_pool, -5);
                  },
                  ta_lower, false, 10, 10, 13, 13, refuse_two_levels},
        AdmitCase{"fresh_and_salt_lowering",
                  [](Zoo& z) {
                      // Both beds go down to -30, leaving 20 of water over each. The levels match
                      // at -10, so the mix of kinds is what gets refused and not two levels.
                      TerrainEditor(z).set_cell_corner_heights(11, 11, -30.0f);
                      ta_water(z, 11, 11, water_pond, -10);
                      ta_water(z, 12, 12, water_pool, -10);
                      TerrainEditor(z).set_cell_corner_heights(12, 12, -30.0f);
                  },
                  ta_lower, false, 10, 10, 13, 13, refuse_fresh_and_salt},
        AdmitCase{"fresh_and_salt_raising_passes",
                  [](Zoo& z) {
                      // The same two kinds and levels as the lowering case, but with the raise
                      // flag set the mix is no obstacle.
                      ta_water(z, 11, 11, water_pond, -10);
                      ta_water(z, 12, 12, water_pool, -10);
                  },
                  ta_raise, false, 10, 10, 13, 13, -1},
        AdmitCase{"spill_over_a_lower_border", [](Zoo& z) { ta_water(z, 11, 11, water_pool, 10); }, ta_lower, false, 10,
                  10, 13, 13, refuse_spill},
        AdmitCase{"item_sticking_out", [](Zoo& z) { z.add_item(1, 0, 13, 11, false, false); }, ta_lower, false, 10, 10,
                  13, 13, refuse_item},
        AdmitCase{"item_wholly_inside", [](Zoo& z) { z.add_item(1, 0, 11, 11, false, false); }, ta_lower, false, 10, 10,
                  13, 13, -1},
        AdmitCase{"level_item_in_the_ring", [](Zoo& z) { z.add_item(2, 0, 14, 14, false, false); }, ta_lower, false, 10,
                  10, 13, 13, refuse_item},
        AdmitCase{"road_under", [](Zoo& z) { z.set_road(12, 12, 1); }, ta_lower, false, 10, 10, 13, 13, refuse_road},
        AdmitCase{"road_under_fresh_water", [](Zoo& z) { z.set_road(12, 12, 1); }, ta_fresh, false, 10, 10, 13, 13,
                  refuse_fresh_water_road},
        AdmitCase{"deep_hole_fresh_water", [](Zoo& z) { TerrainEditor(z).set_cell_corner_heights(12, 12, -60.0f); },
                  ta_fresh, false, 10, 10, 13, 13, refuse_general},
        AdmitCase{"round_flat", ta_flat, ta_lower, true, 20, 20, 0, 0, -1},
        AdmitCase{"round_outside_area", [](Zoo& z) { z.cell(21, 20)->set_flag(cell_outside_area, true); }, ta_lower,
                  true, 20, 20, 0, 0, refuse_outside_area},
        AdmitCase{"round_at_the_edge", ta_flat, ta_lower, true, 1, 20, 0, 0, refuse_general},
        AdmitCase{
            "round_two_levels",
            [](Zoo& z) {
                // Cells 19 and 21 lie on either side of the centre cell, and their furthest
                // corners are about 51 units from the centre, well within the radius of 64.
                ta_water(z, 19, 20, water_pool, -10);
                ta_water(z, 21, 20, water_pool, -5);
            },
            ta_lower, true, 20, 20, 0, 0, refuse_two_levels},
        AdmitCase{"round_cuts_an_item", [](Zoo& z) { z.add_item(1, 0, 21, 20, false, false); }, ta_lower, true, 20, 20,
                  0, 0, refuse_item},
        AdmitCase{"round_road_under", [](Zoo& z) { z.set_road(20, 20, 1); }, ta_lower, true, 20, 20, 0, 0,
                  refuse_road}),
    [](const auto& info) { return std::string(info.param.name); });

// The third argument is the squared radius, 40 × 40 = 1600. A corner counts when it is outside the
// circle itself but a step of 32 toward the centre, along x, z or both, lands inside.
TEST(CornerBesideCircle, OneCellStepTowardTheCentre) {
    // Radius 40 round (0, 0).
    EXPECT_FALSE(corner_beside_circle(0.0f, 0.0f, 1600.0f, 32.0f, 0.0f)); // inside
    EXPECT_TRUE(corner_beside_circle(0.0f, 0.0f, 1600.0f, 64.0f, 0.0f));  // 32 after one step
    EXPECT_FALSE(corner_beside_circle(0.0f, 0.0f, 1600.0f, 96.0f, 0.0f)); // still 64 away
    // A step along x gives (32, 32), squared distance 2048, and one along z gives (64, 0), 4096;
    // both are outside. Stepping on both axes gives (32, 0), 1024, which is inside.
    EXPECT_TRUE(corner_beside_circle(0.0f, 0.0f, 1600.0f, 64.0f, 32.0f)); // only the diagonal step
}

} // namespace
