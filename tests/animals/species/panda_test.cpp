// The panda: the weighted food fetch (stations before food on the ground, weights that sum to 0 pick
// nothing), eating with the food in its paw, its logs and rocks anywhere in the park, the roll-head cycles,
// the sleep that fails at its first failed step, and its task choice clearing the idle mark.
#include "tests/animals/species_fixture.h"

#include "animals/species/species_steps.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit_constants.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/park/zoo.h"

namespace panda_test {

using species_fixture::SpeciesWorld;

enum Thing : int16_t { station = 1, bamboo, log, rock, thing_count = rock };
constexpr uint16_t bamboo_type = 185;

class Panda : public SpeciesWorld {
protected:
    Panda() {
        test::ItemCatalogueBuilder items(320, thing_count, item_type_ground);
        ItemInfo& s = items.item(station, "FEEDER", 16, 184, 1, 1);
        test::set_interact_groups(s, {{{"USE_ANIMAL_EAT", 1, 0}, {"USE_PANDA_BABY_EAT", 1, 0}},
                                      {{"USE_ANIMAL_EAT", -1, 0}, {"USE_PANDA_BABY_EAT", -1, 0}},
                                      {{"USE_ANIMAL_EAT", 0, 1}},
                                      {{"USE_ANIMAL_EAT", 0, -1}}});
        ItemInfo& b = items.item(bamboo, "BAMBOO", 15, bamboo_type, 1, 1);
        test::set_interact_groups(b, {{{"USE_ANIMAL_EAT", 1, 0}, {"USE_PANDA_BABY_EAT", 0, 1}}});
        ItemInfo& l = items.item(log, "LOG", 2, 68, 1, 1);
        test::set_interact_groups(l, {{{"USE_LOG_PANDA", 1, 0}}});
        ItemInfo& r = items.item(rock, "ROCK", 4, 89, 1, 1);
        test::set_interact_groups(r, {{{"USE_ROCK_PANDA", 0, 1}}});
        for (int k = station; k <= thing_count; ++k) {
            item_res.items.get(k)->min_ground_height = -1000.0f;
            item_res.items.get(k)->max_ground_height = 1000.0f;
        }
        food_weight(3);
        orders({"ORDER_PANDA_PICK_UP_BAMBOO", "ORDER_PANDA_PICK_UP_BAMBOO_BABY", "ORDER_PANDA_EAT_SIT",
                "ORDER_PANDA_EAT_SIT_BABY", "ORDER_PANDA_EAT_LIE", "ORDER_PANDA_EAT_LIE_BABY",
                "ORDER_PANDA_EAT_SIT_ON_LOG", "ORDER_PANDA_EAT_SIT_ON_LOG_BABY", "ORDER_PANDA_LIE_ON_LOG",
                "ORDER_PANDA_SIT_ON_LOG", "ORDER_PANDA_CLIMB_ROCK", "ORDER_ROLL_HEAD", "ORDER_TURN_AROUND_B4_SLEEP"});
        saved_walk_chance = unit_fwalkcha;
        unit_fwalkcha = 0;
        misc.set_seed(12345); // a first draw of 0 would still be within a walk chance of 0
    }
    ~Panda() override { unit_fwalkcha = saved_walk_chance; }

    void food_weight(uint8_t weight) {
        SubspeciesInfo& s = *species_res.get_subspecies(pandas);
        s.foods[0] = {bamboo_type, weight};
        s.food_count = 1;
    }
    Item& put(Thing thing, int x, int z, uint8_t portions = 0) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        it->portions = portions;
        return *it;
    }
    FeedingStation& feeder(uint8_t portions) {
        FeedingStation* fs = put(station, 3, 3).as_feeding_station();
        EXPECT_NE(fs, nullptr);
        fs->set_food(0, bamboo);
        fs->food_item(0)->portions = portions;
        return *fs;
    }
    // Runs the eating task to the fetch step, which then runs once.
    static void fetch(UPanda& p) {
        p.set_task(panda_task::eat, 0);
        p.process_task();
        ASSERT_EQ(p.task.state, 818u);
        p.process_task();
    }

    float saved_walk_chance = 0;
};

enum class Food { station_and_ground, ground_only, weights_zero, station_used_up };
struct FetchCase {
    const char* name;
    Food food;
    bool adult;
    const char* order; // "" none
    bool from_station;
};

const FetchCase fetch_cases[] = {
    {"station_before_the_ground", Food::station_and_ground, true, "ORDER_PANDA_PICK_UP_BAMBOO", true},
    {"young_at_the_station", Food::station_and_ground, false, "ORDER_PANDA_PICK_UP_BAMBOO_BABY", true},
    {"food_on_the_ground", Food::ground_only, true, "ORDER_PANDA_PICK_UP_BAMBOO", false},
    {"young_food_on_the_ground", Food::ground_only, false, "ORDER_PANDA_PICK_UP_BAMBOO_BABY", false},
    {"an_empty_slot_leaves_the_ground", Food::station_used_up, true, "ORDER_PANDA_PICK_UP_BAMBOO", false},
    {"weights_summing_to_zero_pick_nothing", Food::weights_zero, true, "", false},
};

class PandaFetch : public Panda, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(PandaFetch, TakesFoodItLikesByWeight) {
    const FetchCase& c = GetParam();
    if (c.food == Food::weights_zero) food_weight(0);
    if (c.food != Food::ground_only) feeder(c.food == Food::station_used_up ? 0 : 4);
    Item& ground = put(bamboo, 2, 4, 2);
    UPanda& p = panda(1, 1, c.adult);
    fetch(p);
    if (!*c.order) {
        EXPECT_EQ(p.reservation_count, 0);
        EXPECT_EQ(p.task.state, 823u); // with no walk chance
        return;
    }
    ASSERT_EQ(order_name(p), c.order);
    ASSERT_EQ(p.reservation_count, 1);
    Item* at = item_array.item(p.reservations[0].item);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->as_feeding_station() != nullptr, c.from_station);
    EXPECT_EQ(p.orders[0].order.item, at->id);
    // The point reserved is the one named for the panda's age.
    const ItemInfo* info = at->info();
    const InteractPoint& pt = info->groups[p.reservations[0].group - 1].points[p.reservations[0].index - 1];
    EXPECT_STREQ(pt.name, c.adult ? "USE_ANIMAL_EAT" : "USE_PANDA_BABY_EAT");
    if (!c.from_station) {
        EXPECT_EQ(at, &ground);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PandaFetch, ::testing::ValuesIn(fetch_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the food in its paw the panda shows condition 16, the station's slot loses a portion (emptied at 0),
// and it eats seated or lying; eating stills its hunger and the task's end lets the food go.
TEST_F(Panda, EatsWhatItFetchedSeatedOrLying) {
    FeedingStation& fs = feeder(1);
    UPanda& p = panda(1, 1);
    p.block.hungry_level = 90;
    fetch(p);
    ASSERT_EQ(order_name(p), "ORDER_PANDA_PICK_UP_BAMBOO");
    test::AnimalWorld::finish_order(p, 1);
    EXPECT_EQ(p.has_bamboo, 1);
    EXPECT_EQ(p.get_condition(), UPanda::condition_holding_food);
    EXPECT_EQ(fs.food_item(0), nullptr); // the last portion emptied the slot
    EXPECT_EQ(p.reservation_count, 0);
    ASSERT_TRUE(p.task.state == 821u || p.task.state == 822u) << p.task.state; // no log in the park
    const bool seated = p.task.state == 821u;
    p.process_task();
    ASSERT_EQ(order_name(p), seated ? "ORDER_PANDA_EAT_SIT" : "ORDER_PANDA_EAT_LIE");
    EXPECT_EQ(order_param(p), 30); // a third of the hunger
    test::AnimalWorld::finish_order(p, 1);
    EXPECT_EQ(p.task.state, 823u);
    EXPECT_EQ(p.block.hungry_level, 0.0f);
    EXPECT_TRUE(p.block.animal_flags & UAnimal::flag_has_eaten);
    EXPECT_EQ(p.has_bamboo, 0);
    p.process_task();
    EXPECT_EQ(p.task.task, 0u);
}

// Food lying on the ground loses a portion per fetch and leaves the park with its last one; a task stopped
// with the food in the paw still lets it go.
TEST_F(Panda, TheLastPortionOnTheGroundIsTakenAway) {
    Item& ground = put(bamboo, 2, 4, 1);
    const uint32_t id = ground.id;
    UPanda& p = panda(1, 1);
    fetch(p);
    ASSERT_EQ(order_name(p), "ORDER_PANDA_PICK_UP_BAMBOO");
    test::AnimalWorld::finish_order(p, 1);
    EXPECT_EQ(item_array.item(id), nullptr);
    EXPECT_EQ(p.has_bamboo, 1);
    p.set_task(0, 0);
    EXPECT_EQ(p.has_bamboo, 0);
    EXPECT_EQ(p.get_condition(), p.UAnimal::get_condition());
}

// With a log about, the panda may take its food onto it: the log's point is held while it eats there.
TEST_F(Panda, EatsOnALogWhenOneIsFree) {
    feeder(3);
    Item& l = put(log, 9, 9); // anywhere in the park
    UPanda& p = panda(1, 1, false);
    bool on_log = false;
    for (uint32_t seed = 1; seed < 40 && !on_log; ++seed) {
        misc.set_seed(seed);
        fetch(p);
        test::AnimalWorld::finish_order(p, 1);
        on_log = p.task.state == 820u;
        if (!on_log) p.set_task(0, 0);
    }
    ASSERT_TRUE(on_log);
    ASSERT_EQ(p.reservation_count, 1);
    EXPECT_EQ(p.reservations[0].item, l.id);
    p.process_task();
    ASSERT_EQ(order_name(p), "ORDER_PANDA_EAT_SIT_ON_LOG_BABY");
    EXPECT_EQ(p.orders[0].order.item, l.id);
    p.set_task(0, 0);
    EXPECT_EQ(l.occupant(1), 0);
}

// The log and rock tasks search the whole park; with nothing found the panda walks about by the walk chance
// (a walk the gate refuses fails the step), else the step fails.
struct LogCase {
    const char* name;
    uint32_t task;
    Thing thing; // 0: none placed
    float walk_chance;
    const char* order;
};

const LogCase log_cases[] = {
    {"lie_on_log", panda_task::lie_on_log, log, 0, "ORDER_PANDA_LIE_ON_LOG"},
    {"sit_on_log", panda_task::sit_on_log, log, 0, "ORDER_PANDA_SIT_ON_LOG"},
    {"climb_rock_by_class", panda_task::climb_rock, rock, 0, "ORDER_PANDA_CLIMB_ROCK"},
    {"no_log_no_walk", panda_task::sit_on_log, static_cast<Thing>(0), 0, ""},
    {"no_log_walks", panda_task::sit_on_log, static_cast<Thing>(0), 100, "walk"},
    {"a_rock_is_no_log", panda_task::lie_on_log, rock, 0, ""},
};

class PandaLog : public Panda, public ::testing::WithParamInterface<LogCase> {};

TEST_P(PandaLog, UsesALogOrRockAnywhere) {
    const LogCase& c = GetParam();
    unit_fwalkcha = c.walk_chance;
    const uint32_t item = c.thing ? put(c.thing, 10, 9).id : 0;
    UPanda& p = panda(2, 2);
    const SpeciesTaskSteps* s = species_steps_of(c.task);
    p.set_task(c.task, 4);
    p.process_task();
    p.process_task();
    if (!*c.order) {
        EXPECT_EQ(p.task.state, s->last);
        return;
    }
    if (std::string(c.order) == "walk") {
        EXPECT_EQ(p.task.task, 7u);
        EXPECT_EQ(p.saved_tasks[0].task, c.task);
        return;
    }
    ASSERT_EQ(order_name(p), c.order);
    EXPECT_EQ(p.orders[0].order.item, item);
    EXPECT_EQ(order_param(p), 4);
    p.set_task(0, 0); // climbing down releases the point
    EXPECT_EQ(p.reservation_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PandaLog, ::testing::ValuesIn(log_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each cycle rolls the head 1 to 3 times; a new cycle starts only through a completed walk.
TEST_F(Panda, RollsItsHeadInCycles) {
    UPanda& p = panda(2, 2);
    int walks = 0, ends = 0;
    for (int cycle = 1; cycle <= 80; ++cycle) {
        p.set_task(panda_task::roll_head, 0);
        p.process_task();
        p.process_task();
        ASSERT_EQ(order_name(p), "ORDER_ROLL_HEAD");
        EXPECT_GE(order_param(p), 1);
        EXPECT_LE(order_param(p), 3);
        EXPECT_EQ(p.task.parameter, 0);
        test::AnimalWorld::finish_order(p, 1);
        ASSERT_EQ(p.task.state, 804u);
        p.process_task();
        if (p.task.task == 7u) {
            ++walks;
            p.end_task(1); // the walk completes
            EXPECT_EQ(p.task.state, 803u);
            EXPECT_EQ(p.task.parameter, 1);
        } else {
            ++ends;
            EXPECT_EQ(p.task.state, 805u);
        }
        p.set_task(0, 0);
    }
    EXPECT_GT(walks, 3);
    EXPECT_GT(ends, walks); // about one cycle in four walks
}

// Turning before sleep ends with 0 at its first failed step; a completed turn leads to the sleep sub-task.
TEST_F(Panda, TurningBeforeSleepEndsAtAFailure) {
    UPanda& p = panda(2, 2);
    p.set_task(panda_task::turn_around_and_sleep, 0);
    p.process_task();
    p.process_task();
    ASSERT_EQ(order_name(p), "ORDER_TURN_AROUND_B4_SLEEP");
    EXPECT_GE(p.orders[0].order.x, 1);
    EXPECT_LE(p.orders[0].order.x, 5);
    test::AnimalWorld::finish_order(p, 0);
    EXPECT_EQ(p.task.task, 0u);
    EXPECT_EQ(p.last_task.state, 807u);

    p.set_task(panda_task::turn_around_and_sleep, 0);
    p.process_task();
    p.process_task();
    test::AnimalWorld::finish_order(p, 1);
    ASSERT_EQ(p.task.state, 808u);
    p.process_task();
    EXPECT_EQ(p.task.task, 1u); // asleep as a sub-task
    EXPECT_EQ(p.saved_tasks[0].task, panda_task::turn_around_and_sleep);
}

// A finished idle marks the panda, and choosing a task clears the mark, but only when the panda has none
// running.
TEST_F(Panda, AnIdleMarksItAndTheTaskChoiceClearsTheMark) {
    bind_unit_tasks(); // the idle task of the unit base (the catalogue is built afresh for each test)
    UPanda& p = panda(2, 2);
    p.set_task(538, 2); // idling for two game minutes
    world.clock.minute += 3.0f;
    p.process_task();
    EXPECT_EQ(p.task.task, 0u);
    EXPECT_EQ(p.idle_done, 1);
    p.set_task(panda_task::roll, 0);
    p.select_task();
    EXPECT_EQ(p.idle_done, 1);
    p.set_task(0, 0);
    p.select_task();
    EXPECT_EQ(p.idle_done, 0);
}

} // namespace panda_test
