// Harbour Park's land animals in their enclosures: the panda eats its bamboo and the tiger lies down, the
// kangaroos, the lion pride and the gorilla troop take up their own tasks, and the leopard sits on its log,
// sleeps up its tree and walks to its meat.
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

// The lion pride south of the dolphin tank: a male, a female and their cub of the lion class, alone in one
// cage with a cat rock; as the park ticks they take up lion tasks of their own and play the lions' orders,
// a lion lies on the cat rock, and none leaves the cage. The lions' own orders come rarely: the scratching
// post is an active and playful task, which the map's lions (activeness and playfulness 50) pass about one
// time in four, and the pair play waits for the response rules; on the seeds tried the first came after 1.1
// to 10.4 days.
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
        12 * passes_per_day,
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

} // namespace
} // namespace test
