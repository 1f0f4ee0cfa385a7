// The sea lion, sea otter, turtle and walrus: the display at the water surface of their tank (at a
// commanded cell only inside the tank, the height the surface plus the list's water_delta), the run around
// a cell, the displays where they stand, the play fight, Shift-moves cycling their demonstration tasks,
// their records and the walrus's skin.
#include "tests/animals/species_fixture.h"

#include "animals/species/amphibious.h"
#include "animals/species/species_steps.h"
#include "data/living/model_species_res.h"
#include "engine/files/file.h"
#include "tests/support/platform/test_env.h"
#include "units/orders/unit_order_names.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace amphibious_test {

using species_fixture::SpeciesWorld;

class Amphibious : public SpeciesWorld {
protected:
    Amphibious() {
        orders({"ORDER_SEALION_ROLL", "ORDER_SEALION_SLEEP", "ORDER_SEALION_SCRATCH_HEAD", "ORDER_SEALION_ROLL_LAND",
                "ORDER_SEALION_THEATS", "ORDER_SEAOTTER_LIE_DOWN", "ORDER_SEAOTTER_LIE_BACK_SCRATCH",
                "ORDER_TURTLE_BREATHE", "ORDER_TURTLE_ROLL", "ORDER_TURTLE_SLEEP", "ORDER_WALRUS_ROLL",
                "ORDER_WALRUS_RUB", "ORDER_WALRUS_SCRATCH_HEAD", "ORDER_PLAY_FIGHT1", "ORDER_PLAY_FIGHT2"});
    }
    template <class C>
    C& animal(int x, int z) {
        uint16_t& sub = subs[C::factory_id];
        if (!sub) {
            sub = world.subspecies("Amphibian", C::factory_id);
            models[C::factory_id] = world.model(sub, 'F', 'A', {1, 1, 1});
            model_species_res.get(models[C::factory_id])->amphibious = 1;
        }
        return dynamic_cast<C&>(world.add(world.record(models[C::factory_id]), x, z));
    }
    static std::string running(const Unit& a) {
        if (!a.order_count) return "";
        return built_in(a) ? unit_order_name(static_cast<int>(a.orders[0].unit_order.id))
                           : a.orders[0].order.definition->name;
    }
    static int32_t packed(int x, int z) { return x * 65536 + z; }

    uint16_t subs[64] = {};
    uint16_t models[64] = {};
};

// The turtle's roll (its list's water_delta -30): at a commanded cell of its tank, or a cell drawn in the
// tank when there is none or the commanded one is off the map or outside the tank; the height the tank's
// surface (0) plus -30 either way. The breathe has no list entry: at the surface.
struct SurfaceCase {
    const char* name;
    uint32_t task;
    int32_t parameter;
    int at_x, at_z; // -1: a cell drawn in the tank
    int height;
};
const SurfaceCase surface_cases[] = {
    {"commanded_cell_in_the_tank", amphibious_task::turtle_roll, 10 * 65536 + 5, 10, 5, -30},
    {"no_command", amphibious_task::turtle_roll, 0, -1, -1, -30},
    {"commanded_cell_on_land", amphibious_task::turtle_roll, 2 * 65536 + 2, -1, -1, -30},
    {"commanded_cell_off_the_map", amphibious_task::turtle_roll, 40 * 65536 + 5, -1, -1, -30},
    {"no_list_entry", amphibious_task::turtle_breathe, 0, -1, -1, 0},
};

class AmphibiousSurface : public Amphibious, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(AmphibiousSurface, PlaysAtTheSurfaceOfItsTank) {
    const SurfaceCase& c = GetParam();
    UTurtle& t = animal<UTurtle>(9, 2);
    task_list(subs[UTurtle::factory_id], "task_code UNIT_TASK_TURTLE_ROLL\npriority 1\nfrequency 0\nwater_delta -30\n");
    t.set_task(c.task, c.parameter);
    t.process_task();
    t.process_task();
    ASSERT_EQ(running(t), c.task == amphibious_task::turtle_roll ? "ORDER_TURTLE_ROLL" : "ORDER_TURTLE_BREATHE");
    const Order& o = t.orders[0].order;
    if (c.at_x >= 0) {
        EXPECT_EQ(o.x, c.at_x);
        EXPECT_EQ(o.z, c.at_z);
    } else {
        EXPECT_TRUE(o.x >= 8 && o.x <= 13 && o.z >= 1 && o.z <= 6) << o.x << "," << o.z;
    }
    EXPECT_EQ(o.value, c.height);
    test::AnimalWorld::finish_order(t, 0);
    t.process_task();
    EXPECT_EQ(t.task.task, 0u) << "ends through its last step";
}

INSTANTIATE_TEST_SUITE_P(Table, AmphibiousSurface, ::testing::ValuesIn(surface_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The run needs a centre: without one it ends at once; with one it runs there (movement flags 2) and ends
// with the move, the running mark cleared.
TEST_F(Amphibious, TheRunGoesAroundItsCommandedCell) {
    USeaLion& s = animal<USeaLion>(2, 2);
    s.set_task(amphibious_task::sealion_run_around, 0);
    EXPECT_NE(s.block.animal_flags & UAnimal::flag_running, 0);
    s.process_task();
    EXPECT_EQ(s.task.task, 0u);
    EXPECT_EQ(s.block.animal_flags & UAnimal::flag_running, 0);
    s.set_task(amphibious_task::sealion_run_around, packed(3, 3));
    s.process_task();
    ASSERT_EQ(running(s), "UNIT_ORDER_MOVE");
    const UnitOrder& move = s.orders[0].unit_order;
    EXPECT_LE(std::abs(move.x - 3) + std::abs(move.z - 3), 6) << move.x << "," << move.z;
    test::AnimalWorld::finish_order(s, 1);
    EXPECT_EQ(s.task.task, 0u);
    EXPECT_EQ(s.block.animal_flags & UAnimal::flag_running, 0);
}

// Displays where it stands: the otter's lying takes the task's count, the others none.
TEST_F(Amphibious, DisplaysWhereItStands) {
    struct Row {
        uint32_t task;
        const char* order;
        int count;
    };
    USeaOtter& otter = animal<USeaOtter>(2, 2);
    UWalrus& walrus = animal<UWalrus>(4, 4);
    for (Row r : {Row{amphibious_task::seaotter_lie_down, "ORDER_SEAOTTER_LIE_DOWN", 6},
                  Row{amphibious_task::seaotter_lie_back_scratch, "ORDER_SEAOTTER_LIE_BACK_SCRATCH", 0},
                  Row{amphibious_task::walrus_rub, "ORDER_WALRUS_RUB", 0}}) {
        UWaterSpecies& a = r.task == amphibious_task::walrus_rub ? static_cast<UWaterSpecies&>(walrus) : otter;
        a.set_task(r.task, 6);
        a.process_task();
        a.process_task();
        ASSERT_EQ(running(a), r.order);
        EXPECT_EQ(a.orders[0].order.para1, r.count);
        test::AnimalWorld::finish_order(a, 1);
        a.process_task();
        EXPECT_EQ(a.task.task, 0u);
    }
}

// Two walruses play-fight: the leader meets at its own size and gives both orders with the other's id.
TEST_F(Amphibious, TwoWalrusesPlayFight) {
    UWalrus& a = animal<UWalrus>(1, 1);
    UWalrus& b = animal<UWalrus>(4, 4);
    pair(a, b, amphibious_task::walrus_fight, amphibious_task::walrus_fight);
    a.process_task();
    b.process_task();
    a.process_task();
    ASSERT_EQ(a.task.task, base_task::walk_to_other);
    EXPECT_EQ(a.meeting.offset_x, a.size);
    EXPECT_EQ(a.meeting.facing, 4);
    a.end_task(1);
    b.end_task(2);
    a.process_task();
    ASSERT_EQ(running(a), "ORDER_PLAY_FIGHT1");
    ASSERT_EQ(running(b), "ORDER_PLAY_FIGHT2");
    EXPECT_EQ(a.orders[0].order.para1, b.id);
    EXPECT_EQ(b.orders[0].order.para1, a.id);
}

// Shift-moves cycle each class's demonstration tasks first to last and round again, at the commanded cell;
// the otter has none.
TEST_F(Amphibious, AShiftMoveCyclesTheDemonstrationTasks) {
    struct Row {
        UAnimal* animal;
        std::vector<uint32_t> tasks;
    };
    const Row rows[] = {
        {&animal<USeaLion>(9, 2), {433, 434, 433}},
        {&animal<UTurtle>(11, 2), {443, 444, 445, 443}},
        {&animal<UWalrus>(9, 4), {447, 447}},
    };
    RtsMoveArgs move;
    move.x = 12, move.z = 5, move.modifiers = 1;
    for (const Row& r : rows)
        for (size_t k = 0; k < r.tasks.size(); ++k) {
            ASSERT_EQ(r.animal->on_event(go_event_rts_move, &move), 1) << k;
            EXPECT_EQ(r.animal->task.task, r.tasks[k]) << k;
            EXPECT_EQ(r.animal->task.parameter, packed(12, 5)) << k;
        }
    USeaOtter& otter = animal<USeaOtter>(11, 4);
    otter.on_event(go_event_rts_move, &move);
    EXPECT_TRUE(otter.task.task < 432 || otter.task.task > 450) << otter.task.task;
}

// Twelve bytes of reserved words for three classes; the walrus adds its colour, target and reached end
// (26 bytes), white and heading for white when made.
TEST_F(Amphibious, EachSavesItsRecord) {
    test::TempGameDir dir;
    UWalrus& w = animal<UWalrus>(9, 2);
    EXPECT_EQ(w.skin.target, 1);
    EXPECT_EQ(w.skin.phase, 1);
    EXPECT_FLOAT_EQ(w.skin.colour[1], 255.0f);
    w.words = {1, 2, 3};
    w.skin = WalrusColour{0, 1, {250.0f, 200.5f, 163.0f}};
    USeaLion& s = animal<USeaLion>(2, 2);
    s.words = {7, 8, 9};
    for (UWaterSpecies* a : {static_cast<UWaterSpecies*>(&w), static_cast<UWaterSpecies*>(&s)}) {
        {
            File file;
            ASSERT_TRUE(file.create("A.SAV", 0, 1));
            ASSERT_TRUE(a->write(file));
        }
        const int factory = a == &w ? UWalrus::factory_id : USeaLion::factory_id;
        const uint32_t size = a->own_record_size();
        EXPECT_EQ(UAnimal::species_piece_size(factory), size);
        const std::string all = dir.read("A.SAV");
        EXPECT_EQ(all.substr(all.size() - size - 2, 2), std::string(1, static_cast<char>(size)) + '\0');
        File in;
        ASSERT_TRUE(in.open("A.SAV", 0, 1));
        std::unique_ptr<Unit> back(unit_makers.species[factory]());
        auto* read_back = dynamic_cast<UWaterSpecies*>(back.get());
        ASSERT_NE(read_back, nullptr);
        ASSERT_TRUE(read_back->read(in));
        EXPECT_EQ(read_back->words, a->words);
        if (auto* wb = dynamic_cast<UWalrus*>(read_back)) {
            EXPECT_EQ(wb->skin.target, 0);
            EXPECT_EQ(wb->skin.phase, 1);
            EXPECT_FLOAT_EQ(wb->skin.colour[1], 200.5f);
        }
    }
}

// On land the walrus fades from white to pink in about five seconds, in the water back to white.
TEST_F(Amphibious, TheWalrusFadesBetweenLandAndWater) {
    UWalrus& w = animal<UWalrus>(2, 2);
    ASSERT_EQ(w.walrus_colour(), &w.skin);
    w.set_colour_target(0);
    world_frame_game_ms = 1000;
    w.Unit::fade_colour();
    EXPECT_FLOAT_EQ(w.skin.colour[0], 253.0f);
    EXPECT_FLOAT_EQ(w.skin.colour[1], 235.0f);
    EXPECT_FLOAT_EQ(w.skin.colour[2], 237.0f);
    for (int k = 0; k < 5; ++k) w.Unit::fade_colour();
    EXPECT_FLOAT_EQ(w.skin.colour[1], 152.0f);
    EXPECT_EQ(w.skin.phase, 0);
    w.set_colour_target(1);
    for (int k = 0; k < 6; ++k) w.Unit::fade_colour();
    EXPECT_FLOAT_EQ(w.skin.colour[2], 255.0f);
    EXPECT_EQ(w.skin.phase, 1);
    world_frame_game_ms = 0;
}

} // namespace amphibious_test
