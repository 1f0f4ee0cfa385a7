// Harbour Park's bears: the brown bear takes up its own tasks, eats its meat, fishes at its spot and plays with
// its log and branches; the polar bear lies on its ice and steals a can from the stand beside its enclosure.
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

} // namespace
} // namespace test
