// Lake dressing: lilies in open water, reeds or rock grasses on the dry shore, waves along the shore.
#include "tests/world/zoo_map_fixture.h"

#include "data/park/decor_res.h"
#include "data/park/item_codes.h"
#include "data/park/terrain_res.h"
#include "engine/misc.h"
#include "world/nature/decor.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum Entry : int16_t { lily1 = 1, lily2, lily3, reed1, reed2, grass1, grass2, bench };
constexpr uint8_t rocky_terrain = 2; // terrain 2 is of terrain type 7

// A 40 × 40 map with a lake over cells 5..34: its inner cells lie 40 under, its outer ring is shore, the
// cells around it are dry.
class ZooDressing : public test::ZooMap {
protected:
    void SetUp() override {
        test::build_item_catalogue({{"LILY-1", 6, item_type_lake_plant, 1, 1, item_walk_on},
                                    {"LILY-2", 6, item_type_lake_plant, 1, 1, item_walk_on},
                                    {"LILY-3", 6, item_type_lake_plant, 1, 1, item_walk_on},
                                    {"REED-1", 6, item_type_shore_plant, 1, 1, item_walk_on},
                                    {"REED-2", 6, item_type_shore_plant, 1, 1, item_walk_on},
                                    {"GRASSb1", 6, item_type_shore_plant2, 1, 1, item_walk_on},
                                    {"GRASSb2", 6, item_type_shore_plant2, 1, 1, item_walk_on},
                                    {"BENCH", 2, 3, 1, 1, item_walk_on}},
                                   {3, item_type_lake_plant, item_type_shore_plant, item_type_shore_plant2});
        for (int k = lily1; k <= bench; ++k) {
            info(k).min_ground_height = -1000.0f;
            info(k).max_ground_height = 1000.0f;
            info(k).slope_limit = 1000.0f;
        }
        for (int k = lily1; k <= lily3; ++k) info(k).more_flags = item_add_in_water;
        item_res.lake_plant_count = 3;
        item_res.shore_plant_count = 2;
        decor_res.records.assign(2, DecorInfo());
        decor_res.records[0] = DecorInfo{1, "OLDWAVE", 0, decor_water_wave};
        decor_res.records[1] = DecorInfo{2, "SHOREWAVE", 0, decor_water_wave};
        decor_res.count = 2;
        terrain_res.terrains.resize(2);
        terrain_res.terrains[1].terrain_type = 7;
        ZooMap::SetUp();
        for (int x = 5; x <= 34; ++x)
            for (int z = 5; z <= 34; ++z) zoo.cell(x, z)->set_water_kind(water_pond);
        for (int x = 6; x <= 34; ++x)
            for (int z = 6; z <= 34; ++z) zoo.corner(x, z)->height = -40.0f;
        misc.set_seed(20261215);
    }
    void TearDown() override {
        zoo_lake_dressing_switch = 0;
        zoo.release_decor_and_traffic();
        decor_res.deinit();
        terrain_res.deinit();
        ZooMap::TearDown();
    }

    std::vector<Item*> items() const {
        std::vector<Item*> out;
        for (int32_t k = 1; k <= zoo.item_count(0); ++k) out.push_back(zoo.item(k, 0));
        return out;
    }
    bool dry(int x, int z) const { return zoo.min_corner_height({x, z, x, z}) > -20.0f; }
    bool open_water(int x, int z) const { return zoo.max_corner_height({x, z, x, z}) < -20.0f; }
};

TEST_F(ZooDressing, NothingWhileTheOptionIsOff) {
    zoo.dress_lakes({0, 0, 39, 39});
    EXPECT_EQ(zoo.item_count(0), 0);
    EXPECT_EQ(zoo.decor_count(), 0);
}

TEST_F(ZooDressing, LiliesInOpenWaterReedsAndGrassesOnTheShore) {
    for (int z = 0; z <= 40; ++z) zoo.corner(35, z)->flags = rocky_terrain | ZooCorner::editable;
    zoo_lake_dressing_switch = 1;
    zoo.dress_lakes({-5, -5, 60, 60});

    int lilies = 0, reeds = 0, grasses = 0;
    bool variants[4] = {};
    for (Item* it : items()) {
        const ItemInfo* i = it->info();
        ASSERT_NE(i, nullptr);
        const int x = it->x, z = it->y;
        if (i->item_type == item_type_lake_plant) {
            ++lilies;
            EXPECT_TRUE(open_water(x, z)) << x << "," << z;
            variants[i->name[5] - '0'] = true;
            continue;
        }
        EXPECT_TRUE(dry(x, z)) << x << "," << z;
        EXPECT_TRUE(x == 4 || x == 35 || z == 4 || z == 35) << x << "," << z; // beside the lake
        bool rocky = zoo.corner(x, z)->terrain_id() == rocky_terrain;
        EXPECT_EQ(i->item_type, rocky ? item_type_shore_plant2 : item_type_shore_plant) << i->name;
        (rocky ? grasses : reeds)++;
    }
    EXPECT_GT(lilies, 5);
    EXPECT_TRUE(variants[1] && variants[2] && variants[3]);
    EXPECT_GT(reeds, 2);
    EXPECT_GT(grasses, 0);

    ASSERT_GT(zoo.decor_count(), 3);
    std::vector<const Decor*> waves;
    for (int32_t k = 1; k <= zoo.decor_count(); ++k) waves.push_back(zoo.decor(k));
    for (const Decor* w : waves) {
        EXPECT_EQ(w->type, 2); // the highest-numbered wave type
        EXPECT_TRUE(zoo.is_shore_cell(w->cell_x, w->cell_y));
        EXPECT_TRUE(zoo.cell(w->cell_x, w->cell_y)->has_flag(cell_decor_obstacle));
        EXPECT_FLOAT_EQ(w->position[2], -19.5f);
        EXPECT_NEAR(w->position[0], w->cell_x * 32 + 16 + 8 * std::cos(w->heading), 1e-3f);
        EXPECT_NEAR(w->position[1], w->cell_y * 32 + 16 + 8 * std::sin(w->heading), 1e-3f);
        if (w->cell_x == 5 && w->cell_y > 6 && w->cell_y < 33) {
            // Dry land lies towards -x: the wave runs a quarter turn past that direction.
            float off = std::remainder(w->heading - 4.712389f - 3.1415927f, 6.2831855f);
            EXPECT_LE(std::abs(off), 0.3f + 1e-4f);
        }
        for (const Decor* o : waves) {
            int apart = std::max(std::abs(o->cell_x - w->cell_x), std::abs(o->cell_y - w->cell_y));
            EXPECT_TRUE(o == w || apart > 3) << apart;
        }
    }
}

// A shore plant goes only where a recalculation keeps it: beside a shallow strip of pond water, with no
// ground under the water line within a cell, the dressing plants nothing, so a recalculation of the whole
// park (a load runs one) takes none of the plants away.
TEST_F(ZooDressing, ShorePlantsOnlyWhereARecalculationKeepsThem) {
    for (int x = 6; x <= 33; ++x) zoo.cell(x, 37)->set_water_kind(water_pond);
    zoo_lake_dressing_switch = 1;
    zoo.dress_lakes({0, 0, 39, 39});
    int shore = 0;
    for (Item* it : items()) {
        if (it->info()->item_type == item_type_lake_plant) continue;
        ++shore;
        EXPECT_LT(it->y, 36) << "a plant beside the shallow strip at " << it->x << "," << it->y;
    }
    EXPECT_GT(shore, 2);
    const int32_t dressed = zoo.item_count(0);
    zoo_lake_dressing_switch = 0;
    zoo.recal_everything_after_adjust_z({0, 0, 39, 39}, true, false);
    EXPECT_EQ(zoo.item_count(0), dressed);
}

struct ShoreRow {
    const char* name;
    int16_t standing; // the item on the dry cell before dressing, 0 none
    bool rocky;
    uint16_t after_type; // item type standing there at the end
    bool replaced;       // whether the standing item gave way
};

class ZooDressingShore : public ZooDressing, public ::testing::WithParamInterface<ShoreRow> {};

TEST_P(ZooDressingShore, TheOtherShorePlantGivesWay) {
    const ShoreRow& r = GetParam();
    const int x = 4, z = 20; // dry, beside lake cell (5, 20)
    if (r.rocky) zoo.corner(x, z)->flags = rocky_terrain | ZooCorner::editable;
    // Ids are handed out again, so the item type tells a new item from the one standing.
    Item* standing = r.standing ? zoo.add_item(r.standing, 0, x, z, false, false) : nullptr;
    uint16_t standing_type = standing ? standing->info()->item_type : 0;
    zoo_lake_dressing_switch = 1;
    for (int run = 0; run < 200; ++run) {
        zoo.dress_lakes({x, z, x, z});
        Item* first = zoo.item_count(0) ? zoo.item(1, 0) : nullptr;
        if (first && first->info()->item_type != standing_type) break;
    }
    ASSERT_EQ(zoo.item_count(0), 1);
    Item* now = zoo.item(1, 0);
    EXPECT_EQ(now->info()->item_type, r.after_type);
    EXPECT_EQ(now->info()->item_type != standing_type, r.replaced);
    EXPECT_EQ(zoo.decor_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Standing, ZooDressingShore,
    ::testing::Values(ShoreRow{"EmptySand", 0, false, item_type_shore_plant, true},
                      ShoreRow{"EmptyRock", 0, true, item_type_shore_plant2, true},
                      ShoreRow{"ReedOnRockGivesWayToGrass", reed1, true, item_type_shore_plant2, true},
                      ShoreRow{"GrassOnSandGivesWayToReed", grass2, false, item_type_shore_plant, true},
                      ShoreRow{"ReedOnSandStays", reed2, false, item_type_shore_plant, false},
                      ShoreRow{"BenchStays", bench, false, 3, false}),
    [](const ::testing::TestParamInfo<ShoreRow>& info) { return std::string(info.param.name); });

} // namespace
