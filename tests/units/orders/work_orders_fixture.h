#pragma once
// A small park for the staff's and visitors' orders: the item records the orders make and look for, people
// of the fixture unit class on task 5 (the animals' task 28 recorded too), the tuning the orders read, and
// a tick loop that lists the actions a unit plays.
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/routes/path_finder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test {

// The item records by their index in the catalogue.
namespace work_item {
constexpr int16_t gun = 1, car_prop1 = 2, car_prop2 = 3, placeholder = 4, car = 5, food_prop = 6, penguin_food = 7,
                  anteater_food = 8, hay = 9, droppings = 10, litter = 11, fence = 12, bench = 13, toolbox = 14,
                  tool = 15, photo_a = 16, photo_b = 17, camera = 18, picnic_table = 19, plain_bench = 20, stall = 21,
                  rock = 22;
constexpr int count = 22;
} // namespace work_item

class WorkOrders : public ::testing::Test {
protected:
    static constexpr uint32_t task = 5;
    static constexpr uint32_t tranquilized_task = 28;
    static constexpr uint32_t tick_ms = 100;
    static constexpr int16_t none = -999;

    void SetUp() override {
        app_game_time_ms = 100000;
        world_frame_game_ms = tick_ms;
        misc.set_seed(7);
        unit_walkmult = 100.0f;
        unit_turnspee = 640.0f;
        unit_pfindmax = 8000;
        path_finder.init();
        ItemCatalogueBuilder catalogue(320, work_item::count, item_type_ground);
        catalogue.item(work_item::gun, "GUN", 1, 80, 1, 1);
        catalogue.item(work_item::car_prop1, "CAR_PROP1", 1, 81, 1, 1);
        catalogue.item(work_item::car_prop2, "CAR_PROP2", 1, 82, 1, 1);
        catalogue.item(work_item::placeholder, "CAR_SPOT", 1, 170, 1, 1);
        catalogue.item(work_item::car, "CAR", 1, 171, 2, 2);
        catalogue.item(work_item::food_prop, "BUCKET", 1, 70, 1, 1);
        catalogue.item(work_item::penguin_food, "FISH", 1, 162, 1, 1);
        catalogue.item(work_item::anteater_food, "ANTS", 1, 158, 1, 1);
        catalogue.item(work_item::hay, "HAY", 1, 150, 1, 1);
        catalogue.item(work_item::droppings, "DROPPINGS", 1, 63, 1, 1);
        catalogue.item(work_item::litter, "LITTER", 1, 64, 1, 1);
        catalogue.item(work_item::fence, "FENCE", item_class_fence, 20, 1, 1);
        catalogue.item(work_item::bench, "BENCH", 1, 66, 2, 1);
        catalogue.item(work_item::toolbox, "TOOLBOX", 1, 169, 1, 1);
        catalogue.item(work_item::tool, "SPANNER", 1, 168, 1, 1);
        catalogue.item(work_item::photo_a, "CAMERA_UP", 1, 72, 1, 1);
        catalogue.item(work_item::photo_b, "CAMERA_FLASH", 1, 73, 1, 1);
        catalogue.item(work_item::camera, "VIDEO", 1, 310, 1, 1);
        catalogue.item(work_item::picnic_table, "PICNIC", 1, 117, 2, 2);
        catalogue.item(work_item::plain_bench, "SEAT", 1, 116, 1, 1);
        catalogue.item(work_item::stall, "STALL", 1, 119, 1, 1);
        catalogue.item(work_item::rock, "ROCK", 1, 120, 1, 1);
    }
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        path_finder.deinit();
        clear_unit_constants();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
    }

    // A person of the class at (x, z), facing octant 0, on task 5.
    FixtureUnit& person(UnitClass cls, int x, int z) {
        FixtureUnit& u = park.add_unit(cls, x, z);
        u.heading.set_octant(0);
        u.set_task(task, 0);
        tasks.log.clear();
        return u;
    }
    Item& item(int16_t info, int x, int z, uint8_t orientation = 0) {
        Item* it = park.zoo.add_item(info, orientation, x, z, false, false);
        EXPECT_NE(it, nullptr);
        return *it;
    }
    // The actions the unit plays, the one it starts with first, a tick at a time until its queue runs dry
    // (or the ticks run out).
    static std::vector<uint16_t> play(Unit& u, int ticks = 200) {
        std::vector<uint16_t> out{u.action.kind};
        for (int t = 0; t < ticks && u.order_count > 0; ++t) {
            app_game_time_ms += tick_ms;
            u.process_action();
            if (out.back() != u.action.kind || u.order_count == 0) out.push_back(u.action.kind);
        }
        return out;
    }
    // The unit's carried props by item record.
    static std::vector<int16_t> props(const Unit& u) {
        std::vector<int16_t> out;
        for (int k = 0; k < u.prop_count; ++k)
            if (const Item* it = item_array.item(u.props[k].item)) out.push_back(it->info_index);
        return out;
    }

    SmallZoo park{24, 24};
    RecordingTasks tasks{task, tranquilized_task};
};

} // namespace test
