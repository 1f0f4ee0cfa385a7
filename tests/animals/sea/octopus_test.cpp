// The giant octopus: rising with its larger body only where that body fits (no other animal, no part of its
// tank, every cell one it may be on) and lying down always; a raised octopus lowering itself before other
// orders; its raised condition; its colour fade (an index past its two colours shows the last); its run and
// jet walk that end at once; its record.
#include "animals/sea/octopus.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/files/file.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/world/order_fixtures.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

constexpr uint32_t octopus_walk = 365, octopus_run = 366, octopus_orient = 367, octopus_jet = 368;

class Octopus : public ::testing::Test {
protected:
    // A deep 22 × 22 tank (cells 16..37 × 4..25), floor -500, surface 0; the octopus of two cells in its
    // middle, lying down.
    Octopus() {
        world.park.heights(16, 4, 37, 25, -500.0f);
        big_tank = world.park.tank(16, 4, 37, 25);
        world.park.water(16, 4, 37, 25, 0.0f);
        sub = world.subspecies("Octopus", UGOctopus::factory_id);
        model = world.model(sub, 'F', 'A', {2, 2, 1});
        model_species_res.get(model)->marine = 1;
        for (const char* n : {"ORDER_GOCTOPUS_UP_TO_DOWN", "ORDER_GOCTOPUS_DOWN_TO_UP", "ORDER_CLEAN"})
            test::add_order(n, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }
    ~Octopus() override {
        order_res.deinit();
        animation_res.deinit();
        task_res.clear();
        item_array.clear();
        item_res.deinit();
    }
    // An animal of the model in the big tank, taken into its list.
    UAnimal& add(int x, int z) {
        UAnimal& a = world.add(world.record(model), x, z);
        world.park.zoo.tanks.get(big_tank)->collect_animals();
        return a;
    }
    UGOctopus& octopus(int x = 26, int z = 14) { return dynamic_cast<UGOctopus&>(add(x, z)); }
    // Runs the change of orientation up to its order; the order's name, "" when none was given.
    static std::string change(UGOctopus& o) {
        o.set_task(octopus_orient, 0);
        o.process_task();
        o.process_task();
        return o.order_count && o.orders[0].order.definition ? o.orders[0].order.definition->name : "";
    }
    static std::array<float, 3> body(const Unit& u) {
        return {u.collision_box.half_extents[0], u.collision_box.half_extents[1], u.collision_box.half_extents[2]};
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world{48, 32};
    uint16_t big_tank = 0, sub = 0, model = 0;
};

constexpr std::array<float, 3> lying{31.9f, 31.9f, 16.0f};
constexpr std::array<float, 3> raised{288.0f, 288.0f, 160.0f};

TEST_F(Octopus, RisesWithItsLargerBodyAndLiesDownAgain) {
    UGOctopus& o = octopus();
    const int16_t lying_condition = o.get_condition();
    EXPECT_EQ(body(o), lying);
    EXPECT_EQ(change(o), "ORDER_GOCTOPUS_DOWN_TO_UP");
    EXPECT_EQ(o.up, 1);
    EXPECT_EQ(body(o), raised);
    EXPECT_EQ(o.get_condition(), 19);
    test::AnimalWorld::finish_order(o, 1);
    o.process_task();
    EXPECT_EQ(o.task.task, 0u);

    EXPECT_EQ(change(o), "ORDER_GOCTOPUS_UP_TO_DOWN");
    EXPECT_EQ(o.up, 0);
    EXPECT_EQ(body(o), lying);
    EXPECT_EQ(o.get_condition(), lying_condition);
}

// Where the raised body would not fit the octopus stays down with its body as it was, and the task ends.
struct BlockedRow {
    const char* name;
    int what; // 0 another animal within reach, 1 a raised part of the tank, 2 a cell it may not be on
};
void PrintTo(const BlockedRow& r, std::ostream* out) { *out << r.name; }

class OctopusBlocked : public Octopus, public ::testing::WithParamInterface<BlockedRow> {};

TEST_P(OctopusBlocked, StaysDown) {
    UGOctopus& o = octopus();
    switch (GetParam().what) {
    case 0: {
        UAnimal& other = add(32, 14);
        other.collision_box = other.box_at(Vec3{other.x, other.z, other.height}, other.heading);
        break;
    }
    case 1: {
        test::build_item_catalogue({{"ROCK", 1, 1, 2, 2}});
        ItemInfo& rock = *item_res.items.get(1);
        rock.raised = 1;
        rock.raised_height = 200;
        const uint32_t id = item_array.add(world.park.index, 1, 0, 20, 10);
        Item* item = item_array.item(id);
        ASSERT_NE(item, nullptr);
        item->x2 = 21;
        item->y2 = 11;
        item->z = -500;
        world.park.zoo.tanks.get(big_tank)->add_wall_item(id);
        break;
    }
    default: world.park.zoo.cell(22, 19)->set_flag(cell_wall_footprint, true); break;
    }
    EXPECT_EQ(change(o), "");
    EXPECT_EQ(o.up, 0);
    EXPECT_EQ(body(o), lying);
    EXPECT_EQ(o.task.state, 1177u);
    o.process_task();
    EXPECT_EQ(o.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, OctopusBlocked,
                         ::testing::Values(BlockedRow{"AnotherAnimal", 0}, BlockedRow{"ATankPart", 1},
                                           BlockedRow{"AWallCell", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A raised octopus given anything but a move, a sleep or a change of orientation lies down first and the
// order waits behind; those four keep it raised. A lying octopus takes any order as it is.
struct BeforeRow {
    const char* order;
    bool lowers;
};
void PrintTo(const BeforeRow& r, std::ostream* out) { *out << r.order; }

class OctopusBeforeOrder : public Octopus, public ::testing::WithParamInterface<BeforeRow> {};

TEST_P(OctopusBeforeOrder, LowersARaisedOctopusFirst) {
    const BeforeRow& r = GetParam();
    UGOctopus& o = octopus();
    ASSERT_EQ(change(o), "ORDER_GOCTOPUS_DOWN_TO_UP");
    o.set_task(0, 0);
    o.clear_orders();
    EXPECT_EQ(o.before_order(r.order), r.lowers);
    EXPECT_EQ(o.up, r.lowers ? 0 : 1);
    EXPECT_EQ(body(o), r.lowers ? lying : raised);
    EXPECT_EQ(o.is_data_order_queued("ORDER_GOCTOPUS_UP_TO_DOWN", 1), r.lowers);
    EXPECT_FALSE(o.before_order(r.order)); // lying now, or still passing
}

INSTANTIATE_TEST_SUITE_P(Table, OctopusBeforeOrder,
                         ::testing::Values(BeforeRow{"UNIT_ORDER_MOVE", false},
                                           BeforeRow{"ORDER_GOCTOPUS_UP_TO_DOWN", false},
                                           BeforeRow{"ORDER_GOCTOPUS_DOWN_TO_UP", false},
                                           BeforeRow{"UNIT_ORDER_SLEEP", false}, BeforeRow{"ORDER_CLEAN", true},
                                           BeforeRow{"UNIT_ORDER_TURN", true}),
                         [](const auto& info) { return std::string(info.param.order); });

// Through set_order: the cleaning waits behind the lowering.
TEST_F(Octopus, ARaisedOctopusCleansAfterLyingDown) {
    UGOctopus& o = octopus();
    ASSERT_EQ(change(o), "ORDER_GOCTOPUS_DOWN_TO_UP");
    o.set_task(0, 0);
    o.clear_orders();
    EXPECT_EQ(o.set_order("ORDER_CLEAN", 0, 0, 0, 0, -1, 0, 0, order_no_height), 2);
    EXPECT_TRUE(o.is_data_order_queued("ORDER_GOCTOPUS_UP_TO_DOWN", 1));
    EXPECT_TRUE(o.is_data_order_queued("ORDER_CLEAN", 2));
    EXPECT_EQ(o.up, 0);
}

// The fade from white to the dark colour; a colour index past the table shows the table's last colour.
TEST_F(Octopus, FadesBetweenItsColours) {
    const uint32_t kept_ms = world_frame_game_ms;
    world_frame_game_ms = 100000;
    struct Row {
        uint8_t target;
    };
    for (Row r : {Row{1}, Row{5}}) {
        UGOctopus& o = octopus();
        EXPECT_EQ(o.colour, (std::array<uint8_t, 4>{255, 255, 255, 255}));
        o.block.target_colour_index = r.target;
        for (int k = 0; k < 5 && o.block.colour_index != r.target; ++k) o.process_derived();
        EXPECT_EQ(o.block.colour_index, r.target);
        EXPECT_EQ(o.colour, (std::array<uint8_t, 4>{16, 16, 0, 255})) << int(r.target);
    }
    world_frame_game_ms = kept_ms;
}

// The octopus never runs and its jet walk does nothing: both end at once, the run with 0 and its running
// mark cleared.
TEST_F(Octopus, ItsRunAndJetWalkEndAtOnce) {
    UGOctopus& o = octopus();
    o.set_task(octopus_run, 26 * 65536 + 14);
    EXPECT_TRUE(o.block.animal_flags & UAnimal::flag_running);
    o.process_task();
    EXPECT_EQ(o.task.task, 0u);
    EXPECT_FALSE(o.block.animal_flags & UAnimal::flag_running);
    o.set_task(octopus_jet, 0);
    o.process_task();
    EXPECT_EQ(o.task.task, 0u);
    // Its swim goes to a point of the tank.
    o.set_task(octopus_walk, 0);
    o.process_task();
    o.process_task();
    ASSERT_EQ(o.order_count, 1);
    const UnitOrder& move = o.orders[0].unit_order;
    EXPECT_TRUE(move.x >= 16 && move.x <= 37 && move.z >= 4 && move.z <= 25);
}

// The record: the three words, the up flag and the colour, 17 bytes; a raised octopus read back is raised
// with its raised body.
TEST_F(Octopus, SavesItsSeventeenByteRecord) {
    test::TempGameDir dir;
    UGOctopus& o = octopus();
    ASSERT_EQ(change(o), "ORDER_GOCTOPUS_DOWN_TO_UP");
    o.words = {1, 2, 3};
    o.colour = {16, 16, 0, 255};
    {
        File file;
        ASSERT_TRUE(file.create("O.SAV", 0, 1));
        ASSERT_TRUE(o.write(file));
    }
    const std::string golden("\x11\x00\x01\0\0\0\x02\0\0\0\x03\0\0\0\x01\x10\x10\x00\xFF", 19);
    const std::string all = dir.read("O.SAV");
    ASSERT_GE(all.size(), golden.size());
    EXPECT_EQ(all.substr(all.size() - golden.size()), golden);
    EXPECT_EQ(UAnimal::species_piece_size(UGOctopus::factory_id), UGOctopus::octopus_record_size);
    File in;
    ASSERT_TRUE(in.open("O.SAV", 0, 1));
    std::unique_ptr<Unit> back(unit_makers.species[UGOctopus::factory_id]());
    auto& read_back = dynamic_cast<UGOctopus&>(*back);
    ASSERT_TRUE(read_back.read(in));
    EXPECT_EQ(read_back.words, o.words);
    EXPECT_EQ(read_back.up, 1);
    EXPECT_EQ(read_back.colour, o.colour);
    EXPECT_EQ(body(read_back), raised);
}

} // namespace
