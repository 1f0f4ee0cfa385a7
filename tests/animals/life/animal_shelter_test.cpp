/*
 * Runs a table of cases against UAnimal::can_enter_shelter, one yes-or-no answer per case. The
 * fixture builds a zebra and two stables, the case's arrange function then alters that scene, and
 * the test asks the zebra about the stable the case picks. Arrangements reach into shared tables
 * such as item_res and species_res as well as the fixture's own objects, so each case relies on
 * the constructor setting its starting values again.
 */
#include "animals/animal.h"

#include "data/living/species_res.h"
#include "tests/support/animals/animal_world.h"
#include "tests/support/data/item_catalogue.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int zebra_species = 5, lion_species = 22;
constexpr uint16_t stable_type = 10;

// A zebra whose animation condition the test sets.
class ConditionZebra : public UAnimal {
public:
    ConditionZebra() : UAnimal(species_class(zebra_species)) {}
    // Replaces the computed condition with the field, so a case can test the limit directly: 6
    // still lets the zebra in, 7 keeps it out.
    int16_t get_condition() override { return condition; }
    static Unit* make() { return new ConditionZebra; }
    int16_t condition = 0;
};

// Zebras and lions; a stable for two (class 6, a type the zebras like) at cell (4, 4) of cage 1 and the
// same stable outside it at (7, 8); a zebra at (2, 2).
class ShelterGate : public ::testing::Test {
public:
    ShelterGate() {
        // Has to come before the first zebra is added, because add() casts the new animal to
        // ConditionZebra without a check.
        unit_makers.species[zebra_species] = ConditionZebra::make;
        test::ItemCatalogueBuilder catalogue(320, 1);
        ItemInfo& stable = catalogue.item(1, "STABLE", 6, stable_type, 1, 1);
        stable.max_inside_count = 2;
        stable.min_ground_height = -1000.0f;
        stable.max_ground_height = 1000.0f;
        zebras = world.subspecies("Zebra", zebra_species);
        SubspeciesInfo& z = *species_res.get_subspecies(zebras);
        // The stable's type sits in the second slot on purpose: cutting shelter_count to 1 leaves
        // just type 3 in the list, which makes the stable unliked without touching the item.
        z.shelters[0] = 3;
        z.shelters[1] = stable_type;
        z.shelter_count = 2;
        lions = world.subspecies("Lion", lion_species);
        zebra_model = world.model(zebras, 'F', 'A', {1, 1, 1});
        lion_model = world.model(lions, 'M', 'A', {1, 1, 1});
        animal = &add(zebra_model, 2, 2);
        inside = item_array.item(item_array.add(world.park.index, 1, 0, 4, 4));
        outside = item_array.item(item_array.add(world.park.index, 1, 0, 7, 8));
    }
    ~ShelterGate() override {
        item_array.clear();
        item_res.deinit();
    }
    // Only for zebra models, since the cast is unchecked; lodge() uses world.add directly and so
    // can take lions too.
    ConditionZebra& add(uint16_t model, int x, int z) {
        return static_cast<ConditionZebra&>(world.add(world.record(model), x, z));
    }
    // Another animal of the model in the stable.
    void lodge(uint16_t model) { inside->add_inside(static_cast<uint16_t>(world.add(world.record(model), 3, 3).id)); }

    test::AnimalWorld world;
    uint16_t zebras = 0, lions = 0, zebra_model = 0, lion_model = 0;
    ConditionZebra* animal = nullptr;
    Item* inside = nullptr;
    Item* outside = nullptr;
};

struct ShelterCase {
    const char* name;
    void (*arrange)(ShelterGate& t);
    // A member pointer, because the table exists before any fixture does; the test resolves it
    // against its own instance.
    Item* ShelterGate::*stable;
    bool enters;
};

class ShelterGateTable : public ShelterGate, public ::testing::WithParamInterface<ShelterCase> {};

TEST_P(ShelterGateTable, Answers) {
    GetParam().arrange(*this);
    EXPECT_EQ(animal->can_enter_shelter(*(this->*GetParam().stable)), GetParam().enters);
}

// The first case is the accepted baseline, and the others depart from it, so a refusal can be
// traced to what that case changed.
const ShelterCase shelter_cases[] = {
    {"empty_liked_stable", [](ShelterGate&) {}, &ShelterGate::inside, true},
    {"a_friend_inside", [](ShelterGate& t) { t.lodge(t.zebra_model); }, &ShelterGate::inside, true},
    {"sick", [](ShelterGate& t) { t.animal->condition = 7; }, &ShelterGate::inside, false},
    {"tired_is_no_bar", [](ShelterGate& t) { t.animal->condition = 6; }, &ShelterGate::inside, true},
    {"another_cage", [](ShelterGate&) {}, &ShelterGate::outside, false},
    {"another_zoo", [](ShelterGate& t) { t.inside->zoo_id = 9; }, &ShelterGate::inside, false},
    {"full",
     [](ShelterGate& t) {
         // Two lodgers reach max_inside_count of 2; the single one in a_friend_inside leaves a
         // place free.
         t.lodge(t.zebra_model);
         t.lodge(t.zebra_model);
     },
     &ShelterGate::inside, false},
    {"no_shelter_class", [](ShelterGate&) { item_res.get_item_info(1)->item_class = 7; }, &ShelterGate::inside, false},
    {"type_not_liked", [](ShelterGate& t) { species_res.get_subspecies(t.zebras)->shelter_count = 1; },
     &ShelterGate::inside, false},
    {"a_person_inside",
     [](ShelterGate& t) {
         const int16_t person = unit_array.add(new test::FixtureUnit(UnitClass::visitor));
         t.inside->add_inside(static_cast<uint16_t>(person));
     },
     &ShelterGate::inside, false},
    {"its_killer_inside",
     [](ShelterGate& t) {
         // Killer and prey both bar the way, whereas the mere dislike in the last case does not.
         t.world.relate(t.zebras, t.lions, relation_kill_by);
         t.lodge(t.lion_model);
     },
     &ShelterGate::inside, false},
    {"its_prey_inside",
     [](ShelterGate& t) {
         t.world.relate(t.zebras, t.lions, relation_kill);
         t.lodge(t.lion_model);
     },
     &ShelterGate::inside, false},
    {"a_disliked_mate_inside",
     [](ShelterGate& t) {
         t.world.relate(t.zebras, t.lions, relation_dont_like);
         t.lodge(t.lion_model);
     },
     &ShelterGate::inside, true},
};

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ShelterGateTable, ::testing::ValuesIn(shelter_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
