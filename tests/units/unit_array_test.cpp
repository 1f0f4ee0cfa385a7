// The unit list and the factory: ids and their reuse, serials, removals, the clock's broadcasts and the
// factory's refusals.
#include "data/living/species_res.h"
#include "tests/support/units/unit_fixtures.h"
#include "units/unit_array.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using test::FixtureUnit;
using test::make_fixture_unit;

// The makers of a visitor, a zoo keeper, the zebra and the panther, and five subspecies of species 49,
// 18, 34, 50 and 10 (no maker); everything is put back when the test ends.
struct ArrayFixture : testing::Test {
    // The tables filled here are global, so the destructor has to put them back or later tests
    // would find these makers and records.
    ArrayFixture() {
        unit_makers.human[1] = make_fixture_unit<UnitClass::visitor>;
        unit_makers.human[2] = make_fixture_unit<UnitClass::zoo_keeper>;
        unit_makers.species[49] = make_fixture_unit<species_class(49)>;
        unit_makers.species[18] = make_fixture_unit<species_class(18)>;
        species_res.subspecies.reset(5);
        const int species[] = {49, 18, 34, 50, 10};
        // Records count from 1, so list position i fills subspecies i + 1: 1 is species 49, 2 is
        // 18, 3 is 34, 4 is 50 and 5 is 10.
        for (int i = 0; i < 5; ++i) species_res.subspecies.get(i + 1)->species = static_cast<uint16_t>(species[i]);
    }
    ~ArrayFixture() override {
        unit_array.clear();
        unit_makers = UnitMakers();
        species_res.subspecies.clear();
    }

    // The caller owns the new unit until unit_array.add accepts it; a refused unit has to be
    // deleted by the caller.
    static Unit* plain() { return new FixtureUnit(UnitClass::visitor); }
};

using UnitList = ArrayFixture;

// Freed ids are reused as a stack. 5 and then 3 are freed, so 3 is handed out first, then 5, and
// only when both are used up does the list grow to 7.
TEST_F(UnitList, FreedIdsComeBackMostRecentlyFreedFirst) {
    for (int k = 1; k <= 6; ++k) ASSERT_EQ(unit_array.add(plain()), k);
    unit_array.remove(5);
    unit_array.remove(3);
    EXPECT_EQ(unit_array.add(plain()), 3);
    EXPECT_EQ(unit_array.add(plain()), 5);
    EXPECT_EQ(unit_array.add(plain()), 7);
    EXPECT_EQ(unit_array.get(5)->id, 5);
}

TEST_F(UnitList, RemovingAnIdTwiceOrAnIdThatNamesNothingFreesNothing) {
    for (int k = 1; k <= 6; ++k) unit_array.add(plain());
    unit_array.remove(5);
    // The ids are one already freed, zero, a negative one, the first past the end, and one too
    // large for the 16-bit ids that units hold.
    for (int32_t id : {5, 0, -1, 7, 40000}) unit_array.remove(id);
    EXPECT_EQ(unit_array.live_count(), 5);
    EXPECT_EQ(unit_array.add(plain()), 5);
    EXPECT_EQ(unit_array.add(plain()), 7); // slot 5 was listed once
    EXPECT_EQ(unit_array.get(-1), nullptr);
}

// An id is reused but a serial is not: the animal takes the removed visitor's id and gets serial
// 3. Only reset_serial makes the counting start again at 1.
TEST_F(UnitList, SerialsNeverRepeatAcrossRemovalsAndRestartAfterAReset) {
    Unit* a = unit_array.add_visitor(0, 1, 1, 0, nullptr, nullptr);
    Unit* b = unit_array.add_staff(0, 1, 1, 2, 0, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->serial, 1u);
    EXPECT_EQ(b->serial, 2u);
    // The id is copied so that nothing needs to read the unit after its removal.
    const int16_t first_id = a->id;
    unit_array.remove(first_id);
    Unit* c = unit_array.add_animal(0, 1, 1, 1, nullptr, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, first_id);
    EXPECT_EQ(c->serial, 3u);
    EXPECT_TRUE(c->is_animal());
    EXPECT_TRUE(b->is_zoo_keeper());

    unit_array.reset_serial();
    EXPECT_EQ(unit_array.add_visitor(0, 1, 1, 0, nullptr, nullptr)->serial, 1u);
}

// The newcomer has the same id as the removed partner but another serial, and this difference
// keeps a from taking c for its partner.
TEST_F(UnitList, APartnerWhoseIdWentToAnotherUnitReadsAsNone) {
    Unit* a = unit_array.add_visitor(0, 1, 1, 0, nullptr, nullptr);
    Unit* b = unit_array.add_visitor(0, 1, 1, 0, nullptr, nullptr);
    a->set_partner(b);
    EXPECT_EQ(a->partner(), b);
    const int16_t id = b->id;
    unit_array.remove(id);
    Unit* c = unit_array.add_visitor(0, 1, 1, 0, nullptr, nullptr);
    ASSERT_EQ(c->id, id);
    EXPECT_EQ(a->partner(), nullptr);
}

TEST_F(UnitList, BothPantherSpeciesNumbersMakeThePanther) {
    // create_unit does not put the unit in the list, so the test owns it. Human type 0 selects the
    // subspecies, here 2, which is species 18.
    std::unique_ptr<Unit> first(create_unit(0, 2));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->unit_class(), species_class(18));
    // Subspecies 3 is species 34, which has no maker of its own in the fixture and still yields
    // class 18.
    Unit* second = unit_array.add_animal(0, 1, 1, 3, nullptr, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->unit_class(), species_class(18));
}

// One request the factory must turn down, either by human type or by subspecies.
struct Refusal {
    const char* name;
    int human_type; // for add_staff; 0 makes an animal of the subspecies
    uint16_t subspecies;
};

class FactoryRefusal : public ArrayFixture, public testing::WithParamInterface<Refusal> {};

TEST_P(FactoryRefusal, MakesNoUnitTakesNoSlotAndHandsOutNoSerial) {
    const Refusal& r = GetParam();
    unit_array.add(plain());
    // A start value other than 0 shows both a serial used up and a counter reset by mistake.
    unit_array.serial = 10;
    // The request is made twice, directly and through the list, because the list must also stay
    // unchanged when the factory returns null.
    EXPECT_EQ(create_unit(r.human_type, r.subspecies), nullptr);
    Unit* made = r.human_type ? unit_array.add_staff(0, 1, 1, r.human_type, 0, nullptr)
                              : unit_array.add_animal(0, 1, 1, r.subspecies, nullptr, 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(unit_array.count(), 1);
    EXPECT_EQ(unit_array.serial, 10u);
}

// The fixture fills human types 1 and 2 and five subspecies. So 5 has no maker, 0xFFFF is -1 in 16
// bits, subspecies 6 lies past the records, 4 leads to species 50 beyond the table, and 5 leads to
// species 10, which has no maker.
constexpr Refusal refusals[] = {
    {"human_type_past_the_table", 14, 0},  {"negative_human_type", 0xFFFF, 0},
    {"human_type_without_a_maker", 5, 0},  {"subspecies_zero", 0, 0},
    {"subspecies_past_the_records", 0, 6}, {"species_number_past_49", 0, 4},
    {"species_without_a_maker", 0, 5},
};

INSTANTIATE_TEST_SUITE_P(Factory, FactoryRefusal, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A refusal for lack of room leaves the unit with id 0 and in the caller's hands, and uses up no
// serial. One removal is enough to make room again.
TEST_F(UnitList, AFullListRefusesTheNextUnitWhole) {
    for (int32_t k = 0; k < UnitArray::max_live_units; ++k) ASSERT_NE(unit_array.add(plain()), 0);
    Unit* extra = plain();
    EXPECT_EQ(unit_array.add(extra), 0);
    EXPECT_EQ(extra->id, 0);
    delete extra;
    unit_array.serial = 4;
    EXPECT_EQ(unit_array.add_visitor(0, 1, 1, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(unit_array.serial, 4u);
    EXPECT_EQ(unit_array.count(), UnitArray::max_live_units);

    unit_array.remove(100);
    EXPECT_NE(unit_array.add_visitor(0, 1, 1, 0, nullptr, nullptr), nullptr);
}

// A unit whose hourly step removes another unit of the list.
struct Remover : FixtureUnit {
    // All removers of a test write to one shared list, which must outlive them; a victim of 0
    // removes nothing.
    Remover(std::vector<int>& seen, int16_t victim) : FixtureUnit(UnitClass::animal), seen(seen), victim(victim) {}
    void hourly() override {
        seen.push_back(id);
        if (victim) unit_array.remove(victim);
    }
    void half_hourly() override { seen.push_back(id); }
    // The negative id tells a monthly call from a half-hourly one in the same list.
    void monthly() override { seen.push_back(-id); }
    std::vector<int>& seen;
    int16_t victim;
};

TEST_F(UnitList, BroadcastsGoFromTheHighestIdAndSkipAUnitAnEarlierOneRemoved) {
    std::vector<int> seen;
    // The units get ids 1 to 5, so the one that removes unit 2 is unit 4.
    for (int16_t victim : {0, 0, 0, 2, 0}) unit_array.add(new Remover(seen, victim));
    unit_array.remove(3);
    unit_array.hourly();
    // Unit 3 was gone beforehand, and unit 4 removes 2 before the walk reaches it, which leaves 5,
    // 4, 1.
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 1}));
    seen.clear();
    unit_array.half_hourly();
    unit_array.monthly();
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 1, -5, -4, -1}));
}

TEST_F(UnitList, ClearingDestroysEveryUnitAndRestartsTheCounter) {
    std::vector<std::string> gone;
    auto* u = static_cast<FixtureUnit*>(unit_array.add_visitor(0, 1, 1, 0, nullptr, nullptr));
    u->calls.push_back("made");
    // The unit cannot be read once it is destroyed, so it passes its calls to this outside list,
    // and "made" arriving there proves the destruction.
    u->calls_when_destroyed = &gone;
    unit_array.clear();
    EXPECT_EQ(gone, (std::vector<std::string>{"made"}));
    EXPECT_EQ(unit_array.count(), 0);
    EXPECT_EQ(unit_array.serial, 0u);
    // The freed slots are forgotten as well, so ids start at 1 again.
    EXPECT_EQ(unit_array.add(plain()), 1);
}

} // namespace
