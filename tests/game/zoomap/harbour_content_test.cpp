// The demo maps built into the game folder: Harbour Park loads as its source describes it (the paddock's
// cage, the dolphin tank, the paths, the train's loop and the boat route), the train laps its loop and the
// boat lake opens; the main menu's harbour front loads too.
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/biome_res.h"
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "game/economy/firm.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_map_layout.h"
#include "tests/support/game/demo_map_data.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/nature/decor.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/regions/water_surface.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"
#include "world/routes/road_finder.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace test {
namespace {

class DemoMaps : public ::testing::Test {
protected:
    void SetUp() override { load_demo_map_data(); }
    void TearDown() override { free_demo_map_data(); }

    Zoo* load(const char* name) {
        ZooFileRecord* rec = zoo_file_array.find(name);
        if (!rec) return nullptr;
        return add_map_zoo(rec, rec->group_id, rec->width, rec->depth, true);
    }
    template <class Kind>
    static std::vector<Kind*> all(const Zoo& zoo, Kind* (Item::*query)()) {
        std::vector<Kind*> found;
        for (int which : {1, 0})
            for (int32_t k = 1; k <= zoo.item_count(which); ++k)
                if (Item* it = zoo.item(k, which))
                    if (Kind* x = (it->*query)()) found.push_back(x);
        return found;
    }

    GameDataRoot root;
};

TEST_F(DemoMaps, BothMapsAreListedWithTheirSizes) {
    const ZooFileRecord* harbour = zoo_file_array.find("harbour");
    const ZooFileRecord* menu = zoo_file_array.find("MainMenu");
    ASSERT_NE(harbour, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(harbour->version, zoo_map::last_version);
    EXPECT_EQ(harbour->width, 96);
    EXPECT_EQ(harbour->depth, 96);
    EXPECT_EQ(menu->width, 256);
    EXPECT_EQ(menu->depth, 256);
}

TEST_F(DemoMaps, HarbourParkComesOutAsItsSourceDescribes) {
    Zoo* zoo = load("HARBOUR");
    ASSERT_NE(zoo, nullptr);
    EXPECT_STREQ(zoo->name, "HARBOUR");
    EXPECT_EQ(zoo->visitor_target, 120);
    EXPECT_EQ(zoo->entry_rect[0], 40);

    // The paddock: one cage inside the fence, the feeding station in it, the lawn outside it.
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    ASSERT_NE(paddock, 0);
    EXPECT_EQ(zoo->cell(31, 31)->cage_id(), paddock);
    EXPECT_EQ(zoo->cell(27, 25)->cage_id(), paddock);
    EXPECT_NE(zoo->cell(20, 25)->cage_id(), paddock);
    const Cage* cage = zoo->cage_at(24, 20);
    ASSERT_NE(cage, nullptr);
    EXPECT_EQ(cage->x1, 23);
    EXPECT_EQ(cage->z1, 19);
    EXPECT_EQ(cage->x2, 32);
    EXPECT_EQ(cage->z2, 32);

    // The dolphin tank: one walled tank of pool water with glass walls, its stair, and its filter on its rim.
    std::set<uint16_t> tanks;
    for (int x = 55; x <= 62; ++x)
        for (int z = 53; z <= 60; ++z) tanks.insert(zoo->cell(x, z)->tank_id());
    ASSERT_EQ(tanks.size(), 1u);
    const Tank* tank = zoo->tanks.get(*tanks.begin());
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->kind, tank_walled);
    EXPECT_GT(tank->lists[Tank::list_wall_items].count, 8);
    EXPECT_EQ(tank->lists[Tank::list_parts].count, 1);
    EXPECT_TRUE(tank->in_tank(52, 58));
    EXPECT_TRUE(tank->is_wall_cell(52, 58));
    EXPECT_GT(count_items_named(*zoo, "GLASS_C"), 0);

    // The paths: a road from the entrance reaches the dirt loop round the paddock and the far end of the
    // cross path.
    EXPECT_EQ(zoo->road_type(*zoo->cell(45, 80)), road_res.find("RoadAll"));
    EXPECT_EQ(zoo->road_type(*zoo->cell(17, 30)), road_res.find("DirtRoad"));
    EXPECT_TRUE(road_finder.find_path(*zoo, 45, 80, 17, 30, 0));
    EXPECT_TRUE(road_finder.find_path(*zoo, 45, 80, 82, 45, 0));

    // The decor along the shore and the road outside.
    EXPECT_EQ(zoo->decor_count(), 14);
}

TEST_F(DemoMaps, StationOpensOnItsMapLoopAndTheTrainLapsIt) {
    Zoo* zoo = load("HARBOUR");
    ASSERT_NE(zoo, nullptr);
    const std::vector<TrainStation*> stations = all(*zoo, &Item::as_train_station);
    ASSERT_EQ(stations.size(), 1u);
    TrainStation& s = *stations[0];
    EXPECT_EQ(s.track_point_count(), 6);
    EXPECT_EQ(s.curve_count(), 8);
    ASSERT_TRUE(s.is_open());
    ASSERT_NE(s.train, nullptr);
    s.train->start();
    world_frame_game_ms = 100;
    int ticks = 0;
    while (!s.train->is_stopped() && ticks < 100000) {
        s.process();
        ++ticks;
    }
    EXPECT_TRUE(s.train->is_stopped());
    EXPECT_GT(ticks * 0.1f, s.loop_length / train_constants.speed);
}

TEST_F(DemoMaps, BoatLakeOpensWithItsRouteCompleteAndItsPier) {
    Zoo* zoo = load("HARBOUR");
    ASSERT_NE(zoo, nullptr);
    const std::vector<BoatLake*> lakes = all(*zoo, &Item::as_boat_lake);
    ASSERT_EQ(lakes.size(), 1u);
    const BoatLake& lake = *lakes[0];
    EXPECT_TRUE(lake.route_complete);
    EXPECT_EQ(lake.route_tile_count(true), 5);
    EXPECT_TRUE(lake.is_open());
    EXPECT_NE(lake.fleet, nullptr);
    EXPECT_EQ(lake.dock_count(), 1);
}

// The main menu's camera circles cell (126, 142): the harbour's showpiece lies round it, and every eighth
// of the circle holds items near enough to fill the view.
TEST_F(DemoMaps, MainMenuHarbourFrontSurroundsTheOrbitCentre) {
    Zoo* zoo = load("MAINMENU");
    ASSERT_NE(zoo, nullptr);
    EXPECT_EQ(zoo->width, 256);
    EXPECT_GT(zoo->road_tiles.slot_count(), 0);
    EXPECT_EQ(count_items_named(*zoo, "ZOO_ENTRANCE"), 1);
    EXPECT_GT(zoo->decor_count(), 0);
    const int cx = 126, cz = 142;
    EXPECT_EQ(zoo->road_type(*zoo->cell(cx, cz)), road_res.find("RoadAll"));
    auto nearest = [&](const char* name) {
        double best = 1e9;
        for (int which : {1, 0})
            for (int32_t k = 1; k <= zoo->item_count(which); ++k)
                if (const Item* it = zoo->item(k, which); it && item_named_in(*zoo, *it, name, 0))
                    best = std::min(best, std::hypot(it->x - cx, it->y - cz));
        return best;
    };
    struct Near {
        const char* name;
        double within; // cells from the centre
    };
    for (Near n : {Near{"GLASS_C", 12}, Near{"FEEDING_STATION", 30}, Near{"FOOD_STAND", 12}, Near{"DRINK_STAND", 25},
                   Near{"STREET_LAMP", 10}, Near{"OAK1-TREE", 20}, Near{"PARK_BENCH", 12}, Near{"FLOWER_BED", 15}})
        EXPECT_LE(nearest(n.name), n.within) << n.name;
    // The dolphin tank and the grazer paddock with its herd.
    std::set<uint16_t> tanks;
    for (int x = 135; x <= 142; ++x)
        for (int z = 149; z <= 156; ++z) tanks.insert(zoo->cell(x, z)->tank_id());
    ASSERT_EQ(tanks.size(), 1u);
    EXPECT_NE(*tanks.begin(), 0);
    EXPECT_NE(zoo->cell(104, 120)->cage_id(), 0);
    int sectors[8] = {};
    for (int which : {1, 0})
        for (int32_t k = 1; k <= zoo->item_count(which); ++k)
            if (const Item* it = zoo->item(k, which)) {
                const double dx = it->x - cx, dz = it->y - cz;
                if (std::hypot(dx, dz) > 40) continue;
                const double turn = std::atan2(dz, dx) / (2 * M_PI) + 1.0;
                ++sectors[int(turn * 8) % 8];
            }
    for (int k = 0; k < 8; ++k) EXPECT_GE(sectors[k], 15) << "sector " << k;
}

} // namespace
} // namespace test
