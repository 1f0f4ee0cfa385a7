/*
 * Checks the records that keep an animal outside the parks, from the drawing of its traits to its
 * saved form. A record is generated or captured from a live unit, gets a number and names, ages in
 * a list, and is applied to a new unit or written out and read back. In these tests animal() puts
 * a live unit in the park and stored() builds a record from a birth date; list positions start at
 * 1. The tests work on shared tables such as species_res, unit_array and player_profile, and the
 * traits depend on the seed in misc, so the order of draws matters.
 */
#include "data/career/scenario_res.h"
#include "data/living/disease_res.h"
#include "data/media/message_res.h"
#include "engine/files/file.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/shell/message_log.h"
#include "game/shell/message_system.h"
#include "platform/byte_stream.h"
#include "tests/game/career/career_fixture.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::Career;

class AnimalRecords : public Career {};

TEST_F(AnimalRecords, GeneratedWithoutParentsDrawsEachTraitWithinTheSubspeciesRanges) {
    // The counter is raised before it is used: from 41, the record gets 42 and the counter stays
    // there.
    unit_array.serial = 41;
    AnimalRecord r;
    r.generate(lion_m, -1, 700000, nullptr, nullptr);
    EXPECT_EQ(r.subspecies, 1);
    EXPECT_EQ(r.model, lion_m);
    EXPECT_EQ(r.gender, 'M');
    EXPECT_LE(r.texture_variant, 2);
    EXPECT_EQ(r.adult, 1);
    EXPECT_EQ(r.birth_day, 700000u);
    EXPECT_EQ(r.model_value, 7.0f);
    EXPECT_EQ(r.health, 1);
    EXPECT_EQ(r.stamina, 100.0f);
    EXPECT_EQ(r.serial, 42u);
    EXPECT_EQ(unit_array.serial, 42u);
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.father_serial, 0u);
    EXPECT_FALSE(r.has_name());
    EXPECT_GE(r.strength, 40.0f);
    EXPECT_LE(r.strength, 60.0f);
    EXPECT_GE(r.fierceness, 30.0f);
    EXPECT_LE(r.fierceness, 50.0f);
    EXPECT_GE(r.activeness, 20);
    EXPECT_LE(r.activeness, 80);
    EXPECT_GE(r.playfulness, 10);
    EXPECT_LE(r.playfulness, 90);
    EXPECT_GE(r.training_potential, 10.0f);
    EXPECT_LE(r.training_potential, 50.0f);

    // The same seed draws the same animal.
    misc.set_seed(1234);
    // The equalities hold only if the first record was also drawn from seed 1234, so a draw added
    // before it in this test or in the set-up would break them.
    AnimalRecord again;
    again.generate(lion_m, -1, 700000, nullptr, nullptr);
    EXPECT_EQ(again.strength, r.strength);
    EXPECT_EQ(again.texture_variant, r.texture_variant);
    EXPECT_EQ(again.training_potential, r.training_potential);
}

// The division must come after the limits of 40 to 60 are applied, or the result would be pushed
// back up to 40. Strength ends between 20 and 30, and fierceness, at most 50 before the division
// by 4, ends at 12.5 or less.
TEST_F(AnimalRecords, AYoungRecordHasItsStrengthAndFiercenessDividedAfterTheDraw) {
    AnimalRecord young;
    young.generate(lion_young, 0, 700000, nullptr, nullptr);
    EXPECT_EQ(young.adult, 0);
    EXPECT_LT(young.strength, 40.0f) << "below the minimum once divided by 2";
    EXPECT_GE(young.strength, 20.0f);
    EXPECT_LE(young.fierceness, 50.0f / 4.0f);
}

// Traits with parents: the drawn factor (0.9 .. 1.1, or pinned) times the parents' mean, clamped.
struct InheritRow {
    const char* name;
    float factor; // both ends of every factor range; 0: the fixture's 0.9 .. 1.1
    float strength[2];
    float expected_low, expected_high; // the child's strength
};

class Inheritance : public Career, public ::testing::WithParamInterface<InheritRow> {};

TEST_P(Inheritance, ChildTraitsFollowTheParentsWithinTheRange) {
    const InheritRow& row = GetParam();
    // Setting the lower and upper ends to the same number takes chance out of the draw. A row with
    // 0 leaves the ranges alone and counts on the fixture for fresh ones, even after a row that
    // pinned them.
    if (row.factor > 0) {
        uanimal_strrmin = uanimal_fierrmin = uanimal_actrmin = uanimal_playrmin = uanimal_trairmin = row.factor;
        uanimal_strrmax = uanimal_fierrmax = uanimal_actrmax = uanimal_playrmax = uanimal_trairmax = row.factor;
    }
    AnimalState father, mother;
    father.serial = 7;
    mother.serial = 9;
    father.strength = row.strength[0];
    mother.strength = row.strength[1];
    // These means lie far enough inside the subspecies ranges that clamping doesn't interfere, so
    // the checks below see the factor alone: 40 gives 36 to 44, 50 gives 45 to 55 and 30 gives 27
    // to 33.
    father.fierceness = mother.fierceness = 40;
    father.activeness = mother.activeness = 50;
    father.playfulness = mother.playfulness = 50;
    father.training_potential = mother.training_potential = 30;
    AnimalRecord child;
    child.generate(lion_m, 0, 700000, &father, &mother);
    EXPECT_EQ(child.father_serial, 7u);
    EXPECT_EQ(child.mother_serial, 9u);
    EXPECT_GE(child.strength, row.expected_low);
    EXPECT_LE(child.strength, row.expected_high);
    EXPECT_GE(child.fierceness, 36.0f);
    EXPECT_LE(child.fierceness, 44.0f);
    EXPECT_GE(child.activeness, 45);
    EXPECT_LE(child.activeness, 55);
    EXPECT_GE(child.training_potential, 27.0f);
    EXPECT_LE(child.training_potential, 33.0f);
}

// With the factor at 1, parents of 44 and 56 give exactly 50. Means of 90 and 10 lie outside the
// range and end on its limits, 60 and 40.
INSTANTIATE_TEST_SUITE_P(Rows, Inheritance,
                         ::testing::Values(InheritRow{"mean_of_parents", 1.0f, {44, 56}, 50, 50},
                                           InheritRow{"drawn_factor_around_the_mean", 0.0f, {50, 50}, 45, 55},
                                           InheritRow{"clamped_to_the_maximum", 1.0f, {90, 90}, 60, 60},
                                           InheritRow{"clamped_to_the_minimum", 1.0f, {10, 10}, 40, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// The search starts one above the highest number among the park animals of the same subspecies,
// here 3 + 1 = 4, and steps on while "Lion n" is somebody's name. Stored records don't raise the
// start; they only block a name.
TEST_F(AnimalRecords, NumbersFollowTheHighestInTheParksAndSkipNamesTakenAnywhere) {
    animal(1, 'M', 3);
    animal(2, 'F', 9); // another subspecies: not counted
    player_profile.animals.add_copy(stored(1, 'F', 4, 2008, 1, 1));
    AnimalRecord r;
    r.subspecies = 1;
    r.assign_number();
    EXPECT_EQ(r.number, 5) << "4 is the name of a stored record";

    // A name freed is taken again.
    player_profile.animals.remove(1);
    r.assign_number();
    EXPECT_EQ(r.number, 4);

    // An animal named like a candidate (any case) takes that number away.
    test::FixtureUnit& named = animal(3, 'M');
    named.set_name("LION 4");
    r.assign_number();
    EXPECT_EQ(r.number, 5);
}

// The highest number given out is 500. After it assign_number leaves 0, which means no number, and
// a record with neither a name nor a number displays as empty text. Lower numbers that are free
// are not looked for, since the search starts from the highest.
TEST_F(AnimalRecords, NoNumberIsLeftPast500) {
    animal(1, 'M', 500);
    AnimalRecord r;
    r.generate(lion_m, 0, 700000, nullptr, nullptr);
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(r.display_name(), "");

    // The units and the zoo's list of them are emptied together, so that the list doesn't keep
    // entries for units that are gone.
    unit_array.clear();
    park.zoo.list(list_animals).clear(1);
    animal(1, 'M', 499);
    r.assign_number();
    EXPECT_EQ(r.number, 500);
}

struct NameRow {
    const char* name;
    const char* own;     // null: none
    uint16_t name_index; // 1: "Rex"
    uint16_t number;
    const char* expected;
};

class DisplayNames : public Career, public ::testing::WithParamInterface<NameRow> {};

// Each source is used only when the one before it is missing: own name, then the list name if
// name_index isn't 0, then the subspecies title with the number, and empty text when the number is
// 0 too.
TEST_P(DisplayNames, FallBackFromOwnNameToListNameToNumber) {
    const NameRow& row = GetParam();
    animal_name_res.table.reset(1);
    std::strcpy(animal_name_res.table.get(1)->display_name, "Rex");
    animal_name_res.count = 1;
    animal_name_res.loaded = 1;
    // The title holds a %d on purpose. It must come out unchanged with the number put after it,
    // "Snow %d cat 3", so neither titles nor own names may be used as a format.
    std::strcpy(species_res.get_subspecies(2)->title, "Snow %d cat");
    AnimalRecord r;
    r.subspecies = 2;
    r.name_index = row.name_index;
    r.number = row.number;
    if (row.own) r.set_name(row.own);
    EXPECT_EQ(r.display_name(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, DisplayNames,
                         ::testing::Values(NameRow{"own_name_first", "Tiny", 1, 3, "Tiny"},
                                           NameRow{"own_name_holding_a_format_as_it_is", "Tiny %d", 0, 3, "Tiny %d"},
                                           NameRow{"list_name", nullptr, 1, 3, "Rex"},
                                           NameRow{"subspecies_and_number", nullptr, 0, 3, "Snow %d cat 3"},
                                           NameRow{"nothing", nullptr, 0, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalRecords, AgeRatingAndValue) {
    AnimalRecord r = stored(1, 'M', 1, 2007, 3, 11);
    // 3 years, 3 months, -10 days.
    EXPECT_NEAR(r.age_years(), 3.0f + 3 * 0.083333336f - 10 * 0.002739726f, 1e-5);

    // Each weight belongs to one counter: 4 × 1 for advertising, 5 × 2 for sales, 6 × 3 for
    // performances and 8 × 0.5 for times seen make a rating of 36. The value is then 36 × 2 + 5 ×
    // 3 = 87.
    uanimal_repadv[0] = 1.0f;
    uanimal_repsal[0] = 2.0f;
    uanimal_repper[0] = 3.0f;
    uanimal_repseeaw = 0.5f;
    uanimal_repadv[1] = 30.0f; // trained animals: subspecies with a research speed
    uanimal_ratirepu = 2.0f;
    uanimal_ratirari = 3.0f;
    r.advertising_level = 4;
    r.item_sales = 5;
    r.performances = 6;
    r.times_seen = 8;
    EXPECT_FLOAT_EQ(r.rating(), 4 + 10 + 18 + 4);
    EXPECT_FLOAT_EQ(r.value(), 36 * 2 + 5 * 3);
    // A research speed above 0 moves the subspecies to the weights at index 1. Advertising alone
    // then gives 4 × 30 = 120, past the limit of 100.
    species_res.get_subspecies(1)->research_speed = 1.0f;
    EXPECT_FLOAT_EQ(r.rating(), 100.0f) << "clamped";
}

TEST_F(AnimalRecords, TheListRefusesPastMaxnumAndGeneratesGrownAnimals) {
    AnimalRecordList list;
    // add_generated returns the position of the new record, counted from 1, or 0 when it refuses.
    // The list holds six records here.
    for (int k = 1; k <= 6; ++k) ASSERT_EQ(list.add_generated(1, k % 2 ? 'M' : 'F'), k);
    EXPECT_EQ(list.add_generated(1, 'M'), 0);
    EXPECT_EQ(list.count(), 6);
    const AnimalRecord& first = *list.get(1);
    EXPECT_EQ(first.model, lion_m);
    EXPECT_EQ(list.get(2)->model, lion_f);
    EXPECT_TRUE(first.has_name());
    EXPECT_EQ(first.own_name(), "Lion 1");
    // ADULT_AGE years before today, rounded up to a whole day.
    species_res.get_subspecies(1)->adult_age = 2.5f;
    list.remove(6);
    ASSERT_EQ(list.add_generated(1, 'M'), 6);
    // 2.5 years × 365 is 912.5 days, rounded up to 913, so the animal has reached its adult age
    // today.
    EXPECT_EQ(list.get(6)->birth_day, game_clock.day - 913u);
    EXPECT_EQ(list.add_generated(1, 'X'), 0) << "full";
    // The refusal above happened with a full list. With a place free again, only the missing model
    // can be the reason for the next one.
    list.remove(1);
    EXPECT_EQ(list.add_generated(3, 'X'), 0) << "no model of that gender";
}

// Adds what an expiry message needs to the career set-up: a text for message type 2 and two firms,
// each in a group of its own, so that a message sent to only one firm or group would be noticed.
class Expiry : public Career {
protected:
    void SetUp() override {
        // The base set-up runs first and its TearDown last, so the tables filled here are emptied
        // before the fixture takes down its own.
        Career::SetUp();
        message_res.types.reset(2);
        MessageType& t = *message_res.types.get(2);
        std::strcpy(t.text, "%1s has died of old age");
        firm_constants.max_messages = 10;
        for (int k = 0; k < 2; ++k) {
            const uint16_t g = group_array.add(100.0f);
            Firm* f = firm_array.add(0, "Firm");
            f->group_index = static_cast<int16_t>(g);
            group_array.get(g)->add_firm(f->id);
        }
    }
    void TearDown() override {
        message_log.clear();
        firm_array.clear();
        group_array.clear();
        message_res.deinit();
        Career::TearDown();
    }
};

// A call to expire_old removes at most one record, searching from the end of the list, and only
// ages strictly above 15 count. With records 1 to 4 aged 20, 10, 16 and 15, the first call takes
// number 3, the second number 1, and the third finds nobody.
TEST_F(Expiry, OneRecordPastItsAgeLeavesAMonthTheLastFirstWithAMessageToEveryFirm) {
    AnimalRecordList& list = player_profile.animals;
    list.add_copy(stored(1, 'M', 1, 1990, 1, 1)); // 20 years
    list.add_copy(stored(1, 'F', 2, 2000, 1, 1)); // 10
    list.add_copy(stored(1, 'F', 3, 1994, 6, 1)); // 16
    list.add_copy(stored(1, 'F', 4, 1995, 6, 1)); // exactly 15: stays
    ClockSteps steps;
    steps.expire_old();
    ASSERT_EQ(list.count(), 3);
    // Number 4 has moved down from position 4 to 3, so positions can't be kept across a removal.
    EXPECT_EQ(list.get(3)->number, 4);
    for (int f = 1; f <= 2; ++f) {
        const Firm& firm = *firm_array.get(f);
        ASSERT_EQ(firm.message_count(), 1) << f;
        EXPECT_EQ(firm.message(1)->type, 2);
        EXPECT_EQ(firm.message(1)->text, "Lion 3 has died of old age");
    }
    steps.expire_old();
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.get(1)->number, 2);
    steps.expire_old();
    EXPECT_EQ(list.count(), 2) << "nobody else is past 15";
    EXPECT_EQ(firm_array.get(1)->message_count(), 2);
}

TEST_F(AnimalRecords, BirthDaysMoveByTheDaysBetweenTheScenarioStarts) {
    scenario_res.scenarios.resize(6);
    // Scenario 1 uses entry 0 of the table and scenario 2 uses entry 3, as the shift below shows.
    // Their starts, 1 April and 11 May, are 30 + 10 = 40 days apart.
    scenario_res.scenarios[0].start_year = 2004, scenario_res.scenarios[0].start_month = 4,
    scenario_res.scenarios[0].start_day = 1;
    scenario_res.scenarios[3].start_year = 2004, scenario_res.scenarios[3].start_month = 5,
    scenario_res.scenarios[3].start_day = 11;
    AnimalRecordList list;
    list.add_copy(stored(1, 'M', 1, 2000, 1, 1));
    const uint32_t born = list.get(1)->birth_day;
    // The same scenario on both sides, or 0 on either side, must leave the birth day alone.
    for (auto [from, to] : {std::pair{1, 1}, std::pair{0, 2}, std::pair{2, 0}}) {
        list.shift_birth_days(from, to);
        EXPECT_EQ(list.get(1)->birth_day, born) << from << " " << to;
    }
    list.shift_birth_days(1, 2);
    EXPECT_EQ(list.get(1)->birth_day, born + 40);
    // The shift back is the exact opposite, so a record taken there and back keeps its age.
    list.shift_birth_days(2, 1);
    EXPECT_EQ(list.get(1)->birth_day, born);
    // scenario_res is shared, so the entries made here are removed again.
    scenario_res.scenarios.clear();
}

TEST_F(AnimalRecords, PairGenderCompletesAPairOrIsDrawn) {
    AnimalRecordList list;
    list.add_copy(stored(1, 'M', 1, 2008, 1, 1));
    EXPECT_EQ(list.pick_pair_gender(1), 'F');

    // The list holds nobody of subspecies 2, so the answer comes from the park animal: both places
    // count when a partner is sought.
    animal(2, 'F');
    EXPECT_EQ(list.pick_pair_gender(2), 'M') << "a female in a park";

    // A male and a female anywhere: the generator decides, as random(2) says.
    animal(1, 'F');
    // A second generator with the same seed foretells the draw without using up one from misc.
    // Equal seeds afterwards show that pick_pair_gender drew exactly once, which keeps later draws
    // in step.
    Misc copy;
    copy.set_seed(misc.get_seed());
    const char expected = copy.random(2) == 1 ? 'M' : 'F';
    EXPECT_EQ(list.pick_pair_gender(1), expected);
    EXPECT_EQ(misc.get_seed(), copy.get_seed()) << "one draw";
}

// Family ties are kept in a record as serials, because unit ids change when an animal comes back.
// apply_to_unit turns them into ids again in both directions: it looks up the parents of the unit
// and makes the unit the parent of animals that name its serial.
TEST_F(AnimalRecords, CaptureAndApplyCarryTheStateNameAndFamily) {
    test::FixtureUnit& mother = animal(1, 'F');
    test::FixtureUnit& source = animal(1, 'M', 2, 0, mother.serial);
    source.state->strength = 55;
    source.state->training_level = 12;
    source.set_name("Leo");
    AnimalRecord r;
    ASSERT_TRUE(r.capture(source));
    EXPECT_EQ(r.serial, source.serial);
    EXPECT_EQ(r.strength, 55.0f);
    EXPECT_EQ(r.own_name(), "Leo");
    test::FixtureUnit& plain = park.add_unit(UnitClass::visitor, 9, 9);
    EXPECT_FALSE(r.capture(plain)) << "no animal";
    // A refused capture must not touch what the record already held.
    EXPECT_EQ(r.own_name(), "Leo");

    // The animal leaves and comes back as a new unit; its cub was born meanwhile.
    const uint32_t serial = source.serial;
    test::FixtureUnit& cub = animal(1, 'M', 3, serial, mother.serial);
    test::FixtureUnit& back = animal(1, 'M');
    // A left-over father id that no animal stands for. The record's father serial is 0, so
    // applying it must clear this slot rather than keep it.
    back.parent_units[0] = 77;
    r.apply_to_unit(back);
    EXPECT_EQ(back.serial, serial);
    EXPECT_STREQ(back.name(), "Leo");
    EXPECT_EQ(back.state->strength, 55.0f);
    EXPECT_EQ(back.parent_units[0], 0) << "no father among the parks' animals";
    EXPECT_EQ(back.parent_units[1], mother.id);
    // The cub was made with the father's serial, so it finds its father again once back has taken
    // that serial over.
    EXPECT_EQ(cub.parent_units[0], back.id);

    // A record of serial 0 keeps the unit's; a unit of serial 0 is nobody's parent.
    AnimalRecord unknown;
    // This record's serial is left at 0. Serial 0 means unknown, and the mother and back both have
    // an unknown father; if 0 were matched like other serials, the unit called other would become
    // the father of both.
    unknown.subspecies = 1;
    test::FixtureUnit& other = animal(1, 'F');
    other.serial = 0;
    unknown.apply_to_unit(other);
    EXPECT_EQ(other.serial, 0u);
    EXPECT_EQ(mother.parent_units[0], 0) << "the mother has no father";
    EXPECT_EQ(back.parent_units[0], 0);
}

// Zoo-map forms: the same animal in each form, laid by hand.
struct ZooFormRow {
    const char* name;
    bool (AnimalRecord::*reader)(ByteReader&);
    bool times_seen, name_fields;
};

class ZooForms : public Career, public ::testing::WithParamInterface<ZooFormRow> {};

TEST_P(ZooForms, ReadEveryFieldAndCheckTheNamedOnes) {
    const ZooFormRow& row = GetParam();
    disease_res.table.reset(1);
    std::strcpy(disease_res.table.get(1)->name, "FLU");
    animal_name_res.table.reset(3);
    animal_name_res.count = 3;
    animal_name_res.loaded = 1;
    ByteWriter out;
    // Each float holds its own place, 1 to 11, so a swapped or skipped field shows up as a wrong
    // number: fear is the ninth and stamina the eleventh.
    for (int k = 0; k < 11; ++k) out.f32(static_cast<float>(k + 1)); // model value .. stamina
    out.u8(33);                                                      // activeness
    out.u8(44);
    out.f32(99.0f); // training potential: clamped to 50
    out.f32(6.5f);
    for (float f : {1.5f, 2.5f, 3.5f, 4.5f}) out.f32(f);
    if (row.times_seen) out.f32(5.5f);
    if (row.name_fields) {
        out.u16(9); // past the 3 names: the last
        out.u16(17);
    }
    // Health and disease are stored as names in fields of fixed width, not as numbers. The reader
    // turns "HEALTH_SICK" into 3 and looks "FLU" up in the disease table, where it is entry 1.
    out.fixed_string("HEALTH_SICK", 50);
    out.fixed_string("FLU", 9);
    out.fixed_string("Goldie", 33);
    const std::vector<uint8_t> bytes = out.take();

    AnimalRecord r;
    // The subspecies is set by the caller before the read; its maximum of 50 is what brings the
    // training potential of 99 down.
    r.subspecies = 1;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE((r.*row.reader)(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(r.model_value, 1.0f);
    EXPECT_EQ(r.fear, 9.0f);
    EXPECT_EQ(r.stamina, 11.0f);
    EXPECT_EQ(r.activeness, 33);
    EXPECT_EQ(r.playfulness, 44);
    EXPECT_EQ(r.training_potential, 50.0f);
    EXPECT_EQ(r.training_level, 6.5f);
    EXPECT_EQ(r.performances, 4.5f);
    EXPECT_EQ(r.times_seen, row.times_seen ? 5.5f : 0.0f);
    EXPECT_EQ(r.name_index, row.name_fields ? 3 : 0);
    EXPECT_EQ(r.number, row.name_fields ? 17 : 0);
    EXPECT_EQ(r.health, 3);
    EXPECT_EQ(r.disease, 1);
    EXPECT_EQ(r.own_name(), "Goldie");

    // One byte less cuts into the last field, the name, and the reader must report that instead of
    // accepting a shorter one.
    ByteReader cut(bytes.data(), bytes.size() - 1);
    AnimalRecord short_record;
    EXPECT_FALSE((short_record.*row.reader)(cut));
    disease_res.deinit();
}

INSTANTIATE_TEST_SUITE_P(Rows, ZooForms,
                         ::testing::Values(ZooFormRow{"v7", &AnimalRecord::read_zoo_v7, true, false},
                                           ZooFormRow{"v18", &AnimalRecord::read_zoo_v18, false, true},
                                           ZooFormRow{"v24", &AnimalRecord::read_zoo_v24, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Writing keeps the whole name, and only reading cuts it to 32 characters. The first round trip
// therefore changes a long name, and the bytes agree again only after the original is given the
// cut name.
TEST_F(AnimalRecords, StoredListsReadBackToTheSameBytesAndRefuseShortOnes) {
    AnimalRecordList list;
    list.add_generated(1, 'M');
    list.add_generated(1, 'F');
    list.get(2)->free_name();
    list.get(1)->set_name("A name far longer than the thirty-two characters kept");
    ByteWriter out;
    list.write(out);
    const std::vector<uint8_t> bytes = out.take();
    // Two bytes of count, then 108 bytes and a two-byte name length for each record, then the 53
    // characters of the one name: 2 + 220 + 53 = 275. A record without a name still stores a
    // length.
    ASSERT_EQ(bytes.size(), 2 + 2 * (108 + 2) + 53u);

    AnimalRecordList back;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.read(in));
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back.get(1)->own_name(), "A name far longer than the thirt");
    EXPECT_FALSE(back.get(2)->has_name());
    EXPECT_EQ(back.get(2)->strength, list.get(2)->strength);
    list.get(1)->set_name("A name far longer than the thirt");
    ByteWriter again, expected;
    back.write(again);
    list.write(expected);
    EXPECT_EQ(again.buffer(), expected.buffer());

    // The cuts fall inside the count, right before the first name length, and inside the last
    // record's name length. A failed read must leave the earlier contents in place.
    for (size_t cut : {size_t(1), size_t(2 + 108), bytes.size() - 1}) {
        ByteReader part(bytes.data(), cut);
        EXPECT_FALSE(back.read(part)) << cut;
        EXPECT_EQ(back.count(), 2) << "left as it was";
    }
}

// The form a save game stores: every field a piece of a tagged file.
TEST_F(AnimalRecords, SavedListsKeep32CharactersOfANameAndClampTheVariant) {
    AnimalRecordList list;
    list.add_copy(stored(1, 'M', 3, 2008, 1, 1));
    list.add_copy(stored(1, 'M', 4, 2008, 1, 1));
    list.get(1)->model = lion_m; // two variants
    // The variant is out of range and is written as it is; reading brings it down to 2, the number
    // of variants the model has.
    list.get(1)->texture_variant = 9;
    list.get(1)->set_name("Forty characters of a name, all of them.");
    list.get(2)->model = lion_m;
    list.get(2)->texture_variant = 1;
    {
        File f;
        ASSERT_TRUE(f.create("LIST.BIN", 1, 1));
        ASSERT_EQ(list.write(f), 1);
    }
    const std::string bytes = dir.read("LIST.BIN");
    // Each piece has two bytes in front of it. The count takes 2 + 2, a record 2 + 108 and 2 + 2,
    // and the name 2 + 40, so the file has 4 + 228 + 42 = 274 bytes. The name is stored at its
    // full length here too.
    EXPECT_EQ(bytes.size(), (2 + 2) + 2 * (2 + 108 + 2 + 2) + (2 + 40u)) << "no name piece for a record without one";

    AnimalRecordList back;
    // The list starts with a record of its own to show that reading replaces the contents and
    // doesn't add to them.
    back.add_generated(1, 'F');
    {
        File f;
        ASSERT_TRUE(f.open("LIST.BIN", 1, 1));
        ASSERT_EQ(back.read(f), 1);
    }
    ASSERT_EQ(back.count(), 2);
    // The cut counts characters and trims nothing, so the 32nd one, a space, stays at the end.
    EXPECT_EQ(back.get(1)->own_name(), "Forty characters of a name, all ");
    EXPECT_EQ(back.get(1)->texture_variant, 2);
    EXPECT_FALSE(back.get(2)->has_name());
    EXPECT_EQ(back.get(2)->texture_variant, 1);
    EXPECT_EQ(back.get(2)->number, 4);

    // Cut anywhere: refused, the list as it was.
    for (size_t cut : {size_t(3), size_t(4 + 50), bytes.size() - 1}) {
        dir.write("CUT.BIN", bytes.substr(0, cut));
        File f;
        ASSERT_TRUE(f.open("CUT.BIN", 1, 1));
        EXPECT_EQ(back.read(f), 0) << cut;
        EXPECT_EQ(back.count(), 2) << cut;
    }
}

} // namespace
