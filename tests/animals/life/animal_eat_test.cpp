// Eating: the hungry zebra's road from its task list to a fed animal, the choice between feeding-station
// slots and food items by the FOOD weights, a dolphin's food under water, and what one bite uses up.
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/calendar.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "units/script/unit_variable.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// Named rather than anonymous, so that grouped builds keep these names apart from the other tests'.
namespace animal_eat_test {

constexpr uint32_t eat_task = 5;
constexpr uint32_t state_start = 17, state_find = 18, state_done = 20;

// Catalogue entries: a feeding station whose four slots are eaten from beside it, three land foods and a
// fish, each food with one eating point to its right.
enum Thing : int16_t { station = 1, hay, apples, carrots, fish, thing_count = fish };
constexpr uint16_t hay_type = 185, apples_type = 187, carrots_type = 188, fish_type = 190;

class AnimalEat : public ::testing::Test {
protected:
    AnimalEat() {
        test::ItemCatalogueBuilder catalogue(320, thing_count, item_type_ground);
        ItemInfo& s = catalogue.item(station, "FEEDER", 16, 184, 1, 1);
        test::set_interact_groups(s, {{{"USE_ANIMAL_EAT", 1, 0}},
                                      {{"USE_ANIMAL_EAT", -1, 0}},
                                      {{"USE_ANIMAL_EAT", 0, 1}},
                                      {{"USE_ANIMAL_EAT", 0, -1}}});
        for (auto [k, cls, type, name] :
             {std::tuple{hay, 15, hay_type, "HAY"}, std::tuple{apples, 15, apples_type, "APPLES"},
              std::tuple{carrots, 15, carrots_type, "CARROTS"}, std::tuple{fish, 43, fish_type, "FISH"}}) {
            ItemInfo& it = catalogue.item(k, name, static_cast<uint16_t>(cls), type, 1, 1);
            test::set_interact_groups(it, {{{"USE_ANIMAL_EAT", 1, 0}}});
        }
        for (int k = station; k <= thing_count; ++k) {
            item_res.items.get(k)->min_ground_height = -1000.0f;
            item_res.items.get(k)->max_ground_height = 1000.0f;
        }
        zebras = world.subspecies("Zebra", 5);
        dolphins = world.subspecies("Dolphin", 9);
        // The zebra likes hay three times as much as apples and will not touch carrots.
        SubspeciesInfo& z = *species_res.get_subspecies(zebras);
        z.foods[0] = {hay_type, 3};
        z.foods[1] = {apples_type, 1};
        z.foods[2] = {carrots_type, 0};
        z.food_count = 3;
        SubspeciesInfo& d = *species_res.get_subspecies(dolphins);
        d.foods[0] = {fish_type, 1};
        d.food_count = 1;
        zebra_model = world.model(zebras, 'M', 'A', {1, 1, 1});
        dolphin_model = world.model(dolphins, 'F', 'A', {1, 1, 1});
        model_species_res.get(dolphin_model)->marine = 1;
        for (const char* order : {"ORDER_EAT", "ORDER_EAT_ELEPHANT"})
            test::add_order(order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        saved_eat = task_constants.eat;
        task_constants.eat = 60.0f;
    }
    ~AnimalEat() override {
        task_constants.eat = saved_eat;
        order_res.deinit();
        animation_res.deinit();
        task_res.clear();
        item_array.clear();
        item_res.deinit();
    }

public: // the search cases set their park up through these
    Item& put(Thing thing, int x, int z, uint8_t portions = 5) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        it->portions = portions;
        return *it;
    }
    // A feeding station at (3, 3) with food in the given slots (0-based), each with `portions` servings.
    FeedingStation& feeder(std::initializer_list<std::pair<int, Thing>> slots, uint8_t portions = 5) {
        auto* fs = put(station, 3, 3, 0).as_feeding_station();
        EXPECT_NE(fs, nullptr);
        for (auto [slot, food] : slots) {
            fs->set_food(slot, food);
            fs->food_item(slot)->portions = portions;
        }
        return *fs;
    }

protected:
    UAnimal& zebra(float hunger = 60.0f) {
        UAnimal& a = world.add(world.record(zebra_model), 1, 1);
        a.block.hungry_level = hunger;
        return a;
    }
    // Starts the task and runs it to the search (state 18), which then runs once.
    static void search(UAnimal& a, int32_t parameter = 0) {
        a.set_task(eat_task, parameter);
        a.process_task();
        ASSERT_EQ(a.task.state, state_find);
        a.process_task();
    }
    // The running order's name ("built-in" for one of the unit layer), item and third parameter.
    static bool built_in(const UAnimal& a) { return a.orders[0].kind == OrderQueueEntry::built_in_order; }
    static const char* order_name(const UAnimal& a) {
        if (!a.order_count) return "";
        return built_in(a) ? "built-in" : a.orders[0].order.definition->name;
    }
    static uint32_t order_item(const UAnimal& a) {
        return built_in(a) ? a.orders[0].unit_order.item : a.orders[0].order.item;
    }

    test::BuiltTaskCatalogue catalogue; // before the world, whose animals bind their tasks into it
    test::AnimalWorld world;
    uint16_t zebras = 0, dolphins = 0, zebra_model = 0, dolphin_model = 0;
    float saved_eat = 0;
};

TEST_F(AnimalEat, AHungryZebraChoosesToEatAndEatsOnePortionAtTheStation) {
    SubspeciesInfo& z = *species_res.get_subspecies(zebras);
    z.hunger_per_minute = 1.0f;
    AnimalTaskList l;
    const std::string text = test::crlf("task_code UNIT_TASK_ANIMAL_EAT\npriority 5\nfrequency 1\n"
                                        "condition hungry_level > 50\n");
    TaskRes::parse_animal_list(l, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    l.owner = zebras;
    task_res.animal_lists.push_back(std::move(l));

    FeedingStation& fs = feeder({{2, hay}});
    world.clock.day = static_cast<uint32_t>(calendar.day_number(2003, 7, 1));
    world.clock.minute = 600.0f;
    UAnimal& a = zebra(0.0f);
    a.select_task();
    EXPECT_EQ(a.task.task, 0u); // not hungry yet

    world.clock.minute = 655.0f; // 55 minutes later
    a.process_derived();
    ASSERT_FLOAT_EQ(a.block.hungry_level, 55.0f);
    a.select_task();
    ASSERT_EQ(a.task.task, eat_task);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_STREQ(order_name(a), "ORDER_EAT");
    EXPECT_EQ(order_item(a), fs.id);
    EXPECT_EQ(a.orders[0].order.para1, 5);                  // hunger 55: five mouthfuls
    EXPECT_EQ(fs.occupant(3), static_cast<uint16_t>(a.id)); // slot 2 is group 3

    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(fs.food_item(2)->portions, 4);
    EXPECT_EQ(a.block.hungry_level, 0.0f);
    EXPECT_TRUE(a.block.animal_flags & UAnimal::flag_has_eaten);
    EXPECT_EQ(fs.occupant(3), 0);
    EXPECT_EQ(a.task.state, state_done);
    a.process_task();
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.last_task.task, eat_task);
}

// Where the zebra's search leads: the item it walks to (station, the loose food or none).
struct EatSearchCase {
    const char* name;
    std::function<void(AnimalEat&)> set_up;
    int expect; // 0 none, 1 the station, 2 the loose food at (2, 4)
};

class AnimalEatSearch : public AnimalEat, public ::testing::WithParamInterface<EatSearchCase> {};

TEST_P(AnimalEatSearch, FindsTheFoodItLikes) {
    const EatSearchCase& c = GetParam();
    c.set_up(*this);
    UAnimal& a = zebra();
    search(a);
    const Item* station_item = nullptr;
    const Item* loose = nullptr;
    for (int32_t k = 1; k <= world.park.zoo.list(list_animal_use_items).count; ++k) {
        Item* it = world.park.zoo.animal_use_item(k);
        if (it->as_feeding_station()) station_item = it;
        else loose = it;
    }
    if (c.expect == 0) {
        EXPECT_EQ(a.order_count, 0);
        EXPECT_EQ(a.task.state, state_done);
        EXPECT_EQ(a.reservation_count, 0);
        a.process_task();
        EXPECT_EQ(a.task.task, 0u);
        EXPECT_EQ(a.block.hungry_level, 60.0f);
        return;
    }
    ASSERT_EQ(a.order_count, 1);
    const Item* want = c.expect == 1 ? station_item : loose;
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(order_item(a), want->id);
    EXPECT_EQ(a.reservation_count, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimalEatSearch,
    ::testing::Values(EatSearchCase{"the_station_comes_before_loose_food",
                                    [](AnimalEat& t) {
                                        t.feeder({{0, apples}});
                                        t.put(hay, 2, 4);
                                    },
                                    1},
                      EatSearchCase{"a_station_with_food_it_does_not_eat_leaves_the_loose_food",
                                    [](AnimalEat& t) {
                                        t.feeder({{0, carrots}, {1, carrots}});
                                        t.put(hay, 2, 4);
                                    },
                                    2},
                      EatSearchCase{"an_empty_slot_food_offers_nothing",
                                    [](AnimalEat& t) {
                                        t.feeder({{0, hay}}, 0);
                                    },
                                    0},
                      EatSearchCase{"a_slot_in_use_is_skipped",
                                    [](AnimalEat& t) {
                                        t.feeder({{1, hay}}).set_occupant(2, 99, true);
                                    },
                                    0},
                      EatSearchCase{"food_outside_the_cage_is_not_its", [](AnimalEat& t) { t.put(hay, 7, 9); }, 0},
                      // Hay is eaten from the cell east of it: by the cage's east fence that cell lies beyond it.
                      EatSearchCase{"an_eating_place_beyond_the_fence_is_out_of_reach",
                                    [](AnimalEat& t) { t.put(hay, 5, 2); }, 0},
                      EatSearchCase{"a_weight_of_zero_is_never_drawn", [](AnimalEat& t) { t.put(carrots, 2, 4); }, 0},
                      EatSearchCase{"a_land_animal_does_not_eat_fish", [](AnimalEat& t) { t.put(fish, 2, 4); }, 0},
                      EatSearchCase{"no_food_at_all", [](AnimalEat&) {}, 0}),
    [](const ::testing::TestParamInfo<EatSearchCase>& i) { return std::string(i.param.name); });

TEST_F(AnimalEat, TwoFoodsAreDrawnByTheirWeights) {
    const Item& h = put(hay, 2, 4);
    put(apples, 4, 2);
    UAnimal& a = zebra();
    misc.set_seed(11);
    std::map<uint32_t, int> seen;
    for (int k = 0; k < 2000; ++k) {
        search(a);
        ASSERT_EQ(a.order_count, 1);
        ++seen[order_item(a)];
        a.clear_orders();
        a.end_task(1);
        ASSERT_EQ(a.reservation_count, 0); // the end gives the point back
    }
    const double hay_share = seen[h.id] / 2000.0;
    EXPECT_NEAR(hay_share, 0.75, 0.04);
}

// One bite of a loose food item by the sign of TASK "EAT".
struct BiteCase {
    const char* name;
    float eat_constant;
    uint8_t portions;
    int portions_after; // -1: the item is gone from the zoo
};

class AnimalEatBite : public AnimalEat, public ::testing::WithParamInterface<BiteCase> {};

TEST_P(AnimalEatBite, UsesUpLooseFoodOnlyWhenEatingIsPositive) {
    const BiteCase& c = GetParam();
    task_constants.eat = c.eat_constant;
    const uint32_t id = put(hay, 2, 4, c.portions).id;
    UAnimal& a = zebra();
    search(a);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.block.hungry_level, 0.0f);
    const Item* it = item_array.item(id);
    if (c.portions_after < 0) {
        EXPECT_EQ(it, nullptr);
    } else {
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->portions, c.portions_after);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimalEatBite,
                         ::testing::Values(BiteCase{"one_of_three_used", 60.0f, 3, 2},
                                           BiteCase{"the_last_portion_removes_the_food", 60.0f, 1, -1},
                                           BiteCase{"eating_at_zero_uses_nothing", 0.0f, 1, 1}),
                         [](const ::testing::TestParamInfo<BiteCase>& i) { return std::string(i.param.name); });

// Food the cage holds keeps a very hungry zebra's hunger from rising only while it can get at the food; hay
// by the east fence is eaten from beyond it, and the zebra's advice then says so.
struct ReachCase {
    const char* name;
    int hay_x; // hay at (hay_x, 2), eaten from the cell east of it
    float hunger_after;
    float out_of_reach;
};

class AnimalFoodReach : public AnimalEat, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(AnimalFoodReach, FoodBeyondItsReachIsNoFoodHeld) {
    const ReachCase& c = GetParam();
    species_res.get_subspecies(zebras)->hunger_per_minute = 0.25f;
    const float saved_level3 = task_constants.eat_level3;
    task_constants.eat_level3 = 80.0f;
    put(hay, c.hay_x, 2);
    UAnimal& a = zebra(85.0f);
    world.park.zoo.cages.get(world.cage)->feeder_count = 1; // the hay the keeper put down
    a.block.last_update_minute = world.clock.minute;
    world.clock.minute += 20.0f;
    a.process_derived();
    EXPECT_FLOAT_EQ(a.block.hungry_level, c.hunger_after);
    EXPECT_EQ(a.unit_variable(UnitVariable::food_out_of_reach), c.out_of_reach);
    task_constants.eat_level3 = saved_level3;
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimalFoodReach,
                         ::testing::Values(ReachCase{"within_reach", 3, 85.0f, 0.0f},
                                           ReachCase{"beyond_the_fence", 5, 90.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<ReachCase>& i) { return std::string(i.param.name); });

TEST_F(AnimalEat, TheStationsLastPortionEmptiesItsSlot) {
    task_constants.eat = 0.0f; // stations are used up whatever the constant
    FeedingStation& fs = feeder({{0, hay}}, 1);
    UAnimal& a = zebra();
    search(a);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(fs.food_item(0), nullptr);
    EXPECT_EQ(fs.food[0], 0u);
    EXPECT_EQ(a.block.hungry_level, 0.0f);
}

// What goes wrong between the choice and the bite leaves the animal as hungry as it was (also when another
// animal ate the food's last portion from another side while this one came).
TEST_F(AnimalEat, AFailedWalkOrVanishedFoodLeavesTheAnimalHungry) {
    enum Fault { walk_failed, food_item_gone, slot_emptied, last_portion_taken };
    for (Fault fault : {walk_failed, food_item_gone, slot_emptied, last_portion_taken}) {
        FeedingStation* fs = fault == slot_emptied ? &feeder({{0, hay}}) : nullptr;
        const uint32_t id = fs ? fs->id : put(hay, 2, 4, 2).id;
        UAnimal& a = zebra();
        search(a);
        ASSERT_EQ(a.order_count, 1) << fault;
        switch (fault) {
        case walk_failed:
            test::AnimalWorld::finish_order(a, 0);
            EXPECT_EQ(a.task.state, state_done);
            EXPECT_EQ(item_array.item(id)->portions, 2);
            a.process_task();
            EXPECT_EQ(a.task.task, 0u);
            break;
        case food_item_gone:
            world.park.zoo.remove_item(item_array.item(id), false, false, false);
            test::AnimalWorld::finish_order(a, 1);
            EXPECT_EQ(a.task.task, 0u); // ended at once, without the closing state
            break;
        case slot_emptied:
            fs->set_food(0, 0); // taken away while the zebra walked to it
            test::AnimalWorld::finish_order(a, 1);
            EXPECT_EQ(a.task.state, state_done);
            break;
        case last_portion_taken:
            // Eaten up by another animal at another side, the item is still there, held by this one's place.
            item_array.item(id)->portions = 0;
            test::AnimalWorld::finish_order(a, 1);
            EXPECT_EQ(a.task.state, state_done);
            EXPECT_EQ(item_array.item(id)->portions, 0);
            break;
        }
        EXPECT_EQ(a.reservation_count, 0) << fault;
        EXPECT_EQ(a.block.hungry_level, 60.0f) << fault;
        EXPECT_FALSE(a.block.animal_flags & UAnimal::flag_has_eaten) << fault;
        a.set_task(0, 0);
        if (Item* it = item_array.item(id)) world.park.zoo.remove_item(it, false, false, false);
    }
}

// Food eaten up by one animal while another held a place at it could not leave the park at the last bite; it
// leaves when the last holder lets go, whether its meal's order completes or its task ends without a bite
// (left lying, a fish blocked its cell and the specialist's next feeding for good).
TEST_F(AnimalEat, UsedUpFoodLeavesTheParkWhenTheLastHolderLetsGo) {
    enum LetGo { order_completes, task_ends };
    for (LetGo how : {order_completes, task_ends}) {
        const uint32_t id = put(hay, 2, 4, 2).id;
        UAnimal& a = zebra();
        search(a);
        ASSERT_EQ(a.order_count, 1) << how;
        Item* it = item_array.item(id);
        it->portions = 0; // the other eater's last bite, refused removal while this one held its place
        it->condemn();
        EXPECT_FALSE(world.park.zoo.can_remove_item(it, false)) << how;
        test::AnimalWorld::finish_order(a, how == order_completes ? 1 : 0);
        if (how == task_ends) {
            EXPECT_NE(item_array.item(id), nullptr); // still held until the task's end
            a.process_task();
            EXPECT_EQ(a.task.task, 0u);
        }
        EXPECT_EQ(a.reservation_count, 0) << how;
        EXPECT_EQ(item_array.item(id), nullptr) << how;
        EXPECT_EQ(a.block.hungry_level, 60.0f) << how; // nothing was left to eat
        a.set_task(0, 0);
    }
}

// An amphibious animal in a cage eats hay lying on the cage's dry ground from the dry ground beside it,
// with the land's eating order.
TEST_F(AnimalEat, AnAmphibiousAnimalEatsHayOnDryGround) {
    model_species_res.get(zebra_model)->amphibious = 1;
    const uint32_t id = put(hay, 2, 4, 2).id;
    UAnimal& a = zebra();
    search(a);
    ASSERT_EQ(a.order_count, 1);
    EXPECT_STREQ(order_name(a), "ORDER_EAT");
    EXPECT_EQ(order_item(a), id);
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.block.hungry_level, 0.0f);
    EXPECT_EQ(item_array.item(id)->portions, 1);
}

TEST_F(AnimalEat, ADolphinEatsFishInItsTank) {
    Item& f = put(fish, 10, 3);
    f.z = -50.0f;
    for (auto [parameter, order, para3] : {std::tuple{0, "built-in", 1}, std::tuple{1, "ORDER_EAT", 0}}) {
        UAnimal& d = world.add(world.record(dolphin_model), 12, 5);
        search(d, parameter);
        ASSERT_EQ(d.order_count, 1) << parameter;
        EXPECT_STREQ(order_name(d), order);
        EXPECT_EQ(order_item(d), f.id);
        EXPECT_EQ(built_in(d) ? d.orders[0].unit_order.para3 : d.orders[0].order.para3, para3);
        d.clear_orders();
        d.end_task(1);
    }
}

// A bite of a fish in the tank takes one from the tank's food count (never below 0), so that the specialist,
// who skips a tank with a count of 2 or more, feeds it again once its fish are eaten.
TEST_F(AnimalEat, ABiteOfFishLowersItsTanksFoodCount) {
    Tank& tank = *world.park.zoo.tanks.get(world.tank);
    for (auto [before, after] : {std::pair{2, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
        Item& f = put(fish, 10, 3, 2);
        f.z = -50.0f;
        tank.food_count = static_cast<int16_t>(before);
        UAnimal& d = world.add(world.record(dolphin_model), 12, 5);
        d.block.hungry_level = 60.0f;
        search(d, 1);
        ASSERT_EQ(d.order_count, 1) << before;
        test::AnimalWorld::finish_order(d, 1);
        EXPECT_EQ(d.block.hungry_level, 0.0f) << before;
        EXPECT_EQ(f.portions, 1) << before;
        EXPECT_EQ(tank.food_count, after) << before;
        world.park.zoo.remove_item(&f, false, false, false);
    }
}

// Without a fish item a dolphin hunts its tank's live food: the eating order goes to a deep spot of the
// tank with no item, and the finished meal takes one of the stock; no stock, no hunt.
TEST_F(AnimalEat, ADolphinWithoutFishHuntsItsTanksLiveFood) {
    path_finder.init();
    struct Planner {
        ~Planner() { path_finder.deinit(); }
    } planner;
    Tank& tank = *world.park.zoo.tanks.get(world.tank);
    struct Case {
        int16_t stock;
        int32_t parameter;
        const char* order; // "" none queued
    } cases[] = {{0, 0, ""}, {2, 0, "built-in"}, {2, 1, "ORDER_EAT"}};
    for (const Case& c : cases) {
        tank.live_food = c.stock;
        UAnimal& d = world.add(world.record(dolphin_model), 10, 3);
        d.block.hungry_level = 60;
        search(d, c.parameter);
        EXPECT_STREQ(order_name(d), c.order) << c.stock << " " << c.parameter;
        if (d.order_count == 0) {
            EXPECT_EQ(d.task.state, 20u) << "notified 0";
            continue;
        }
        const uint16_t ox = built_in(d) ? d.orders[0].unit_order.x : d.orders[0].order.x;
        const uint16_t oz = built_in(d) ? d.orders[0].unit_order.z : d.orders[0].order.z;
        EXPECT_EQ(order_item(d), 0u);
        EXPECT_EQ(world.park.zoo.cell(ox, oz)->tank_id(), world.tank) << "a spot in its tank";
        EXPECT_TRUE(d.is_deep_tank_water_rect(ox, oz, ox + d.size - 1, oz + d.size - 1));
        test::AnimalWorld::finish_order(d, 1);
        EXPECT_EQ(tank.live_food, c.stock - 1);
        EXPECT_EQ(d.block.hungry_level, 0.0f);
        EXPECT_TRUE(d.block.animal_flags & UAnimal::flag_has_eaten);
        d.end_task(1);
    }
}

// The stock ran out while the dolphin swam to its spot: the meal finds nothing and it stays hungry.
TEST_F(AnimalEat, AHuntWhoseStockRanOutLeavesTheAnimalHungry) {
    path_finder.init();
    struct Planner {
        ~Planner() { path_finder.deinit(); }
    } planner;
    Tank& tank = *world.park.zoo.tanks.get(world.tank);
    tank.live_food = 1;
    UAnimal& d = world.add(world.record(dolphin_model), 10, 3);
    d.block.hungry_level = 60;
    search(d);
    ASSERT_EQ(d.order_count, 1);
    tank.live_food = 0;
    test::AnimalWorld::finish_order(d, 1);
    EXPECT_EQ(tank.live_food, 0);
    EXPECT_EQ(d.block.hungry_level, 60.0f);
    EXPECT_FALSE(d.block.animal_flags & UAnimal::flag_has_eaten);
}

} // namespace animal_eat_test
