// Undoing the placement and the move of a unit: the unit taken away again with its price refunded, or put
// back on its former cell and facing; a unit whose id now names a newer unit, or whose place was taken,
// stays as it is and no money moves.
#include "game/undo/unit_undo.h"

#include "data/living/human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/files/resource_set_list.h"
#include "tests/game/staff_fixture.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/people/people_fixtures.h"
#include "tests/support/platform/test_env.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/world/zoo_map_fixture.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/attractions/animal_theater.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using test::FixtureUnit;

constexpr int uu_species = 5;

// A 16 × 12 park whose firm records its bookings; subspecies 1 a land animal of 1 × 1 cells.
class UnitUndo : public testing::Test {
public:
    void SetUp() override {
        park.zoo.firm_id = 1;
        unit_makers.species[uu_species] = test::make_fixture_unit<species_class(uu_species)>;
        species_res.subspecies.reset(1);
        species_res.get_subspecies(1)->species = uu_species;
        species_res.get_subspecies(1)->price = 900;
        model_species_res.records.reset(1);
        SpeciesModelInfo& m = *model_species_res.get(1);
        m.subspecies = 1;
        m.gender = 'M';
        m.variant = 'B';
        for (int16_t& s : m.sizes) s = 1;
    }
    void TearDown() override {
        unit_array.clear();
        unit_makers = UnitMakers();
        model_species_res.deinit();
        species_res.deinit();
    }

    FixtureUnit& animal(int x, int z) {
        FixtureUnit& a = park.add_unit(species_class(uu_species), x, z, 1);
        a.subspecies_index = 1;
        a.heading.set_octant(2);
        return a;
    }
    // The unit goes and a new one takes its id with another creation stamp.
    FixtureUnit& replace(FixtureUnit& old) {
        const int16_t id = old.id;
        const uint32_t stamp = old.created_ms;
        zoo_remove_unit(park.zoo, old, false, false);
        FixtureUnit& next = animal(9, 9);
        EXPECT_EQ(next.id, id);
        next.created_ms = stamp + 1;
        return next;
    }

    test::SmallZoo park{16, 12};
    std::vector<test::Booking> bookings;
    test::RecordingFirm firm{bookings};
    test::OneFirmEconomy economy{firm};
    std::vector<test::ShownCost> costs;
    test::CostRecordingView view{costs};
    test::Installed<EconomySide> economy_scope{economy};
    test::Installed<ParkViewSide> view_scope{view};
};

enum class Since { nothing, replaced, blocked };

struct MoveCase {
    const char* name;
    Since since;
    int x, z, octant; // where the unit stands after the undo
};

const MoveCase move_cases[] = {
    {"BackOnItsCellAndFacing", Since::nothing, 3, 3, 2},
    {"ANewerUnitWithTheIdStays", Since::replaced, 9, 9, 2},
    {"AFormerCellTakenSinceKeepsItWhereItIs", Since::blocked, 7, 5, 6},
};

class UnitMoves : public UnitUndo, public testing::WithParamInterface<MoveCase> {};

TEST_P(UnitMoves, PutsTheUnitBackWhereItStood) {
    const MoveCase& c = GetParam();
    FixtureUnit* unit = &animal(3, 3);
    UnitMoveUndo record(*unit);
    ASSERT_TRUE(zoo_can_move_unit(park.zoo, *unit, 6, 7, 5));
    zoo_move_unit(park.zoo, *unit, 6, 7, 5, false);
    if (c.since == Since::replaced) unit = &replace(*unit);
    if (c.since == Since::blocked) park.zoo.cell(3, 3)->set_flag(cell_animal_passable, false);

    record.undo();
    EXPECT_EQ(unit->cell_x, c.x);
    EXPECT_EQ(unit->cell_z, c.z);
    EXPECT_EQ(unit->heading.get_octant(), c.octant);
    EXPECT_TRUE(bookings.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, UnitMoves, testing::ValuesIn(move_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    Since since;
    float price;
    bool gone;
    int bookings; // firm and group
    int texts;
};

const PlaceCase place_cases[] = {
    {"TakenAwayAndItsPriceBack", Since::nothing, 900.0f, true, 2, 1},
    {"AFreeUnitIsTakenAwayWithoutMoney", Since::nothing, 0.0f, true, 0, 0},
    {"ANewerUnitWithTheIdStaysAndNoMoneyMoves", Since::replaced, 900.0f, false, 0, 0},
};

class UnitPlacements : public UnitUndo, public testing::WithParamInterface<PlaceCase> {};

TEST_P(UnitPlacements, TakesThePlacedUnitAway) {
    const PlaceCase& c = GetParam();
    FixtureUnit* unit = &animal(4, 6);
    UnitPlaceUndo record(*unit);
    record.cost.set_asset_move(0, 1, c.price, 0xFF00FF00u);
    if (c.since == Since::replaced) unit = &replace(*unit);
    const int16_t id = unit->id;

    record.undo();
    EXPECT_EQ(unit_array.get(id) == nullptr, c.gone);
    ASSERT_EQ(static_cast<int>(bookings.size()), c.bookings);
    for (const test::Booking& b : bookings) {
        EXPECT_EQ(b.what, "move");
        EXPECT_EQ(b.a, 1); // from the items' and animals' value
        EXPECT_EQ(b.b, 0); // into cash
        EXPECT_EQ(b.amount, c.price);
    }
    ASSERT_EQ(static_cast<int>(costs.size()), c.texts);
    if (c.texts) {
        EXPECT_EQ((CellRect{costs[0].x1, costs[0].z1, costs[0].x2, costs[0].z2}), (CellRect{4, 6, 4, 6}));
        EXPECT_EQ(costs[0].amount, c.price);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, UnitPlacements, testing::ValuesIn(place_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An animal sold with its tank and the sale undone: the same animal bought back on its cell, or nothing and
// no money where it may not stand.
enum class SoldSince { nothing, cell_closed, zoo_gone };

struct SaleCase {
    const char* name;
    SoldSince since;
    bool back;
};

const SaleCase sale_cases[] = {
    {"BoughtBackWhereItStood", SoldSince::nothing, true},
    {"NothingWhereItMayNotStand", SoldSince::cell_closed, false},
    {"NothingWhenTheZooIsGone", SoldSince::zoo_gone, false},
};

class AnimalSaleUndos : public UnitUndo, public testing::WithParamInterface<SaleCase> {};

TEST_P(AnimalSaleUndos, BuyTheSameAnimalBack) {
    const SaleCase& c = GetParam();
    FixtureUnit& sold = animal(5, 4);
    AnimalState state;
    state.subspecies = 1;
    state.model = 1;
    state.gender = 'F';
    state.birth_day = 321;
    sold.state = state;
    sold.resale_deduction = 100.0f;
    AnimalRemovalUndo record(sold);
    zoo_remove_unit(park.zoo, sold, false, false);
    ASSERT_EQ(unit_array.live_count(), 0);
    if (c.since == SoldSince::cell_closed) park.zoo.cell(5, 4)->set_flag(cell_animal_passable, false);
    if (c.since == SoldSince::zoo_gone) record.zoo_id = 99;
    bookings.clear();

    record.undo();
    ASSERT_EQ(unit_array.live_count(), c.back ? 1 : 0);
    if (!c.back) {
        EXPECT_TRUE(bookings.empty());
        EXPECT_TRUE(costs.empty());
        EXPECT_TRUE(firm.sales_taken_back.empty());
        EXPECT_TRUE(firm.group_accounts.sales_taken_back.empty());
        return;
    }
    // The firm's and the group's tables of animals sold: one fewer of subspecies 1, the sale's 800 taken off.
    for (const std::vector<test::Booking>* taken : {&firm.sales_taken_back, &firm.group_accounts.sales_taken_back}) {
        ASSERT_EQ(taken->size(), 1u);
        EXPECT_EQ((*taken)[0].a, 1);
        EXPECT_EQ((*taken)[0].amount, 800.0f);
    }
    FixtureUnit* again = nullptr;
    for (int32_t id = 1; id <= unit_array.count() && !again; ++id)
        again = static_cast<FixtureUnit*>(unit_array.get(id));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cell_x, 5);
    EXPECT_EQ(again->cell_z, 4);
    EXPECT_EQ(again->heading.get_octant(), 2);
    ASSERT_TRUE(again->state.has_value());
    EXPECT_EQ(again->state->birth_day, 321u);
    EXPECT_EQ(again->state->gender, 'F');
    // The price from cash back into the animals' value, the deduction refunded; the text shows the difference.
    ASSERT_EQ(bookings.size(), 4u);
    EXPECT_EQ(bookings[0].what, "move");
    EXPECT_EQ(bookings[0].a, 0);
    EXPECT_EQ(bookings[0].b, 1);
    EXPECT_EQ(bookings[0].amount, 900.0f);
    EXPECT_EQ(bookings[2].what, "expense");
    EXPECT_EQ(bookings[2].a, 9);
    EXPECT_EQ(bookings[2].amount, -100.0f);
    ASSERT_EQ(costs.size(), 1u);
    EXPECT_EQ(costs[0].amount, 800.0f);
    EXPECT_EQ(costs[0].colour.r, 255);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnimalSaleUndos, testing::ValuesIn(sale_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An animal sent onto a show stage or taken off it, and the step undone.
enum class StageSince { nothing, replaced, stage_gone };

struct ShowCase {
    const char* name;
    bool entered; // the edit sent the animal onto the stage (else took it off)
    StageSince since;
    bool on_stage; // after the undo
};

const ShowCase show_cases[] = {
    {"SentOnLedOffAgain", true, StageSince::nothing, false},
    {"SentOnANewerUnitWithTheIdStays", true, StageSince::replaced, true},
    {"TakenOffSentOnAgain", false, StageSince::nothing, true},
    {"TakenOffANewerUnitWithTheIdStays", false, StageSince::replaced, false},
    {"TakenOffTheStageGoneStaysOut", false, StageSince::stage_gone, false},
};

class ShowUndos : public UnitUndo, public testing::WithParamInterface<ShowCase> {
protected:
    void SetUp() override {
        test::build_item_catalogue({{"STAGE", 30, item_type_animal_theater, 4, 4}});
        item_res.get_item_info(1)->max_inside_count = 12;
        UnitUndo::SetUp();
    }
    void TearDown() override {
        UnitUndo::TearDown();
        item_array.clear();
        item_res.deinit();
    }
};

TEST_P(ShowUndos, PutTheAnimalBackOnOrOffTheStage) {
    const ShowCase& c = GetParam();
    Item* stage = park.zoo.add_item(1, 0, 8, 2, false, false);
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->as_animal_theater(), nullptr);
    FixtureUnit& a = animal(3, 3);
    std::unique_ptr<ZooUndo> record;
    if (c.entered) {
        record = std::make_unique<ShowEnterUndo>(a);
        a.enter_item(*stage);
        ASSERT_EQ(a.inside_item, stage->id);
    } else {
        a.enter_item(*stage);
        record = std::make_unique<ShowLeaveUndo>(a, *stage);
        ASSERT_TRUE(a.leave_item(a.cell_x, a.cell_z));
    }
    if (c.since == StageSince::replaced) a.created_ms += 1;
    if (c.since == StageSince::stage_gone) park.zoo.remove_item(stage, false, false, false);

    const int facing = a.heading.get_octant();
    record->undo();
    EXPECT_EQ(a.inside_item != 0, c.on_stage);
    // Sent back on stage, it first lets go of what it carries (a koala its tree); otherwise nothing.
    EXPECT_EQ(a.carrying_drops, !c.entered && c.on_stage ? 1 : 0);
    if (c.entered && !c.on_stage) {
        // Leaving the stage turns it about, and the undo turns it about once more.
        EXPECT_EQ(a.heading.get_octant(), facing);
        EXPECT_EQ(a.comfort_bits, 0xFF);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ShowUndos, testing::ValuesIn(show_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A keeper dismissed and the dismissal undone: the same person again, or nobody where nobody may stand.
Unit* uu_make_keeper() { return new test::SkilledWorker(UnitClass::zoo_keeper); }

struct DismissCase {
    const char* name;
    bool pond_since; // the keeper's cell is under water by the undo
    bool zoo_gone;
    bool back;
};

const DismissCase dismiss_cases[] = {
    {"HiredAgainAsTheSamePerson", false, false, true},
    {"NobodyWhereAPersonMayNotStand", true, false, false},
    {"NobodyWhenTheZooIsGone", false, true, false},
};

class Dismissals : public testing::TestWithParam<DismissCase> {
protected:
    void SetUp() override {
        resource_set_list.init();
        resource_set_list.select(resource_set_list.find("STD"));
        human_res.init();
        resource_set_list.close_set();
        resource_set_list.deinit();
        unit_makers.human[2] = uu_make_keeper;
    }
    void TearDown() override {
        unit_array.clear();
        unit_makers = UnitMakers();
        human_res.deinit();
    }

    test::GameDataRoot root;
    test::PeoplePark park;
};

TEST_P(Dismissals, BringBackTheDismissedPersonWhereItStood) {
    const DismissCase& c = GetParam();
    Zoo& zoo = park.small.zoo;
    Unit* keeper = zoo_add_staff(zoo, 6, 10, 2, 'F', nullptr);
    ASSERT_NE(keeper, nullptr);
    auto& worker = *static_cast<test::SkilledWorker*>(keeper);
    worker.diligence = 42.0f;
    worker.skills[static_cast<int>(StaffSkill::cure)] = 17.0f;
    keeper->heading.set_octant(6);
    HumanRemovalUndo record(*keeper);
    zoo_remove_unit(zoo, *keeper, false, false);
    ASSERT_EQ(unit_array.live_count(), 0);
    if (c.pond_since) {
        zoo.set_water_kind({6, 10, 6, 10}, water_pond, 0, 0);
        zoo.set_water_level({6, 10, 6, 10}, 2000);
    }
    if (c.zoo_gone) record.zoo_id = 99;

    record.undo();
    ASSERT_EQ(unit_array.live_count(), c.back ? 1 : 0);
    if (!c.back) return;
    Unit* again = nullptr;
    for (int32_t id = 1; id <= unit_array.count() && !again; ++id) again = unit_array.get(id);
    ASSERT_NE(again, nullptr);
    auto& person = *static_cast<test::SkilledWorker*>(again);
    EXPECT_EQ(again->unit_class(), UnitClass::zoo_keeper);
    EXPECT_EQ(again->cell_x, 6);
    EXPECT_EQ(again->cell_z, 10);
    EXPECT_EQ(again->heading.get_octant(), 6);
    EXPECT_EQ(person.diligence, 42.0f);
    EXPECT_EQ(person.skills[static_cast<int>(StaffSkill::cure)], 17.0f);
    EXPECT_EQ(person.gender, 'F');
}

INSTANTIATE_TEST_SUITE_P(Rows, Dismissals, testing::ValuesIn(dismiss_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
