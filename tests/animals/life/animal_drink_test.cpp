// Drinking: at a trough, at the pond of the cage alone or as a group that waits for its mates, and the
// walks to the water with their retry limits (river, tank water, fishing).
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>

// Named rather than anonymous, so that grouped builds keep these names apart from the other tests'.
namespace animal_drink_test {

constexpr uint32_t drink = 3, group_drink = 4, go_river = 18, go_water_tank = 19, fishing = 20, roar = 22;
constexpr uint32_t drink_done = 15, drink_wait = 14;
enum Thing : int16_t { trough = 1, fishing_spot, thing_count = fishing_spot };

// The cage's rows z 4 and 5 are a pond (ground -40 under open water); the zebras stand on dry land above it.
class AnimalDrink : public ::testing::Test {
protected:
    AnimalDrink() {
        test::ItemCatalogueBuilder catalogue(320, thing_count, item_type_ground);
        ItemInfo& t = catalogue.item(trough, "TROUGH", 9, 186, 1, 1);
        test::set_interact_groups(t, {{{"USE_ANIMAL_DRINK", 1, 0}}, {{"USE_ANIMAL_DRINK_LEFT", -1, 0}}});
        catalogue.type(53).flags = 0; // fishing spots are not ground items
        ItemInfo& f = catalogue.item(fishing_spot, "FISHING", 9, 53, 1, 1);
        test::set_interact_groups(f, {{{"USE_FISHING", 1, 0}}});
        for (int k = 1; k <= thing_count; ++k) {
            item_res.items.get(k)->min_ground_height = -1000.0f;
            item_res.items.get(k)->max_ground_height = 1000.0f;
        }
        zebras = world.subspecies("Zebra", 5);
        camels = world.subspecies("Camel", 4);
        otters = world.subspecies("Otter", 30);
        zebra_model = world.model(zebras, 'M', 'A', {1, 1, 1});
        camel_model = world.model(camels, 'M', 'A', {1, 1, 1});
        otter_model = world.model(otters, 'M', 'A', {1, 1, 1});
        model_species_res.get(otter_model)->amphibious = 1;
        for (const char* order : {"ORDER_DRINK", "ORDER_USE_WATER_CONTAINER", "ORDER_FISH"})
            test::add_order(order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        saved_walk_chance = unit_fwalkcha;
    }
    ~AnimalDrink() override {
        unit_fwalkcha = saved_walk_chance;
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    void pond() { pond_rows(4, 5); }
    // The cage's rows z1..z2 as a pond.
    void pond_rows(int z1, int z2) {
        world.park.heights(1, z1, 5, z2, -40.0f);
        for (int x = 1; x <= 5; ++x)
            for (int z = z1; z <= z2; ++z) {
                ZooCell* c = world.park.zoo.cell(x, z);
                c->set_water_kind(water_pond);
                c->set_water_level(static_cast<uint16_t>(Zoo::height_to_level(-10.0f)));
            }
    }
    Item& put(Thing thing, int x, int z) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        return *it;
    }
    UAnimal& animal(uint16_t model, int x, int z, float thirst = 90.0f) {
        UAnimal& a = world.add(world.record(model), x, z);
        a.block.thirsty_level = thirst;
        return a;
    }
    static const char* order_name(const UAnimal& a) {
        if (!a.order_count) return "";
        return a.orders[0].kind == OrderQueueEntry::built_in_order ? "built-in" : a.orders[0].order.definition->name;
    }
    // The running order done: a walk leaves the animal at its target first.
    static void done(UAnimal& a, int result = 1) {
        if (a.order_count && a.orders[0].kind == OrderQueueEntry::built_in_order && result &&
            a.orders[0].unit_order.id == unit_order_id::move)
            a.set_cell_position(a.orders[0].unit_order.x, a.orders[0].unit_order.z);
        test::AnimalWorld::finish_order(a, result);
    }
    // Ticks the animal, completing each order it starts, until its task is over (at most `ticks` ticks).
    static void run(UAnimal& a, int ticks = 60) {
        for (int k = 0; k < ticks && a.task.task; ++k) {
            if (a.order_count) done(a);
            else a.process_task();
        }
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t zebras = 0, camels = 0, otters = 0, zebra_model = 0, camel_model = 0, otter_model = 0;
    float saved_walk_chance = 0;
};

TEST_F(AnimalDrink, AtTheTroughACamelDrinksAThirdOfItsThirstAndOthersATenth) {
    put(trough, 3, 2);
    for (auto [model, repeats] : {std::pair{zebra_model, 9}, std::pair{camel_model, 30}}) {
        UAnimal& a = animal(model, 1, 1);
        a.set_task(drink, 0);
        for (int k = 0; k < 5 && !a.order_count; ++k) a.process_task();
        ASSERT_EQ(a.order_count, 1);
        EXPECT_STREQ(order_name(a), "ORDER_USE_WATER_CONTAINER");
        EXPECT_EQ(a.orders[0].order.para1, repeats);
        EXPECT_EQ(a.reservation_count, 1);
        done(a);
        EXPECT_EQ(a.block.thirsty_level, 0.0f);
        EXPECT_EQ(a.reservation_count, 0);
        run(a);
        EXPECT_EQ(a.task.task, 0u);
        EXPECT_EQ(a.last_task.task, drink);
    }
}

TEST_F(AnimalDrink, WithoutATroughItDrinksAtThePondFacingTheWater) {
    pond();
    UAnimal& a = animal(zebra_model, 2, 1);
    a.set_task(drink, 0);
    std::string orders;
    for (int k = 0; k < 40 && a.task.task; ++k) {
        if (!a.order_count) {
            a.process_task();
            continue;
        }
        orders += std::string(order_name(a)) + " ";
        if (std::string(order_name(a)) == "ORDER_DRINK") {
            EXPECT_EQ(a.orders[0].order.para1, 9);
            EXPECT_TRUE(a.is_deep_water_rect(a.cell_x, a.cell_z, a.cell_x, a.cell_z));
        }
        done(a);
    }
    EXPECT_EQ(orders, "built-in ORDER_DRINK "); // the walk to the water's edge, then the drink
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.block.thirsty_level, 0.0f);
}

// An animal of size 2 (a gorilla's) drinks at a pond only standing with its whole footprint in the deep
// water; a pond one row wide never takes it, and it leaves as thirsty as it came.
struct PondSizeCase {
    const char* name;
    int16_t size;
    int pond_z1, pond_z2;
    bool drinks;
};

class AnimalPondSizes : public AnimalDrink, public ::testing::WithParamInterface<PondSizeCase> {};

TEST_P(AnimalPondSizes, DrinkOnlyWithTheWholeFootprintInTheWater) {
    const PondSizeCase& c = GetParam();
    pond_rows(c.pond_z1, c.pond_z2);
    const uint16_t model = world.model(zebras, 'F', 'A', {c.size, c.size, c.size});
    UAnimal& a = animal(model, 2, 1);
    ASSERT_EQ(a.size, c.size);
    a.set_task(drink, 0);
    int drinks = 0;
    for (int k = 0; k < 60 && a.task.task; ++k) {
        if (!a.order_count) {
            a.process_task();
            continue;
        }
        if (std::string(order_name(a)) == "ORDER_DRINK") {
            ++drinks;
            EXPECT_TRUE(a.is_deep_water_rect(a.cell_x, a.cell_z, a.cell_x + c.size - 1, a.cell_z + c.size - 1));
        }
        done(a);
    }
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(drinks, c.drinks ? 1 : 0);
    EXPECT_EQ(a.block.thirsty_level, c.drinks ? 0.0f : 90.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimalPondSizes,
                         ::testing::Values(PondSizeCase{"size_two_in_a_two_row_pond", 2, 4, 5, true},
                                           PondSizeCase{"size_two_at_a_one_row_pond", 2, 5, 5, false},
                                           PondSizeCase{"size_one_at_a_one_row_pond", 1, 5, 5, true}),
                         [](const ::testing::TestParamInfo<PondSizeCase>& i) { return std::string(i.param.name); });

TEST_F(AnimalDrink, GroupDrinkersMeetAtOneSpotAndWaitForEachOther) {
    pond();
    UAnimal& starter = animal(zebra_model, 1, 1);
    UAnimal& mate = animal(zebra_model, 4, 2);
    UAnimal& camel = animal(camel_model, 3, 1);
    starter.set_task(group_drink, 0);
    starter.process_task();
    ASSERT_EQ(starter.task.task, drink);
    EXPECT_EQ(mate.task.task, drink);
    EXPECT_EQ(mate.task.parameter, starter.task.parameter);
    EXPECT_EQ(camel.task.task, 0u); // another subspecies
    int16_t sx = 0, sz = 0;
    ASSERT_TRUE(starter.unpack_cell(starter.task.parameter, sx, sz));
    EXPECT_GE(sz, 4); // in the pond

    // The starter drinks first and waits for its mate, who has not started yet.
    for (int k = 0; k < 40 && starter.task.state != drink_wait; ++k) {
        if (starter.order_count) done(starter);
        else starter.process_task();
    }
    ASSERT_EQ(starter.task.state, drink_wait);
    EXPECT_EQ(starter.block.thirsty_level, 0.0f);
    EXPECT_TRUE(starter.is_deep_water_rect(starter.cell_x, starter.cell_z, starter.cell_x, starter.cell_z));
    for (int k = 0; k < 5; ++k) starter.process_task();
    EXPECT_EQ(starter.task.state, drink_wait);

    // The mate drinking too, it waits as well; then both are through.
    for (int k = 0; k < 40 && mate.task.state != drink_wait; ++k) {
        if (mate.order_count) done(mate);
        else mate.process_task();
    }
    ASSERT_EQ(mate.task.state, drink_wait);
    run(starter);
    run(mate);
    EXPECT_EQ(starter.task.task, 0u);
    EXPECT_EQ(starter.last_task.task, group_drink);
    EXPECT_EQ(mate.task.task, 0u);
}

TEST_F(AnimalDrink, AWaitingDrinkerWhoseMateTurnedToSomethingElseStopsWaiting) {
    pond();
    UAnimal& starter = animal(zebra_model, 1, 1);
    UAnimal& mate = animal(zebra_model, 4, 2);
    starter.set_task(group_drink, 0);
    starter.process_task();
    for (int k = 0; k < 40 && starter.task.state != drink_wait; ++k) {
        if (starter.order_count) done(starter);
        else starter.process_task();
    }
    ASSERT_EQ(starter.task.state, drink_wait);
    mate.set_task(roar, 0);
    starter.process_task();
    EXPECT_EQ(starter.task.state, drink_done);
}

// The walks to the water give up after their limits; each case counts the ticks of a task that finds no
// water until it is over, or the state it falls back to.
struct WaterLimitCase {
    const char* name;
    uint32_t task;
    bool amphibious;
    float walk_chance; // FWALKCHA
    int ticks;         // ticks run
    uint32_t expect_task;
};

class AnimalWaterLimits : public AnimalDrink, public ::testing::WithParamInterface<WaterLimitCase> {};

TEST_P(AnimalWaterLimits, GiveUpAfterTheirTries) {
    const WaterLimitCase& c = GetParam();
    unit_fwalkcha = c.walk_chance;
    UAnimal& a = animal(c.amphibious ? otter_model : zebra_model, 2, 2);
    a.set_task(c.task, 0);
    for (int k = 0; k < c.ticks; ++k) {
        ASSERT_EQ(a.order_count, 0) << "no water, no walk";
        a.process_task();
    }
    EXPECT_EQ(a.task.task, c.expect_task);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimalWaterLimits,
                         ::testing::Values(
                             // Start, then three searches of 100 draws: still searching after two, over after three.
                             WaterLimitCase{"river_after_two_failures", go_river, false, 0, 3, go_river},
                             WaterLimitCase{"river_after_three_failures", go_river, false, 0, 4, 0},
                             WaterLimitCase{"tank_water_after_three_failures", go_water_tank, true, 0, 4, 0},
                             // Fishing: three failed river walks, then a walk about instead of fishing.
                             WaterLimitCase{"fishing_walks_after_three_river_failures", fishing, false, 0,
                                            1 + 3 * 5 + 1, 7}),
                         [](const ::testing::TestParamInfo<WaterLimitCase>& i) { return std::string(i.param.name); });

TEST_F(AnimalDrink, AnAnimalAlreadyAtTheWaterReachesItWithoutWalking) {
    pond();
    UAnimal& zebra = animal(zebra_model, 2, 4); // in the pond
    zebra.set_task(go_river, 0);
    UAnimal& otter = animal(otter_model, 10, 3); // in the tank
    otter.set_task(go_water_tank, 0);
    for (UAnimal* a : {&zebra, &otter}) {
        for (int k = 0; k < 3; ++k) a->process_task();
        EXPECT_EQ(a->order_count, 0);
        EXPECT_EQ(a->task.task, 0u);
        EXPECT_EQ(a->last_task.task, a == &zebra ? go_river : go_water_tank);
    }
}

TEST_F(AnimalDrink, FishingAtASpotNearTheRiver) {
    pond();
    const Item& spot = put(fishing_spot, 3, 3);
    UAnimal& a = animal(zebra_model, 2, 4);
    a.set_task(fishing, 0);
    for (int k = 0; k < 10 && !a.order_count; ++k) a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_STREQ(order_name(a), "ORDER_FISH");
    EXPECT_EQ(a.orders[0].order.item, spot.id);
    EXPECT_EQ(item_array.item(spot.id)->occupant(1), static_cast<uint16_t>(a.id));
    done(a);
    run(a);
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.reservation_count, 0);
}

} // namespace animal_drink_test
