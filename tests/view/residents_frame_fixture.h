#pragma once
// The park frame on Mesa's GL with the demo park's residents: the species, people and tasks read, the unit
// services installed, and the residents cleared before the zoos they stand in.
#include "animals/animals_install.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "people/people_install.h"
#include "tests/view/park_frame_fixture.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/units_install.h"

namespace test {

// The park frame with the map's residents: the species, people and tasks read, the unit services installed.
class ResidentsFrameGl : public ParkFrameGl {
protected:
    void SetUp() override {
        ParkFrameGl::SetUp();
        if (!app_started) return;
        resource_set_list.select(resource_set_list.find("STD"));
        species_res.init();
        model_species_res.init();
        human_res.init();
        model_human_res.init();
        resource_set_list.close_set();
        load_unit_constants();
        load_task_constants();
        read_info_constants();
        install_units();
        install_people();
        install_animals();
        install_economy();
        install_game_shell();
        task_res.init();
        order_res.init();
        residents_ready = true;
    }
    void TearDown() override {
        if (residents_ready) {
            park_view_shell().set_current_zoo(0);
            unit_array.clear(); // the map's residents, before the zoos they stand in
            order_res.deinit();
            task_res.clear();
            uninstall_game_shell();
            uninstall_economy();
            uninstall_animals();
            uninstall_people();
            uninstall_units();
            clear_unit_constants();
            model_human_res.deinit();
            human_res.deinit();
            model_species_res.deinit();
            species_res.deinit();
        }
        ParkFrameGl::TearDown();
    }
    // The demo park shown, with a firm of its own and a group with money behind it (null without the park).
    Zoo* show_demo_park_with_firm() {
        Zoo* zoo = show_demo_park();
        if (!zoo) return nullptr;
        firm_array.clear();
        group_array.clear();
        zoo->group_id = group_array.add(48250.0f);
        Firm* firm = firm_array.add(int16_t(zoo->zoo_id), "Harbour Zoo");
        if (!firm) return nullptr;
        zoo->firm_id = uint16_t(firm->id);
        return zoo;
    }
    bool residents_ready = false;
};

} // namespace test
