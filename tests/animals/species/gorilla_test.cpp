// The gorilla (and the mandrill where it does as the gorilla): the leader, the baby taken up beside its
// mother by her heading and carried about, the grooming's parts, and what an escaped one does: the nearest
// banana within reach (message 55), a visitor item damaged (message 56), nothing of it inside a cage.
#include "animals/species/gorilla.h"
#include "animals/species/mandrill.h"
#include "animals/species/species_steps.h"
#include "data/living/order_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_field.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/rides/boat_lake.h"
#include "world/rides/train_station.h"

#include <gtest/gtest.h>

#include <string>

namespace gorilla_test {

// Items: a banana stand (type 98) and a bench that escaped animals damage.
enum Thing : int16_t { banana_stand = 1, bench, station, lake, tire, thing_count = tire };
constexpr uint16_t bench_type = 66;

// A 100 × 16 park: the test world's cage 1..5 and open ground to the east.
class Gorillas : public ::testing::Test {
protected:
    Gorillas() : world(100, 16) {
        gorillas = world.subspecies("Gorilla", UGorilla::factory_id);
        mandrills = world.subspecies("Mandrill", UMandril::factory_id);
        male = world.model(gorillas, 'M', 'A', {2, 2, 2});
        female = world.model(gorillas, 'F', 'A', {2, 2, 2});
        baby_model = world.model(gorillas, 'F', 'B', {1, 1, 1});
        mandrill_model = world.model(mandrills, 'M', 'A', {1, 1, 1});
        for (const char* n :
             {"ORDER_GORILLA_CARRY_BABY", "ORDER_GORILLA_RIDE_ADULT", "ORDER_GORILLA_UNCARRY_BABY",
              "ORDER_GORILLA_UNRIDE_ADULT", "ORDER_GORILLA_GROOMING1", "ORDER_GORILLA_GROOMING2",
              "ORDER_GORILLA_STEAL_BANANA", "ORDER_GORILLA_THROW_BANANA", "ORDER_GORILLA_DAMAGE_VITEM",
              "ORDER_MANDRILL_STEAL_BANANA", "ORDER_MANDRILL_THROW_BANANA", "ORDER_MANDRILL_DAMAGE_VITEM",
              "ORDER_DRINK_MILK", "ORDER_FEED_CHILD", "ORDER_GORILLA_ROAR_A", "ORDER_GORILLA_ROAR_B",
              "ORDER_GORILLA_PLAY_SWINGTCH", "ORDER_GORILLA_PLAY_SWINGTCH_BABY"})
            test::add_order(n, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        test::ItemCatalogueBuilder items(320, thing_count, item_type_ground);
        ItemInfo& stand = items.item(banana_stand, "BANANAS", 9, 98, 1, 1);
        test::set_interact_groups(stand, {{{"GORILLA_STEAL_BANANA", 1, 0, 2}}, {{"MANDRILL_STEAL_BANANA", 1, 0}}});
        ItemInfo& b = items.item(bench, "BENCH", 9, bench_type, 1, 1);
        test::set_interact_groups(b, {{{"USE_GORILLA_DAMAGE", 1, 0, 2}}, {{"USE_MANDRILL_DAMAGE", 1, 0}}});
        ItemInfo& t = items.item(tire, "SWINGING_TIRE", 9, UGorilla::swinging_tire_type, 1, 1);
        test::set_interact_groups(t, {{{"USE_SWINGTCH_GORILLA", 1, 0, 2}}, {{"USE_SWINGTCH_GORILLA", 0, 1, 1}}});
        items.item(station, "RAIL_STATION", 21, item_type_train_station, 3, 4);
        items.item(lake, "BOAT_LAKE", 21, item_type_boat_lake, 8, 8);
        for (int k = 1; k <= thing_count; ++k) {
            item_res.items.get(k)->min_ground_height = -1000.0f;
            item_res.items.get(k)->max_ground_height = 1000.0f;
        }
        misc.set_seed(1357);
    }
    ~Gorillas() override {
        task_res.clear();
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    UGorilla& gorilla(uint16_t model, int x, int z, int32_t birth = 100) {
        auto& g = dynamic_cast<UGorilla&>(world.add(world.record(model), x, z));
        g.block.birth_date = birth;
        g.block.is_adult = model == baby_model ? 0 : 1;
        return g;
    }
    Item& put(Thing thing, int x, int z) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        return *it;
    }
    static void pair(Unit& a, Unit& b, uint32_t task_a, uint32_t task_b) {
        a.set_task(task_a, 0);
        b.set_task(task_b, 0);
        a.set_partner(&b);
        b.set_partner(&a);
    }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return a.orders[0].kind == OrderQueueEntry::built_in_order
                   ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                   : a.orders[0].order.definition->name;
    }
    // The gap in cells between an item's footprint and a unit's, as the searches measure it.
    static int32_t gap(const Unit& u, const Item& it) {
        return Misc::rect_gap(it.x, it.y, it.x2, it.y2, u.cell_x, u.cell_z, u.cell_x + u.size - 1,
                              u.cell_z + u.size - 1);
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t gorillas = 0, mandrills = 0, male = 0, female = 0, baby_model = 0, mandrill_model = 0;
};

// The leader is the oldest adult male of the cage; females, babies and gorillas outside do not count; on
// equal dates the one nearer the list's end leads. Outside every cage there is none.
TEST_F(Gorillas, TheOldestAdultMaleLeads) {
    UGorilla& young_male = gorilla(male, 1, 1, 300);
    UGorilla& old_male = gorilla(male, 3, 1, 200);
    UGorilla& older_female = gorilla(female, 1, 3, 50);
    UGorilla& older_baby = gorilla(baby_model, 4, 4, 10);
    older_baby.block.gender = 'M';
    UGorilla& outside = gorilla(male, 20, 5, 1);
    for (UGorilla* g : {&young_male, &old_male, &older_female, &older_baby}) EXPECT_EQ(g->find_leader(), &old_male);
    EXPECT_EQ(outside.find_leader(), nullptr);
    EXPECT_EQ(old_male.task_field(TaskField::gorilla_dist_from_leader), 0.0f);
    EXPECT_EQ(older_female.task_field(TaskField::gorilla_dist_from_leader), Misc::rect_gap(3, 1, 4, 2, 1, 3, 2, 4));

    young_male.block.birth_date = 200;
    UGorilla* nearer_end = nullptr;
    Cage& cage = *world.park.zoo.cages.get(world.cage);
    for (int64_t k = cage.animals.count; k >= 1 && !nearer_end; --k)
        if (cage.animal(k) == &young_male || cage.animal(k) == &old_male)
            nearer_end = static_cast<UGorilla*>(cage.animal(k));
    EXPECT_EQ(old_male.find_leader(), nearer_end);
}

// The baby's walk to its mother's side by her heading (size 2 at (2, 2), baby size 1); an odd heading, or a
// square outside the cage, gives no walk and the baby's step reports 0.
struct SideCase {
    const char* name;
    int mother_x, mother_z, octant;
    bool walks;
    int x, z, facing;
};
const SideCase side_cases[] = {
    {"north", 2, 2, 0, true, 2, 1, 2},        {"east", 2, 2, 2, true, 4, 2, 4},
    {"south", 2, 2, 4, true, 3, 4, 6},        {"west", 2, 2, 6, true, 1, 3, 0},
    {"odd_heading", 2, 2, 1, false, 0, 0, 0}, {"outside_the_cage", 2, 1, 0, false, 0, 0, 0},
};

class GorillaSide : public Gorillas, public ::testing::WithParamInterface<SideCase> {};

TEST_P(GorillaSide, TheBabyWalksBesideItsMother) {
    const SideCase& c = GetParam();
    UGorilla& mother = gorilla(female, c.mother_x, c.mother_z);
    UGorilla& baby = gorilla(baby_model, 5, 5);
    pair(mother, baby, gorilla_task::carry_baby, gorilla_task::ride_adult);
    mother.heading.set_octant(c.octant);
    mother.task.state = 478; // turned, waiting for the baby
    baby.process_task();     // first step
    baby.process_task();
    if (!c.walks) {
        EXPECT_EQ(baby.order_count, 0);
        EXPECT_EQ(baby.task.state, 474u);
        return;
    }
    ASSERT_EQ(running(baby), "UNIT_ORDER_MOVE");
    const UnitOrder& move = baby.orders[0].unit_order;
    EXPECT_EQ(move.x, c.x);
    EXPECT_EQ(move.z, c.z);
    EXPECT_EQ(move.para2, c.facing);
}

INSTANTIATE_TEST_SUITE_P(Table, GorillaSide, ::testing::ValuesIn(side_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole ride through the orders: the mother turns, the baby walks, she takes it up and hangs it on her
// model; it rides (condition 10, moved with her, no task of its own); she sets it down beside her, where it
// plays its order under its one-step task.
TEST_F(Gorillas, AMotherCarriesHerBabyAboutAndSetsItDown) {
    UGorilla& mother = gorilla(female, 2, 2);
    UGorilla& baby = gorilla(baby_model, 4, 4);
    mother.heading.set_octant(3);
    pair(mother, baby, gorilla_task::carry_baby, gorilla_task::ride_adult);
    mother.process_task();
    mother.process_task();
    ASSERT_EQ(running(mother), "UNIT_ORDER_MOVE");
    EXPECT_EQ(mother.orders[0].unit_order.para2, 2) << "turned to the even octant in place";
    mother.heading.set_octant(2);
    test::AnimalWorld::finish_order(mother, 1);
    baby.process_task();
    baby.process_task();
    ASSERT_EQ(running(baby), "UNIT_ORDER_MOVE");
    baby.set_cell_position(4, 2);
    test::AnimalWorld::finish_order(baby, 1);
    ASSERT_EQ(baby.task.state, 473u);
    mother.process_task();
    EXPECT_EQ(running(mother), "ORDER_GORILLA_CARRY_BABY");
    ASSERT_EQ(running(baby), "ORDER_GORILLA_RIDE_ADULT");
    EXPECT_EQ(baby.orders[0].order.para1, mother.id);
    test::AnimalWorld::finish_order(mother, 1);
    EXPECT_EQ(baby.attach_owner(), &mother);
    EXPECT_EQ(baby.attach_flags, UGorilla::ride_flags);
    EXPECT_FLOAT_EQ(baby.start_rotation[2], UGorilla::ride_rotation[2]);
    test::AnimalWorld::finish_order(baby, 1);
    for (UGorilla* g : {&mother, &baby}) {
        g->process_task();
        EXPECT_EQ(g->task.task, 0u);
    }
    EXPECT_EQ(baby.get_condition(), UGorilla::cond_riding_adult);
    EXPECT_EQ(baby.task_field(TaskField::gorilla_riding_adult), mother.id);
    EXPECT_EQ(mother.task_field(TaskField::gorilla_carrying_baby), baby.id);
    baby.select_task();
    EXPECT_EQ(baby.task.task, 0u);
    mother.set_cell(3, 3);
    EXPECT_EQ(baby.cell_x, 3);
    EXPECT_EQ(baby.cell_z, 3);

    mother.heading.set_octant(0);
    mother.set_task(gorilla_task::uncarry_baby, 0);
    mother.process_task();
    mother.process_task(); // already even: on at once
    mother.process_task();
    EXPECT_EQ(baby.cell_x, 3);
    EXPECT_EQ(baby.cell_z, 2);
    EXPECT_EQ(baby.heading.get_octant(), 2);
    EXPECT_EQ(baby.attach_owner(), nullptr);
    EXPECT_EQ(baby.task.task, gorilla_task::unride_adult);
    EXPECT_EQ(running(mother), "ORDER_GORILLA_UNCARRY_BABY");
    ASSERT_EQ(running(baby), "ORDER_GORILLA_UNRIDE_ADULT");
    test::AnimalWorld::finish_order(baby, 0);
    EXPECT_EQ(baby.task.task, 0u);
    EXPECT_EQ(baby.last_task.task, gorilla_task::unride_adult);
    EXPECT_NE(baby.get_condition(), UGorilla::cond_riding_adult);
}

// In the grooming the meeting's leader plays the first part whichever of the two gives the orders.
TEST_F(Gorillas, TheMeetingsLeaderPlaysTheFirstGroomingPart) {
    for (bool leader_issues : {true, false}) {
        UGorilla& a = gorilla(male, 1, 1);
        UGorilla& b = gorilla(female, 3, 3);
        pair(a, b, gorilla_task::grooming, gorilla_task::grooming);
        a.task.state = b.task.state = 499;
        a.task.parameter = 1; // a led the meeting
        b.task.parameter = 2;
        (leader_issues ? a : b).process_task();
        EXPECT_EQ(running(a), "ORDER_GORILLA_GROOMING1");
        EXPECT_EQ(running(b), "ORDER_GORILLA_GROOMING2");
        EXPECT_EQ(a.orders[0].order.para1, b.orders[0].order.para1);
        EXPECT_EQ(a.orders[0].order.para2, b.id);
        EXPECT_EQ(b.orders[0].order.para2, a.id);
        unit_array.remove(a.id);
        unit_array.remove(b.id);
    }
}

// An escaped gorilla or mandrill steals from the nearest banana stand within 80 cells; one 81 cells away is
// not seen. The theft posts message 55 when the steal completes, then the banana is thrown.
struct BananaCase {
    const char* name;
    bool mandrill;
    int gaps[2]; // the stands' gaps to the animal (0: no stand)
    int chosen;  // index of the stand stolen from, -1 none
};
const BananaCase banana_cases[] = {
    {"gorilla_nearest", false, {30, 12}, 1}, {"gorilla_at_80", false, {80, 0}, 0},
    {"gorilla_at_81", false, {81, 0}, -1},   {"mandrill_nearest", true, {40, 60}, 0},
    {"mandrill_at_81", true, {81, 0}, -1},
};

class GorillaBanana : public Gorillas, public ::testing::WithParamInterface<BananaCase> {};

TEST_P(GorillaBanana, StealsTheNearestBananaInReach) {
    const BananaCase& c = GetParam();
    USpecies& a = c.mandrill ? static_cast<USpecies&>(world.add(world.record(mandrill_model), 8, 8))
                             : static_cast<USpecies&>(gorilla(male, 8, 8));
    uint32_t ids[2] = {};
    for (int k = 0; k < 2; ++k) {
        if (!c.gaps[k]) continue;
        int x = 9;
        while (Misc::rect_gap(x, 8, x, 8, a.cell_x, a.cell_z, a.cell_x + a.size - 1, a.cell_z + a.size - 1) < c.gaps[k])
            ++x;
        Item& stand = put(banana_stand, x, 8 + 3 * k);
        ASSERT_EQ(gap(a, stand), c.gaps[k]);
        ids[k] = stand.id;
    }
    const uint32_t task = c.mandrill ? mandrill_task::steal_and_throw_banana : gorilla_task::steal_and_throw_banana;
    a.set_task(task, 0);
    a.process_task();
    a.process_task();
    if (c.chosen < 0) {
        EXPECT_EQ(a.order_count, 0);
        EXPECT_EQ(a.task.state, species_steps_of(task)->last);
        return;
    }
    ASSERT_EQ(running(a), c.mandrill ? "ORDER_MANDRILL_STEAL_BANANA" : "ORDER_GORILLA_STEAL_BANANA");
    EXPECT_EQ(a.orders[0].order.item, ids[c.chosen]);
    EXPECT_EQ(a.reservation_count, 1);
    EXPECT_TRUE(world.clock.messages.empty());
    item_array.item(ids[c.chosen])->set_name("Banana stall");
    test::AnimalWorld::finish_order(a, 1);
    ASSERT_EQ(world.clock.messages.size(), 1u);
    EXPECT_EQ(world.clock.messages[0].type, 55);
    EXPECT_EQ(world.clock.messages[0].unit, a.id);
    // The message names the thief and the stand it stole from.
    EXPECT_EQ(world.clock.messages[0].second, "Banana stall");
    EXPECT_EQ(a.reservation_count, 0);
    a.process_task();
    EXPECT_EQ(running(a), c.mandrill ? "ORDER_MANDRILL_THROW_BANANA" : "ORDER_GORILLA_THROW_BANANA");
}

INSTANTIATE_TEST_SUITE_P(Table, GorillaBanana, ::testing::ValuesIn(banana_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A visitor item is damaged only within 20 cells and at 60 damage or less; a chosen one gains 40 (capped at
// 100) and message 56 is posted when the order completes. An item gone meanwhile is left alone.
struct DamageCase {
    const char* name;
    bool mandrill;
    int gap;
    float damage;
    bool chosen;
    bool gone; // removed before the order completes
    float after;
};
const DamageCase damage_cases[] = {
    {"fresh", false, 5, 0.0f, true, false, 40.0f},         {"capped", false, 20, 60.0f, true, false, 100.0f},
    {"too_worn", false, 5, 61.0f, false, false, 61.0f},    {"too_far", false, 21, 0.0f, false, false, 0.0f},
    {"gone_meanwhile", false, 5, 10.0f, true, true, 0.0f}, {"mandrill", true, 5, 10.0f, true, false, 50.0f},
};

class GorillaDamage : public Gorillas, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(GorillaDamage, DamagesAVisitorItemNearBy) {
    const DamageCase& c = GetParam();
    USpecies& a = c.mandrill ? static_cast<USpecies&>(world.add(world.record(mandrill_model), 30, 8))
                             : static_cast<USpecies&>(gorilla(male, 30, 8));
    int x = a.cell_x + a.size;
    while (Misc::rect_gap(x, 8, x, 8, a.cell_x, a.cell_z, a.cell_x + a.size - 1, a.cell_z + a.size - 1) < c.gap) ++x;
    Item& b = put(bench, x, 8);
    ASSERT_EQ(gap(a, b), c.gap);
    b.damage = c.damage;
    const uint32_t id = b.id;
    const uint32_t task = c.mandrill ? mandrill_task::damage_visitor_item : gorilla_task::damage_visitor_item;
    a.set_task(task, 0);
    a.process_task();
    a.process_task();
    if (!c.chosen) {
        EXPECT_EQ(a.order_count, 0);
        EXPECT_EQ(b.damage, c.damage);
        return;
    }
    ASSERT_EQ(running(a), c.mandrill ? "ORDER_MANDRILL_DAMAGE_VITEM" : "ORDER_GORILLA_DAMAGE_VITEM");
    EXPECT_EQ(a.orders[0].order.item, id);
    if (c.gone) {
        world.park.zoo.unregister_item(&b);
        item_array.remove(id);
    }
    test::AnimalWorld::finish_order(a, 1);
    EXPECT_EQ(a.reservation_count, 0);
    EXPECT_EQ(a.task.state, species_steps_of(task)->last);
    if (c.gone) {
        EXPECT_TRUE(world.clock.messages.empty());
        return;
    }
    EXPECT_FLOAT_EQ(b.damage, c.after);
    ASSERT_EQ(world.clock.messages.size(), 1u);
    EXPECT_EQ(world.clock.messages[0].type, 56);
}

INSTANTIATE_TEST_SUITE_P(Table, GorillaDamage, ::testing::ValuesIn(damage_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tasks of one order each: what the gorilla plays, or none when it cannot (sitting in deep water, walking to
// the leader when it leads itself); the swinging tire's order by age.
struct OneOrderCase {
    const char* name;
    uint32_t task;
    bool baby, deep_water, alone;
    const char* order; // "" none: the task ends through its last step
};
const OneOrderCase one_order_cases[] = {
    {"roar", gorilla_task::roar, false, false, false, "ORDER_GORILLA_ROAR_"},
    {"sit", gorilla_task::sit, false, false, false, "UNIT_ORDER_GORILLA_SIT"},
    {"sit_in_deep_water", gorilla_task::sit, false, true, false, ""},
    {"walk_to_leader", gorilla_task::walk_to_leader, false, false, false, "UNIT_ORDER_MOVE"},
    {"the_leader_walks_to_nobody", gorilla_task::walk_to_leader, false, false, true, ""},
    {"swinging_tire_adult", gorilla_task::play_swinging_tire, false, false, true, "ORDER_GORILLA_PLAY_SWINGTCH"},
    {"swinging_tire_baby", gorilla_task::play_swinging_tire, true, false, true, "ORDER_GORILLA_PLAY_SWINGTCH_BABY"},
};

class GorillaOneOrder : public Gorillas, public ::testing::WithParamInterface<OneOrderCase> {};

TEST_P(GorillaOneOrder, PlaysItsOrderOrEnds) {
    const OneOrderCase& c = GetParam();
    if (c.deep_water) {
        world.park.heights(1, 1, 2, 2, -40.0f).water(1, 1, 2, 2, 0.0f);
        for (int x = 1; x <= 2; ++x)
            for (int z = 1; z <= 2; ++z) world.park.zoo.cell(x, z)->set_water_kind(water_pond);
    }
    put(tire, 4, 4);
    UGorilla& g = c.baby ? gorilla(baby_model, 1, 1) : gorilla(female, 1, 1);
    if (!c.alone) gorilla(male, 4, 1, 10); // the leader
    if (c.alone && !c.baby) g.block.gender = 'M';
    g.set_task(c.task, 3);
    for (int k = 0; k < 2 && !g.order_count && g.task.task == c.task; ++k) g.process_task();
    if (!*c.order) {
        // One step: the task ends at once.
        EXPECT_EQ(g.order_count, 0);
        EXPECT_EQ(g.task.task, 0u);
        EXPECT_EQ(g.last_task.task, c.task);
        return;
    }
    ASSERT_EQ(running(g).rfind(c.order, 0), 0u) << running(g);
    if (c.task == gorilla_task::sit) {
        EXPECT_EQ(g.orders[0].unit_order.para1, 3);
    }
    test::AnimalWorld::finish_order(g, 1);
    g.process_task();
    EXPECT_EQ(g.task.task, 0u);
    EXPECT_EQ(g.reservation_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, GorillaOneOrder, ::testing::ValuesIn(one_order_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An escaped gorilla or mandrill rides an open touring train or boat as a sub-task, on the open one of
// two, and sits while it rides; with both closed there is no ride.
struct RideCase {
    const char* name;
    bool mandrill, train, one_open;
};
const RideCase ride_cases[] = {
    {"gorilla_train_open", false, true, true}, {"gorilla_train_closed", false, true, false},
    {"gorilla_boat_open", false, false, true}, {"gorilla_boat_closed", false, false, false},
    {"mandrill_train_open", true, true, true}, {"mandrill_boat_closed", true, false, false},
};

class GorillaRide : public Gorillas, public ::testing::WithParamInterface<RideCase> {};

TEST_P(GorillaRide, RidesAnOpenTouringTrainOrBoat) {
    const RideCase& c = GetParam();
    uint32_t open_id = 0;
    for (int k = 0; k < 2; ++k) {
        Item& it = put(c.train ? station : lake, 30 + 20 * k, 2);
        const bool open = c.one_open && k == 1;
        if (c.train) {
            ASSERT_NE(it.as_train_station(), nullptr);
            if (open) it.as_train_station()->station_flags |= TrainStation::flag_open;
        } else {
            ASSERT_NE(it.as_boat_lake(), nullptr);
            if (open) it.as_boat_lake()->flags |= BoatLake::flag_open;
        }
        if (open) open_id = it.id;
    }
    USpecies& a = c.mandrill ? static_cast<USpecies&>(world.add(world.record(mandrill_model), 10, 10))
                             : static_cast<USpecies&>(gorilla(male, 10, 10));
    const uint32_t task = c.mandrill ? (c.train ? mandrill_task::use_touring_train : mandrill_task::use_touring_boat)
                                     : (c.train ? gorilla_task::use_touring_train : gorilla_task::use_touring_boat);
    a.set_task(task, 0);
    a.process_task();
    a.process_task();
    if (!c.one_open) {
        EXPECT_EQ(a.task.task, task);
        EXPECT_EQ(a.task.state, species_steps_of(task)->last);
        return;
    }
    EXPECT_EQ(a.task.task, c.train ? base_task::use_touring_train : base_task::use_touring_boat);
    EXPECT_EQ(static_cast<uint32_t>(a.task.parameter), open_id);
    ASSERT_EQ(a.saved_task_count, 1);
    // Riding, it sits.
    EXPECT_NE(a.get_condition(), UGorilla::cond_sit);
    a.inside_item = static_cast<uint16_t>(open_id);
    a.task.state = c.train ? task_state::riding_train : task_state::riding_boat;
    EXPECT_EQ(a.get_condition(), UGorilla::cond_sit);
    a.inside_item = 0;
}

INSTANTIATE_TEST_SUITE_P(Table, GorillaRide, ::testing::ValuesIn(ride_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Inside a cage an escaped animal's tasks refuse at once, though a stand is in reach: the gorilla's and the
// mandrill's.
TEST_F(Gorillas, InsideACageNothingIsStolenRiddenOrDamaged) {
    put(banana_stand, 7, 2);
    put(bench, 7, 4);
    const uint32_t tasks[] = {gorilla_task::steal_and_throw_banana,  gorilla_task::use_touring_train,
                              gorilla_task::use_touring_boat,        gorilla_task::damage_visitor_item,
                              mandrill_task::steal_and_throw_banana, mandrill_task::use_touring_train,
                              mandrill_task::use_touring_boat,       mandrill_task::damage_visitor_item};
    for (uint32_t t : tasks) {
        const bool mandrill = t >= mandrill_task::scratch_body;
        USpecies& a = mandrill ? static_cast<USpecies&>(world.add(world.record(mandrill_model), 3, 3))
                               : static_cast<USpecies&>(gorilla(male, 3, 3));
        a.set_task(t, 0);
        a.process_task();
        a.process_task();
        EXPECT_EQ(a.order_count, 0) << t;
        EXPECT_EQ(a.task.state, species_steps_of(t)->last) << t;
        EXPECT_EQ(a.reservation_count, 0) << t;
        unit_array.remove(a.id);
    }
}

// A baby's drink: the gorilla's leaves it fed (has eaten), the mandrill's leaves its eaten flag clear; both
// still hunger and thirst.
TEST_F(Gorillas, ABabyDrinksItsMothersMilk) {
    const uint16_t mandrill_baby = world.model(mandrills, 'F', 'B', {1, 1, 1});
    for (bool mandrill : {false, true}) {
        USpecies& mother = mandrill ? static_cast<USpecies&>(world.add(world.record(mandrill_model), 1, 1))
                                    : static_cast<USpecies&>(gorilla(female, 1, 1));
        USpecies& baby = mandrill ? static_cast<USpecies&>(world.add(world.record(mandrill_baby), 4, 4))
                                  : static_cast<USpecies&>(gorilla(baby_model, 4, 4));
        baby.block.hungry_level = 57;
        baby.block.thirsty_level = 30;
        baby.block.animal_flags = static_cast<uint8_t>(mandrill ? UAnimal::flag_has_eaten : 0);
        pair(mother, baby, mandrill ? mandrill_task::feed_baby : gorilla_task::feed_baby,
             mandrill ? mandrill_task::drink_milk : gorilla_task::drink_milk);
        mother.task.state = mandrill ? 760 : 487;
        baby.task.state = mandrill ? 764 : 491;
        mother.process_task();
        ASSERT_EQ(running(mother), "ORDER_FEED_CHILD");
        ASSERT_EQ(running(baby), "ORDER_DRINK_MILK");
        EXPECT_EQ(baby.orders[0].order.para1, 5);
        EXPECT_EQ(baby.orders[0].order.para2, mother.id);
        test::AnimalWorld::finish_order(baby, 1);
        EXPECT_EQ(baby.block.hungry_level, 0.0f);
        EXPECT_EQ(baby.block.thirsty_level, 0.0f);
        EXPECT_EQ((baby.block.animal_flags & UAnimal::flag_has_eaten) != 0, !mandrill);
        EXPECT_EQ(baby.task.state, mandrill ? 765u : 492u);
    }
}

} // namespace gorilla_test
