// The item list's factory, ids, hourly and daily steps, and the item constants.
#include "data/game_play_res.h"
#include "engine/app_globals.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/platform/test_env.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/items/item_factory.h"
#include "world/items/repair_marker.h"
#include "world/zoo_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Covers a placed item from its creation to its wear and sale: the factory picks its class,
// item_array gives it an id and steps it hourly, and damage decides whether it is condemned,
// carries a repair sign or pulses. The ItemList fixture provides two item records and the wear
// constants; its tests adjust those globals, add an item and look it up by the returned id. Hourly
// wear, rain and animal hits all end up in the same damage field, kept between 0 and 100. The last
// test stands apart and reads the constants from a resource file.
struct KindCase {
    const char* label;
    uint16_t item_class;
    uint16_t item_type;
    uint16_t walkable;
    ItemKind kind;
};

class ItemFactoryChoice : public ::testing::TestWithParam<KindCase> {
protected:
    void TearDown() override { item_res.deinit(); }
};

// Checks the choice twice, once as the kind computed from the record and once through the object
// built from it. The as_ casts answer null unless the object is of that class, so they reveal what
// create_item really made.
TEST_P(ItemFactoryChoice, ClassThenTypeThenWalkable) {
    const KindCase& c = GetParam();
    test::make_catalogue({{0, 0}}, {{c.item_class, c.item_type, 1, 1}});
    ItemInfo& info = *item_res.get_item_info(1);
    info.walkable_model = c.walkable;
    EXPECT_EQ(item_kind_for(info), c.kind);
    Item* it = create_item(1);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->as_item(), it);
    EXPECT_EQ(it->as_prop() != nullptr, c.kind == ItemKind::prop);
    EXPECT_EQ(it->as_tank_item() != nullptr, c.kind == ItemKind::tank_item);
    EXPECT_EQ(it->as_walkable_item() != nullptr, c.kind == ItemKind::walkable_item);
    // The item was never put in item_array, so the test has to delete it itself.
    delete it;
}

// The cases with two matching criteria fix the order of the checks. Class 31 wins over type 44,
// which alone gives a fence door; type 42 wins over walkable model 7; type 12 has no rule of its
// own, so there the walkable model decides between walkable_item and plain.
INSTANTIATE_TEST_SUITE_P(Table, ItemFactoryChoice,
                         ::testing::Values(KindCase{"ShopBeforeFenceDoor", 31, 44, 0, ItemKind::shop},
                                           KindCase{"FenceDoor", 2, 44, 0, ItemKind::fence_door},
                                           KindCase{"FenceBeforeWalkable", 2, 42, 7, ItemKind::fence},
                                           KindCase{"Fence43", 2, 43, 0, ItemKind::fence},
                                           KindCase{"Prop125", 2, 125, 0, ItemKind::prop},
                                           KindCase{"Prop126", 2, 126, 0, ItemKind::prop},
                                           KindCase{"Tank296", 2, 296, 0, ItemKind::tank_item},
                                           KindCase{"TankWallBeforeWalkable", 41, 193, 7, ItemKind::tank_item},
                                           KindCase{"TankStair", 2, 208, 0, ItemKind::tank_stair},
                                           KindCase{"WaterAttraction292", 2, 292, 0, ItemKind::water_attraction},
                                           KindCase{"FeedingStation", 2, 184, 0, ItemKind::feeding_station},
                                           KindCase{"Walkable", 2, 12, 7, ItemKind::walkable_item},
                                           KindCase{"Plain", 2, 12, 0, ItemKind::plain}),
                         [](const auto& info) { return std::string(info.param.label); });

class ItemList : public ::testing::Test {
protected:
    void SetUp() override {
        // Type 1 breaks by deletion, type 2 never breaks.
        test::make_catalogue({{6, 2u << 3}, {6, 0}}, {{6, 1, 1, 1}, {6, 2, 2, 1}});
        // Resistances are percentages taken off the wear: 50 lets half through, 100 lets none
        // through, and a water resistance of 20 leaves 80.
        item_res.get_item_info(1)->air_resistance = 50;
        item_res.get_item_info(2)->air_resistance = 100;
        item_res.get_item_info(1)->water_resistance = 20;
        item_constants.broke_air = 0.5f;
        item_constants.broke_h2o = 0.25f;
    }
    void TearDown() override {
        // Items refer to catalogue records by index, so they are cleared while the catalogue still
        // exists. The constants and the clock are globals and return to their defaults, or one
        // test's values would reach the next.
        item_array.clear();
        item_res.deinit();
        item_constants = ItemConstants();
        app_real_time_ms = 0;
    }
};

TEST_F(ItemList, FreedIdIsHandedOutAgain) {
    // Ids count from 1, so the six items get 1 to 6. Removing 5 leaves a gap, which the next add
    // fills instead of taking 7.
    for (int k = 0; k < 6; ++k) item_array.add(1, 2, 2, int16_t(k), 3);
    item_array.remove(5);
    EXPECT_EQ(item_array.item(5), nullptr);
    EXPECT_EQ(item_array.add(1, 1, 0, 9, 9), 5u);
    Item* it = item_array.item(5);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->id, 5u);
    EXPECT_EQ(it->x, 9);
    // Id 0 and an id past the end are ignored, and the slot count stays at 6.
    item_array.remove(0);
    item_array.remove(99);
    EXPECT_EQ(item_array.slot_count(), 6);
    // Orientation 2 swaps width and depth.
    EXPECT_EQ(item_array.item(1)->y2, 4);
}

TEST_F(ItemList, HourlyWearsByAirResistanceAndReportsCondemned) {
    uint32_t a = item_array.add(1, 1, 0, 0, 0); // id 1
    uint32_t b = item_array.add(1, 2, 0, 2, 0); // id 2, resistance 100
    EXPECT_TRUE(item_array.hourly());
    // 50 × 0.5 × 30 × (0.9 + 0.002) = 676.5 → clamped to 100: condemned by deletion.
    EXPECT_FLOAT_EQ(item_array.item(a)->damage, 100.0f);
    EXPECT_TRUE(item_array.item(a)->condemned());
    EXPECT_FLOAT_EQ(item_array.item(b)->damage, 0.0f);
    // Being condemned is kept in item_flags, apart from the damage, so both must be reset before a
    // second hour can start from an unworn item.
    item_array.item(a)->item_flags = 0;
    item_array.item(a)->damage = 0.0f;
    // The smaller constant gives 50 × 0.001 × 30 × 0.902 = 1.353, far from the top, so hourly has
    // nothing to report.
    item_constants.broke_air = 0.001f;
    EXPECT_FALSE(item_array.hourly());
    EXPECT_NEAR(item_array.item(a)->damage, 50 * 0.001 * 30 * 0.902, 1e-4);
}

TEST_F(ItemList, HourlyReportsAnItemCondemnedThisHour) {
    uint32_t a = item_array.add(1, 1, 0, 0, 0);
    item_array.item(a)->damage = 99.9f;
    EXPECT_TRUE(item_array.hourly());
}

struct DamageCase {
    const char* label;
    int16_t info;
    float start;
    float value;
    float damage;
    bool condemned;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second Test base
// beside the one from ItemList.
class ItemSetDamage : public ItemList, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ItemSetDamage, ClampsAndCondemnsOnReachingTheTop) {
    const DamageCase& c = GetParam();
    Item* it = item_array.item(item_array.add(1, c.info, 0, 0, 0));
    // The start is written straight to the field, so nothing is condemned before set_damage runs.
    it->damage = c.start;
    it->set_damage(c.value);
    EXPECT_FLOAT_EQ(it->damage, c.damage);
    EXPECT_EQ(it->condemned(), c.condemned);
}

// Condemning happens on the step from below 100 to the top, not from being there: 50 to 130 is
// clamped to 100 and condemns, while 100 to 100 changes nothing. Item 2 reaches 100 too, but its
// type's breakage mode is 0, so it is never condemned.
INSTANTIATE_TEST_SUITE_P(Cases, ItemSetDamage,
                         ::testing::Values(DamageCase{"Below", 1, 0, -5, 0, false},
                                           DamageCase{"Middle", 1, 10, 55, 55, false},
                                           DamageCase{"ReachesTopDelete", 1, 50, 130, 100, true},
                                           DamageCase{"AlreadyAtTop", 1, 100, 100, 100, false},
                                           DamageCase{"ReachesTopNeverBreaks", 2, 50, 100, 100, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The repair sign: made when a facility breaks (whatever its breakage mode), gone when a NONE or DARKEN
// facility is repaired.
struct MarkerCase {
    const char* label;
    uint8_t type_flags;
    float start;
    float value;
    bool had_marker;
    bool marker;
};

class ItemRepairMarker : public ItemList, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(ItemRepairMarker, FollowsBreakageAndFacilityFlag) {
    const MarkerCase& c = GetParam();
    item_res.get_item_type(1)->flags = c.type_flags;
    Item* it = item_array.item(item_array.add(1, 1, 0, 0, 0));
    it->damage = c.start;
    // Gives the item a sign in advance, for the cases that start broken or that must not get a
    // second one.
    if (c.had_marker) it->repair_marker = new RepairMarker(static_cast<int16_t>(it->id));
    RepairMarker* before = it->repair_marker;
    it->set_damage(c.value);
    EXPECT_EQ(it->repair_marker != nullptr, c.marker);
    // Comparing pointers proves that the old sign was kept, not replaced by a new one.
    if (c.marker && c.had_marker) {
        EXPECT_EQ(it->repair_marker, before);
    }
    if (it->repair_marker) {
        EXPECT_EQ(it->repair_marker->owner_item, static_cast<int16_t>(it->id));
        EXPECT_EQ(it->repair_marker->zoo(), it->zoo());
    }
}

constexpr uint8_t facility = item_type_facility;
// The breakage mode sits in the type flags from bit 3 upwards, and the facility bit is combined
// with it by OR. Mode 5 stands for a value that is none of the three handled ones.
constexpr uint8_t none = 0u << 3, darken = 1u << 3, del = 2u << 3, odd = 5u << 3;

// A sign needs the facility bit, a mode of none, darken or del, and damage that reaches 100.
// Dropping below 100, even to 99, removes it for none and darken, but a del facility keeps its
// sign at 40.
INSTANTIATE_TEST_SUITE_P(Modes, ItemRepairMarker,
                         ::testing::Values(MarkerCase{"NoneFacilityBreaks", none | facility, 90, 100, false, true},
                                           MarkerCase{"DarkenFacilityBreaks", darken | facility, 90, 120, false, true},
                                           MarkerCase{"DeleteFacilityBreaks", del | facility, 90, 100, false, true},
                                           MarkerCase{"OtherModeFacility", odd | facility, 90, 100, false, false},
                                           MarkerCase{"NotAFacility", darken, 90, 100, false, false},
                                           MarkerCase{"StaysBroken", darken | facility, 100, 100, true, true},
                                           MarkerCase{"KeepsItsMarker", darken | facility, 90, 100, true, true},
                                           MarkerCase{"DarkenRepaired", darken | facility, 100, 40, true, false},
                                           MarkerCase{"NoneRepaired", none | facility, 100, 99, true, false},
                                           MarkerCase{"DeleteRepairedKeepsIt", del | facility, 100, 40, true, true},
                                           MarkerCase{"StillBelowTop", darken | facility, 40, 60, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// A minimal attacker for hit_by, with a force that each test can set freely.
struct Animal : DestructiveUnit {
    float force = 0.0f;
    float destructive_force() const override { return force; }
};

// Wear is the force beyond the resistance times broke_phy: 80 against 60 gives (80 - 60) × 0.5 =
// 10. A force of 40 falls short and must leave the damage at 0 instead of lowering it.
TEST_F(ItemList, AnimalsWearOnlyBeyondThePhysicalResistance) {
    item_constants.broke_phy = 0.5f;
    item_res.get_item_info(2)->physical_resistance = 60;
    Item* it = item_array.item(item_array.add(1, 2, 0, 0, 0));
    Animal weak, strong;
    weak.force = 40.0f;
    strong.force = 80.0f;
    it->hit_by(weak);
    EXPECT_FLOAT_EQ(it->damage, 0.0f);
    it->hit_by(strong);
    EXPECT_FLOAT_EQ(it->damage, 10.0f);
}

struct RainCase {
    const char* label;
    float start;
    double minutes;
    int32_t result;
};

class ItemStopRain : public ItemList, public ::testing::WithParamInterface<RainCase> {};

// Each minute of rain adds (100 - 20) × 0.25 = 20 damage. Starting at 90, one minute would reach
// 110, which is cut to 100 and answers -1.
TEST_P(ItemStopRain, WearsAndAnswersMinusOneOnceCondemned) {
    const RainCase& c = GetParam();
    Item* it = item_array.item(item_array.add(1, 1, 0, 0, 0));
    it->damage = c.start;
    StopRainArgs rain{c.minutes};
    EXPECT_EQ(it->send_event(go_event_stop_rain, &rain), c.result);
    EXPECT_FLOAT_EQ(it->damage, std::min(100.0f, float(c.start + 80 * 0.25 * c.minutes)));
}

// The last case starts at 100 with no rain: the top is not reached anew, so the answer is 0
// although the damage is full.
INSTANTIATE_TEST_SUITE_P(Cases, ItemStopRain,
                         ::testing::Values(RainCase{"Short", 0, 1, 0}, RainCase{"ToTheTop", 90, 1, -1},
                                           RainCase{"AlreadyCondemned", 100, 0, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ItemList, OtherEventsAreIgnored) {
    Item* it = item_array.item(item_array.add(1, 1, 0, 0, 0));
    EXPECT_EQ(it->send_event(go_event_lightning), 0);
    // The rain length comes in through the argument, so without one the event must do nothing and
    // answer 0.
    EXPECT_EQ(it->send_event(go_event_stop_rain), 0); // no argument
}

struct DarkCase {
    const char* label;
    float min_bl;
    float damage;
    uint32_t clock;
};

class ItemDarkness : public ItemList, public ::testing::WithParamInterface<DarkCase> {};

// Recomputes the expected value on its own. Below the threshold it is 255. From there a sine
// swings between a base and 255, and both base and speed move with t, the share of the way from
// the threshold to 100. For "Half", t = (80 - 60) / 40 = 0.5, so the base is 130 and the speed
// 0.0025, giving about 137 at clock 1234.
TEST_P(ItemDarkness, FollowsThePulse) {
    const DarkCase& c = GetParam();
    item_constants.drk_min_bl = c.min_bl;
    item_constants.drk_min_cv = 200.0f;
    item_constants.drk_max_cv = 60.0f;
    item_constants.drk_min_sc = 0.001f;
    item_constants.drk_max_sc = 0.004f;
    app_real_time_ms = c.clock;
    Item* it = item_array.item(item_array.add(1, 1, 0, 0, 0));
    it->damage = c.damage;
    int32_t expect = 255;
    if (c.damage >= c.min_bl) {
        // With a threshold of 100 the division would be by zero, so t is taken as 1 there.
        double t = c.min_bl < 100 ? (c.damage - c.min_bl) / (100.0 - c.min_bl) : 1.0;
        double base = (60.0 - 200.0) * (1 - t) + 200.0;
        double speed = t * (0.004 - 0.001) + 0.001;
        double v = (std::sin(speed * c.clock + 1 * 20.0) + 1) * (255 - base) * 0.5 + base;
        expect = int32_t(std::clamp(v, 0.0, 255.0));
    }
    // A tolerance of 1 covers rounding differences, since a tiny deviation before the cut to an
    // integer can shift the result by one step.
    EXPECT_NEAR(it->darkness(), expect, 1);
    EXPECT_GE(it->darkness(), 0);
    EXPECT_LE(it->darkness(), 255);
}

// A threshold of 120 can't be reached by damage that stops at 100, so that case stays at 255,
// while a threshold of exactly 100 does pulse.
INSTANTIATE_TEST_SUITE_P(Clocks, ItemDarkness,
                         ::testing::Values(DarkCase{"Unworn", 60, 30, 500}, DarkCase{"AtThreshold", 60, 60, 0},
                                           DarkCase{"Half", 60, 80, 1234}, DarkCase{"Full", 60, 100, 777},
                                           DarkCase{"ThresholdAtTop", 100, 100, 321},
                                           DarkCase{"ThresholdOverTop", 120, 100, 321}),
                         [](const auto& info) { return std::string(info.param.label); });

struct SellCase {
    const char* label;
    float damage;
    float value;
};

class ItemSellValue : public ItemList, public ::testing::WithParamInterface<SellCase> {};

// At full wear the deduction is multiplied by write_off, 2 × 100 = 200; at no wear it is the plain
// 100. In between the two results are mixed by damage, so 50 gives 400 + 450 = 850.
TEST_P(ItemSellValue, DeductionGrowsWithWear) {
    item_constants.write_off = 2.0f;
    item_res.get_item_info(1)->price = 1000.0f;
    item_res.get_item_info(1)->resale_deduction = 100.0f;
    Item* it = item_array.item(item_array.add(1, 1, 0, 0, 0));
    it->damage = GetParam().damage;
    EXPECT_FLOAT_EQ(it->removal_cost(), GetParam().value);
}

// (1000 - 200) × d% + (1000 - 100) × (100 - d)%
INSTANTIATE_TEST_SUITE_P(Wear, ItemSellValue,
                         ::testing::Values(SellCase{"New", 0, 900}, SellCase{"Half", 50, 850},
                                           SellCase{"Full", 100, 800}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ItemList, FollowsItsZooId) {
    Zoo* z = zoo_list.add(nullptr, 1, 8, 8);
    Item* it = item_array.item(item_array.add(1, 1, 0, 0, 0));
    // No zoo has id 4, so the lookup must answer null rather than some other zoo.
    Item* lost = item_array.item(item_array.add(4, 1, 0, 0, 0));
    EXPECT_EQ(it->zoo(), z);
    EXPECT_EQ(lost->zoo(), nullptr);
    // The fixture doesn't touch zoo_list, so this test empties it itself.
    zoo_list.clear();
}

TEST_F(ItemList, GroupsOutsideTheRecordAreRefused) {
    item_res.get_item_info(1)->group_count = 2;
    Item* it = item_array.item(item_array.add(1, 1, 0, 0, 0));
    // Groups count from 1 to group_count, and set_occupant answers the group it used or 0 for a
    // refusal. With two groups, 0 and 3 are both out of range.
    EXPECT_EQ(it->set_occupant(0, 7, true), 0);
    EXPECT_EQ(it->set_occupant(3, 7, true), 0);
    EXPECT_EQ(it->set_occupant(2, 7, true), 2);
    // Asking for group 0 finds the occupant wherever it sits, here in group 2, and gives 0 once
    // nobody is left.
    EXPECT_EQ(it->occupant(0), 7);
    EXPECT_EQ(it->occupant_count(), 1);
    it->set_occupant(2, 7, false);
    EXPECT_EQ(it->occupant(0), 0);
}

TEST_F(ItemList, InsideListKeepsOrderAndRefusesPastItsRoom) {
    item_res.get_item_info(1)->max_inside_count = 3;
    Item* it = item_array.item(item_array.add(1, 1, 0, 0, 0));
    EXPECT_TRUE(it->add_inside(4));
    EXPECT_TRUE(it->add_inside(5));
    EXPECT_TRUE(it->add_inside(6));
    EXPECT_FALSE(it->add_inside(7));
    EXPECT_EQ(it->inside_count, 3);
    // Removing an id that isn't inside leaves the list as it was.
    it->remove_inside(9);
    EXPECT_EQ(it->inside_count, 3);
    it->remove_inside(5);
    // Taking 5 out of 4, 5, 6 closes the gap, so 6 moves up to place 2. Places count from 1, which
    // leaves 0 free to mean not found.
    EXPECT_EQ(it->inside_index(6), 2);
    EXPECT_EQ(it->inside_index(5), 0);
    // The removal freed one of the three places, so another add succeeds.
    EXPECT_TRUE(it->add_inside(8));
    // Record 2 was given no max_inside_count, so even the first entry is refused.
    Item* none = item_array.item(item_array.add(1, 2, 0, 3, 0));
    EXPECT_FALSE(none->add_inside(1));
}

TEST_F(ItemList, OwnNameOverridesTheDisplayName) {
    std::snprintf(item_res.get_item_info(1)->display_name, 65, "Bench");
    Item* it = item_array.item(item_array.add(1, 1, 0, 0, 0));
    EXPECT_STREQ(it->display_name(), "Bench");
    it->set_name("Grandpa's bench by the penguins");
    EXPECT_STREQ(it->display_name(), "Grandpa's bench by the penguins");
    // Freeing the item's own name uncovers the record's name again, which set_name had left
    // unchanged.
    it->free_name();
    EXPECT_STREQ(it->display_name(), "Bench");
}

TEST(ItemConstantsRead, FromTheDemoGamePlayConstants) {
    test::GameDataRoot root;
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    // Reads from game_play_res, so the resource must be loaded first and may be released only
    // afterwards.
    item_constants_init();
    EXPECT_FLOAT_EQ(item_constants.broke_air, 0.001f);
    EXPECT_FLOAT_EQ(item_constants.broke_h2o, 0.002f);
    EXPECT_FLOAT_EQ(item_constants.drk_min_bl, 60.0f);
    // Bases on the 0-255 scale, darker at full wear; speeds in radians per millisecond.
    EXPECT_GT(item_constants.drk_min_cv, item_constants.drk_max_cv);
    // Being above 1 rules out a base stored as a fraction from 0 to 1.
    EXPECT_GT(item_constants.drk_max_cv, 1.0f);
    EXPECT_LT(item_constants.drk_max_sc, 0.1f);
    EXPECT_EQ(item_constants.fdf_space, 2);
    EXPECT_EQ(item_constants.fdf_space_exhibit, 2);
    EXPECT_EQ(item_constants.food_servings, 4);
    EXPECT_FLOAT_EQ(item_constants.living_cost, 10.0f);
    game_play_res.release();
    // This test doesn't use the ItemList fixture, so it restores the global constants itself.
    item_constants = ItemConstants();
}

} // namespace
