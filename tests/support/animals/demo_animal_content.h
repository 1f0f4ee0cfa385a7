#pragma once
// The demo's animal content as the species' content tests read it: the game-play and catalogue constants,
// the task constants, the items, subspecies and model rows of the standard set, the task lists, the orders
// and the animations; all unloaded again, with the frame counter back at 0. A fixture holds it as its last
// member, so that it loads after the fixture's game folder and world are made and unloads before them.
#include "animals/animal.h"
#include "data/catalogue_constants.h"
#include "data/data_install.h"
#include "data/game_play_res.h"
#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/data/catalogue_fixture.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "world/items/item_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace test {

class DemoAnimalContent {
public:
    DemoAnimalContent() {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        catalogue_constants.init();
        load_task_constants();
        with_std_set([] {
            item_res.init(); // first, as the game loads them: the subspecies name item types
            species_res.init();
            model_species_res.init();
        });
        task_res.init();
        order_res.init();
        install_data(); // the engine looks animation names up here
        animation_res.init();
    }
    ~DemoAnimalContent() {
        item_array.clear();
        item_res.deinit();
        animation_res.deinit();
        uninstall_data();
        order_res.deinit();
        task_res.clear();
        catalogue_constants.deinit();
        game_play_res.release();
        app_frame_counter = 0;
    }
    DemoAnimalContent(const DemoAnimalContent&) = delete;
    DemoAnimalContent& operator=(const DemoAnimalContent&) = delete;
};

// The model action an animation group plays for an action code under a condition; "" when none.
inline std::string played_action(int16_t group, const char* code, int condition = 0) {
    const AnimationMapping* m = animation_res.find_mapping(group, find_action_code(code), condition, 0);
    return m ? m->anim_name : "";
}

// How often an animal picks each task over fresh choices, one a frame from a seeded draw: a task record and
// history cleared before each pick; every pick must be a task of the animal's list.
inline std::map<uint32_t, int> tasks_chosen(UAnimal& a, const AnimalTaskList& list, uint32_t seed,
                                            uint32_t frames = 300) {
    std::map<uint32_t, int> chosen;
    misc.set_seed(seed);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        app_frame_counter = frame;
        a.task = TaskRecord();
        a.history_count = 0;
        a.select_task();
        if (a.task.task == 0 || !list.find_task(a.task.task)) {
            ADD_FAILURE() << "frame " << frame << " picked task " << a.task.task << ", which is not on its list";
            break;
        }
        ++chosen[a.task.task];
    }
    return chosen;
}

} // namespace test
