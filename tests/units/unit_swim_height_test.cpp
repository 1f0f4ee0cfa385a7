// An amphibious animal changes between walking and swimming by the water of its centre cell.
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint16_t amphibious_row = 1, marine_row = 2;
constexpr int16_t swim = 22;

class SwimHeight : public ::testing::Test {
protected:
    SwimHeight() {
        model_species_res.init_records(2);
        model_species_res.get(amphibious_row)->amphibious = 1;
        model_species_res.get(marine_row)->marine = 1;
        saved_sloplim = uanimal_sloplim;
        uanimal_sloplim = 24.0f;
        AnimationGroup g;
        g.index = 1;
        for (int16_t medium : {int16_t{0}, swim}) {
            AnimationMapping m;
            m.group = 1;
            m.position = static_cast<int16_t>(g.mappings.size() + 1);
            m.action = action_kind::idle;
            m.condition2 = medium;
            g.mappings.push_back(m);
        }
        animation_res.groups.push_back(g);
    }
    ~SwimHeight() override {
        animation_res.deinit();
        model_species_res.init_records(0);
        uanimal_sloplim = saved_sloplim;
    }
    const AnimationMapping* mapping(int16_t medium) const {
        return &animation_res.groups.back().mappings[medium == swim ? 1 : 0];
    }
    // A pond over cells 3..5 with its ground at `ground` and its surface at `surface`.
    void pond(float ground, float surface) {
        park.heights(3, 3, 5, 5, ground);
        park.water(3, 3, 5, 5, surface);
        for (int x = 3; x <= 5; ++x)
            for (int z = 3; z <= 5; ++z) park.zoo.cell(x, z)->set_water_kind(water_pond);
    }
    test::FixtureUnit& animal(uint16_t row, bool in_water, float height) {
        test::FixtureUnit& u = park.add_unit(UnitClass::animal, 4, 4);
        u.species_model_row = row;
        u.animation_group = 1;
        u.collision_box.half_extents[2] = 10.0f;
        u.in_water = in_water ? 1 : 0;
        u.action_mapping = mapping(in_water ? swim : 0);
        u.height = height;
        return u;
    }

    test::SmallZoo park{12, 12};
    float saved_sloplim = 0;
};

struct MediumCase {
    const char* name;
    uint16_t row;
    bool water; // a pond over the animal's cells (else dry ground at `ground`)
    float ground, surface;
    bool impassable;  // the animal's cell refuses animals
    bool in_water;    // at the start
    float height;     // at the start
    bool swims;       // afterwards
    float expected;   // height afterwards
    bool sinks_first; // left high above the ground: it sinks to ground + 10 before it walks
};

const MediumCase medium_cases[] = {
    {"entering_ends_at_the_surface", amphibious_row, true, -40, 5, false, false, 0, true, 5, false},
    {"entering_rises_by_half_its_height", amphibious_row, true, -40, 30, false, false, 0, true, 10, false},
    {"shallow_water_is_walked_through", amphibious_row, true, 0, 5, false, false, 7, false, 0, false},
    {"shallow_but_impassable_is_swum", amphibious_row, true, 0, 5, true, false, 0, true, 5, false},
    {"ground_above_the_slope_limit_is_walked", amphibious_row, true, 40, 5, false, false, 0, false, 40, false},
    {"deep_water_keeps_a_swimmer_where_it_is", amphibious_row, true, -40, 5, false, true, -12, true, -12, false},
    {"leaving_near_the_ground_walks_on_it", amphibious_row, true, 0, 5, false, true, 8, false, 0, false},
    {"leaving_high_above_the_ground_sinks_first", amphibious_row, true, 0, 5, false, true, 30, true, 30, true},
    {"a_dry_cell_ends_the_swim", amphibious_row, false, 3, 0, false, true, 20, false, 3, false},
    {"a_sea_animal_never_leaves_the_water", marine_row, false, 3, 0, false, true, 20, true, 20, false},
};

class SwimMedium : public SwimHeight, public ::testing::WithParamInterface<MediumCase> {};

TEST_P(SwimMedium, ChangesMediumByTheWaterUnderIt) {
    const MediumCase& c = GetParam();
    if (c.water) pond(c.ground, c.surface);
    else park.heights(3, 3, 5, 5, c.ground);
    if (c.impassable) park.zoo.cell(4, 4)->set_flag(cell_animal_passable, false);
    test::FixtureUnit& u = animal(c.row, c.in_water, c.height);
    u.clear_occupancy();

    u.update_height();
    EXPECT_EQ(u.in_water != 0, c.swims);
    EXPECT_FLOAT_EQ(u.height, c.expected);
    EXPECT_EQ((u.height_flags & 1) != 0, c.sinks_first);
    if (c.sinks_first) {
        EXPECT_FLOAT_EQ(u.floor_height, c.ground + 10.0f);
    }
    // The animation follows the medium; an animal that walks out of the water marks its footprint.
    EXPECT_EQ(u.action_mapping, mapping(c.swims ? swim : 0));
    const bool walked_out = c.in_water && !c.swims;
    EXPECT_EQ((u.flags & Unit::flag_footprint_marked) != 0, walked_out);
    if (walked_out) {
        EXPECT_EQ(park.zoo.cell(4, 4)->kind(), cell_free_unit);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SwimMedium, ::testing::ValuesIn(medium_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A walk in progress is planned again in the new medium; one whose goal cannot be reached stops, a swimmer
// held at least its half height above the highest ground under it.
TEST_F(SwimHeight, AWalkIsPlannedAgainOrStoppedOnEnteringWater) {
    pond(-40, 5);
    path_finder.init();
    unit_pfindmax = 8000;
    const struct {
        int16_t goal_x, goal_z;
        bool keeps_walking;
        float height;
    } rows[] = {{5, 5, true, -50}, {200, 200, false, -30}};
    for (const auto& r : rows) {
        test::FixtureUnit& u = animal(amphibious_row, false, -60);
        ASSERT_TRUE(u.walk.push_goal(r.goal_x, r.goal_z, order_no_height));
        u.moved_distance = 3;
        u.update_height();
        EXPECT_EQ(u.in_water, 1);
        EXPECT_EQ(u.walk.goal_count, r.keeps_walking ? 1 : 0) << r.goal_x;
        EXPECT_EQ(u.walk.route.count > 0, r.keeps_walking) << r.goal_x;
        EXPECT_FLOAT_EQ(u.moved_distance, r.keeps_walking ? 3 : 0) << r.goal_x;
        EXPECT_FLOAT_EQ(u.height, r.height) << r.goal_x;
    }
    path_finder.deinit();
    unit_pfindmax = 0;
}

} // namespace
