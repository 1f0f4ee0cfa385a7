// Item order queues and the per-tick step: queue rules, advance rules, rides, shows, service figures'
// hands and faces, and the tank filter.
#include "data/living/action_names.h"
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/world/fake_units.h"
#include "tests/support/world/order_fixtures.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_orders.h"
#include "world/items/prop.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives items through scripted orders under a hand-moved clock and checks what a tick leaves
// behind. Tests write order text with sub and order, load it into order_res, map the action codes
// to 800 ms clips, then create items and start orders on them or let a ride or show start its own.
// Time passes by raising the shared app_game_time_ms and calling process or process_orders, so a
// timed step ends in the first call at or after its time. The catalogue must stand before an item
// is created, and an order must be loaded before it can start.
enum : int16_t {
    sky_tower = 1,
    seal_show,
    seal,
    figure_cap,
    figure_apron,
    snack,
    drink,
    filter,
    dolphin_show,
    ball,
    plain
};

constexpr int16_t action_a = 10, action_b = 11, action_steal = 592;

// Items whose model has animation group 1 (group 1 maps action_a at stage positions to 800 ms clips).
class Animated : public Item {
public:
    int16_t anim_group() override { return 1; }
};
class AnimatedProp : public Prop {
public:
    int16_t anim_group() override { return 1; }
};

void make_catalogue() {
    const test::ItemCatalogueBuilder catalogue(320, plain);
    auto set = [&](int i, uint16_t type, const char* name) { catalogue.item(i, name, 0, type, 1, 1); };
    set(sky_tower, 252, "SKYTOWER");
    item_res.get_item_info(sky_tower)->max_inside_count = 3;
    set(seal_show, 272, "SEAL_SHOW");
    item_res.get_item_info(seal_show)->show_animal_count = 2;
    set(seal, 298, "SEAL");
    set(figure_cap, 125, "VENDOR_CAP");
    set(figure_apron, 126, "VENDOR_APRON");
    // Both figures carry both sets of names, so the set a figure wears comes from its type and not
    // from what its record offers.
    for (int f : {figure_cap, figure_apron})
        for (const char* v :
             {"face_Angry", "face_sad", "face", "face_Fear", "DS_Angry", "DS_sad", "DSF_face", "DS_fear"})
            item_res.get_item_info(f)->add_texture_variant(v);
    set(snack, 213, "SNACK");
    set(drink, 228, "DRINK");
    set(filter, 244, "TANK_FILTER");
    set(dolphin_show, 268, "DOLPHIN_SHOW");
    item_res.get_item_info(dolphin_show)->show_animal_count = 1;
    set(ball, 306, "SHOW_BALL");
    set(plain, 1, "PLAIN");
}

// One sub-order block: name, action code and further key lines.
std::string sub(const char* name, int action, const char* extra = "") {
    // The closing brace follows extra directly, so key lines passed in have to end with their own
    // newline. sub("WAIT", action_a) yields a block with SubOrderName and ActionName alone.
    return std::string("[SubOrderInfo]\n{\nSubOrderName ") + name + "\nActionName " + action_name(action) + "\n" +
           extra + "}\n";
}

std::pair<std::string, std::string> order(const char* name, const std::string& subs, const char* keys = "") {
    // Keys stand before the sub-order blocks, inside the OrderInfo braces, and need their own
    // final newline too. The name gets a folder and an extension, so "ORDER_WAIT" becomes
    // ORDER\ORDER_WAIT.ORD.
    return {std::string("ORDER\\") + name + ".ORD", test::crlf(std::string("[OrderInfo]\n{\n") + keys + subs + "}\n")};
}

struct Mapping {
    int16_t action, condition2, end_pos;
};

// Group 1: each mapping plays clip "A" (800 ms) of one animation file.
void make_animations(std::initializer_list<Mapping> rows) {
    std::vector<test::ClipMapping> clips;
    for (const Mapping& r : rows) clips.push_back({r.action, 0, r.condition2, r.end_pos});
    test::add_clips(clips);
}

std::vector<int> balloons;

class ItemOrders : public ::testing::Test {
protected:
    void SetUp() override {
        make_catalogue();
        app_game_time_ms = 100000;
        for (uint16_t id = 1; id <= 9; ++id) units.add(id, UnitKind::visitor); // the riders
    }
    void TearDown() override {
        item_array.clear();
        zoo_list.clear();
        item_res.deinit();
        order_res.deinit();
        animation_res.deinit();
        app_game_time_ms = 0;
        // A fresh Misc drops the seed a show test has set, so random draws in a later test do not
        // depend on it.
        misc = Misc();
    }

    // The caller picks the class because anim_group is virtual: with Animated the item finds the
    // 800 ms clips. The item is handed to item_array and not deleted here; the reference holds
    // until the array drops it, at the latest in TearDown.
    template <class T = Animated>
    T& add(int16_t info) {
        T* it = new T;
        item_array.add(it);
        it->set_up(0, info, 0, 0, 0);
        return *it;
    }
    // The clock moves before the step, so tick(it, 100) makes process see a time 100 ms later.
    // Tests of the bare queue call process_orders instead.
    static void tick(Item& it, uint32_t ms) {
        app_game_time_ms += ms;
        it.process();
    }

    // units has to be declared before installed, which is built from it; members are destroyed in
    // reverse, so the fake outlives its installation.
    test::FakeUnits units;
    test::InstalledUnits installed{units};
};

// Queue

TEST_F(ItemOrders, AFourthOrderIsNotInserted) {
    order_res.read_sections({order("ORDER_WAIT", sub("WAIT", action_a))});
    Item& it = add(plain);
    for (int k = 1; k <= 3; ++k) ASSERT_NE(it.insert_order(1, k, 0, 0, 0), nullptr);
    // Position 1 is a valid place, so the refusal comes from the three orders already queued.
    EXPECT_EQ(it.insert_order(1, 1, 0, 0, 0), nullptr);
    EXPECT_EQ(it.order_count, 3);
    EXPECT_EQ(it.order(4), nullptr);
}

TEST_F(ItemOrders, StartIsRefusedWhileTheRunningOrderCannotBeInterrupted) {
    order_res.read_sections(
        {order("ORDER_HOLD", sub("HOLD", action_a, "Process PlayTimeEnd\nPlayTo 500\n"), "CanInterrup false\n"),
         order("ORDER_WAIT", sub("WAIT", action_b))});
    Item& it = add(plain);
    // The name is matched without regard to case: the data spells it ORDER_HOLD.
    ASSERT_EQ(it.start_order("order_hold", 0, -1, 0), 1);
    const uint32_t started = it.order(1)->sub_order_start;
    app_game_time_ms += 100;
    EXPECT_EQ(it.start_order("ORDER_WAIT", 0, -1, 0), 0);
    EXPECT_EQ(it.order_count, 1);
    EXPECT_STREQ(it.order(1)->def->name, "ORDER_HOLD");
    // A refused start must leave the running step's start time alone; otherwise its 500 ms would
    // begin again with each attempt.
    EXPECT_EQ(it.order(1)->sub_order_start, started);
}

TEST_F(ItemOrders, AnOrderTheDataLacksQueuesNothing) {
    Item& it = add(plain);
    EXPECT_EQ(it.start_order("ORDER_NOWHERE", 0, -1, 0), 0);
    EXPECT_EQ(it.order_count, 0);
    it.process_orders();
    EXPECT_EQ(it.order_count, 0);
}

TEST_F(ItemOrders, AFinishedOrderStartsTheNextOne) {
    order_res.read_sections({order("ORDER_ONE", sub("ONE", action_a, "Process PlayTimeEnd\nPlayTo 100\n")),
                             order("ORDER_TWO", sub("TWO", action_b, "Process PlayTimeEnd\nPlayTo 100\n"))});
    make_animations({{action_a, 0, 0}, {action_b, 0, 0}});
    Item& it = add(plain);
    ASSERT_EQ(it.start_order("ORDER_ONE", 0, -1, 0), 1);
    ASSERT_NE(it.insert_order(order_res.find_order("ORDER_TWO"), 2, 0, 0, 0), nullptr);
    EXPECT_EQ(it.action, action_a);
    app_game_time_ms += 100;
    // One call both ends ORDER_ONE and starts its successor, which moves up from position 2 to 1.
    // The new clip starts at the current time, 100100, so no tick passes with the item idle.
    it.process_orders();
    ASSERT_EQ(it.order_count, 1);
    EXPECT_STREQ(it.order(1)->def->name, "ORDER_TWO");
    EXPECT_EQ(it.action, action_b);
    EXPECT_EQ(it.action_start, app_game_time_ms);
    app_game_time_ms += 100;
    it.process_orders();
    EXPECT_EQ(it.order_count, 0);
    EXPECT_EQ(it.action, 0); // back to idle, looping
    EXPECT_TRUE(it.action_flags & 1);
}

// Advance rules

struct AdvanceCase {
    const char* name;
    const char* keys;
    // Becomes the order's first parameter, which OrderPara1AsLoopCount reads as the number of clip
    // passes.
    uint16_t repeat;
    bool mapped;
    uint32_t done_at; // ms after the start
};

class AdvanceRules : public ItemOrders, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(AdvanceRules, TheSubOrderEndsAtItsTime) {
    const AdvanceCase& c = GetParam();
    // The second step keeps the order in the queue when the first one ends, so order(1) still
    // exists to be asked for its step number.
    order_res.read_sections({order("ORDER_STEP", sub("STEP", action_a, c.keys) + sub("NEXT", action_b))});
    if (c.mapped) make_animations({{action_a, 0, 0}});
    Item& it = add(plain);
    ASSERT_EQ(it.start_order("ORDER_STEP", c.repeat, -1, 0), 1);
    if (!c.mapped) {
        EXPECT_EQ(it.action, 0);
    }
    const uint32_t start = app_game_time_ms;
    // The end is tested from both sides: 1 ms early the first step must still run, on time it must
    // be over. A length of 0 has no earlier moment to test.
    if (c.done_at > 0) {
        app_game_time_ms = start + c.done_at - 1;
        it.process_orders();
        EXPECT_EQ(it.order(1)->sub_order, 1);
    }
    app_game_time_ms = start + c.done_at;
    it.process_orders();
    EXPECT_EQ(it.order(1)->sub_order, 2);
}

// The clip lasts 800 ms. With no Process key the step lasts as long as the clip; the combined rule
// takes the larger of 800 and 1000; a loop count of 3 gives 3 × 800 = 2400. Without a mapping the
// length is 0 and the step ends in the first call.
INSTANTIATE_TEST_SUITE_P(
    Rules, AdvanceRules,
    ::testing::Values(AdvanceCase{"AnimEnd", "", 0, true, 800},
                      AdvanceCase{"PlayTimeEnd", "Process PlayTimeEnd\nPlayTo 300\n", 0, true, 300},
                      AdvanceCase{"BothTakeTheLater", "Process AnimAndPlayTimeEnd\nPlayTo 1000\n", 0, true, 1000},
                      AdvanceCase{"LoopCountThree", "Process OrderPara1AsLoopCount\n", 3, true, 2400},
                      AdvanceCase{"LoopCountOneCountsOnce", "Process OrderPara1AsLoopCount\n", 1, true, 800},
                      AdvanceCase{"NoMappingEndsAtOnce", "", 0, false, 0},
                      AdvanceCase{"ProgramWithoutMappingTakesLengthZero", "Process Program\n", 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Rides

class Rides : public ItemOrders {
protected:
    void SetUp() override {
        ItemOrders::SetUp();
        // The second step is run by the program: one call 1 ms after its start ends it, though its
        // clip is 800 ms long.
        order_res.read_sections(
            {order("ORDER_SKYTOWER_MOVE", sub("SKYTOWER_STEP1", action_a, "Process PlayTimeEnd\nPlayTo 2000\n") +
                                              sub("SKYTOWER_STEP5_END", action_b, "Process Program\n"))});
        make_animations({{action_a, 0, 0}, {action_b, 0, 0}});
    }
};

TEST_F(Rides, OneRiderStartsThirtyThousandAndOneMillisecondsAfterTheLastRun) {
    Item& ride = add(sky_tower);
    ASSERT_TRUE(ride.add_inside(7));
    const uint32_t last = ride.last_run;
    // The wait must be exceeded, not just reached: 30000 ms after last_run nothing starts, at
    // 30001 the ride does. The start then moves last_run to the present.
    app_game_time_ms = last + 30000;
    ride.process();
    EXPECT_EQ(ride.order_count, 0);
    app_game_time_ms = last + 30001;
    ride.process();
    ASSERT_EQ(ride.order_count, 1);
    EXPECT_EQ(ride.busy, 1);
    EXPECT_EQ(ride.last_run, last + 30001);
}

TEST_F(Rides, AFullRideStartsAtTheNextTick) {
    Item& ride = add(sky_tower);
    for (uint16_t u : {3, 4, 5}) ASSERT_TRUE(ride.add_inside(u));
    tick(ride, 1);
    EXPECT_EQ(ride.order_count, 1);
    EXPECT_EQ(ride.busy, 1);
}

TEST_F(Rides, ABusyRideStartsNothing) {
    Item& ride = add(sky_tower);
    for (uint16_t u : {3, 4, 5}) ASSERT_TRUE(ride.add_inside(u));
    // Both reasons to start are met, a full ride and 60000 ms gone, so busy is what holds it back.
    ride.busy = 1;
    tick(ride, 60000);
    EXPECT_EQ(ride.order_count, 0);
}

TEST_F(Rides, TheEndSubOrderTellsTheRidersAndClearsBusy) {
    Item& ride = add(sky_tower);
    for (uint16_t u : {3, 4}) ASSERT_TRUE(ride.add_inside(u));
    tick(ride, 30001);
    ASSERT_EQ(ride.busy, 1);
    tick(ride, 2000);               // step 1 done, the end step starts
    EXPECT_TRUE(units.log.empty()); // no rider told yet
    tick(ride, 1);
    EXPECT_EQ(units.log, (std::vector<std::string>{"ride over 3", "ride over 4"}));
    EXPECT_EQ(ride.busy, 0);
    EXPECT_EQ(ride.order_count, 0);
    // last_run is set again at the end, so the next wait counts from here and not from the start
    // 2001 ms earlier.
    EXPECT_EQ(ride.last_run, app_game_time_ms);
}

// Shows

class SealShow : public ItemOrders {
protected:
    void SetUp() override {
        ItemOrders::SetUp();
        std::vector<std::pair<std::string, std::string>> orders;
        for (const char* n :
             {"ORDER_FSS_MOVE_1", "ORDER_FSS_MOVE_2", "ORDER_FSS_MOVE_3", "ORDER_FSS_MOVE_4", "ORDER_FSS_MOVE_5"})
            orders.push_back(order(n, sub(n + 6, action_a, "Process Program\n")));
        orders.push_back(
            order("ORDER_FSS_TURN_RIGHT_ON_STAGE", sub("FSS_TURN_RIGHT_ON_STAGE", action_a, "Process Program\n")));
        // Turning left uses action_b, so its end position differs from that of the other orders: 3
        // against 7.
        orders.push_back(
            order("ORDER_FSS_TURN_LEFT_ON_STAGE", sub("FSS_TURN_LEFT_ON_STAGE", action_b, "Process Program\n")));
        for (const char* n : {"ORDER_FSS_WAVE_ON_STAGE", "ORDER_FSS_CLAP_ON_STAGE", "ORDER_FSS_IDLE_ON_STAGE"})
            orders.push_back(order(n, sub(n + 6, action_a, "Process Program\n")));
        orders.push_back(order("ORDER_FSS_PLAY_BALL", sub("FSS_PLAY_BALL_END", action_a, "Process Program\n")));
        order_res.read_sections(orders);
        // Turning left ends at position 3 of the stage; everything else at 7.
        make_animations({{action_a, 0, 7}, {action_b, 0, 3}});
    }
    // The show refers to performers by id and steps them itself, so tests tick the show, not the
    // seal. The performer must already be in item_array to have its id.
    Item& show_with(Item& performer) {
        Item& show = add<Item>(seal_show);
        show.performers[0] = static_cast<uint16_t>(performer.id);
        return show;
    }
};

struct SealCase {
    const char* name;
    uint8_t on_stage;
    // Different seeds must give the same turn: with turn_back set at position 7 nothing is left to
    // chance.
    uint32_t seed;
};

class SealTurnBack : public SealShow, public ::testing::WithParamInterface<SealCase> {};

TEST_P(SealTurnBack, ASealAtSevenWithTurnBackAlwaysTurnsLeft) {
    Item& p = add(seal);
    p.stage_position = 7;
    p.turn_back = 1;
    p.on_stage = GetParam().on_stage;
    misc.set_seed(GetParam().seed);
    Item& show = show_with(p);
    show.process();
    ASSERT_EQ(p.order_count, 1);
    EXPECT_STREQ(p.order(1)->def->name, "ORDER_FSS_TURN_LEFT_ON_STAGE");
    EXPECT_EQ(p.busy, 1);
    tick(show, 800); // the clip is over: the seal is off the stage at the mapping's end position, moving on
    // Within this one tick the left turn ends, the seal takes position 3, both flags drop and a
    // new order begins, which is why the queue holds one order and not none.
    EXPECT_EQ(p.stage_position, 3);
    EXPECT_EQ(p.on_stage, 0);
    EXPECT_EQ(p.turn_back, 0);
    ASSERT_EQ(p.order_count, 1);
    EXPECT_EQ(std::string(p.order(1)->def->name).rfind("ORDER_FSS_MOVE_", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stage, SealTurnBack,
                         ::testing::Values(SealCase{"OffStage", 0, 1}, SealCase{"OnStage", 1, 2},
                                           SealCase{"OnStageOtherSeed", 1, 77}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SealShow, ABusyPerformerIsSkippedAndAFreeOneMoves) {
    Item& busy = add(seal);
    busy.busy = 1;
    Item& free = add(seal);
    free.stage_position = 2;
    Item& show = show_with(busy);
    show.performers[1] = static_cast<uint16_t>(free.id);
    misc.set_seed(5);
    show.process();
    EXPECT_EQ(busy.order_count, 0);
    ASSERT_EQ(free.order_count, 1);
    EXPECT_EQ(std::string(free.order(1)->def->name).rfind("ORDER_FSS_MOVE_", 0), 0u);
    // The free seal's clip lasts 800 ms: at 799 it is still busy, and one more millisecond brings
    // it from position 2 to 7.
    tick(show, 799);
    EXPECT_EQ(free.busy, 1);
    tick(show, 1);
    EXPECT_EQ(free.stage_position, 7);
}

TEST_F(SealShow, TurningRightPutsTheSealOnStage) {
    Item& p = add(seal);
    p.stage_position = 7;
    Item& show = show_with(p);
    // Draw seeds until the 9-in-11 turn comes up; the order then says what happened.
    for (uint32_t seed = 1; seed < 50; ++seed) {
        misc.set_seed(seed);
        show.process();
        if (p.order_count && std::strcmp(p.order(1)->def->name, "ORDER_FSS_TURN_RIGHT_ON_STAGE") == 0) break;
        // An unwanted draw has to be undone: busy left at 1 would make the show skip this seal for
        // the next seed. If no seed fits, the queue ends up empty and the count check after the
        // loop fails.
        p.clear_orders();
        p.busy = 0;
    }
    ASSERT_EQ(p.order_count, 1);
    ASSERT_STREQ(p.order(1)->def->name, "ORDER_FSS_TURN_RIGHT_ON_STAGE");
    tick(show, 800);
    EXPECT_EQ(p.on_stage, 1);
    EXPECT_EQ(p.stage_position, 7);
}

TEST_F(ItemOrders, ADolphinAtFourPlaysWithTheBallWhichTheShowDoesNotStep) {
    std::vector<std::pair<std::string, std::string>> orders;
    for (const char* n : {"ORDER_DDD_SWIM_MOVE_1", "ORDER_DDD_SWIM_MOVE_2", "ORDER_DDD_SWIM_MOVE_3",
                          "ORDER_DDD_SWIM_MOVE_4", "ORDER_DDD_SWIM_MOVE_5", "ORDER_DDD_SWIM_MOVE_6"})
        orders.push_back(order(n, sub(n + 6, action_a, "Process Program\n")));
    orders.push_back(order("ORDER_DDD_PLAY_BALL", sub("DDD_PLAY_BALL", action_a, "Process Program\n")));
    orders.push_back(order("ORDER_DD_BALL_MOVE", sub("DD_BALL_LOOP", action_b, "Process PlayTimeEnd\nPlayTo 10\n")));
    order_res.read_sections(orders);
    make_animations({{action_a, 0, 2}, {action_b, 0, 0}});
    Item& dolphin = add(seal); // any performer record does
    Item& toy = add(ball);
    Item& show = add<Item>(dolphin_show);
    show.performers[0] = static_cast<uint16_t>(dolphin.id);
    show.ball_id = static_cast<uint16_t>(toy.id);
    for (uint32_t seed = 1; seed < 50; ++seed) {
        dolphin.stage_position = 4;
        misc.set_seed(seed);
        show.process();
        ASSERT_EQ(dolphin.order_count, 1);
        if (std::strcmp(dolphin.order(1)->def->name, "ORDER_DDD_PLAY_BALL") == 0) break;
        EXPECT_EQ(std::string(dolphin.order(1)->def->name).rfind("ORDER_DDD_SWIM_MOVE_", 0), 0u);
        dolphin.clear_orders();
        dolphin.busy = 0;
    }
    ASSERT_STREQ(dolphin.order(1)->def->name, "ORDER_DDD_PLAY_BALL");
    ASSERT_EQ(toy.order_count, 1);
    EXPECT_STREQ(toy.order(1)->def->name, "ORDER_DD_BALL_MOVE");
    tick(show, 800);
    EXPECT_EQ(dolphin.stage_position, 2); // the mapping's end position
    // The ball's step is 10 ms long, so after 800 ms it would be over had the show stepped the
    // ball.
    EXPECT_EQ(toy.order_count, 1);        // still waiting for whoever steps the ball
}

// Service figures

class ServiceFigure : public ItemOrders {
protected:
    void SetUp() override {
        ItemOrders::SetUp();
        // Both sale orders share this text, so what the figure hands over depends on the order's
        // name and not on its steps. DELIVERY4 gives the item and DELIVERY5 takes it away, 100 ms
        // apart.
        const std::string delivery = sub("STDSVR_CASHIER_W_DELIVERY3", action_a, "Process PlayTimeEnd\nPlayTo 100\n") +
                                     sub("STDSVR_CASHIER_W_DELIVERY4", action_a, "Process PlayTimeEnd\nPlayTo 100\n") +
                                     sub("STDSVR_CASHIER_W_DELIVERY5", action_b, "Process PlayTimeEnd\nPlayTo 100\n");
        // The face stays on while the order goes on; its last step puts the plain face back.
        const std::string after = sub("STDSVR_STEAL2", action_b, "Process PlayTimeEnd\nPlayTo 1000\n");
        order_res.read_sections(
            {order("ORDER_STDSVR_SNACKSTA", delivery), order("ORDER_STDSVR_DRINKSTA", delivery),
             order("ORDER_STDSVR_STEAL", sub("STDSVR_STEAL1", action_steal, "Process Program\n") + after),
             order("ORDER_STDSVR_FRIGHTEN", sub("STDSVR_FRIGHTEN1", action_a, "Process Program\n") + after)});
        make_animations({{action_a, 0, 0}, {action_b, 0, 0}, {action_steal, 0, 0}});
    }
};

struct HandCase {
    const char* name;
    const char* order;
    int16_t handed;
};

class HandedItems : public ServiceFigure, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandedItems, TheFigureHoldsTheStandsItemAndPutsItAway) {
    Prop& f = add<AnimatedProp>(figure_cap);
    ASSERT_EQ(f.start_order(GetParam().order, 0, -1, 0), 1);
    // Step 3 hands out type 229, which this catalogue lacks: the hand stays empty.
    EXPECT_EQ(f.holds_a, 0);
    tick(f, 100);
    ASSERT_EQ(f.holds_a, 1);
    Item* held = item_array.item(f.held_a);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->info_index, GetParam().handed);
    EXPECT_TRUE(held->item_flags & Item::flag_carried);
    EXPECT_EQ(held->attach_owner(), &f);
    EXPECT_EQ(held->attach_flags, 3u);
    EXPECT_EQ(f.hand_mode, 3);
    // Kept because the next tick sets held_a to 0 and removes the item; held must not be used
    // after that point.
    const uint32_t id = f.held_a;
    tick(f, 100);
    EXPECT_EQ(f.holds_a, 0);
    EXPECT_EQ(f.held_a, 0u);
    EXPECT_EQ(item_array.item(id), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Stands, HandedItems,
                         ::testing::Values(HandCase{"Snack", "ORDER_STDSVR_SNACKSTA", snack},
                                           HandCase{"Drink", "ORDER_STDSVR_DRINKSTA", drink}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaceCase {
    const char* name;
    int16_t figure;
    const char* order;
    // Milliseconds into the order: 10 is within the first step, 800 is where its clip ends and the
    // 1000 ms second step begins.
    uint32_t after;
    const char* face;
};

class Faces : public ServiceFigure, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(Faces, TheFaceFollowsTheOrder) {
    const FaceCase& c = GetParam();
    Prop& f = add<AnimatedProp>(c.figure);
    ASSERT_EQ(f.start_order(c.order, 0, -1, 0), 1);
    tick(f, c.after);
    const ItemInfo& info = *f.info();
    // Variants count from 1, so this check comes before the index is lowered by one; 0 would
    // otherwise read texture_variants[-1].
    ASSERT_GE(f.texture_variant, 1);
    EXPECT_STREQ(info.texture_variants[f.texture_variant - 1], c.face);
}

// At 800 ms the first step is over in both orders, yet the theft keeps the angry face while the
// fright has already given way to the plain one. The cap figure wears the face names, the apron
// figure the DS names.
INSTANTIATE_TEST_SUITE_P(
    Figures, Faces,
    ::testing::Values(FaceCase{"AngryCap", figure_cap, "ORDER_STDSVR_STEAL", 800, "face_Angry"},
                      FaceCase{"AngryApron", figure_apron, "ORDER_STDSVR_STEAL", 800, "DS_Angry"},
                      FaceCase{"FearWhileFrightened", figure_cap, "ORDER_STDSVR_FRIGHTEN", 10, "face_Fear"},
                      FaceCase{"CalmAfterwards", figure_apron, "ORDER_STDSVR_FRIGHTEN", 800, "DSF_face"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tank filter

struct FilterCase {
    const char* name;
    float dirt;
    float damage;
    float after;
};

class TankFilter : public ItemOrders, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TankFilter, WearLimitsTheDirt) {
    Zoo* zoo = zoo_list.add(nullptr, 1, 8, 8);
    ASSERT_NE(zoo, nullptr);
    Tank* tank = zoo->tanks.create(1);
    ASSERT_NE(tank, nullptr);
    // The filter finds its tank through the cell it stands on, so the id goes into (2,3), the same
    // cell set_up gets below.
    zoo->cell(2, 3)->set_tank_id(tank->id);
    tank->dirt = GetParam().dirt;
    Item* f = new Item;
    item_array.add(f);
    f->set_up(1, filter, 0, 2, 3);
    f->damage = GetParam().damage;
    f->process();
    EXPECT_FLOAT_EQ(tank->dirt, GetParam().after);
}

// At damage 60 dirt drops from 4 to 2, but 1 is not raised; at damage 0 it goes from 3.5 to 0. One
// process call does it, with the clock standing still.
INSTANTIATE_TEST_SUITE_P(Levels, TankFilter,
                         ::testing::Values(FilterCase{"WornFilterLowersFourToTwo", 4.0f, 60.0f, 2.0f},
                                           FilterCase{"LevelOneStays", 1.0f, 60.0f, 1.0f},
                                           FilterCase{"NewFilterClearsTheWater", 3.5f, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
