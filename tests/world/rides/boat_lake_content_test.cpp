// The demo boat lake and pier: their catalogue rows, scripts and models, a lake of the demo catalogue that
// digs its basin, lays a route and takes a pier, and the placement tests of both on the demo map.
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item_array.h"
#include "world/park/placement/placement_check.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/regions/water_surface.h"
#include "world/rides/boat_lake.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The demo catalogue's boat lake and pier entries, on a game folder of their own.
class BoatLakeContent : public ::testing::Test {
protected:
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        catalogue_constants.init();
        test::with_std_set([] { item_res.init(); });
        lake_entry = static_cast<int16_t>(item_res.find_item_info("BOAT_LAKE"));
        pier_entry = static_cast<int16_t>(item_res.find_item_info("PIER"));
        ASSERT_NE(lake_entry, 0);
        ASSERT_NE(pier_entry, 0);
    }
    void TearDown() override {
        zoo_list.clear();
        item_array.clear();
        clear_item_map_parts();
        water_surface_list.clear();
        item_res.deinit();
        catalogue_constants.deinit();
        game_play_res.release();
    }

    test::GameDataRoot root;
    int16_t lake_entry = 0, pier_entry = 0;
};

TEST_F(BoatLakeContent, DemoLakeAndPierPlaceAndLinkUp) {
    EXPECT_TRUE(Misc::file_exists("MODEL\\ITEM\\BOAT_LAKE.SMO"));
    EXPECT_TRUE(Misc::file_exists("MODEL\\ITEM\\PIER.SMO"));
    EXPECT_EQ(item_res.get_item_info(lake_entry)->item_type, item_type_boat_lake);
    EXPECT_EQ(item_res.get_item_info(pier_entry)->item_type, item_type_pier);
    EXPECT_GT(item_res.get_item_info(lake_entry)->max_inside_count, 0);

    {
        Zoo& zoo = *zoo_list.add(nullptr, 1, 48, 48);
        zoo.recal_is_unit_passable({0, 0, 47, 47});
        Item* it = zoo.add_item(lake_entry, 0, 16, 16, false, false);
        ASSERT_NE(it, nullptr);
        BoatLake* lake = it->as_boat_lake();
        ASSERT_NE(lake, nullptr);
        EXPECT_EQ(lake->x2, 23);
        EXPECT_EQ(zoo.cell(20, 20)->water_kind(), water_pond);
        EXPECT_EQ(lake->add_route_run({16, 8, 16, 8}, false), 1);
        EXPECT_EQ(lake->add_route_run({8, 8, 16, 24}, false), 4);
        EXPECT_TRUE(lake->route_complete);
        ASSERT_NE(zoo.add_boat_lake_dock(pier_entry, 0, 6, 19, false), nullptr);
        EXPECT_EQ(lake->dock_count(), 1);
        EXPECT_EQ(lake->name(), std::string(item_res.get_item_info(lake_entry)->display_name) + " 1");
    }
}

// The park view's message line, recording the refusals.
struct RefusalLine : ParkViewSide {
    void show_message(int32_t id) override { shown.push_back(id); }
    std::vector<int32_t> shown;
};

// The demo lake and pier on the demo map: where the placement test lets them stand and why it refuses.
TEST_F(BoatLakeContent, DemoLakeAndPierPassTheirPlacementTests) {
    const ItemInfo& lake_info = *item_res.get_item_info(lake_entry);
    const ItemInfo& pier_info = *item_res.get_item_info(pier_entry);
    RefusalLine line;
    test::Installed<ParkViewSide> line_scope(line);
    {
        Zoo& zoo = *zoo_list.add(nullptr, 1, 48, 48);
        zoo.recal_is_unit_passable({0, 0, 47, 47});
        EXPECT_TRUE(PlacementCheck(zoo, lake_info, 0, 16, 16, false, nullptr).allowed());
        EXPECT_TRUE(line.shown.empty());
        BoatLake* lake = zoo.add_item(lake_entry, 0, 16, 16, false, false)->as_boat_lake();
        ASSERT_NE(lake, nullptr);
        // Start (16, 8), then round the west side: (8, 8) and (8, 24) corners, (8, 16) straight, end (16, 24).
        lake->add_route_run({16, 8, 16, 8}, false);
        lake->add_route_run({8, 8, 16, 24}, false);
        ASSERT_TRUE(lake->route_complete);
        ASSERT_EQ(lake->route_tile_at(8, 16)->kind, BoatRouteTile::straight);

        struct Place {
            const char* name;
            const ItemInfo& info;
            int orientation, x, z;
            int message; // 0: it may stand there
        };
        const Place places[] = {
            {"pier_on_the_bank_of_the_straight_tile", pier_info, 0, 6, 19, 0},
            {"pier_in_the_channel", pier_info, 0, 8, 18, 49},
            {"pier_beside_a_corner_tile", pier_info, 0, 6, 11, 49},
            {"lake_whose_exit_square_leaves_the_map", lake_info, 4, 4, 32, 18},
        };
        for (const Place& p : places) {
            SCOPED_TRACE(p.name);
            line.shown.clear();
            EXPECT_EQ(PlacementCheck(zoo, p.info, p.orientation, p.x, p.z, false, nullptr).allowed(), p.message == 0);
            EXPECT_EQ(line.shown, p.message ? std::vector<int32_t>{p.message} : std::vector<int32_t>{});
        }

        // A tile across the channel leaves no bank for a pier.
        lake->add_route_tile(0, 16);
        line.shown.clear();
        EXPECT_FALSE(PlacementCheck(zoo, pier_info, 0, 6, 19, false, nullptr).allowed());
        EXPECT_EQ(line.shown, std::vector<int32_t>{50});
    }
}

} // namespace
