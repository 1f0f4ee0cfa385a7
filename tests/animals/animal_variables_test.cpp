// What the advice, response and goal conditions read of a real animal: the cached comfort parts, fame,
// training, its mother and its disease.
#include "animals/animal.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/script/math_expression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts two zebras of one subspecies in a world; the tests link them as mother and young where they
// need to.
class AnimalVariables : public testing::Test {
protected:
    AnimalVariables() {
        const uint16_t zebra = world.subspecies("Zebra", 5);
        mother = &world.add(world.record(world.model(zebra, 'F', 'A', {1, 1, 1})), 2, 2);
        young = &world.add(world.record(world.model(zebra, 'M', 'B', {1, 1, 1})), 3, 3);
    }
    // Parses the text into a fresh expression and then evaluates it with the animal as its unit,
    // so no state passes from one condition to the next.
    static double advice(const std::string& text, UAnimal& a) {
        MXAdvice e;
        e.parse(text.c_str());
        return e.evaluate_for(static_cast<Unit*>(&a));
    }

    test::AnimalWorld world;
    UAnimal* mother = nullptr;
    UAnimal* young = nullptr;
};

TEST_F(AnimalVariables, CachedComfortPartsAsTheAnimalKeepsThem) {
    mother->block.comfort_dirty = 0; // every part cached
    mother->block.comfort_space = 61;
    mother->block.comfort_hygiene = 30;
    mother->block.comfort_tank_hygiene = 20;
    mother->block.comfort_privacy = 45;
    mother->block.comfort_stiffness = 12;
    EXPECT_EQ(advice("comfort_by_cage_size", *mother), 61);
    // Multiplying by 100 keeps the two parts apart in one number: 30 and 20 give 3020, and swapped
    // parts would give 2030.
    EXPECT_EQ(advice("comfort_by_cage_hygiene * 100 + comfort_by_tank_hygiene", *mother), 3020);
    EXPECT_EQ(advice("comfort_by_isolation + comfort_by_stiffness", *mother), 57);
}

TEST_F(AnimalVariables, MotherFameAndDisease) {
    // The link is held by the young, as the id of its mother.
    young->block.mother_id = static_cast<int16_t>(mother->id);
    MXUnitPair pair;
    // The first term asks whether this is the mother of other, the second the reverse. With the
    // mother passed first the result is 10; a mix-up of the two would give 1.
    pair.parse("is_mother(this, other) * 10 + is_mother(other, this)");
    EXPECT_EQ(pair.evaluate_for_pair(static_cast<Unit*>(mother), static_cast<Unit*>(young)), 10);
    mother->block.sales_fame = 33;
    EXPECT_EQ(mother->unit_variable(UnitVariable::reputation_sale), 33);
    mother->block.training_level = 100;
    EXPECT_EQ(mother->unit_variable(UnitVariable::training_level), 100);
    mother->block.disease = 2;
    EXPECT_EQ(advice("can_cure_disease", *mother), 0); // nothing researched
    EXPECT_EQ(advice("can_cure_disease", *young), 0);  // no disease
}

} // namespace
