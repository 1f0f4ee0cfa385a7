// The first species classes: the factory makes them, each answers its own kind query, saves its own record
// after the animal's, the camel lies down when snow starts and plays its three tasks, the fish classes keep
// their height within the map's and the head stand goes to the water's surface less its list's depth.
#include "animals/sea/sea_species.h"
#include "animals/species/camel.h"

#include "data/living/model_species_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/error_reporter.h"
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
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint32_t lie_down = 74, play_log = 75, look_around = 76, head_stand = 334;

class AnimalSpecies : public ::testing::Test {
protected:
    AnimalSpecies() {
        camels = world.subspecies("Camel", UCamel::factory_id);
        canths = world.subspecies("Tang", UCanth::factory_id);
        others = world.subspecies("Reef fish", USpecies19::factory_id);
        camel_model = world.model(camels, 'M', 'A', {1, 1, 1});
        canth_model = world.model(canths, 'F', 'A', {1, 1, 1});
        other_model = world.model(others, 'F', 'A', {1, 1, 1});
        model_species_res.get(canth_model)->marine = 1;
        model_species_res.get(other_model)->marine = 1;
    }
    ~AnimalSpecies() override {
        task_res.clear();
        order_res.deinit();
        animation_res.deinit();
        item_array.clear();
        item_res.deinit();
    }
    void list(uint16_t owner, const std::string& text) {
        AnimalTaskList l;
        const std::string bytes = test::crlf(text);
        TaskRes::parse_animal_list(l, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<uint32_t>(bytes.size()));
        l.owner = owner;
        task_res.animal_lists.push_back(std::move(l));
    }
    UCamel& camel() { return dynamic_cast<UCamel&>(world.add(world.record(camel_model), 2, 2)); }
    UCanth& canth() { return dynamic_cast<UCanth&>(world.add(world.record(canth_model), 10, 3)); }
    // An item of the catalogue at a cell, in the zoo's item lists.
    uint32_t place_item(int16_t info, int x, int z) {
        const uint32_t id = item_array.add(world.park.index, info, 0, static_cast<int16_t>(x), static_cast<int16_t>(z));
        world.park.zoo.register_item(item_array.item(id));
        return id;
    }
    // A data order of one step that the tests end themselves.
    static void data_order(const char* name) {
        test::add_order(name, {test::sub_order(test::anim_a, sub_order_play_time_end, 100000)});
    }

    test::BuiltTaskCatalogue catalogue;
    test::AnimalWorld world;
    uint16_t camels = 0, canths = 0, others = 0, camel_model = 0, canth_model = 0, other_model = 0;
};

TEST_F(AnimalSpecies, TheFactoryMakesEachClassAndEachAnswersOnlyItsOwnKind) {
    UAnimal& c = camel();
    UAnimal& f = canth();
    UAnimal& o = world.add(world.record(other_model), 11, 3);
    EXPECT_EQ(c.as_UCamel(), &c);
    EXPECT_EQ(f.as_UCanth(), &f);
    EXPECT_EQ(o.as_USpecies19(), &o);
    EXPECT_EQ(c.as_UCanth(), nullptr);
    EXPECT_EQ(f.as_UCamel(), nullptr);
    EXPECT_EQ(o.as_UCanth(), nullptr);
    EXPECT_EQ(f.as_USpecies19(), nullptr);
    EXPECT_EQ(c.unit_class(), species_class(4));
}

// Each species writes its own record after the animal's: the camel's holds nothing, the sea classes' three
// words.
TEST_F(AnimalSpecies, TheOwnRecordFollowsTheAnimalsRecords) {
    test::TempGameDir dir;
    UCamel& c = camel();
    UCanth& f = canth();
    f.words = {1, 0x02030405u, 0xFFFFFFFFu};
    auto saved = [&](const char* name, auto write) {
        File file;
        EXPECT_TRUE(file.create(name, 0, 1));
        EXPECT_TRUE(write(file));
        file.close();
        return dir.read(name);
    };
    const std::string camel_all = saved("C1.SAV", [&](File& file) { return c.write(file); });
    ASSERT_GE(camel_all.size(), 2u);
    EXPECT_EQ(camel_all.substr(camel_all.size() - 2), std::string("\0\0", 2));

    const std::string fish_all = saved("F1.SAV", [&](File& file) { return f.write(file); });
    const std::string fish_record("\x0C\x00"
                                  "\x01\x00\x00\x00"
                                  "\x05\x04\x03\x02"
                                  "\xFF\xFF\xFF\xFF",
                                  14);
    ASSERT_GE(fish_all.size(), fish_record.size());
    EXPECT_EQ(fish_all.substr(fish_all.size() - fish_record.size()), fish_record);
    // The save's table of piece sizes agrees with what the classes keep.
    EXPECT_EQ(UAnimal::species_piece_size(UCamel::factory_id), 0u);
    EXPECT_EQ(UAnimal::species_piece_size(UCanth::factory_id), USeaSpecies::record_size);
    EXPECT_EQ(UAnimal::species_piece_size(USpecies19::factory_id), USeaSpecies::record_size);

    File in;
    ASSERT_TRUE(in.open("F1.SAV", 0, 1));
    UCanth back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.words, f.words);
    EXPECT_EQ(back.block.subspecies, f.block.subspecies);
    File camel_in;
    ASSERT_TRUE(camel_in.open("C1.SAV", 0, 1));
    UCamel camel_back;
    EXPECT_TRUE(camel_back.read(camel_in));
}

TEST_F(AnimalSpecies, FishHeightsStayWithinTheMap) {
    UCanth& f = canth();
    for (auto [given, kept] :
         {std::pair{-2000.0f, -960.0f}, {-960.0f, -960.0f}, {12.5f, 12.5f}, {448.0f, 448.0f}, {900.0f, 448.0f}}) {
        f.height = given;
        f.update_height();
        EXPECT_EQ(f.height, kept) << given;
    }
}

TEST_F(AnimalSpecies, SnowLaysTheCamelDownWhenItsGateAllows) {
    UCamel& c = camel();
    EXPECT_EQ(c.on_event(go_event_start_snow, nullptr), 1);
    EXPECT_EQ(c.task.task, lie_down);
    EXPECT_EQ(c.task.state, 269u);

    // Already lying down: the same task does not interrupt itself.
    list(camels, "task_code UNIT_TASK_CAMEL_LIE_DOWN\npriority 5\nfrequency 1\n");
    c.task.state = 270;
    EXPECT_EQ(c.on_event(go_event_start_snow, nullptr), 0);
    EXPECT_EQ(c.task.state, 270u);

    // Inside an item the camel ignores the snow.
    c.set_task(0, 0);
    c.inside_item = 3;
    EXPECT_EQ(c.on_event(go_event_start_snow, nullptr), 0);
    EXPECT_EQ(c.task.task, 0u);
}

// The camel's one-order tasks: an order that fails still ends the three-state tasks with result 1, while
// looking around ends with the order's own result.
TEST_F(AnimalSpecies, TheCamelsTasksRunTheirStates) {
    data_order("ORDER_CAMEL_STAND_LOOK_AROUND");
    UCamel& c = camel();
    c.set_task(lie_down, 3);
    c.process_task(); // 269 → 270
    EXPECT_EQ(c.task.state, 270u);
    c.process_task();
    test::AnimalWorld::finish_order(c, 0);
    EXPECT_EQ(c.task.state, 271u);
    c.process_task();
    EXPECT_EQ(c.task.task, 0u);
    EXPECT_EQ(c.last_task.task, lie_down);

    c.set_task(look_around, 2);
    EXPECT_EQ(c.task.state, 275u);
    c.process_task();
    ASSERT_EQ(c.order_count, 1);
    EXPECT_EQ(c.orders[0].order.para1, 2); // the parameter is the repeat count
    test::AnimalWorld::finish_order(c, 0);
    EXPECT_EQ(c.task.task, 0u); // ended at once
}

TEST_F(AnimalSpecies, TheCamelPlaysWithASwingingLogOfItsOwnCage) {
    data_order("ORDER_CAMEL_PLAY_SWINGING_LOG");
    test::ItemCatalogueBuilder items(320, 1);
    ItemInfo& log = items.item(1, "SWINGLOG", 2, 147, 1, 1);
    log.min_ground_height = -1000.0f;
    log.max_ground_height = 1000.0f;
    log.group_count = 1;
    log.groups[0].count = 2;
    log.groups[0].points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint) * 2));
    InteractPoint points[2] = {};
    std::strcpy(points[0].name, "USE_SWINGLOG_CAMEL");
    points[0].size = 2; // another size: never used
    std::strcpy(points[1].name, "USE_SWINGLOG_CAMEL");
    points[1].size = 1;
    std::memcpy(log.groups[0].points, points, sizeof points);
    UCamel& c = camel();

    // Outside the cage only: nothing to play with; the task still ends with 1 through its last state.
    const uint32_t outside = place_item(1, 7, 8);
    c.set_task(play_log, 4);
    c.process_task();
    c.process_task();
    EXPECT_EQ(c.task.state, 274u);
    EXPECT_EQ(c.reservation_count, 0);
    c.process_task();
    EXPECT_EQ(c.task.task, 0u);

    const uint32_t inside = place_item(1, 4, 4);
    c.set_task(play_log, 4);
    c.process_task();
    c.process_task();
    ASSERT_EQ(c.order_count, 1);
    EXPECT_EQ(c.orders[0].order.item, inside);
    EXPECT_EQ(c.orders[0].order.para1, 4);
    ASSERT_EQ(c.reservation_count, 1);
    EXPECT_EQ(c.reservations[0].item, inside);
    EXPECT_EQ(c.reservations[0].index, 2); // the point of the camel's size
    EXPECT_EQ(item_array.item(inside)->occupant(1), static_cast<uint16_t>(c.id));
    // A second camel finds the only group taken.
    UCamel& other = dynamic_cast<UCamel&>(world.add(world.record(camel_model), 3, 3));
    EXPECT_FALSE(other.find_interact_point(*item_array.item(inside), nullptr, nullptr, "USE_SWINGLOG_CAMEL"));
    test::AnimalWorld::finish_order(c, 1);
    c.process_task();
    EXPECT_EQ(c.task.task, 0u);
    EXPECT_EQ(c.reservation_count, 0); // released by the task's end
    EXPECT_EQ(item_array.item(inside)->occupant(1), 0);
    EXPECT_EQ(item_array.item(outside)->occupant(1), 0);
}

struct HeadStandCase {
    const char* name;
    int32_t parameter;
    int16_t water_delta;
    int x, z; // -1: any cell of the tank
};

const HeadStandCase head_stand_cases[] = {
    {"packed_cell", 65536 * 12 + 5, -40, 12, 5},
    {"first_row", 65536 * 9 + 1, -10, 9, 1},
    {"no_parameter_a_cell_of_the_tank", 0, -40, -1, -1},
    {"off_the_map_a_cell_of_the_tank", 65536 * 500 + 3, -40, -1, -1},
};

class AnimalHeadStand : public AnimalSpecies, public ::testing::WithParamInterface<HeadStandCase> {};

TEST_P(AnimalHeadStand, GoesToTheSurfaceLessTheDepth) {
    const HeadStandCase& c = GetParam();
    data_order("ORDER_CANTH_HEAD_STAND");
    list(canths, "task_code UNIT_TASK_CANTH_HEAD_STAND\npriority 5\nfrequency 1\nwater_delta " +
                     std::to_string(c.water_delta) + "\n");
    UCanth& f = canth();
    f.set_task(head_stand, c.parameter);
    EXPECT_EQ(f.task.state, 1080u);
    f.process_task();
    f.process_task();
    ASSERT_EQ(f.order_count, 1);
    const Order& o = f.orders[0].order;
    if (c.x >= 0) {
        EXPECT_EQ(o.x, c.x);
        EXPECT_EQ(o.z, c.z);
    } else {
        EXPECT_TRUE(o.x >= 8 && o.x <= 13 && o.z >= 1 && o.z <= 6) << o.x << "," << o.z;
    }
    EXPECT_EQ(o.value, c.water_delta); // the pool's surface is at 0
    EXPECT_EQ(o.para3, 2);             // a move to a height
    test::AnimalWorld::finish_order(f, 1);
    f.process_task();
    EXPECT_EQ(f.task.task, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, AnimalHeadStand, ::testing::ValuesIn(head_stand_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
