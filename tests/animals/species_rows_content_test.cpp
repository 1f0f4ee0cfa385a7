// The demo species of the built game folder, one table row each: their rows make animals of their own class at
// every age and sex, of the species row their subspecies names, living on land or in the water as their kind
// does and of their own sizes, each species with its task list.
#include "animals/birds_reptiles/crocodile.h"
#include "animals/birds_reptiles/penguin.h"
#include "animals/cats/lion.h"
#include "animals/cats/tiger.h"
#include "animals/sea/eel_fish.h"
#include "animals/sea/fish_sharks.h"
#include "animals/sea/octopus.h"
#include "animals/sea/sea_mammal.h"
#include "animals/sea/sea_species.h"
#include "animals/species/bear.h"
#include "animals/species/camel.h"
#include "animals/species/elephant.h"
#include "animals/species/giraffe.h"
#include "animals/species/gorilla.h"
#include "animals/species/hippo.h"
#include "animals/species/kangaroo.h"
#include "animals/species/koala.h"
#include "animals/species/panda.h"
#include "animals/species/rhino.h"
#include "animals/species/zebra.h"

#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "tests/support/animals/demo_animals.h"
#include "tests/support/units/expression_fixtures.h"
#include "units/tasks/task_res.h"
#include "units/tasks/task_table.h"
#include "units/unit_class.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Where an animal of the species lives: on land, in the water only, or both (not checked: any).
enum class SpeciesWater { land, marine, amphibious, any };

// What the species' task list is held to: that it is there, that every entry names a task of the catalogue,
// or that every entry names a task a grown animal of the species may be given.
enum class SpeciesList { present, known, performed };

// One species of the demo and what is expected of it. The test body has no code for a particular
// species, so a new one needs only a new row in the table below.
struct SpeciesRowsCase {
    // Becomes the last part of the test's name through the suite's name generator, so it has to be
    // unique in the table and made of letters, digits or underscores, as googletest demands.
    const char* name;
    const char* subspecies;
    // The species number, checked twice: against the species stored with the subspecies, and,
    // through species_class, against the class the made animal reports.
    int factory;
    // A pointer to one of UAnimal's as_U... methods. Called on the made animal, it has to give
    // back that same animal, which shows that the object is of the expected class.
    UAnimal* (UAnimal::*kind)();
    SpeciesWater water;
    // The adult size is compared for age 'A' and the young size for age 'B', in both sexes.
    int adult_size, young_size; // in cells (0: not checked)
    // Each value includes the checks of the ones before it: present < known < performed.
    SpeciesList list;
};

// The brown and the polar bear share UBear's number and cast and differ only in the subspecies
// name, so each gets its own lookup of models and task list while both must come out as the same
// class.
const SpeciesRowsCase species_rows_cases[] = {
    {"Camel", "CAMEL", UCamel::factory_id, &UAnimal::as_UCamel, SpeciesWater::land, 0, 0, SpeciesList::present},
    {"Panda", "PANDA", UPanda::factory_id, &UAnimal::as_UPanda, SpeciesWater::any, 0, 0, SpeciesList::present},
    {"Tiger", "TIGER", UTiger::factory_id, &UAnimal::as_UTiger, SpeciesWater::any, 0, 0, SpeciesList::present},
    {"BrownBear", "BEAR", UBear::factory_id, &UAnimal::as_UBear, SpeciesWater::any, 0, 0, SpeciesList::present},
    {"PolarBear", "PBEAR", UBear::factory_id, &UAnimal::as_UBear, SpeciesWater::any, 0, 0, SpeciesList::present},
    {"Rhino", "RHINO", URhino::factory_id, &UAnimal::as_URhino, SpeciesWater::any, 0, 0, SpeciesList::present},
    {"Zebra", "ZEBRA", UZebra::factory_id, &UAnimal::as_UZebra, SpeciesWater::any, 0, 0, SpeciesList::present},
    {"Kangaroo", "KANGAROO", UKangaro::factory_id, &UAnimal::as_UKangaro, SpeciesWater::any, 0, 0,
     SpeciesList::present},
    {"Crocodile", "CROCODIL", UCrocodile::factory_id, &UAnimal::as_UCrocodile, SpeciesWater::amphibious, 0, 0,
     SpeciesList::present},
    {"Hippo", "HIPPO", UHippo::factory_id, &UAnimal::as_UHippo, SpeciesWater::any, 2, 1, SpeciesList::performed},
    {"Elephant", "ELEPHANT", UElephan::factory_id, &UAnimal::as_UElephan, SpeciesWater::any, 3, 2,
     SpeciesList::performed},
    {"Giraffe", "GIRAFFE", UGiraffe::factory_id, &UAnimal::as_UGiraffe, SpeciesWater::any, 0, 0, SpeciesList::known},
    {"Gorilla", "GORILLA", UGorilla::factory_id, &UAnimal::as_UGorilla, SpeciesWater::any, 2, 1,
     SpeciesList::performed},
    {"Lion", "LION", ULion::factory_id, &UAnimal::as_ULion, SpeciesWater::land, 2, 1, SpeciesList::performed},
    {"Penguin", "PENGUIN", UPenguin::factory_id, &UAnimal::as_UPenguin, SpeciesWater::amphibious, 1, 1,
     SpeciesList::performed},
    {"Koala", "KOALA", UKoala::factory_id, &UAnimal::as_UKoala, SpeciesWater::land, 1, 1, SpeciesList::performed},
    {"BlueShark", "BSHARK", UBShark::factory_id, &UAnimal::as_UBShark, SpeciesWater::marine, 2, 1,
     SpeciesList::performed},
    {"Tang", "CANTH", UCanth::factory_id, &UAnimal::as_UCanth, SpeciesWater::marine, 1, 1, SpeciesList::performed},
    {"Dugong", "DUGONG", UDugong::factory_id, &UAnimal::as_UDugong, SpeciesWater::marine, 2, 1, SpeciesList::performed},
    {"Moray", "EEL", UEel::factory_id, &UAnimal::as_UEel, SpeciesWater::marine, 2, 1, SpeciesList::performed},
    {"Octopus", "OCTOPUS", UGOctopus::factory_id, &UAnimal::as_UGOctopus, SpeciesWater::marine, 2, 1,
     SpeciesList::performed},
    {"Angelfish", "REEFFISH", USpecies19::factory_id, &UAnimal::as_USpecies19, SpeciesWater::marine, 1, 1,
     SpeciesList::performed},
    {"Manatee", "MANATEE", UManatee::factory_id, &UAnimal::as_UManatee, SpeciesWater::marine, 2, 1,
     SpeciesList::performed},
    {"Narwhal", "NARWHAL", UNarwhal::factory_id, &UAnimal::as_UNarwhal, SpeciesWater::marine, 3, 2,
     SpeciesList::performed},
    {"Oarfish", "OARFISH", UOarfish::factory_id, &UAnimal::as_UOarfish, SpeciesWater::marine, 3, 2,
     SpeciesList::performed},
    {"Sunfish", "SUNFISH", UOceanF::factory_id, &UAnimal::as_UOceanF, SpeciesWater::marine, 2, 1,
     SpeciesList::performed},
};

// Googletest builds a new fixture for every row, so no species sees the animals added for another.
// The base part is built before the scripts member and destroyed after it.
class DemoSpeciesRows : public test::DemoAnimals, public ::testing::WithParamInterface<SpeciesRowsCase> {
protected:
    // The list's conditions read the animal through the units' script answers.
    UnitScriptsInstalled scripts;
};

// Goes from the subspecies name to its number, from there to four model rows (two sexes by two
// ages), and makes an animal from each. After that it checks the task list as strictly as the case
// asks.
TEST_P(DemoSpeciesRows, ItsRowsMakeAnimalsOfItsClassAtEveryAgeAndSex) {
    const SpeciesRowsCase& c = GetParam();
    const uint16_t subspecies = species_res.find_subspecies(c.subspecies);
    // 0 stands for a name that was not found. The test has to stop here, as the next line
    // dereferences the record looked up with this number.
    ASSERT_GT(subspecies, 0);
    EXPECT_EQ(species_res.get_subspecies(subspecies)->species, c.factory);
    for (char gender : {'M', 'F'})
        for (char age : {'A', 'B'}) {
            // Adds the sex and age to any failure message of this pass, for example "MA" for a
            // grown male or "FB" for a young female.
            SCOPED_TRACE(std::string(1, gender) + age);
            const int row = model_species_res.find_model(subspecies, gender, age);
            // A missing model ends the whole test, not just this pass: the row number is cast to
            // an unsigned type and used to fetch a record right below.
            ASSERT_GT(row, 0);
            UAnimal& a = world.add(world.record(static_cast<uint16_t>(row)), 2, 2);
            // Compares addresses and not just for non-null, so the cast has to return this very
            // object.
            EXPECT_EQ((a.*c.kind)(), &a);
            EXPECT_EQ(a.unit_class(), species_class(c.factory));
            // The two answers are tested as exclusive: a land animal gives neither, an amphibious
            // one only is_amphibious, a marine one only is_marine. Rows with SpeciesWater::any
            // pass through all three blocks unchecked.
            if (c.water == SpeciesWater::land) {
                EXPECT_FALSE(a.is_marine() || a.is_amphibious());
            }
            if (c.water == SpeciesWater::amphibious) {
                EXPECT_TRUE(a.is_amphibious());
                EXPECT_FALSE(a.is_marine());
            }
            if (c.water == SpeciesWater::marine) {
                EXPECT_TRUE(a.is_marine());
                EXPECT_FALSE(a.is_amphibious());
            }
            // For the elephant's row (3, 2) this expects 3 for "MA" and "FA" and 2 for "MB" and
            // "FB". A 0 skips the comparison.
            const int size = age == 'A' ? c.adult_size : c.young_size;
            if (size) {
                EXPECT_EQ(a.size, size);
            }
        }
    // Looked up by subspecies, not by species, so two rows of one class, such as the two bears,
    // each need a list of their own.
    const AnimalTaskList* list = task_res.find_task_list(subspecies);
    ASSERT_NE(list, nullptr);
    if (c.list == SpeciesList::present) return;
    // A grown female stands for the species in the task checks. Her row needs no check of its own,
    // as the loop above has already asserted that it exists.
    const int adult = model_species_res.find_model(subspecies, 'F', 'A');
    UAnimal& grown = world.add(world.record(static_cast<uint16_t>(adult)), 2, 2);
    for (const AnimalTaskEntry& e : list->entries) {
        // An assertion and not an expectation, because the next check dereferences the task. A
        // list that names an unknown task stops the test at that entry and prints its number.
        ASSERT_TRUE(task_table.get(e.task)) << e.task;
        if (c.list == SpeciesList::performed) {
            // Asks the task itself whether this animal may perform it. The giraffe's row is only
            // held to "known", so its entries end with the lookup above.
            EXPECT_TRUE(task_table.get(e.task)->is_performer(grown)) << e.task;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoSpeciesRows, ::testing::ValuesIn(species_rows_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
