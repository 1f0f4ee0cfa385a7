// The response rules' variables: this and other, the one- and two-unit functions over units named by id,
// the koala tree test and task names.
#include "data/living/species_res.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/script/math_expression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::FixtureUnit;
using test::SmallZoo;

constexpr int koala = 21;

// Expressions run over real units in a small park. Subspecies 1 and 2 exist for the length of a
// test, and their relation table lives in the global species_res, so the fixture fills it on the
// way in and empties it on the way out.
class PairVariables : public testing::Test {
protected:
    PairVariables() {
        species_res.subspecies.reset(2);
        // Four entries give a two by two table for the two subspecies. They all start as ok, then
        // the pair (2, 2) is turned to dislike, so subspecies 2 does not get on with its own kind
        // while 1 does.
        species_res.relations.assign(4, relation_ok);
        *species_res.get_relation(2, 2) = relation_dont_like;
    }
    ~PairVariables() override {
        species_res.subspecies.clear();
        species_res.relations.clear();
    }
    // Parses the text afresh on each call and evaluates it with self as "this" and other as
    // "other". Either may be null; the tests below rely on that reading as 0.
    static double eval(const std::string& text, const Unit* self, const Unit* other) {
        MXUnitPair e;
        e.parse(text.c_str());
        return e.evaluate_for_pair(self, other);
    }
    // Places each new animal two columns to the right of the last, at x = 1, 3, 5 and so on in row
    // 1, so that no two share a cell. The park keeps the unit and the caller gets a reference to
    // it.
    FixtureUnit& animal(int species, uint16_t subspecies, char gender, bool adult) {
        FixtureUnit& u = park.add_unit(species_class(species), 1 + 2 * next++, 1);
        u.subspecies_index = subspecies;
        u.gender = gender;
        u.adult = adult;
        return u;
    }

    SmallZoo park{40, 8};
    // Task names are looked up in the built catalogue; without it UNIT_TASK_IDLE would read 0
    // instead of 538.
    test::BuiltTaskCatalogue catalogue;
    int next = 0;
};

TEST_F(PairVariables, ThisAndOtherAndPlainNumbers) {
    FixtureUnit& a = animal(49, 1, 'M', true);
    FixtureUnit& b = animal(49, 1, 'F', true);
    EXPECT_EQ(eval("this", &a, &b), a.id);
    EXPECT_EQ(eval("other", &a, &b), b.id);
    EXPECT_EQ(eval("other", &a, nullptr), 0);
    EXPECT_EQ(eval("abs(0 - 5)", &a, &b), 5);
    // One argument too many gives 0, not the absolute value of the first.
    EXPECT_EQ(eval("abs(3, 4)", &a, &b), 0);
}

// A two-unit test over pairs of kinds: (this, other) as the rule names them.
struct PairRow {
    const char* label;
    const char* text;
    // In the first two pairs "this" is the same adult male; only "other" changes, to a young
    // female here and to a second adult male in the next column.
    double adult_male_and_young_female;
    double two_adult_males;
    double animal_and_visitor;
};

// Rows that name only "other" show which side is read: is_female(other) is 1 for the young female
// although "this" is male. The both_child row passes "other" twice, so a single young animal is
// enough for 1. The visitor column is 0 wherever a function asks about animals.
const PairRow pair_rows[] = {
    {"same_subspecies", "is_same_subspecies(this, other)", 1, 1, 0},
    {"both_male", "is_both_male(this, other)", 0, 1, 0},
    {"both_adult", "is_both_adult(this, other)", 0, 1, 0},
    {"both_child", "is_both_child(other, other)", 1, 0, 0},
    {"same_age_group", "is_same_age_group(this, other)", 0, 1, 0},
    {"compatible", "is_compatible(this, other)", 1, 1, 0},
    {"adult", "is_adult(other)", 0, 1, 0},
    {"baby", "is_baby(other)", 1, 0, 0},
    {"female", "is_female(other)", 1, 0, 0},
    {"visitor", "is_visitor(other)", 0, 0, 1},
    {"staff", "is_staff(other) + is_staff(this)", 0, 0, 0},
};

class PairKinds : public PairVariables, public testing::WithParamInterface<PairRow> {};

// The units are made once and each row is evaluated against three pairs. All three animals are of
// species 49 and subspecies 1, so differing answers come from gender, age or the visitor.
TEST_P(PairKinds, Value) {
    FixtureUnit& adult_male = animal(49, 1, 'M', true);
    FixtureUnit& young_female = animal(49, 1, 'F', false);
    FixtureUnit& other_male = animal(49, 1, 'M', true);
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 30, 5);
    EXPECT_EQ(eval(GetParam().text, &adult_male, &young_female), GetParam().adult_male_and_young_female);
    EXPECT_EQ(eval(GetParam().text, &adult_male, &other_male), GetParam().two_adult_males);
    EXPECT_EQ(eval(GetParam().text, &adult_male, &visitor), GetParam().animal_and_visitor);
}

INSTANTIATE_TEST_SUITE_P(PairVariables, PairKinds, testing::ValuesIn(pair_rows),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PairVariables, APersonsGender) {
    FixtureUnit& visitor = park.add_unit(UnitClass::visitor, 30, 5);
    FixtureUnit& keeper = park.add_unit(UnitClass::zoo_keeper, 32, 5);
    // A person's gender is read from this unit variable, whereas the animals above carry theirs in
    // the gender member.
    visitor.variables[UnitVariable::gender] = 'F';
    keeper.variables[UnitVariable::gender] = 'M';
    // The factor 10 puts "this" in the tens and "other" in the units: 1 * 10 + 0 = 10 for a female
    // visitor and a male keeper.
    EXPECT_EQ(eval("is_female(this) * 10 + is_female(other)", &visitor, &keeper), 10);
    EXPECT_EQ(eval("is_both_male(other, other)", &visitor, &keeper), 0); // no animals
}

TEST_F(PairVariables, MotherOneWayOnly) {
    FixtureUnit& mother = animal(49, 1, 'F', true);
    FixtureUnit& young = animal(49, 1, 'M', false);
    // The tie is the mother's id kept in the young one's variable. Nothing is stored on the
    // mother, so the answer depends on which argument comes first.
    young.variables[UnitVariable::mother] = mother.id;
    EXPECT_EQ(eval("is_mother(this, other)", &mother, &young), 1);
    EXPECT_EQ(eval("is_mother(other, this)", &mother, &young), 0);
    // Here the young animal is "this", so the arguments swap and the negated call checks the wrong
    // direction within the same expression.
    EXPECT_EQ(eval("is_baby(this) && is_mother(other, this) && !is_mother(this, other)", &young, &mother), 1);
}

TEST_F(PairVariables, IdsOfNoLiveUnitReadZero) {
    FixtureUnit& a = animal(49, 1, 'F', true);
    a.fierceness_value = 7;
    const std::string id = std::to_string(a.id);
    // With an id of 3, for example, the text is "fierceness(3.7)" and still finds unit 3.
    EXPECT_EQ(eval("fierceness(" + id + ".7)", &a, nullptr), 7); // the id truncated
    // Covers zero, a negative id and ids that no unit has, in either argument place. An id that
    // finds no unit must end in 0, not in a null unit being read.
    for (const char* text : {"fierceness(0)", "fierceness(999)", "is_female(0 - 1)", "is_compatible(999, this)",
                             "can_mate(this, 500)", "can_supervise(this, 999)"})
        EXPECT_EQ(eval(text, &a, nullptr), 0) << text;
}

// Comparing a unit with itself is no shortcut to 1: the first animal looks up (1, 1), which is ok,
// and the second looks up (2, 2), which is dislike.
TEST_F(PairVariables, CompatibleWithItselfFollowsTheRelationTable) {
    FixtureUnit& ok = animal(49, 1, 'F', true);
    FixtureUnit& shy = animal(49, 2, 'F', true);
    EXPECT_EQ(eval("is_compatible(this, this)", &ok, nullptr), 1);
    EXPECT_EQ(eval("is_compatible(this, this)", &shy, nullptr), 0);
}

TEST_F(PairVariables, KoalasOnOneTree) {
    FixtureUnit& mother = animal(koala, 1, 'F', true);
    FixtureUnit& baby = animal(koala, 1, 'M', false);
    FixtureUnit& other_mother = animal(koala, 1, 'F', true);
    FixtureUnit& other_baby = animal(koala, 1, 'F', false);
    // Each mother and baby are linked in both directions, since the tree test tells a carrying
    // mother from a carried baby by these pointers.
    mother.child = &baby;
    baby.mother = &mother;
    other_mother.child = &other_baby;
    other_baby.mother = &other_mother;
    for (FixtureUnit* k : {&mother, &baby, &other_mother, &other_baby}) k->variables[UnitVariable::tree] = 9;
    // The baby belongs to the other mother, so sharing a tree does not require the two to be
    // mother and child.
    EXPECT_EQ(eval("is_on_same_tree(this, other)", &mother, &other_baby), 1);
    EXPECT_EQ(eval("is_on_same_tree(this, other)", &other_baby, &mother), 1);
    EXPECT_EQ(eval("is_on_same_tree(this, other)", &mother, &other_mother), 0); // both carry
    other_baby.variables[UnitVariable::tree] = 4;
    EXPECT_EQ(eval("is_on_same_tree(this, other)", &mother, &other_baby), 0); // another tree
    FixtureUnit& zebra = animal(49, 1, 'F', false);
    // The zebra is young, has a mother and stands at tree 9 like the koalas, which leaves its
    // species as the reason for the 0.
    zebra.mother = &mother;
    zebra.variables[UnitVariable::tree] = 9;
    EXPECT_EQ(eval("is_on_same_tree(this, other)", &mother, &zebra), 0); // no koala
}

TEST_F(PairVariables, TaskNamesInAnyCase) {
    EXPECT_EQ(eval("UNIT_TASK_IDLE", nullptr, nullptr), 538);
    EXPECT_EQ(eval("unit_task_idle", nullptr, nullptr), 538);
    // An unknown name reads 0 and the rest of the expression still counts: 0 + 1 = 1.
    EXPECT_EQ(eval("NO_SUCH_TASK + 1", nullptr, nullptr), 1);
}

} // namespace
