// The deer: its saved record, the fright after lightning (across midnight), the weather's shelter by
// subspecies, leaps by count, grazing on grass corners, and the suckling, licking and play fight as pairs.
#include "animals/species/deer.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/living/species_res.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/task_res.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t leap = 93, graze = 94, feed_fawn = 98, drink_milk = 99, fight = 100, lick_fawn = 101,
                   being_licked = 102, shelter = 29, walk_to_other = 542;

// Deer of one cell in the small cage (1..5); subspecies 11 (the last made) is the one that ignores rain.
class Deer : public ::testing::Test {
protected:
    Deer() {
        for (int k = 1; k <= 11; ++k) subspecies = world.subspecies(k == 11 ? "Elk" : "Deer", UDeer::factory_id);
        plain = world.model(1, 'F', 'A', {1, 1, 1});
        fawn = world.model(1, 'F', 'B', {1, 1, 1});
        rain_proof = world.model(11, 'F', 'A', {1, 1, 1});
        terrain_res.terrains.assign(5, TerrainInfo{});
        terrain_res.terrains[0].terrain_class = 2;
        terrain_res.terrains[4].terrain_class = 5; // id 5: grass
        for (const char* order :
             {"ORDER_DEER_LEAP", "ORDER_DEER_EAT_GRASS", "ORDER_FEED_CHILD", "ORDER_DRINK_MILK", "ORDER_PLAY_FIGHT1",
              "ORDER_PLAY_FIGHT2", "ORDER_DEER_LICK_CHILD", "ORDER_DEER_LICKED_BY_MOM"})
            test::add_order(order, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
        saved_walk_chance = unit_fwalkcha;
    }
    ~Deer() override {
        unit_fwalkcha = saved_walk_chance;
        terrain_res.terrains.clear();
        task_res.clear();
        order_res.deinit();
        animation_res.deinit();
    }
    UDeer& deer(int x, int z, uint16_t model = 0) {
        return dynamic_cast<UDeer&>(world.add(world.record(model ? model : plain), x, z));
    }
    void paint(int x, int z, uint8_t terrain) {
        ZooCorner* c = world.park.zoo.corner(x, z);
        c->flags = static_cast<uint8_t>((c->flags & ~ZooCorner::terrain_mask) | terrain);
    }
    static std::string order_name(const Unit& a) {
        if (!a.order_count) return "";
        if (a.orders[0].kind == OrderQueueEntry::built_in_order) return "built-in";
        return a.orders[0].order.definition->name;
    }
    void tick(std::initializer_list<UAnimal*> group) {
        for (UAnimal* a : group) {
            if (a->task.task == walk_to_other) {
                a->end_task(a->meeting.leader ? 1 : 2);
                continue;
            }
            if (a->order_count) {
                test::AnimalWorld::finish_order(*a, 1);
                continue;
            }
            a->process_task();
            for (UAnimal* b : group)
                if (b->order_count && b->orders[0].kind != OrderQueueEntry::built_in_order)
                    played.push_back({b->id, order_name(*b), b->orders[0].order.para1,
                                      static_cast<int16_t>(b->orders[0].order.para2)});
        }
    }

    struct Played {
        int unit;
        std::string order;
        uint16_t p4;
        int16_t p5;
    };
    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t subspecies = 0, plain = 0, fawn = 0, rain_proof = 0;
    float saved_walk_chance = 0;
    std::vector<Played> played;
};

TEST_F(Deer, TheFrightIsSavedAfterTheAnimal) {
    test::TempGameDir dir;
    UDeer& d = deer(2, 2);
    EXPECT_EQ(d.fright_minute, -1.0f);
    {
        File file;
        ASSERT_TRUE(file.create("D.SAV", 0, 1));
        ASSERT_TRUE(d.write(file));
    }
    const std::string all = dir.read("D.SAV");
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all.substr(all.size() - 4), std::string("\x00\x00\x80\xBF", 4));
    EXPECT_EQ(UAnimal::species_piece_size(UDeer::factory_id), UDeer::record_size);
    File in;
    ASSERT_TRUE(in.open("D.SAV", 0, 1));
    UDeer back;
    back.fright_minute = 3.0f;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.fright_minute, -1.0f);
}

// The fright: excited for 20 game minutes after the lightning, across midnight; cleared by the tick once
// more than 20 have passed; never without lightning; a sick deer stays sick.
TEST_F(Deer, LightningFrightensForTwentyGameMinutes) {
    UDeer& d = deer(2, 2);
    d.block.stamina = 100;
    struct {
        float fright, now;
        bool sick;
        int16_t condition;
        float after_tick;
    } rows[] = {{-1.0f, 600.0f, false, 0, -1.0f},   {1430.0f, 1435.0f, false, 4, 1430.0f},
                {1430.0f, 9.0f, false, 4, 1430.0f}, {1430.0f, 10.0f, false, 0, 1430.0f},
                {1430.0f, 11.0f, false, 0, -1.0f},  {600.0f, 619.0f, false, 4, 600.0f},
                {600.0f, 610.0f, true, 7, 600.0f}};
    for (const auto& r : rows) {
        d.fright_minute = r.fright;
        d.block.health = r.sick ? 3 : 1;
        world.clock.minute = r.now;
        const int16_t c = d.get_condition();
        if (r.condition == 0) {
            EXPECT_NE(c, 4) << r.fright << " at " << r.now;
        } else {
            EXPECT_EQ(c, r.condition) << r.fright << " at " << r.now;
        }
        d.process_derived();
        EXPECT_EQ(d.fright_minute, r.after_tick) << r.fright << " at " << r.now;
    }

    // The lightning itself: the fright starts even when the gate refuses the leap.
    world.clock.minute = 700.0f;
    d.fright_minute = -1.0f;
    d.set_task(0, 0);
    EXPECT_EQ(d.on_event(go_event_lightning, nullptr), 1);
    EXPECT_EQ(d.task.task, leap);
    EXPECT_EQ(d.fright_minute, 700.0f);
    d.set_task(0, 0);
    d.inside_item = 3;
    world.clock.minute = 710.0f;
    EXPECT_EQ(d.on_event(go_event_lightning, nullptr), 0);
    EXPECT_EQ(d.fright_minute, 710.0f);
}

// Snow shelters every deer; rain shelters all but subspecies 11.
TEST_F(Deer, TheWeatherSendsItToShelter) {
    UDeer& d = deer(2, 2);
    UDeer& elk = deer(4, 4, rain_proof);
    struct {
        UDeer* who;
        uint32_t event;
        int32_t handled;
        uint32_t task;
    } rows[] = {{&d, go_event_start_rain, 1, shelter},
                {&d, go_event_start_snow, 1, shelter},
                {&elk, go_event_start_rain, 0, 0},
                {&elk, go_event_start_snow, 1, shelter}};
    for (const auto& r : rows) {
        r.who->set_task(0, 0);
        EXPECT_EQ(r.who->on_event(r.event, nullptr), r.handled) << r.who->block.subspecies << " " << r.event;
        EXPECT_EQ(r.who->task.task, r.task) << r.who->block.subspecies << " " << r.event;
        if (r.task) {
            EXPECT_EQ(r.who->task.parameter, -1);
        }
    }
}

// Leaps by the count: 0 and 1 leap once, 3 three times; every leap follows a run.
TEST_F(Deer, LeapsAsOftenAsItsCount) {
    UDeer& d = deer(2, 2);
    for (auto [count, leaps] : {std::pair{0, 1}, {1, 1}, {3, 3}}) {
        played.clear();
        d.set_task(leap, count);
        for (int k = 0; k < 30 && d.task.task; ++k) tick({&d});
        EXPECT_EQ(d.task.task, 0u);
        EXPECT_EQ(static_cast<int>(played.size()), leaps) << count;
        for (const Played& p : played) EXPECT_EQ(p.order, "ORDER_DEER_LEAP");
    }
}

// Grazing goes to a grass corner of its cage and then walks about; without grass it walks about by chance.
TEST_F(Deer, GrazesOnTheGrassOfItsCage) {
    UDeer& d = deer(1, 1);
    unit_fwalkcha = -1.0f;
    d.set_task(graze, 0);
    d.process_task();
    d.process_task();
    EXPECT_EQ(d.order_count, 0);
    EXPECT_EQ(d.task.state, 340u);

    paint(4, 4, 5);
    paint(7, 7, 5); // outside the cage
    d.set_task(graze, 0);
    d.process_task();
    d.process_task();
    ASSERT_EQ(order_name(d), "ORDER_DEER_EAT_GRASS");
    EXPECT_GE(d.orders[0].order.x, 1);
    EXPECT_LE(d.orders[0].order.x, 5);
    test::AnimalWorld::finish_order(d, 1);
    EXPECT_EQ(d.task.state, 339u); // then it walks about
}

// The pairs through the order driver: the suckling (a tenth of the fawn's larger need for both, the fawn fed
// at the end), the licking (the mother's count, each other's id) and the play fight (each other's id in p4).
TEST_F(Deer, SucklesLicksAndFightsAsPairs) {
    UDeer& mother = deer(2, 2);
    UDeer& young = deer(4, 2, fawn);
    mother.set_partner(&young);
    young.set_partner(&mother);
    young.block.hungry_level = 30;
    young.block.thirsty_level = 62;
    mother.set_task(feed_fawn, 0);
    young.set_task(drink_milk, 0);
    for (int k = 0; k < 30 && (mother.task.task || young.task.task); ++k) tick({&mother, &young});
    ASSERT_EQ(played.size(), 2u);
    for (const Played& p : played) {
        EXPECT_EQ(p.order, p.unit == mother.id ? "ORDER_FEED_CHILD" : "ORDER_DRINK_MILK");
        EXPECT_EQ(p.p4, 6);
        EXPECT_EQ(p.p5, p.unit == mother.id ? -1 : mother.id);
    }
    EXPECT_EQ(young.block.hungry_level, 0.0f);
    EXPECT_EQ(young.block.thirsty_level, 0.0f);

    played.clear();
    mother.set_partner(&young);
    young.set_partner(&mother);
    mother.set_task(lick_fawn, 3);
    young.set_task(being_licked, 0);
    for (int k = 0; k < 30 && (mother.task.task || young.task.task); ++k) tick({&mother, &young});
    ASSERT_EQ(played.size(), 2u);
    for (const Played& p : played) {
        EXPECT_EQ(p.order, p.unit == mother.id ? "ORDER_DEER_LICK_CHILD" : "ORDER_DEER_LICKED_BY_MOM");
        EXPECT_EQ(p.p4, 3);
        EXPECT_EQ(p.p5, p.unit == mother.id ? young.id : mother.id);
    }

    played.clear();
    mother.set_partner(&young);
    young.set_partner(&mother);
    mother.set_task(fight, 0);
    young.set_task(fight, 0);
    for (int k = 0; k < 30 && (mother.task.task || young.task.task); ++k) tick({&mother, &young});
    ASSERT_EQ(played.size(), 2u);
    EXPECT_NE(played[0].order, played[1].order);
    for (const Played& p : played) EXPECT_EQ(p.p4, p.unit == mother.id ? young.id : mother.id);
    EXPECT_EQ(mother.task.task, 0u);
    EXPECT_EQ(young.task.task, 0u);
}

} // namespace
