/*
 * Checks visitor behaviour against the installed game data rather than made-up numbers. The
 * fixture loads the gameplay resource and the unit and task constants into globals, and the tests
 * then step a visitor minute by minute or compare the loaded tuning values. The item test stands
 * apart from the fixture and fills the item catalogue from a selected resource set. Since these
 * tables are global, each test path ends by clearing what it loaded.
 */
#include "people/visitor.h"

#include "data/game_play_res.h"
#include "data/item_res.h"
#include "engine/resource_set_list.h"
#include "tests/support/test_env.h"
#include "tests/support/visitor_fixtures.h"
#include "units/task_constants.h"
#include "units/unit_constants.h"

#include <gtest/gtest.h>

namespace {

class VisitorContent : public testing::Test {
protected:
    void SetUp() override {
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        load_unit_constants();
        load_task_constants();
    }
    void TearDown() override {
        clear_unit_constants();
        // Assigning a default-constructed value drops the loaded thresholds, so they don't carry
        // over into later tests.
        task_constants = TaskConstants();
        game_play_res.release();
    }

    // Game minutes, in ten-minute steps, until the level passes the threshold (0 when it never does
    // within two days).
    int minutes_until(float UVisitor::*level, float threshold, float start) {
        UVisitor& v = park.add_visitor(2, 5, 'M');
        v.age_group = 'A';
        v.in_park = 1;
        v.visiting_desire = 80;
        v.*level = start;
        // Both tick times start level with the clock, so no time has built up before the first
        // update.
        v.minute_tick_time = v.ten_minute_tick_time = park.clock.minute = 0;
        for (int minutes = 0; minutes <= 2 * 1440; minutes += 1) {
            // Tested before the update, so a start already above the threshold also returns 0.
            if (v.*level > threshold) return minutes;
            // The clock wraps at midnight while the count runs on: after 1439 it reads 0, and
            // minutes becomes 1440.
            park.clock.minute = static_cast<float>((minutes + 1) % 1440);
            v.update_needs();
        }
        return 0;
    }

    test::GameDataRoot root;
    test::VisitorPark park;
};

TEST_F(VisitorContent, AVisitorGrowsHungryWithinAboutTwoHoursAndTiredWithinADay) {
    // From the middle of the start range.
    const int hungry = minutes_until(&UVisitor::hungry_level, task_constants.visitor_eat[0],
                                     (uvisitor_hl_ranmi + uvisitor_hl_ranma) / 2);
    // The lower bound also rejects the 0 that means the level was never reached.
    EXPECT_GE(hungry, 90);
    EXPECT_LE(hungry, 150);
    const int tired = minutes_until(&UVisitor::tired_level, task_constants.visitor_rest[2],
                                    (uvisitor_ti_ranmi + uvisitor_ti_ranma) / 2);
    EXPECT_GT(tired, 6 * 60);
    EXPECT_LE(tired, 1440);
    // Sitting rests.
    EXPECT_GT(uvisitor_ti_prosi, 0);
}

TEST_F(VisitorContent, TheEnjoymentFactorsAreReadOnFirstUse) {
    visitor_tuning.load();
    EXPECT_GT(visitor_tuning.favourite_factor, visitor_tuning.other_factor);
    EXPECT_GT(visitor_tuning.full_happiness, 0);
}

TEST(VisitorItems, TheDemoSetHasUmbrellasAndLitter) {
    test::GameDataRoot root;
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    // The lookups below use item_res alone, after the set is closed.
    resource_set_list.close_set();
    resource_set_list.deinit();
    const ItemInfo* umbrella = item_res.random_item_info(UVisitor::item_type_umbrella);
    ASSERT_NE(umbrella, nullptr);
    EXPECT_STREQ(umbrella->name, "UMBRELLA");
    int litter = 0;
    // Item numbers start at 1, so the count itself is included.
    for (int i = 1; i <= static_cast<int>(item_res.items.count()); ++i)
        if (const ItemInfo* info = item_res.get_item_info(i); info && info->item_type == UVisitor::item_type_litter)
            ++litter;
    EXPECT_EQ(litter, 2);
    item_res.deinit();
}

} // namespace
