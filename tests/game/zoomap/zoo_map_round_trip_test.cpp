// Maps written by the map writer in every version and loaded back: what each version stores comes back,
// what it lacks keeps the new zoo's value, and the finishing steps run on every version.
#include "tests/game/zoomap/map_fixture.h"
#include "world/items/item.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

class RoundTrip : public MapPark, public ::testing::WithParamInterface<int> {
protected:
    // 16 x 16 cells: a paved tile and a dirt tile, a hill of corners on dirt, water and outside cells, an
    // entry rectangle, four items and two decor objects.
    static tools::ZooMapSource sample() {
        tools::ZooMapSource m = flat_map(16, 16);
        m.map_terrain = "sand";
        m.entry[0] = 2, m.entry[1] = 3, m.entry[2] = 5, m.entry[3] = 6;
        m.visitor_target = 77;
        m.road_names = {"RoadAll", "DirtRoad"};
        for (int x = 4; x < 8; ++x)
            for (int z = 0; z < 4; ++z) m.roads[m.cell_index(x, z)] = 1, m.roads[m.cell_index(x, z + 8)] = 2;
        m.corner_height[m.corner_index(10, 10)] = 24.5f;
        m.corner_terrain[m.corner_index(10, 10)] = 2;
        m.corner_height[m.corner_index(0, 5)] = 40.0f; // border: flattened on load
        m.outside[m.cell_index(1, 14)] = 1;
        m.water_kind[m.cell_index(14, 2)] = 1;
        m.water_level[m.cell_index(14, 2)] = 944;
        m.items.push_back({"FLOWER_BED", "", 0, 12, 12, 30.0f, 0.0f, 0, false});
        m.items.push_back({"PARK_BENCH", "Quiet Seat", 2, 1, 2, 0.0f, 8.0f, 0, false});
        m.items.push_back({"PAINTED_SIGN", "", 0, 9, 3, 0.0f, 0.0f, 3, false});
        m.items.push_back({"NO_SUCH_ITEM", "", 0, 3, 3, 0.0f, 0.0f, 0, false});
        tools::ZooMapDecorEntry rock;
        rock.name = "rock1", rock.x = 13, rock.z = 5, rock.heading = 1.5f;
        rock.position[0] = 432, rock.position[1] = 176, rock.position[2] = 2;
        tools::ZooMapDecorEntry buoy = rock;
        buoy.typed = false, buoy.name = "Buoy", buoy.x = 14, buoy.z = 6;
        m.decor = {rock, buoy};
        m.areas.push_back({1, 2, 3, 4, 5, 6, 7, 8, 9});
        return m;
    }
};

TEST_P(RoundTrip, WhatTheVersionStoresComesBack) {
    const int v = GetParam();
    Zoo* zoo = load(sample(), v);
    ASSERT_NE(zoo, nullptr) << problem;

    // Terrain, roads and corners: every version.
    EXPECT_EQ(zoo->outside_terrain & ZooCorner::terrain_mask, 3);
    EXPECT_EQ(zoo->road_type(*zoo->cell(5, 2)), 1);
    EXPECT_EQ(zoo->road_type(*zoo->cell(6, 10)), 2);
    EXPECT_EQ(zoo->road_type(*zoo->cell(9, 2)), 0);
    EXPECT_FLOAT_EQ(zoo->corner(10, 10)->height, 24.5f);
    EXPECT_EQ(zoo->corner(10, 10)->terrain_id(), 2);
    EXPECT_EQ(zoo->corner(9, 9)->terrain_id(), 1);
    EXPECT_TRUE(zoo->corner(9, 9)->is_editable());
    EXPECT_FLOAT_EQ(zoo->corner(0, 5)->height, 0.0f);

    // Entry rectangle from version 13, the visitor target from 21.
    const int16_t entry[4] = {2, 3, 5, 6}, first[4] = {0, 0, 3, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zoo->entry_rect[i], v >= 13 ? entry[i] : first[i]);
    EXPECT_EQ(zoo->visitor_target, v >= 21 ? 77 : 0);

    // Outside bits from version 20 (below, recomputed: no entrance, none outside); water from 25, its
    // level in one byte in 25 and in two from 26.
    EXPECT_EQ(zoo->cell(1, 14)->has_flag(cell_outside_area), v >= 20);
    EXPECT_EQ(zoo->cell(14, 2)->water_kind(), v >= 25 ? water_pond : water_none);
    const uint16_t level = v == 26 ? 944 : v == 25 ? (944 & 0xFF) : 1409;
    EXPECT_EQ(zoo->cell(14, 2)->water_level(), level);

    // Items: the unknown one is skipped; damage from 14, texture variant from 16, display name from 18,
    // elevation from 19.
    ASSERT_EQ(items_of(*zoo, map_flower).size(), 1u);
    ASSERT_EQ(items_of(*zoo, map_bench).size(), 1u);
    ASSERT_EQ(items_of(*zoo, map_painted).size(), 1u);
    const Item& flower = *items_of(*zoo, map_flower)[0];
    const Item& bench = *items_of(*zoo, map_bench)[0];
    EXPECT_EQ(flower.x, 12);
    EXPECT_EQ(flower.y, 12);
    EXPECT_EQ(bench.orientation, 2);
    EXPECT_TRUE(bench.item_flags & Item::flag_loaded);
    EXPECT_FLOAT_EQ(flower.damage, v >= 14 ? 30.0f : 0.0f);
    EXPECT_EQ(items_of(*zoo, map_painted)[0]->texture_variant, v >= 16 ? 3 : 0);
    EXPECT_EQ(bench.has_name(), v >= 18);
    EXPECT_EQ(std::string(bench.display_name()), v >= 18 ? "Quiet Seat" : "");
    EXPECT_FLOAT_EQ(bench.elevation, v >= 19 ? 8.0f : 0.0f);

    // Decor of either kind, found in any letter case.
    ASSERT_EQ(zoo->decor_count(), 2);
    EXPECT_EQ(zoo->decor(1)->type, 1);
    EXPECT_FLOAT_EQ(zoo->decor(1)->heading, 1.5f);
    EXPECT_FLOAT_EQ(zoo->decor(1)->position[0], 432.0f);
    EXPECT_EQ(zoo->decor(2)->type, 0);
    EXPECT_EQ(zoo->decor(2)->model, 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, RoundTrip, ::testing::Range(1, 27),
                         [](const auto& info) { return "version_" + std::to_string(info.param); });

} // namespace
} // namespace test
