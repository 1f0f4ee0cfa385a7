// Harbour Park's animals of the water: the dolphins eat the fish in their tank, the tanks' swimmers swim and show
// their tricks, a penguin slides on its ice and a sea lion swims in its tank, the crocodile floats and sinks,
// and the hippo swims in its pond, rolls on land and lies on its sun rock.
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

    // Ice under the penguin's footprint and under it moved one to three cells on along its heading turned to
    // an axis, all in the enclosure and free of other animals: room for both belly steps and a slide.
    const auto ice_run_ahead = [&](const UAnimal& p) {
        const auto* pg = static_cast<const UPenguin*>(const_cast<UAnimal&>(p).as_UPenguin());
        static const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const int* d = steps[(p.heading.get_octant() & ~1) / 2];
        for (int k = 0; k <= 3; ++k) {
            const int x1 = p.cell_x + k * d[0], z1 = p.cell_z + k * d[1];
            if (k > 0 && !p.can_occupy(x1, z1, x1 + p.size - 1, z1 + p.size - 1, false)) return false;
            for (int x = x1; x < x1 + p.size; ++x)
                for (int z = z1; z < z1 + p.size; ++z) {
                    const ZooCell* c = zoo->cell(x, z);
                    const int16_t kind = pg->terrain_kind(x, z);
                    if (!c || c->cage_id() != ice->id || (kind != 7 && kind != 14)) return false;
                }
        }
        return true;
    };
    const AnimalTaskEntry* slide = penguins.front()->task_entry(penguin_task::slide);
    ASSERT_NE(slide, nullptr);
    bool slid = false, swam = false;
    run_until(
        passes_per_day,
        [&] {
            // A penguin is sent to slide whenever none is at it: one at nothing more pressing than its pastimes
            // (the gate refuses a slide while any pastime runs, which is nearly always), standing on the ice
            // with a run of ice ahead along the axis it will face. A penguin keeps its heading on an axis, so
            // one at the fence facing out would fail its belly steps however often it were sent.
            if (std::none_of(penguins.begin(), penguins.end(),
                             [](const UAnimal* p) { return p->task.task == penguin_task::slide; }))
                for (UAnimal* p : penguins) {
                    const AnimalTaskEntry* running = p->task.task ? p->task_entry(p->task.task) : nullptr;
                    if (p->inside_item || (p->task.task && (!running || running->priority > slide->priority)) ||
                        !ice_run_ahead(*p))
                        continue;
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

// The hippo's sunbathing rock north of its pond and its yard toy by the hay: within eight game days the hippo
// takes up each of their tasks of its own accord, walks to the item's place, and lies on the rock and nudges
// the toy there, each time holding a place at that very item; it stays in its enclosure. (The toy is one
// weighted pick among the hippo's pastimes, so on some draws its first turn comes after the fourth day.)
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
        8 * passes_per_day,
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

} // namespace
} // namespace test
