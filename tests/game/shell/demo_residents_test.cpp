// Harbour Park's residents: the map's animals and its staff stand in the park's lists and exhibits and live on
// as the park ticks (most of them as the game runs the demo, game clock and all), each animal's values lie in
// its species' ranges and the items its enclosure holds leave their use places free; a free game on the same
// map starts without them.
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
#include "data/living/name_table_res.h"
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
#include "tests/support/game/demo_map_data.h"
#include "tests/support/game/demo_residents.h"
#include "tests/support/platform/test_env.h"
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
    ASSERT_EQ(staff.size(), static_cast<size_t>(demo_staff));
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
    EXPECT_NE(dynamic_cast<UMarineSpec*>(staff[7]), nullptr);
    EXPECT_STREQ(staff[7]->name(), "Otto Wade");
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
    ASSERT_EQ(staff.size(), static_cast<size_t>(demo_staff));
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

// The demo's parks bring the animals their maps describe, each named: by a name of the name table or by
// its subspecies and a number, never the empty name a message would show.
TEST_F(DemoResidents, EachParksAnimalsArriveNamed) {
    const struct {
        const char* map;
        int animals;
    } parks[] = {{"HARBOUR", demo_animals}, {"TUTOR3", 3}};
    resource_set_list.select(resource_set_list.find("STD"));
    animal_name_res.init();
    resource_set_list.close_set();
    for (const auto& park : parks) {
        Zoo* zoo = game.help_create_zoo(park.map, 0, 0, true, nullptr);
        ASSERT_NE(zoo, nullptr) << park.map;
        const std::vector<Unit*> animals = listed(*zoo, list_animals);
        EXPECT_EQ(int(animals.size()), park.animals) << park.map;
        std::set<std::string> names;
        for (Unit* u : animals) {
            const auto* a = dynamic_cast<UAnimal*>(u);
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->block.name_id > 0 || a->block.number > 0) << park.map << " unit " << u->id;
            const std::string name = a->get_display_name();
            EXPECT_FALSE(name.empty()) << park.map << " unit " << u->id;
            EXPECT_TRUE(names.insert(name).second) << park.map << ": two animals named " << name;
        }
        game.clear_world();
        game.create_world();
    }
    animal_name_res.deinit();
}

} // namespace
} // namespace test
