// Undoing a trip to or from the player's animal store: the animal back where it stood and out of the store,
// or back into the store and out of the park, with the firm's animal value following only what moved.
#include "game/economy/firm.h"
#include "game/undo/unit_undo.h"
#include "tests/game/career/career_fixture.h"
#include "units/zoo_units.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks both directions of undoing a store trip with one lion at (5, 6). Each test makes its undo
// record while the lion still stands in the park, then sets up what has changed since, and calls
// undo(). The outcome is read from three shared places: the live units, the player's stored
// animals and the firm's account 1. These must agree, so a refused undo leaves all three alone.
constexpr int su_species = 7;

class StoreUndo : public test::Career {
protected:
    void SetUp() override {
        Career::SetUp();
        firm = firm_array.add(0, "Firm");
        park.zoo.firm_id = static_cast<uint16_t>(firm->id);
        species_res.get_subspecies(1)->species = su_species;
        // A stored animal has no unit any more, so the undo needs a maker to create one;
        // subspecies 1 was given species 7 above to lead to this one.
        unit_makers.species[su_species] = test::make_fixture_unit<species_class(su_species)>;
    }
    void TearDown() override {
        unit_makers = UnitMakers();
        firm_array.clear();
        Career::TearDown();
    }
    // A lion of model row 1 at (5, 6) facing octant 4.
    test::FixtureUnit& lion() {
        test::FixtureUnit& a = animal(1, 'M', 3);
        a.state->model = lion_m;
        zoo_move_unit(park.zoo, a, 4, 5, 6, false);
        return a;
    }

    Firm* firm = nullptr;
};

enum class StoredSince { nothing, cell_closed, record_gone };

struct StoreCase {
    const char* name;
    StoredSince since;
    bool back;
};

const StoreCase store_cases[] = {
    {"BackWhereItStoodAndOutOfTheStore", StoredSince::nothing, true},
    {"StaysStoredWhereItMayNotStand", StoredSince::cell_closed, false},
    {"NothingWhenItsRecordLeftTheStore", StoredSince::record_gone, false},
};

class StoreUndos : public StoreUndo, public testing::WithParamInterface<StoreCase> {};

TEST_P(StoreUndos, PlaceTheStoredAnimalBack) {
    const StoreCase& c = GetParam();
    test::FixtureUnit& a = lion();
    // Copied now because the lion is removed before the undo, and the unit that comes back must
    // carry the same serial.
    const uint32_t serial = a.serial;
    AnimalStoreUndo record(a);
    AnimalRecordList& store = player_profile.animals;
    ASSERT_EQ(store.add_from_unit(a.id), 1);
    zoo_remove_unit(park.zoo, a, false, false);
    ASSERT_EQ(unit_array.live_count(), 0);
    // Both changes happen after the record was made, so undo() has to go by the park and the store
    // as they are when it runs.
    if (c.since == StoredSince::cell_closed) park.zoo.cell(5, 6)->set_flag(cell_animal_passable, false);
    if (c.since == StoredSince::record_gone) store.remove(1);

    record.undo();
    ASSERT_EQ(unit_array.live_count(), c.back ? 1 : 0);
    // The count is 0 for two different reasons: the undo took the record out, or the test had
    // already removed it. A closed cell leaves the one record stored.
    EXPECT_EQ(store.count(), c.since == StoredSince::nothing ? 0 : c.since == StoredSince::cell_closed ? 1 : 0);
    EXPECT_EQ(firm->accounts[1], c.back ? 1000.0f : 0.0f);
    if (!c.back) return;
    Unit* again = nullptr;
    // Takes the first live unit, as the returned animal need not have its former id.
    for (int32_t id = 1; id <= unit_array.count() && !again; ++id) again = unit_array.get(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cell_x, 5);
    EXPECT_EQ(again->cell_z, 6);
    EXPECT_EQ(again->heading.get_octant(), 4);
    EXPECT_EQ(again->serial, serial);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreUndos, testing::ValuesIn(store_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnstoreCase {
    const char* name;
    bool store_full;
    bool replaced; // the id names a newer unit by the undo
    bool stored;
};

const UnstoreCase unstore_cases[] = {
    {"BackIntoTheStore", false, false, true},
    {"AFullStoreLeavesItInThePark", true, false, false},
    {"ANewerUnitWithTheIdStays", false, true, false},
};

class UnstoreUndos : public StoreUndo, public testing::WithParamInterface<UnstoreCase> {};

TEST_P(UnstoreUndos, SendThePlacedAnimalBackToTheStore) {
    const UnstoreCase& c = GetParam();
    test::FixtureUnit& a = lion();
    AnimalUnstoreUndo record(a);
    AnimalRecordList& store = player_profile.animals;
    if (c.store_full)
        while (!store.full()) store.add_copy(stored(1, 'F', 9, 2008, 1, 1));
    const int before = store.count();
    // Only the creation stamp changes; the id still finds this same unit, so the stamp alone must
    // make undo() leave it.
    if (c.replaced) a.created_ms += 1;

    record.undo();
    EXPECT_EQ(unit_array.live_count(), c.stored ? 0 : 1);
    EXPECT_EQ(store.count(), before + (c.stored ? 1 : 0));
    // The account is at 0 before the undo, so -1000 is what the undo itself booked.
    EXPECT_EQ(firm->accounts[1], c.stored ? -1000.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnstoreUndos, testing::ValuesIn(unstore_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
