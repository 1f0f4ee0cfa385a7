#pragma once
// The catalogues a park needs (items, biomes, terrain, roads, decor, animations, models), the game-play
// constants of the park, the economy and the clock, and the zoo map list, loaded once from a game folder.
// The file system stays pointed at that folder.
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
#include "engine/files/resource_set_list.h"
#include "game/economy/economy_constants.h"
#include "game/shell/game_clock.h"
#include "game/zoomap/zoo_file_array.h"
#include "platform/fs.h"
#include "world/items/item_constants.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_settings.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/train_system.h"

inline void load_park_catalogues(const char* dir) {
    static const bool loaded = [dir] {
        platform::fs_set_root(dir);
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        read_firm_constants();
        read_group_constants();
        read_economy_constants();
        read_info_constants();
        catalogue_constants.init();
        item_constants_init();
        zoo_settings_init();
        train_constants_init();
        boat_settings_init();
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        item_res.init();
        biome_res.init();
        terrain_res.init();
        road_res.init();
        resource_set_list.close_set();
        // The decor types name their models: the models come first, as at the game's start. The engine's
        // models find their entries through the data's answers, installed for the rest of the process.
        install_data();
        animation_res.init();
        model_res.init();
        decor_res.init();
        zoo_file_array.init();
        return true;
    }();
    (void)loaded;
}
