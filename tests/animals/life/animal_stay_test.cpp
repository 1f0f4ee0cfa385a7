// Staying in a shelter by its three rules, battering a weak fence until it breaks (the player told), and
// frightening visitors at the nearest stand.
#include "animals/animal.h"

#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Named rather than anonymous, so that grouped builds keep these names apart from the other tests'.
namespace animal_stay_test {

constexpr uint32_t shelter_task = 29, fence_task = 31, frighten_task = 32;
constexpr uint32_t shelter_stay = 97;
constexpr uint16_t stable_type = 10;
enum Thing : int16_t { stable = 1, weak_fence, strong_fence, weak_post, stand, thing_count = stand };

// Cage 1 (x, z 1..5) with a stable at (4, 4) whose door is the cell to its left, facing right; fences are
// placed along column 6, just outside the cage. The zebras like the stable.
class AnimalStay : public ::testing::Test {
protected:
    AnimalStay() {
        test::ItemCatalogueBuilder catalogue(320, thing_count, item_type_ground);
        ItemInfo& s = catalogue.item(stable, "STABLE", 6, stable_type, 1, 1);
        s.max_inside_count = 2;
        test::set_interact_groups(s, {{{"USE_SHELTER", -1, 0, 1, 2}}});
        for (auto [k, type, resistance] :
             {std::tuple{weak_fence, 42, 10}, std::tuple{strong_fence, 42, 50}, std::tuple{weak_post, 43, 10}}) {
            ItemInfo& f = catalogue.item(k, "FENCE", item_class_fence, static_cast<uint16_t>(type), 1, 1);
            f.physical_resistance = static_cast<uint8_t>(resistance);
            catalogue.type(type).flags = 2u << 3; // broken fences are taken away
        }
        ItemInfo& shop = catalogue.item(stand, "STAND", item_class_shop, 30, 1, 1);
        test::set_interact_groups(shop, {{{"FRIGHTEN_STDSVR", 0, 1}}, {{"FRIGHTEN_STDSVR", 0, -1}}});
        for (int k = 1; k <= thing_count; ++k) {
            item_res.items.get(k)->min_ground_height = -1000.0f;
            item_res.items.get(k)->max_ground_height = 1000.0f;
        }
        item_constants.broke_phy = 5.0f;
        zebras = world.subspecies("Zebra", 5);
        SubspeciesInfo& z = *species_res.get_subspecies(zebras);
        z.shelters[0] = stable_type;
        z.shelter_count = 1;
        zebra_model = world.model(zebras, 'M', 'A', {1, 1, 1});
        for (const char* order : {"ORDER_ATTACKING", "ORDER_ANIMAL_FRIGHTEN_STDSVR"})
            test::add_order(order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    ~AnimalStay() override {
        world.park.zoo.environment = nullptr;
        app_game_time_ms = 0;
        item_constants.broke_phy = 0.0f;
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    Item& put(Thing thing, int x, int z) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        return *it;
    }
    UAnimal& zebra(int x = 2, int z = 2) { return world.add(world.record(zebra_model), x, z); }
    // The running order done; a walk leaves the animal at its target, facing its octant.
    static void done(UAnimal& a, int result = 1) {
        if (a.order_count && a.orders[0].kind == OrderQueueEntry::built_in_order && result &&
            a.orders[0].unit_order.id == unit_order_id::move) {
            a.set_cell_position(a.orders[0].unit_order.x, a.orders[0].unit_order.z);
            if (a.orders[0].unit_order.para2 >= 0) a.heading.set_octant(a.orders[0].unit_order.para2);
        }
        test::AnimalWorld::finish_order(a, result);
    }
    // Ticks until the task reaches a state or ends, completing each order (at most 60 ticks).
    static void run_to(UAnimal& a, uint32_t state) {
        for (int k = 0; k < 60 && a.task.task && a.task.state != state; ++k) {
            if (a.order_count) done(a);
            else a.process_task();
        }
    }
    static const char* order_name(const UAnimal& a) {
        if (!a.order_count) return "";
        return a.orders[0].kind == OrderQueueEntry::built_in_order ? "built-in" : a.orders[0].order.definition->name;
    }

    // Snow falling over the park, or not.
    void snow(bool falling) {
        world.park.zoo.environment = &weather;
        weather.slots[EnvironmentSystem::snow].flags = falling ? PrecipitationSlot::falling_bit : 0;
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t zebras = 0, zebra_model = 0;
    EnvironmentSystem weather;
};

// What keeps the animal inside, and what lets it out.
struct StayCase {
    const char* name;
    int32_t parameter;
    std::function<void(UAnimal&)> keeps;    // set up so that it stays
    std::function<void(UAnimal&)> releases; // then so that it leaves
};

class AnimalShelterStay : public AnimalStay, public ::testing::WithParamInterface<StayCase> {};

// The weather of the animal's park.
void stay_snow(UAnimal& a, bool falling) {
    Zoo* park = a.zoo();
    ASSERT_NE(park->environment, nullptr);
    park->environment->slots[EnvironmentSystem::snow].flags = falling ? PrecipitationSlot::falling_bit : 0;
}

TEST_P(AnimalShelterStay, StaysWhileItsRuleHolds) {
    const StayCase& c = GetParam();
    snow(false);
    const Item& s = put(stable, 4, 4);
    UAnimal& a = zebra();
    app_game_time_ms = 1000;
    a.set_task(shelter_task, c.parameter);
    run_to(a, shelter_stay);
    ASSERT_EQ(a.task.state, shelter_stay);
    EXPECT_EQ(a.inside_item, s.id);
    EXPECT_EQ(a.block.shelter_id, s.id);
    EXPECT_EQ(a.block.shelter_entry_time, 1000u);
    c.keeps(a);
    for (int k = 0; k < 3; ++k) a.process_task();
    EXPECT_EQ(a.inside_item, s.id);
    c.releases(a);
    a.process_task();
    EXPECT_EQ(a.inside_item, 0u);
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.last_task.task, shelter_task);
    EXPECT_EQ(a.block.shelter_id, s.id); // kept for the next stay
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimalShelterStay,
                         ::testing::Values(StayCase{"while_sleepy", -2, [](UAnimal& a) { a.block.sleepy_level = 30; },
                                                    [](UAnimal& a) { a.block.sleepy_level = 0; }},
                                           StayCase{"while_it_snows", -1, [](UAnimal& a) { stay_snow(a, true); },
                                                    [](UAnimal& a) { stay_snow(a, false); }},
                                           StayCase{"for_thirty_seconds", 30000,
                                                    [](UAnimal&) { app_game_time_ms = 31000; },
                                                    [](UAnimal&) { app_game_time_ms = 31001; }}),
                         [](const ::testing::TestParamInfo<StayCase>& i) { return std::string(i.param.name); });

TEST_F(AnimalStay, SnowSendsItToItsShelterWhenItsGateAllows) {
    const Item& s = put(stable, 4, 4);
    snow(true);
    UAnimal& a = zebra();
    a.inside_item = 5; // the gate refuses an animal inside an item
    EXPECT_EQ(a.seek_shelter(), 0);
    EXPECT_EQ(a.task.task, 0u);
    a.inside_item = 0;
    EXPECT_EQ(a.seek_shelter(), 1);
    EXPECT_EQ(a.task.task, shelter_task);
    EXPECT_EQ(a.task.parameter, -1);
    run_to(a, shelter_stay);
    EXPECT_EQ(a.inside_item, s.id);
}

TEST_F(AnimalStay, WithoutAShelterOrOffTheDoorTheStayFails) {
    UAnimal& a = zebra();
    a.block.shelter_id = 77; // a shelter long gone
    a.set_task(shelter_task, -2);
    run_to(a, 0);
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.block.shelter_id, 0u);
    EXPECT_EQ(a.inside_item, 0u);

    // Arriving beside the door rather than on it, it does not go in.
    put(stable, 4, 4);
    a.set_task(shelter_task, -2);
    for (int k = 0; k < 5 && !a.order_count; ++k) a.process_task();
    ASSERT_EQ(a.order_count, 1);
    a.set_cell_position(2, 4);
    test::AnimalWorld::finish_order(a, 1);
    a.process_task();
    EXPECT_EQ(a.inside_item, 0u);
    run_to(a, 0);
    EXPECT_EQ(a.task.task, 0u);
}

// The attack on a fence along column 6, by the pieces' resistance against the animal's strength.
struct FenceCase {
    const char* name;
    Thing piece;
    float strength;
    int blows; // blows until the piece breaks; 0: the animal never starts
};

class AnimalFenceAttack : public AnimalStay, public ::testing::WithParamInterface<FenceCase> {};

TEST_P(AnimalFenceAttack, BattersTheWeakerFenceUntilItBreaks) {
    const FenceCase& c = GetParam();
    uint32_t pieces[5];
    for (int z = 1; z <= 5; ++z) pieces[z - 1] = put(c.piece, 6, z).id;
    UAnimal& a = zebra();
    a.block.strength = c.strength;
    misc.set_seed(3);
    a.set_task(fence_task, 0);
    int blows = 0;
    for (int k = 0; k < 80 && a.task.task; ++k) {
        if (!a.order_count) {
            a.process_task();
            continue;
        }
        if (std::string(order_name(a)) == "ORDER_ATTACKING") {
            ++blows;
            EXPECT_EQ(a.cell_x, 5);
            EXPECT_EQ(a.heading.get_octant(), 0);
            EXPECT_TRUE(world.clock.messages.empty()); // told only once it is through
        }
        done(a);
    }
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(blows, c.blows);
    int left = 0;
    for (uint32_t id : pieces) left += item_array.item(id) != nullptr;
    if (c.blows == 0) {
        EXPECT_EQ(left, 5);
        EXPECT_TRUE(world.clock.messages.empty());
        return;
    }
    EXPECT_EQ(left, 4); // the piece in front of it
    ASSERT_EQ(world.clock.messages.size(), 1u);
    EXPECT_EQ(world.clock.messages[0].type, 54);
    EXPECT_EQ(world.clock.messages[0].unit, static_cast<uint16_t>(a.id));
    EXPECT_EQ(world.clock.messages[0].firm, 1);
    EXPECT_EQ(world.clock.messages[0].text, a.get_display_name());
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimalFenceAttack,
                         ::testing::Values(FenceCase{"a_weak_fence_breaks_at_the_first_blow", weak_fence, 30.0f, 1},
                                           FenceCase{"a_little_stronger_animal_needs_four_blows", weak_fence, 15.0f, 4},
                                           FenceCase{"fence_posts_break_too", weak_post, 30.0f, 1},
                                           FenceCase{"a_fence_as_strong_as_the_animal_is_left_alone", strong_fence,
                                                     50.0f, 0}),
                         [](const ::testing::TestParamInfo<FenceCase>& i) { return std::string(i.param.name); });

TEST_F(AnimalStay, AStrongPieceInTheStripStopsTheAttack) {
    const uint32_t weak = put(weak_fence, 6, 2).id;
    put(strong_fence, 6, 3);
    UAnimal& a = world.add(world.record(world.model(zebras, 'F', 'A', {2, 2, 1})), 3, 2);
    a.block.strength = 40;
    EXPECT_FALSE(a.is_fence_ahead(4, 1, 0)); // half the strip fenced
    EXPECT_FALSE(a.is_fence_ahead(4, 2, 0)); // weak and strong
    EXPECT_FALSE(a.damage_fence_ahead(4, 2, 0));
    EXPECT_EQ(item_array.item(weak), nullptr); // the weak piece broke, the strong one still stands
}

TEST_F(AnimalStay, FrightensAtTheNearestStandFromItsPoint) {
    const Item& far = put(stand, 5, 5);
    const Item& near = put(stand, 3, 3);
    UAnimal& a = zebra(2, 2);
    a.set_task(frighten_task, 0);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_STREQ(order_name(a), "ORDER_ANIMAL_FRIGHTEN_STDSVR");
    EXPECT_EQ(a.orders[0].order.item, near.id);
    EXPECT_NE(item_array.item(near.id)->occupant(0), 0);
    EXPECT_EQ(item_array.item(far.id)->occupant(0), 0);
    done(a);
    run_to(a, 0);
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(a.reservation_count, 0);

    // A wrecked stand is no stage: the other one is taken.
    item_array.item(near.id)->damage = 100.0f;
    a.set_task(frighten_task, 0);
    a.process_task();
    a.process_task();
    ASSERT_EQ(a.order_count, 1);
    EXPECT_EQ(a.orders[0].order.item, far.id);
}

} // namespace animal_stay_test
