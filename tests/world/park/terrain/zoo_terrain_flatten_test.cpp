// Levelling the ground on a flat 40 × 40 park: roads kept, lakes carried, items clamped, the tests' texts
// and the tank queries that keep a stroke inside one tank.
#include "world/park/terrain/zoo_terrain.h"

#include "tests/world/zoo_map_fixture.h"
#include "world/park/terrain/terrain_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the levelling brushes of TerrainEditor over a park whose ground starts at height 0, then
// reads back corners, cells and refusal codes. A cell (x, z) touches the corners x..x+1 and
// z..z+1, so a brush over cells a..b moves the corners a..b+1; most expected numbers below rest on
// that. Each test sets its scene directly in the park before it calls the editor.
class GroundFlatten : public test::ZooMap {
protected:
    void SetUp() override {
        // 1: a 2 × 2 hut, 2: a 1 × 1 rock of type 31, 3: a plain 1 × 1 fence, 4: a shelf of class 21.
        test::build_item_catalogue(
            {{"HUT", 1, 2, 2, 2}, {"ROCK", 1, 31, 1, 1}, {"FENCE", 5, 3, 1, 1}, {"SHELF", 21, 4, 1, 1}});
        test::ZooMap::SetUp();
    }
    float h(int x, int z) const { return zoo.corner(x, z)->height; }

public:
    // A lake over cells 10..19 at the height, its bed at -40.
    void lake(uint8_t kind, int height) {
        // Cells 10..19 touch corners 10..20, but just corners 11..19 are dug. The outer ring stays
        // at 0 and closes the lake in.
        for (int x = 10; x <= 19; ++x)
            for (int z = 10; z <= 19; ++z) {
                zoo.cell(x, z)->set_water_kind(kind);
                // Levels are stored unsigned with zoo_level_offset added, so a surface below 0
                // such as -10 can be kept. The sum must not be negative or the cast wraps.
                zoo.cell(x, z)->set_water_level(static_cast<uint16_t>(height + zoo_level_offset));
            }
        for (int x = 11; x <= 19; ++x)
            for (int z = 11; z <= 19; ++z) zoo.corner(x, z)->height = -40.0f;
    }
    // A walled tank over the cells.
    Tank& tank(int x1, int z1, int x2, int z2) {
        // The park's tank list hands out the tank. Its bounds include both ends and each covered
        // cell must carry its id as well, because the tank queries are tested by changing the
        // cells alone.
        Tank& t = *zoo.tanks.create(zoo.zoo_id);
        t.x1 = static_cast<int16_t>(x1), t.z1 = static_cast<int16_t>(z1);
        t.x2 = static_cast<int16_t>(x2), t.z2 = static_cast<int16_t>(z2);
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) zoo.cell(x, z)->set_tank_id(t.id);
        return t;
    }
};

// The returned change leaves out corners the road holds, even those on the tile's outer edge such
// as (8, 12).
TEST_F(GroundFlatten, RoadCornersStayAndAreNotCounted) {
    zoo.set_road(8, 8, 1); // the tile 8..11
    // Cells 6..13 give corners 6..14, 81 in all. The tile's cells 8..11 own corners 8..12, so 25
    // stay and 56 rise by 10, which makes 560.
    const float change = TerrainEditor(zoo).flatten_rect(6, 6, 13, 13, 10.0f, water_none, zoo_no_water_level);
    EXPECT_EQ(h(9, 9), 0.0f);
    EXPECT_EQ(h(8, 12), 0.0f);
    EXPECT_EQ(h(7, 7), 10.0f);
    EXPECT_EQ(h(14, 14), 10.0f);
    // 9 × 9 corners less the 5 × 5 of the tile.
    EXPECT_FLOAT_EQ(change, (81 - 25) * 10.0f);
    // A corner held back during the stroke must not stay locked after it.
    EXPECT_FALSE(zoo.corner(9, 9)->is_locked());
}

TEST_F(GroundFlatten, BelowALakesSurfaceCellsStayWetAboveItTheyRunDry) {
    lake(water_pool, -10);
    // The new ground at -30 is still under the surface at -10, so the cells keep both the water
    // and its level.
    TerrainEditor(zoo).flatten_rect(12, 12, 14, 14, -30.0f, water_pool, zoo_level_offset - 10);
    EXPECT_EQ(zoo.cell(13, 13)->water_kind(), water_pool);
    EXPECT_EQ(zoo.cell(13, 13)->water_level(), zoo_level_offset - 10);
    // Ground at 5 stands above -10. Drying a cell must also reset its level to zoo_no_water_level,
    // not just its kind.
    TerrainEditor(zoo).flatten_rect(15, 15, 17, 17, 5.0f, water_pool, zoo_level_offset - 10);
    EXPECT_EQ(zoo.cell(16, 16)->water_kind(), water_none);
    EXPECT_EQ(zoo.cell(16, 16)->water_level(), zoo_no_water_level);
    // The centre is corner (13, 17). Diagonal neighbours lie about 45 away and are inside the
    // radius of 50, while the next corners at 64 are not, so corners 12..14 by 16..18 rise.
    TerrainEditor(zoo).flatten_circle(32.0f * 13, 32.0f * 17, 50.0f, 5.0f, water_none, zoo_no_water_level);
    EXPECT_EQ(zoo.cell(12, 16)->water_kind(), water_none); // all four corners at 5 now
    // The round brush does not reach this cell, whose corners still lie at -30 from the first
    // stroke.
    EXPECT_EQ(zoo.cell(12, 12)->water_kind(), water_pool);
}

// An item of type 31 limits how far the ground under it may move, whereas a plain fence sets no
// limit even though its catalogue entry carries one.
TEST_F(GroundFlatten, TypeThirtyOneFootprintsKeepTheirHeightsAndPlainFencesAreIgnored) {
    info(2).min_ground_height = -5.0f;
    info(2).max_ground_height = 5.0f;
    ASSERT_NE(zoo.add_item(2, 0, 10, 10, false, false), nullptr);
    // The range is tighter than the rock's on purpose of the check: were it applied, corner (14,
    // 10) would stop at 1 instead of 20.
    info(3).min_ground_height = -1.0f;
    info(3).max_ground_height = 1.0f;
    ASSERT_NE(zoo.add_item(3, 0, 14, 10, false, false), nullptr);
    const float change = TerrainEditor(zoo).flatten_rect(8, 8, 15, 15, 20.0f, water_none, zoo_no_water_level);
    EXPECT_EQ(h(10, 10), 5.0f);
    EXPECT_EQ(h(11, 11), 5.0f);
    EXPECT_EQ(h(14, 10), 20.0f); // the fence holds nothing
    // The rock's cell has four corners. Each stops at 5 instead of 20 and so adds 15 less: 1620 -
    // 60 = 1560.
    EXPECT_FLOAT_EQ(change, 81 * 20.0f - 4 * 15.0f);
    int32_t reason = 0;
    EXPECT_TRUE(TerrainEditor(zoo).can_flatten_rect(8, 8, 15, 15, water_none, zoo_no_water_level, {}, &reason))
        << "neither blocks the flatten";
}

// One row of the refusal table. The round flag picks which of the two tests is called, and
// water_height counts only when water_kind is not 0.
struct FlatRefusal {
    const char* name;
    // Takes the fixture as well as the park, so that a case can call tank(), which is public for
    // this reason.
    std::function<void(GroundFlatten&, Zoo&)> change;
    bool round;
    uint8_t water_kind;
    int water_height;
    FlattenStroke stroke;
    int32_t reason; // -1 admitted
};

class FlattenRefusals : public GroundFlatten, public ::testing::WithParamInterface<FlatRefusal> {};

// The square brush covers cells 20..23; the round one stands at corner (22, 22) with radius 64.
TEST_P(FlattenRefusals, WithTheirTexts) {
    const FlatRefusal& c = GetParam();
    c.change(*this, zoo);
    // Starts at -1, the value the table uses for an admitted stroke, so an admitted stroke must
    // not leave a refusal code here.
    int32_t reason = -1;
    // A dry brush passes the no-water mark rather than a height; a pool at -10 passes
    // zoo_level_offset - 10.
    const int level = c.water_kind ? c.water_height + zoo_level_offset : zoo_no_water_level;
    const bool ok =
        c.round ? TerrainEditor(zoo).can_flatten_circle(704.0f, 704.0f, 64.0f, c.water_kind, level, c.stroke, &reason)
                : TerrainEditor(zoo).can_flatten_rect(20, 20, 23, 23, c.water_kind, level, c.stroke, &reason);
    // The answer and the reason are checked apart, so a refusal with the wrong text fails too.
    EXPECT_EQ(ok, c.reason < 0);
    EXPECT_EQ(reason, c.reason);
}

const auto fl_flat = [](GroundFlatten&, Zoo&) {};
// One cell beyond the square brush, but it shares the corners at x = 24 with cell 23. Moving those
// corners would change land outside the area.
const auto fl_outside = [](GroundFlatten&, Zoo& z) { z.cell(24, 22)->set_flag(cell_outside_area, true); };
// The hut covers cells 24..25 by 21..22 and also shares corners at x = 24 with the brush. A failed
// ASSERT leaves only this lambda, and the test body goes on.
const auto fl_item = [](GroundFlatten&, Zoo& z) { ASSERT_NE(z.add_item(1, 0, 24, 21, false, false), nullptr); };
// An anchored stroke that began outside a tank. The cases show the first field switching on the
// water and tank checks, the second naming the anchor's tank, and the last letting a
// default-height stroke pass over tanks.
const FlattenStroke fl_anchored{true, 0, 0.0f, false};

// Neighbours of the brush count as well as its own cells. The shelf at (19, 19) touches it in the
// single corner (20, 20), and the lowered corner (19, 22) lies one step outside corners 20..24.
// For the round brush, corner (25, 22) is 96 from the centre, past the radius of 64, and still
// causes a refusal, though a silent one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlattenRefusals,
    ::testing::Values(
        FlatRefusal{"flat", fl_flat, false, 0, 0, {}, -1},
        FlatRefusal{"outside_area_first",
                    [](GroundFlatten& t, Zoo& z) {
                        // Both obstacles are present, and the area must be the one reported.
                        fl_outside(t, z);
                        fl_item(t, z);
                    },
                    false, 0, 0, fl_anchored, refuse_outside_area},
        FlatRefusal{"item_beside", fl_item, false, 0, 0, {}, refuse_flatten_item},
        FlatRefusal{"level_item_near",
                    [](GroundFlatten&, Zoo& z) { z.add_item(4, 0, 19, 19, false, false); },
                    false,
                    0,
                    0,
                    {},
                    refuse_flatten_item},
        FlatRefusal{"without_anchor_water_is_not_looked_at",
                    [](GroundFlatten&, Zoo& z) {
                        // The water stands 10 above the ground and would clash with a dry brush,
                        // but the empty stroke has no anchor and so passes.
                        z.cell(22, 22)->set_water_kind(water_pool);
                        z.cell(22, 22)->set_water_level(zoo_level_offset + 10);
                    },
                    false,
                    0,
                    0,
                    {},
                    -1},
        FlatRefusal{"dry_brush_below_salt_water",
                    [](GroundFlatten&, Zoo& z) {
                        // The same water as in the case before; only the anchored stroke turns it
                        // into a refusal.
                        z.cell(22, 22)->set_water_kind(water_pool);
                        z.cell(22, 22)->set_water_level(zoo_level_offset + 10);
                    },
                    false, 0, 0, fl_anchored, refuse_spill},
        FlatRefusal{"another_level",
                    [](GroundFlatten&, Zoo& z) {
                        // The pool at -5 lies under the brush, which brings water at -10. One
                        // stroke cannot join two surfaces.
                        z.cell(21, 21)->set_water_kind(water_pool);
                        z.cell(21, 21)->set_water_level(zoo_level_offset - 5);
                    },
                    false, water_pool, -10, fl_anchored, refuse_two_levels},
        FlatRefusal{"spills_over_a_low_dry_ring", [](GroundFlatten&, Zoo& z) { z.corner(19, 22)->height = -30.0f; },
                    false, water_pool, -10, fl_anchored, refuse_spill},
        FlatRefusal{"dry_land_into_a_tank", [](GroundFlatten& t, Zoo&) { t.tank(22, 22, 30, 30); }, false, 0, 0,
                    fl_anchored, refuse_enters_tank},
        FlatRefusal{"out_of_the_anchors_tank", [](GroundFlatten& t, Zoo&) { t.tank(30, 30, 35, 35); }, false, 0, 0,
                    FlattenStroke{true, 1, 0.0f, false}, refuse_leaves_tank},
        FlatRefusal{"default_height_ignores_tanks", [](GroundFlatten& t, Zoo&) { t.tank(22, 22, 30, 30); }, false, 0, 0,
                    FlattenStroke{true, 0, 0.0f, true}, -1},
        FlatRefusal{"round_flat", fl_flat, true, 0, 0, {}, -1},
        FlatRefusal{"round_outside_area", fl_outside, true, 0, 0, {}, refuse_outside_area},
        FlatRefusal{"round_cuts_an_item", fl_item, true, 0, 0, {}, refuse_flatten_item},
        FlatRefusal{"round_spill_has_no_text", [](GroundFlatten&, Zoo& z) { z.corner(25, 22)->height = -30.0f; }, true,
                    water_pool, -10, fl_anchored, refuse_silently}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroundFlatten, ProbesFindTheHighestCornerPulledTowardZeroByItems) {
    zoo.corner(21, 21)->height = 30.0f;
    zoo.corner(40, 40)->height = 99.0f; // off the clipped square's reach
    // The rectangle runs past the map and is cut to it, so its last corner is (40, 40) and 99
    // beats the 30 at (21, 21).
    EXPECT_EQ(TerrainEditor(zoo).flatten_height_for_rect(20, 20, 60, 60), 99.0f);
    EXPECT_EQ(TerrainEditor(zoo).flatten_height_for_rect(18, 18, 22, 22), 30.0f);
    Item* hut = zoo.add_item(1, 0, 19, 19, false, false);
    ASSERT_NE(hut, nullptr);
    // The hut stands on cells 19..20 and touches corner (21, 21). Its elevation of 12 is nearer to
    // zero than the highest corner's 30, so 12 becomes the answer.
    hut->elevation = 12.0f;
    EXPECT_EQ(TerrainEditor(zoo).flatten_height_for_rect(18, 18, 22, 22), 12.0f);

    // Start values that the pond does not have, so the checks below prove that the probe wrote
    // both outputs.
    uint8_t kind = 9;
    int level = 0;
    zoo.cell(21, 21)->set_water_kind(water_pond);
    zoo.cell(21, 21)->set_water_level(zoo_level_offset + 20);
    // The centre is corner (22, 22), and the spike at (21, 21) is about 45 away. The hut does not
    // lower the answer at radius 64 but does at 140.
    EXPECT_EQ(TerrainEditor(zoo).flatten_height_for_circle(704.0f, 704.0f, 64.0f, kind, level), 30.0f);
    EXPECT_EQ(kind, water_pond);
    EXPECT_EQ(level, zoo_level_offset + 20);
    // The items searched reach two cells past the radius.
    EXPECT_EQ(TerrainEditor(zoo).flatten_height_for_circle(704.0f, 704.0f, 140.0f, kind, level), 12.0f);
}

TEST_F(GroundFlatten, TankAroundFindsTheWalledTankOfTheRectangleOrAroundIt) {
    Tank& t = tank(10, 10, 20, 20);
    // The last argument makes no difference here: 0 and the tank's own id give the same tank.
    EXPECT_EQ(TerrainEditor(zoo).tank_around(12, 12, 13, 13, 0), t.id);
    EXPECT_EQ(TerrainEditor(zoo).tank_around(12, 12, 13, 13, t.id), t.id);
    EXPECT_EQ(TerrainEditor(zoo).tank_around(25, 25, 26, 26, 0), 0);
    // A hole in the middle of the tank is still inside it on all four sides.
    for (int x = 14; x <= 16; ++x)
        for (int z = 14; z <= 16; ++z) zoo.cell(x, z)->set_tank_id(0);
    EXPECT_EQ(TerrainEditor(zoo).tank_around(15, 15, 15, 15, 0), t.id);
    // Walks in +x from the hole: cell 16 is empty, cell 17 belongs to the tank.
    EXPECT_EQ(TerrainEditor(zoo).tank_toward(15, 15, 1, 0, t.id), t.id);
    EXPECT_EQ(TerrainEditor(zoo).tank_toward(15, 15, 1, 0, 99), 0) << "a tank that is gone";
    // The cells still carry the tank's id, but a tank of this kind is not reported as one that
    // encloses the rectangle.
    t.kind = tank_terrain_low;
    EXPECT_EQ(TerrainEditor(zoo).tank_around(12, 12, 13, 13, 0), 0);
}

} // namespace
