// The giraffe: its saved record, lightning and snow, the tree and ground meals with the time of the last
// meal, the fan, the calf's laps about its mother, the neck fight and the suckling.
#include "animals/species/giraffe.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_field.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t eat_tree = 121, fan = 122, eat_ground = 123, laps = 125, neck_fight = 126, feed_calf = 127,
                   drink_milk = 128, jump = 130, shelter = 29, walk_to_other = 542;
constexpr uint16_t leaves_type = 188;
enum GiraffeThing : int16_t { acacia = 1, leaves, giraffe_thing_count = leaves };

// Giraffes of one cell in the small cage (1..5) of a 20 × 20 park, an acacia and leaves to eat.
class Giraffes : public ::testing::Test {
protected:
    Giraffes() : world(20, 20) {
        test::ItemCatalogueBuilder items(320, giraffe_thing_count, item_type_ground);
        ItemInfo& tree = items.item(acacia, "ACACIA", 3, 60, 1, 1);
        test::set_interact_groups(tree, {{{"USE_TREE_GIRAFFE2", 1, 0}}, {{"USE_TREE_GIRAFFE2", -1, 0}}});
        ItemInfo& food = items.item(leaves, "LEAVES", 15, leaves_type, 1, 1);
        test::set_interact_groups(food, {{{"USE_ANIMAL_EAT", 1, 0}}});
        for (int k = 1; k <= giraffe_thing_count; ++k) {
            item_res.items.get(k)->min_ground_height = -1000.0f;
            item_res.items.get(k)->max_ground_height = 1000.0f;
        }
        giraffes = world.subspecies("Giraffe", UGiraffe::factory_id);
        SubspeciesInfo& g = *species_res.get_subspecies(giraffes);
        g.foods[0] = {leaves_type, 1};
        g.food_count = 1;
        adult = world.model(giraffes, 'F', 'A', {1, 1, 1});
        calf = world.model(giraffes, 'F', 'B', {1, 1, 1});
        for (const char* order : {"ORDER_GIRAFFE_EAT_TREE", "ORDER_GIRAFFE_EAT_ON_GROUND", "ORDER_GIRAFFE_FAN_CHO",
                                  "ORDER_GIRAFFE_FIGHT_WITH_NECK1", "ORDER_GIRAFFE_FIGHT_WITH_NECK2",
                                  "ORDER_GIRAFFE_FEED_CHILD", "ORDER_GIRAFFE_DRINK_MILK", "ORDER_GIRAFFE_JUMP_AROUND"})
            test::add_order(order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        saved_walk_chance = unit_fwalkcha;
    }
    ~Giraffes() override {
        unit_fwalkcha = saved_walk_chance;
        task_res.clear();
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    UGiraffe& giraffe(int x, int z, uint16_t model = 0) {
        return dynamic_cast<UGiraffe&>(world.add(world.record(model ? model : adult), x, z));
    }
    Item& put(GiraffeThing thing, int x, int z) {
        Item* it = item_array.item(
            item_array.add(world.park.index, thing, 0, static_cast<int16_t>(x), static_cast<int16_t>(z)));
        world.park.zoo.register_item(it);
        it->portions = 3;
        return *it;
    }
    static std::string order_name(const Unit& a) {
        if (!a.order_count) return "";
        if (a.orders[0].kind == OrderQueueEntry::built_in_order) return "built-in";
        return a.orders[0].order.definition->name;
    }
    // One driver tick for each: a meeting walk or a running order is done, else the task goes on.
    void tick(std::initializer_list<UAnimal*> group) {
        for (UAnimal* a : group) {
            if (a->task.task == walk_to_other) {
                a->end_task(a->meeting.leader ? 1 : 2);
                continue;
            }
            if (a->order_count) {
                test::AnimalWorld::finish_order(*a, 1);
            } else {
                a->process_task();
                for (UAnimal* b : group)
                    if (b->order_count && b->orders[0].kind != OrderQueueEntry::built_in_order)
                        played.push_back({b->id, order_name(*b), b->orders[0].order.para1,
                                          static_cast<int16_t>(b->orders[0].order.para2)});
            }
        }
    }

    struct Played {
        int unit;
        std::string order;
        uint16_t repeats;
        int16_t other;
    };
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t giraffes = 0, adult = 0, calf = 0;
    float saved_walk_chance = 0;
    std::vector<Played> played;
};

TEST_F(Giraffes, TheTimeOfTheLastMealIsSavedAfterTheAnimal) {
    test::TempGameDir dir;
    UGiraffe& g = giraffe(2, 2);
    EXPECT_EQ(g.task_field(TaskField::last_eat_minute), 0.0f);
    g.last_eat_minute = 12.5f;
    EXPECT_EQ(g.task_field(TaskField::last_eat_minute), 12.5f);
    {
        File file;
        ASSERT_TRUE(file.create("G.SAV", 0, 1));
        ASSERT_TRUE(g.write(file));
    }
    const std::string all = dir.read("G.SAV");
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all.substr(all.size() - 4), std::string("\x00\x00\x48\x41", 4));
    EXPECT_EQ(UAnimal::species_piece_size(UGiraffe::factory_id), UGiraffe::record_size);
    File in;
    ASSERT_TRUE(in.open("G.SAV", 0, 1));
    UGiraffe back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.last_eat_minute, 12.5f);
}

// Lightning sends it into its shelter for as long as the weather lasts; snow makes it jump; a refused gate
// starts nothing.
TEST_F(Giraffes, LightningAndSnow) {
    UGiraffe& g = giraffe(2, 2);
    struct {
        uint32_t event;
        bool inside;
        int32_t handled;
        uint32_t task;
        int32_t parameter;
    } rows[] = {{go_event_lightning, false, 1, shelter, -1},
                {go_event_start_snow, false, 1, jump, 0},
                {go_event_lightning, true, 0, 0, 0},
                {go_event_start_snow, true, 0, 0, 0}};
    for (const auto& r : rows) {
        g.set_task(0, 0);
        g.inside_item = r.inside ? 3 : 0;
        EXPECT_EQ(g.on_event(r.event, nullptr), r.handled) << r.event << r.inside;
        EXPECT_EQ(g.task.task, r.task) << r.event << r.inside;
        EXPECT_EQ(g.task.parameter, r.parameter) << r.event << r.inside;
    }
}

// The tree meal: the cage's tree only, a repeat count of a tenth of the hunger; eaten, hunger and thirst
// go to 0 and the clock's minute is kept; a fan afterwards clears it.
TEST_F(Giraffes, EatsFromTheTreeOfItsCage) {
    put(acacia, 10, 10); // outside the cage
    const uint32_t tree = put(acacia, 3, 3).id;
    UGiraffe& g = giraffe(1, 1);
    for (auto [hunger, repeats] : {std::pair{95.0f, 9}, {9.0f, 0}}) {
        g.block.hungry_level = hunger;
        g.set_task(eat_tree, 0);
        g.process_task();
        g.process_task();
        ASSERT_EQ(order_name(g), "ORDER_GIRAFFE_EAT_TREE");
        EXPECT_EQ(g.orders[0].order.item, tree);
        EXPECT_EQ(g.orders[0].order.para1, repeats) << hunger;
        g.clear_orders();
        g.end_task(1);
        EXPECT_EQ(g.reservation_count, 0);
    }
    world.clock.minute = 615.0f;
    g.block.hungry_level = g.block.thirsty_level = 70;
    g.set_task(eat_tree, 0);
    g.process_task();
    g.process_task();
    test::AnimalWorld::finish_order(g, 1);
    EXPECT_EQ(g.block.hungry_level, 0.0f);
    EXPECT_EQ(g.block.thirsty_level, 0.0f);
    EXPECT_EQ(g.last_eat_minute, 615.0f);
    EXPECT_NE(g.block.animal_flags & UAnimal::flag_has_eaten, 0);
    EXPECT_EQ(g.task.state, 436u);
    EXPECT_NE(item_array.item(tree), nullptr); // the tree is not used up

    g.set_task(fan, 2);
    for (int k = 0; k < 4 && g.task.task; ++k) tick({&g});
    EXPECT_EQ(g.task.task, 0u);
    EXPECT_EQ(g.last_eat_minute, 0.0f);
}

// No tree: the FWALKCHA chance walks about instead, else the meal ends; both end with 1.
TEST_F(Giraffes, NoTreeWalksAboutByChance) {
    UGiraffe& g = giraffe(1, 1);
    for (auto [chance, state] : {std::pair{100.0f, 435u}, {-1.0f, 436u}}) {
        unit_fwalkcha = chance;
        g.set_task(eat_tree, 0);
        g.process_task();
        g.process_task();
        EXPECT_EQ(g.order_count, 0);
        EXPECT_EQ(g.task.state, state) << chance;
    }
}

// The ground meal takes nothing away: the food keeps its portions and the giraffe its hunger.
TEST_F(Giraffes, EatsFoodFromTheGround) {
    const uint32_t id = put(leaves, 3, 2).id;
    UGiraffe& g = giraffe(1, 1);
    g.block.hungry_level = 60;
    world.clock.minute = 300.0f;
    g.set_task(eat_ground, 7);
    g.process_task();
    g.process_task();
    ASSERT_EQ(order_name(g), "ORDER_GIRAFFE_EAT_ON_GROUND");
    EXPECT_EQ(g.orders[0].order.para1, 7);
    test::AnimalWorld::finish_order(g, 1);
    EXPECT_EQ(g.reservation_count, 0);
    EXPECT_EQ(g.block.hungry_level, 60.0f);
    EXPECT_EQ(item_array.item(id)->portions, 3);
    EXPECT_EQ(g.last_eat_minute, 300.0f);
    EXPECT_EQ(g.task.state, 443u);
}

// The calf's laps: each walk, done or failed, counts one; 0 and 1 both run one lap; a calf without its
// mother still ends after its count. Every lap ends within 5 cells of the mother.
TEST_F(Giraffes, TheCalfRunsLapsAboutItsMother) {
    UGiraffe& mother = giraffe(8, 10);
    UGiraffe& young = giraffe(10, 10, calf);
    struct {
        int32_t laps;
        bool mother_there;
        int walks;
    } rows[] = {{0, true, 1}, {1, true, 1}, {3, true, 3}, {2, false, 0}};
    for (const auto& r : rows) {
        young.block.mother_id = static_cast<int16_t>(r.mother_there ? mother.id : 0);
        young.set_task(laps, r.laps);
        int walks = 0;
        for (int k = 0; k < 20 && young.task.task; ++k) {
            if (young.order_count) {
                ++walks;
                EXPECT_LE(std::abs(young.orders[0].unit_order.x - mother.cell_x), 5);
                EXPECT_LE(std::abs(young.orders[0].unit_order.z - mother.cell_z), 5);
                test::AnimalWorld::finish_order(young, k % 2);
            } else {
                young.process_task();
            }
        }
        EXPECT_EQ(young.task.task, 0u) << r.laps;
        EXPECT_EQ(walks, r.walks) << r.laps;
    }
}

// Which of the pair plays the first part, by the octant it faces and where the other stands.
TEST_F(Giraffes, TheFirstNeckGoesByFacingAndPlace) {
    UGiraffe& a = giraffe(10, 10);
    UGiraffe& b = giraffe(12, 12);
    struct {
        int octant;
        int bx, bz;
        int first;
    } rows[] = {{0, 12, 10, 1}, {0, 12, 9, 0},  {2, 9, 12, 1}, {2, 10, 12, 0},  {4, 12, 9, 1},
                {4, 12, 10, 0}, {6, 10, 12, 1}, {6, 9, 12, 0}, {1, 12, 12, -1}, {5, 12, 12, -1}};
    for (const auto& r : rows) {
        a.heading.set_octant(r.octant);
        b.set_cell_position(r.bx, r.bz);
        EXPECT_EQ(a.plays_first_neck(b), r.first) << r.octant << " " << r.bx << "," << r.bz;
    }
}

// Paired runs through the order driver: the neck fight (one of each part, one repeat count in 2..4, each
// other's id) and the suckling (the mother's feeding and the calf's drinking by a tenth of its hunger,
// which then falls to 0).
TEST_F(Giraffes, FightAndSuckleAsPairs) {
    UGiraffe& a = giraffe(10, 10);
    UGiraffe& b = giraffe(10, 12);
    a.heading.set_octant(0);
    b.heading.set_octant(4);
    a.set_partner(&b);
    b.set_partner(&a);
    a.set_task(neck_fight, 0);
    b.set_task(neck_fight, 0);
    for (int k = 0; k < 40 && (a.task.task || b.task.task); ++k) tick({&a, &b});
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(b.task.task, 0u);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_NE(played[0].order, played[1].order);
    EXPECT_EQ(played[0].repeats, played[1].repeats);
    EXPECT_GE(played[0].repeats, 2);
    EXPECT_LE(played[0].repeats, 4);
    for (const Played& p : played) EXPECT_EQ(p.other, p.unit == a.id ? b.id : a.id);

    played.clear();
    UGiraffe& young = giraffe(12, 10, calf);
    young.block.hungry_level = 47;
    a.set_partner(&young);
    young.set_partner(&a);
    a.set_task(feed_calf, 0);
    young.set_task(drink_milk, 0);
    for (int k = 0; k < 40 && (a.task.task || young.task.task); ++k) tick({&a, &young});
    EXPECT_EQ(a.task.task, 0u);
    EXPECT_EQ(young.task.task, 0u);
    ASSERT_EQ(played.size(), 2u);
    for (const Played& p : played) {
        EXPECT_EQ(p.order, p.unit == a.id ? "ORDER_GIRAFFE_FEED_CHILD" : "ORDER_GIRAFFE_DRINK_MILK");
        EXPECT_EQ(p.repeats, 4);
    }
    EXPECT_EQ(young.block.hungry_level, 0.0f);
    EXPECT_NE(young.block.animal_flags & UAnimal::flag_has_eaten, 0);
}

} // namespace
