/*
 * Checks how an animal falls ill, worsens, recovers, dies and infects others. The fixture fills a
 * small disease table and sets the global illness weights. Each test then writes an animal's state
 * straight into its block and runs the health check, either directly through update_health or
 * through periodic_update, which marks the check as due, and select_task, which carries it out.
 * The weights and the disease table are globals shared by all tests, so a test that depends on a
 * weight the fixture leaves alone sets it before the check.
 */
#include "animals/animal.h"

#include "data/living/disease_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "tests/support/animals/animal_world.h"
#include "units/unit_constants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The values are both rows of the disease table and what an animal's block.disease holds. Since 0
// means healthy, rows run from 1 and the last value, 6, is also the number of diseases.
enum Sickness : int8_t { none = 0, diet = 1, dirt, flu, sea_viral, sea_aipts, sea_sebac, sickness_count = sea_sebac };

// Zebras in cage 1, dolphins (sea) in tank 1, and their diseases: diet (cause 1, fatal) and dirt (cause 2)
// and a contagious flu of zebras; three sea diseases of dolphins. An illness strikes when its chance
// passes SICKCONS 50; the resistance power is 1, so the chance is the cause's value. Hygiene counts
// fully, so clean surroundings never strike.
class AnimalHealth : public ::testing::Test {
protected:
    AnimalHealth() {
        zebras = world.subspecies("Zebra", 5);
        dolphins = world.subspecies("Dolphin", 9);
        species_res.get_subspecies(zebras)->sickness_resistance = 1.0f;
        species_res.get_subspecies(dolphins)->sickness_resistance = 1.0f;
        zebra_model = world.model(zebras, 'M', 'A', {1, 1, 1});
        dolphin_model = world.model(dolphins, 'F', 'A', {1, 1, 1});
        model_species_res.get(dolphin_model)->marine = 1;
        // The rows must exist before define writes to them.
        disease_res.table.reset(sickness_count);
        define(diet, "DIET", 1, disease_fatal, zebras);
        define(dirt, "DIRT", 2, 0, zebras);
        define(flu, "FLU", 4, disease_contagious, zebras);
        define(sea_viral, "SEAVIRAL", 4, disease_of_water_animals | disease_contagious, dolphins);
        define(sea_aipts, "SEAAIPTS", 4, disease_of_water_animals, dolphins);
        define(sea_sebac, "SEASEBAC", 4, disease_of_water_animals, dolphins);
        uanimal_sickcons = 50.0f;
        uanimal_sickhygi = 1.0f;
        // At 100 a sea virus stays an illness; the test of the sea viruses lowers this to 0 to let
        // it turn into recovery.
        uanimal_sickreco = 100.0f;
    }
    ~AnimalHealth() override { disease_res.deinit(); }
    // Gives every disease the same weight of 10 and a single subspecies, so which disease can
    // strike depends on the cause and the subspecies alone.
    static void define(Sickness k, const char* name, int cause, uint8_t flags, uint16_t subspecies) {
        Disease& d = *disease_res.table.get(k);
        d.index = static_cast<uint16_t>(k);
        std::strcpy(d.name, name);
        d.cause = cause;
        d.flags = flags;
        d.weight = 10;
        d.subspecies = {subspecies};
    }
    UAnimal& zebra(int x, int z) { return world.add(world.record(zebra_model), x, z); }
    UAnimal& dolphin(int x, int z) { return world.add(world.record(dolphin_model), x, z); }

    test::AnimalWorld world;
    uint16_t zebras = 0, dolphins = 0, zebra_model = 0, dolphin_model = 0;
};

// One animal's state before a check and the outcome expected after it. The hygiene weight goes
// into the global, the power into the subspecies' resistance.
struct IllnessCase {
    const char* name;
    bool sea;
    float hunger, thirst, hygiene_weight, power;
    uint16_t level;
    bool carrier;
    Sickness before, after;
    int16_t points; // after the check, -1: moved by the draw only
    int8_t health;
};

class Illness : public AnimalHealth, public ::testing::WithParamInterface<IllnessCase> {};

// Starting at 80 points in excellent health (or ill with `before`).
TEST_P(Illness, TheFirstCauseThatStrikes) {
    const IllnessCase& c = GetParam();
    // With a weight of 1 the hunger or thirst level is itself the chance: 100 passes 50 and
    // strikes, 20 does not.
    uanimal_sickhung = uanimal_sickthir = 1.0f;
    uanimal_sickhygi = c.hygiene_weight;
    world.clock.level = c.level;
    UAnimal& a = c.sea ? dolphin(10, 3) : zebra(2, 2);
    species_res.get_subspecies(a.block.subspecies)->sickness_resistance = c.power;
    a.block.hungry_level = c.hunger;
    a.block.thirsty_level = c.thirst;
    a.block.health_points = 80;
    // Code 3 is ill and 1 is excellent; none is 0, so a row without an earlier disease starts
    // healthy.
    a.block.health = c.before ? 3 : 1;
    a.block.disease = c.before;
    if (c.carrier) a.block.animal_flags |= 0x10;
    EXPECT_EQ(a.update_health(), 1);
    EXPECT_EQ(a.block.disease, c.after);
    if (c.points >= 0) {
        EXPECT_EQ(a.block.health_points, c.points);
    } else {
        // The draw moves the points by up to 9 either way, so 80 ends within 71 to 89.
        EXPECT_TRUE(a.block.health_points >= 71 && a.block.health_points <= 89) << a.block.health_points;
    }
    EXPECT_EQ(a.block.health, c.health);
    // Falling ill sets flag 0x10, and the check leaves it set on an animal that already had it.
    EXPECT_EQ((a.block.animal_flags & 0x10) != 0, c.carrier || c.after != none);
}

// A strike that brings a new disease puts the points at exactly 50 and the code at 3. A land
// carrier keeps its dirt disease and only the draw moves its points, while a sea carrier passes
// from one sea disease to another. Dolphins have no disease of cause 1, so a hungry one that is
// not a carrier stays healthy. Level 16 lets a hunger of 25 strike, which level 2 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, Illness,
    ::testing::Values(IllnessCase{"content", false, 20, 20, 1, 1, 0, false, none, none, -1, 2},
                      IllnessCase{"starving", false, 100, 0, 1, 1, 0, false, none, diet, 50, 3},
                      IllnessCase{"parched", false, 0, 100, 1, 1, 0, false, none, diet, 50, 3},
                      IllnessCase{"dirty_surroundings", false, 0, 0, 0, 1, 0, false, none, dirt, 50, 3},
                      IllnessCase{"no_resistance_at_all", false, 0, 0, 1, 0, 0, false, none, diet, 50, 3},
                      IllnessCase{"hungry_in_level_16", false, 25, 0, 1, 1, 16, false, none, diet, 50, 3},
                      IllnessCase{"hungry_elsewhere", false, 25, 0, 1, 1, 2, false, none, none, -1, 2},
                      IllnessCase{"level_1_checks_nothing", false, 100, 100, 1, 1, 1, false, none, none, 80, 1},
                      IllnessCase{"land_carrier_struck_again", false, 100, 0, 1, 1, 0, true, dirt, dirt, -1, 3},
                      IllnessCase{"sea_carrier_struck_again", true, 100, 0, 1, 1, 0, true, sea_aipts, sea_sebac, 50, 3},
                      IllnessCase{"struck_by_a_cause_without_a_disease", true, 100, 0, 1, 1, 0, false, none, none, -1,
                                  2}),
    [](const auto& info) { return std::string(info.param.name); });

// Diet is the only zebra disease of cause 1, so with its weight at 0 the hunger strikes but the
// draw has a total of 0 to choose from and must yield none.
TEST_F(AnimalHealth, ZeroWeightsPickNoDisease) {
    uanimal_sickhung = 1.0f;
    disease_res.table.get(diet)->weight = 0;
    UAnimal& a = zebra(2, 2);
    a.block.hungry_level = 100.0f;
    a.update_health();
    EXPECT_EQ(a.block.disease, none);
}

// A health code, disease and points before the check, with the code and return value expected
// after it. The result is 0 for the animal that dies and 1 for the others.
struct CodeCase {
    const char* name;
    int8_t health;
    Sickness disease;
    int16_t points;
    int8_t after;
    int result;
};

class HealthCode : public AnimalHealth, public ::testing::WithParamInterface<CodeCase> {};

// Nothing strikes; the points move by up to 9, up while healthy or recovering, down while ill.
TEST_P(HealthCode, FollowsThePoints) {
    const CodeCase& c = GetParam();
    UAnimal& a = zebra(2, 2);
    a.block.health = c.health;
    a.block.disease = c.disease;
    a.block.health_points = c.points;
    EXPECT_EQ(a.update_health(), c.result);
    EXPECT_EQ(a.block.health, c.after);
    // Leaving recovery (6) for good health (2) also clears the disease.
    if (c.after == 2 && c.health == 6) {
        EXPECT_EQ(a.block.disease, none);
    }
}

// Starting points lie far enough from the borders that a move of up to 9 cannot change the
// outcome: good starts at 65 and reaches at most 74, sick starts at 60 and falls to 51 at the
// lowest. At 0 points only the disease flagged fatal kills; dirt leaves the animal very sick (4).
INSTANTIATE_TEST_SUITE_P(
    Table, HealthCode,
    ::testing::Values(CodeCase{"excellent", 2, none, 95, 1, 1}, CodeCase{"good", 1, none, 65, 2, 1},
                      CodeCase{"weak", 1, none, 40, 7, 1}, CodeCase{"sick", 3, dirt, 60, 3, 1},
                      CodeCase{"very_sick", 3, dirt, 30, 4, 1}, CodeCase{"dies_of_a_fatal_disease", 4, diet, 0, 5, 0},
                      CodeCase{"lingers_with_another", 4, dirt, 0, 4, 1}, CodeCase{"recovered", 6, dirt, 75, 2, 1},
                      CodeCase{"still_recovering", 6, dirt, 50, 6, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalHealth, TheSeaVirusesMayPassByThemselves) {
    // Each pass takes a fresh dolphin: a threshold of 0 turns the illness into recovery (6), 100
    // keeps it ill (3).
    for (auto [reco, health] : {std::pair{0.0f, int8_t{6}}, std::pair{100.0f, int8_t{3}}}) {
        uanimal_sickreco = reco;
        UAnimal& d = dolphin(10, 3);
        d.block.health = 3;
        d.block.disease = sea_viral;
        d.block.health_points = 60;
        d.block.animal_flags |= 0x10;
        d.update_health();
        EXPECT_EQ(d.block.health, health) << reco;
    }
}

TEST_F(AnimalHealth, NoCheckOutsideAnyEnclosureOrInsideAnItem) {
    uanimal_sickhung = 1.0f;
    UAnimal& outside = zebra(7, 9);
    UAnimal& inside = zebra(2, 2);
    // Any item number other than 0 counts as being inside.
    inside.inside_item = 5;
    for (UAnimal* a : {&outside, &inside}) {
        a->block.hungry_level = 100.0f;
        a->block.health_points = 80;
        EXPECT_EQ(a->update_health(), 1);
        // Hunger 100 would strike and set 50 points, so an untouched 80 shows that the check was
        // skipped.
        EXPECT_EQ(a->block.health_points, 80);
        EXPECT_EQ(a->block.disease, none);
    }
}

TEST_F(AnimalHealth, TheDueCheckRunsAtTheNextTaskChoiceOfAnIdleAnimal) {
    uanimal_sickhung = 1.0f;
    UAnimal& a = zebra(2, 2);
    a.block.hungry_level = 100.0f;
    a.select_task();
    EXPECT_EQ(a.block.disease, none); // no check due
    // Sets flag 0x02, which marks the check as due.
    a.periodic_update();
    a.task.task = 3;
    a.select_task();
    EXPECT_EQ(a.block.disease, none); // busy
    // A busy animal keeps the flag, so the check is postponed rather than lost.
    EXPECT_EQ(a.block.animal_flags & 0x02, 0x02);
    a.task.task = 0;
    a.select_task();
    EXPECT_EQ(a.block.disease, diet);
    EXPECT_EQ(a.block.animal_flags & 0x02, 0);
}

// CDISDIST 3; CDISSIFA 1000 makes every chance above 0 certain.
class Contagion : public AnimalHealth {
protected:
    Contagion() {
        uanimal_cdisdist = 3.0f;
        uanimal_cdissifa = 1000.0f;
    }
};

TEST_F(Contagion, HealthyMatesWithinTheDistance) {
    UAnimal& sick = zebra(1, 1);
    sick.block.health = 3;
    sick.block.disease = flu;
    UAnimal& near = zebra(2, 2);
    // The distance itself is excluded: a gap of 3 is not below 3, while the near zebra's gap of 1
    // is.
    UAnimal& far = zebra(4, 4); // gap 3
    UAnimal& weak = zebra(1, 2);
    // Code 7 is weak but not ill, and such an animal does not catch the flu here.
    weak.block.health = 7;
    UAnimal& sheltered = zebra(2, 1);
    sheltered.inside_item = 5;
    UAnimal& swimmer = dolphin(8, 1); // in no cage of the zebra's; a zebra disease besides
    sick.periodic_update();
    EXPECT_EQ(near.block.disease, flu);
    EXPECT_EQ(near.block.health, 3);
    for (UAnimal* a : {&far, &weak, &sheltered, &swimmer}) EXPECT_EQ(a->block.disease, none);
    // The same periodic update that spreads the disease also makes the sick animal's own check
    // due.
    EXPECT_EQ(sick.block.animal_flags & 0x02, 0x02);
}

TEST_F(Contagion, OutsideACageEveryAnimalOfTheZooIsAMate) {
    UAnimal& sick = dolphin(8, 1);
    sick.block.health = 3;
    sick.block.disease = sea_viral;
    // The gap of 2 is below 3 and the virus belongs to dolphins, so only the different
    // surroundings could keep them apart.
    UAnimal& other = dolphin(6, 1); // beside the tank, gap 2
    sick.periodic_update();
    EXPECT_EQ(other.block.disease, sea_viral);
}

TEST_F(Contagion, NobodyCatchesItFromAnAnimalInAShelterOrWithoutADistance) {
    UAnimal& sick = zebra(1, 1);
    sick.block.health = 3;
    sick.block.disease = flu;
    UAnimal& near = zebra(2, 2);
    sick.inside_item = 5;
    sick.periodic_update();
    EXPECT_EQ(near.block.disease, none);
    // Brought out again, so that the zero distance is the only thing left to stop the infection.
    sick.inside_item = 0;
    uanimal_cdisdist = 0;
    sick.periodic_update();
    EXPECT_EQ(near.block.disease, none);
}

} // namespace
