#include "data/data_install.h"
#include "people/visitors/visitor.h"

#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/human_res.h"
#include "data/living/order_res.h"
#include "data/living/respond_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/files/resource_set_list.h"
#include "people/staff/tour_guide.h"
#include "tests/support/data/null_drawing.h"
#include "tests/support/people/visitor_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/orders/unit_order_table.h"
#include "units/tasks/generic_tasks.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/world_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
        v.minute_tick_time = v.ten_minute_tick_time = park.clock.minute = 0;
        for (int minutes = 0; minutes <= 2 * 1440; minutes += 1) {
            if (v.*level > threshold) return minutes;
            park.clock.minute = static_cast<float>((minutes + 1) % 1440);
            v.update_needs();
        }
        return 0;
    }

    test::GameDataRoot root;
    test::VisitorPark park;
};

// A sale books its price as income and price × (1 − share) as the goods' cost: a share outside 0..1 books a
// negative cost, which lowers the month's expenses and pays the park more than the visitor paid.
TEST_F(VisitorContent, AGoodsSaleKeepsAShareOfItsPriceAsProfit) {
    EXPECT_GT(uvisitor_bgoods_money_pct, 0.0f);
    EXPECT_LT(uvisitor_bgoods_money_pct, 1.0f);
}

TEST_F(VisitorContent, AVisitorGrowsHungryWithinAboutTwoHoursAndTiredWithinADay) {
    // From the middle of the start range.
    const int hungry = minutes_until(&UVisitor::hungry_level, task_constants.visitor_eat[0],
                                     (uvisitor_hl_ranmi + uvisitor_hl_ranma) / 2);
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
    resource_set_list.close_set();
    resource_set_list.deinit();
    const ItemInfo* umbrella = item_res.random_item_info(UVisitor::item_type_umbrella);
    ASSERT_NE(umbrella, nullptr);
    EXPECT_STREQ(umbrella->name, "UMBRELLA");
    int litter = 0;
    for (int i = 1; i <= static_cast<int>(item_res.items.count()); ++i)
        if (const ItemInfo* info = item_res.get_item_info(i); info && info->item_type == UVisitor::item_type_litter)
            ++litter;
    EXPECT_EQ(litter, 2);
    item_res.deinit();
}

// Every thing a visitor or a vendor takes in hand at a stand, a machine or a box has an item in the demo set to
// show: the visitor's snack and drink, the money and the coin, the vendor's snack and the souvenir on both sides
// of the counter.
TEST(VisitorItems, TheDemoSetHasAnItemForEveryThingTakenInHand) {
    test::GameDataRoot root;
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();
    struct Case {
        int item_type;
        const char* name;
    };
    for (const Case& c :
         {Case{212, "CRISPS_PACKET"}, Case{213, "SNACK_BAG"}, Case{228, "SODA_CUP"}, Case{229, "BANKNOTE"},
          Case{230, "COIN"}, Case{308, "SOUVENIR_TOY"}, Case{309, "SOUVENIR_HANDED"}}) {
        const ItemInfo* info = item_res.random_item_info(c.item_type);
        ASSERT_NE(info, nullptr) << c.item_type;
        EXPECT_STREQ(info->name, c.name);
        EXPECT_EQ(info->width, 1) << c.name;
        EXPECT_EQ(info->height, 1) << c.name;
    }
    item_res.deinit();
}

// The demo's bench seats two visitors at once and its rest room lets a man and a woman in by their own doors.
TEST(VisitorItems, TheDemoBenchSeatsTwoAndTheRestRoomHasADoorForEachGender) {
    test::GameDataRoot root;
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();
    UnitOrderDef& sit = *unit_order_table.get(31); // the built-in sit order, started where the visitor stands
    sit.flags = unit_order_in_place;
    sit.start = [](Unit&, UnitOrder&) {};
    {
        test::VisitorPark park;
        auto place = [&](const char* name, int x, int z) {
            const uint16_t info = item_res.find_item_info(name);
            Item* it =
                info ? park.people.small.zoo.add_item(static_cast<int16_t>(info), 0, x, z, false, false) : nullptr;
            EXPECT_NE(it, nullptr) << name;
            return it;
        };
        Item* bench = place("PARK_BENCH", 10, 10);
        Item* rest_room = place("REST_ROOM", 14, 10);
        ASSERT_TRUE(bench && rest_room);
        struct Use {
            char gender;
            uint32_t task;
            Item* item;
            int16_t group;
        };
        const Use uses[] = {{'M', UVisitor::task_rest, bench, 1},
                            {'F', UVisitor::task_rest, bench, 2},
                            {'F', 468, rest_room, 2},
                            {'M', 468, rest_room, 1}};
        for (const Use& u : uses) {
            UVisitor& v = park.add_visitor(12, 14, u.gender);
            v.food_left = v.drink_left = 0;
            v.set_task(u.task, static_cast<int32_t>(u.item->id));
            v.process_task();
            v.process_task();
            EXPECT_EQ(v.order_count, 1) << u.gender << u.task;
            EXPECT_EQ(u.item->occupant(u.group), static_cast<uint16_t>(v.id)) << u.gender << u.task;
        }
    }
    unit_order_table.reset();
    item_array.clear();
    item_res.deinit();
}

// The demo's picnic table seats four, one at each end of each bench, and a fifth visitor finds no seat; the
// cash machine and the zoo map each take one visitor at their point with their own order (the cash machine's
// waits behind the walk to the point), and the phone post one visitor walking to its door.
TEST(VisitorItems, TheDemoTableSeatsFourAndTheMachineMapAndPhoneTakeOneEach) {
    test::GameDataRoot root;
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();
    order_res.init();
    UnitOrderDef& sit = *unit_order_table.get(31); // the built-in sit order, started where the visitor stands
    sit.flags = unit_order_in_place;
    sit.start = [](Unit&, UnitOrder&) {};
    {
        test::VisitorPark park;
        auto place = [&](const char* name, int x, int z) {
            const uint16_t info = item_res.find_item_info(name);
            Item* it =
                info ? park.people.small.zoo.add_item(static_cast<int16_t>(info), 0, x, z, false, false) : nullptr;
            EXPECT_NE(it, nullptr) << name;
            return it;
        };
        Item* table = place("PICNIC_TABLE", 8, 8);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->info()->item_type, 117);
        std::vector<uint16_t> seated;
        for (int k = 0; k < 5; ++k) {
            UVisitor& v = park.add_visitor(9, 14, k % 2 ? 'F' : 'M');
            v.food_left = v.drink_left = 0;
            v.set_task(UVisitor::task_rest, static_cast<int32_t>(table->id));
            v.process_task();
            v.process_task();
            EXPECT_EQ(v.order_count, k < 4 ? 1 : 0) << k;
            if (v.order_count) seated.push_back(static_cast<uint16_t>(v.id));
        }
        std::vector<uint16_t> occupants;
        for (int16_t group = 1; group <= 4; ++group) occupants.push_back(table->occupant(group));
        std::sort(seated.begin(), seated.end());
        std::sort(occupants.begin(), occupants.end());
        EXPECT_EQ(occupants, seated);

        struct Use {
            const char* item;
            int16_t item_type;
            uint32_t task;
            const char* order; // null: the walk to the door
            int queued_at;     // 2: the order waits behind the walk to its point
        };
        const Use uses[] = {{"CASH_MACHINE", 60, 472, "ORDER_USE_ATM", 2},
                            {"ZOO_MAP_BOARD", 116, 483, "ORDER_USE_ZOO_MAP", 1},
                            {"PHONE_POST", 114, 480, nullptr, 1}};
        int x = 14;
        for (const Use& u : uses) {
            Item* it = place(u.item, x, 8);
            x += 3;
            ASSERT_NE(it, nullptr);
            EXPECT_EQ(it->info()->item_type, u.item_type) << u.item;
            UVisitor* first = nullptr;
            for (int k = 0; k < 2; ++k) {
                UVisitor& v = park.add_visitor(it->x, 14);
                v.set_task(u.task, static_cast<int32_t>(it->id));
                v.process_task();
                v.process_task();
                if (k == 0) first = &v;
                if (k == 1) {
                    EXPECT_EQ(v.order_count, 0) << u.item << ": the point is taken";
                    continue;
                }
                ASSERT_EQ(v.order_count, u.queued_at) << u.item;
                if (u.order) EXPECT_TRUE(v.is_data_order_queued(u.order, u.queued_at)) << u.item;
                else EXPECT_EQ(v.orders[0].kind, OrderQueueEntry::built_in_order) << u.item;
            }
            EXPECT_EQ(it->occupant(1), static_cast<uint16_t>(first->id)) << u.item;
        }
    }
    unit_order_table.reset();
    order_res.deinit();
    item_array.clear();
    item_res.deinit();
}

// The demo's binocular stand runs its own two orders beside the visitor's: it has tilted to the visitor before
// the visitor's coin is in (so the look about can start on it), and it swivels for as long as the visitor looks.
TEST(VisitorItems, TheDemoBinocularStandTurnsWithTheVisitorLookingThroughIt) {
    test::GameDataRoot root;
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();
    order_res.init();
    auto length = [](const char* name) {
        const OrderDef* def = order_res.get(order_res.find_order(name));
        int32_t total = 0;
        if (def)
            for (const SubOrderDef& sub : def->sub_orders) total += sub.play_to;
        return total;
    };
    const int32_t coin = length("ORDER_VISITOR_USE_BSTAND_START");
    const int32_t look = order_res.get(order_res.find_order("ORDER_VISITOR_USE_BSTAND_MOVE"))->sub_orders.at(0).play_to;
    ASSERT_GT(coin, 0);
    {
        test::VisitorPark park;
        const uint16_t info = item_res.find_item_info("BINOCULAR_STAND");
        Item* stand =
            info ? park.people.small.zoo.add_item(static_cast<int16_t>(info), 0, 10, 10, false, false) : nullptr;
        ASSERT_NE(stand, nullptr);
        const uint32_t saved_time = app_game_time_ms;
        struct Step {
            const char* order;
            uint16_t repeat;
            int32_t runs_for;
        };
        for (const Step& s : {Step{"ORDER_BSTAND_START", 0, coin}, Step{"ORDER_BSTAND_MOVE", 5, look}}) {
            const uint32_t start = app_game_time_ms;
            ASSERT_EQ(stand->start_order(s.order, s.repeat, -1, 0), 1) << s.order;
            app_game_time_ms = start + static_cast<uint32_t>(s.runs_for) - 100;
            stand->process_orders();
            EXPECT_EQ(stand->order_count, s.repeat ? 1 : 0) << s.order;
            app_game_time_ms = start + static_cast<uint32_t>(s.runs_for);
            stand->process_orders();
            EXPECT_EQ(stand->order_count, 0) << s.order;
        }
        app_game_time_ms = saved_time;
    }
    order_res.deinit();
    item_array.clear();
    item_res.deinit();
}

// The stand's head follows the size the visitor set: each order plays the clip for a tall viewer (or none), a
// grown-up or a child, and an unknown size plays the grown-up's.
TEST(VisitorItems, TheDemoBinocularStandTiltsToTheViewersSize) {
    test::GameDataRoot root;
    test::NullDrawing drawing; // the catalogue loads the models of the items that need them
    ASSERT_TRUE(drawing.ready);
    install_data(); // the engine's models find their entries in the catalogues
    animation_res.init();
    model_res.init();
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();
    order_res.init();
    {
        test::VisitorPark park;
        const uint16_t info = item_res.find_item_info("BINOCULAR_STAND");
        Item* stand =
            info ? park.people.small.zoo.add_item(static_cast<int16_t>(info), 0, 10, 10, false, false) : nullptr;
        ASSERT_NE(stand, nullptr);
        ASSERT_NE(stand->anim_group(), 0);
        struct Case {
            uint16_t viewer_size;
            const char* clip; // A, B or C
        };
        for (const Case& c : {Case{0, "A"}, Case{1, "B"}, Case{2, "B"}, Case{3, "A"}, Case{4, "C"}, Case{9, "B"}})
            for (const char* order : {"START", "MOVE", "UNADJUST"}) {
                stand->figure_variant = c.viewer_size;
                ASSERT_EQ(stand->start_order((std::string("ORDER_BSTAND_") + order).c_str(), 5, -1, 0), 1) << order;
                const AnimationMapping* m =
                    animation_res.find_mapping(stand->anim_group(), stand->action, stand->anim_variant(), 0);
                ASSERT_NE(m, nullptr);
                EXPECT_EQ(std::string(m->anim_name), std::string(order) + "_" + c.clip)
                    << "viewer size " << c.viewer_size;
            }
    }
    order_res.deinit();
    item_array.clear();
    item_res.deinit();
    model_res.deinit();
    animation_res.deinit();
    uninstall_data();
}

// The demo's own data sets two visitors side by side talking: the response rule gives both the talk with each
// other as partner, the visitors' task list lets it outrank what they were doing, and both play ORDER_TALK.
class VisitorChat : public testing::Test {
protected:
    void SetUp() override {
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        species_res.init();
        human_res.init();
        resource_set_list.close_set();
        task_res.init();
        respond_res.init();
        order_res.init();
        bind_unit_tasks(); // the meeting
    }
    void TearDown() override {
        order_res.deinit();
        respond_res.deinit();
        task_res.clear();
        human_res.deinit();
        species_res.deinit();
        resource_set_list.deinit();
    }
    // A talk under way, the walk up to the partner included.
    static bool talking(const Unit& u) { return u.task.task == talk || u.task.task == base_task::walk_to_other; }
    // A visitor strolling in the park with nothing queued.
    UVisitor& strolling(int x, char gender) {
        UVisitor& v = park.add_visitor(x, 10, gender);
        v.in_park = 1;
        v.clear_orders();
        v.set_task(task_visitor_main, 0);
        return v;
    }

    static constexpr uint32_t task_visitor_main = 461, talk = 518;
    test::GameDataRoot root;
    UnitScriptsInstalled scripts;
    test::VisitorPark park;
};

TEST_F(VisitorChat, TheDemosRuleListAndOrderSetTwoVisitorsTalking) {
    UVisitor& a = strolling(10, 'M');
    UVisitor& b = strolling(11, 'F');
    a.respond(b);
    ASSERT_EQ(a.task.task, talk);
    ASSERT_EQ(b.task.task, talk);
    EXPECT_EQ(a.partner(), &b);
    EXPECT_EQ(b.partner(), &a);

    int talked = 0, met = 0;
    for (int step = 0; step < 60 && (talking(a) || talking(b)); ++step)
        for (UVisitor* v : {&a, &b}) {
            v->process_task();
            met += v->task.task == base_task::walk_to_other;
            talked += test::finish_order_at_once(*v, "ORDER_TALK");
        }
    EXPECT_GT(met, 0) << "they walk up to each other first";
    EXPECT_EQ(talked, 2) << "each plays the talk once";
    for (UVisitor* v : {&a, &b}) {
        EXPECT_NE(v->task.task, talk);
        ASSERT_GE(v->history_count, 1);
        EXPECT_EQ(v->history[v->history_count - 1].task, talk);
    }
}

// Someone whose walk a visitor blocks asks it to step aside: by the demo's task list a member following its leader
// and a visitor between tasks do; a leader walking its group in, strolling, watching an animal or on its way home
// keeps to what it does (a leader that stepped aside would drop its walk, and its followers would ask again).
TEST_F(VisitorChat, AVisitorAskedToStepAsideDoesSoWhenFollowingOrBetweenTasks) {
    const struct {
        uint32_t task;
        bool steps_aside;
    } cases[] = {
        {0, true},
        {UVisitor::task_follow_leader, true},
        {UVisitor::task_main, false},
        {UVisitor::task_enter_zoo, false},
        {UVisitor::task_see_animal, false},
        {UVisitor::task_leave_zoo, false},
    };
    int x = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        UVisitor& v = park.add_visitor(x, 10, 'F');
        x += 4;
        v.in_park = c.task != UVisitor::task_enter_zoo;
        v.clear_orders();
        // A new visitor starts walking its group in.
        if (c.task != UVisitor::task_enter_zoo) v.stop_task(0);
        if (c.task && c.task != UVisitor::task_enter_zoo) v.set_task(c.task, 0);
        ASSERT_EQ(v.task.task, c.task);
        UnitEventArgs ask;
        ask.parameter = 2; // the asker's way runs along +z
        EXPECT_EQ(v.send_event(go_event_unit_move_away, &ask) != 0, c.steps_aside);
        EXPECT_EQ(v.task.task, c.steps_aside ? unit_task::move_away : c.task);
    }
}

// With the demo's tuning too.
class GuideChat : public VisitorChat {
protected:
    void SetUp() override {
        VisitorChat::SetUp();
        game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
        load_unit_constants();
    }
    void TearDown() override {
        clear_unit_constants();
        game_play_res.release();
        VisitorChat::TearDown();
    }
};

// The park's scan pairs a visitor with a tour guide (never with another visitor): the guide's rule sets both
// talking even while the guide waits about, and the talk leaves the visitor keener to shop with the guide's
// skill as a bonus, and the guide a little more skilled.
TEST_F(GuideChat, AVisitorBesideAWaitingTourGuideListensToIt) {
    ASSERT_GT(uvisitor_tguidspf, 0);
    ASSERT_GT(uworker_wsupatcm, 0);
    UVisitor& v = strolling(10, 'M');
    v.shopping_desire = 20;
    auto& guide = dynamic_cast<UTourGuide&>(park.people.add_person(9, 11, 10));
    guide.communication = 40;
    guide.set_task(UTourGuide::task_do_nothing, 0);
    const uint32_t saved_frame = app_frame_counter;
    for (uint32_t tick = 0; tick < 56 && v.task.task != talk; ++tick) {
        app_frame_counter = tick;
        v.pre_process();
    }
    app_frame_counter = saved_frame;
    ASSERT_EQ(v.task.task, talk);
    ASSERT_EQ(guide.task.task, talk);

    for (int step = 0; step < 60 && (talking(v) || talking(guide)); ++step)
        for (UHuman* h : {static_cast<UHuman*>(&v), static_cast<UHuman*>(&guide)}) {
            h->process_task();
            test::finish_order_at_once(*h, "ORDER_TALK");
        }
    EXPECT_NE(v.task.task, talk);
    EXPECT_FLOAT_EQ(v.shopping_desire, std::min(20 + uvisitor_tguidspf * 40, 100.0f));
    EXPECT_FLOAT_EQ(v.tour_guide_bonus, 40);
    EXPECT_GT(guide.communication, 40);
}

// What a guide's talk gives: the desire to shop stops at 100; a partner who is no guide gives nothing.
TEST(GuideTalk, TheVisitorsDesireToShopStopsAtAHundredAndOnlyAGuideGivesIt) {
    test::VisitorPark park;
    const float saved = uvisitor_tguidspf;
    uvisitor_tguidspf = 0.5f;
    auto& guide = dynamic_cast<UTourGuide&>(park.people.add_person(9, 3, 5));
    guide.communication = 60;
    struct Case {
        float desire_before;
        bool from_guide;
        float desire_after, bonus_after;
    };
    for (const Case& c : {Case{10, true, 40, 60}, Case{85, true, 100, 60}, Case{10, false, 10, 0}}) {
        UVisitor& v = park.add_visitor(2, 5);
        v.shopping_desire = c.desire_before;
        UVisitor& other = park.add_visitor(4, 5);
        v.tour_guide_effect(c.from_guide ? static_cast<Unit&>(guide) : static_cast<Unit&>(other));
        EXPECT_FLOAT_EQ(v.shopping_desire, c.desire_after) << c.desire_before << c.from_guide;
        EXPECT_FLOAT_EQ(v.tour_guide_bonus, c.bonus_after) << c.desire_before << c.from_guide;
    }
    uvisitor_tguidspf = saved;
}

} // namespace
