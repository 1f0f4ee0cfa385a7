// The hippopotamus: its thirst in deep water, its walk into deep water and the minute it stores, grazing on
// grass only, the tusk fight's levels, the group roll of the enclosure's babies, the sunbathing rock, and
// its baby taken up from and set down beside the mother by her heading.
#include "animals/species/hippo.h"
#include "animals/species/species_steps.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "data/park/terrain_res.h"
#include "engine/misc.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/task_field.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace hippo_test {

constexpr uint32_t roll_task = 26;
enum Thing : int16_t { sun_rock = 1, thing_count = sun_rock };

// The test world (cage 1..5) with a pond in its rows 4..5 for the deep-water cases; terrain 1 is ground,
// terrain 2 grass (class 5).
class Hippos : public ::testing::Test {
protected:
    Hippos() {
        hippos = world.subspecies("Hippo", UHippo::factory_id);
        adult_model = world.model(hippos, 'F', 'A', {1, 1, 1});
        baby_model = world.model(hippos, 'M', 'B', {1, 1, 1});
        terrain_res.terrains.assign(2, TerrainInfo{});
        terrain_res.terrains[0].terrain_class = 1;
        terrain_res.terrains[1].terrain_class = UHippo::kind_grass;
        for (const char* n : {"ORDER_HIPPO_EAT_GRASS", "ORDER_HIPPO_FIGHT_WITH_TUSK1", "ORDER_HIPPO_FIGHT_WITH_TUSK2",
                              "ORDER_HIPPO_CARRY_BABY", "ORDER_HIPPO_RIDE_ADULT", "ORDER_HIPPO_UNCARRY_BABY",
                              "ORDER_HIPPO_UNRIDE_ADULT"})
            test::add_order(n, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        saved_walk_chance = unit_fwalkcha;
        misc.set_seed(97531);
    }
    ~Hippos() override {
        unit_fwalkcha = saved_walk_chance;
        terrain_res.terrains.clear();
        task_res.clear();
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    UHippo& hippo(int x, int z, bool adult = true) {
        auto& h = dynamic_cast<UHippo&>(world.add(world.record(adult ? adult_model : baby_model), x, z));
        h.block.is_adult = adult ? 1 : 0;
        return h;
    }
    void pond(int x1, int z1, int x2, int z2, float ground) {
        world.park.heights(x1, z1, x2, z2, ground).water(x1, z1, x2, z2, 0.0f);
        for (int x = x1; x <= x2; ++x)
            for (int z = z1; z <= z2; ++z) world.park.zoo.cell(x, z)->set_water_kind(water_pond);
    }
    void grass(int x, int z) {
        ZooCorner* c = world.park.zoo.corner(x, z);
        c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | 2);
    }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return a.orders[0].kind == OrderQueueEntry::built_in_order
                   ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                   : a.orders[0].order.definition->name;
    }
    static void pair(Unit& a, Unit& b, uint32_t task_a, uint32_t task_b) {
        a.set_task(task_a, 0);
        b.set_task(task_b, 0);
        a.set_partner(&b);
        b.set_partner(&a);
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t hippos = 0, adult_model = 0, baby_model = 0;
    float saved_walk_chance = 0;
};

// Standing in deep water below -20 quenches the thirst at the height update; at -20, or below it on dry
// ground, the thirst stays.
struct ThirstCase {
    const char* name;
    float ground;
    bool water;
    bool quenched;
};
const ThirstCase thirst_cases[] = {
    {"deep_water", -21.0f, true, true},
    {"at_the_line", -20.0f, true, false},
    {"dry_hollow", -21.0f, false, false},
};

class HippoThirst : public Hippos, public ::testing::WithParamInterface<ThirstCase> {};

TEST_P(HippoThirst, DeepWaterQuenchesTheThirst) {
    const ThirstCase& c = GetParam();
    if (c.water) pond(2, 4, 3, 5, c.ground);
    else world.park.heights(2, 4, 3, 5, c.ground);
    UHippo& h = hippo(2, 4);
    h.block.thirsty_level = 70;
    h.update_height();
    EXPECT_EQ(h.height, c.ground);
    EXPECT_EQ(h.block.thirsty_level, c.quenched ? 0.0f : 70.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, HippoThirst, ::testing::ValuesIn(thirst_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The walk goes into deep water (within the task's count of cells when it gives one); a completed walk
// stores the clock's minute of the day.
TEST_F(Hippos, WalksIntoDeepWaterAndKeepsTheMinute) {
    pond(1, 4, 5, 5, -40.0f);
    UHippo& h = hippo(1, 1);
    for (int range : {0, 5}) {
        h.set_task(hippo_task::walk_around, range);
        h.process_task();
        ASSERT_EQ(running(h), "UNIT_ORDER_MOVE") << range;
        const UnitOrder& move = h.orders[0].unit_order;
        EXPECT_GE(move.z, 4);
        if (range) {
            EXPECT_LE(std::abs(move.x - 1), range);
            EXPECT_LE(std::abs(move.z - 1), range);
        }
        world.clock.minute = 615.5f;
        test::AnimalWorld::finish_order(h, 1);
        EXPECT_EQ(h.task.task, 0u);
        EXPECT_EQ(h.last_walk_minute, 615.5f);
        EXPECT_EQ(h.task_field(TaskField::last_walk_minute), 615.5f);
    }
    pond(1, 4, 5, 5, -10.0f); // water, but not deep
    h.set_task(hippo_task::walk_around, 0);
    h.process_task();
    EXPECT_EQ(h.order_count, 0);
    EXPECT_EQ(h.task.task, 0u);
}

// Grazing finds grass only on its cage's cells; without grass the step fails, and the chance FWALKCHA
// decides between a walk about and the end. A completed grazing stills the hunger, an interrupted one not.
struct GrazeCase {
    const char* name;
    bool grass_in_cage;
    float walk_chance;
    uint32_t state_after; // after the search step
    int16_t order_result = 1;
};
const GrazeCase graze_cases[] = {
    {"grass", true, 0.0f, 523},
    {"grass_interrupted", true, 0.0f, 523, 0},
    {"no_grass_walks", false, 100.0f, 524},
    {"no_grass_ends", false, 0.0f, 525},
};

class HippoGraze : public Hippos, public ::testing::WithParamInterface<GrazeCase> {};

TEST_P(HippoGraze, GrazesOnGrassOfItsCage) {
    const GrazeCase& c = GetParam();
    unit_fwalkcha = c.walk_chance;
    grass(10, 10); // outside the cage: never grazed
    if (c.grass_in_cage) grass(4, 2);
    UHippo& h = hippo(1, 1);
    h.block.hungry_level = 70;
    h.set_task(hippo_task::eat_grass, 0);
    h.process_task();
    h.process_task();
    EXPECT_EQ(h.task.state, c.state_after);
    if (!c.grass_in_cage) {
        EXPECT_EQ(h.order_count, 0);
        EXPECT_EQ(h.block.hungry_level, 70.0f);
        return;
    }
    ASSERT_EQ(running(h), "ORDER_HIPPO_EAT_GRASS");
    const Order& o = h.orders[0].order;
    EXPECT_LE(std::abs(o.x - 4) + std::abs(o.z - 2), 10);
    EXPECT_GE(o.para1, 2);
    EXPECT_LE(o.para1, 4);
    test::AnimalWorld::finish_order(h, c.order_result);
    EXPECT_EQ(h.task.state, 525u);
    // Only a completed grazing stills the hunger.
    EXPECT_EQ(h.block.hungry_level, c.order_result ? 0.0f : 70.0f);
    EXPECT_EQ((h.block.animal_flags & UAnimal::flag_has_eaten) != 0, c.order_result != 0);
}

INSTANTIATE_TEST_SUITE_P(Table, HippoGraze, ::testing::ValuesIn(graze_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tusk fight raises the issuer's own levels from both fighters' fierceness and strength (each capped at
// 100), leaves the partner's alone, and calms it by 10 when the fight completes, never below 0.
TEST_F(Hippos, TheTuskFightRaisesTheIssuersLevels) {
    SubspeciesInfo& s = *species_res.get_subspecies(hippos);
    s.angry_attacked_attacker_fierceness = 0.5f;
    s.angry_attacked_fierceness = 0.1f;
    s.injured_attacked_attacker_strength = 0.2f;
    s.injured_attacked_strength = 0.7f;
    s.scared_attacked_attacker_fierceness = 0.3f;
    s.scared_attacked_fierceness = 0.2f;
    struct Case {
        float own_strength, partner_strength, angry_before, angry_after_fight, angry_after_end;
        float injured_after;
    };
    // Own fierceness 40, the partner's 60: angry += 0.5 × 60 + 0.1 × 40 = 34; scared += 0.3 × 60 + 60 × 0.2 = 30.
    const Case cases[] = {
        {50, 80, 0, 34, 24, 21},  // injury: the larger of 16 and 30 × 0.7
        {50, 40, 90, 100, 90, 8}, // capped; the strength difference is negative: 0.2 × 40
        {50, 80, -30, 4, 0, 21},  // the calming stops at 0
    };
    for (const Case& c : cases) {
        UHippo& a = hippo(1, 1);
        UHippo& b = hippo(3, 3);
        a.block.fierceness = 40;
        b.block.fierceness = 60;
        a.block.strength = c.own_strength;
        b.block.strength = c.partner_strength;
        a.block.angry_level = c.angry_before;
        pair(a, b, hippo_task::fight_with_tusk, hippo_task::fight_with_tusk);
        a.task.state = b.task.state = 541;
        a.process_task();
        ASSERT_EQ(running(a), "ORDER_HIPPO_FIGHT_WITH_TUSK1");
        ASSERT_EQ(running(b), "ORDER_HIPPO_FIGHT_WITH_TUSK2");
        EXPECT_FLOAT_EQ(a.block.angry_level, c.angry_after_fight);
        EXPECT_FLOAT_EQ(a.block.injured_level, c.injured_after);
        EXPECT_FLOAT_EQ(a.block.scared_level, 30.0f);
        EXPECT_EQ(b.block.angry_level, 0.0f);
        EXPECT_EQ(b.block.injured_level, 0.0f);
        test::AnimalWorld::finish_order(a, 1);
        EXPECT_FLOAT_EQ(a.block.angry_level, c.angry_after_end);
        EXPECT_EQ(a.task.state, 542u);
        unit_array.remove(a.id);
        unit_array.remove(b.id);
    }
}

// The group roll: the cage's baby hippos roll toward the leader's spot with it; adults are never drawn in;
// with no baby the leader rolls alone.
TEST_F(Hippos, TheBabiesRollWithTheLeader) {
    for (int babies : {2, 0}) {
        UHippo& leader = hippo(1, 1);
        UHippo& other_adult = hippo(3, 1);
        std::vector<UHippo*> young;
        for (int k = 0; k < babies; ++k) young.push_back(&hippo(1 + 2 * k, 4, false));
        leader.set_task(hippo_task::group_roll, 0);
        leader.process_task();
        ASSERT_EQ(leader.task.task, roll_task) << babies;
        const int32_t spot = leader.task.parameter;
        EXPECT_NE(spot, 0);
        EXPECT_EQ(leader.saved_task_count, 1) << "the group roll waits under the roll";
        EXPECT_EQ(other_adult.task.task, 0u);
        for (UHippo* y : young) {
            EXPECT_EQ(y->task.task, roll_task);
            EXPECT_EQ(y->task.parameter, spot);
        }
        for (UHippo* h : young) unit_array.remove(h->id);
        unit_array.remove(leader.id);
        unit_array.remove(other_adult.id);
    }
}

// The sunbathing rock of its cage, for 4 to 14 seconds in whole seconds; none in the cage: the task ends.
TEST_F(Hippos, LiesOnASunbathingRockForWholeSeconds) {
    test::ItemCatalogueBuilder items(320, thing_count, item_type_ground);
    ItemInfo& rock = items.item(sun_rock, "SUNROCK", 9, UHippo::sun_rock_type, 1, 1);
    test::set_interact_groups(rock, {{{"USE_SUNBROCK_HIPPO", 1, 0}}});
    rock.min_ground_height = -1000.0f;
    rock.max_ground_height = 1000.0f;
    UHippo& h = hippo(1, 1);
    h.set_task(hippo_task::lie_on_sunbathing_rock, 0);
    h.process_task();
    EXPECT_EQ(h.task.task, 0u) << "no rock";
    Item* it = item_array.item(item_array.add(world.park.index, sun_rock, 0, 3, 3));
    world.park.zoo.register_item(it);
    for (int k = 0; k < 6; ++k) {
        h.set_task(hippo_task::lie_on_sunbathing_rock, 0);
        h.process_task();
        ASSERT_EQ(running(h), "UNIT_ORDER_HIPPO_LIE_ON_SUN_ROCK");
        const UnitOrder& o = h.orders[0].unit_order;
        EXPECT_EQ(o.item, it->id);
        EXPECT_EQ(o.para1 % 1000, 0);
        EXPECT_GE(o.para1, 4000);
        EXPECT_LE(o.para1, 14000);
        EXPECT_EQ(h.reservation_count, 1);
        test::AnimalWorld::finish_order(h, 1);
        EXPECT_EQ(h.task.task, 0u);
        EXPECT_EQ(h.reservation_count, 0);
    }
}

// The hippo's own placements: the baby walks to its pick-up square at once from the mother's heading; the
// set-down square differs from it.
struct PlaceCase {
    const char* name;
    int octant;
    int pick_x, pick_z, pick_facing;
    int down_x, down_z, down_facing;
};
// Mother of size 1 at (2, 2), baby of size 1.
const PlaceCase place_cases[] = {
    {"north", 0, 2, 3, 6, 3, 3, 2},
    {"east", 2, 1, 2, 0, 1, 3, 4},
    {"south", 4, 2, 1, 2, 3, 1, 6},
    {"west", 6, 3, 2, 4, 3, 1, 0},
};

class HippoPlace : public Hippos, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(HippoPlace, TheBabyIsTakenUpAndSetDownBesideItsMother) {
    const PlaceCase& c = GetParam();
    UHippo& mother = hippo(2, 2);
    UHippo& baby = hippo(4, 4, false);
    mother.heading.set_octant(c.octant);
    pair(mother, baby, hippo_task::carry_baby, hippo_task::ride_adult);
    baby.process_task();
    baby.process_task(); // at once, the mother still at her first step
    ASSERT_EQ(running(baby), "UNIT_ORDER_MOVE");
    EXPECT_EQ(baby.orders[0].unit_order.x, c.pick_x);
    EXPECT_EQ(baby.orders[0].unit_order.z, c.pick_z);
    EXPECT_EQ(baby.orders[0].unit_order.para2, c.pick_facing);
    baby.set_cell_position(c.pick_x, c.pick_z);
    test::AnimalWorld::finish_order(baby, 1);
    mother.task.state = 550;
    mother.process_task();
    ASSERT_EQ(running(mother), "ORDER_HIPPO_CARRY_BABY");
    test::AnimalWorld::finish_order(mother, 1);
    EXPECT_EQ(baby.attach_owner(), &mother);
    EXPECT_EQ(baby.get_condition(), UHippo::cond_riding_adult);
    EXPECT_EQ(baby.task_field(TaskField::hippo_is_riding_adult), 1.0f);
    EXPECT_EQ(mother.task_field(TaskField::hippo_is_carrying_baby), 1.0f);

    mother.set_task(hippo_task::uncarry_baby, 0);
    mother.process_task();
    mother.process_task();
    mother.process_task();
    EXPECT_EQ(baby.cell_x, c.down_x);
    EXPECT_EQ(baby.cell_z, c.down_z);
    EXPECT_EQ(baby.heading.get_octant(), c.down_facing);
    EXPECT_EQ(baby.task.task, hippo_task::unride_adult);
    EXPECT_EQ(running(baby), "ORDER_HIPPO_UNRIDE_ADULT");
    EXPECT_EQ(mother.task_field(TaskField::hippo_is_carrying_baby), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, HippoPlace, ::testing::ValuesIn(place_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace hippo_test
