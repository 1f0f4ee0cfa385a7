// An animal in the chases of the unit base: its running and slow bits while it chases or is chased, and
// the anger, injury and fear an attack leaves, kept within 0..100.
#include "animals/animal.h"

#include "data/living/species_res.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/tasks/generic_tasks.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t running_bit = 1u << 2;
constexpr uint8_t slow_bit = 1u << 3;

// The members below are built before the constructor body runs, so the catalogue is already in
// place when bind_unit_tasks is called; they are torn down in reverse, the catalogue before the
// world.
class AnimalChases : public ::testing::Test {
protected:
    AnimalChases() {
        bind_unit_tasks();
        zebras = world.subspecies("Zebra", 5);
        SubspeciesInfo& s = *species_res.get_subspecies(zebras);
        s.angry_attacked_fierceness = 1.0f;
        s.angry_attacked_attacker_fierceness = 1.0f;
        s.injured_attacked_attacker_strength = 0.5f;
        s.injured_attacked_strength = 1.0f;
        s.scared_attacked_fierceness = 0.5f;
        s.scared_attacked_attacker_fierceness = 0.5f;
        model = world.model(zebras, 'M', 'A', {1, 1, 1});
    }
    UAnimal& zebra(int x, int z) { return world.add(world.record(model), x, z); }

    test::AnimalWorld world;
    test::BuiltTaskCatalogue catalogue;
    uint16_t zebras = 0, model = 0;
};

// Starting the chase swaps the slow bit for the running bit, and stopping it clears running
// without giving slow back. Bit 0 stands for a flag the chase does not own and has to survive both
// steps.
TEST_F(AnimalChases, ARunnerIsMarkedWhileTheChaseLasts) {
    UAnimal& a = zebra(2, 2);
    a.block.animal_flags = slow_bit | 1u;
    a.set_task(base_task::chasing, 0);
    EXPECT_EQ(a.block.animal_flags, running_bit | 1u);
    a.stop_task(0);
    EXPECT_EQ(a.block.animal_flags, 1u);
}

TEST_F(AnimalChases, AnAttackRaisesTheLevelsUpToAHundred) {
    UAnimal& prey = zebra(2, 2);
    UAnimal& attacker = zebra(4, 2);
    prey.block.fierceness = 10;
    prey.block.strength = 20;
    prey.block.angry_level = 30;
    prey.block.injured_level = 50;
    prey.block.scared_level = 0;
    attacker.block.fierceness = 40;
    attacker.block.strength = 60;
    prey.set_task(base_task::chased, 0);
    prey.set_partner(&attacker);
    // The test jumps straight to the step that lands the attack, so the partner has to be set
    // first: its fierceness and strength feed the sums below.
    prey.task.state = generic_step::chased_first + 2;
    prey.process_task();
    // 30 + 40 + 10; 50 + max(30, 40) -> 90; 0 + 90 x 0.5 + 40 x 0.5.
    EXPECT_FLOAT_EQ(prey.block.angry_level, 80);
    EXPECT_FLOAT_EQ(prey.block.injured_level, 90);
    EXPECT_FLOAT_EQ(prey.block.scared_level, 65);
    // State and order queue are put back so that process_task runs the same step again. Uncapped,
    // this second attack would bring anger to 80 + 40 + 10 = 130 and injury to 90 + 40 = 130, so
    // the 100s below come from the upper limit.
    prey.task.state = generic_step::chased_first + 2;
    prey.clear_orders();
    prey.process_task();
    EXPECT_FLOAT_EQ(prey.block.angry_level, 100);
    EXPECT_FLOAT_EQ(prey.block.injured_level, 100);
    EXPECT_FLOAT_EQ(prey.block.scared_level, 100);
}

} // namespace
