// Harbour Park's residents: the map's zebras and camel in the paddock, its dolphins in the glass tank and
// its staff stand in the park's lists and exhibits and live on as the park ticks; a free game on the
// same map starts without them.
#include "animals/animal.h"
#include "animals/animals_install.h"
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
#include "people/marine_spec.h"
#include "people/people_install.h"
#include "people/zoo_keeper.h"
#include "render3d/bone_name_res.h"
#include "tests/support/demo_map_data.h"
#include "tests/support/test_env.h"
#include "units/task_constants.h"
#include "units/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/units_install.h"
#include "units/zoo_units.h"
#include "world/items/feeding_station.h"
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
                   dolphin = species_res.find_subspecies("DOLPHIN");
    ASSERT_TRUE(zebra && camel && dolphin);

    EXPECT_EQ(zoo->list(list_units).count, 12);
    std::map<uint16_t, int> animals;
    int young = 0;
    for (Unit* u : listed(*zoo, list_animals)) {
        ASSERT_NE(dynamic_cast<UAnimal*>(u), nullptr);
        ++animals[u->subspecies()];
        young += u->is_adult() ? 0 : 1;
        EXPECT_EQ(u->flags & (Unit::flag_actor_built | Unit::flag_from_map),
                  Unit::flag_actor_built | Unit::flag_from_map);
    }
    EXPECT_EQ(animals, (std::map<uint16_t, int>{{zebra, 5}, {camel, 1}, {dolphin, 2}}));
    EXPECT_EQ(young, 2);

    const std::vector<Unit*> staff = listed(*zoo, list_staff);
    ASSERT_EQ(staff.size(), 4u);
    EXPECT_NE(dynamic_cast<UFaciMan*>(staff[0]), nullptr);
    EXPECT_NE(dynamic_cast<UCurator*>(staff[1]), nullptr);
    EXPECT_STREQ(staff[1]->name(), "Dana Shore");
    EXPECT_NE(dynamic_cast<UZooKeeper*>(staff[2]), nullptr);
    EXPECT_NE(dynamic_cast<UMarineSpec*>(staff[3]), nullptr);
    EXPECT_STREQ(staff[3]->name(), "Mara Finch");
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
    ASSERT_EQ(animals.size(), 8u);
    std::vector<std::vector<uint32_t>> seen(animals.size());
    for (size_t k = 0; k < animals.size(); ++k) seen[k].push_back(animals[k]->task.task);
    for (int tick = 0; tick < 600; ++tick) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        for (size_t k = 0; k < animals.size(); ++k)
            if (seen[k].back() != animals[k]->task.task) seen[k].push_back(animals[k]->task.task);
    }
    EXPECT_EQ(zoo->list(list_animals).count, 8) << "an animal left the park";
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
    // A healthy herd: the map's animals start at the injury that makes an animal sick, and the keeper would
    // take a sick one away from the hay to cure it.
    for (UAnimal* a : grazers) a->block.injured_level = 0;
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

// The keeper at work: with the hay eaten up and the herd hungry, the keeper takes up its round and fills
// the paddock's feeding station with food the zebras eat (or lays it on the ground), and the zebras eat it.
TEST_F(DemoResidents, TheKeeperFeedsTheHungryZebras) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    const uint16_t zebra = species_res.find_subspecies("ZEBRA");
    UZooKeeper* keeper = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<UZooKeeper*>(u)) keeper = s;
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->cell_cage_id(), paddock);
    // Every bale eaten up: the paddock holds no food but the empty station.
    std::vector<Item*> bales;
    FeedingStation* station = nullptr;
    for (int32_t k = 1; k <= zoo->item_count(1); ++k)
        if (Item* it = zoo->item(k, 1); it && it->info() && zoo->cell(it->x, it->y)->cage_id() == paddock) {
            if (std::string(it->info()->name) == "HAY_BALE") bales.push_back(it);
            if (it->as_feeding_station()) station = it->as_feeding_station();
        }
    ASSERT_NE(station, nullptr);
    for (Item* bale : bales) zoo->remove_item(bale, false, true, false);
    std::vector<UAnimal*> zebras;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == zebra) zebras.push_back(dynamic_cast<UAnimal*>(u));
    ASSERT_EQ(zebras.size(), 5u);
    for (UAnimal* z : zebras) z->block.hungry_level = 95.0f;
    // Nobody to cure first: the map's animals start at the injury that makes an animal sick.
    for (Unit* u : listed(*zoo, list_animals)) dynamic_cast<UAnimal*>(u)->block.injured_level = 0;
    const auto food_in_paddock = [&] {
        int n = 0;
        for (int s = 0; s < FeedingStation::slot_count; ++s)
            if (const Item* f = station->food_item(s); f && f->portions > 0) ++n;
        for (int32_t k = 1; k <= zoo->list(list_animal_use_items).count; ++k)
            if (Item* it = zoo->animal_use_item(k);
                it && !it->as_feeding_station() && zoo->cell(it->x, it->y)->cage_id() == paddock && it->portions > 0)
                ++n;
        return n;
    };
    ASSERT_EQ(food_in_paddock(), 0);
    // The keeper plans its walks as the game does.
    path_finder.init();
    struct PlannerScope {
        ~PlannerScope() { path_finder.deinit(); }
    } planner_scope;

    std::vector<uint32_t> keeper_tasks;
    bool fed = false;
    int tick = 0;
    for (; tick < 40000 && !fed; ++tick) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        if (keeper_tasks.empty() || keeper_tasks.back() != keeper->task.task) keeper_tasks.push_back(keeper->task.task);
        fed = food_in_paddock() > 0;
    }
    EXPECT_TRUE(fed) << "no food in the paddock after " << tick << " ticks";
    EXPECT_NE(std::find(keeper_tasks.begin(), keeper_tasks.end(), UZooKeeper::task_feed), keeper_tasks.end());
    // The herd eats what the keeper brought.
    int meals = 0;
    for (int more = 0; more < 2000 && meals == 0; ++more) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        for (const UAnimal* z : zebras) meals += z->block.hungry_level < 95.0f ? 1 : 0;
    }
    EXPECT_GT(meals, 0) << "no zebra ate";
}

// The marine specialist at work: with the dolphins hungry it takes up its round, climbs the glass tank's
// stair with a bucket of fish and pours them into the tank, whose food count rises.
TEST_F(DemoResidents, TheSpecialistFeedsTheHungryDolphins) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    UMarineSpec* specialist = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<UMarineSpec*>(u)) specialist = s;
    ASSERT_NE(specialist, nullptr);
    Tank* tank = zoo->tanks.get(zoo->cell(58, 58)->tank_id());
    ASSERT_NE(tank, nullptr);
    for (Unit* u : listed(*zoo, list_animals))
        if (u->in_water) dynamic_cast<UAnimal*>(u)->block.hungry_level = 95.0f;
    path_finder.init();
    struct PlannerScope {
        ~PlannerScope() { path_finder.deinit(); }
    } planner_scope;

    const auto fish_in_tank = [&] {
        int n = 0;
        for (int32_t k = 1; k <= zoo->list(list_animal_use_items).count; ++k)
            if (const Item* it = zoo->animal_use_item(k); it && tank->in_tank(it->x, it->y)) ++n;
        return n;
    };
    std::vector<uint32_t> steps;
    int tick = 0;
    for (; tick < 10000 && tank->food_count == 0; ++tick) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        if (specialist->task.task == UMarineSpec::task_feed &&
            (steps.empty() || steps.back() != specialist->task.state))
            steps.push_back(specialist->task.state);
    }
    EXPECT_EQ(tank->food_count, 2) << "not fed after " << tick << " ticks";
    EXPECT_GT(fish_in_tank(), 0);
    // Up the stair, the pour, and down again.
    for (uint32_t step : {1782u, 1783u}) EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    EXPECT_EQ(specialist->bucket_item, 0) << "the bucket is taken away after the pour";
}

// The keeper cures a sick zebra: it puts the zebra under its cure, steps beside it, goes into the treatment
// box with it and treats it; the zebra recovers.
TEST_F(DemoResidents, TheKeeperCuresASickZebra) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    UZooKeeper* keeper = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<UZooKeeper*>(u)) keeper = s;
    ASSERT_NE(keeper, nullptr);
    UAnimal* sick = nullptr;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == species_res.find_subspecies("ZEBRA") && u->is_adult()) sick = dynamic_cast<UAnimal*>(u);
    ASSERT_NE(sick, nullptr);
    sick->block.health = 4;
    ASSERT_EQ(sick->get_condition(), 7);
    // The rest of the park is healthy: the map's animals start at the injury that makes an animal sick.
    for (Unit* u : listed(*zoo, list_animals))
        if (u != sick) dynamic_cast<UAnimal*>(u)->block.injured_level = 0;
    path_finder.init();
    struct PlannerScope {
        ~PlannerScope() { path_finder.deinit(); }
    } planner_scope;

    bool boxed = false, keeper_inside = false;
    int tick = 0;
    for (; tick < 40000 && sick->block.health == 4; ++tick) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        if (const Item* box = item_array.item(sick->inside_item); box && box->info() && box->info()->item_type == 172)
            boxed = true;
        keeper_inside = keeper_inside || (boxed && keeper->inside_item == sick->inside_item && keeper->inside_item);
    }
    EXPECT_EQ(sick->block.health, 6) << "not cured after " << tick << " ticks";
    EXPECT_TRUE(boxed) << "the zebra stood in the treatment box";
    EXPECT_TRUE(keeper_inside) << "the keeper treated it from inside the box";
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
