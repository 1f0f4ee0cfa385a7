// The visitors' reaction to an animal's events: interest by the animal's rarity, shopping desire held in
// 0..100, enjoyment; nothing for a unit that is no animal or a zoo without visitors.
#include "data/living/species_res.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/unit_constants.h"
#include "units/zoo_units.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::FixtureUnit;
using test::SmallZoo;

// Announces an animal's events to a small park and checks what they do to its two guests. The
// fixture swaps the global visitor tunables and subspecies records for small known numbers, then
// restores or empties them, as values left behind would leak into later tests. Table rows send one
// event kind for one subspecies and compare both guests with the expected result. The remaining
// tests vary the starting desire, the announced id and the visitor list.
class AnimalEvents : public ::testing::Test {
protected:
    void SetUp() override {
        species_res.subspecies.reset(2);
        species_res.get_subspecies(2)->rarity = static_cast<uint8_t>(-3); // a signed byte
        species_res.get_subspecies(1)->rarity = 4;
        // TearDown puts these back by position, so a tunable added here needs the same index
        // there.
        saved = {uvisitor_dh_inc, uvisitor_dh_dec, uvisitor_da_inc, uvisitor_da_dec, uvisitor_sd_inc};
        // The numbers differ so that a failure shows which tunable was used: with rarity 4 a liked
        // event gives 2 × 4 = 8 and 5, a disliked one -3 × 4 = -12 and -7.
        uvisitor_dh_inc = 2, uvisitor_dh_dec = 3, uvisitor_da_inc = 5, uvisitor_da_dec = 7, uvisitor_sd_inc = 30;
        animal.subspecies_index = 1;
    }
    void TearDown() override {
        uvisitor_dh_inc = saved[0], uvisitor_dh_dec = saved[1], uvisitor_da_inc = saved[2];
        uvisitor_da_dec = saved[3], uvisitor_sd_inc = saved[4];
        species_res.subspecies.reset(0);
    }
    uint16_t animal_id() const { return static_cast<uint16_t>(animal.id); }

    std::vector<float> saved;
    // Declared before the three units, whose initialisers call into it; members are initialised in
    // declaration order.
    SmallZoo park{16, 16};
    FixtureUnit& animal = park.add_unit(UnitClass::animal, 2, 2);
    FixtureUnit& guest = park.add_unit(UnitClass::visitor, 5, 5);
    FixtureUnit& other_guest = park.add_unit(UnitClass::visitor, 7, 7);
};

struct EventRow {
    const char* name;
    int kind;
    uint16_t subspecies;
    float interest[2];
    float desire; // from 50
    int enjoyments;
};

class AnimalEventKinds : public AnimalEvents, public ::testing::WithParamInterface<EventRow> {};

TEST_P(AnimalEventKinds, EveryVisitorReacts) {
    const EventRow& row = GetParam();
    animal.subspecies_index = row.subspecies;
    // Starts mid-range, so the gain of 30 reaches 80 without meeting a bound.
    for (FixtureUnit* v : {&guest, &other_guest}) v->fields[TaskField::shopping_desire] = 50;
    zoo_announce_animal_event(park.zoo, row.kind, animal_id());
    for (FixtureUnit* v : {&guest, &other_guest}) {
        EXPECT_FLOAT_EQ(v->animal_interest[0], row.interest[0]);
        EXPECT_FLOAT_EQ(v->animal_interest[1], row.interest[1]);
        EXPECT_FLOAT_EQ(v->fields[TaskField::shopping_desire], row.desire);
        ASSERT_EQ(static_cast<int>(v->enjoyed.size()), row.enjoyments);
        if (row.enjoyments) {
            EXPECT_EQ(v->enjoyed[0], std::to_string(animal.id) + "@7");
        }
    }
    EXPECT_FLOAT_EQ(animal.animal_interest[0], 0.0f);
}

// An unknown subspecies counts as rarity 0 for the first interest, yet the second still falls by
// 7, as it does not depend on rarity.
INSTANTIATE_TEST_SUITE_P(Kinds, AnimalEventKinds,
                         ::testing::Values(EventRow{"liked", 0, 1, {8, 5}, 80, 1},
                                           EventRow{"liked_negative_rarity", 0, 2, {-6, 5}, 80, 1},
                                           EventRow{"disliked", 1, 1, {-12, -7}, 50, 0},
                                           EventRow{"died", 2, 1, {-12, -7}, 50, 0},
                                           EventRow{"unknown_kind", 3, 1, {0, 0}, 50, 0},
                                           EventRow{"unknown_subspecies", 1, 9, {0, -7}, 50, 0}),
                         [](const ::testing::TestParamInfo<EventRow>& p) { return std::string(p.param.name); });

TEST_F(AnimalEvents, ShoppingDesireStaysWithinBounds) {
    guest.fields[TaskField::shopping_desire] = 90;
    other_guest.fields[TaskField::shopping_desire] = -20; // out of range before: pulled back in
    uvisitor_sd_inc = 30;
    zoo_announce_animal_event(park.zoo, 0, animal_id());
    // 90 + 30 = 120 is cut to 100, while -20 + 30 gives 10: the bounds apply to the sum, as
    // clamping the start first would have given 30.
    EXPECT_FLOAT_EQ(guest.fields[TaskField::shopping_desire], 100.0f);
    EXPECT_FLOAT_EQ(other_guest.fields[TaskField::shopping_desire], 10.0f);
    uvisitor_sd_inc = -500;
    zoo_announce_animal_event(park.zoo, 0, animal_id());
    EXPECT_FLOAT_EQ(guest.fields[TaskField::shopping_desire], 0.0f);
}

TEST_F(AnimalEvents, NothingForANonAnimalOrAZooWithoutVisitors) {
    zoo_announce_animal_event(park.zoo, 0, static_cast<uint16_t>(other_guest.id));
    zoo_announce_animal_event(park.zoo, 0, 999);
    EXPECT_FLOAT_EQ(guest.animal_interest[0], 0.0f);
    EXPECT_TRUE(guest.enjoyed.empty());

    // The guest objects still exist; emptying the zoo's visitor list is enough to keep them from
    // reacting.
    park.zoo.list(list_visitors).clear(0);
    zoo_announce_animal_event(park.zoo, 0, animal_id());
    EXPECT_FLOAT_EQ(guest.animal_interest[0], 0.0f);
    EXPECT_TRUE(guest.enjoyed.empty());
}

} // namespace
