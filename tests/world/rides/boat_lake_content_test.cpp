// The demo boat lake and pier: their catalogue rows, scripts and models, and a lake of the demo catalogue
// that digs its basin, lays a route and takes a pier.
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/item_res.h"
#include "engine/misc.h"
#include "tests/data/catalogue_fixture.h"
#include "tests/support/test_env.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/regions/water_surface.h"
#include "world/rides/boat_lake.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

namespace {

TEST(BoatLakeContent, DemoLakeAndPierPlaceAndLinkUp) {
    test::GameDataRoot root;
    EXPECT_TRUE(Misc::file_exists("MODEL\\ITEM\\BOAT_LAKE.SMO"));
    EXPECT_TRUE(Misc::file_exists("MODEL\\ITEM\\PIER.SMO"));
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    catalogue_constants.init();
    test::with_std_set([] { item_res.init(); });
    const int16_t lake_entry = static_cast<int16_t>(item_res.find_item_info("BOAT_LAKE"));
    const int16_t pier_entry = static_cast<int16_t>(item_res.find_item_info("PIER"));
    ASSERT_NE(lake_entry, 0);
    ASSERT_NE(pier_entry, 0);
    EXPECT_EQ(item_res.get_item_info(lake_entry)->item_type, BoatLake::item_type);
    EXPECT_EQ(item_res.get_item_info(pier_entry)->item_type, BoatLake::dock_item_type);
    EXPECT_GT(item_res.get_item_info(lake_entry)->max_inside_count, 0);

    {
        Zoo& zoo = *zoo_list.add(nullptr, 1, 48, 48);
        zoo.recal_is_unit_passable(0, 0, 47, 47);
        Item* it = zoo.add_item(lake_entry, 0, 16, 16, false, false);
        ASSERT_NE(it, nullptr);
        BoatLake* lake = it->as_boat_lake();
        ASSERT_NE(lake, nullptr);
        EXPECT_EQ(lake->x2, 23);
        EXPECT_EQ(zoo.cell(20, 20)->water_kind(), water_pond);
        EXPECT_EQ(lake->add_route_run(16, 8, 16, 8, false), 1);
        EXPECT_EQ(lake->add_route_run(8, 8, 16, 24, false), 4);
        EXPECT_TRUE(lake->route_complete);
        ASSERT_NE(zoo.add_boat_lake_dock(pier_entry, 0, 8, 18, false), nullptr);
        EXPECT_EQ(lake->dock_count(), 1);
        EXPECT_EQ(lake->name(), std::string(item_res.get_item_info(lake_entry)->display_name) + " 1");
    }
    zoo_list.clear();
    item_array.clear();
    clear_item_map_parts();
    water_surface_list.clear();
    item_res.deinit();
    catalogue_constants.deinit();
    game_play_res.release();
}

} // namespace
