/*
 * Sets up and takes down a world in which animals and staff can live, and gives tests ways to look
 * at them. SetUp loads the catalogues, then the constants, then installs the services, and creates
 * the world last, since it draws on all of these; TearDown goes back roughly the other way. The
 * helpers read a zoo's id lists and turn the ids into units through the shared unit array.
 */
#include "tests/support/game/demo_residents.h"

#include "tests/support/game/demo_map_data.h"

#include "animals/animal.h"
#include "animals/animals_install.h"
#include "animals/birds_reptiles/crocodile.h"
#include "animals/birds_reptiles/penguin.h"
#include "animals/cats/leopard.h"
#include "animals/cats/lion.h"
#include "animals/species/amphibious.h"
#include "animals/species/bear.h"
#include "animals/species/elephant.h"
#include "animals/species/giraffe.h"
#include "animals/species/gorilla.h"
#include "animals/species/hippo.h"
#include "animals/species/kangaroo.h"
#include "animals/species/panda.h"
#include "animals/species/species_steps.h"
#include "animals/species/zebra.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/career/animal_record.h"
#include "game/economy/economy_install.h"
#include "game/economy/firm.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "people/people_install.h"
#include "people/staff/carer_capture.h"
#include "people/staff/groundskeeper.h"
#include "people/staff/maintenance_worker.h"
#include "people/staff/manager.h"
#include "people/staff/marine_spec.h"
#include "people/staff/tour_guide.h"
#include "people/staff/zoo_keeper.h"
#include "render3d/mesh/bone_name_res.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/units_install.h"
#include "units/zoo_units.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/path_finder.h"

#include <algorithm>

namespace test {

// Keeps the order of the id list, which counts from 1. An entry can be null when the array has no
// unit for an id, so callers test each pointer.
std::vector<Unit*> listed(const Zoo& zoo, ZooIdList which) {
    std::vector<Unit*> units;
    const DynArray& ids = zoo.list(which);
    for (int32_t k = 1; k <= ids.count; ++k) units.push_back(unit_array.get(static_cast<int32_t>(ids.id_at(k))));
    return units;
}

int map_animals_listed(const Zoo& zoo) {
    int n = 0;
    // The sum adds 1 for a unit that is there and carries the map flag, else 0; the whole
    // condition is evaluated before the "?".
    for (const Unit* u : listed(zoo, list_animals)) n += u && (u->flags & Unit::flag_from_map) ? 1 : 0;
    return n;
}

// Compares pointers only and never reads through the old ones, so a unit deleted since does no
// harm here. Each missing animal is reported by its place in the list, counted from 1, and the
// test goes on.
void expect_none_left(const Zoo& zoo, const std::vector<Unit*>& animals) {
    const std::vector<Unit*> now = listed(zoo, list_animals);
    for (size_t k = 0; k < animals.size(); ++k)
        EXPECT_NE(std::find(now.begin(), now.end(), animals[k]), now.end())
            << "animal " << k + 1 << " of " << animals.size() << " left the park";
}

std::string data_order_playing(const Unit& u) {
    // Looks only at the head of the queue. An empty queue, a built-in order and an order without a
    // definition all give the empty name.
    if (u.order_count == 0 || u.orders[0].kind == OrderQueueEntry::built_in_order || !u.orders[0].order.definition)
        return "";
    return u.orders[0].order.definition->name;
}

void DemoResidents::SetUp() {
    resource_set_list.init();
    // Given false because the set list is already open here and has to stay open for the
    // residents' catalogues and until the end of TearDown.
    load_demo_map_data(false);
    // The call above closed the set when its own catalogues were read, so it is selected again.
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
    // Seeded before the world is made, so that the draws from here on repeat from one test to the
    // next.
    misc.set_seed(2468);
    game.create_world();
    game.help_create_groups(100000, 100000);
    // Both clocks start above zero; free_demo_map_data sets them back to 0.
    world_frame_game_ms = 50;
    app_game_time_ms = 100000;
}

void DemoResidents::TearDown() {
    // The world goes first, while the services and catalogues its units were made with are still
    // there.
    game.clear_world();
    bone_name_res.deinit(); // the bones of the animations the residents played
    order_res.deinit();
    task_res.clear();
    // Services are removed in the reverse of the order in which SetUp installed them.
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
    free_demo_map_data();
    // Opened first in SetUp, so closed last.
    resource_set_list.deinit();
}

} // namespace test
