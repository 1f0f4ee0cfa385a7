// The advice conditions' variables: a unit's fields read by kind, the stiffness classes, the companions in
// a cage or an exhibit, the tank test, the named constants (taken when parsed), conditions and fmodf.
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/script/math_expression.h"
#include "units/tasks/task_constants.h"
#include "units/unit_constants.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::FixtureUnit;
using test::SmallZoo;

// Subspecies 1 (zebra), 2 (lion, which the zebra does not like) and 3 (gazelle, OK with the zebra); model
// rows 1 land, 2 sea animal, 3 amphibious.
class AdviceVariables : public testing::Test {
protected:
    // The numbers are passed straight to the lookups as one-based row numbers, so they must stay
    // within the three rows the constructor makes.
    static constexpr uint16_t zebra = 1, lion = 2, gazelle = 3;
    static constexpr uint16_t land = 1, marine = 2, amphibious = 3;

    AdviceVariables() {
        species_res.subspecies.reset(3);
        // Nine cells cover the 3 by 3 pairs of subspecies. The fill comes before the zebra and
        // lion cell is set, as it would otherwise wipe out that one dislike.
        species_res.relations.assign(9, relation_ok);
        *species_res.get_relation(zebra, lion) = relation_dont_like;
        model_species_res.init_records(3);
        model_species_res.get(marine)->marine = 1;
        model_species_res.get(amphibious)->amphibious = 1;
    }
    // The species tables are global, so they are emptied here to keep one test's rows out of the
    // next. The park is a member and is destroyed only after this body has run, when the tables
    // are already empty.
    ~AdviceVariables() override {
        species_res.subspecies.clear();
        species_res.relations.clear();
        model_species_res.deinit();
    }

    // Parses afresh on each call, so a named constant is read at its value of that moment. A test
    // that changes a constant between parsing and evaluating has to hold its own MXAdvice.
    static double eval(const std::string& text, Unit* unit) {
        MXAdvice e;
        e.parse(text.c_str());
        return e.evaluate_for(unit);
    }
    // Every animal here has the same unit class. The subspecies row decides who its companions
    // are, and the model row whether it counts as land, sea or amphibious.
    FixtureUnit& animal(uint16_t subspecies, int x, int z, char gender = 'M', uint16_t model = land) {
        FixtureUnit& u = park.add_unit(species_class(49), x, z);
        u.subspecies_index = subspecies;
        u.species_model_row = model;
        u.gender = gender;
        return u;
    }

    SmallZoo park{24, 16};
};

// A field read on the unit kind that has it, and 0 on another kind or without a unit.
struct KindRow {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* label;
    const char* text;
    UnitClass cls;
    double value;
};

// The test gives every unit the same fields, so a 0 row shows that the kind is turned away, not
// that the value is absent: the keeper also has hunger 30 yet reads 0, and the animal has skill 44
// yet reads 0.
const KindRow kind_rows[] = {
    {"visitor_hunger", "hungry_level", UnitClass::visitor, 30},
    {"animal_hunger", "hungry_level", species_class(49), 30},
    {"keeper_hunger", "hungry_level", UnitClass::zoo_keeper, 0},
    {"visitor_thirst", "thirsty_level", UnitClass::visitor, 40},
    {"animal_sleepy", "sleepy_level", species_class(49), 50},
    {"visitor_sleepy", "sleepy_level", UnitClass::visitor, 0},
    {"animal_comfort_part", "comfort_by_cage_size", species_class(49), 61},
    {"visitor_comfort_part", "comfort_by_cage_size", UnitClass::visitor, 0},
    {"visitor_satisfaction", "visitor_satis", UnitClass::visitor, 72},
    {"animal_satisfaction", "visitor_satis", species_class(49), 0},
    {"visitor_complaint", "has_opinion_no_food", UnitClass::visitor, 1},
    {"keeper_complaint", "has_opinion_no_food", UnitClass::zoo_keeper, 0},
    {"visitor_litter", "visitor_has_litter", UnitClass::visitor, 1},
    {"keeper_morale", "morale", UnitClass::zoo_keeper, 55},
    {"visitor_morale", "morale", UnitClass::visitor, 0},
    {"animal_skill", "skill", species_class(49), 0},
    {"manager_office", "has_preferred_live_inside_office", UnitClass::curator, 1},
    {"keeper_office", "has_preferred_live_inside_office", UnitClass::zoo_keeper, 0},
    {"curator_is_manager", "is_manager", UnitClass::curator, 1},
    {"player_keeper_is_zookeeper", "is_zookeeper", UnitClass::player_zoo_keeper, 1},
    {"keeper_is_marine_specialist", "is_marineSpecialist", UnitClass::zoo_keeper, 0},
    {"guide", "is_tourguide", UnitClass::tour_guide, 1},
    {"groundskeeper", "is_groundskeeper", UnitClass::groundskeeper, 1},
    {"maintenance", "is_maintenanceworker", UnitClass::maintenance_worker, 1},
    {"visitor_is_marine", "is_marine", UnitClass::visitor, 0},
    {"condition", "cond_id", UnitClass::visitor, 3},
};

// AdviceVariables already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AdviceKinds : public AdviceVariables, public testing::WithParamInterface<KindRow> {};

TEST_P(AdviceKinds, AFieldReadsOnlyForItsKind) {
    FixtureUnit u(GetParam().cls);
    u.fields = {
        {TaskField::hunger, 30}, {TaskField::thirst, 40}, {TaskField::sleepiness, 50}, {TaskField::has_litter, 1}};
    u.variables = {
        {UnitVariable::comfort_space, 61}, {UnitVariable::satisfaction, 72}, {UnitVariable::complaint_no_food, 1},
        {UnitVariable::morale, 55},        {UnitVariable::skill, 44},        {UnitVariable::has_office, 1}};
    u.condition = 3;
    EXPECT_EQ(eval(GetParam().text, &u), GetParam().value);
    // The same text without a unit must give 0 even for the rows whose value is not 0.
    EXPECT_EQ(eval(GetParam().text, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(AdviceVariables, AdviceKinds, testing::ValuesIn(kind_rows),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdviceVariables, StiffnessClassesOfTheSubspeciesAndTheCage) {
    // These limits are globals, put back to 0 by hand at the end of the test. The checks between
    // are EXPECTs, which do not leave the test early, so the reset is reached after a failed one
    // too.
    uanimal_stiflvll = 10;
    uanimal_stiflvlh = 20;
    FixtureUnit& a = animal(zebra, 2, 2);
    // Both limits belong to the middle or lower class: 10 is still class 1, 20 is still class 2,
    // and 21 is the first value tried in class 3.
    for (auto [best, cls] : {std::pair{10.0f, 1}, {15.0f, 2}, {20.0f, 2}, {21.0f, 3}}) {
        species_res.get_subspecies(zebra)->best_stiffness = best;
        EXPECT_EQ(eval("preferred_stiffness_class", &a), cls) << best;
    }
    EXPECT_EQ(eval("cage_stiffness_class", &a), 0); // in no cage
    park.cage(0, 0, 5, 5);
    EXPECT_EQ(eval("cage_stiffness_class", &a), 1); // flat ground: range 0
    uanimal_stiflvll = uanimal_stiflvlh = 0;
}

TEST_F(AdviceVariables, CompanionsInTheCage) {
    FixtureUnit& a = animal(zebra, 2, 2);
    EXPECT_EQ(eval("cage_same_subspecies_count", &a), 0); // in no cage
    park.cage(0, 0, 7, 7);
    EXPECT_EQ(eval("cage_same_subspecies_count", &a), 1); // alone: itself
    animal(zebra, 3, 3, 'F');
    animal(zebra, 4, 4, 'M');
    animal(lion, 5, 5);
    animal(gazelle, 6, 6);
    animal(zebra, 12, 12, 'F'); // outside the cage
    // The zebra itself, the female at (3, 3) and the male at (4, 4) make 3. The lion and gazelle
    // are other subspecies, and the last female is outside the cage.
    EXPECT_EQ(eval("cage_same_subspecies_count", &a), 3);
    EXPECT_EQ(eval("cage_opposite_sex_count", &a), 1);
    // Only the lion counts, through the relation set in the constructor; the gazelle's relation is
    // OK.
    EXPECT_EQ(eval("cage_incompatible_count", &a), 1);
    EXPECT_EQ(eval("cage_same_subspecies_count < best_companion_count", &a), 0);
    // The count stays 3, so raising the wanted number to 4 turns the comparison true.
    species_res.get_subspecies(zebra)->best_companion = 4;
    EXPECT_EQ(eval("cage_same_subspecies_count < best_companion_count", &a), 1);
}

TEST_F(AdviceVariables, ASeaAnimalsExhibitIsItsTank) {
    park.cage(0, 0, 9, 9);
    park.tank(2, 2, 5, 5);
    FixtureUnit& dolphin = animal(zebra, 3, 3, 'M', marine);
    animal(zebra, 4, 4, 'F', marine);
    animal(zebra, 8, 8, 'F', marine); // in the cage, outside the tank
    // The female at (8, 8) shares the cage but not the tank, so the exhibit count is 2 while the
    // cage count below is 3.
    EXPECT_EQ(eval("exhibit_same_subspecies_count", &dolphin), 2);
    EXPECT_EQ(eval("exhibit_opposite_sex_count", &dolphin), 1);
    EXPECT_EQ(eval("cage_same_subspecies_count", &dolphin), 3);
    // The weights give each flag its own decimal digit, so 111 needs all three to be exactly 1.
    EXPECT_EQ(eval("is_marine + is_in_exhibit * 10 + is_in_wall_tank * 100", &dolphin), 111);
    // The seal stands outside the tank, and the cage alone is enough to put it in an exhibit: 1 +
    // 10 = 11.
    FixtureUnit& seal = animal(zebra, 8, 8, 'F', amphibious);
    EXPECT_EQ(eval("is_amphibian + is_in_exhibit * 10", &seal), 11); // in the cage
}

TEST_F(AdviceVariables, CannotSwimInTank) {
    park.cage(0, 0, 9, 9);
    FixtureUnit& a = animal(zebra, 1, 1);
    EXPECT_EQ(eval("cannot_swim_in_tank", &a), 1); // the cage holds no tank
    const uint16_t tank = park.tank(4, 4, 6, 6);
    EXPECT_EQ(eval("cannot_swim_in_tank", &a), 0);
    // With the cage's only tank listed as unreachable, the answer goes back to 1.
    a.unreachable_tanks.insert(tank);
    EXPECT_EQ(eval("cannot_swim_in_tank", &a), 1);
    park.tank(12, 12, 14, 14); // outside the cage
    a.unreachable_tanks.clear();
    // This animal stands on the second tank's own ground, but tanks are looked for through the
    // cage, and it has none.
    FixtureUnit& outside = animal(zebra, 13, 13);
    EXPECT_EQ(eval("cannot_swim_in_tank", &outside), 1); // in no cage
    // The visitor is in the cage with a tank, so the 1 comes from its not being an animal.
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 1, 2);
    EXPECT_EQ(eval("cannot_swim_in_tank", &visitor), 1);
}

// Constants and functions that need no unit.
struct ConstantRow {
    const char* label;
    const char* text;
    double value;
};

// fmodf keeps the sign of the dividend, so -7 leaves -1, and a wrong number of arguments gives 0.
// An unknown name reads as 0, leaving the 2 that was added. Case is ignored in cond_happy but
// matters in a field name.
const ConstantRow constant_rows[] = {
    {"cond_default", "COND_DEFAULT", 0},
    {"cond_any_case", "cond_happy", 1},
    {"health", "HEALTH_VERY_SICK", 4},
    {"fmodf", "fmodf(7, 3)", 1},
    {"fmodf_negative", "fmodf(0 - 7, 3)", -1},
    {"fmodf_one_argument", "fmodf(7)", 0},
    {"fmodf_three_arguments", "fmodf(7, 3, 1)", 0},
    {"names_are_exact", "Hungry_Level + 2", 2},
    {"unknown_name", "no_such_name + 2", 2},
};

class AdviceConstants : public AdviceVariables, public testing::WithParamInterface<ConstantRow> {};

TEST_P(AdviceConstants, Value) {
    FixtureUnit u(UnitClass::visitor);
    EXPECT_NEAR(eval(GetParam().text, &u), GetParam().value, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(AdviceVariables, AdviceConstants, testing::ValuesIn(constant_rows),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AdviceVariables, ConditionCodeComparedWithItsName) {
    FixtureUnit u(UnitClass::visitor);
    u.condition = 1;
    EXPECT_EQ(eval("cond_id == COND_HAPPY", &u), 1);
    u.condition = 3;
    EXPECT_EQ(eval("cond_id == COND_HAPPY", &u), 0);
}

TEST_F(AdviceVariables, ANamedConstantKeepsItsValueFromWhenItWasParsed) {
    // The tuning is global, so the whole set is copied here and written back at the end.
    const TaskConstants kept = task_constants;
    task_constants.eat_level2 = 60;
    uanimal_condsic3 = 80;
    MXAdvice e;
    e.parse("hungry_level > TASK_START_EAT_LEVEL2 && UNIT_ANIMAL_CONDITION_SICK_INJURED_LEVEL3 == 80");
    // Both values change after parsing. Hunger 70 passes the old level 60 but would fail 90, and
    // the 80 in the second half no longer matches the variable, so a result of 1 needs both old
    // values.
    task_constants.eat_level2 = 90;
    uanimal_condsic3 = 0;
    FixtureUnit u(species_class(49));
    // The field is set after parsing and still counts, because unit fields are read at evaluation.
    u.fields[TaskField::hunger] = 70;
    EXPECT_EQ(e.evaluate_for(&u), 1);
    task_constants = kept;
}

TEST_F(AdviceVariables, DirtyPathsOfTheUnitsZoo) {
    const uint16_t a = park.road(2, 2);
    // A second tile left clean, so that counting all the paths would give 2 and not 1.
    park.road(3, 2);
    park.zoo.road_tiles.tile(a)->set_dirty(park.zoo, true);
    // The visitor stands away from both path tiles, so the count cannot come from the ground under
    // it.
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 8, 8);
    EXPECT_EQ(eval("DIRTY_PATH_COUNT", &visitor), 1);
}

} // namespace
