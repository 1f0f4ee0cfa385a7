// Harbour Park's residents: the map's zebras and camel in the paddock, its dolphins in the glass tank and
// its two managers stand in the park's lists and exhibits and live on as the park ticks; a free game on the
// same map starts without them.
#include "animals/animal.h"
#include "animals/animals_install.h"
#include "animals/elephant.h"
#include "animals/giraffe.h"
#include "data/human_res.h"
#include "data/model_human_res.h"
#include "data/model_species_res.h"
#include "data/order_res.h"
#include "data/species_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "engine/resource_set_list.h"
#include "game/economy/economy_install.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "people/manager.h"
#include "people/people_install.h"
#include "render3d/bone_name_res.h"
#include "tests/support/demo_map_data.h"
#include "tests/support/test_env.h"
#include "units/task_constants.h"
#include "units/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/units_install.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace test {
namespace {

class DemoResidents : public ::testing::Test {
protected:
    void SetUp() override {
        resource_set_list.init();
        load_demo_map_data(false);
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
        misc.set_seed(2468);
        game.create_world();
        game.help_create_groups(100000, 100000);
        world_frame_game_ms = 50;
        app_game_time_ms = 100000;
    }
    void TearDown() override {
        game.clear_world();
        bone_name_res.deinit(); // the bones of the animations the residents played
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
        free_demo_map_data();
        resource_set_list.deinit();
    }

    // The units of one of the zoo's lists.
    static std::vector<Unit*> listed(const Zoo& zoo, ZooIdList which) {
        std::vector<Unit*> units;
        const DynArray& ids = zoo.list(which);
        for (int32_t k = 1; k <= ids.count; ++k) units.push_back(unit_array.get(static_cast<int32_t>(ids.id_at(k))));
        return units;
    }

    GameDataRoot root;
};

TEST_F(DemoResidents, TheResidentsStandInTheParksListsAndTheirExhibits) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    const uint16_t zebra = species_res.find_subspecies("ZEBRA"), camel = species_res.find_subspecies("CAMEL"),
                   dolphin = species_res.find_subspecies("DOLPHIN"), elephant = species_res.find_subspecies("ELEPHANT"),
                   giraffe = species_res.find_subspecies("GIRAFFE");
    ASSERT_TRUE(zebra && camel && dolphin && elephant && giraffe);

    EXPECT_EQ(zoo->list(list_units).count, 15);
    std::map<uint16_t, int> animals;
    int young = 0;
    for (Unit* u : listed(*zoo, list_animals)) {
        ASSERT_NE(dynamic_cast<UAnimal*>(u), nullptr);
        ++animals[u->subspecies()];
        young += u->is_adult() ? 0 : 1;
        EXPECT_EQ(u->flags & (Unit::flag_actor_built | Unit::flag_from_map),
                  Unit::flag_actor_built | Unit::flag_from_map);
    }
    EXPECT_EQ(animals, (std::map<uint16_t, int>{{zebra, 5}, {camel, 1}, {dolphin, 2}, {elephant, 4}, {giraffe, 1}}));
    EXPECT_EQ(young, 3);

    const std::vector<Unit*> staff = listed(*zoo, list_staff);
    ASSERT_EQ(staff.size(), 2u);
    EXPECT_NE(dynamic_cast<UFaciMan*>(staff[0]), nullptr);
    EXPECT_NE(dynamic_cast<UCurator*>(staff[1]), nullptr);
    EXPECT_STREQ(staff[1]->name(), "Dana Shore");
    EXPECT_EQ(zoo->list(list_visitors).count, 0);

    // The paddock holds the grazers, the tank the dolphins, each by id.
    const Cage* paddock = zoo->cages.get(zoo->cell(24, 20)->cage_id());
    ASSERT_NE(paddock, nullptr);
    ASSERT_EQ(paddock->animals.count, 6);
    for (int32_t k = 1; k <= paddock->animals.count; ++k) {
        const Unit* u = unit_array.get(static_cast<int32_t>(paddock->animals.id_at(k)));
        ASSERT_NE(u, nullptr);
        EXPECT_TRUE(u->subspecies() == zebra || u->subspecies() == camel);
    }
    // The elephant yard holds the herd and the giraffe, each of its own class, and a pond deep enough to bathe in.
    const Cage* yard = zoo->cages.get(zoo->cell(5, 55)->cage_id());
    ASSERT_NE(yard, nullptr);
    EXPECT_NE(yard, paddock);
    ASSERT_EQ(yard->animals.count, 5);
    for (int32_t k = 1; k <= yard->animals.count; ++k) {
        Unit* u = unit_array.get(static_cast<int32_t>(yard->animals.id_at(k)));
        ASSERT_NE(u, nullptr);
        if (u->subspecies() == giraffe) {
            EXPECT_NE(dynamic_cast<UGiraffe*>(u), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<UElephan*>(u), nullptr);
        }
    }
    EXPECT_EQ(zoo->cell(8, 80)->cage_id(), yard->id);
    EXPECT_TRUE(unit_array.get(static_cast<int32_t>(yard->animals.id_at(1)))->is_deep_water_rect(7, 78, 9, 80));
    const Tank* tank = zoo->tanks.get(zoo->cell(58, 58)->tank_id());
    ASSERT_NE(tank, nullptr);
    const DynArray& swimmers = tank->lists[Tank::list_animals];
    ASSERT_EQ(swimmers.count, 2);
    for (int32_t k = 1; k <= swimmers.count; ++k) {
        const Unit* u = unit_array.get(static_cast<int32_t>(swimmers.id_at(k)));
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->subspecies(), dolphin);
        EXPECT_EQ(u->in_water, 1);
        // The tank is deep enough for a dolphin to be placed where each one swims.
        EXPECT_GE(zoo->water_depth(u->cell_x, u->cell_z), 96.0f);
        EXPECT_TRUE(zoo_can_place_animal(*zoo, dolphin, 'A', CellRect::sized(u->cell_x, u->cell_z, u->size, u->size),
                                         false, u, -1))
            << u->cell_x << "," << u->cell_z;
    }
}

TEST_F(DemoResidents, EveryAnimalTakesUpATaskAsTheParkTicks) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    const std::vector<Unit*> animals = listed(*zoo, list_animals);
    ASSERT_EQ(animals.size(), 13u);
    std::vector<std::vector<uint32_t>> seen(animals.size());
    for (size_t k = 0; k < animals.size(); ++k) seen[k].push_back(animals[k]->task.task);
    for (int tick = 0; tick < 600; ++tick) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        for (size_t k = 0; k < animals.size(); ++k)
            if (seen[k].back() != animals[k]->task.task) seen[k].push_back(animals[k]->task.task);
    }
    EXPECT_EQ(zoo->list(list_animals).count, 13) << "an animal left the park";
    // Each resident has taken up a task of its own choosing.
    for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].front(), 0u) << k;
        EXPECT_GE(seen[k].size(), 2u) << "animal " << animals[k]->id << " never took up a task";
    }
}

// The paddock's water trough and hay serve the herd: within a minute of game time every zebra has drunk at
// the trough and every grazer has eaten hay, each meal one portion taken from the bales; the hut stands in
// the paddock for the herd to shelter in.
TEST_F(DemoResidents, TheGrazersDrinkAtTheTroughAndEatTheHay) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    std::map<std::string, std::vector<Item*>> in_paddock;
    for (int32_t k = 1; k <= zoo->item_count(1); ++k)
        if (Item* it = zoo->item(k, 1); it && it->info() && zoo->cell(it->x, it->y)->cage_id() == paddock)
            in_paddock[it->info()->name].push_back(it);
    ASSERT_EQ(in_paddock["WATER_TROUGH"].size(), 1u);
    ASSERT_EQ(in_paddock["ANIMAL_HUT"].size(), 1u);
    ASSERT_EQ(in_paddock["HAY_BALE"].size(), 3u);
    const uint32_t trough = in_paddock["WATER_TROUGH"][0]->id;
    std::vector<uint32_t> bales;
    int hay_before = 0;
    for (const Item* bale : in_paddock["HAY_BALE"]) bales.push_back(bale->id), hay_before += bale->portions;
    ASSERT_GT(hay_before, 0);

    std::vector<UAnimal*> grazers;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->cell_cage_id() == paddock) grazers.push_back(dynamic_cast<UAnimal*>(u));
    ASSERT_EQ(grazers.size(), 6u);
    // A meal or a drink is a need that falls to nothing; a drink counts when it was taken at the trough.
    std::vector<int> drinks(grazers.size()), meals(grazers.size());
    std::vector<bool> at_trough(grazers.size());
    for (int tick = 0; tick < 1200; ++tick) {
        std::vector<float> hungry, thirsty;
        for (const UAnimal* a : grazers)
            hungry.push_back(a->block.hungry_level), thirsty.push_back(a->block.thirsty_level);
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        for (size_t k = 0; k < grazers.size(); ++k) {
            const UAnimal* a = grazers[k];
            const OrderDef* now = a->order_count > 0 ? a->orders[0].order.definition : nullptr;
            if (now && std::string(now->name) == "ORDER_USE_WATER_CONTAINER" && a->orders[0].order.item == trough)
                at_trough[k] = true;
            if (thirsty[k] > 0 && a->block.thirsty_level == 0 && at_trough[k]) ++drinks[k];
            if (hungry[k] > 0 && a->block.hungry_level == 0) ++meals[k];
        }
    }
    int hay_after = 0, eaten = 0;
    for (uint32_t id : bales)
        if (const Item* bale = item_array.item(id)) hay_after += bale->portions; // an eaten-up bale is gone
    for (size_t k = 0; k < grazers.size(); ++k) {
        // The camel goes long without water; every zebra drinks.
        if (grazers[k]->subspecies() == species_res.find_subspecies("ZEBRA")) {
            EXPECT_GE(drinks[k], 1) << "zebra " << grazers[k]->id << " never drank at the trough";
        }
        EXPECT_GE(meals[k], 1) << "animal " << grazers[k]->id << " never ate";
        EXPECT_TRUE(grazers[k]->block.animal_flags & UAnimal::flag_has_eaten) << grazers[k]->id;
        eaten += meals[k];
    }
    EXPECT_EQ(hay_before - hay_after, eaten) << "each meal takes one portion of the hay";
}

// The elephant herd follows its oldest: every elephant of the yard names her its leader and the target she
// walks to lies in the yard; when she bathes the others are called at once, and in a few game minutes she
// and most of the herd have bathed standing in the pond's deep water (the yard is crowded for four: one may
// find its spot taken). An elephant out of the bath has no target left.
TEST_F(DemoResidents, TheElephantHerdFollowsItsOldestIntoThePond) {
    // The herd walks: the route search as the game has it.
    struct Routes {
        Routes() { path_finder.init(); }
        ~Routes() { path_finder.deinit(); }
    } routes;
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    const uint16_t yard = zoo->cell(5, 55)->cage_id();
    std::vector<UElephan*> herd;
    for (Unit* u : listed(*zoo, list_animals))
        if (auto* e = dynamic_cast<UElephan*>(u); e && u->cell_cage_id() == yard) herd.push_back(e);
    ASSERT_EQ(herd.size(), 4u);
    UElephan* oldest = herd[0];
    for (UElephan* e : herd) {
        if (e->block.birth_date < oldest->block.birth_date) oldest = e;
    }
    for (UElephan* e : herd) EXPECT_EQ(e->find_leader(), oldest);

    oldest->set_task(106, 0);
    for (int tick = 0; tick < 200 && oldest->herd_target[0] < 0; ++tick) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
    }
    ASSERT_GE(oldest->herd_target[0], 0);
    EXPECT_EQ(zoo->cell(oldest->herd_target[0], oldest->herd_target[1])->cage_id(), yard);

    // Fed, watered and rested, the herd has time for a bath.
    for (UElephan* e : herd) {
        e->block.hungry_level = e->block.thirsty_level = e->block.sleepy_level = 0;
        e->set_task(0, 0);
    }
    oldest->set_task(107, 2);
    for (int tick = 0; tick < 50 && oldest->herd_target[0] < 0; ++tick) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
    }
    ASSERT_GE(oldest->herd_target[0], 0); // her spot in the water
    for (UElephan* e : herd) EXPECT_EQ(e->task.task, 107u) << e->id;
    std::vector<bool> bathed(herd.size());
    auto count = [&] { return std::count(bathed.begin(), bathed.end(), true); };
    const size_t leader = static_cast<size_t>(std::find(herd.begin(), herd.end(), oldest) - herd.begin());
    for (int tick = 0; tick < 6000 && !(bathed[leader] && count() >= 3); ++tick) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        for (size_t k = 0; k < herd.size(); ++k) {
            const UElephan* e = herd[k];
            const OrderDef* now = e->order_count > 0 ? e->orders[0].order.definition : nullptr;
            if (now && std::string(now->name) == "ORDER_ELEPHANT_BATHING" &&
                e->is_deep_water_rect(e->cell_x, e->cell_z, e->cell_x + e->size - 1, e->cell_z + e->size - 1))
                bathed[k] = true;
        }
    }
    EXPECT_TRUE(bathed[leader]);
    EXPECT_GE(count(), 3);
    for (const UElephan* e : herd) {
        if (e->task.task != 107) {
            EXPECT_EQ(e->herd_target[0], -1) << e->id;
        }
    }
}

TEST_F(DemoResidents, AFreeGameOnTheMapStartsWithoutThem) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, false, nullptr);
    ASSERT_NE(zoo, nullptr);
    for (ZooIdList which : {list_units, list_animals, list_staff, list_visitors})
        EXPECT_EQ(zoo->list(which).count, 0) << which;
    for (uint16_t c = 1; c <= zoo->cages.slot_count(); ++c)
        if (const Cage* cage = zoo->cages.get(c)) {
            EXPECT_EQ(cage->animals.count, 0);
        }
    for (uint16_t t = 1; t <= zoo->tanks.slot_count(); ++t)
        if (const Tank* tank = zoo->tanks.get(t)) {
            EXPECT_EQ(tank->lists[Tank::list_animals].count, 0);
        }
    for (int32_t id = 1; id <= unit_array.count(); ++id) EXPECT_EQ(unit_array.get(id), nullptr) << id;
}

} // namespace
} // namespace test
