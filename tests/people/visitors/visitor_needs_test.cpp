/*
 * Checks what a visitor's regular update does to its needs, litter, mood icons, balloon and height
 * on a ride platform, and the urgency, task fields and condition worked out from the same state.
 * Most tests set the visitor's fields and the park's clock by hand, call update_needs and compare
 * the fields afterwards; tables of rows drive the needs, litter and condition tests. The rates and
 * thresholds are globals, so a test that counts on exact steps sets them first. Items and their
 * records are global too and are cleared after use. The mood display depends on the game tick
 * relative to the visitor's id, which lets a test switch it on or off.
 */
#include "people/visitors/visitor.h"

#include "data/park/item_res.h"
#include "engine/misc.h"
#include "render3d/scene/actor.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/visitor_fixtures.h"
#include "units/tasks/task_constants.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/nature/environment_system.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rates that make hand-computed steps easy to read.
void set_rates() {
    // The male and female rates of each pair differ, so a step that takes the wrong one shows in
    // the result. The values stay in the globals after the test.
    uvisitor_vd_proco = 1;
    uvisitor_hl_procm = 2;
    uvisitor_hl_procf = 3;
    uvisitor_tl_procm = 4;
    uvisitor_tl_procf = 5;
    uvisitor_nc_proco = 6;
    uvisitor_ti_procm = 10;
    uvisitor_ti_procf = 20;
    uvisitor_tl_proru = 0.5f;
    uvisitor_ti_proru = 0.25f;
    uvisitor_ti_prosi = 1;
}

struct NeedsCase {
    const char* name;
    char gender;
    char age_group;
    float minutes; // since both timers
    bool rain;
    bool eating;
    bool drinking;
    bool sitting;
    // Changes of desire, hunger, thirst, natural call and tiredness.
    float change[5];
};

// The ten-minute rates are added once per step, not once for each minute: after 11 minutes a man's
// hunger goes from 50 to 52. A child's rows come to 1.5 times the man's hunger and thirst (2 to 3,
// 4 to 6) and 0.8 times his tiredness (10 to 8). The senior sits and still tires more than the
// standing man, 13.5 against 10.
const NeedsCase needs_cases[] = {
    {"NothingWithinAMinute", 'M', 'A', 1.0f, false, false, false, false, {0, 0, 0, 0, 0}},
    {"AMinuteOfSittingRests", 'M', 'A', 2.0f, false, false, false, true, {0, 0, 0, 0, -1}},
    {"TenMinutesOfAMan", 'M', 'A', 11.0f, false, false, false, false, {-1, 2, 4, 6, 10}},
    {"TenMinutesOfAWoman", 'F', 'A', 11.0f, false, false, false, false, {-1, 3, 5, 6, 20}},
    {"AChildIsHungrierAndLessTired", 'M', 'K', 11.0f, false, false, false, false, {-1, 3, 6, 6, 8}},
    {"ASeniorTiresFaster", 'M', 'S', 11.0f, false, false, false, true, {-1, 2, 4, 6, 13.5f}},
    {"RainStopsTirednessEvenSitting", 'M', 'A', 11.0f, true, false, false, true, {-1, 2, 4, 6, 0}},
    {"EatingStopsHunger", 'M', 'A', 11.0f, false, true, false, false, {-1, 0, 4, 6, 10}},
    {"DrinkingStopsThirst", 'F', 'A', 11.0f, false, false, true, false, {-1, 3, 0, 6, 20}},
};

class VisitorNeeds : public testing::TestWithParam<NeedsCase> {};

TEST_P(VisitorNeeds, ChangeByTheGameMinute) {
    const NeedsCase& c = GetParam();
    set_rates();
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(2, 5, c.gender);
    v.age_group = c.age_group;
    v.in_park = 1;
    // The middle value leaves room both ways: the largest change in the table is 20, so no level
    // reaches a limit and hides a wrong step.
    v.visiting_desire = v.hungry_level = v.thirsty_level = v.natural_call_level = v.tired_level = 50;
    // Both timers start at 600 and the clock is set to 600 plus the row's minutes, so one update
    // sees exactly that time gone by.
    v.minute_tick_time = v.ten_minute_tick_time = 600;
    v.food_left = c.eating ? 3 : 0;
    v.drink_left = c.drinking ? 2 : 0;
    // Kind 46 is the sitting action here; the condition test below uses 121 for the same purpose.
    v.action.kind = c.sitting ? 46 : 0;
    EnvironmentSystem weather;
    if (c.rain) weather.slots[EnvironmentSystem::rain].flags = PrecipitationSlot::falling_bit;
    park.people.small.zoo.environment = &weather;
    park.clock.minute = 600 + c.minutes;
    park.game.ticks = static_cast<uint32_t>(v.id) + 1; // no mood display

    v.update_needs();
    // The weather is a local declared after the park and is destroyed before it, so the zoo must
    // not keep the pointer.
    park.people.small.zoo.environment = nullptr;
    const float levels[5] = {v.visiting_desire, v.hungry_level, v.thirsty_level, v.natural_call_level, v.tired_level};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(levels[k], 50 + c.change[k]) << "need " << k;
    const bool ten = c.minutes > 10;
    // A timer that has run out is set to the present minute, not moved on by its period: after 11
    // minutes it reads 611, not 610. At exactly one minute the short timer doesn't run out yet.
    EXPECT_FLOAT_EQ(v.ten_minute_tick_time, ten ? park.clock.minute : 600);
    EXPECT_FLOAT_EQ(v.minute_tick_time, c.minutes > 1 ? park.clock.minute : 600);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, VisitorNeeds, testing::ValuesIn(needs_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VisitorNeedsLimits, LevelsStayWithinTheirRangeAndNothingMovesOutsideThePark) {
    set_rates();
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(2, 5, 'F');
    v.age_group = 'A';
    v.visiting_desire = 0.5f;
    v.hungry_level = 99;
    v.tired_level = 95;
    // With the clock at 30 both periods have passed, and every step would overshoot: desire 0.5 -
    // 1, hunger 99 + 3 and tiredness 95 + 20 must end at 0, 100 and 100.
    v.minute_tick_time = v.ten_minute_tick_time = 0;
    park.clock.minute = 30;
    v.update_needs();
    EXPECT_FLOAT_EQ(v.hungry_level, 99); // not in the park yet
    // The clock hasn't moved since the call above, so the steps below also show that the timers
    // stood still while the visitor was outside.
    v.in_park = 1;
    v.update_needs();
    EXPECT_FLOAT_EQ(v.visiting_desire, 0);
    EXPECT_FLOAT_EQ(v.hungry_level, 100);
    EXPECT_FLOAT_EQ(v.tired_level, 100);
    // Across midnight the timers count on.
    v.hungry_level = 10;
    // From 1435 to minute 6 of the next day is 11 minutes in a day of 1440, so one ten-minute step
    // is due and a woman's hunger goes from 10 to 13.
    v.ten_minute_tick_time = 1435;
    park.clock.minute = 6;
    v.update_needs();
    EXPECT_FLOAT_EQ(v.hungry_level, 13);
}

// ---- litter ---------------------------------------------------------------------------------------------

struct LitterCase {
    const char* name;
    int x, z;          // the visitor's cell
    int lying;         // litter items already on the road tile (cells 0..3 × 4..7)
    bool covering;     // one of them covers the visitor's cell
    float dirt_chance; // TRDirtR of that count
    float minutes;     // since the litter was taken
    bool dropped;      // a new litter item on the visitor's cell
    bool dirty;
    bool kept; // the visitor still holds its litter
};

// The litter is taken at minute 100. After 200 minutes it is still held, after 211 it is gone in
// every row, whether or not it left a trace.
const LitterCase litter_cases[] = {
    {"HeldTooShort", 1, 5, 0, false, 0, 200, false, false, true},
    {"DroppedOnTheRoad", 1, 5, 0, false, 0, 211, true, false, false},
    {"TheRoadGetsDirtyInstead", 1, 5, 0, false, 100, 211, false, true, false},
    {"FourLyingUseTheLastChance", 1, 5, 5, false, 100, 211, false, true, false},
    {"ACoveredCellTakesNoMore", 1, 5, 1, true, 0, 211, false, false, false},
    {"OffTheRoadItIsJustGone", 12, 12, 0, false, 0, 211, false, false, false},
};

class VisitorLitter : public testing::TestWithParam<LitterCase> {};

TEST_P(VisitorLitter, IsDroppedOrDirtiesTheRoad) {
    const LitterCase& c = GetParam();
    set_rates();
    test::VisitorPark park;
    test::ItemCatalogueBuilder catalogue(100, 1, 1); // every type on the ground list
    catalogue.item(1, "LITTER", 1, UVisitor::item_type_litter, 1, 1);
    Zoo& zoo = park.people.small.zoo;
    // All five cells lie on the visitor's road tile but none is its own cell 1, 5, so the new
    // litter has a free place unless the row asks for a covered one.
    const int spots[5][2] = {{3, 7}, {3, 6}, {3, 5}, {3, 4}, {2, 7}};
    for (int k = 0; k < c.lying; ++k) {
        // In a covering row the first item goes on the visitor's own cell instead of its usual
        // spot.
        const int lx = c.covering && k == 0 ? c.x : spots[k][0], lz = c.covering && k == 0 ? c.z : spots[k][1];
        ASSERT_NE(zoo.add_item(1, 0, lx, lz, false, false), nullptr);
    }
    // Litter already lying is on this list too, so only the difference tells whether a new item
    // was dropped.
    const int32_t items_before = zoo.id_lists[list_ground_items].count;
    uvisitor_rubbprob = 100;
    // With every other chance at 0, the road can get dirty only through the entry for this row's
    // count. The last entry serves all higher counts: five items lying use min(5, 4) = 4.
    for (float& r : uvisitor_trdirtr) r = 0;
    uvisitor_trdirtr[std::min(c.lying, 4)] = c.dirt_chance;

    UVisitor& v = park.add_visitor(c.x, c.z);
    v.in_park = 1;
    v.visitor_flags |= UVisitor::flag_has_litter;
    v.litter_time = 100;
    // Both need timers are already at the present minute, so no need changes and only the age of
    // the litter matters.
    v.minute_tick_time = v.ten_minute_tick_time = 100 + c.minutes;
    park.clock.minute = 100 + c.minutes;
    // One tick past the visitor's id is not a tick on which the mood display runs.
    park.game.ticks = static_cast<uint32_t>(v.id) + 1;
    v.update_needs();

    EXPECT_EQ(zoo.id_lists[list_ground_items].count - items_before, c.dropped ? 1 : 0);
    // The same tile is read in every row; for the visitor off the road it shows that the road
    // stayed as it was.
    const RoadTile* tile = zoo.road_tiles.tile(park.people.road_a);
    EXPECT_EQ(tile->is_dirty(), c.dirty);
    EXPECT_EQ((v.visitor_flags & UVisitor::flag_has_litter) != 0, c.kept);
    item_array.clear();
    item_res.deinit();
}

INSTANTIATE_TEST_SUITE_P(Rows, VisitorLitter, testing::ValuesIn(litter_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- mood -----------------------------------------------------------------------------------------------

// Whether the visitor has a model in the scene (an actor), and the icons it showed (its effects).
struct MoodScene {
    Actor actor;
    UVisitor* visitor = nullptr;
    // The visitor gets a bare pointer to this struct's actor, so it must be taken away again
    // before the scene goes.
    void show(bool model) { visitor->actor = model ? &actor : nullptr; }
    std::vector<std::string> icons() const {
        std::vector<std::string> names;
        for (int k = 0; k < visitor->effect_count; ++k) names.emplace_back(visitor->effects[k].object->particle_script);
        return names;
    }
};

class VisitorMood : public testing::Test {
protected:
    void SetUp() override {
        // The gains in the tests lie on both sides of this 2: 3 and 5 set off the happy icon, 0.2
        // doesn't.
        uvisitor_hapfexpg = 2;
        v = &park.add_visitor(2, 5);
        scene.visitor = v;
        scene.show(true);
        v->in_park = 1;
        v->visiting_desire = 80;
        park.clock.minute = 0.5f;
    }
    // A tick on which the display runs (when on) or not.
    void tick(bool on) {
        // The tick is set relative to the visitor's id because the display's turn is counted from
        // it: 9 past the id it runs, 4 past it doesn't.
        park.game.ticks = static_cast<uint32_t>(v->id) + (on ? 9u : 4u);
        v->update_needs();
    }

    test::VisitorPark park;
    // The scene is declared after the park and is destroyed first, so the visitor must let go of
    // the actor before that.
    void TearDown() override { scene.show(false); }

    MoodScene scene;
    UVisitor* v = nullptr;
};

TEST_F(VisitorMood, ShowsOnlyOnItsNinthTicks) {
    v->exp_point = 3;
    tick(false);
    EXPECT_TRUE(scene.icons().empty());
    EXPECT_TRUE(park.game.amounts.empty());
    tick(true);
    EXPECT_EQ(scene.icons(), std::vector<std::string>{"ICON_HAPPY"});
    ASSERT_EQ(park.game.amounts.size(), 1u);
    EXPECT_EQ(park.game.amounts[0], std::to_string(v->id) + " 3 FF00FF00");
    // What has been shown is remembered, so a later display counts only what was gained since.
    EXPECT_FLOAT_EQ(v->shown_exp_point, 3);
}

TEST_F(VisitorMood, ASmallGainFloatsAsOneAndShowsNoIcon) {
    // The floating number is at least 1 for any gain, here 0.2, while the icon needs a larger one.
    v->exp_point = 0.2f;
    tick(true);
    ASSERT_EQ(park.game.amounts.size(), 1u);
    EXPECT_EQ(park.game.amounts[0], std::to_string(v->id) + " 1 FF00FF00");
    EXPECT_TRUE(scene.icons().empty());
}

TEST_F(VisitorMood, AGainAndANewComplaintCancelOut) {
    v->exp_point = 5;
    v->complaints = {1};
    tick(true);
    EXPECT_TRUE(scene.icons().empty());
    // Both marks are dropped together, so neither icon turns up on a later tick.
    EXPECT_EQ(v->visitor_flags & (UVisitor::flag_happy_pending | UVisitor::flag_unhappy_pending), 0);
    // The experience is still 5 and was dealt with on the last tick, so the second complaint is
    // the only news and nothing cancels it.
    v->complaints = {1, 2};
    tick(true);
    EXPECT_EQ(scene.icons(), std::vector<std::string>{"ICON_UNHAPPY"});
}

TEST_F(VisitorMood, WithoutAModelTheIconWaits) {
    scene.show(false);
    v->exp_point = 5;
    tick(true);
    EXPECT_TRUE(scene.icons().empty());
    EXPECT_TRUE(park.game.amounts.empty());
    // The happy mark stays set until a display tick finds a model, and the icon then appears.
    EXPECT_NE(v->visitor_flags & UVisitor::flag_happy_pending, 0);
    scene.show(true);
    tick(true);
    EXPECT_EQ(scene.icons(), std::vector<std::string>{"ICON_HAPPY"});
}

// ---- urgency and the expression values -------------------------------------------------------------------

TEST(VisitorUrgency, TheHighestThresholdPassedCountsAndAnUnservedNeedDropsToZero) {
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(2, 5);
    // All four needs share the same three thresholds, and a level has to be above one to pass it:
    // 95 gives 2, 80 gives 1, and 70 passes only the first and gives 0.
    for (float* t : {task_constants.visitor_eat, task_constants.visitor_drink, task_constants.visitor_pee,
                     task_constants.visitor_rest}) {
        t[0] = 50;
        t[1] = 70;
        t[2] = 90;
    }
    v.hungry_level = 95;
    v.thirsty_level = 70; // not above the second level
    v.natural_call_level = 10;
    v.tired_level = 80;
    v.task.task = 0;
    const VisitorNeedUrgency u = v.need_urgency();
    EXPECT_TRUE(u.felt);
    // Without task lists every task may start: nothing drops.
    EXPECT_EQ(u.urgency[0], 2);
    // An urgency of 0 has two meanings: thirst at 70 has passed the first threshold, the natural
    // call at 10 has passed none. That is why felt is kept separately.
    EXPECT_EQ(u.urgency[1], 0);
    EXPECT_EQ(u.urgency[2], 0);
    EXPECT_EQ(u.urgency[3], 1);

    // A list without the eating tasks drops hunger; the need still counts as felt.
    park.people.task_list(1, "task_code UNIT_TASK_HUMAN_TALK\npriority 5\nfrequency 1\n");
    v.hungry_level = 95;
    // Tiredness and thirst are put below every threshold, so hunger alone can make felt true
    // below, although its own urgency is dropped.
    v.tired_level = 10;
    v.thirsty_level = 10;
    const VisitorNeedUrgency dropped = v.need_urgency();
    EXPECT_EQ(dropped.urgency[0], 0);
    EXPECT_TRUE(dropped.felt);
    // The thresholds are shared with other tests and are set to 0 here, not to values saved
    // earlier.
    for (float* t : {task_constants.visitor_eat, task_constants.visitor_drink, task_constants.visitor_pee,
                     task_constants.visitor_rest})
        t[0] = t[1] = t[2] = 0;
}

TEST(VisitorValues, TheTaskExpressionsReadTheNeedsAndWhatItHolds) {
    test::VisitorPark park;
    UVisitor& v = park.add_visitor(2, 5);
    // Four different values, so a task field that read the wrong need would show.
    v.hungry_level = 11;
    v.thirsty_level = 22;
    v.natural_call_level = 33;
    v.tired_level = 44;
    v.visitor_flags = UVisitor::flag_has_litter;
    v.in_swimwear = 1;
    EXPECT_FLOAT_EQ(v.task_field(TaskField::hunger), 11);
    EXPECT_FLOAT_EQ(v.task_field(TaskField::tiredness), 44);
    // The flag is read as 0 or 1, not as the value of its bit.
    EXPECT_FLOAT_EQ(v.task_field(TaskField::has_litter), 1);
    EXPECT_FLOAT_EQ(v.task_field(TaskField::in_swimwear), 1);
    EXPECT_FLOAT_EQ(v.task_field(TaskField::carried_food), 0);
    EXPECT_FLOAT_EQ(v.task_field(TaskField::fear), 0); // an animal's field
}

} // namespace

namespace {

// ---- what the visitor holds and how it looks --------------------------------------------------------------

class VisitorProps : public testing::Test {
protected:
    void SetUp() override {
        catalogue.item(1, "UMBRELLA", 1, UVisitor::item_type_umbrella, 1, 1);
        catalogue.item(2, "BURGER", 1, 218, 1, 1);
        catalogue.item(3, "BALLOON", 1, 304, 1, 1);
        catalogue.item(4, "SPILL", 1, 79, 1, 1);
        v = &park.add_visitor(2, 5);
        v->in_park = 1;
        v->visiting_desire = 80;
        v->age_group = 'A';
        v->tired_level = 50;
    }
    void TearDown() override {
        // The visitors go first, then the items, then the records that both props and items are
        // made from.
        unit_array.clear();
        item_array.clear();
        item_res.deinit();
    }

    test::VisitorPark park;
    test::ItemCatalogueBuilder catalogue{400, 4};
    UVisitor* v = nullptr;
};

TEST_F(VisitorProps, TheBalloonGivesWayToBusyHandsAndComesBack) {
    // has_balloon says that the visitor owns one; whether it is seen as a prop is settled anew by
    // each update, depending on what the hands are doing.
    v->has_balloon = 1;
    v->balloon_item_type = 304;
    v->update_needs();
    EXPECT_EQ(v->find_balloon_prop(), 1);
    EXPECT_EQ(v->get_condition(), 30);

    v->attach_prop(1, 2, 1); // opens an umbrella
    v->update_needs();
    EXPECT_EQ(v->find_balloon_prop(), 0);
    EXPECT_EQ(v->find_umbrella_prop(), 1);
    EXPECT_EQ(v->get_condition(), 28);

    // Nothing gives the balloon back directly: with the umbrella gone, the next update finds the
    // hands free and attaches it again.
    v->detach_props_of_type(UVisitor::item_type_umbrella, false);
    v->update_needs();
    EXPECT_EQ(v->find_balloon_prop(), 1);
    v->action.kind = 19; // eating: any other action keeps the hands busy
    v->update_needs();
    EXPECT_EQ(v->find_balloon_prop(), 0);
    // The balloon is really taken off, not just hidden, although the visitor still owns it.
    EXPECT_EQ(v->prop_count, 0);
}

struct ConditionCase {
    const char* name;
    uint8_t flags;
    char age_group;
    float tired;
    int prop; // item record carried, 0 none
    bool seated;
    bool sitting;
    int16_t condition;
};

// Several rows meet more than one rule, to fix which goes first: seated wins over stealing,
// stealing over running from a shot, running over carried food, and the umbrella over a fresh
// child's running. The child's limit lies between 29, which still runs, and 30, which walks.
const ConditionCase condition_cases[] = {
    {"Default", 0, 'A', 50, 0, false, false, 0},
    {"SeatedInAShow", UVisitor::flag_stealing, 'A', 50, 0, true, false, 29},
    {"Stealing", UVisitor::flag_stealing | UVisitor::flag_running_from_shot, 'A', 50, 0, false, false, 26},
    {"RunningFromAShot", UVisitor::flag_running_from_shot, 'A', 50, 2, false, false, 23},
    {"HoldingFood", 0, 'A', 50, 2, false, false, 30},
    {"SittingWithFood", 0, 'A', 50, 2, false, true, 31},
    {"Umbrella", 0, 'K', 10, 1, false, false, 28},
    {"AFreshChildRuns", 0, 'K', 29, 0, false, false, 24},
    {"ATiredChildWalks", 0, 'K', 30, 0, false, false, 0},
    {"Rubbish", 0, 'A', 50, 4, false, false, 27},
};

// Takes the items and the visitor from VisitorProps and adds the rows.
class VisitorCondition : public VisitorProps, public testing::WithParamInterface<ConditionCase> {};

TEST_P(VisitorCondition, FirstRuleThatApplies) {
    const ConditionCase& c = GetParam();
    v->visitor_flags = c.flags;
    v->age_group = c.age_group;
    v->tired_level = c.tired;
    // Record 0 means empty hands, so nothing is attached.
    if (c.prop) v->attach_prop(static_cast<int16_t>(c.prop), 2, 0);
    v->seated = c.seated;
    v->action.kind = c.sitting ? 121 : 0;
    EXPECT_EQ(v->get_condition(), c.condition);
}

INSTANTIATE_TEST_SUITE_P(Rows, VisitorCondition, testing::ValuesIn(condition_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisitorProps, ALowWishToStayIsNotedOnce) {
    v->visiting_desire = 24;
    v->update_needs();
    EXPECT_NE(v->visitor_flags & UVisitor::flag_low_desire_noted, 0);
    v->visitor_flags &= static_cast<uint8_t>(~UVisitor::flag_has_litter);
    // The wish to stay rises from 24 to 30 and the mark must remain, or the same visitor could be
    // noted again at its next low.
    v->visiting_desire = 30;
    v->update_needs();
    EXPECT_NE(v->visitor_flags & UVisitor::flag_low_desire_noted, 0);
}

TEST_F(VisitorProps, OnARidePlatformTheVisitorStandsOnItsFloor) {
    // Reuses record 1, the umbrella in SetUp, for a ride of 3 × 3 cells.
    catalogue.item(1, "SUBMARINE_RIDE", 1, UVisitor::item_type_submarine_ride, 3, 3);
    test::ItemCatalogueBuilder::type(UVisitor::item_type_submarine_ride).flags = 1; // on the ground list
    Zoo& zoo = park.people.small.zoo;
    // The middle of cell 11, 12, which the ride built at 10, 10 further down covers.
    v->x = 11.5f * zoo_cell_size;
    v->z = 12.5f * zoo_cell_size;
    // As while the units tick, with the item counts kept: no ride yet, then one is built.
    zoo.keep_item_counts(true);
    v->update_needs();
    EXPECT_EQ(v->on_ride_platform, 0);
    Item* ride = zoo.add_item(1, 0, 10, 10, false, false);
    ASSERT_NE(ride, nullptr);
    ride->z = 48;
    // The platform must be found both with the item counts kept and without them.
    for (bool kept : {true, false}) {
        zoo.keep_item_counts(kept);
        // The round before ended off the platform, so the visitor is put back, at height 0, to
        // show that the update lifts it to the ride's 48.
        v->x = 11.5f * zoo_cell_size;
        v->height = 0;
        v->update_needs();
        EXPECT_EQ(v->on_ride_platform, 1) << kept;
        EXPECT_FLOAT_EQ(v->height, 48) << kept;
        v->height = 5;
        v->update_height();
        EXPECT_FLOAT_EQ(v->height, 5) << kept; // the platform keeps it
        // Cell 14 is past the ride's 3 cells from 10, so the next update must take the visitor off
        // the platform.
        v->x = 14.5f * zoo_cell_size;
        v->update_needs();
        EXPECT_EQ(v->on_ride_platform, 0) << kept;
    }
}

} // namespace
