// The water tool: which basins hold water up to a height and why the others are refused, and the fill that
// turns the covered cells into pool water. No flood bits stay behind either way.
#include "data/living/model_species_res.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/fake_units.h"
#include "tests/world/zoo_map_fixture.h"
#include "world/park/terrain/terrain_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Message ids in the order they were shown. Comparing the whole list also catches a second message
// or an unwanted one.
std::vector<int32_t> fill_shown;

struct FillView : ParkViewSide {
    void show_message(int32_t id) override { fill_shown.push_back(id); }
};

// A flat park at height 0 with a basin dug to -40 under the corners (11..14, 11..14): the cells 10..14 along
// both axes slope into it and the cells round them stay dry.
class WaterFill : public test::ZooMap {
protected:
    void SetUp() override {
        test::build_item_catalogue({{"STONE", 6, 1, 1, 1}});
        test::ZooMap::SetUp();
        // Least depth the fill accepts. Water at -8 over the bed at -40 is 32 deep and passes; at
        // -30 it is only 10 deep and is refused. The setting is global, so TearDown puts it back
        // to 0.
        zoo_settings.min_tank_depth = 16;
        // Cell 10 touches the lowered corner 11 and cell 14 the lowered corner 14, which is why
        // five cells per axis get wet from four corners.
        for (int x = 11; x <= 14; ++x)
            for (int z = 11; z <= 14; ++z) zoo.corner(x, z)->height = -40.0f;
        fill_shown.clear();
    }
    void TearDown() override {
        zoo_settings.min_tank_depth = 0;
        test::ZooMap::TearDown();
    }

    // Counts cells that still carry the marks the spreading water leaves while it is being worked
    // out. Both a refusal and a finished fill must end with none.
    int flooded_cells() const {
        int n = 0;
        for (int x = 0; x < zoo.width; ++x)
            for (int z = 0; z < zoo.depth; ++z) n += zoo.cell(x, z)->has_flag(cell_flood_state) ? 1 : 0;
        return n;
    }

    // Must stay declared before line_scope, which refers to it: members are built in this order
    // and destroyed in reverse.
    FillView line;
    test::Installed<ParkViewSide> line_scope{line};
};

// One row of the refusal table: the change made to the park, the clicked cell, the wanted surface
// height and the message expected.
struct FillCase {
    const char* name;
    std::function<void(Zoo&)> change;
    int x, z;
    float height;
    int32_t message; // 0: the fill may go ahead
};

class FillRefusals : public WaterFill, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillRefusals, AnswerWithTheirTextAndLeaveNoFloodBits) {
    const FillCase& c = GetParam();
    c.change(zoo);
    // The call answers with 1 or 0, and a refusal shows its message as part of the same call.
    EXPECT_EQ(TerrainEditor(zoo).can_fill_water(c.x, c.z, c.height), c.message == 0 ? 1 : 0);
    EXPECT_EQ(fill_shown, c.message ? std::vector<int32_t>{c.message} : std::vector<int32_t>{});
    EXPECT_EQ(flooded_cells(), 0);
}

auto same = [](Zoo&) {};
// The text depends on where the obstacle is met. A click on an outside cell gives 173, but water
// that spreads to one gives 161; a clicked road gives 124, a road reached later 161. Water up to 0
// is allowed because a rim at equal height still stops it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillRefusals,
    ::testing::Values(FillCase{"basin_holds", same, 12, 12, -8.0f, 0}, FillCase{"up_to_the_rim", same, 12, 12, 0.0f, 0},
                      FillCase{"dry_cell_above_the_water", same, 30, 30, -8.0f, 161},
                      FillCase{"shallower_than_a_tank", same, 12, 12, -30.0f, 124},
                      FillCase{"clicked_outside", [](Zoo& z) { z.cell(12, 12)->set_flag(cell_outside_area, true); }, 12,
                               12, -8.0f, 173},
                      FillCase{"spreads_outside", [](Zoo& z) { z.cell(14, 14)->set_flag(cell_outside_area, true); }, 12,
                               12, -8.0f, 161},
                      FillCase{"spreads_into_a_road", [](Zoo& z) { z.set_road(8, 14, 1); }, 12, 12, -8.0f, 161},
                      FillCase{"clicked_road", [](Zoo& z) { z.set_road(12, 12, 1); }, 12, 12, -8.0f, 124},
                      FillCase{"spreads_into_a_lake", [](Zoo& z) { z.cell(10, 10)->set_water_kind(water_pond); }, 12,
                               12, -8.0f, 161},
                      FillCase{"saddle_on_the_way",
                               [](Zoo& z) {
                                   // Cell (10, 10) gets two opposite corners at 10, above the
                                   // water, and the other two at -40, below it, so it is neither
                                   // plainly wet nor plainly dry.
                                   z.corner(11, 11)->height = 10.0f;
                                   z.corner(10, 10)->height = 10.0f;
                                   z.corner(11, 10)->height = -40.0f;
                                   z.corner(10, 11)->height = -40.0f;
                               },
                               12, 12, -8.0f, 124}),
    [](const auto& info) { return std::string(info.param.name); });

// What stands in or beside the basin when the water at -8 would cover the cells 10..14.
enum class Stander { stone, water_stone, visitor, staff, land_animal, amphibious_animal };

struct StanderCase {
    const char* name;
    Stander what;
    int x, z;
    int32_t message; // 0: the fill may go ahead
};

// Puts one item or unit into the park before the fill is tested. A unit must be both in the park's
// list of its kind and in the installed fake units, under the same id.
class FillOverStanders : public WaterFill, public ::testing::WithParamInterface<StanderCase> {
protected:
    void put(Stander what, int x, int z) {
        uint16_t id = 7;
        switch (what) {
        case Stander::stone:
        case Stander::water_stone:
            // Changes the catalogue entry, so it applies to the kind of item and not to this one
            // stone.
            if (what == Stander::water_stone) item_res.get_item_info(1)->more_flags |= item_add_in_water;
            ASSERT_NE(zoo.add_item(1, 0, x, z, false, false), nullptr);
            return;
        case Stander::visitor:
            zoo.list(list_visitors).add(&id);
            units.add(id, UnitKind::visitor).stand(x, z);
            return;
        case Stander::staff: {
            zoo.list(list_staff).add(&id);
            test::FakeUnit& u = units.add(id, UnitKind::staff);
            // Placed by position instead of by cell: 32 per cell plus 16 for its middle, so cell
            // 14 gives 464. The unit's y runs along the map's z.
            u.x = x * 32.0f + 16.0f;
            u.y = z * 32.0f + 16.0f;
            return;
        }
        case Stander::land_animal:
        case Stander::amphibious_animal:
            model.amphibious = what == Stander::amphibious_animal ? 1 : 0;
            zoo.list(list_animals).add(&id);
            // The animal covers two by two cells from (x, z). It is given a pointer to the model,
            // which is therefore a member and not a local.
            units.add(id, UnitKind::animal).stand(x, z, 2, 2).model = &model;
            return;
        }
    }
    test::FakeUnits units;
    test::InstalledUnits units_scope{units};
    SpeciesModelInfo model{};
};

// The water at -8 covers cells 10..14. Whatever stands only outside them must not matter, and
// inside them only items allowed in water and amphibious animals may stay.
TEST_P(FillOverStanders, RefuseToDrownWhatCannotStandInWater) {
    const StanderCase& c = GetParam();
    put(c.what, c.x, c.z);
    EXPECT_EQ(TerrainEditor(zoo).can_fill_water(12, 12, -8.0f), c.message == 0 ? 1 : 0);
    EXPECT_EQ(fill_shown, c.message ? std::vector<int32_t>{c.message} : std::vector<int32_t>{});
    EXPECT_EQ(flooded_cells(), 0);
}

// The pairs sit close to the shore. The stone at (15, 12) is on the first dry cell; the animal at
// (14, 14) covers cells 14..15 and has one cell in the water, while at (15, 15) it has none.
INSTANTIATE_TEST_SUITE_P(Cases, FillOverStanders,
                         ::testing::Values(StanderCase{"stone_in_the_basin", Stander::stone, 13, 13, 122},
                                           StanderCase{"stone_on_the_dry_rim", Stander::stone, 15, 12, 0},
                                           StanderCase{"water_stone_in_the_basin", Stander::water_stone, 13, 13, 0},
                                           StanderCase{"visitor_in_the_basin", Stander::visitor, 10, 14, 122},
                                           StanderCase{"visitor_on_dry_ground", Stander::visitor, 20, 20, 0},
                                           StanderCase{"staff_in_the_basin", Stander::staff, 14, 10, 122},
                                           StanderCase{"staff_on_dry_ground", Stander::staff, 16, 12, 0},
                                           StanderCase{"animal_half_in_the_basin", Stander::land_animal, 14, 14, 122},
                                           StanderCase{"animal_on_dry_ground", Stander::land_animal, 15, 15, 0},
                                           StanderCase{"amphibious_animal_in_the_basin", Stander::amphibious_animal, 12,
                                                       12, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaterFill, FillCoversTheBasinAndTheRimAtTheHeightStopsIt) {
    // The surface is level with the rim at 0, the highest this basin can hold.
    TerrainEditor(zoo).fill_water(12, 12, 0.0f);
    EXPECT_EQ(flooded_cells(), 0);
    for (int x = 8; x <= 16; ++x)
        for (int z = 8; z <= 16; ++z) {
            SCOPED_TRACE(testing::Message() << x << ", " << z);
            // The loop looks two cells past the basin on each side, so water that crept over the
            // rim would be seen.
            const bool inside = x >= 10 && x <= 14 && z >= 10 && z <= 14;
            EXPECT_EQ(zoo.cell(x, z)->water_kind(), inside ? water_pool : water_none);
            if (inside) {
                EXPECT_EQ(zoo.cell(x, z)->water_level(), zoo_level_offset);
            }
        }
    // The water stands there now: the same height again is refused.
    EXPECT_EQ(TerrainEditor(zoo).can_fill_water(12, 12, 0.0f), 0);
    // The list holds this one message, so the fill itself showed none.
    EXPECT_EQ(fill_shown, std::vector<int32_t>{159});
}

TEST_F(WaterFill, FillThatDoesNotHoldChangesNothing) {
    const std::vector<uint8_t> before = snapshot();
    // The water would be 10 deep, less than the 16 required. The fill makes its own check, so a
    // caller that skips can_fill_water still cannot change the park this way.
    TerrainEditor(zoo).fill_water(12, 12, -30.0f);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
