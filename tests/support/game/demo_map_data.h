#pragma once
// What the demo maps of the built game folder need before add_map_zoo loads one: the game-play values, the
// catalogues of the set "STD", decor, animations, models and the map list; and their release with every
// zoo and item made since.
#include "data/catalogue_constants.h"
#include "data/data_install.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/biome_res.h"
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "game/economy/firm.h"
#include "game/zoomap/zoo_file_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/nature/decor.h"
#include "world/park/zoo.h"
#include "world/park/zoo_item_services.h"
#include "world/regions/water_surface.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/train_station.h"
#include "world/zoo_list.h"

#include <cstring>

namespace test {

// With open_set_list the set list is opened and closed around the catalogues, else the one open is used.
inline void load_demo_map_data(bool open_set_list = true) {
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    catalogue_constants.init();
    item_constants_init();
    zoo_settings_init();
    zoo_slope_limits_init();
    train_constants_init();
    boat_settings_init();
    if (open_set_list) resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    biome_res.init();
    terrain_res.init();
    road_res.init();
    resource_set_list.close_set();
    if (open_set_list) resource_set_list.deinit();
    decor_res.init();
    install_data(); // the engine's models find their entries in the catalogues
    animation_res.init();
    model_res.init();
    zoo_file_array.init();
}

// Whether the item has the catalogue record of that name and, given a cage id, stands on a cell of that cage.
inline bool item_named_in(const Zoo& zoo, const Item& it, const char* name, uint16_t cage) {
    if (!it.info() || std::strcmp(it.info()->name, name) != 0) return false;
    const ZooCell* c = cage ? zoo.cell(it.x, it.y) : nullptr;
    return !cage || (c && c->cage_id() == cage);
}

// How many items of the zoo (of one cage, given its id) have the catalogue record of that name.
inline int count_items_named(const Zoo& zoo, const char* name, uint16_t cage = 0) {
    int n = 0;
    for (int which : {1, 0})
        for (int32_t k = 1; k <= zoo.item_count(which); ++k)
            if (const Item* it = zoo.item(k, which); it && item_named_in(zoo, *it, name, cage)) ++n;
    return n;
}

// The first item of that name in the park (in one cage, given its id), null when it has none.
inline Item* find_item_named(const Zoo& zoo, const char* name, uint16_t cage = 0) {
    for (int which : {1, 0})
        for (int32_t k = 1; k <= zoo.item_count(which); ++k)
            if (Item* it = zoo.item(k, which); it && item_named_in(zoo, *it, name, cage)) return it;
    return nullptr;
}

inline void free_demo_map_data() {
    zoo_list.clear();
    firm_array.clear();
    item_array.clear();
    clear_item_map_parts();
    water_surface_list.clear();
    decor_array.clear();
    zoo_file_array.clear();
    model_res.deinit();
    animation_res.deinit();
    uninstall_data();
    decor_res.deinit();
    road_res.deinit();
    terrain_res.deinit();
    biome_res.deinit();
    item_res.deinit();
    boat_settings_deinit();
    train_constants = TrainConstants();
    zoo_slope_limits = ZooSlopeLimits();
    zoo_settings = ZooSettings();
    item_constants = ItemConstants();
    catalogue_constants.deinit();
    game_play_res.release();
    world_frame_game_ms = 0;
    app_game_time_ms = 0;
}

} // namespace test
