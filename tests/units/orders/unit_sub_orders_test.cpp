// The events of a data order's steps: the Program rule row by row, props picked up and put down by the
// carry entries, the end of the last step, and the walk a moving order starts with.
#include "data/game_side.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/engine/installed.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/support/world/order_fixtures.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_table.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;

// The props' records: one per item type the steps hand over, two droppings.
enum Record : int16_t {
    // Numbering starts at 1 because a record of 0 in a carry entry means that the entry names an
    // item type or nothing at all.
    burger = 1,
    popcorn,
    coffee,
    money,
    big_droppings,
    small_droppings,
    rubbish,
    umbrella,
    log_item, // one point two cells east of it
    lamp,
    lamp_boxed,
    coin,
    // Equals the last record's number, 12, and sizes the catalogue. A record added after coin has
    // to take its place here.
    record_count = coin
};

// Props of an item type the unit carries; items of a type on a cell.
int props_of(const Unit& u, uint16_t type) {
    int n = 0;
    for (int k = 0; k < u.prop_count; ++k) n += u.prop_type(k) == type;
    return n;
}
int items_of(uint16_t type, int x, int z) {
    int n = 0;
    // Looks at the ids 1 to 64 only, which is plenty for these small parks; an item with a higher
    // id would not be counted. The item's second ground coordinate is called y, and it is compared
    // with z here.
    for (uint32_t id = 1; id <= 64; ++id)
        if (const Item* it = item_array.item(id);
            it && it->info() && it->info()->item_type == type && it->x == x && it->y == z)
            ++n;
    return n;
}

// Holds one Order of its own outside the unit's queue, so a test can start a chosen step and ask
// once for its outcome without running the unit's whole action loop. Time stands still unless a
// test moves the clock.
class SubOrders : public ::testing::Test {
protected:
    void SetUp() override {
        app_game_time_ms = 100000;
        // A tick of 100 ms is what the loops' expected heights are built on: a climb of 2.1 or a
        // dive of 10 is the movement of one such tick.
        world_frame_game_ms = 100;
        // A fixed seed makes the scattered rubbish fall on the same cells in each run.
        misc.set_seed(3);
        const test::ItemCatalogueBuilder catalogue(320, record_count, item_type_ground);
        auto row = [&](Record r, const char* name, uint16_t type) {
            ItemInfo& info = catalogue.item(r, name, 15, type, 1, 1);
            // The wide limits keep the ground's height from having a say in where these items can
            // be placed.
            info.min_ground_height = -1000.0f;
            info.max_ground_height = 1000.0f;
        };
        row(burger, "BURGER", 218);
        row(popcorn, "POPCORN", 222);
        row(coffee, "COFFEE", 224);
        row(money, "MONEY", 229);
        row(big_droppings, "DROPPINGS_BIG", 63);
        row(small_droppings, "AnimalDroppings03", 62);
        row(rubbish, "RUBBISH", 64);
        row(umbrella, "UMBRELLA", 192);
        row(log_item, "LOG", 150);
        row(lamp, "LAMP", 151);
        row(lamp_boxed, "LAMP_Box06", 152);
        row(coin, "COIN", 230);
        // The log and the lamp get a single interaction point two cells along x. For an item at
        // (12, 22) that is the cell (14, 22), which several tests below expect a unit to walk to
        // or land on.
        for (Record r : {log_item, lamp}) {
            InteractGroup& g = item_res.get_item_info(r)->groups[0];
            g.count = 1;
            g.points = static_cast<InteractPoint*>(engine_alloc(sizeof(InteractPoint)));
            // Gives the fields that are not set below their defaults before x and size are filled
            // in.
            g.points[0] = InteractPoint{};
            g.points[0].x = 2;
            g.points[0].size = 1;
            item_res.get_item_info(r)->group_count = 1;
        }
        // The clip that the steps play by default. Moving the clock on by clip_ms is how the tests
        // let it play to its end.
        test::add_clips({{test::anim_a}});
    }
    // The item array, the resources and the constants are global, so whatever stays here would
    // leak into the next test. The items go before the records they refer to. The park and the
    // order are members and are destroyed after this has run.
    void TearDown() override {
        item_array.clear();
        item_res.deinit();
        order_res.deinit();
        animation_res.deinit();
        clear_unit_constants();
        app_game_time_ms = 0;
        world_frame_game_ms = 0;
    }

    FixtureUnit& unit(int x, int z, int size = 1) {
        FixtureUnit& u = park.add_unit(UnitClass::animal, x, z, size);
        u.animation_group = test::clip_group;
        return u;
    }
    // Starts step k (1-based) of a data order made of the steps.
    Order& start(FixtureUnit& u, const char* name, std::vector<SubOrderDef> steps, int k = 1, uint32_t item = 0) {
        // Registers the steps under the name and points the fixture's one Order at them, so a
        // second call replaces what the first had set up. Starting step k directly lets a test
        // skip the steps before it.
        const OrderDef& def = test::add_order(name, {}, [&](OrderDef& d) { d.sub_orders = steps; });
        order.set(&u, &def, 0, 0, -999, item, 0, 0, 0);
        order.start_sub_order(k);
        return order;
    }
    // Asks once whether the current step is over: 1 means that it has ended, 0 that it goes on. It
    // does not move on to the next step; tests do that with start_sub_order.
    int advance(FixtureUnit& u) { return u.advance_sub_order(order, *order.current()); }
    static SubOrderDef step(const char* name, int16_t action = test::anim_a) {
        // The program flag makes the order's name and the step's name decide how the step ends, so
        // the two strings in a test choose the rule under test.
        SubOrderDef s = test::sub_order(action, sub_order_program);
        // Copies at most one character less than the field holds, so the last byte stays as
        // sub_order left it.
        std::strncpy(s.name, name, sizeof s.name - 1);
        return s;
    }
    test::SmallZoo park{40, 40};
    Order order;
};

// One row of the rule: the order and step, the unit made ready, whether the step's animation has played,
// the answer and what the step did.
struct ProgramCase {
    const char* name;
    const char* order;
    const char* step;
    // Runs before the step is started, so the state is in place when the step's beginning reads
    // it. Null leaves the unit as it was created.
    std::function<void(FixtureUnit&)> ready;
    // True moves the clock by one clip length between the start and the question. A result of 1
    // with false shows a step that does not wait for its animation.
    bool played;
    int result;
    std::function<void(FixtureUnit&)> check;
    // Matters to the rubbish row alone, which throws only when the step plays action 88.
    int16_t action = test::anim_a;
    int size = 1;
};

class ProgramRows : public SubOrders, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramRows, AdvanceAndEffect) {
    const ProgramCase& c = GetParam();
    // Values picked so that the sums can be followed: popcorn takes 10 off hunger and adds 5 to
    // thirst, a burger takes 20 off hunger, coffee takes 30 off thirst and 25 off tiredness.
    // Toilet need rises by 3 with a bite and by 4 with a sip.
    uvisitor_popcorne = 10;
    uvisitor_popcornx = 5;
    uvisitor_burgere = 20;
    uvisitor_i_creamx = 5;
    uvisitor_coffeee = 30;
    uvisitor_coffeex = 25;
    uvisitor_nc_incea = 3;
    uvisitor_nc_incdr = 4;
    FixtureUnit& u = unit(10, 20, c.size);
    if (c.ready) c.ready(u);
    start(u, c.order, {step(c.step, c.action)});
    if (c.played) app_game_time_ms += test::clip_ms;
    EXPECT_EQ(advance(u), c.result);
    if (c.check) c.check(u);
}

// A meal in progress. Toilet need starts at 10, so the 3 of a bite shows up as 13 without touching
// either limit.
VisitorStepState meal(int16_t food, int32_t bites, float hunger, float thirst) {
    VisitorStepState v;
    v.food_type = food;
    v.bites_left = bites;
    v.hunger = hunger;
    v.thirst = thirst;
    v.toilet = 10;
    return v;
}

void facing(Unit& u, int octant) { u.heading.set_octant(octant); }

INSTANTIATE_TEST_SUITE_P(
    Rows, ProgramRows,
    ::testing::Values(
        ProgramCase{"PopcornLastBiteFinishesTheMeal", "ORDER_VISITOR_EAT_POPCORN", "VISITOR_EAT_POPCORN_CHEWING",
                    [](FixtureUnit& u) {
                        u.visitor_state = meal(222, 1, 50, 99);
                        u.attach_prop(popcorn, 2, 1);
                    },
                    true, 1,
                    [](FixtureUnit& u) {
                        const VisitorStepState& v = *u.visitor_state;
                        // 99 + 5 is capped at 100, while hunger goes from 50 to 40 and toilet need
                        // from 10 to 13.
                        EXPECT_FLOAT_EQ(v.thirst, 100);
                        EXPECT_FLOAT_EQ(v.hunger, 40);
                        EXPECT_FLOAT_EQ(v.toilet, 13);
                        EXPECT_EQ(v.bites_left, 0);
                        // The last bite clears the food type to -1, sets the finished flag and
                        // takes the prop from the hand. With bites left, as in the burger row,
                        // none of these happens.
                        EXPECT_EQ(v.food_type, -1);
                        EXPECT_TRUE(v.meal_flags & VisitorStepState::meal_finished);
                        EXPECT_EQ(u.prop_count, 0);
                    }},
        ProgramCase{"ABiteNotYetChewedChangesNothing", "ORDER_VISITOR_EAT_POPCORN", "VISITOR_EAT_POPCORN_CHEWING",
                    [](FixtureUnit& u) { u.visitor_state = meal(222, 1, 50, 99); }, false, 0,
                    [](FixtureUnit& u) {
                        EXPECT_EQ(u.visitor_state->bites_left, 1);
                        EXPECT_FLOAT_EQ(u.visitor_state->thirst, 99);
                    }},
        ProgramCase{"ABiteWithMoreLeftKeepsTheFood", "order_visitor_eat_burger", "visitor_eat_burger_chewing",
                    [](FixtureUnit& u) {
                        // The names are in lower case here, yet the same kind of rule applies:
                        // order and step names are matched without regard to case.
                        u.visitor_state = meal(218, 3, 10, 30);
                        u.attach_prop(burger, 2, 1);
                    },
                    true, 1,
                    [](FixtureUnit& u) {
                        const VisitorStepState& v = *u.visitor_state;
                        EXPECT_EQ(v.bites_left, 2);
                        EXPECT_FLOAT_EQ(v.hunger, 0); // not below 0
                        EXPECT_FLOAT_EQ(v.thirst, 30);
                        EXPECT_EQ(v.food_type, 218);
                        EXPECT_FALSE(v.meal_flags & VisitorStepState::meal_finished);
                        EXPECT_EQ(props_of(u, 218), 1);
                    }},
        ProgramCase{"LastCoffeeSipQuenchesAndWakes", "ORDER_VISITOR_DRINK", "VISITOR_DRINK_CHEWING",
                    [](FixtureUnit& u) {
                        // One sip left, with the needs set close to their limits so that both ends
                        // are tested.
                        VisitorStepState v;
                        v.drink_type = 224;
                        v.sips_left = 1;
                        v.thirst = 50;
                        v.tiredness = 20;
                        v.toilet = 98;
                        u.visitor_state = v;
                        u.attach_prop(coffee, 2, 1);
                    },
                    true, 1,
                    [](FixtureUnit& u) {
                        const VisitorStepState& v = *u.visitor_state;
                        // Thirst falls from 50 to 20. Tiredness would be 20 - 25 and stops at 0,
                        // and toilet need would be 98 + 4 and stops at 100.
                        EXPECT_FLOAT_EQ(v.thirst, 20);
                        EXPECT_FLOAT_EQ(v.tiredness, 0);
                        EXPECT_FLOAT_EQ(v.toilet, 100);
                        EXPECT_EQ(v.drink_type, -1);
                        EXPECT_TRUE(v.meal_flags & VisitorStepState::meal_finished);
                        EXPECT_EQ(u.prop_count, 0);
                    }},
        ProgramCase{"ClimbUpLoopRisesByTheTicksClimb", "ORDER_MARINE_CLIMB_UP", "MARINE_CLIMB_UP_LOOP",
                    [](FixtureUnit& u) {
                        // The floor is still 100 above the animal, so the loop goes on although
                        // its clip has played: height ends it, not the animation.
                        u.height = 100;
                        u.floor_height = 200;
                    },
                    true, 0,
                    [](FixtureUnit& u) {
                        EXPECT_NEAR(u.height, 102.1f, 1e-4f);
                        EXPECT_FLOAT_EQ(u.floor_height, 200);
                    }},
        ProgramCase{"ClimbUpLoopEndsNearTheFloor", "ORDER_MARINE_CLIMB_UP", "MARINE_CLIMB_UP_LOOP",
                    [](FixtureUnit& u) {
                        // 91 below the floor the loop ends, even with its clip unfinished. The
                        // closing step then lifts the animal by the same 91, from 10 to 101 in the
                        // next row. The floor height is cleared as the loop ends.
                        u.height = 109;
                        u.floor_height = 200;
                    },
                    false, 1, [](FixtureUnit& u) { EXPECT_FLOAT_EQ(u.floor_height, 0); }},
        ProgramCase{"ClimbUpEndMovesAlongTheFacing", "ORDER_MARINE_CLIMB_UP", "MARINE_CLIMB_UP_END",
                    [](FixtureUnit& u) {
                        // Octant 2 looks along +z, so the shift of 97.5 must appear in z. The
                        // start is the centre of cell 20, 20 * 32 + 16 = 656.
                        facing(u, 2);
                        u.height = 10;
                    },
                    true, 1,
                    [](FixtureUnit& u) {
                        EXPECT_FLOAT_EQ(u.z, 20 * 32 + 16 + 97.5f);
                        EXPECT_FLOAT_EQ(u.height, 101);
                    }},
        ProgramCase{"ClimbUpStartWaitsForItsAnimation", "ORDER_MARINE_CLIMB_UP", "MARINE_CLIMB_UP_START",
                    [](FixtureUnit& u) { u.height = 10; }, false, 0,
                    [](FixtureUnit& u) { EXPECT_FLOAT_EQ(u.height, 10); }},
        ProgramCase{"DiveLoopSinksTowardTheGround", "ORDER_DUGONG_DIVE", "DUGONG_DIVE_LOOP",
                    [](FixtureUnit& u) { u.height = 150; }, true, 0,
                    [](FixtureUnit& u) { EXPECT_FLOAT_EQ(u.height, 140); }},
        ProgramCase{"DiveOtherStepNeverEnds", "ORDER_DUGONG_DIVE", "DUGONG_SWIM", nullptr, true, 0, nullptr},
        ProgramCase{"DroppingsBehindABigAnimal", "ORDER_OR_C", "OR_C1", [](FixtureUnit& u) { facing(u, 2); }, true, 1,
                    [](FixtureUnit& u) {
                        // A size of 3 covers the cells 10 to 12 along x and 20 to 22 along z.
                        // Looking along +z, its rear row is z = 20, and the droppings fall in the
                        // middle of that row.
                        EXPECT_EQ(items_of(63, 11, 20), 1);
                        EXPECT_EQ(u.droppings_cleared, 1);
                    },
                    test::anim_a, 3},
        ProgramCase{"DroppingsOfASmallAnimal", "ORDER_OR_C", "OR_C1", [](FixtureUnit& u) { facing(u, 0); }, true, 1,
                    [](FixtureUnit& u) {
                        // A one-cell animal leaves the small kind, type 62, on the cell it stands
                        // on.
                        EXPECT_EQ(items_of(62, 10, 20), 1);
                        EXPECT_EQ(u.droppings_cleared, 1);
                    }},
        ProgramCase{"ScubaCashierHandsNothing", "ORDER_VISITOR_STDSVR_SCUBA", "VISITOR_STDSVR_CASHIER_W_PICKUP4",
                    nullptr, true, 1, [](FixtureUnit& u) { EXPECT_EQ(u.prop_count, 0); }},
        ProgramCase{"BurgerStandHandsABurger", "ORDER_VISITOR_STDSVR_BURGERST", "VISITOR_STDSVR_CASHIER_W_PICKUP4",
                    nullptr, true, 1,
                    [](FixtureUnit& u) {
                        // Has to be an ASSERT, since the lines below read the first prop.
                        ASSERT_EQ(u.prop_count, 1);
                        EXPECT_EQ(u.prop_type(0), 218);
                        EXPECT_EQ(u.props[0].slots, 2);
                    }},
        ProgramCase{"PaymentLeavesTheHand", "ORDER_VISITOR_STDSVR_CAFE", "VISITOR_STDSVR_CASHIER_W_PICKUP2",
                    [](FixtureUnit& u) { u.attach_prop(money, 2, 1); }, true, 1,
                    [](FixtureUnit& u) { EXPECT_EQ(u.prop_count, 0); }},
        ProgramCase{"UmbrellaRememberedOnceDrawn", "ORDER_VISITOR_UM_PICK_UP", "ANY",
                    [](FixtureUnit& u) { u.visitor_state = VisitorStepState(); }, true, 1,
                    [](FixtureUnit& u) {
                        EXPECT_EQ(props_of(u, 192), 1);
                        // What the visitor remembers is the record's number, not the item type
                        // 192.
                        EXPECT_EQ(u.visitor_state->umbrella, umbrella);
                    }},
        ProgramCase{"TurnAroundBeforeSleeping", "ORDER_TURN_AROUND_B4_SLEEP", "TURN_AROUND_B4_SLEEP",
                    [](FixtureUnit& u) { facing(u, 1); }, true, 1,
                    [](FixtureUnit& u) { EXPECT_EQ(u.heading.get_octant(), 5); }},
        ProgramCase{"BathingSpraysFromTheTrunksTip", "ORDER_ELEPHANT_BATHING", "ELEPHANT_BATHING1", nullptr, true, 1,
                    [](FixtureUnit& u) {
                        // The effect hangs on 11 here and on 10 when the trunk is raised, as the
                        // next row shows. The sand row expects 10 with the trunk not raised.
                        ASSERT_EQ(u.effect_count, 1);
                        EXPECT_STREQ(u.effects[0].object->particle_script, "BATHING");
                        EXPECT_EQ(u.effects[0].object->attach_flags, 11u);
                    }},
        ProgramCase{"BathingWithTheTrunkRaised", "ORDER_ELEPHANT_BATHING", "ELEPHANT_BATHING1",
                    [](FixtureUnit& u) { u.trunk = true; }, true, 1,
                    [](FixtureUnit& u) {
                        ASSERT_EQ(u.effect_count, 1);
                        EXPECT_EQ(u.effects[0].object->attach_flags, 10u);
                    }},
        ProgramCase{
            "SandAlwaysFromBoneTen", "ORDER_ELEPHANT_FILL_WITH_SAND", "ELEPHANT_FILL_WITH_SAND1", nullptr, true, 1,
            [](FixtureUnit& u) {
                ASSERT_EQ(u.effect_count, 1);
                EXPECT_STREQ(u.effects[0].object->particle_script, "SAND");
                EXPECT_EQ(u.effects[0].object->attach_flags, 10u);
            }},
        ProgramCase{"ClimbFromWaterStartLeavesTheWater", "ORDER_MARINE_CLIMBUP_FRM_WATER",
                    "MARINE_CLIMB_UP_WATER_START",
                    [](FixtureUnit& u) {
                        // Octant 4 looks along -x, so the step forward lowers x: 10 * 32 + 16 =
                        // 336 becomes 252. The height drops by 53 from 0.
                        facing(u, 4);
                        u.height = 0;
                    },
                    true, 1,
                    [](FixtureUnit& u) {
                        EXPECT_FLOAT_EQ(u.x, 10 * 32 + 16 - 84.0f);
                        EXPECT_FLOAT_EQ(u.height, -53);
                    }},
        ProgramCase{"ClimbFromWaterLoopEndsBelowTheFloor", "ORDER_MARINE_CLIMBUP_FRM_WATER",
                    "MARINE_CLIMB_UP_WATER_LOOP",
                    [](FixtureUnit& u) {
                        // Octant 6 looks along -z, so the 11.5 is taken from z. At 82 below the
                        // floor the loop is over at once, without waiting for its clip.
                        facing(u, 6);
                        u.height = 118;
                        u.floor_height = 200;
                    },
                    false, 1,
                    [](FixtureUnit& u) {
                        EXPECT_FLOAT_EQ(u.z, 20 * 32 + 16 - 11.5f);
                        EXPECT_FLOAT_EQ(u.floor_height, 0);
                    }},
        ProgramCase{"ClimbDownLoopSinksToTheGround", "ORDER_MARINE_CLIMB_DOWN", "MARINE_CLIMB_DOWN_LOOP",
                    [](FixtureUnit& u) { u.height = 20; }, false, 0,
                    [](FixtureUnit& u) { EXPECT_NEAR(u.height, 17.9f, 1e-4f); }},
        ProgramCase{"ClimbDownLoopEndsAtTheGround", "ORDER_MARINE_CLIMB_DOWN", "MARINE_CLIMB_DOWN_LOOP",
                    [](FixtureUnit& u) { u.height = 5.5f; }, false, 1, nullptr},
        ProgramCase{"HeadStandLoopSinksUntilNearTheGround", "ORDER_CANTH_HEAD_STAND", "CANTH_HEAD_STAND_LOOP",
                    [](FixtureUnit& u) { u.height = 105; }, false, 0,
                    [](FixtureUnit& u) { EXPECT_FLOAT_EQ(u.height, 95); }},
        ProgramCase{"HeadStandStartEndsCloseToTheGround", "ORDER_CANTH_HEAD_STAND", "CANTH_HEAD_STAND_START",
                    [](FixtureUnit& u) { u.height = 49; }, false, 1, nullptr},
        ProgramCase{"UmbrellaPutAway", "ORDER_VISITOR_UM_PICK_DOWN", "ANY",
                    [](FixtureUnit& u) { u.attach_prop(umbrella, 2, 1); }, true, 1,
                    [](FixtureUnit& u) { EXPECT_EQ(u.prop_count, 0); }},
        ProgramCase{"SnackMachineHandsTheSnack", "ORDER_USE_SNACK_MACHINE", "USE_SNACK_MACHINE4", nullptr, true, 1,
                    [](FixtureUnit& u) { EXPECT_EQ(u.prop_count, 0); }}, // no snack record: nothing
        ProgramCase{
            "PettingFoodMachineHandsPopcorn", "ORDER_VISITOR_BUY_PETTING_FOOD", "BUY_PETTING_FOOD4", nullptr, true, 1,
            [](FixtureUnit& u) {
                ASSERT_EQ(u.prop_count, 1);
                EXPECT_EQ(u.prop_type(0), 222);
            }},
        ProgramCase{"DonationLeavesTheHand", "ORDER_VISITOR_MAKE_DONATIONS", "VISITOR_MAKE_DONATIONS2",
                    [](FixtureUnit& u) { u.attach_prop(money, 2, 1); }, true, 1,
                    [](FixtureUnit& u) { EXPECT_EQ(u.prop_count, 0); }},
        ProgramCase{"SittingVisitorTakesItsSeat", "ORDER_VISITOR_SIT_BENCH", "SIT",
                    [](FixtureUnit& u) {
                        // A seat that is nowhere near the unit's own cell at (10, 20), so the new
                        // position can come only from these fields.
                        VisitorStepState v;
                        v.seat_x = 100;
                        v.seat_z = 200;
                        v.seat_height = 30;
                        u.visitor_state = v;
                    },
                    false, 0,
                    [](FixtureUnit& u) {
                        // The visitor is already on the seat although the step reports 0: the
                        // place is taken while the step goes on, not at its end.
                        EXPECT_FLOAT_EQ(u.x, 100);
                        EXPECT_FLOAT_EQ(u.z, 200);
                        EXPECT_FLOAT_EQ(u.height, 30);
                    }},
        ProgramCase{"SeaOtterWalksOnAtOnce", "ORDER_EAT_SEAOTTER", "WALK", nullptr, false, 1, nullptr},
        ProgramCase{"SeaOtterEatsUntilPlayed", "ORDER_EAT_SEAOTTER", "EAT_EAT", nullptr, false, 0, nullptr},
        ProgramCase{"BearPutsDownWhenPlayed", "ORDER_BEAR_EAT", "BEAR_EAT_PUT_DOWN", nullptr, false, 0, nullptr},
        ProgramCase{"AWishCoinInTheRightHand", "ORDER_VISITOR_MAKE_WISH", "VISITOR_MAKE_WISH1", nullptr, true, 1,
                    [](FixtureUnit& u) {
                        // The wish coin goes to slots 2 and the vending coin in the next row to
                        // slots 1, although both are of item type 230.
                        ASSERT_EQ(u.prop_count, 1);
                        EXPECT_EQ(u.prop_type(0), 230);
                        EXPECT_EQ(u.props[0].slots, 2);
                    }},
        ProgramCase{"AVendingCoinInTheLeftHand", "ORDER_USE_VENDING_MACHINE", "USE_VENDING_MACHINE1", nullptr, true, 1,
                    [](FixtureUnit& u) {
                        ASSERT_EQ(u.prop_count, 1);
                        EXPECT_EQ(u.prop_type(0), 230);
                        EXPECT_EQ(u.props[0].slots, 1);
                    }},
        ProgramCase{"BalloonStandEndsWhenPlayed", "ORDER_VISITOR_USE_BSTAND_MOVE", "VISITOR_USE_BSTAND_END", nullptr,
                    false, 0, nullptr},
        ProgramCase{"PourOnlyByAMarineSpecialist", "ORDER_MARINE_CURE_WITH_POUR", "MARINE_CURE_WITH_POUR1", nullptr,
                    true, 1, [](FixtureUnit& u) { EXPECT_EQ(u.prop_count, 0); }},
        ProgramCase{"FishingOtherStepsWait", "ORDER_BEAR_FISHING", "BEAR_FISHING_LOOP", nullptr, true, 0, nullptr},
        ProgramCase{"StepOfAnOrderNoRowNames", "ORDER_GRAZE", "GRAZE", nullptr, false, 1, nullptr},
        ProgramCase{"RubbishOnlyOnRoadCells", "ORDER_THROW_RUBBISH_EVERYWHERE3", "THROW",
                    [](FixtureUnit& u) {
                        // The road starts three cells ahead of the visitor at x = 10, so part of
                        // the throw's reach has no road and must stay empty.
                        for (int x = 13; x <= 20; ++x)
                            for (int z = 18; z <= 22; ++z) u.zoo()->set_road(x, z, 1);
                    },
                    true, 1,
                    [](FixtureUnit& u) {
                        // Every piece lies on a road cell, within the throw's reach ahead of the visitor.
                        int thrown = 0;
                        // Searches the whole 40 by 40 park, because a piece that landed far off
                        // would otherwise go unnoticed.
                        for (int x = 0; x < 40; ++x)
                            for (int z = 0; z < 40; ++z) {
                                const int n = items_of(64, x, z);
                                if (n == 0) continue;
                                thrown += n;
                                EXPECT_NE(u.zoo()->cell(x, z)->road_tile_id(), 0) << x << ", " << z;
                                // The reach is the square of four cells around (13, 20), three
                                // ahead of the visitor. Together with the road, that leaves x 13
                                // to 17 and z 18 to 22.
                                EXPECT_TRUE(x >= 9 && x <= 17 && z >= 16 && z <= 24) << x << ", " << z;
                            }
                        // Without this check a throw that produced nothing would pass, since the
                        // loop above would find nothing to test.
                        EXPECT_GT(thrown, 0);
                    },
                    88}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubOrders, RubbishNeedsTheThrowingStep) {
    FixtureUnit& u = unit(10, 20);
    // Road lies all around the visitor, so a missing road cannot be the reason for the empty
    // result. The step's action is the one thing that differs from a real throw.
    for (int x = 5; x <= 20; ++x)
        for (int z = 15; z <= 25; ++z) park.road(x, z);
    start(u, "ORDER_THROW_RUBBISH_EVERYWHERE3", {step("THROW", test::anim_a)});
    app_game_time_ms += test::clip_ms;
    // The step still ends once its clip has played; it just throws nothing.
    EXPECT_EQ(advance(u), 1);
    int thrown = 0;
    for (int x = 5; x <= 20; ++x)
        for (int z = 15; z <= 25; ++z) thrown += items_of(64, x, z);
    EXPECT_EQ(thrown, 0);
}

TEST_F(SubOrders, TheShotOfWaterSendsTheVisitorsNearItsTargetRunning) {
    test::RecordingTasks tasks({463});
    FixtureUnit& elephant = unit(2, 2);
    // The target cell is packed into one number, a coordinate in each half. Both are 20, so this
    // test does not depend on which half holds which.
    elephant.task.parameter = (20 << 16) | 20; // the cell (20, 20)
    // The direction is given a value of its own, because the visitors' task must receive it as its
    // parameter.
    elephant.heading.set_octant(6);
    // Five cells off on both axes, about 7.1 in a straight line, and yet it must run. The next
    // visitor is 6 off on a single axis and must stay. So the reach is a square of 5 cells around
    // the target, not a circle.
    FixtureUnit& near = park.add_unit(UnitClass::visitor, 25, 15);
    FixtureUnit& far = park.add_unit(UnitClass::visitor, 26, 20);
    start(elephant, "ORDER_ELEPHANT_SHOT_WATER", {step("ELEPHANT_SHOT_WATER1")});
    app_game_time_ms += test::clip_ms;
    EXPECT_EQ(advance(elephant), 1);
    EXPECT_EQ(near.task.task, 463u);
    EXPECT_EQ(near.task.parameter, 6);
    EXPECT_EQ(far.task.task, 0u);
    EXPECT_EQ(elephant.effect_count, 1);
}

TEST_F(SubOrders, AStepStartsTheItemsOrderStandsOnTheItemAndLooksAtIt) {
    // The order that the item itself will play. It has to be registered before the step starts,
    // because the step refers to it by name.
    test::add_order("ORDER_SWING", {test::sub_order(test::anim_a, sub_order_anim_end)});
    // The burger record is used simply as a one-cell item to sit on.
    Item& seat = *item_array.item(item_array.add(park.index, burger, 0, 15, 20));
    // From (10, 17) the seat at (15, 20) is 5 cells along x and 3 along z, which at 32 a cell
    // gives the 160 and 96 of the expected head angle.
    FixtureUnit& u = unit(10, 17);
    ASSERT_TRUE(u.reserve_interact_point(seat, 1, 1));
    SubOrderDef use = step("USE");
    std::strcpy(use.item_order_name, "ORDER_SWING");
    // Three effects of one step start: the head turns to the item, the unit takes the item as its
    // floor, and the item starts its own order.
    use.flags |= sub_order_head_look_enable | sub_order_snap_given | sub_order_snap_item;
    SubOrderDef leave = step("LEAVE");
    // The snap is given again but without the item bit, which is what takes the unit off the item
    // when this step starts.
    leave.flags |= sub_order_head_look_disable | sub_order_snap_given;

    start(u, "ORDER_SIT_ON", {use, leave}, 1, seat.id);
    // Stops the test before the next line reads through a null pointer.
    ASSERT_NE(seat.order(1), nullptr);
    EXPECT_STREQ(seat.order(1)->def->name, "ORDER_SWING");
    EXPECT_EQ(u.floor_item, seat.id);
    // The item's centre lies 160 along x and 96 along z from the unit facing +x.
    EXPECT_NEAR(u.head_targets[2], std::atan2(96.0f, 160.0f), 1e-4f);

    order.start_sub_order(2);
    EXPECT_EQ(u.floor_item, 0u);
    EXPECT_EQ(u.head_targets[2], 0.0f);

    // Without a reservation the item is left alone.
    FixtureUnit& other = unit(3, 3);
    // Drops the order left by the first part, so a count of 0 afterwards proves that this start
    // added none.
    seat.clear_orders();
    start(other, "ORDER_SIT_AGAIN", {use}, 1, seat.id);
    EXPECT_EQ(seat.order_count, 0);
    EXPECT_EQ(other.head_targets[2], 0.0f);
    // Standing on the item does not depend on the reservation; the item's order and the look at it
    // do.
    EXPECT_EQ(other.floor_item, seat.id);
}

TEST_F(SubOrders, AnAnimalRestingOnALogFreesItsCellsAndLeavesOntoItsPoint) {
    Item& log = *item_array.item(item_array.add(park.index, log_item, 0, 12, 22));
    FixtureUnit& u = unit(10, 20);
    ASSERT_TRUE(u.reserve_interact_point(log, 1, 1));
    start(u, "ORDER_LEOPARD_SIT_ON_LOG", {step("LEOPARD_SIT_ON"), step("LEOPARD_LEAVE_LOG")});
    // Asked before the clock has moved, the step must hold the animal; the same question after one
    // clip length gives 1.
    EXPECT_EQ(advance(u), 0); // not yet played
    app_game_time_ms += test::clip_ms;
    EXPECT_EQ(advance(u), 1);
    // While it rests on the log the animal no longer marks its cells as taken.
    EXPECT_FALSE(u.flags & Unit::flag_footprint_marked);

    order.start_sub_order(2);
    app_game_time_ms += test::clip_ms;
    EXPECT_EQ(advance(u), 1);
    // The log at (12, 22) has its point two cells along x, so the animal gets off at (14, 22), not
    // where it stood before.
    EXPECT_EQ(u.cell_x, 14);
    EXPECT_EQ(u.cell_z, 22);

    // With the point taken the animal lands on a free cell near where it rested.
    FixtureUnit& other = unit(12, 21);
    ASSERT_TRUE(other.reserve_interact_point(log, 1, 1));
    // Starts at the leaving step directly. The first animal now stands on the point's cell, so the
    // second one has to look for another cell within 5 of its own.
    start(other, "ORDER_LEOPARD_SIT_ON_LOG", {step("LEOPARD_SIT_ON"), step("LEOPARD_LEAVE_LOG")}, 2);
    app_game_time_ms += test::clip_ms;
    EXPECT_EQ(advance(other), 1);
    EXPECT_FALSE(other.cell_x == 14 && other.cell_z == 22);
    EXPECT_LE(std::abs(other.cell_x - 12), 5);
    EXPECT_LE(std::abs(other.cell_z - 21), 5);
}

TEST_F(SubOrders, ABearEatsTheReservedFoodPortionByPortion) {
    Item& food = *item_array.item(item_array.add(park.index, popcorn, 0, 12, 22));
    // Two portions, so the first bite leaves food behind and the second uses it up.
    food.portions = 2;
    FixtureUnit& bear = unit(10, 22);
    ASSERT_TRUE(bear.reserve_interact_point(food, 1, 1));
    // Sets up the order afresh for each bite and lets its clip play, so one call takes exactly one
    // portion. The bear's reservation is made once and serves both bites.
    auto bite = [&] {
        start(bear, "ORDER_BEAR_PICK_UP_FOOD", {step("BEAR_EAT_HEAD_DOWN")});
        app_game_time_ms += test::clip_ms;
        EXPECT_EQ(advance(bear), 1);
    };
    bite();
    EXPECT_EQ(food.portions, 1);
    EXPECT_FALSE(food.item_flags & Item::flag_condemned);
    // After this bite the item may no longer exist, so the food is looked up again by its id and
    // the old reference is not used.
    bite();
    // Eaten up, the food is marked and goes.
    const Item* left = item_array.item(bear.reservations[0].item);
    // Accepts both outcomes: the item already removed, or still present but marked to go.
    EXPECT_TRUE(!left || (left->item_flags & Item::flag_condemned));
}

// The messages the game is asked to post.
struct PostedMessages : GameSide {
    // Keeps the type and the unit and drops the other two arguments, which the test does not
    // check.
    void post_message(int type, uint16_t unit, uint16_t, const char*) override { posted.push_back({type, unit}); }
    std::vector<std::pair<int, uint16_t>> posted;
};

TEST_F(SubOrders, AnElephantLiftsALampAndThePlayerIsTold) {
    PostedMessages game;
    // Puts the recorder in place as the game side for the rest of the test. Declared after the
    // recorder, it is destroyed first, so the installed object outlives its installation.
    test::Installed<GameSide> game_scope(game);
    // Placed through the zoo and not straight into the item array, as the lift later has to take
    // it out of the park.
    Item* lamp_item = park.zoo.add_item(lamp, 0, 12, 22, false, false);
    ASSERT_NE(lamp_item, nullptr);
    // The id is saved now because the pointer must not be used once the lamp has been lifted and
    // removed.
    const uint32_t lamp_id = lamp_item->id;
    FixtureUnit& elephant = unit(10, 22);
    ASSERT_TRUE(elephant.reserve_interact_point(*lamp_item, 1, 1));
    start(elephant, "ORDER_ELEPHANT_PICK_LAMP", {step("ELEPHANT_PICK_UP_VITEM1"), step("ELEPHANT_PICK_UP_VITEM2")});
    app_game_time_ms += test::clip_ms;
    EXPECT_EQ(advance(elephant), 1);
    ASSERT_EQ(elephant.prop_count, 1);
    // The elephant does not hold the lamp itself: the lamp leaves the park, and a prop of the
    // boxed record, LAMP_Box06, appears in its place.
    EXPECT_EQ(elephant.prop_info(0), lamp_boxed);
    // The prop hangs on 10, the same value as the spray effect with the trunk raised.
    EXPECT_EQ(item_array.item(elephant.props[0].item)->attach_flags, 10u);
    // The lift gives up the reservation too, since the item it pointed to is gone.
    EXPECT_EQ(elephant.reservation_count, 0);
    EXPECT_EQ(item_array.item(lamp_id), nullptr);
    ASSERT_EQ(game.posted.size(), 1u);
    // Exactly one message, of type 56, carrying the elephant's id cut to 16 bits.
    EXPECT_EQ(game.posted[0], (std::pair<int, uint16_t>{56, static_cast<uint16_t>(elephant.id)}));

    order.start_sub_order(2);
    app_game_time_ms += test::clip_ms;
    EXPECT_EQ(advance(elephant), 1);
    EXPECT_EQ(elephant.prop_count, 0);
}

TEST_F(SubOrders, CarryEntriesPickUpAtTheStartAndPutDownAtTheEnd) {
    FixtureUnit& u = unit(5, 5);
    SubOrderDef take = step("TAKE");
    // This entry names a record and the next one an item type, the other field being 0 in each
    // case. With the attach bit an entry hands over a prop when the step starts; without it the
    // entry puts one down when the step is done.
    take.carried.push_back(CarryItemDef{2, 1000, 0, static_cast<uint16_t>(burger), carry_attach | carry_fade_in});
    take.carried.push_back(CarryItemDef{1, 1000, 229, 0, carry_attach});
    SubOrderDef put = step("PUT");
    // Names type 218 with slots 0, so the burger is found by its type and the other hand keeps its
    // money.
    put.carried.push_back(CarryItemDef{0, 1000, 218, 0, carry_fade_out});
    SubOrderDef drop_hand = step("DROP");
    // Gives slots 1 but neither type nor record, so it empties that hand whatever it holds.
    drop_hand.carried.push_back(CarryItemDef{1, 1000, 0, 0, 0});

    start(u, "ORDER_CARRY", {take, put, drop_hand});
    ASSERT_EQ(u.prop_count, 2);
    EXPECT_EQ(u.prop_type(0), 218);
    EXPECT_EQ(u.props[0].slots, 2);
    EXPECT_EQ(u.prop_type(1), 229);
    // Without the fade-in bit the prop is marked carried.
    EXPECT_FALSE(item_array.item(u.props[0].item)->item_flags & Item::flag_carried);
    EXPECT_TRUE(item_array.item(u.props[1].item)->item_flags & Item::flag_carried);

    order.start_sub_order(2);
    // Calls the end of the step directly, since what matters here is what happens at the end and
    // not when it comes.
    u.on_sub_order_done(order, *order.current());
    EXPECT_EQ(props_of(u, 218), 0);
    EXPECT_EQ(props_of(u, 229), 1);
    order.start_sub_order(3);
    // The head is turned and the action set to walk beforehand; otherwise the final checks for a
    // straight head and idle would pass without anything being reset.
    u.head_targets[2] = 1.0f;
    u.action.kind = action_kind::walk;
    u.on_sub_order_done(order, *order.current());
    EXPECT_EQ(u.prop_count, 0);
    // The last step ends idle with the head straight.
    EXPECT_EQ(u.action.kind, action_kind::idle);
    EXPECT_EQ(u.head_targets[2], 0.0f);
}

TEST_F(SubOrders, ACarryEntryOfATypeWithoutRecordsIsSkipped) {
    FixtureUnit& u = unit(5, 5);
    SubOrderDef take = step("TAKE");
    // No record of the catalogue has type 300, and the next entry's record 77 lies beyond the last
    // one, 12. Both entries are passed over and the step starts all the same.
    take.carried.push_back(CarryItemDef{2, 1000, 300, 0, carry_attach});
    take.carried.push_back(CarryItemDef{2, 1000, 0, 77, carry_attach}); // no such record
    start(u, "ORDER_CARRY", {take});
    EXPECT_EQ(u.prop_count, 0);
}

// A moving order first walks the unit to its spot unless it already stands there facing the octant, or it is
// given neither an item nor a cell.
struct StartCase {
    const char* name;
    uint16_t x, z;
    // The facing that the order asks for; -1 accepts whatever way the unit looks.
    int16_t octant;
    int unit_octant;
    bool walks;
};

class MovingOrderStart : public SubOrders, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MovingOrderStart, WalksFirstOnlyWhenNeeded) {
    const StartCase& c = GetParam();
    // The moving flag is what allows a walk to be put in front; the single step itself plays on
    // the spot.
    test::add_order("ORDER_GO_AND_LOOK", {step("LOOK")}, [](OrderDef& d) { d.flags |= order_is_moving; });
    FixtureUnit& u = unit(6, 6);
    u.heading.set_octant(c.unit_octant);
    // The answer is the place the order got in the queue: 2 when the walk goes ahead of it, 1 when
    // it starts right away.
    EXPECT_EQ(u.set_order("ORDER_GO_AND_LOOK", c.x, c.z, 0, 0, c.octant, 0, 0, -999), c.walks ? 2 : 1);
    if (c.walks) {
        EXPECT_TRUE(u.is_unit_order_queued(unit_order_id::move, 1));
        EXPECT_EQ(u.orders[0].unit_order.x, c.x);
        EXPECT_EQ(u.orders[0].unit_order.z, c.z);
        // The asked facing goes along with the walk, including a -1, so the turn on arrival is
        // left to the walk.
        EXPECT_EQ(u.orders[0].unit_order.para2, c.octant);
        EXPECT_TRUE(u.is_data_order_queued("ORDER_GO_AND_LOOK", 2));
    } else {
        EXPECT_EQ(u.order_count, 1);
        // Without a walk the order's first step is already running when set_order returns.
        EXPECT_EQ(u.orders[0].order.sub_order, 1);
    }
}

TEST_F(SubOrders, AMovingOrderAtAnItemWalksToTheUnitsPointThere) {
    test::add_order("ORDER_SIT_ON_LOG", {step("SIT")}, [](OrderDef& d) { d.flags |= order_is_moving; });
    Item& log = *item_array.item(item_array.add(park.index, log_item, 0, 12, 22));
    FixtureUnit& u = unit(6, 6);
    // Without a point at the item the order starts where the unit stands.
    EXPECT_EQ(u.set_order("ORDER_SIT_ON_LOG", 0, 0, log.id, 0, -1, 0, 0, 0), 1);
    // Empties the queue, so the 2 expected from the next call counts just the walk and the order
    // behind it.
    u.clear_orders();
    ASSERT_TRUE(u.reserve_interact_point(log, 1, 1));
    EXPECT_EQ(u.set_order("ORDER_SIT_ON_LOG", 0, 0, log.id, 0, -1, 0, 0, 0), 2);
    ASSERT_TRUE(u.is_unit_order_queued(unit_order_id::move, 1));
    const UnitOrder& move = u.orders[0].unit_order;
    // 12 plus the point's offset of 2: the walk leads to the reserved point, not to the item's own
    // cell.
    EXPECT_EQ(move.x, 14);
    EXPECT_EQ(move.z, 22);
    // The order was given -1, yet the walk to a reserved point names an octant of its own.
    EXPECT_EQ(move.para2, 0);
    EXPECT_EQ(move.value, -999); // a value of 0 names no height
    EXPECT_EQ(move.item, log.id);
}

// Standing on the right cell is not enough when a facing is asked for: the unit on (6, 6) looking
// toward 0 still gets a walk for octant 2. Only 0, 0 without an item counts as no place, so (3, 0)
// in the park's first row is an ordinary target.
INSTANTIATE_TEST_SUITE_P(Spots, MovingOrderStart,
                         ::testing::Values(StartCase{"OwnCellAnyFacing", 6, 6, -1, 3, false},
                                           StartCase{"OwnCellFacingIt", 6, 6, 2, 2, false},
                                           StartCase{"OwnCellFacingElsewhere", 6, 6, 2, 0, true},
                                           StartCase{"AnotherCell", 9, 6, -1, 0, true},
                                           // Neither item nor cell: played where the unit stands.
                                           StartCase{"NoItemNoCell", 0, 0, -1, 0, false},
                                           StartCase{"NoItemNoCellWithAFacing", 0, 0, 4, 0, false},
                                           StartCase{"TheCornerRow", 3, 0, -1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
