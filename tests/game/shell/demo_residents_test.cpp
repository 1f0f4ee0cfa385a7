// Harbour Park's residents: the map's zebras and camel in the paddock, its dolphins and hammerhead shark in
// their glass tank and its orca and manta ray in theirs, its panda and tiger in their enclosures and its staff stand in
// the park's lists and exhibits and live on as the park ticks (most of them as the game runs the demo, game clock and
// all); a free game on the same map starts without them.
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
#include "engine/error_reporter.h"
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
#include "tests/support/demo_game.h"
#include "tests/support/demo_map_data.h"
#include "tests/support/test_env.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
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
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test {
namespace {

// The map's residents: its animals, the young among them, and every unit with the staff.
constexpr int demo_animals = 38, demo_young = 7, demo_units = demo_animals + 7;

// The units of one of the zoo's lists.
std::vector<Unit*> listed(const Zoo& zoo, ZooIdList which) {
    std::vector<Unit*> units;
    const DynArray& ids = zoo.list(which);
    for (int32_t k = 1; k <= ids.count; ++k) units.push_back(unit_array.get(static_cast<int32_t>(ids.id_at(k))));
    return units;
}

// The listed animals that the class query answers for, in list order, as that class.
template <class T = UAnimal>
std::vector<T*> animals_of_class(const Zoo& zoo, UAnimal* (UAnimal::*is_of_class)()) {
    std::vector<T*> found;
    for (Unit* u : listed(zoo, list_animals))
        if (auto* a = dynamic_cast<UAnimal*>(u); a && (a->*is_of_class)()) found.push_back(static_cast<T*>(a));
    return found;
}

// The last listed animal of the class, or null.
template <class T = UAnimal>
T* animal_of_class(const Zoo& zoo, UAnimal* (UAnimal::*is_of_class)()) {
    const std::vector<T*> found = animals_of_class<T>(zoo, is_of_class);
    return found.empty() ? nullptr : found.back();
}

// The map's own animals still in the zoo's list. The troops breed as the park ticks (gorillas are in season
// all year) and a newborn is no animal of the map, so a birth neither hides an animal that left nor counts
// as one.
int map_animals_listed(const Zoo& zoo) {
    int n = 0;
    for (const Unit* u : listed(zoo, list_animals)) n += u && (u->flags & Unit::flag_from_map) ? 1 : 0;
    return n;
}

// Every one of the animals is still in the zoo's list (a birth adds to the list, which is no leaving). One that
// left is gone from memory: the message names its place in the list, never reads the unit.
void expect_none_left(const Zoo& zoo, const std::vector<Unit*>& animals) {
    const std::vector<Unit*> now = listed(zoo, list_animals);
    for (size_t k = 0; k < animals.size(); ++k)
        EXPECT_NE(std::find(now.begin(), now.end(), animals[k]), now.end())
            << "animal " << k + 1 << " of " << animals.size() << " left the park";
}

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

    GameDataRoot root;
};

// The residents as the game runs them: the demo started as ./run starts it, the game clock stepped with the
// park in the main loop's passes, and a seed of the test's own.
class DemoResidentDay : public DemoDay {};

TEST_F(DemoResidentDay, TheResidentsStandInTheParksListsAndTheirExhibits) {
    const uint16_t zebra = species_res.find_subspecies("ZEBRA"), camel = species_res.find_subspecies("CAMEL"),
                   dolphin = species_res.find_subspecies("DOLPHIN"), orca = species_res.find_subspecies("ORCA"),
                   panda = species_res.find_subspecies("PANDA"), tiger = species_res.find_subspecies("TIGER"),
                   elephant = species_res.find_subspecies("ELEPHANT"), giraffe = species_res.find_subspecies("GIRAFFE"),
                   bear = species_res.find_subspecies("BEAR"), shark = species_res.find_subspecies("HSHARK"),
                   manta = species_res.find_subspecies("MANTARAY"), kangaroo = species_res.find_subspecies("KANGAROO"),
                   crocodile = species_res.find_subspecies("CROCODIL"), lion = species_res.find_subspecies("LION"),
                   leopard = species_res.find_subspecies("LEOPARD"), polar_bear = species_res.find_subspecies("PBEAR"),
                   penguin = species_res.find_subspecies("PENGUIN"), sea_lion = species_res.find_subspecies("SEALION"),
                   gorilla = species_res.find_subspecies("GORILLA"), hippo = species_res.find_subspecies("HIPPO");
    ASSERT_TRUE(zebra && camel && dolphin && orca && panda && tiger && elephant && giraffe && bear && shark && manta &&
                kangaroo && crocodile && lion && leopard && polar_bear && penguin && sea_lion && gorilla && hippo);

    EXPECT_EQ(zoo->list(list_units).count, demo_units);

    std::map<uint16_t, int> animals;
    int young = 0;
    for (Unit* u : listed(*zoo, list_animals)) {
        ASSERT_NE(dynamic_cast<UAnimal*>(u), nullptr);
        ++animals[u->subspecies()];
        young += u->is_adult() ? 0 : 1;
        EXPECT_EQ(u->flags & (Unit::flag_actor_built | Unit::flag_from_map),
                  Unit::flag_actor_built | Unit::flag_from_map);
        // The map's animals arrive well: none already hurt enough to count as sick.
        EXPECT_EQ(dynamic_cast<UAnimal*>(u)->block.injured_level, 0.0f);
        EXPECT_NE(dynamic_cast<UAnimal*>(u)->get_condition(), 7); // sick
    }
    EXPECT_EQ(animals,
              (std::map<uint16_t, int>{{zebra, 5},      {camel, 1},    {dolphin, 2},   {orca, 1},    {panda, 1},
                                       {tiger, 1},      {elephant, 4}, {giraffe, 1},   {bear, 1},    {shark, 1},
                                       {manta, 1},      {kangaroo, 3}, {crocodile, 1}, {lion, 3},    {leopard, 1},
                                       {polar_bear, 1}, {penguin, 4},  {sea_lion, 2},  {gorilla, 3}, {hippo, 1}}));
    EXPECT_EQ(young, demo_young);

    const std::vector<Unit*> staff = listed(*zoo, list_staff);
    ASSERT_EQ(staff.size(), 7u);
    EXPECT_NE(dynamic_cast<UFaciMan*>(staff[0]), nullptr);
    EXPECT_NE(dynamic_cast<UCurator*>(staff[1]), nullptr);
    EXPECT_STREQ(staff[1]->name(), "Dana Shore");
    EXPECT_NE(dynamic_cast<UGroundsKeeper*>(staff[2]), nullptr);
    EXPECT_NE(dynamic_cast<UMaintWorker*>(staff[3]), nullptr);
    EXPECT_NE(dynamic_cast<UTourGuide*>(staff[4]), nullptr);
    EXPECT_STREQ(staff[4]->name(), "Ned Tours");
    EXPECT_NE(dynamic_cast<UZooKeeper*>(staff[5]), nullptr);
    EXPECT_NE(dynamic_cast<UMarineSpec*>(staff[6]), nullptr);
    EXPECT_STREQ(staff[6]->name(), "Mara Finch");
    EXPECT_EQ(zoo->list(list_visitors).count, 0);

    // The paddock holds the grazers, each by id.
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
    // The dolphin tank holds the dolphins and the shark, the orca's tank the orca and the manta; each tank is as
    // large as its swimmers' best spaces together, the room they swim about in.
    struct TankCase {
        int x, z;
        std::map<uint16_t, int> kinds;
    };
    for (const TankCase& c :
         {TankCase{58, 58, {{dolphin, 2}, {shark, 1}}}, TankCase{80, 56, {{orca, 1}, {manta, 1}}}}) {
        const Tank* tank = zoo->tanks.get(zoo->cell(c.x, c.z)->tank_id());
        ASSERT_NE(tank, nullptr) << c.x << "," << c.z;
        const DynArray& swimmers = tank->lists[Tank::list_animals];
        std::map<uint16_t, int> kinds;
        int asked = 0;
        for (int32_t k = 1; k <= swimmers.count; ++k) {
            Unit* u = unit_array.get(static_cast<int32_t>(swimmers.id_at(k)));
            ASSERT_NE(u, nullptr);
            auto* a = dynamic_cast<UAnimal*>(u);
            ASSERT_NE(a, nullptr);
            ++kinds[u->subspecies()];
            asked += species_res.get_subspecies(u->subspecies())->best_space;
            // Each of its own class.
            const std::map<uint16_t, UAnimal*> own{{dolphin, a->as_UDolphin()},
                                                   {orca, a->as_UOrca()},
                                                   {shark, a->as_UHShark()},
                                                   {manta, a->as_UMantaRay()}};
            ASSERT_EQ(own.count(u->subspecies()), 1u) << u->subspecies();
            EXPECT_NE(own.at(u->subspecies()), nullptr) << u->subspecies();
            EXPECT_EQ(u->in_water, 1);
            // The tank is deep enough for each to be placed where it swims.
            EXPECT_GE(zoo->water_depth(u->cell_x, u->cell_z), 96.0f);
            EXPECT_TRUE(zoo_can_place_animal(*zoo, u->subspecies(), 'A',
                                             CellRect::sized(u->cell_x, u->cell_z, u->size, u->size), false, u, -1))
                << u->cell_x << "," << u->cell_z;
        }
        EXPECT_EQ(kinds, c.kinds) << c.x << "," << c.z;
        EXPECT_GE(tank->cell_count, asked) << c.x << "," << c.z;
    }
}

// A pass of the main loop is a frame: the game time, the game clock and the frame counter move with it (the
// animals' once-in-so-many-frames looks read the counter).
TEST_F(DemoResidentDay, EachPassMovesTheGameTimeTheClockAndTheFrameCounter) {
    const uint32_t frames = app_frame_counter, game_ms = app_game_time_ms;
    const float minutes = game_clock.minutes;
    run(10);
    EXPECT_EQ(app_frame_counter, frames + 10);
    EXPECT_EQ(app_game_time_ms, game_ms + 10 * 132);
    EXPECT_NEAR(game_clock.minutes - minutes, 10 * 132 * clock_constants.minutes_per_ms, 0.01f);
}

// The demo park's firm goes by the park's own name, which its autosave is titled with.
TEST_F(DemoResidentDay, TheDemoFirmGoesByTheParksName) {
    const Firm* firm = firm_array.get(zoo->firm_id);
    ASSERT_NE(firm, nullptr);
    EXPECT_STREQ(firm->name, "Harbour Zoo");
}

// A fatal error while the demo park runs (its train station among what it holds) ends the program with the
// fatal status: nothing is freed twice on the way out.
TEST_F(DemoResidentDay, AFatalErrorEndsTheProgramWithItsStatus) {
    ASSERT_GT(zoo->list(list_train_stations).count, 0);
    EXPECT_EXIT(error_reporter.fatal("%s", "A fatal error of the test"), ::testing::ExitedWithCode(254), "");
}

// The demo's staff stay on: three game days on, every one of them still works in the park and none has
// been warned of leaving (the morale rates are per game minute).
TEST_F(DemoResidentDay, TheStaffStayOnThroughTheFirstDays) {
    std::vector<int32_t> staff;
    for (Unit* u : listed(*zoo, list_staff)) staff.push_back(u->id);
    ASSERT_EQ(staff.size(), 7u);
    run(3 * passes_per_day);
    for (int32_t id : staff) {
        const auto* s = dynamic_cast<const UStaff*>(unit_array.get(id));
        ASSERT_NE(s, nullptr) << "staff member " << id << " left";
        EXPECT_EQ(s->staff_flags & UStaff::flag_resign_warning, 0) << id;
        EXPECT_GT(s->long_term_morale, 25.0f) << id;
    }
}

TEST_F(DemoResidentDay, EveryAnimalTakesUpATaskAsTheParkTicks) {
    const std::vector<Unit*> animals = listed(*zoo, list_animals);
    ASSERT_EQ(animals.size(), static_cast<size_t>(demo_animals));

    std::vector<std::vector<uint32_t>> seen(animals.size());
    for (size_t k = 0; k < animals.size(); ++k) seen[k].push_back(animals[k]->task.task);
    const auto all_took_one = [&] {
        return std::all_of(seen.begin(), seen.end(), [](const std::vector<uint32_t>& s) { return s.size() >= 2; });
    };
    for (int pass = 0; pass < 4 * passes_per_hour && !all_took_one(); ++pass) {
        run(1);
        for (size_t k = 0; k < animals.size(); ++k)
            if (seen[k].back() != animals[k]->task.task) seen[k].push_back(animals[k]->task.task);
    }
    EXPECT_EQ(map_animals_listed(*zoo), demo_animals) << "an animal left the park";
    // Each resident has taken up a task of its own choosing.
    for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].front(), 0u) << k;
        EXPECT_GE(seen[k].size(), 2u) << "animal " << animals[k]->id << " never took up a task";
    }
}

// Every animal of the map has an activeness and a playfulness its species could be born with: the map stores
// the values, and one outside the species' range (the writer's 50 for a dolphin or a hippo) makes its sits,
// its active and inactive tasks and its plays unlike any of its kind.
TEST_F(DemoResidentDay, EachMapAnimalsActivenessAndPlayfulnessLieInItsSpeciesRanges) {
    int checked = 0;
    for (Unit* u : listed(*zoo, list_animals)) {
        auto* a = dynamic_cast<UAnimal*>(u);
        if (!a || !(u->flags & Unit::flag_from_map)) continue;
        const SubspeciesInfo* info = species_res.get_subspecies(a->subspecies());
        ASSERT_NE(info, nullptr) << a->subspecies();
        EXPECT_GE(a->block.activeness, info->min_activeness) << info->name << " at " << u->cell_x << "," << u->cell_z;
        EXPECT_LE(a->block.activeness, info->max_activeness) << info->name << " at " << u->cell_x << "," << u->cell_z;
        EXPECT_GE(a->block.playfulness, info->min_playfulness) << info->name << " at " << u->cell_x << "," << u->cell_z;
        EXPECT_LE(a->block.playfulness, info->max_playfulness) << info->name << " at " << u->cell_x << "," << u->cell_z;
        ++checked;
    }
    EXPECT_EQ(checked, demo_animals);
}

// The paddock's three water troughs and hay serve the herd: within a game day every grazer has drunk at a trough
// and every grazer has eaten hay, each meal one portion taken from the bales; the hut stands in the paddock
// for the herd to shelter in.
TEST_F(DemoResidentDay, TheGrazersDrinkAtTheTroughAndEatTheHay) {
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    std::map<std::string, std::vector<Item*>> in_paddock;
    for (int32_t k = 1; k <= zoo->item_count(1); ++k)
        if (Item* it = zoo->item(k, 1); it && it->info() && zoo->cell(it->x, it->y)->cage_id() == paddock)
            in_paddock[it->info()->name].push_back(it);
    ASSERT_EQ(in_paddock["WATER_TROUGH"].size(), 3u);
    ASSERT_EQ(in_paddock["ANIMAL_HUT"].size(), 1u);
    ASSERT_EQ(in_paddock["HAY_BALE"].size(), 3u);
    std::set<uint32_t> troughs;
    for (const Item* t : in_paddock["WATER_TROUGH"]) troughs.insert(t->id);
    // A bale eaten up leaves the park and its id may go to the next new item: a bale is known by its id and cell.
    struct Bale {
        uint32_t id;
        int16_t x, z;
    };
    std::vector<Bale> bales;
    int hay_before = 0;
    for (const Item* bale : in_paddock["HAY_BALE"])
        bales.push_back({bale->id, bale->x, bale->y}), hay_before += bale->portions;
    ASSERT_GT(hay_before, 0);

    std::vector<UAnimal*> grazers;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->cell_cage_id() == paddock) grazers.push_back(dynamic_cast<UAnimal*>(u));
    ASSERT_EQ(grazers.size(), 6u);
    // A meal or a drink is a need that falls to nothing; a drink counts when it was taken at a trough.
    std::vector<int> drinks(grazers.size()), meals(grazers.size()), flagged_meals(grazers.size());
    std::vector<bool> at_trough(grazers.size());
    const auto all_served = [&] {
        for (size_t k = 0; k < grazers.size(); ++k)
            if (meals[k] == 0 || drinks[k] == 0) return false;
        return true;
    };
    // The keeper's feeding station feeds them too: a meal counts against the hay when the grazer held a bale.
    const auto is_bale = [&](uint32_t id) {
        const Item* it = item_array.item(id);
        for (const Bale& b : bales)
            if (b.id == id)
                return it && it->info() && std::string(it->info()->name) == "HAY_BALE" && it->x == b.x && it->y == b.z;
        return false;
    };
    int hay_meals = 0;
    for (int pass = 0; pass < passes_per_day && !all_served(); ++pass) {
        std::vector<float> hungry, thirsty;
        std::vector<bool> at_bale;
        for (const UAnimal* a : grazers) {
            hungry.push_back(a->block.hungry_level), thirsty.push_back(a->block.thirsty_level);
            at_bale.push_back(a->reservation_count == 1 && is_bale(a->reservations[0].item));
        }
        run(1);
        for (size_t k = 0; k < grazers.size(); ++k) {
            const UAnimal* a = grazers[k];
            const OrderDef* now = a->order_count > 0 ? a->orders[0].order.definition : nullptr;
            if (now && std::string(now->name) == "ORDER_USE_WATER_CONTAINER" && troughs.count(a->orders[0].order.item))
                at_trough[k] = true;
            if (thirsty[k] > 0 && a->block.thirsty_level == 0 && at_trough[k]) ++drinks[k];
            if (hungry[k] > 0 && a->block.hungry_level == 0) {
                ++meals[k];
                hay_meals += at_bale[k] ? 1 : 0;
                // The meal marks it as having eaten (until a zebra's droppings are done with it).
                flagged_meals[k] += (a->block.animal_flags & UAnimal::flag_has_eaten) ? 1 : 0;
            }
        }
    }
    int hay_after = 0;
    for (const Bale& b : bales)
        if (const Item* bale = item_array.item(b.id);
            bale && bale->info() && std::string(bale->info()->name) == "HAY_BALE" && bale->x == b.x && bale->y == b.z)
            hay_after += bale->portions;
    for (size_t k = 0; k < grazers.size(); ++k) {
        // The camel too: its list lets it drink at a trough as the zebras do.
        EXPECT_GE(drinks[k], 1) << "animal " << grazers[k]->id << " never drank at a trough";
        EXPECT_GE(meals[k], 1) << "animal " << grazers[k]->id << " never ate";
        EXPECT_EQ(flagged_meals[k], meals[k]) << grazers[k]->id;
    }
    EXPECT_GT(hay_meals, 0);
    EXPECT_EQ(hay_before - hay_after, hay_meals) << "each meal at a bale takes one portion of the hay";
}

// The park's workers at work (walking with the game's path finder): within a few game minutes the
// maintenance worker has mended a broken paddock fence, the groundskeeper has cleared litter dropped on the
// main path and the tour guide has run its own task. The worker goes about with its tool case and sets its
// work sign up while it repairs, the groundskeeper goes with its broom.
TEST_F(DemoResidentDay, TheWorkersMendABrokenFenceAndClearLitter) {
    UGroundsKeeper* grounds = nullptr;
    UMaintWorker* maintenance = nullptr;
    UTourGuide* guide = nullptr;
    for (Unit* u : listed(*zoo, list_staff)) {
        if (!grounds) grounds = dynamic_cast<UGroundsKeeper*>(u);
        if (!maintenance) maintenance = dynamic_cast<UMaintWorker*>(u);
        if (!guide) guide = dynamic_cast<UTourGuide*>(u);
    }
    ASSERT_TRUE(grounds && maintenance && guide);
    ASSERT_EQ(maintenance->prop_count, 1);
    EXPECT_EQ(item_res.get_item_info(maintenance->prop_info(0))->item_type, UMaintWorker::item_type_toolbox);
    ASSERT_EQ(grounds->prop_count, 1);
    EXPECT_EQ(item_res.get_item_info(grounds->prop_info(0))->item_type, UGroundsKeeper::item_type_broom);

    // A piece of the paddock's north fence breaks; a paper cup lies on the path.
    Item* fence = nullptr;
    for (int32_t k = 1; k <= zoo->item_count(1) && !fence; ++k)
        if (Item* it = zoo->item(k, 1); it && it->x == 26 && it->y == 18 && it->info()->item_class == 5) fence = it;
    ASSERT_NE(fence, nullptr);
    fence->damage = 100;
    EXPECT_EQ(maintenance->repair_priority(*fence), 2);
    const ItemInfo* cup = item_res.random_item_info(UGroundsKeeper::item_type_litter);
    ASSERT_NE(cup, nullptr);
    Item* litter = zoo->add_item(static_cast<int16_t>(cup->index), 0, 46, 48, false, false);
    ASSERT_NE(litter, nullptr);
    const uint32_t fence_id = fence->id, litter_id = litter->id;
    // Once picked up, the litter's id may be given to an item made later (droppings, say).
    auto litter_lies = [&] {
        const Item* it = item_array.item(litter_id);
        return it && it->x == 46 && it->y == 48 && it->info() &&
               it->info()->item_type == UGroundsKeeper::item_type_litter;
    };

    bool guide_at_work = false;
    std::string sign_name;
    int tick = 0;
    for (; tick < 5000; ++tick) {
        run(1);
        guide_at_work |= guide->last_task.task == UTourGuide::task_do_nothing;
        if (const Item* sign = maintenance->work_sign_id ? item_array.item(maintenance->work_sign_id) : nullptr;
            sign && sign->info())
            sign_name = sign->info()->name;
        if (item_array.item(fence_id)->damage == 0 && !litter_lies() && guide_at_work) break;
    }
    EXPECT_EQ(item_array.item(fence_id)->damage, 0.0f) << "the fence was not mended";
    EXPECT_FALSE(litter_lies()) << "the litter still lies on the path";
    EXPECT_TRUE(guide_at_work);
    EXPECT_EQ(sign_name, "WORK_SIGN") << "the worker set its yellow sign up beside the repair";
    EXPECT_EQ(zoo->list(list_staff).count, 7);
    // Soon after the repair the work sign is gone again and the tool case back in hand.
    for (int more = 0; more < 250 && maintenance->work_sign_id != 0; ++more) {
        run(1);
    }
    EXPECT_EQ(maintenance->work_sign_id, 0u) << "after " << tick << " passes";
    EXPECT_EQ(maintenance->prop_count, 1);
}

// The fish put into the dolphin tank serve its swimmers: hungry dolphins find them, swim to them and eat, one
// portion of fish taken for each meal.
TEST_F(DemoResidents, TheDolphinsEatTheFishInTheirTank) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    const uint16_t dolphin = species_res.find_subspecies("DOLPHIN");
    std::vector<UAnimal*> dolphins;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == dolphin) dolphins.push_back(dynamic_cast<UAnimal*>(u));
    ASSERT_EQ(dolphins.size(), 2u);
    const uint16_t tank = dolphins[0]->cell_tank_id();
    ASSERT_NE(tank, 0);
    std::vector<uint32_t> fish;
    int fish_before = 0;
    // The fish of the map lie in water: the dolphin tank's two, and the penguins' and the sea lions' own.
    for (int32_t k = 1; k <= zoo->item_count(1); ++k)
        if (Item* it = zoo->item(k, 1); it && it->info() && std::string(it->info()->name) == "FISH") {
            EXPECT_NE(zoo->cell(it->x, it->y)->tank_id(), 0);
            if (zoo->cell(it->x, it->y)->tank_id() == tank) fish.push_back(it->id), fish_before += it->portions;
        }
    ASSERT_EQ(fish.size(), 2u);
    ASSERT_GT(fish_before, 0) << "the map's fish came without portions";

    for (UAnimal* d : dolphins) d->block.hungry_level = 90.0f;
    // Every swimmer of the tank may eat the fish: the dolphins first, then the others.
    std::vector<UAnimal*> eaters = dolphins;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->cell_tank_id() == tank && u->subspecies() != dolphin) eaters.push_back(dynamic_cast<UAnimal*>(u));
    std::vector<int> meals(eaters.size());
    // The swimmers swim to their places at the fish as the game plans walks.
    path_finder.init();
    struct PlannerScope {
        ~PlannerScope() { path_finder.deinit(); }
    } planner_scope;
    for (int tick = 0; tick < 1200; ++tick) {
        std::vector<float> hungry;
        for (const UAnimal* a : eaters) hungry.push_back(a->block.hungry_level);
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        for (size_t k = 0; k < eaters.size(); ++k)
            if (hungry[k] > 0 && eaters[k]->block.hungry_level == 0) ++meals[k];
    }
    int fish_after = 0, eaten = 0;
    for (uint32_t id : fish)
        if (const Item* it = item_array.item(id)) fish_after += it->portions; // an eaten-up fish is gone
    for (size_t k = 0; k < eaters.size(); ++k) {
        if (k < dolphins.size()) {
            EXPECT_GE(meals[k], 1) << "dolphin " << dolphins[k]->id << " never ate";
            EXPECT_TRUE(dolphins[k]->block.animal_flags & UAnimal::flag_has_eaten) << dolphins[k]->id;
        }
        eaten += meals[k];
    }
    EXPECT_EQ(fish_before - fish_after, eaten) << "each meal takes one portion of fish";
}

// The tank's swimmers live as their own classes: within a game day the dolphins and the orca swim about
// with their own swims; directed with Shift held, a grown dolphin plays its first trick, the adult kind's
// order at the surface of its cell, to the end.
TEST_F(DemoResidentDay, TheTanksSwimmersSwimAndShowTheirTricks) {
    const uint16_t dolphin = species_res.find_subspecies("DOLPHIN"), orca = species_res.find_subspecies("ORCA");
    std::vector<UAnimal*> swimmers;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == dolphin || u->subspecies() == orca) swimmers.push_back(dynamic_cast<UAnimal*>(u));
    ASSERT_EQ(swimmers.size(), 3u);
    std::vector<bool> swam(swimmers.size());
    for (int pass = 0; pass < passes_per_day && std::count(swam.begin(), swam.end(), true) < 3; ++pass) {
        run(1);
        for (size_t k = 0; k < swimmers.size(); ++k)
            swam[k] = swam[k] || swimmers[k]->task.task == (swimmers[k]->subspecies() == dolphin ? 335u : 403u);
    }
    for (size_t k = 0; k < swimmers.size(); ++k) EXPECT_TRUE(swam[k]) << "swimmer " << swimmers[k]->id;

    UAnimal* d = swimmers[0]->subspecies() == dolphin ? swimmers[0] : swimmers[1];
    ASSERT_TRUE(d->is_adult());
    RtsMoveArgs move;
    move.x = 58, move.z = 56, move.modifiers = 1;
    ASSERT_EQ(d->on_event(go_event_rts_move, &move), 1);
    EXPECT_EQ(d->task.task, 337u);
    bool played = false;
    int16_t at_height = 0;
    for (int tick = 0; tick < 250 && d->task.task == 337u; ++tick) {
        run(1);
        if (d->order_count > 0 && d->orders[0].order.definition &&
            std::string(d->orders[0].order.definition->name) == "ORDER_CDOLPHINS_AERIAL_SCAN")
            played = true, at_height = d->orders[0].order.value;
    }
    EXPECT_TRUE(played);
    EXPECT_EQ(at_height, static_cast<int16_t>(Zoo::level_to_height(zoo->cell(58, 56)->water_level())));
    EXPECT_NE(d->task.task, 337u) << "the trick never ended";
}

// The panda and the tiger live alone in their enclosures by the west edge: the hungry panda fetches bamboo
// lying there and eats it sitting up (a meal at a time until it has sat for one), and the tired tiger lies
// down and roars as the park ticks.
TEST_F(DemoResidentDay, ThePandaEatsBambooSittingAndTheTigerRoarsAndLiesDown) {
    // From mid-morning: at night a healthy tiger sleeps.
    game_clock.minutes = 600;
    UAnimal* panda = animal_of_class(*zoo, &UAnimal::as_UPanda);
    UAnimal* tiger = animal_of_class(*zoo, &UAnimal::as_UTiger);
    ASSERT_NE(panda, nullptr);
    ASSERT_NE(tiger, nullptr);
    // The hours skipped are not lived: the animals' needs go on from the new time (a panda whose hunger took
    // the whole morning in one step died of it).
    for (Unit* u : listed(*zoo, list_animals))
        if (auto* a = dynamic_cast<UAnimal*>(u)) a->block.last_update_minute = game_clock.minutes;
    for (const UAnimal* a : {panda, tiger}) {
        const Cage* home = a->get_cage();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->animals.count, 1);
    }
    EXPECT_NE(panda->cell_cage_id(), tiger->cell_cage_id());
    // The bamboo of the panda's enclosure (the gorillas have their own).
    const uint16_t panda_cage = panda->cell_cage_id();
    const auto bamboo_left = [&] {
        int portions = 0;
        for (int32_t k = 1; k <= zoo->item_count(1); ++k)
            if (const Item* it = zoo->item(k, 1); it && it->info() && std::string(it->info()->name) == "BAMBOO" &&
                                                  zoo->cell(it->x, it->y)->cage_id() == panda_cage)
                portions += it->portions;
        return portions;
    };
    const int bamboo_before = bamboo_left();
    ASSERT_GT(bamboo_before, 0);

    panda->block.hungry_level = 70;
    tiger->block.stamina = 40;
    const auto tiger_lie = static_cast<uint32_t>(find_unit_order("UNIT_ORDER_TIGER_LIE_DOWN"));
    std::map<std::string, int> panda_orders, tiger_orders;
    int meals = 0;
    // Whether a meal is taken sitting or lying and when the tiger lies down follow the draws: up to two game
    // days for all of it.
    for (int pass = 0; pass < 2 * passes_per_day; ++pass) {
        const float hungry = panda->block.hungry_level;
        run(1);
        for (auto [a, seen] : {std::pair{panda, &panda_orders}, std::pair{tiger, &tiger_orders}}) {
            if (a->order_count == 0) continue;
            const OrderQueueEntry& e = a->orders[0];
            if (e.kind == OrderQueueEntry::built_in_order) {
                if (e.unit_order.id == tiger_lie) ++(*seen)["UNIT_ORDER_TIGER_LIE_DOWN"];
            } else if (e.order.definition) {
                ++(*seen)[e.order.definition->name];
            }
        }
        if (hungry > 0 && panda->block.hungry_level == 0) {
            ++meals;
            // Hungry again, and not thirsty: a thirsty panda would drink before its next meal.
            if (!panda_orders.count("ORDER_PANDA_EAT_SIT")) {
                panda->block.hungry_level = 70;
                panda->block.thirsty_level = 0;
            }
        }
        if (panda_orders.count("ORDER_PANDA_EAT_SIT") && meals > 0 && tiger_orders.count("ORDER_ROAR") &&
            tiger_orders.count("UNIT_ORDER_TIGER_LIE_DOWN"))
            break;
    }
    EXPECT_TRUE(panda_orders.count("ORDER_PANDA_PICK_UP_BAMBOO"));
    EXPECT_TRUE(panda_orders.count("ORDER_PANDA_EAT_SIT"));
    EXPECT_GE(meals, 1);
    EXPECT_TRUE(panda->block.animal_flags & UAnimal::flag_has_eaten);
    const int bamboo_after = bamboo_left();
    // Each meal takes one portion of the bamboo; a portion still in the paw is a meal not yet eaten.
    const auto* panda_class = dynamic_cast<const UPanda*>(panda);
    ASSERT_NE(panda_class, nullptr);
    EXPECT_EQ(bamboo_before - bamboo_after, meals + (panda_class->has_bamboo ? 1 : 0));
    EXPECT_TRUE(tiger_orders.count("ORDER_ROAR"));
    EXPECT_TRUE(tiger_orders.count("UNIT_ORDER_TIGER_LIE_DOWN"));
}

// The brown bear in its own enclosure: it is a bear of the bear class, alone in its cage; as the park ticks
// it takes up tasks of its own (scratching, digging, lying about, rolling ...) and plays the bear's orders,
// among them at its barrel or its scratching post, and once hungry it eats the meat laid out there, one
// portion a meal.
TEST_F(DemoResidents, TheBearTakesUpItsOwnTasksAndEatsTheMeat) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    UBear* bear = nullptr;
    for (Unit* u : listed(*zoo, list_animals))
        if (!bear && u->subspecies() == species_res.find_subspecies("BEAR")) bear = dynamic_cast<UBear*>(u);
    ASSERT_NE(bear, nullptr);
    const Cage* home = bear->get_cage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->animals.count, 1);
    EXPECT_EQ(zoo->cell(70, 83)->cage_id(), home->id);
    int meat_before = 0;
    for (int32_t k = 1; k <= zoo->item_count(1); ++k)
        if (const Item* it = zoo->item(k, 1); it && it->info() && std::string(it->info()->name) == "MEAT_CHUNK" &&
                                              zoo->cell(it->x, it->y)->cage_id() == home->id)
            meat_before += it->portions;
    ASSERT_GT(meat_before, 0);
    // The bear has settled in: the game clock does not run here, so the fear of its new home it starts with
    // would never fade, and its scared idle would outrank its play on every other choice.
    bear->block.scared_level = 0;
    // The bear walks to its toys as the game plans walks.
    path_finder.init();
    struct PlannerScope {
        ~PlannerScope() { path_finder.deinit(); }
    } planner_scope;

    constexpr uint32_t play_with_barrel = 60, play_with_post = 61;
    // The bear's own orders among those it played (its digging is the generic one).
    const auto bear_orders_of = [](const std::set<std::string>& played) {
        int n = 0;
        for (const std::string& name : played) n += name.rfind("ORDER_BEAR_", 0) == 0 || name == "ORDER_DIG";
        return n;
    };
    std::set<uint32_t> own_tasks;
    std::set<std::string> orders;
    int meals = 0;
    for (int tick = 0; tick < 12000; ++tick) {
        const float hungry = bear->block.hungry_level;
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        if (bear->task.task >= UBear::first_task && bear->task.task <= UBear::last_task_id)
            own_tasks.insert(bear->task.task);
        if (bear->order_count > 0 && bear->orders[0].kind != OrderQueueEntry::built_in_order &&
            bear->orders[0].order.definition)
            orders.insert(bear->orders[0].order.definition->name);
        if (hungry > 0 && bear->block.hungry_level == 0) ++meals;
        if (tick == 2000) bear->block.hungry_level = 90; // hungry once it has settled in
        const bool played =
            (own_tasks.count(play_with_barrel) || own_tasks.count(play_with_post)) &&
            (orders.count("ORDER_BEAR_PLAY_WITH_BARREL") || orders.count("ORDER_BEAR_PLAY_SCRATCHING_POST"));
        if (own_tasks.size() >= 3 && played && meals > 0 && tick > 2000 && bear_orders_of(orders) >= 2) break;
    }
    EXPECT_GE(own_tasks.size(), 3u) << "the bear hardly took up tasks of its own";
    EXPECT_TRUE(orders.count("ORDER_BEAR_PLAY_WITH_BARREL") || orders.count("ORDER_BEAR_PLAY_SCRATCHING_POST"))
        << "the bear never played with its barrel or its scratching post";
    EXPECT_GE(bear_orders_of(orders), 2);
    EXPECT_EQ(map_animals_listed(*zoo), demo_animals) << "an animal left the park";
    EXPECT_EQ(bear->get_cage(), home);
    EXPECT_GE(meals, 1) << "the bear never ate";
    int meat_after = 0;
    for (int32_t k = 1; k <= zoo->item_count(1); ++k)
        if (const Item* it = zoo->item(k, 1); it && it->info() && std::string(it->info()->name) == "MEAT_CHUNK" &&
                                              zoo->cell(it->x, it->y)->cage_id() == home->id)
            meat_after += it->portions;
    EXPECT_EQ(meat_before - meat_after, meals) << "each meal takes one portion of the meat";
}

// The fishing spot the map places in the bear's enclosure: sent fishing, the bear walks onto the spot through
// the park's own walking, swipes for fish there and carries the catch off to eat it, and stays in its enclosure.
TEST_F(DemoResidents, TheBearFishesAtASpotPlacedInItsEnclosure) {
    Zoo* zoo = game.help_create_zoo("HARBOUR", 0, 0, true, nullptr);
    ASSERT_NE(zoo, nullptr);
    UBear* bear = nullptr;
    for (Unit* u : listed(*zoo, list_animals))
        if (!bear && u->subspecies() == species_res.find_subspecies("BEAR")) bear = dynamic_cast<UBear*>(u);
    ASSERT_NE(bear, nullptr);
    const Cage* home = bear->get_cage();
    ASSERT_NE(home, nullptr);
    // A spot is condemned anywhere but in pond water: the map's stands in the enclosure's pond.
    const Item* spot = find_item_named(*zoo, "FISHING_SPOT");
    ASSERT_NE(spot, nullptr) << "the map places a fishing spot and it is kept";
    EXPECT_EQ(zoo->cell(spot->x, spot->y)->water_level(), zoo_default_water_level);
    const int spot_x = spot->x, spot_z = spot->y;
    ASSERT_EQ(zoo->cell(spot_x, spot_z)->cage_id(), home->id);
    // The bear plans its walks as the game does.
    path_finder.init();
    struct PlannerScope {
        ~PlannerScope() { path_finder.deinit(); }
    } planner_scope;

    constexpr uint32_t fishing = 66;
    bear->set_task(fishing, 0);
    std::vector<std::string> orders;
    bool fished_on_the_spot = false;
    for (int tick = 0; tick < 4000 && bear->task.task == fishing; ++tick) {
        app_game_time_ms += world_frame_game_ms;
        zoo->process();
        if (bear->order_count == 0 || bear->orders[0].kind == OrderQueueEntry::built_in_order ||
            !bear->orders[0].order.definition)
            continue;
        const std::string name = bear->orders[0].order.definition->name;
        if (orders.empty() || orders.back() != name) orders.push_back(name);
        if (name == "ORDER_BEAR_FISHING")
            fished_on_the_spot = fished_on_the_spot || (bear->cell_x == spot_x && bear->cell_z == spot_z);
    }
    EXPECT_TRUE(fished_on_the_spot) << "the bear never swiped for fish on its spot";
    EXPECT_NE(std::find(orders.begin(), orders.end(), "ORDER_BEAR_EAT"), orders.end()) << "the catch was not eaten";
    EXPECT_NE(bear->task.task, fishing) << "the fishing never ended";
    EXPECT_EQ(bear->carrying_food, 0);
    EXPECT_EQ(bear->get_cage(), home);
}

// The toys placed in the bear's enclosure, each with the task that uses it and the order the bear plays.
struct BearToy {
    const char* item;
    uint32_t task;
    const char* order;
};
constexpr BearToy bear_toys[] = {{"FISHING_SPOT", 66, "ORDER_BEAR_FISHING"},
                                 {"LOG", 68, "ORDER_BEAR_LIE_ON_LOG"},
                                 {"BRANCHES", 58, "ORDER_PLAY_WITH_BRANCHES"}};

class DemoBearDay : public DemoDay {
protected:
    void SetUp() override {
        DemoDay::SetUp();
        if (HasFatalFailure()) return;
        for (Unit* u : listed(*zoo, list_animals))
            if (!bear && u->subspecies() == species_res.find_subspecies("BEAR")) bear = dynamic_cast<UBear*>(u);
        ASSERT_NE(bear, nullptr);
        home = bear->get_cage();
        ASSERT_NE(home, nullptr);
    }

    // The name of the order the bear plays, empty when none of the data's.
    std::string playing() const {
        if (bear->order_count == 0 || bear->orders[0].kind == OrderQueueEntry::built_in_order ||
            !bear->orders[0].order.definition)
            return "";
        return bear->orders[0].order.definition->name;
    }

    UBear* bear = nullptr;
    const Cage* home = nullptr;
};

// The log and the branches in the bear's enclosure (its fishing spot has its own test above): sent to each,
// the bear picks that toy, plays the toy's order with it and the task ends with the bear at home.
TEST_F(DemoBearDay, SentToItsLogOrBranchesTheBearPlaysTheirOrder) {
    for (const BearToy& toy : bear_toys) {
        if (std::strcmp(toy.item, "FISHING_SPOT") == 0) continue;
        SCOPED_TRACE(toy.item);
        const Item* it = find_item_named(*zoo, toy.item, home->id);
        ASSERT_NE(it, nullptr) << "not in the bear's enclosure";
        bool played = false;
        // The bear walks to the place it drew at the toy; a place that something else stands on (the scratching
        // post by the branches) fails the walk and the task, and the bear is sent again.
        for (int attempt = 0; attempt < 6 && !played; ++attempt) {
            bear->set_task(toy.task, 0);
            ASSERT_EQ(bear->task.task, toy.task);
            run_until(
                passes_per_day,
                [&] {
                    played = played || (playing() == toy.order && bear->task.value == it->id);
                    return bear->task.task != toy.task;
                },
                "the end of the task");
        }
        EXPECT_TRUE(played) << "the toy's order was never played with the toy";
        EXPECT_EQ(bear->get_cage(), home) << bear->cell_x << "," << bear->cell_z;
    }
}

// A week of the running demo: of its own accord the brown bear takes up one of its toys' tasks at least, and
// plays the toy's order.
TEST_F(DemoBearDay, TheBearTakesUpItsToysTasksOfItsOwnAccord) {
    std::set<std::string> played;
    run_until(
        8 * passes_per_day,
        [&] {
            for (const BearToy& toy : bear_toys)
                if (bear->task.task == toy.task && playing() == toy.order) played.insert(toy.item);
            return !played.empty();
        },
        "a toy's task of the bear's own choosing");
    EXPECT_FALSE(played.empty()) << "the bear never took up fishing, its log or its branches";
    EXPECT_EQ(bear->get_cage(), home);
}

// The keeper at work: with the hay eaten up and the herd hungry, the keeper takes up its round and fills
// the paddock's feeding station with food the zebras eat (or lays it on the ground), and the zebras eat it.
TEST_F(DemoResidentDay, TheKeeperFeedsTheHungryZebras) {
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

    std::vector<uint32_t> keeper_tasks;
    bool fed = false;
    int tick = 0;
    for (; tick < 15000 && !fed; ++tick) {
        run(1);
        if (keeper_tasks.empty() || keeper_tasks.back() != keeper->task.task) keeper_tasks.push_back(keeper->task.task);
        fed = food_in_paddock() > 0;
    }
    EXPECT_TRUE(fed) << "no food in the paddock after " << tick << " passes";
    EXPECT_NE(std::find(keeper_tasks.begin(), keeper_tasks.end(), UZooKeeper::task_feed), keeper_tasks.end());
    // The herd eats what the keeper brought.
    int meals = 0;
    for (int more = 0; more < 800 && meals == 0; ++more) {
        run(1);
        for (const UAnimal* z : zebras) meals += z->block.hungry_level < 95.0f ? 1 : 0;
    }
    EXPECT_GT(meals, 0) << "no zebra ate";
}

// The marine specialist at work: with the dolphins hungry it takes up its round, climbs the glass tank's
// stair with a bucket of fish and pours them into the tank, whose food count rises.
TEST_F(DemoResidentDay, TheSpecialistFeedsTheHungryDolphins) {
    UMarineSpec* specialist = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<UMarineSpec*>(u)) specialist = s;
    ASSERT_NE(specialist, nullptr);
    Tank* tank = zoo->tanks.get(zoo->cell(58, 58)->tank_id());
    ASSERT_NE(tank, nullptr);
    for (Unit* u : listed(*zoo, list_animals))
        if (u->in_water) dynamic_cast<UAnimal*>(u)->block.hungry_level = 95.0f;
    // The fish the map put in the tank are eaten up: nothing left within the swimmers' reach.
    for (int32_t k = zoo->item_count(1); k >= 1; --k)
        if (Item* it = zoo->item(k, 1);
            it && it->info() && std::string(it->info()->name) == "FISH" && tank->in_tank(it->x, it->y))
            zoo->remove_item(it, false, false, false);

    const auto fish_in_tank = [&] {
        int n = 0;
        for (int32_t k = 1; k <= zoo->list(list_animal_use_items).count; ++k)
            if (const Item* it = zoo->animal_use_item(k); it && tank->in_tank(it->x, it->y)) ++n;
        return n;
    };
    std::vector<uint32_t> steps;
    std::set<std::string> buckets; // the items set down as the bucket
    bool poured = false;           // the specialist's pour played while its bucket stood beside it
    int tick = 0;
    for (; tick < 4000 && tank->food_count == 0; ++tick) {
        run(1);
        if (specialist->task.task == UMarineSpec::task_feed &&
            (steps.empty() || steps.back() != specialist->task.state))
            steps.push_back(specialist->task.state);
        const Item* bucket = item_array.item(static_cast<uint32_t>(specialist->bucket_item));
        if (!bucket) continue;
        buckets.insert(bucket->info()->name);
        EXPECT_LE(Misc::chebyshev_distance(bucket->x, bucket->y, specialist->cell_x, specialist->cell_z), 1)
            << "the bucket stands beside the specialist";
        poured = poured || specialist->is_data_order_queued("ORDER_MARINE_FEED_WITH_BUCKET", 1);
    }
    EXPECT_EQ(tank->food_count, 2) << "not fed after " << tick << " passes";
    EXPECT_GT(fish_in_tank(), 0);
    EXPECT_EQ(buckets, std::set<std::string>{"BUCKET"});
    EXPECT_TRUE(poured) << "the pour from the bucket";
    // Up the stair, the pour, and down again.
    for (uint32_t step : {1782u, 1783u}) EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    EXPECT_EQ(specialist->bucket_item, 0) << "the bucket is taken away after the pour";
}

// A care tank built over a pool dug in a free stretch of the park's grass, with its stair on the west rim: a sick
// dolphin in it rises to the surface and is treated by the marine specialist from the stair, which climbs up, sets
// the medicine bottle down beside it, pours, takes the bottle away again and climbs down; the dolphin recovers.
// The dolphin lies along the east wall, clear of the stair's cells: a swimmer there once could not set out, so
// it never came up and its failed rise ended its cure unless the pour came first.
TEST_F(DemoResidentDay, TheSpecialistTreatsASickDolphinInACareTankWithTheBottle) {
    UMarineSpec* specialist = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<UMarineSpec*>(u)) specialist = s;
    ASSERT_NE(specialist, nullptr);
    // Eight by eight cells of grass with two free cells all round: no path, exhibit, tank, water or item. Within
    // the walls the water is six by six, the stair reaching three cells into it: room for a dolphin of three.
    constexpr int side = 8, room = 2;
    const auto free_at = [&](int x0, int z0) {
        for (int x = x0 - room; x < x0 + side + room; ++x)
            for (int z = z0 - room; z < z0 + side + room; ++z) {
                const ZooCell* c = zoo->cell(x, z);
                if (!c || c->cage_id() || c->tank_id() || c->road_tile_id() || c->kind() != cell_free ||
                    c->water_kind() || c->has_flag(cell_outside_area) || !c->human_passable())
                    return false;
            }
        return true;
    };
    int x1 = -1, z1 = -1;
    for (int z = room; z1 < 0 && z + side + room < zoo->depth; ++z)
        for (int x = room; x1 < 0 && x + side + room < zoo->width; ++x)
            if (free_at(x, z)) x1 = x, z1 = z;
    ASSERT_GE(x1, 0) << "a free stretch of grass";
    const int x2 = x1 + side - 1, z2 = z1 + side - 1;
    for (int x = x1; x <= x2 + 1; ++x)
        for (int z = z1; z <= z2 + 1; ++z) zoo->corner(x, z)->height = -100.0f;
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            ZooCell* c = zoo->cell(x, z);
            c->set_ground_level(static_cast<uint16_t>(Zoo::height_to_level(-100.0f)));
            c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(0.0f)));
            c->set_water_kind(water_pool);
        }
    zoo->build_tank(item_res.find_item_info("CARE_C"), 1, x1, z1, x2, z2, false);
    Tank* tank = zoo->tanks.get(zoo->cell(x1 + side / 2, z1 + side / 2)->tank_id());
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(UMarineSpec::is_care_tank(*tank));
    ASSERT_NE(zoo->add_tank_part(static_cast<int16_t>(item_res.find_item_info("TANK_STAIR")), 1, 6, x1, z1 + side / 2,
                                 nullptr),
              nullptr)
        << "the stair on the west rim";
    // A dolphin like the glass tank's.
    const uint16_t kind = species_res.find_subspecies("DOLPHIN");
    const UAnimal* like = nullptr;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == kind && u->is_adult()) like = dynamic_cast<UAnimal*>(u);
    ASSERT_NE(like, nullptr);
    AnimalRecord record;
    ASSERT_TRUE(record.capture(*like));
    auto* dolphin =
        dynamic_cast<UAnimal*>(zoo_add_animal(*zoo, x2 - 3, z1 + 1, kind, &record, false, -1)); // by the east wall
    ASSERT_NE(dolphin, nullptr);
    ASSERT_EQ(dolphin->get_tank(-1, -1), tank);
    ASSERT_EQ(dolphin->size, 3);
    for (int x = dolphin->cell_x; x < dolphin->cell_x + 3; ++x)
        for (int z = dolphin->cell_z; z < dolphin->cell_z + 3; ++z)
            ASSERT_FALSE(zoo->cell(x, z)->has_flag(cell_wall_footprint)) << x << "," << z;
    ASSERT_TRUE(zoo->cell(dolphin->cell_x + 3, dolphin->cell_z)->has_flag(cell_wall_footprint)) << "the east wall";
    // Truly very sick, with a lasting disease that does not kill: a dolphin made very sick without a disease is
    // found well again at its next health review, which may come before the specialist reaches the stair. The
    // disease is known for the test (no research needed), as it was before.
    const uint16_t disease = disease_res.find_disease("SKINLES");
    ASSERT_NE(disease, 0);
    Disease* known = disease_res.table.get(disease);
    ASSERT_FALSE(known->flags & disease_fatal);
    struct KnownForTheTest {
        Disease* d;
        float speed;
        ~KnownForTheTest() { d->research_speed = speed; }
    } restore{known, known->research_speed};
    known->research_speed = 0;
    dolphin->block.disease = static_cast<int8_t>(disease);
    dolphin->block.health_points = 20;
    dolphin->block.health = 4;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->in_water) dynamic_cast<UAnimal*>(u)->block.hungry_level = 0.0f; // nothing to feed first

    std::set<std::string> bottles; // the items set down as the bottle
    bool poured = false, climbed = false, surfaced = false;
    int tick = 0;
    for (; tick < 15000 && dolphin->block.health == 4; ++tick) {
        run(1);
        surfaced = surfaced || (dolphin->task.task == 27 && dolphin->task.state == 87 &&
                                dolphin->height >= static_cast<float>(tank->water_height()));
        climbed = climbed || (specialist->task.task == UMarineSpec::task_cure && specialist->climbing);
        const Item* bottle = item_array.item(static_cast<uint32_t>(specialist->bottle_item));
        if (!bottle) continue;
        bottles.insert(bottle->info()->name);
        poured = poured || specialist->is_data_order_queued("ORDER_MARINE_CURE_WITH_POUR", 1);
    }
    EXPECT_NE(dolphin->block.health, 4) << "not cured after " << tick << " passes";
    EXPECT_TRUE(surfaced) << "up at the surface, waiting for its curer";
    EXPECT_TRUE(climbed) << "up the stair";
    EXPECT_EQ(bottles, std::set<std::string>{"MED_BOTTLE"});
    EXPECT_TRUE(poured) << "the pour from the bottle";
    EXPECT_EQ(specialist->bottle_item, 0) << "the bottle is taken away after the pour";
}

// The keeper cures a sick zebra: it puts the zebra under its cure, steps beside it, goes into the treatment
// box with it and treats it; the zebra recovers.
TEST_F(DemoResidentDay, TheKeeperCuresASickZebra) {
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

    bool boxed = false, keeper_inside = false;
    int tick = 0;
    for (; tick < 15000 && sick->block.health == 4; ++tick) {
        run(1);
        if (const Item* box = item_array.item(sick->inside_item); box && box->info() && box->info()->item_type == 172)
            boxed = true;
        keeper_inside = keeper_inside || (boxed && keeper->inside_item == sick->inside_item && keeper->inside_item);
    }
    EXPECT_EQ(sick->block.health, 6) << "not cured after " << tick << " passes";
    EXPECT_TRUE(boxed) << "the zebra stood in the treatment box";
    EXPECT_TRUE(keeper_inside) << "the keeper treated it from inside the box";
}

// The elephant herd follows its oldest: every elephant of the yard names her its leader and the target she
// walks to lies in the yard; when she bathes the others are called at once, and in time she and most of the
// herd have bathed standing in the pond's deep water (the yard is crowded for four: one may find its spot
// taken). The ways from the yard's north end down to the pond are three cells wide between its items, so the
// giraffe or a herd mate standing in one turns her first walk to the water back: she waits for the herd and
// bathes when she next takes the bath up herself, which the wait runs long enough to see. An elephant out of
// the bath has no target left.
TEST_F(DemoResidentDay, TheElephantHerdFollowsItsOldestIntoThePond) {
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
    for (int tick = 0; tick < 80 && oldest->herd_target[0] < 0; ++tick) {
        run(1);
    }
    ASSERT_GE(oldest->herd_target[0], 0);
    EXPECT_EQ(zoo->cell(oldest->herd_target[0], oldest->herd_target[1])->cage_id(), yard);

    // Fed, watered and rested, the herd has time for a bath.
    for (UElephan* e : herd) {
        e->block.hungry_level = e->block.thirsty_level = e->block.sleepy_level = 0;
        e->set_task(0, 0);
    }
    oldest->set_task(107, 2);
    for (int tick = 0; tick < 20 && oldest->herd_target[0] < 0; ++tick) {
        run(1);
    }
    ASSERT_GE(oldest->herd_target[0], 0); // her spot in the water
    for (UElephan* e : herd) EXPECT_EQ(e->task.task, 107u) << e->id;
    std::vector<bool> bathed(herd.size());
    auto count = [&] { return std::count(bathed.begin(), bathed.end(), true); };
    const size_t leader = static_cast<size_t>(std::find(herd.begin(), herd.end(), oldest) - herd.begin());
    for (int tick = 0; tick < 12000 && !(bathed[leader] && count() >= 3); ++tick) {
        run(1);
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

// The kangaroo mob west of the main path: three kangaroos of the kangaroo class, a joey among them, alone in
// one cage of their own; as the park ticks they take up kangaroo tasks and play the kangaroo's orders, and
// none leaves its cage.
TEST_F(DemoResidentDay, TheKangaroosTakeUpTheirOwnTasks) {
    const std::vector<UKangaro*> mob = animals_of_class<UKangaro>(*zoo, &UAnimal::as_UKangaro);
    ASSERT_EQ(mob.size(), 3u);
    const Cage* home = mob.front()->get_cage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->animals.count, 3);
    EXPECT_EQ(zoo->cell(24, 77)->cage_id(), home->id);
    int joeys = 0;
    for (UKangaro* k : mob) {
        EXPECT_EQ(k->get_cage(), home);
        joeys += k->is_adult() ? 0 : 1;
    }
    EXPECT_EQ(joeys, 1);
    // Their enclosure has red sand to dig in: a spot drawn in the cage lies on it.
    int16_t dig_x = 0, dig_z = 0;
    ASSERT_TRUE(mob.front()->draw_dig_spot(dig_x, dig_z));
    EXPECT_TRUE(dig_x >= 22 && dig_x <= 27 && dig_z >= 76 && dig_z <= 81) << dig_x << "," << dig_z;

    std::set<uint32_t> own_tasks;
    std::set<std::string> orders;
    for (int tick = 0; tick < 5000; ++tick) {
        run(1);
        for (UKangaro* k : mob) {
            if (k->task.task >= 167 && k->task.task <= 174) own_tasks.insert(k->task.task);
            if (k->order_count > 0 && k->orders[0].kind != OrderQueueEntry::built_in_order &&
                k->orders[0].order.definition)
                orders.insert(k->orders[0].order.definition->name);
        }
        if (own_tasks.size() >= 3 && orders.size() >= 3 && tick > 800) break;
    }
    EXPECT_GE(own_tasks.size(), 3u) << "the kangaroos hardly took up tasks of their own";
    int kangaroo_orders = 0;
    for (const std::string& name : orders) kangaroo_orders += name.rfind("ORDER_KANGAROO_", 0) == 0;
    EXPECT_GE(kangaroo_orders, 2);
    for (UKangaro* k : mob) EXPECT_EQ(k->get_cage(), home);
    EXPECT_EQ(map_animals_listed(*zoo), demo_animals) << "an animal left the park";
}

// The mud patch in the paddock's south-west corner: within a few game days the zebras go to it on their own,
// roll in it standing on the mud and shake it off, and none leaves the paddock.
TEST_F(DemoResidentDay, TheZebrasBatheInTheMudOfTheirPaddock) {
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    const std::vector<UAnimal*> zebras = animals_of_class(*zoo, &UAnimal::as_UZebra);
    ASSERT_EQ(zebras.size(), 5u);
    int16_t mud_x = 0, mud_z = 0;
    ASSERT_TRUE(static_cast<UZebra*>(zebras.front())->find_mud(mud_x, mud_z));
    EXPECT_TRUE(mud_x >= 23 && mud_x <= 26 && mud_z >= 30 && mud_z <= 32) << mud_x << "," << mud_z;

    std::set<std::string> orders;
    bool rolled_on_mud = false;
    run_until(
        4 * passes_per_day,
        [&] {
            for (const UAnimal* z : zebras) {
                if (z->task.task != zebra_task::clean_in_mud || z->order_count == 0 ||
                    z->orders[0].kind == OrderQueueEntry::built_in_order || !z->orders[0].order.definition)
                    continue;
                const std::string name = z->orders[0].order.definition->name;
                orders.insert(name);
                if (name == "ORDER_ZEBRA_CLEAN_IN_MUD")
                    rolled_on_mud = rolled_on_mud || (z->cell_x >= 22 && z->cell_x <= 27 && z->cell_z >= 29);
            }
            return rolled_on_mud && orders.count("ORDER_ZEBRA_SHAKE_OFF_MUD");
        },
        "a zebra's roll in the mud and its shake");
    EXPECT_TRUE(rolled_on_mud) << "a zebra rolled in the mud standing on it";
    EXPECT_TRUE(orders.count("ORDER_ZEBRA_SHAKE_OFF_MUD")) << "and shook it off";
    for (const UAnimal* z : zebras) EXPECT_EQ(z->cell_cage_id(), paddock) << z->id;
}

// The lion pride south of the dolphin tank: a male, a female and their cub of the lion class, alone in one
// cage with a cat rock; as the park ticks they take up lion tasks of their own and play the lions' orders,
// a lion lies on the cat rock, and none leaves the cage.
TEST_F(DemoResidentDay, TheLionPrideTakesUpItsOwnTasks) {
    const std::vector<Unit*> residents = listed(*zoo, list_animals);
    ASSERT_EQ(residents.size(), static_cast<size_t>(demo_animals));
    const std::vector<ULion*> pride = animals_of_class<ULion>(*zoo, &UAnimal::as_ULion);
    ASSERT_EQ(pride.size(), 3u);
    const Cage* home = pride.front()->get_cage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->animals.count, 3);
    EXPECT_EQ(zoo->cell(57, 69)->cage_id(), home->id);
    int cubs = 0, males = 0;
    for (ULion* l : pride) {
        EXPECT_EQ(l->get_cage(), home);
        cubs += l->is_adult() ? 0 : 1;
        males += l->is_adult() && l->block.gender == 'M' ? 1 : 0;
    }
    EXPECT_EQ(cubs, 1);
    EXPECT_EQ(males, 1);
    EXPECT_EQ(count_items_named(*zoo, "CAT_ROCK", home->id), 1);

    std::set<uint32_t> own_tasks;
    std::set<std::string> orders;
    int lion_orders = 0;
    run_until(
        8 * passes_per_day,
        [&] {
            for (ULion* l : pride) {
                // The roar task hands over to the roar every animal knows, keeping itself beneath it.
                uint32_t own = l->task.task;
                if (l->saved_task_count > 0 && l->saved_tasks[l->saved_task_count - 1].task == lion_task::idle_roar)
                    own = lion_task::idle_roar;
                if (own >= lion_task::play_scratching_post && own <= lion_task::play_with_other) own_tasks.insert(own);
                if (l->order_count > 0 && l->orders[0].kind != OrderQueueEntry::built_in_order &&
                    l->orders[0].order.definition)
                    orders.insert(l->orders[0].order.definition->name);
            }
            lion_orders = 0;
            for (const std::string& name : orders) lion_orders += name.rfind("ORDER_LION_", 0) == 0;
            return own_tasks.size() >= 3 && own_tasks.count(lion_task::lie_on_cat_rock) && orders.size() >= 3 &&
                   lion_orders >= 1;
        },
        "the pride's own tasks");
    EXPECT_GE(own_tasks.size(), 3u) << "the lions hardly took up tasks of their own";
    EXPECT_TRUE(own_tasks.count(lion_task::lie_on_cat_rock)) << "no lion lay on the cat rock";
    EXPECT_GE(lion_orders, 1);
    for (ULion* l : pride) EXPECT_EQ(l->get_cage(), home) << l->cell_x << "," << l->cell_z;
    expect_none_left(*zoo, residents);
}

// The data order the unit plays, empty when none of the data's is first in its queue.
std::string data_order_playing(const Unit& u) {
    if (u.order_count == 0 || u.orders[0].kind == OrderQueueEntry::built_in_order || !u.orders[0].order.definition)
        return "";
    return u.orders[0].order.definition->name;
}

// Idles between their own tasks: a kangaroo of the mob sits a while and a lion of the pride roars (its roar task
// handing over to the roar every animal knows). Each plays its order in its task, ends it and goes on to other
// tasks, and none leaves its enclosure.
TEST_F(DemoResidentDay, TheKangaroosSitAndTheLionsRoarAndEachGoesOn) {
    struct Idle {
        UAnimal* (UAnimal::*is_of_class)();
        uint32_t task;
        uint32_t caller; // the task that hands over to it, 0 when chosen itself
        const char* order;
        const UAnimal* who = nullptr; // the first seen playing it
        bool over = false, went_on = false;
    } idles[] = {{&UAnimal::as_UKangaro, 17, 0, "ORDER_SIT"},
                 {&UAnimal::as_ULion, 22, lion_task::idle_roar, "ORDER_ROAR"}};
    std::vector<std::pair<const UAnimal*, uint16_t>> homes;
    for (const Idle& idle : idles)
        for (const UAnimal* a : animals_of_class(*zoo, idle.is_of_class)) homes.emplace_back(a, a->cell_cage_id());
    run_until(
        3 * passes_per_day,
        [&] {
            bool all = true;
            for (Idle& idle : idles) {
                for (const UAnimal* a : animals_of_class(*zoo, idle.is_of_class)) {
                    const bool called =
                        idle.caller == 0 || (a->saved_task_count == 1 && a->saved_tasks[0].task == idle.caller);
                    const bool in_it = (a->task.task == idle.task && called) || a->task.task == idle.caller;
                    if (!idle.who && in_it && data_order_playing(*a) == idle.order) idle.who = a;
                    if (idle.who != a) continue;
                    idle.over = idle.over || !in_it;
                    idle.went_on = idle.went_on || (idle.over && a->task.task != 0 && !in_it);
                }
                all = all && idle.went_on;
            }
            return all;
        },
        "the idles");
    for (const Idle& idle : idles) {
        SCOPED_TRACE(idle.order);
        EXPECT_TRUE(idle.who) << "never played";
        EXPECT_TRUE(idle.went_on) << "never ended";
    }
    for (auto [a, cage] : homes) EXPECT_EQ(a->cell_cage_id(), cage) << a->cell_x << "," << a->cell_z;
}

// The hippo's own roll, given while it is in its pond: it leaves the deep water, rolls on ground where none of
// its footprint lies in deep water, playing the roll with actions of its own group, and the task ends done,
// the hippo still in its enclosure.
TEST_F(DemoResidentDay, GivenItsOwnRollTheHippoLeavesItsPondRollsAndGoesOn) {
    UAnimal* hippo = animal_of_class(*zoo, &UAnimal::as_UHippo);
    ASSERT_NE(hippo, nullptr);
    const uint16_t home = hippo->cell_cage_id();
    const auto in_deep_water = [&] {
        return hippo->has_deep_water_cell(hippo->cell_x, hippo->cell_z, hippo->cell_x + hippo->size - 1,
                                          hippo->cell_z + hippo->size - 1);
    };
    ASSERT_GE(run_until(passes_per_day, in_deep_water, "the hippo in its pond"), 0);
    hippo->set_task(hippo_task::roll, 0);
    std::set<std::string> played;
    bool rolled_in_deep_water = false;
    run_until(
        passes_per_day / 4,
        [&] {
            if (hippo->task.task == hippo_task::roll && data_order_playing(*hippo) == "ORDER_ROLL" &&
                hippo->action_mapping) {
                played.insert(hippo->action_mapping->anim_name);
                rolled_in_deep_water = rolled_in_deep_water || in_deep_water();
            }
            return hippo->task.task != hippo_task::roll;
        },
        "the end of the roll");
    EXPECT_TRUE(played.count("ROLL")) << "the hippo rolled";
    EXPECT_FALSE(rolled_in_deep_water);
    EXPECT_EQ(hippo->last_task.task, hippo_task::roll);
    EXPECT_EQ(hippo->cell_cage_id(), home);
}

// The leopard alone in its enclosure west of the paddock's loop, with its climbing tree and its log. Sent to a
// log it walks through the park's own walking to its own (a log in another enclosure may be drawn, and is out
// of reach), sits on it off the grid and gets down onto the grid again; sent to sleep it climbs its tree and
// sleeps in the boughs. It stays in its enclosure throughout.
TEST_F(DemoResidentDay, TheLeopardSitsOnItsLogAndSleepsUpItsTree) {
    ULeopard* leopard = animal_of_class<ULeopard>(*zoo, &UAnimal::as_ULeopard);
    ASSERT_NE(leopard, nullptr);
    const Cage* home = leopard->get_cage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->animals.count, 1);
    const Item* log = find_item_named(*zoo, "LOG", home->id);
    const Item* tree = find_item_named(*zoo, "CLIMB-TREE", home->id);
    ASSERT_TRUE(log && tree) << "the enclosure has its log and its tree";

    bool sat = false;
    for (int attempt = 0; attempt < 6 && !sat; ++attempt) {
        leopard->set_task(leopard_task::sit_on_log, 2);
        run_until(
            passes_per_day,
            [&] {
                const bool sitting = data_order_playing(*leopard) == "ORDER_LEOPARD_SIT_ON_LOG" &&
                                     leopard->orders[0].order.item == log->id &&
                                     leopard->orders[0].order.sub_order >= 2;
                sat = sat || (sitting && !(leopard->flags & Unit::flag_footprint_marked));
                return leopard->task.task != leopard_task::sit_on_log;
            },
            "the end of the log task");
    }
    EXPECT_TRUE(sat) << "the leopard never sat on its log off the grid";
    EXPECT_TRUE(leopard->flags & Unit::flag_footprint_marked) << "the leopard did not get back onto the grid";
    EXPECT_EQ(leopard->get_cage(), home) << leopard->cell_x << "," << leopard->cell_z;

    constexpr uint16_t on_tree = 12, on_tree_idle = 13;
    leopard->block.sleepy_level = 100.0f;
    leopard->set_task(leopard_task::sleep_on_tree, 0);
    bool up_the_tree = false;
    run_until(
        passes_per_day,
        [&] {
            up_the_tree = leopard->task.task == leopard_task::sleep_on_tree &&
                          (leopard->action.kind == on_tree || leopard->action.kind == on_tree_idle) &&
                          leopard->reservation_count > 0 && leopard->reservations[0].item == tree->id;
            return up_the_tree;
        },
        "the leopard asleep up its tree");
    EXPECT_TRUE(up_the_tree);
    EXPECT_EQ(leopard->get_cage(), home);
}

// Sent to eat, the leopard walks through the park's own walking from where the map puts it to the meat in its
// enclosure, looks around there and, alone, eats it where it lies: one portion, its hunger stilled.
TEST_F(DemoResidentDay, TheLeopardWalksToItsMeatAndEatsItThere) {
    ULeopard* leopard = animal_of_class<ULeopard>(*zoo, &UAnimal::as_ULeopard);
    ASSERT_NE(leopard, nullptr);
    const Cage* home = leopard->get_cage();
    ASSERT_NE(home, nullptr);
    const Item* meat = find_item_named(*zoo, "MEAT_CHUNK", home->id);
    ASSERT_NE(meat, nullptr);
    const uint32_t meat_id = meat->id;
    const int meat_x = meat->x, meat_z = meat->y, portions = meat->portions;
    const auto gap = [&] {
        return Misc::rect_gap(leopard->cell_x, leopard->cell_z, leopard->cell_x + leopard->size - 1,
                              leopard->cell_z + leopard->size - 1, meat_x, meat_z, meat_x, meat_z);
    };
    ASSERT_GE(gap(), 2) << "the leopard starts away from its meat";

    leopard->block.hungry_level = 60.0f;
    leopard->set_task(leopard_task::eat, 0);
    int looked_from = -1, ate_from = -1;
    run_until(
        passes_per_day,
        [&] {
            const std::string playing = data_order_playing(*leopard);
            if (playing == "ORDER_LOOK_AROUND" && looked_from < 0) looked_from = gap();
            if (playing == "ORDER_EAT" && ate_from < 0) ate_from = gap();
            return leopard->task.task != leopard_task::eat;
        },
        "the end of the meal");
    EXPECT_GE(looked_from, 0) << "the leopard never looked around";
    EXPECT_LE(looked_from, 1) << "it looked around away from the meat";
    EXPECT_GE(ate_from, 0) << "the leopard never ate in place";
    EXPECT_LE(ate_from, 1) << "it ate away from the meat";
    EXPECT_LT(leopard->block.hungry_level, 1.0f) << "its hunger was not stilled";
    const Item* left = item_array.item(meat_id);
    EXPECT_EQ(left ? left->portions : 0, portions - 1);
    EXPECT_EQ(leopard->get_cage(), home);
}

// The polar bear alone in its enclosure by the main path, on ice with a pond: sent to lie on the ice it walks
// to a spot of ice, lies down there and goes through its lying, sliding and getting up on ice, and the task
// ends with the bear on its feet in its enclosure.
TEST_F(DemoResidentDay, ThePolarBearLiesOnItsIce) {
    UBear* bear = nullptr;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == species_res.find_subspecies("PBEAR")) bear = dynamic_cast<UBear*>(u);
    ASSERT_NE(bear, nullptr);
    const Cage* home = bear->get_cage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->animals.count, 1);
    EXPECT_TRUE(bear->is_ice(bear->cell_x, bear->cell_z)) << "the bear starts on ice";
    constexpr uint32_t lie_on_ice = 70;
    std::set<std::string> played;
    bool off_the_ice = false;
    // A spot drawn where the bear cannot stand (the pond, by the fence) ends the task at once, and so does one
    // where the bear arrives facing less than three cells of free ice in its enclosure (few spots in this small
    // enclosure, with its pond, rock, trough and meat, leave room): it is sent again, until it has lain down and
    // got up.
    for (int attempt = 0;
         attempt < 300 && !(played.count("ORDER_PBEAR_LIE_ON_ICE") && played.count("ORDER_PBEAR_LIE_ON_ICE_GET_UP"));
         ++attempt) {
        bear->set_task(lie_on_ice, 3);
        run_until(
            passes_per_day,
            [&] {
                const std::string name = data_order_playing(*bear);
                if (name.rfind("ORDER_PBEAR_LIE_ON_ICE", 0) == 0) {
                    played.insert(name);
                    off_the_ice =
                        off_the_ice || !bear->all_ice(bear->cell_x, bear->cell_z, bear->cell_x + bear->size - 1,
                                                      bear->cell_z + bear->size - 1, false);
                }
                return bear->task.task != lie_on_ice;
            },
            "the end of the ice task");
    }
    EXPECT_TRUE(played.count("ORDER_PBEAR_LIE_ON_ICE")) << "the bear never lay down on the ice";
    EXPECT_TRUE(played.count("ORDER_PBEAR_LIE_ON_ICE_GET_UP")) << "the bear never got up";
    EXPECT_FALSE(off_the_ice) << "the bear lay on ground that is not ice";
    EXPECT_EQ(bear->get_cage(), home) << bear->cell_x << "," << bear->cell_z;
}

// The polar bear, thirsty, reaches over its fence for a can at the drink stand beside its enclosure: the park is
// told (message 58, naming the stand), and the bear drinks the can in its enclosure.
TEST_F(DemoResidentDay, ThePolarBearStealsACanFromTheStandBesideItsEnclosure) {
    UBear* bear = nullptr;
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == species_res.find_subspecies("PBEAR")) bear = dynamic_cast<UBear*>(u);
    ASSERT_NE(bear, nullptr);
    const Cage* home = bear->get_cage();
    ASSERT_NE(home, nullptr);
    const Item* stand = nullptr;
    for (int32_t k = 1; k <= zoo->item_count(1); ++k)
        if (const Item* it = zoo->item(k, 1); it && it->info() && std::strcmp(it->info()->name, "DRINK_STAND") == 0 &&
                                              std::abs(it->x - bear->cell_x) <= 20 &&
                                              std::abs(it->y - bear->cell_z) <= 20)
            stand = it;
    ASSERT_NE(stand, nullptr) << "a drink stand within the bear's reach";
    EXPECT_NE(zoo->cell(stand->x, stand->y)->cage_id(), home->id);
    const std::string stand_name = stand->display_name() ? stand->display_name() : "";
    const Firm* firm = firm_array.get(zoo->firm_id);
    ASSERT_NE(firm, nullptr);
    constexpr uint32_t steal_soda = 73;
    const int before = firm->message_count();
    bool told = false, drank = false;
    for (int attempt = 0; attempt < 6 && !told; ++attempt) {
        bear->block.thirsty_level = 80.0f;
        bear->set_task(steal_soda, 0);
        run_until(
            passes_per_day,
            [&] {
                for (int i = before + 1; i <= firm->message_count(); ++i)
                    if (const MessageRecord* m = firm->message(i); m && m->type == 58)
                        told = told || m->text.find(stand_name) != std::string::npos;
                drank = drank || data_order_playing(*bear) == "ORDER_PBEAR_DRINK_COLA";
                return bear->task.task != steal_soda;
            },
            "the end of the theft");
    }
    EXPECT_TRUE(told) << "no message names the stand " << stand_name;
    EXPECT_TRUE(drank) << "the bear never drank the can";
    EXPECT_EQ(bear->get_cage(), home) << bear->cell_x << "," << bear->cell_z;
}

// The gorilla troop in the north-west corner: a silverback, a female and her baby of the gorilla class, alone
// in one cage. The baby, beside its mother as the park opens, is brought to her by the rules between units
// and climbs onto her back: it rides there, its cell hers, and none leaves the cage as the park ticks.
TEST_F(DemoResidentDay, TheGorillaBabyRidesItsMother) {
    const std::vector<UGorilla*> troop = animals_of_class<UGorilla>(*zoo, &UAnimal::as_UGorilla);
    ASSERT_EQ(troop.size(), 3u);
    const Cage* home = troop.front()->get_cage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->animals.count, 3);
    UGorilla *baby = nullptr, *mother = nullptr;
    for (UGorilla* g : troop) {
        EXPECT_EQ(g->get_cage(), home);
        if (!g->is_adult()) baby = g;
        else if (g->block.gender == 'F') mother = g;
    }
    ASSERT_NE(baby, nullptr);
    ASSERT_NE(mother, nullptr);

    // The rule between them draws the climb or a drink of milk; drawn again until it is the climb.
    for (int draw = 0; draw < 200 && baby->task.task != gorilla_task::ride_adult; ++draw) {
        baby->set_task(0, 0);
        mother->set_task(0, 0);
        ++app_game_time_ms;
        baby->respond(*mother);
    }
    ASSERT_EQ(baby->task.task, gorilla_task::ride_adult);
    ASSERT_EQ(mother->task.task, gorilla_task::carry_baby);
    run_until(
        passes_per_hour, [&] { return baby->get_carrying_mother() == mother; }, "the baby riding its mother");
    ASSERT_EQ(baby->get_carrying_mother(), mother);
    EXPECT_EQ(mother->get_carried_child(), baby);
    EXPECT_FALSE(baby->is_free());
    EXPECT_EQ(baby->cell_x, mother->cell_x);
    EXPECT_EQ(baby->cell_z, mother->cell_z);
    run(passes_per_hour);
    for (UGorilla* g : troop) EXPECT_EQ(g->get_cage(), home) << g->cell_x << "," << g->cell_z;
}

// The hippo in its pond in the north: a hippo of its own class, alone in its cage, which swims in the deep
// water of the pond (and walks on land) as the park ticks.
TEST_F(DemoResidentDay, TheHippoSwimsInItsPond) {
    UAnimal* hippo = animal_of_class(*zoo, &UAnimal::as_UHippo);
    ASSERT_NE(hippo, nullptr);
    const Cage* home = hippo->get_cage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->animals.count, 1);
    ASSERT_TRUE(hippo->is_deep_water_rect(55, 6, 58, 9)) << "the pond is deep in its middle";

    const auto swims_in_pond = [&] {
        const ZooCell* c = zoo->cell(hippo->cell_x + hippo->size / 2, hippo->cell_z + hippo->size / 2);
        return hippo->in_water && c && c->water_kind() == water_pond && hippo->get_condition2() == 22 &&
               hippo->height <= Zoo::level_to_height(c->water_level());
    };
    run_until(passes_per_day, swims_in_pond, "the hippo swimming in its pond");
    EXPECT_TRUE(swims_in_pond());
    EXPECT_EQ(hippo->get_cage(), home);
}

// The use places the map's items offer their enclosure's resident, each of the resident's size: every one lies
// within the item's enclosure and is free for the resident to stand on (no other item or fence on it), so
// whichever side a draw picks, the animal can get there. The hippo's rock and toy, the bear's scratching post,
// meat and log.
TEST_F(DemoResidentDay, TheResidentsItemsHaveTheirUsePlacesFree) {
    const struct {
        const char* subspecies;
        const char* item;
        const char* point;
    } rows[] = {
        {"HIPPO", "SUNBATHING_ROCK", "USE_SUNBROCK_HIPPO"},
        {"HIPPO", "PLASTIC_YARD_TOY", "USE_PLASYARD_HIPPO"},
        {"BEAR", "SCRATCH_POST", "USE_SCRATCHP_BEAR"},
        {"BEAR", "MEAT_CHUNK", "USE_ANIMAL_EAT"},
        {"BEAR", "LOG", "USE_LOG_BEAR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        const uint16_t subspecies = species_res.find_subspecies(row.subspecies);
        const Unit* resident = nullptr;
        for (const Unit* u : listed(*zoo, list_animals))
            if (u->subspecies() == subspecies) resident = u;
        ASSERT_NE(resident, nullptr);
        const uint16_t cage = resident->cell_cage_id();
        ASSERT_NE(cage, 0);
        int places = 0;
        for (int which : {1, 0})
            for (int32_t k = 1; k <= zoo->item_count(which); ++k) {
                const Item* it = zoo->item(k, which);
                if (!it || !item_named_in(*zoo, *it, row.item, cage)) continue;
                const ItemInfo* info = it->info();
                for (int g = 1; g <= info->group_count; ++g)
                    for (int p = 1; p <= info->groups[g - 1].count; ++p) {
                        InteractPoint pt{};
                        ASSERT_TRUE(info->get_interact_point(&pt, g, p, it->x, it->y, it->orientation));
                        if (std::strcmp(pt.name, row.point) != 0 || pt.size != resident->size) continue;
                        ++places;
                        const CellRect rect = CellRect::sized(pt.x, pt.z, pt.size, pt.size);
                        for (int z = rect.z1; z <= rect.z2; ++z)
                            for (int x = rect.x1; x <= rect.x2; ++x)
                                EXPECT_EQ(zoo->cell(x, z) ? zoo->cell(x, z)->cage_id() : 0, cage)
                                    << it->x << "," << it->y << " place " << pt.x << "," << pt.z;
                        EXPECT_TRUE(zoo_can_place_animal(*zoo, subspecies, 'A', rect, false, resident, -1))
                            << it->x << "," << it->y << " place " << pt.x << "," << pt.z;
                    }
            }
        EXPECT_GE(places, 2) << "a place on each side";
    }
}

// The hippo's sunbathing rock north of its pond and its yard toy by the hay: within a few game days the hippo
// takes up each of their tasks of its own accord, walks to the item's place, and lies on the rock and nudges
// the toy there, each time holding a place at that very item; it stays in its enclosure.
TEST_F(DemoResidentDay, TheHippoLiesOnItsSunRockAndPlaysWithItsYardToy) {
    UAnimal* hippo = animal_of_class(*zoo, &UAnimal::as_UHippo);
    ASSERT_NE(hippo, nullptr);
    const Cage* home = hippo->get_cage();
    ASSERT_NE(home, nullptr);
    const struct {
        const char* item;
        uint32_t task;
        const char* order;
    } uses[] = {
        {"SUNBATHING_ROCK", hippo_task::lie_on_sunbathing_rock, "UNIT_ORDER_HIPPO_LIE_ON_SUN_ROCK"},
        {"PLASTIC_YARD_TOY", hippo_task::play_with_plastic_yard_toy, "ORDER_HIPPO_PLAY_PTOY"},
    };
    std::vector<const Item*> items;
    for (const auto& use : uses) {
        EXPECT_EQ(count_items_named(*zoo, use.item), 1) << use.item;
        const Item* it = find_item_named(*zoo, use.item, home->id);
        ASSERT_NE(it, nullptr) << use.item << " in the hippo's enclosure";
        items.push_back(it);
    }
    std::vector<bool> used(std::size(uses), false);
    run_until(
        4 * passes_per_day,
        [&] {
            if (hippo->order_count == 0 || hippo->reservation_count == 0) return false;
            const OrderQueueEntry& e = hippo->orders[0];
            const std::string name = e.kind == OrderQueueEntry::built_in_order
                                         ? std::string(unit_order_name(static_cast<int>(e.unit_order.id)))
                                         : std::string(e.order.definition ? e.order.definition->name : "");
            for (size_t k = 0; k < std::size(uses); ++k)
                if (hippo->task.task == uses[k].task && name == uses[k].order &&
                    hippo->reservations[0].item == items[k]->id)
                    used[k] = true;
            return std::all_of(used.begin(), used.end(), [](bool b) { return b; });
        },
        "the hippo on its sun rock and at its yard toy");
    for (size_t k = 0; k < std::size(uses); ++k) EXPECT_TRUE(used[k]) << uses[k].item;
    EXPECT_EQ(hippo->get_cage(), home);
}

// The crocodile in its pond west of the main path: a crocodile of its own class, alone in its cage, over deep
// water; switching between floating and lying on the bottom it rises to the floating height and floats
// there, then sinks to the bottom.
// The penguins on their ice and the sea lions in their glass tank east of the train loop, apart (a sea lion
// would kill a penguin): the penguins in a fenced enclosure with a pool of their own, the sea lions in the
// tank's water. Sent to slide, a penguin slides across the map's ice on its belly, playing its slide; a sea
// lion swims about its tank, playing its swim; none leaves its home.
TEST_F(DemoResidentDay, APenguinSlidesOnItsIceAndASeaLionSwimsInItsTank) {
    const std::vector<UAnimal*> penguins = animals_of_class(*zoo, &UAnimal::as_UPenguin);
    const std::vector<UAnimal*> sea_lions = animals_of_class(*zoo, &UAnimal::as_USeaLion);
    ASSERT_EQ(penguins.size(), 4u);
    ASSERT_EQ(sea_lions.size(), 2u);
    const Cage* ice = penguins.front()->get_cage();
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->animals.count, 4);
    bool pool = false;
    for (int z = ice->z1; z <= ice->z2; ++z)
        for (int x = ice->x1; x <= ice->x2; ++x)
            pool = pool || (zoo->cell(x, z)->cage_id() == ice->id && zoo->cell(x, z)->tank_id() != 0);
    EXPECT_TRUE(pool) << "the penguins have a pool of their own";
    const Tank* tank = sea_lions.front()->get_tank(-1, -1);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->lists[Tank::list_animals].count, 2);
    for (const UAnimal* s : sea_lions) {
        EXPECT_EQ(s->in_water, 1) << s->id;
        EXPECT_EQ(s->cell_cage_id(), 0) << s->id;
    }

    bool slid = false, swam = false;
    run_until(
        passes_per_day,
        [&] {
            // A penguin is sent to slide whenever none is at it (a slide fails where it finds no ice run).
            if (std::none_of(penguins.begin(), penguins.end(),
                             [](const UAnimal* p) { return p->task.task == penguin_task::slide; }))
                for (UAnimal* p : penguins)
                    if (p->can_do_task(penguin_task::slide)) {
                        p->set_task(penguin_task::slide, 0);
                        break;
                    }
            for (UAnimal* p : penguins)
                slid = slid || (p->task.task == penguin_task::slide && p->order_count &&
                                p->orders[0].kind == OrderQueueEntry::built_in_order &&
                                p->get_condition() == UPenguin::condition_sliding && p->action_mapping &&
                                std::string(p->action_mapping->anim_name) == "SLIDE");
            for (const UAnimal* s : sea_lions)
                swam = swam || (s->in_water && s->order_count && s->action_mapping &&
                                std::string(s->action_mapping->anim_name) == "SWIM");
            return slid && swam;
        },
        "a penguin's slide and a sea lion's swim");
    EXPECT_TRUE(slid) << "a penguin slid on its belly";
    EXPECT_TRUE(swam) << "a sea lion swam";
    for (const UAnimal* p : penguins) EXPECT_EQ(p->get_cage(), ice) << p->id;
    for (const UAnimal* s : sea_lions) EXPECT_EQ(s->get_tank(-1, -1), tank) << s->id;
    EXPECT_EQ(map_animals_listed(*zoo), demo_animals) << "an animal left the park";
}

TEST_F(DemoResidentDay, TheCrocodileFloatsInItsPondAndSinks) {
    UCrocodile* croc = animal_of_class<UCrocodile>(*zoo, &UAnimal::as_UCrocodile);
    ASSERT_NE(croc, nullptr);
    const Cage* home = croc->get_cage();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->animals.count, 1);
    ASSERT_TRUE(croc->has_deep_water_cell(croc->cell_x, croc->cell_z, croc->cell_x + croc->size - 1,
                                          croc->cell_z + croc->size - 1));
    const float bottom = zoo->ground_height(croc->x, croc->z);
    ASSERT_LT(bottom, UCrocodile::float_height);
    croc->height = bottom;
    croc->is_floating = 0;
    for (const bool floats : {true, false}) {
        croc->set_task(crocodile_task::float_or_sink, 0);
        for (int tick = 0; tick < 800 && croc->task.task == crocodile_task::float_or_sink; ++tick) {
            run(1);
            if (croc->task.task == crocodile_task::float_or_sink) {
                EXPECT_GE(croc->height, bottom - 0.01f);
                EXPECT_LE(croc->height, UCrocodile::float_height + 0.01f);
            }
        }
        EXPECT_EQ(croc->is_floating, floats ? 1 : 0);
        EXPECT_NEAR(croc->height, floats ? UCrocodile::float_height : bottom, 0.5f);
    }
    EXPECT_EQ(croc->get_cage(), home);
}

// A keeper or a marine specialist catches a zebra that got out of the paddock: armed with the gun (a skilled
// keeper drives the field car), it closes in and shoots until the zebra sleeps, which is then crated where
// it fell. Carried back into the paddock in its crate, the zebra steps out, the crate goes, and the carer
// has put its gear away and no parked car is left standing.
struct CaptureRun {
    bool gun = false, car = false, parked = false, darted = false, crated = false, home = false, crate_gone = false;
    int fell_distance = -1; // cells between where the zebra stood loose and its crate
    int props_after = -1, cars_after = -1;
    std::string failure;
};

class DemoCapture : public DemoResidentDay {
protected:
    static constexpr uint32_t task_being_tranquilized = 28;
    // The capture by the park's last carer of the class, the other keepers and specialists taken out of the
    // park first so that it alone goes after the zebra.
    template <class Carer>
    CaptureRun run_capture(float subdue);
};

template <class Carer>
CaptureRun DemoCapture::run_capture(float subdue) {
    CaptureRun run;
    const uint16_t paddock = zoo->cell(24, 20)->cage_id();
    Carer* keeper = nullptr;
    UAnimal* zebra = nullptr;
    for (Unit* u : listed(*zoo, list_staff))
        if (auto* s = dynamic_cast<Carer*>(u)) keeper = s;
    for (Unit* u : listed(*zoo, list_staff))
        if (u != keeper && (dynamic_cast<UZooKeeper*>(u) || dynamic_cast<UMarineSpec*>(u)))
            zoo_remove_unit(*zoo, *u, false, false);
    for (Unit* u : listed(*zoo, list_animals))
        if (u->subspecies() == species_res.find_subspecies("ZEBRA") && u->is_adult() && !zebra)
            zebra = dynamic_cast<UAnimal*>(u);
    if (!keeper || !zebra || paddock == 0) return run.failure = "no carer, zebra or paddock", run;
    keeper->skills.subdue = subdue;
    // The nearest dry cell outside every cage and tank where the zebra can stand, a few cells off the paddock.
    const int s = zebra->size;
    int best = INT_MAX, bx = -1, bz = -1;
    for (int z = 4; z < 40; ++z)
        for (int x = 4; x < 44; ++x) {
            bool free = true;
            for (int dz = 0; dz < s && free; ++dz)
                for (int dx = 0; dx < s && free; ++dx) {
                    const ZooCell* c = zoo->cell(x + dx, z + dz);
                    free = c && c->cage_id() == 0 && c->tank_id() == 0 && c->water_kind() == 0;
                }
            const int d = (x - 24) * (x - 24) + (z - 20) * (z - 20);
            if (free && d < best && zebra->can_occupy(x, z, x + s - 1, z + s - 1, false)) best = d, bx = x, bz = z;
        }
    if (bx < 0) return run.failure = "no free cell outside the paddock", run;
    zebra->stop_task(0);
    zebra->clear_occupancy();
    zebra->set_cell_position(bx, bz);
    zebra->set_cell(bx, bz);
    if (!is_loose_animal(*zebra)) return run.failure = "the zebra is not loose", run;

    const auto carries = [&](int type) {
        for (int k = 0; k < keeper->prop_count; ++k)
            if (const Item* it = item_array.item(keeper->props[k].item);
                it && it->info() && it->info()->item_type == type)
                return true;
        return false;
    };
    Item* crate = nullptr;
    int zebra_loose_x = zebra->cell_x, zebra_loose_z = zebra->cell_z;
    std::set<uint32_t> car_ids;
    const auto tick_park = [&] {
        keeper->skills.subdue = subdue; // its skill as the test gives it, whatever training it gets on the way
        // Away from its paddock's hay the loose zebra would starve on a long chase: the capture is what is tested.
        zebra->block.hungry_level = 0;
        zebra->block.thirsty_level = 0;
        DemoGame::run(1);
        for (uint32_t id : {keeper->car_item, keeper->car_part_item})
            if (id) car_ids.insert(id);
    };
    for (int tick = 0; tick < 15000 && !crate; ++tick) {
        tick_park();
        run.gun = run.gun || carries(80);
        run.car = run.car || carries(82);
        run.parked = run.parked || keeper->car_item != 0;
        // Where it last went down: a dart that does not put it to sleep lets it get up and run on.
        if (zebra->task.task == task_being_tranquilized)
            run.darted = true, zebra_loose_x = zebra->cell_x, zebra_loose_z = zebra->cell_z;
        if (Item* it = item_array.item(zebra->inside_item); it && it->info() && it->info()->item_type == 87) crate = it;
    }
    run.crated = crate != nullptr;
    if (!crate) return run;
    run.fell_distance = std::max(std::abs(crate->x - zebra_loose_x), std::abs(crate->y - zebra_loose_z));
    const uint32_t crate_id = crate->id;
    // The player carries the crate into the paddock; the zebra leaves it there.
    int cx = -1, cz = -1;
    for (int z = 4; z < 40 && cx < 0; ++z)
        for (int x = 4; x < 44 && cx < 0; ++x)
            if (zoo->cell(x, z) && zoo->cell(x, z)->cage_id() == paddock && zoo->can_move_item(*crate, 0, x, z))
                cx = x, cz = z;
    if (cx < 0) return run.failure = "no room for the crate in the paddock", run;
    zoo->move_item(crate, 0, cx, cz, false);
    // The keeper steps off the car and the car and its rack go in the passes after: the run waits for all three.
    const auto cars_standing = [&] {
        int n = 0;
        for (uint32_t id : car_ids) n += item_array.item(id) ? 1 : 0;
        return n;
    };
    for (int tick = 0; tick < 1600 && !(run.home && keeper->prop_count == 0 && cars_standing() == 0); ++tick) {
        tick_park();
        run.home = zebra->inside_item == 0 && zebra->cell_cage_id() == paddock;
    }
    run.crate_gone = item_array.item(crate_id) == nullptr;
    run.props_after = keeper->prop_count;
    run.cars_after = cars_standing();
    return run;
}

TEST_F(DemoCapture, TheKeeperDartsALooseZebraWithTheGunAndItGoesHomeInItsCrate) {
    const CaptureRun run = run_capture<UZooKeeper>(5.0f);
    ASSERT_EQ(run.failure, "");
    EXPECT_TRUE(run.gun) << "the keeper took up the gun";
    EXPECT_FALSE(run.car) << "an unskilled keeper walks";
    EXPECT_TRUE(run.darted);
    ASSERT_TRUE(run.crated);
    EXPECT_LE(run.fell_distance, 1) << "crated where it fell";
    EXPECT_TRUE(run.home) << "out of its crate in the paddock";
    EXPECT_TRUE(run.crate_gone);
    EXPECT_EQ(run.props_after, 0) << "the gun is put away";
}

TEST_F(DemoCapture, ASkilledKeeperDrivesTheFieldCarToTheLooseZebra) {
    const CaptureRun run = run_capture<UZooKeeper>(90.0f);
    ASSERT_EQ(run.failure, "");
    EXPECT_TRUE(run.parked) << "the car was parked beside the keeper";
    EXPECT_TRUE(run.car) << "the keeper drove it";
    EXPECT_TRUE(run.darted);
    ASSERT_TRUE(run.crated);
    EXPECT_TRUE(run.home);
    EXPECT_TRUE(run.crate_gone);
    EXPECT_EQ(run.props_after, 0) << "the keeper stepped off the car";
    EXPECT_EQ(run.cars_after, 0) << "no parked car or rack left standing";
}

// The marine specialist catches a loose land animal the same way, from beside its tank.
TEST_F(DemoCapture, TheMarineSpecialistDartsTheLooseZebraWithTheGun) {
    const CaptureRun run = run_capture<UMarineSpec>(5.0f);
    ASSERT_EQ(run.failure, "");
    EXPECT_TRUE(run.gun);
    EXPECT_TRUE(run.darted);
    ASSERT_TRUE(run.crated);
    EXPECT_LE(run.fell_distance, 1);
    EXPECT_TRUE(run.home);
    EXPECT_TRUE(run.crate_gone);
    EXPECT_EQ(run.props_after, 0) << "the gun is put away";
}

} // namespace
} // namespace test
