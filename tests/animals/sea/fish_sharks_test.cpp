// The fish classes: the two without tasks (one held within the water column under it, the other within the
// fixed fish heights, and their records: twelve bytes; sixteen with the fourth word 65, 0), and the white
// shark, sailfish and sawfish: fixed heights, swims and displays in their tank, the shark's at the water
// surface, Shift-moves cycling their demonstration tasks, and their records.
#include "tests/animals/species_fixture.h"

#include "animals/sea/eel_fish.h"
#include "animals/sea/fish_sharks.h"
#include "animals/sea/manta_ray.h"
#include "animals/species/amphibious.h"
#include "animals/species/species_steps.h"
#include "data/living/model_species_res.h"
#include "engine/files/file.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/unit_order_names.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fish_sharks_test {

using species_fixture::SpeciesWorld;

class TasklessFish : public SpeciesWorld {
protected:
    template <class C>
    C& fish(int x, int z) {
        const uint16_t sub = world.subspecies("Fish", C::factory_id);
        return dynamic_cast<C&>(world.add(world.record(world.model(sub, 'F', 'A', {1, 1, 1})), x, z));
    }
    // Puts the one-cell fish over cell (x, z).
    static void over(Unit& u, int x, int z) {
        u.x = static_cast<float>(x * 32 + 16);
        u.z = static_cast<float>(z * 32 + 16);
    }
};

// The water column: a pool cell (2, 8) with its bottom at -300 and the surface at -20 holds the fish
// between the two; over the dry paddock, over a cell at water level 0 or at the no-water level, and over a
// cell whose bottom is at or above its surface, the height stays as it is. The BSHARK class keeps the same
// column.
TEST_F(TasklessFish, TheColumnFishKeepsWithinTheWaterUnderIt) {
    world.park.heights(2, 8, 2, 8, -300.0f);
    world.park.water(2, 8, 2, 8, -20.0f);
    world.park.heights(4, 9, 4, 9, 10.0f);
    world.park.water(4, 9, 4, 9, 0.0f);
    world.park.heights(1, 10, 1, 10, -300.0f);
    world.park.heights(14, 10, 14, 10, -300.0f);
    world.park.zoo.cell(1, 10)->set_water_level(0);
    world.park.zoo.cell(14, 10)->set_water_level(static_cast<uint16_t>(zoo_no_water_level));
    struct Row {
        int x, z;
        float given, kept;
    };
    for (UAnimal* f : {static_cast<UAnimal*>(&fish<USpecies40>(9, 2)), static_cast<UAnimal*>(&fish<UBShark>(11, 4))}) {
        for (Row r : {Row{2, 8, 0.0f, -20.0f}, Row{2, 8, -500.0f, -300.0f}, Row{2, 8, -150.0f, -150.0f},
                      Row{2, 2, 75.0f, 75.0f}, Row{4, 9, -500.0f, -500.0f}, Row{10, 3, -150.0f, -100.0f},
                      Row{1, 10, -500.0f, -500.0f}, Row{14, 10, 600.0f, 600.0f}}) {
            over(*f, r.x, r.z);
            f->height = r.given;
            f->update_height();
            EXPECT_FLOAT_EQ(f->height, r.kept) << f->species() << " " << r.x << "," << r.z << " " << r.given;
        }
    }
}

// The others hold the fixed fish heights wherever they are, above the water surface too.
TEST_F(TasklessFish, TheOthersKeepTheFishHeights) {
    UAnimal* each[] = {&fish<USpecies43>(9, 2), &fish<UHShark>(10, 2), &fish<UMantaRay>(11, 2),
                       &fish<UEel>(12, 2),      &fish<UOarfish>(9, 4), &fish<UOceanF>(10, 4)};
    for (UAnimal* f : each)
        for (auto [given, kept] : {std::pair{500.0f, 448.0f},
                                   {448.0f, 448.0f},
                                   {-1000.0f, -960.0f},
                                   {-960.0f, -960.0f},
                                   {-30.0f, -30.0f},
                                   {200.0f, 200.0f}}) {
            f->height = given;
            f->update_height();
            EXPECT_FLOAT_EQ(f->height, kept) << f->species() << " " << given;
        }
}

// Twelve bytes for the column fish, sixteen with 65, 0 at the end for the other; both read back.
TEST_F(TasklessFish, EachSavesItsRecord) {
    test::TempGameDir dir;
    USpecies40& column = fish<USpecies40>(9, 2);
    USpecies43& other = fish<USpecies43>(10, 3);
    column.words = {1, 2, 3};
    other.words = {4, 5, 6};
    struct Row {
        USeaSpecies* fish;
        int factory;
        std::string tail;
    };
    const Row rows[] = {
        {&column, USpecies40::factory_id, std::string("\x0C\x00\x01\0\0\0\x02\0\0\0\x03\0\0\0", 14)},
        {&other, USpecies43::factory_id, std::string("\x10\x00\x04\0\0\0\x05\0\0\0\x06\0\0\0\x41\0\0\0", 18)},
    };
    for (const Row& r : rows) {
        {
            File file;
            ASSERT_TRUE(file.create("F.SAV", 0, 1));
            ASSERT_TRUE(r.fish->write(file));
        }
        const std::string all = dir.read("F.SAV");
        ASSERT_GE(all.size(), r.tail.size());
        EXPECT_EQ(all.substr(all.size() - r.tail.size()), r.tail) << r.factory;
        EXPECT_EQ(UAnimal::species_piece_size(r.factory), r.tail.size() - 2);
        File in;
        ASSERT_TRUE(in.open("F.SAV", 0, 1));
        std::unique_ptr<Unit> back(unit_makers.species[r.factory]());
        auto* fish_back = dynamic_cast<USeaSpecies*>(back.get());
        ASSERT_NE(fish_back, nullptr);
        auto* other_back = dynamic_cast<USpecies43*>(fish_back);
        if (other_back) other_back->extra_value = 0;
        ASSERT_TRUE(fish_back->read(in));
        EXPECT_EQ(fish_back->words, r.fish->words);
        if (other_back) {
            EXPECT_EQ(other_back->extra_value, 65);
            EXPECT_EQ(other_back->extra_pad, 0);
        }
    }
}

class TankFish : public TasklessFish {
protected:
    TankFish() {
        orders({"ORDER_SAILFISH_RUSH", "ORDER_SAILFISH_BREACH", "ORDER_WSHARK_BREACH", "ORDER_WSHARK_ATTACK",
                "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"});
    }
    // A marine fish of the class at cell (x, z).
    template <class C>
    C& swimmer(int x, int z) {
        uint16_t& sub = subs[C::factory_id];
        if (!sub) {
            sub = world.subspecies("Fish", C::factory_id);
            models[C::factory_id] = world.model(sub, 'F', 'A', {1, 1, 1});
            model_species_res.get(models[C::factory_id])->marine = 1;
        }
        return dynamic_cast<C&>(world.add(world.record(models[C::factory_id]), x, z));
    }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                           : a.orders[0].order.definition->name;
    }
    static bool in_tank(int x, int z) { return x >= 8 && x <= 13 && z >= 1 && z <= 6; }
    uint16_t subs[64] = {};
    uint16_t models[64] = {};
};

// Their heights come from their orders only, held within -960..448.
TEST_F(TankFish, TheyKeepTheFishHeights) {
    for (UTankFish* f :
         {static_cast<UTankFish*>(&swimmer<UWShark>(9, 2)), static_cast<UTankFish*>(&swimmer<USailfish>(10, 3)),
          static_cast<UTankFish*>(&swimmer<USawfish>(11, 4))})
        for (auto [given, kept] : {std::pair{500.0f, 448.0f}, {-1000.0f, -960.0f}, {-30.0f, -30.0f}}) {
            f->height = given;
            f->update_height();
            EXPECT_FLOAT_EQ(f->height, kept) << given;
        }
}

// Swims and the sailfish's displays go to a point of the tank; the shark's displays play at the surface
// plus its list's water_delta. Each ends through its last step.
struct SwimCase {
    const char* name;
    int factory;
    uint32_t task;
    const char* order;
    int height; // of a surface display
};
const SwimCase swim_cases[] = {
    {"sailfish_walk", USailfish::factory_id, fish_task::sailfish_walk_around, "UNIT_ORDER_MOVE", -999},
    {"sawfish_walk", USawfish::factory_id, fish_task::sawfish_walk_around, "UNIT_ORDER_MOVE", -999},
    {"shark_walk", UWShark::factory_id, fish_task::wshark_walk_around, "UNIT_ORDER_MOVE", -999},
    {"sailfish_rush", USailfish::factory_id, fish_task::sailfish_rush, "ORDER_SAILFISH_RUSH", -999},
    {"sailfish_breach", USailfish::factory_id, fish_task::sailfish_breach, "ORDER_SAILFISH_BREACH", -999},
    {"shark_breach", UWShark::factory_id, fish_task::wshark_breach, "ORDER_WSHARK_BREACH", 12},
    {"shark_attack", UWShark::factory_id, fish_task::wshark_attack, "ORDER_WSHARK_ATTACK", 0},
};

class TankFishSwim : public TankFish, public ::testing::WithParamInterface<SwimCase> {};

TEST_P(TankFishSwim, GoesToAPointOfItsTank) {
    const SwimCase& c = GetParam();
    UTankFish& f = c.factory == UWShark::factory_id     ? static_cast<UTankFish&>(swimmer<UWShark>(9, 2))
                   : c.factory == USailfish::factory_id ? static_cast<UTankFish&>(swimmer<USailfish>(9, 2))
                                                        : static_cast<UTankFish&>(swimmer<USawfish>(9, 2));
    task_list(subs[c.factory], "task_code UNIT_TASK_WSHARK_BREACH\npriority 1\nfrequency 0\nwater_delta 12\n");
    f.set_task(c.task, 0);
    f.process_task();
    f.process_task();
    ASSERT_EQ(running(f), c.order);
    const bool built = built_in(f);
    const int x = built ? f.orders[0].unit_order.x : f.orders[0].order.x;
    const int z = built ? f.orders[0].unit_order.z : f.orders[0].order.z;
    EXPECT_TRUE(in_tank(x, z)) << x << "," << z;
    if (!built) {
        EXPECT_EQ(f.orders[0].order.value, c.height);
    }
    test::AnimalWorld::finish_order(f, 0);
    f.process_task();
    EXPECT_EQ(f.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, TankFishSwim, ::testing::ValuesIn(swim_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A rush with no point to reach (the sailfish is in no tank) gives no order and ends on its third tick.
TEST_F(TankFish, ARushWithNowhereToGoEndsOnItsThirdTick) {
    USailfish& f = swimmer<USailfish>(2, 2);
    f.set_task(fish_task::sailfish_rush, 0);
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_EQ(f.task.task, fish_task::sailfish_rush) << tick;
        f.process_task();
        EXPECT_EQ(f.order_count, 0);
    }
    EXPECT_EQ(f.task.task, 0u);
}

// Shift-moves: the shark cycles its surface displays, the sailfish always rushes, the sawfish has none.
TEST_F(TankFish, AShiftMoveCyclesTheDemonstrationTasks) {
    std::vector<uint32_t> shark_cycle;
    for (uint32_t t = 452; t <= 458; ++t) shark_cycle.push_back(t);
    shark_cycle.push_back(452);
    struct Row {
        UAnimal* animal;
        std::vector<uint32_t> tasks;
    };
    const Row rows[] = {{&swimmer<UWShark>(9, 2), shark_cycle}, {&swimmer<USailfish>(11, 2), {426, 426}}};
    RtsMoveArgs move;
    move.x = 12, move.z = 5, move.modifiers = 1;
    for (const Row& r : rows)
        for (size_t k = 0; k < r.tasks.size(); ++k) {
            ASSERT_EQ(r.animal->on_event(go_event_rts_move, &move), 1) << k;
            EXPECT_EQ(r.animal->task.task, r.tasks[k]) << k;
        }
    USawfish& saw = swimmer<USawfish>(11, 4);
    saw.on_event(go_event_rts_move, &move);
    EXPECT_TRUE(saw.task.task < 424 || saw.task.task > 459) << saw.task.task;
}

// Their records: the three words in twelve bytes.
TEST_F(TankFish, EachSavesItsTwelveBytes) {
    test::TempGameDir dir;
    for (int factory : {UWShark::factory_id, USailfish::factory_id, USawfish::factory_id}) {
        std::unique_ptr<Unit> made(unit_makers.species[factory]());
        auto* f = dynamic_cast<UTankFish*>(made.get());
        ASSERT_NE(f, nullptr) << factory;
        EXPECT_EQ(UAnimal::species_piece_size(factory), UWaterSpecies::record_size);
        UTankFish& placed = factory == UWShark::factory_id     ? static_cast<UTankFish&>(swimmer<UWShark>(9, 2))
                            : factory == USailfish::factory_id ? static_cast<UTankFish&>(swimmer<USailfish>(9, 3))
                                                               : static_cast<UTankFish&>(swimmer<USawfish>(9, 4));
        placed.words = {0x01020304u, 0, 0xFFFFFFFFu};
        {
            File file;
            ASSERT_TRUE(file.create("T.SAV", 0, 1));
            ASSERT_TRUE(placed.write(file));
        }
        const std::string all = dir.read("T.SAV");
        EXPECT_EQ(all.substr(all.size() - 14), std::string("\x0C\x00\x04\x03\x02\x01\0\0\0\0\xFF\xFF\xFF\xFF", 14));
        File in;
        ASSERT_TRUE(in.open("T.SAV", 0, 1));
        ASSERT_TRUE(f->read(in));
        EXPECT_EQ(f->words, placed.words);
    }
}

} // namespace fish_sharks_test
