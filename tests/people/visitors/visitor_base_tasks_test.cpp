// A visitor in the tasks of the unit base: its chase flag while chased, the wish to stay an attack takes,
// a ride's log entry holding the enjoyment it gave, the end of an item's ride told by the park world, and
// what the sitting, watching and stealing orders read of it.
#include "people/visitors/visitor.h"

#include "data/park/item_res.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "units/tasks/generic_tasks.h"
#include "units/unit_answers.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class VisitorBaseTasks : public ::testing::Test {
protected:
    VisitorBaseTasks() { bind_unit_tasks(); }
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
    }

    test::VisitorPark park;
};

TEST_F(VisitorBaseTasks, AChasedVisitorRunsAndLosesItsWishToStay) {
    UVisitor& v = park.add_visitor(3, 5);
    v.visiting_desire = 80;
    v.set_task(base_task::chased, 0);
    EXPECT_NE(v.visitor_flags & UVisitor::flag_running_from_shot, 0);
    v.task.state = generic_step::chased_first + 2;
    v.process_task();
    EXPECT_EQ(v.visiting_desire, 0.0f);
    v.stop_task(0);
    EXPECT_EQ(v.visitor_flags & UVisitor::flag_running_from_shot, 0);
}

TEST_F(VisitorBaseTasks, ARideIsLoggedWithTheEnjoymentItGave) {
    const test::ItemCatalogueBuilder catalogue(320, 1, item_type_ground);
    ItemInfo& info = catalogue.item(1, "RAIL_STATION", 21, item_type_train_station, 3, 4);
    std::strcpy(info.display_name, "Station");
    Item* station = item_array.item(item_array.add(park.people.small.index, 1, 0, 10, 10));
    ASSERT_NE(station, nullptr);
    UVisitor& v = park.add_visitor(3, 5);
    v.task.task = base_task::use_touring_train;
    const float before = v.exp_point;
    v.log_ride(v.task, *station);
    ASSERT_EQ(v.activity_log_count(), 1);
    const ActivityLogRecord& r = v.activity_log[0];
    EXPECT_EQ(r.task, base_task::use_touring_train);
    EXPECT_EQ(r.item, station->id);
    EXPECT_STREQ(r.name, "Station");
    EXPECT_FLOAT_EQ(r.value, v.exp_point - before);
}

TEST_F(VisitorBaseTasks, TheEndOfAnItemsRideReachesTheVisitor) {
    UVisitor& v = park.add_visitor(3, 5);
    v.ride_finished = 0;
    v.item_ride_finished();
    EXPECT_EQ(v.ride_finished, 1);
}

// Seen as a unit: bites or sips left end a rest seated, the favourite animal is its favourite subspecies,
// and a thief's run is the flag byte's bit value 2, set and cleared alone.
TEST_F(VisitorBaseTasks, WhatTheVisitorOrdersRead) {
    UVisitor& v = park.add_visitor(3, 5);
    Unit& u = v;
    v.food_left = v.drink_left = 0;
    EXPECT_FALSE(u.has_refreshment_left());
    v.drink_left = 2;
    EXPECT_TRUE(u.has_refreshment_left());
    v.drink_left = 0, v.food_left = 1;
    EXPECT_TRUE(u.has_refreshment_left());
    v.favourite_subspecies = 12;
    EXPECT_EQ(u.favourite_animal(), 12);
    v.visitor_flags = UVisitor::flag_has_litter | UVisitor::flag_running_from_shot;
    EXPECT_FALSE(u.fleeing());
    u.set_fleeing(true);
    EXPECT_EQ(v.visitor_flags, UVisitor::flag_has_litter | UVisitor::flag_running_from_shot | 2);
    EXPECT_TRUE(u.fleeing());
    u.set_fleeing(false);
    EXPECT_EQ(v.visitor_flags, UVisitor::flag_has_litter | UVisitor::flag_running_from_shot);
}

} // namespace
