/*
 * Checks how time changes an animal's needs, training, desire, stamina and injury, and which
 * condition follows from them. The tests set the clock and the animal's fields by hand, call
 * process_derived and compare the result with round numbers. Needs, training and desire move with
 * the game minutes since last_update_minute, which each update brings up to the clock, so a second
 * call at the same time adds nothing. Stamina and injury move with world_frame_game_ms instead.
 * The thresholds and factors are globals shared by the tests, so a test that depends on one sets
 * it first.
 */
#include "animals/animal.h"

#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/calendar.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "units/tasks/task_constants.h"
#include "units/unit_constants.h"
#include "world/crown.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Numbers of the item types in the test catalogue. They start at 1, so the last one is also their
// count.
enum Place : int16_t { stable = 1, stage, place_count = stage };

// A zebra (strength 40, adult) in cage 1 whose needs move at round rates per game minute; a stable (class 6)
// and a show stage (type 92) to go into. The clock stands at 10 past midnight, the last update at 23:50.
class AnimalNeeds : public ::testing::Test {
protected:
    // The order matters: the zebra is added while the clock shows minute 1430, which becomes its
    // last update, and only then does the clock go to 10. Each test thus starts with 1440 - 1430 +
    // 10 = 20 minutes to catch up on.
    AnimalNeeds() {
        test::ItemCatalogueBuilder catalogue(320, place_count);
        for (auto [k, cls, type, name] : {std::tuple{stable, 6, 10, "STABLE"}, std::tuple{stage, 15, 92, "STAGE"}}) {
            ItemInfo& it = catalogue.item(k, name, static_cast<uint16_t>(cls), static_cast<uint16_t>(type), 1, 1);
            // Limits this wide keep the height of the ground from having a say in where the items
            // may stand.
            it.min_ground_height = -1000.0f;
            it.max_ground_height = 1000.0f;
            it.max_inside_count = 4;
        }
        zebras = world.subspecies("Zebra", 5);
        SubspeciesInfo& z = *species_res.get_subspecies(zebras);
        z.sleepiness_gain = 0.5f;
        z.sleepiness_loss = 1.0f;
        z.hunger_per_minute = 0.25f;
        z.thirst_per_minute = 0.5f;
        z.mating_per_minute = 0.1f;
        z.stamina_gain = 0.001f;
        z.stamina_loss = 0.002f;
        // The season is March to May but the clock stands in July, so a test that wants desire to
        // rise has to move the date.
        z.start_mating_month = 3;
        z.end_mating_month = 5;
        model = world.model(zebras, 'M', 'A', {1, 1, 1});
        world.clock.day = static_cast<uint32_t>(calendar.day_number(2003, 7, 1));
        world.clock.minute = 1430.0f;
        AnimalRecord& r = world.record(model);
        // The strength goes into the record before world.add, because the unit is made from that
        // record.
        r.strength = 40.0f;
        animal = &world.add(r, 2, 2);
        world.clock.minute = 10.0f;
    }
    // The items go first and the catalogue that describes them after. Both are global and would
    // otherwise reach the next test.
    ~AnimalNeeds() override {
        item_array.clear();
        item_res.deinit();
    }
    SubspeciesInfo& info() { return *species_res.get_subspecies(zebras); }
    Cage& cage_of() { return *world.park.zoo.cages.get(world.cage); }
    // Sets both sides of the link, the item's list of those inside and the animal's inside_item.
    // The tests go in this way without playing the walk or the entry.
    void go_into(Place place) {
        Item* it = item_array.item(item_array.add(world.park.index, place, 0, 4, 4));
        it->add_inside(static_cast<uint16_t>(animal->id));
        animal->inside_item = it->id;
    }

    test::AnimalWorld world;
    uint16_t zebras = 0, model = 0;
    // Points to the unit that world.add made; the fixture only looks at it and does not delete it.
    UAnimal* animal = nullptr;
};

TEST_F(AnimalNeeds, AwakeNeedsGrowByTheMinutesAcrossMidnight) {
    animal->process_derived();
    // Over the 20 minutes sleepiness gains 20 × 0.5 = 10, hunger 20 × 0.25 = 5 and thirst 20 × 0.5
    // = 10.
    EXPECT_FLOAT_EQ(animal->block.sleepy_level, 10.0f); // 20 minutes
    EXPECT_FLOAT_EQ(animal->block.hungry_level, 5.0f);
    EXPECT_FLOAT_EQ(animal->block.thirsty_level, 10.0f);
    EXPECT_EQ(animal->block.last_update_minute, 10.0f);
    animal->process_derived(); // no time has passed
    EXPECT_FLOAT_EQ(animal->block.hungry_level, 5.0f);
}

TEST_F(AnimalNeeds, ASeaAnimalIsNeverThirsty) {
    model_species_res.get(model)->marine = 1;
    // Starts from 70 to show that the thirst of a marine animal is set to 0 and not merely kept
    // from growing.
    animal->block.thirsty_level = 70.0f;
    animal->process_derived();
    EXPECT_EQ(animal->block.thirsty_level, 0.0f);
}

// Resting: in a shelter, asleep in the sleep task, or lying in one of the resting poses (a land animal's sleep
// order lies it down without the sleep flag; were that no rest, it would sleep for ever).
TEST_F(AnimalNeeds, RestingInAShelterOrAsleepOrLyingDown) {
    // Stamina goes by the frame, not by the minutes. At 100 ms it gains strength 40 × 0.001 × 100
    // = 4 and ends at 14 in each round.
    world_frame_game_ms = 100;
    enum Way { shelter, asleep, pose };
    const std::pair<Way, uint16_t> ways[] = {{shelter, 0}, {asleep, 0}, {pose, 8},   {pose, 9},
                                             {pose, 11},   {pose, 14},  {pose, 741}, {pose, 743}};
    for (auto [way, kind] : ways) {
        SCOPED_TRACE(testing::Message() << way << " " << kind);
        // The same animal serves all rounds, so everything the round before may have changed is
        // set back, the last update included. Otherwise a shelter or a sleep flag would carry over
        // and hide a pose that does not count as rest.
        animal->block.last_update_minute = 1430.0f;
        animal->block.sleepy_level = 50.0f;
        animal->block.hungry_level = animal->block.thirsty_level = 30.0f;
        animal->block.stamina = 10.0f;
        animal->inside_item = 0;
        animal->block.is_sleeping = 0;
        animal->task.task = 0;
        animal->action.kind = 0;
        if (way == shelter) go_into(stable);
        if (way == asleep) animal->block.is_sleeping = 1, animal->task.task = 1;
        if (way == pose) animal->action.kind = kind;
        animal->process_derived();
        // Rest takes off 20 × 1.0 from the sleepiness, 50 to 30, while hunger and thirst stand
        // still.
        EXPECT_FLOAT_EQ(animal->block.sleepy_level, 30.0f);
        EXPECT_EQ(animal->block.hungry_level, 30.0f);
        EXPECT_EQ(animal->block.thirsty_level, 30.0f);
        EXPECT_FLOAT_EQ(animal->block.stamina, 10.0f + 40.0f * 0.001f * 100.0f);
    }
    // Neither standing nor walking nor the poses beside the resting ones.
    for (uint16_t kind : {0, 1, 7, 15, 740, 744}) {
        // The last round above was a pose, so the animal is now outside, awake and without a task,
        // and the kind of action alone decides. Awake, it gains 20 × 0.5 and goes from 50 to 60.
        animal->block.last_update_minute = 1430.0f;
        animal->block.sleepy_level = 50.0f;
        animal->action.kind = kind;
        animal->process_derived();
        EXPECT_FLOAT_EQ(animal->block.sleepy_level, 60.0f) << kind;
    }
}

// What the sleep orders read and set: the sleepiness, the sleep flag, resting in the water (bit 3 of the
// flags, bit 2 cleared); waking clears the flag and both bits and leaves the others.
TEST_F(AnimalNeeds, TheSleepOrdersRestTheAnimalInTheWaterAndWakingEndsIt) {
    // Goes through the base class, so that it is the overrides of the animal that get tested.
    Unit& unit = *animal;
    animal->block.sleepy_level = 42.0f;
    // Bits 0 and 2 are set at first. Resting in the water turns 0x05 into 0x09: bit 2 goes, bit 3
    // comes and bit 0 stays. Waking leaves 0x01.
    animal->block.animal_flags = 0x05; // has eaten, running
    EXPECT_FLOAT_EQ(unit.sleepiness(), 42.0f);
    unit.set_asleep(true);
    unit.set_surface_mode();
    EXPECT_TRUE(unit.is_asleep());
    EXPECT_EQ(animal->block.animal_flags, 0x09);
    unit.wake();
    EXPECT_FALSE(unit.is_asleep());
    EXPECT_EQ(animal->block.animal_flags, 0x01);
}

TEST_F(AnimalNeeds, InAShowOnlyTheTrainingMovesAndItsEndIsAnnouncedOnce) {
    // With both bounds at 1 the range does not alter the gain, which stays minutes × potential ×
    // 0.1.
    uanimal_tminrang = uanimal_tmaxrang = 1.0f;
    uanimal_traincon = 0.1f;
    animal->block.training_potential = 2.0f;
    animal->block.training_level = 95.0f;
    animal->block.hungry_level = 20.0f;
    go_into(stage);
    animal->process_derived(); // 20 minutes × 2 × 0.1 = 4
    EXPECT_FLOAT_EQ(animal->block.training_level, 99.0f);
    EXPECT_EQ(animal->block.hungry_level, 20.0f);
    EXPECT_TRUE(world.clock.messages.empty());
    // Another 20 minutes would bring 99 + 4 = 103, and the level stops at 100. The third update
    // finds it full already: no second message is posted, yet the update time still moves on to
    // 50.
    world.clock.minute = 30.0f;
    animal->process_derived();
    EXPECT_EQ(animal->block.training_level, 100.0f);
    world.clock.minute = 50.0f;
    animal->process_derived();
    ASSERT_EQ(world.clock.messages.size(), 1u);
    EXPECT_EQ(world.clock.messages[0].type, 11);
    EXPECT_EQ(world.clock.messages[0].unit, animal->id);
    EXPECT_EQ(world.clock.messages[0].text, animal->get_display_name());
    EXPECT_EQ(animal->block.last_update_minute, 50.0f);
}

TEST_F(AnimalNeeds, TrainingFadesOutsideTheShow) {
    // 20 minutes × 0.5 would take 10 from a level of 8, so the result stops at 0 and does not go
    // below.
    uanimal_tdeconst = 0.5f;
    animal->block.training_level = 8.0f;
    animal->process_derived();
    EXPECT_EQ(animal->block.training_level, 0.0f);
}

struct SeasonCase {
    const char* name;
    uint8_t start, end;
    int month;
    float desire; // from 50 after 20 minutes at 0.1
};

class MatingSeason : public AnimalNeeds, public ::testing::WithParamInterface<SeasonCase> {};

// In 20 minutes at 0.1 the desire moves by 2, up from 50 to 52 in season and down to 48 outside
// it.
TEST_P(MatingSeason, DesireRisesInSeasonAndFallsOutOfIt) {
    const SeasonCase& c = GetParam();
    info().start_mating_month = c.start;
    info().end_mating_month = c.end;
    world.clock.day = static_cast<uint32_t>(calendar.day_number(2003, c.month, 15));
    animal->block.mating_desire = 50.0f;
    animal->process_derived();
    EXPECT_FLOAT_EQ(animal->block.mating_desire, c.desire);
}

// A season whose start month is greater than its end month runs over the new year. For 11 to 2 the
// border months November and February are inside, and their neighbours October and March are
// outside.
INSTANTIATE_TEST_SUITE_P(Table, MatingSeason,
                         ::testing::Values(SeasonCase{"spring_in", 3, 5, 4, 52}, SeasonCase{"spring_out", 3, 5, 6, 48},
                                           SeasonCase{"winter_november", 11, 2, 11, 52},
                                           SeasonCase{"winter_january", 11, 2, 1, 52},
                                           SeasonCase{"winter_february", 11, 2, 2, 52},
                                           SeasonCase{"winter_march_out", 11, 2, 3, 48},
                                           SeasonCase{"winter_october_out", 11, 2, 10, 48}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalNeeds, AYoungAnimalHasNoDesire) {
    // April lies within the season of this zebra, so only its age can keep the desire at 0.
    animal->block.is_adult = 0;
    world.clock.day = static_cast<uint32_t>(calendar.day_number(2003, 4, 1));
    animal->process_derived();
    EXPECT_EQ(animal->block.mating_desire, 0.0f);
}

TEST_F(AnimalNeeds, StaminaByTheFrameWhileRunningAndBackStepByStep) {
    uanimal_streccon = 2.0f;
    uanimal_condstam = 30.0f;
    world_frame_game_ms = 50;
    // Running costs 60 × 0.002 × 50 = 6, from 60 to 54. At rest the step back is 40 × 0.001 × 50 =
    // 2, which gives 56.
    animal->block.stamina = 60.0f;
    animal->task.task = 8; // running around
    animal->process_derived();
    EXPECT_FLOAT_EQ(animal->block.stamina, 60.0f - 60.0f * 0.002f * 50.0f);
    animal->task.task = 0;
    animal->process_derived();
    EXPECT_FLOAT_EQ(animal->block.stamina, 56.0f);
    // 20 lies below the threshold of 30, so the step of 2 is multiplied by the factor 2 set above
    // and the stamina rises to 24.
    animal->block.stamina = 20.0f; // tired: twice the step
    animal->process_derived();
    EXPECT_FLOAT_EQ(animal->block.stamina, 24.0f);
}

TEST_F(AnimalNeeds, AnInjuryWorsensEvenForTheStrongest) {
    info().injured_max_increment = 0.01f;
    world.game.pace = 0.5f;
    world_frame_game_ms = 40;
    // Even at strength 100 the factor of the increase is 1 and not 0: 40 ms × 0.01 × 1 × pace 0.5
    // = 0.2, so 10 becomes 10.2. An injury of 0 stays 0, as there is nothing to worsen.
    animal->block.strength = 100.0f;
    animal->block.injured_level = 10.0f;
    animal->process_derived();
    EXPECT_FLOAT_EQ(animal->block.injured_level, 10.0f + 40.0f * 0.01f * 1.0f * 0.5f);
    animal->block.injured_level = 0.0f;
    animal->process_derived();
    EXPECT_EQ(animal->block.injured_level, 0.0f);
}

TEST_F(AnimalNeeds, AnInfiniteRateMovesStraightToTheBound) {
    // Infinity times zero minutes is not a number in floating point, so an update without elapsed
    // time must leave the 30 alone. After one minute the product is infinite and the level stops
    // at its upper bound of 100.
    info().sleepiness_gain = std::numeric_limits<float>::infinity();
    animal->block.sleepy_level = 30.0f;
    animal->block.last_update_minute = 10.0f; // no time passed
    animal->process_derived();
    EXPECT_EQ(animal->block.sleepy_level, 30.0f);
    world.clock.minute = 11.0f;
    animal->process_derived();
    EXPECT_EQ(animal->block.sleepy_level, 100.0f);
}

TEST_F(AnimalNeeds, NoHungerWhileTheStationsHoldFoodForAHungryMate) {
    // The cage's stations hold hunger back only once an animal in it is over this level. At first
    // the zebra has no hunger and gains its 5; at 85 it is over 80 itself, and the next 20 minutes
    // add nothing.
    task_constants.eat_level3 = 80.0f;
    cage_of().feeder_count = 2;
    animal->process_derived();
    EXPECT_FLOAT_EQ(animal->block.hungry_level, 5.0f); // nobody is hungry yet
    animal->block.hungry_level = 85.0f;
    world.clock.minute = 30.0f;
    animal->process_derived();
    EXPECT_EQ(animal->block.hungry_level, 85.0f);
}

// The tank's feeding count, the hunger at the start and the hunger expected after 20 minutes, in
// which 0.25 a minute would add 5.
struct TankHungerCase {
    const char* name;
    uint8_t feeding_count;
    float hunger;
    float after; // the hunger 20 minutes later
};

class TankHunger : public AnimalNeeds, public ::testing::WithParamInterface<TankHungerCase> {};

// In open water the tank's own feeding count holds hunger back while a swimmer is very hungry, as a cage's does.
TEST_P(TankHunger, TheTanksFeedingCountHoldsHungerBackForAHungrySwimmer) {
    const TankHungerCase& c = GetParam();
    task_constants.eat_level3 = 80.0f;
    UAnimal& swimmer = world.add(world.record(model), 10, 3);
    // Makes sure that the swimmer's cell belongs to the tank whose count is set next; elsewhere
    // that count would not apply to it.
    ASSERT_EQ(world.park.zoo.cell(10, 3)->tank_id(), world.tank);
    world.park.zoo.tanks.get(world.tank)->feeding_count = c.feeding_count;
    swimmer.block.hungry_level = c.hunger;
    swimmer.block.last_update_minute = 10.0f;
    world.clock.minute = 30.0f;
    swimmer.process_derived();
    EXPECT_FLOAT_EQ(swimmer.block.hungry_level, c.after);
}

// Food and a very hungry swimmer are both needed to hold hunger back. Without food 85 goes on to
// 90, with food but no hungry animal 0 goes to 5, and only with both does 85 stay.
INSTANTIATE_TEST_SUITE_P(Table, TankHunger,
                         ::testing::Values(TankHungerCase{"no_food", 0, 85.0f, 90.0f},
                                           TankHungerCase{"food_nobody_hungry", 1, 0.0f, 5.0f},
                                           TankHungerCase{"food_for_a_hungry_swimmer", 1, 85.0f, 85.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConditionCase {
    const char* name;
    int8_t health;
    float injury, stamina, anger, sleepiness, fear;
    uint8_t flags;
    int16_t condition;
};

class AnimalCondition : public AnimalNeeds, public ::testing::WithParamInterface<ConditionCase> {};

// Every threshold 50 (stamina 30); a comfort of 80 makes the animal happy (CONDHAPP 70).
TEST_P(AnimalCondition, FirstRuleThatHolds) {
    uanimal_condsick = uanimal_condangr = uanimal_condslee = uanimal_condscar = 50.0f;
    uanimal_condstam = 30.0f;
    uanimal_condhapp = 70.0f;
    const ConditionCase& c = GetParam();
    UAnimal& a = *animal;
    a.block.comfort = 80.0f;
    // Not marked as dirty, so that the comfort of 80 set by hand is the one used.
    a.block.comfort_dirty = 0;
    a.block.health = c.health;
    a.block.injured_level = c.injury;
    a.block.stamina = c.stamina;
    a.block.angry_level = c.anger;
    a.block.sleepy_level = c.sleepiness;
    a.block.scared_level = c.fear;
    a.block.animal_flags = c.flags;
    EXPECT_EQ(a.get_condition(), c.condition);
}

// The rows fix the order of the rules: sick or injured, tired, running or slow, angry, sleepy,
// scared, happy. Several rows fulfil a later rule too, such as the tired animal with an anger of
// 90, and must still give the earlier one. With both motion bits set neither motion rule holds and
// anger decides. Health 3 counts as sick, while 5 does not.
INSTANTIATE_TEST_SUITE_P(Table, AnimalCondition,
                         ::testing::Values(ConditionCase{"sick_and_tired", 3, 0, 10, 0, 0, 0, 0, 7},
                                           ConditionCase{"injured", 1, 60, 100, 0, 0, 0, 0, 7},
                                           ConditionCase{"tired", 1, 0, 10, 90, 0, 0, 0, 5},
                                           ConditionCase{"running", 1, 0, 100, 90, 0, 0, 0x04, 23},
                                           ConditionCase{"slow", 1, 0, 100, 90, 0, 0, 0x08, 25},
                                           ConditionCase{"both_motion_bits", 1, 0, 100, 90, 0, 0, 0x0C, 3},
                                           ConditionCase{"angry", 1, 0, 100, 90, 90, 0, 0, 3},
                                           ConditionCase{"sleepy", 1, 0, 100, 0, 90, 90, 0, 6},
                                           ConditionCase{"scared", 1, 0, 100, 0, 0, 90, 0, 8},
                                           ConditionCase{"happy", 1, 0, 100, 0, 0, 0, 0, 1},
                                           ConditionCase{"very_sick_is_not_sick", 5, 0, 100, 0, 0, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Water alone is not enough, and neither is an amphibious model: 22 comes only when both hold, and
// otherwise the second condition is 0.
TEST_F(AnimalNeeds, SwimmingIsTheSecondConditionOfAnAmphibiousAnimalInWater) {
    animal->in_water = 1;
    EXPECT_EQ(animal->get_condition2(), 0);
    model_species_res.get(model)->amphibious = 1;
    EXPECT_EQ(animal->get_condition2(), 22);
    animal->in_water = 0;
    EXPECT_EQ(animal->get_condition2(), 0);
}

TEST_F(AnimalNeeds, AStarGetsOneCrown) {
    // Sets a low bar for the fame, so that 100 is well above it.
    uanimal_repseeaw = 1.0f;
    animal->post_process_derived();
    EXPECT_EQ(animal->attached, nullptr);
    animal->block.sighting_fame = 100.0f;
    animal->post_process_derived();
    auto* crown = dynamic_cast<Crown*>(animal->attached);
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->owner_unit, animal->id);
    // A further call finds the crown already attached and must keep that very object instead of
    // making a second one.
    animal->post_process_derived();
    EXPECT_EQ(animal->attached, crown);
}

} // namespace
