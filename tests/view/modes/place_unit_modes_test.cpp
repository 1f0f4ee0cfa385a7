// The unit placement modes driven frame by frame on a small park: an animal turned by a drag, switched to
// the other gender and placed bought or from the player's store; an applicant hired where it was pressed,
// facing the camera; a performer led off its stage. A click always uses the cursor cell of the frame before.
#include "data/living/human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/shell/game_clock.h"
#include "game/undo/unit_undo.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/view/modes/construction_fixture.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "view/adoption_side.h"
#include "view/career_animals_side.h"
#include "view/facility_panel_side.h"
#include "view/modes/performer_mode.h"
#include "view/modes/place_unit_modes.h"
#include "view/modes/view_modes.h"
#include "view/tutorial_side.h"
#include "world/items/attractions/animal_theater.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// These species numbers index the unit makers in SetUp, and pu_price is the amount that the
// purchase and store tests look for in the books.
constexpr int pu_species = 6;
constexpr int pu_swimmer_species = 9;
constexpr float pu_price = 700.0f;
// MSPECIES rows: the land animal as male, female and baby; a 4 × 2 swimmer of one gender.
constexpr int16_t pu_male = 1, pu_female = 2, pu_baby = 3, pu_swimmer = 4;

// Panels that log what the modes open and answer the store's selection.
class PlacePanels : public test::BuildPanels, public TutorialSide {
public:
    void open(ViewPanel panel, int32_t argument) override {
        rects[panel].open = true;
        log.push_back("open " + std::to_string(panel) + " " + std::to_string(argument));
    }
    void open_again(ViewPanel panel) override {
        rects[panel].open = true;
        log.push_back("again " + std::to_string(panel));
    }
    void tutorial_state(int& number, int& step) override { number = tutorial, step = 0; }
    int tutorial = 0;
    std::vector<std::string> log;
    // The index of the chosen store record; 0 means that none is chosen.
    int32_t selected = 0;
};

// The career sheet's answer: the panels' selected store record.
class PlaceCareerAnimals : public CareerAnimalsSide {
public:
    explicit PlaceCareerAnimals(PlacePanels& p) : panels(p) {}
    int32_t career_selected_animal() override { return panels.selected; }
    void set_career_selected_animal(int32_t index) override { panels.selected = index; }
    PlacePanels& panels;
};

// The facility panels' answer: the show panel last showed stage 77.
class PlaceFacilityPanels : public FacilityPanelSide {
public:
    uint32_t last_show_item() override { return 77; }
};

// The adoption panel's answers, logged with the panels'.
class PlaceAdoption : public AdoptionSide {
public:
    explicit PlaceAdoption(PlacePanels& p) : panels(p) {}
    void gender_changed(bool female) override { panels.log.push_back(female ? "female" : "male"); }
    void step_selection(int step) override { panels.log.push_back("step " + std::to_string(step)); }
    PlacePanels& panels;
};

// A fixture animal that keeps the record it was made from.
class RecordedAnimal : public test::FixtureUnit {
public:
    RecordedAnimal() : FixtureUnit(species_class(pu_species)) { subspecies_index = 1; }
    void place_animal(uint16_t zoo, int x, int z, const AnimalRecord* record, int flag) override {
        FixtureUnit::place_animal(zoo, x, z, record, flag);
        if (record) state = static_cast<const AnimalState&>(*record);
    }
};
// Returns a new unit that the caller has to take over. It is a plain function so that it can stand
// in the table of unit makers.
Unit* pu_make_animal() { return new RecordedAnimal(); }

// Fills the global tables with a land species in three models, a swimmer, a stage and a keeper.
// Tests start a mode through adopt, hire or performer, send mouse and key frames, then read the
// unit array, the bookings and the panel log. The tables, the clock and the installed panels are
// shared by the whole program, so what SetUp changes TearDown has to put back.
class PlaceUnitModesTest : public test::ConstructionFixture {
protected:
    void SetUp() override {
        ConstructionFixture::SetUp();
        install_view_panels(&place_panels);
        install_tutorial_side(&place_panels);
        install_adoption_side(&place_adoption);
        install_career_animals_side(&place_career_animals);
        install_facility_panel_side(&place_facility_panels);
        // This becomes item record 1, the one that performer puts on the map as its stage.
        test::build_item_catalogue({{"STAGE", 30, item_type_animal_theater, 2, 2}});
        item_res.get_item_info(1)->max_inside_count = 12;
        make_park();
        // Built from the zoo that make_park has just made, so it cannot come earlier.
        units = std::make_unique<test::SmallZoo>(*zoo);
        firm_record = firm_array.add(units->index, "Park");
        zoo->firm_id = static_cast<uint16_t>(firm_record->id);
        ASSERT_EQ(zoo->firm_id, 1); // the recording firm of the economy answers id 1

        // Day 10000 leaves room for birth days in the past: an adult of 3 years was born around
        // day 8905.
        game_clock.day = 10000;
        misc.set_seed(77);
        species_res.subspecies.reset(2);
        species_res.get_subspecies(1)->species = pu_species;
        species_res.get_subspecies(1)->price = pu_price;
        species_res.get_subspecies(1)->adult_age = 3.0f;
        species_res.get_subspecies(2)->species = pu_swimmer_species;
        model_species_res.records.reset(4);
        // Rows 1 to 3 share subspecies 1 and differ in gender or variant, so the gender key can go
        // from row 1 to row 2 and back. Row 4 is alone in subspecies 2 and has no other gender to
        // go to.
        model_row(pu_male, 1, 'M', 'A', 1, 1);
        model_row(pu_female, 1, 'F', 'A', 1, 1);
        model_row(pu_baby, 1, 'M', 'B', 1, 1);
        model_row(pu_swimmer, 2, 'M', 'A', 4, 2).marine = 1;
        unit_makers.species[pu_species] = pu_make_animal;
        unit_makers.species[pu_swimmer_species] = test::make_fixture_unit<species_class(pu_swimmer_species)>;
        unit_makers.human[human_zoo_keeper] = test::make_fixture_unit<UnitClass::zoo_keeper>;
        human_res.types.reset(11);
        human_res.get_human_type(human_zoo_keeper)->unit_size = 1;
    }
    void TearDown() override {
        // The mode and the undo record go first, while the units they may refer to still exist,
        // and the units go before the species tables. The panels are members of this fixture, so
        // the installed pointers are cleared before it is destroyed.
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        zoo_view.modes().set_undo(nullptr, 0);
        zoo_view.modes().place_unit_modes().animal_model = 0;
        zoo_view.modes().place_unit_modes().place_facing = 0;
        zoo_view.modes().performer_mode().show_unit_id = 0;
        zoo_view.modes().place_unit_modes().staff_type = zoo_view.modes().place_unit_modes().staff_candidate =
            zoo_view.modes().place_unit_modes().staff_firm = 0;
        zoo_view.modes().place_unit_modes().animal_view_octant = 0;
        player_profile.animals.clear();
        firm_constants.max_animal_records = 0;
        unit_array.clear();
        units.reset();
        firm_array.clear();
        unit_makers = UnitMakers();
        human_res.deinit();
        model_species_res.deinit();
        species_res.deinit();
        game_clock = GameClock();
        install_facility_panel_side(nullptr);
        install_career_animals_side(nullptr);
        install_adoption_side(nullptr);
        install_view_panels(nullptr);
        install_tutorial_side(nullptr);
        ConstructionFixture::TearDown();
    }

    // Subspecies 1 gets the land species and another value the swimmer's. The row is returned so
    // that a caller can set further fields, as SetUp does with marine.
    SpeciesModelInfo& model_row(int16_t row, int16_t subspecies, char gender, char variant, int length, int width) {
        SpeciesModelInfo& m = *model_species_res.get(row);
        m.subspecies = subspecies;
        m.species = subspecies == 1 ? pu_species : pu_swimmer_species;
        m.gender = gender;
        m.variant = variant;
        m.sizes[0] = int16_t(length), m.sizes[1] = int16_t(width), m.sizes[2] = 1;
        return m;
    }
    // The adoption list starts the mode with an animal.
    void adopt(int16_t row) {
        // The model is in place before the mode is entered. animal_from_profile is not touched
        // here; a test that wants a stored animal sets it after this call.
        zoo_view.modes().place_unit_modes().animal_model = row;
        zoo_view.modes().place_unit_modes().animal_variant = 0;
        zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ANIMAL, 0);
    }
    // A short click: down and up over the cell.
    void click(int x, int z) {
        // The press frame brings the cursor to the cell and the release frame places there, so an
        // animal test needs no move first.
        press(x, z);
        release(x, z);
    }
    void key(uint16_t value) {
        input.key_value = value;
        input.key_press_count = 1;
        frame();
    }
    // A press held for half a second from one cell while the mouse moves to another.
    void turn(int x0, int z0, int x1, int z1) {
        press(x0, z0);
        // The press time is moved back by 500 ms, so the hold is long enough to turn the animal
        // without the test having to wait.
        input.buttons[BUTTON_LEFT].press_time = Misc::time_ms() - 500;
        move(x1, z1);
        mouse_at(x1, z1);
        input.held[BUTTON_LEFT] = 0;
        input.buttons[BUTTON_LEFT].release_time = Misc::time_ms();
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT + 5;
        frame();
    }
    Unit* unit_at(int x, int z) const {
        // Ids count from 1 and a slot may be empty, so null units are skipped. If two units share
        // the cell, the lower id is returned.
        for (int32_t id = 1; id <= unit_array.count(); ++id)
            if (Unit* u = unit_array.get(id); u && u->cell_x == x && u->cell_z == z) return u;
        return nullptr;
    }
    float moved_to_assets() const {
        float sum = 0.0f;
        // Just the firm's moves from account 0 to account 1 are summed, so a matching booking for
        // the group does not double the result: one bought animal gives 700.
        for (const test::Booking& b : bookings)
            if (b.who == "firm" && b.what == "move" && b.a == 0 && b.b == 1) sum += b.amount;
        return sum;
    }

    // Declared before the two members that hold a reference to it, because members are built in
    // the order of declaration and destroyed in reverse.
    PlacePanels place_panels;
    PlaceAdoption place_adoption{place_panels};
    PlaceCareerAnimals place_career_animals{place_panels};
    PlaceFacilityPanels place_facility_panels;
    std::unique_ptr<test::SmallZoo> units;
    Firm* firm_record = nullptr;
};

// ---- Animals ----

struct DragCase {
    const char* name;
    int dx, dz;
    int16_t from, facing;
};

// The longer axis picks the facing: plus x gives 0, plus z 2, minus x 4 and minus z 6, so (-1, 3)
// gives 2. With equal lengths the facing stays, so the diagonal rows expect what they began with.
// The other rows begin with a different facing, so a drag that did nothing would fail them.
const DragCase drag_cases[] = {
    {"TowardPlusX", 3, 1, 4, 0},    {"TowardPlusZ", -1, 3, 4, 2}, {"TowardMinusX", -3, -1, 2, 4},
    {"TowardMinusZ", 1, -3, 4, 6},  {"Diagonal", 2, 2, 6, 6},     {"OtherDiagonal", 2, -2, 2, 2},
    {"BackDiagonal", -2, -2, 0, 0},
};

class AnimalDrags : public PlaceUnitModesTest, public testing::WithParamInterface<DragCase> {};

TEST_P(AnimalDrags, TurnTheAnimalAndNeverPlaceIt) {
    const DragCase& c = GetParam();
    adopt(pu_male);
    zoo_view.modes().place_unit_modes().place_facing = c.from;
    turn(8, 8, 8 + c.dx, 8 + c.dz);
    EXPECT_EQ(zoo_view.modes().place_unit_modes().place_facing, c.facing);
    EXPECT_EQ(unit_array.live_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnimalDrags, testing::ValuesIn(drag_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaceUnitModesTest, AnAdoptedAnimalIsBoughtWhereClickedAndTheModeStays) {
    adopt(pu_female);
    zoo_view.modes().place_unit_modes().place_facing = 6;
    click(5, 9);
    Unit* animal = unit_at(5, 9);
    ASSERT_NE(animal, nullptr);
    // The facing set before the click becomes the heading of the placed animal, so place_facing
    // and the octants use the same numbers.
    EXPECT_EQ(animal->heading.get_octant(), 6);
    EXPECT_EQ(moved_to_assets(), pu_price);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ANIMAL);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 4);
    EXPECT_EQ(zoo_view.modes().undo->cost.amount, pu_price);

    // The next animal replaces the record; undo takes only the last one away.
    click(7, 9);
    ASSERT_NE(unit_at(7, 9), nullptr);
    zoo_view.modes().undo->undo();
    EXPECT_EQ(unit_at(7, 9), nullptr);
    EXPECT_NE(unit_at(5, 9), nullptr);
}

TEST_F(PlaceUnitModesTest, AStoredAnimalLeavesTheStoreForOnePlacementAndIsBookedAsAnAsset) {
    // Room for ten records lets add_generated store one; it returns 1, the index that the panels
    // then select.
    firm_constants.max_animal_records = 10;
    ASSERT_EQ(player_profile.animals.add_generated(1, 'M'), 1);
    adopt(pu_male);
    zoo_view.modes().place_unit_modes().animal_from_profile = 1; // the career page sets it after entering
    place_panels.selected = 1;
    click(6, 6);
    ASSERT_NE(unit_at(6, 6), nullptr);
    EXPECT_EQ(player_profile.animals.count(), 0);
    EXPECT_EQ(place_panels.selected, 0);
    // The animal's worth of 700 shows on the firm's account 1 without a move out of account 0,
    // since nothing was paid. One stored record is good for one placement, so the mode ends and
    // the career page opens, while a bought animal leaves the mode on.
    EXPECT_EQ(firm_record->accounts[1], pu_price);
    EXPECT_EQ(moved_to_assets(), 0.0f); // not bought
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(place_panels.log.back(), "open " + std::to_string(career_animals_page) + " 0");
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 17);
}

// Nothing made or nothing allowed: nothing booked, no record, and the mode stays.
struct RefusedCase {
    const char* name;
    bool no_maker;
    bool taken;
};

const RefusedCase refused_cases[] = {{"TheAnimalCannotBeMade", true, false}, {"ThePlaceIsTaken", false, true}};

class AnimalRefusals : public PlaceUnitModesTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(AnimalRefusals, LeaveEverythingAsItWas) {
    const RefusedCase& c = GetParam();
    if (c.no_maker) unit_makers.species[pu_species] = nullptr;
    // Clearing the passable flag makes the cell refuse the animal without an item or another unit
    // standing on it.
    if (c.taken) zoo->cell(4, 4)->set_flag(cell_animal_passable, false);
    adopt(pu_male);
    click(4, 4);
    EXPECT_EQ(unit_array.live_count(), 0);
    EXPECT_EQ(moved_to_assets(), 0.0f);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ANIMAL);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnimalRefusals, testing::ValuesIn(refused_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaceUnitModesTest, TheGenderKeySwitchesOnlyToAModelThatExists) {
    adopt(pu_male);
    // 39 is the gender key. The first press goes from row 1 to row 2 and the second back again,
    // and the log shows that the adoption panel was told both times.
    key(39);
    EXPECT_EQ(zoo_view.modes().place_unit_modes().animal_model, pu_female);
    key(39);
    EXPECT_EQ(zoo_view.modes().place_unit_modes().animal_model, pu_male);
    EXPECT_EQ(place_panels.log, (std::vector<std::string>{"female", "male"}));

    // No female swimmer: the animal stays, and the right click still leaves for the adoption list.
    adopt(pu_swimmer);
    key(39);
    EXPECT_EQ(zoo_view.modes().place_unit_modes().animal_model, pu_swimmer);
    right_click(3, 3);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(place_panels.log.back(), "open " + std::to_string(adopt_animal_panel) + " 1");
}

// In a tutorial the bracket keys do nothing; the gender key still works.
TEST_F(PlaceUnitModesTest, TheBracketKeysStepTheListOutsideATutorialOnly) {
    // 91 and 93 are the two bracket keys, one step back and one step on. The second 91 comes after
    // tutorial is set to 1 and leaves no line in the log.
    adopt(pu_male);
    key(91);
    key(93);
    place_panels.tutorial = 1;
    key(91);
    key(39);
    EXPECT_EQ(place_panels.log, (std::vector<std::string>{"step -1", "step 1", "female"}));
}

TEST_F(PlaceUnitModesTest, BirthDaysFitTheModelsAge) {
    struct Row {
        int16_t model;
        int x;
        int64_t latest, earliest;
    };
    // 3 years are 1095 days, so the adult must be born between days 8719 and 8905 and the baby
    // between days 9814 and 10000. Both windows reach back 186 days from their latest day.
    const int64_t today = 10000, adult = today - int64_t(3.0 * 365.0);
    for (const Row& r : {Row{pu_baby, 3, today, today - 186}, Row{pu_male, 6, adult, adult - 186}}) {
        for (int seed : {1, 2, 3}) {
            misc.set_seed(uint32_t(seed));
            adopt(r.model);
            // The column comes from the model and the row from the seed (5, 7 or 9), so the six
            // animals land on six different cells and none blocks the next.
            click(r.x, 3 + seed * 2);
            Unit* animal = unit_at(r.x, 3 + seed * 2);
            ASSERT_NE(animal, nullptr) << r.model;
            // The cast holds because the maker that SetUp enters for this species builds a
            // RecordedAnimal.
            const auto& state = static_cast<RecordedAnimal*>(animal)->state;
            ASSERT_TRUE(state.has_value());
            EXPECT_LE(int64_t(state->birth_day), r.latest) << r.model << " seed " << seed;
            EXPECT_GE(int64_t(state->birth_day), r.earliest) << r.model << " seed " << seed;
        }
    }
}

// The 4 × 2 swimmer is tested on its 4 × 4 block but outlined on its own cells.
TEST_F(PlaceUnitModesTest, TheSwimmerIsTestedOnItsBlockAndOutlinedOnItsCells) {
    struct Row {
        int16_t facing;
        CellRect outline;
    };
    adopt(pu_swimmer);
    zoo_view.modes().place_unit_modes().animal_cursor_x = 5, zoo_view.modes().place_unit_modes().animal_cursor_z = 7;
    // The block at (5, 7) covers x 5 to 8 and z 7 to 10, and the animal's width of 2 sits in its
    // middle. Facing 0 or 4 gives x 6 to 7 over the full z; facing 2 or 6 gives z 8 to 9 over the
    // full x.
    for (Row r : {Row{0, {6, 7, 7, 10}}, Row{4, {6, 7, 7, 10}}, Row{2, {5, 8, 8, 9}}, Row{6, {5, 8, 8, 9}}}) {
        zoo_view.modes().place_unit_modes().place_facing = r.facing;
        EXPECT_EQ(zoo_view.modes().place_unit_modes().animal_outline(), r.outline) << r.facing;
    }
    // The block reaches past the map's edge although the outline does not.
    zoo_view.modes().place_unit_modes().place_facing = 0;
    // From x 13 the block reaches 16, past the last column 15, while the outline covers 14 and 15.
    // The place is refused for the block, although the drawn outline lies wholly on the map.
    zoo_view.modes().place_unit_modes().animal_cursor_x = 13;
    EXPECT_LE(zoo_view.modes().place_unit_modes().animal_outline().x2, 15);
    EXPECT_FALSE(zoo_view.modes().place_unit_modes().animal_placeable(*zoo));
}

// Swimmers float in the water of the cursor cell; surface animals only over water deep enough for their
// whole block; land animals stand on the ground.
TEST_F(PlaceUnitModesTest, TheGhostsHeightFollowsTheWaterRules) {
    // The water covers z 0 to 9, so the rows below with z 12 stand on dry land.
    zoo->set_water_kind({0, 0, 15, 9}, water_pool, 0, 0);
    zoo->set_water_level({0, 0, 15, 9}, Zoo::height_to_level(48.0f));
    zoo->set_water_level({4, 4, 4, 4}, Zoo::height_to_level(1.0f)); // a shallow cell
    struct Row {
        const char* name;
        uint8_t marine, amphibious;
        int x, z;
        float height;
    };
    // In water with its surface at 48 an animal floats 16 lower, at 32. A swimmer over dry ground
    // is shown 16 above it, at 21.
    const float ground = 5.0f, afloat = 48.0f - 16.0f;
    // The surface animal's block from (3, 3) takes in the shallow cell (4, 4), so it drops to the
    // ground height of 5. Cells past the map's edge do not count against it: at x 15 it still
    // floats. A swimmer whose own cell is off the map gets the plain ground height, without the 16
    // it gets over land.
    for (const Row& r :
         {Row{"swimmer in water", 1, 0, 1, 1, afloat}, Row{"swimmer on land", 1, 0, 3, 12, ground + 16.0f},
          Row{"surface over deep water", 0, 1, 1, 1, afloat},
          Row{"surface with a shallow cell in its block", 0, 1, 3, 3, ground},
          Row{"surface whose block passes the map", 0, 1, 15, 3, afloat}, Row{"surface on land", 0, 1, 3, 12, ground},
          Row{"land animal in water", 0, 0, 1, 1, ground}, Row{"swimmer off the map", 1, 0, -1, 1, ground}}) {
        SpeciesModelInfo m;
        m.sizes[0] = m.sizes[1] = m.sizes[2] = 1;
        m.marine = r.marine, m.amphibious = r.amphibious;
        EXPECT_FLOAT_EQ(PlaceUnitModes::animal_ghost_height(*zoo, m, r.x, r.z, ground), r.height) << r.name;
    }
}

TEST_F(PlaceUnitModesTest, ARightClickOverTheAdoptionPanelIsThePanels) {
    adopt(pu_male);
    int32_t sx = 0, sy = 0;
    screen_of(3, 3, sx, sy);
    // The open rectangle reaches 5 pixels to each side of the cell's point on the screen, so the
    // click on the cell falls on the panel. The right click then has to leave the mode alone.
    place_panels.rects[adopt_animal_panel] = {sx - 5, sy - 5, sx + 5, sy + 5, true};
    right_click(3, 3);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ANIMAL);
}

// ---- Staff ----

class StaffPlacement : public PlaceUnitModesTest {
protected:
    // The applicant and the firm are filled in before the mode starts. A test can change single
    // fields afterwards, as the refusals do with staff_firm.
    void hire() {
        zoo_view.modes().place_unit_modes().staff_model = 0;
        zoo_view.modes().place_unit_modes().staff_type = human_zoo_keeper;
        zoo_view.modes().place_unit_modes().staff_candidate = 1;
        zoo_view.modes().place_unit_modes().staff_firm = static_cast<uint16_t>(firm_record->id);
        zoo_view.set_mode(ZOOVIEW_MODE_PLACE_STAFF, 1);
    }
};

TEST_F(StaffPlacement, ThePressHiresWhereTheCursorWasAndUndoDismisses) {
    hire();
    // The press uses the cursor cell of the frame before, so the mouse is brought to the cell
    // first. The hire happens on the press itself; no release is sent.
    move(9, 4);
    press(9, 4);
    Unit* keeper = unit_at(9, 4);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->heading.get_octant(), zoo_view.modes().place_unit_modes().staff_facing);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    // The window opens again on the tab it showed (the hire tab), not on a page of its own.
    EXPECT_EQ(place_panels.log.back(), "again " + std::to_string(staff_panel));
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 5);
    zoo_view.modes().undo->undo();
    EXPECT_EQ(unit_array.live_count(), 0);
}

TEST_F(StaffPlacement, OverTheOpenPanelWithTheFirmGoneOrNoMemberMadeNothingIsHired) {
    // The obstacles come one at a time: the panel is closed before the firm's id is made wrong,
    // and the id is put right before the maker is removed. So each press is refused for its own
    // reason, and the mode has to survive the first two for the third to mean something.
    hire();
    move(9, 4);
    int32_t sx = 0, sy = 0;
    screen_of(9, 4, sx, sy);
    place_panels.rects[staff_panel] = {sx - 5, sy - 5, sx + 5, sy + 5, true};
    press(9, 4);
    EXPECT_EQ(unit_array.live_count(), 0);
    place_panels.rects[staff_panel].open = false;
    zoo_view.modes().place_unit_modes().staff_firm = 9;
    press(9, 4);
    EXPECT_EQ(unit_array.live_count(), 0);
    // A member that cannot be made: no record, and the applicant is still there.
    zoo_view.modes().place_unit_modes().staff_firm = static_cast<uint16_t>(firm_record->id);
    unit_makers.human[human_zoo_keeper] = nullptr;
    press(9, 4);
    EXPECT_EQ(unit_array.live_count(), 0);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_STAFF);
}

TEST_F(StaffPlacement, TheNewMemberFacesTheCamera) {
    // A camera looking along +x: its eye lies on the low-x side of the centre.
    Camera c = zoo_view.view->current_camera;
    bool found = false;
    // Steps of 0.05 up to 6.3 go once round the circle. A yaw matches when the eye is more than 10
    // units to the low-x side of the centre and less than 1 unit off in y.
    for (float yaw = 0.0f; yaw < 6.3f && !found; yaw += 0.05f) {
        c.yaw = yaw;
        const CameraEye eye = Camera::from_orbit(c);
        found = eye.eye.x < c.centre.x - 10.0f && std::fabs(eye.eye.y - c.centre.y) < 1.0f;
    }
    ASSERT_TRUE(found);
    zoo_view.view->set_camera(c);
    hire();
    move(9, 4);
    press(9, 4);
    Unit* keeper = unit_at(9, 4);
    ASSERT_NE(keeper, nullptr);
    // 4 is the facing toward minus x, as in the drag rows, and that is the side the eye is on.
    EXPECT_EQ(keeper->heading.get_octant(), 4);
}

// ---- Performers ----

class PerformerRelease : public PlaceUnitModesTest {
protected:
    // An animal of the footprint on the stage at (12, 2), chosen on the show panel.
    Unit& performer(int size) {
        // The item is checked with EXPECT because a fatal check returns without a value and cannot
        // be used in a function that returns a reference.
        stage = zoo->add_item(1, 0, 12, 2, false, false);
        EXPECT_NE(stage, nullptr);
        test::FixtureUnit& a = units->add_unit(species_class(pu_species), 3, 3, size);
        a.subspecies_index = 1;
        a.enter_item(*stage);
        zoo_view.set_mode(ZOOVIEW_MODE_RELEASE_PERFORMER, 0);
        // Written after the mode is entered, so that entering it cannot overwrite the choice. The
        // id has to belong to an animal already inside the stage, or the mode ends at its next
        // frame.
        zoo_view.modes().performer_mode().show_unit_id = a.id;
        return a;
    }
    Item* stage = nullptr;
};

TEST_F(PerformerRelease, AFirstFrameClickUsesTheLastCursorCellAndUndoPutsItBack) {
    // These stand for the frame before the first one: no move precedes the press, so the animal
    // goes to (4, 10) and not to the pressed (8, 8). The view octant of 2 becomes its heading in
    // the same way.
    zoo_view.modes().place_unit_modes().animal_cursor_x = 4, zoo_view.modes().place_unit_modes().animal_cursor_z = 10;
    zoo_view.modes().place_unit_modes().animal_view_octant = 2;
    Unit& a = performer(1);
    press(8, 8);
    EXPECT_EQ(a.inside_item, 0u);
    EXPECT_EQ(a.cell_x, 4);
    EXPECT_EQ(a.cell_z, 10);
    EXPECT_EQ(a.heading.get_octant(), 2);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(place_panels.log.back(), "open " + std::to_string(animal_show_panel) + " " + std::to_string(stage->id));
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 19);
    zoo_view.modes().undo->undo();
    EXPECT_EQ(a.inside_item, stage->id);
}

TEST_F(PerformerRelease, ATwoCellAnimalIsNotLedOffTheMap) {
    Unit& a = performer(2);
    // Two cells from x 15 reach 16, past the last column 15, so the press is refused and the mode
    // stays for another try. From x 14 they end at 15 and fit.
    move(15, 6);
    press(15, 6);
    EXPECT_EQ(a.inside_item, stage->id);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_RELEASE_PERFORMER);
    move(14, 6);
    press(14, 6);
    EXPECT_EQ(a.inside_item, 0u);
}

// A performer sold since it was chosen, its id taken by a newer animal on the stage: the mode ends and the
// newer animal stays; chosen later under the same id, the newer one is released.
TEST_F(PerformerRelease, ANewerAnimalUnderTheChosenIdIsNotReleased) {
    Unit& first = performer(1);
    const int16_t id = first.id;
    // Gives the mode a frame while the first animal still stands on the stage, before it is
    // replaced.
    move(5, 5);
    zoo_remove_unit(*zoo, first, false, false);
    test::FixtureUnit& newer = units->add_unit(species_class(pu_species), 3, 3, 1);
    // The case depends on the id being used again, so the test stops here if the array hands out
    // another one.
    ASSERT_EQ(newer.id, id);
    // A different creation time sets the newer animal apart, since its id, species, size and stage
    // are the same as the first one's.
    newer.created_ms = 99999;
    newer.enter_item(*stage);
    press(5, 5);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(newer.inside_item, stage->id);

    // Entering the mode again makes a new choice, so the same id now stands for the newer animal
    // and the press leads it to (5, 5).
    zoo_view.set_mode(ZOOVIEW_MODE_RELEASE_PERFORMER, 0);
    zoo_view.modes().performer_mode().show_unit_id = id;
    move(5, 5);
    press(5, 5);
    EXPECT_EQ(newer.inside_item, 0u);
    EXPECT_EQ(newer.cell_x, 5);
}

TEST_F(PerformerRelease, APerformerNoLongerOnItsStageEndsTheModeAndARightClickReopensTheShow) {
    Unit& a = performer(1);
    // The animal leaves the stage without the mode's doing, and the next frame, which brings no
    // click, has to notice it and end the mode.
    ASSERT_TRUE(a.leave_item(3, 3));
    frame();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);

    a.enter_item(*stage);
    zoo_view.set_mode(ZOOVIEW_MODE_RELEASE_PERFORMER, 0);
    zoo_view.modes().performer_mode().show_unit_id = a.id;
    right_click(5, 5);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    // The 77 comes from last_show_item, so after a right click the panel opens on the stage it
    // last showed, while a finished release opens it on the performer's own stage.
    EXPECT_EQ(place_panels.log.back(), "open " + std::to_string(animal_show_panel) + " 77");
    EXPECT_EQ(a.inside_item, stage->id);
}

} // namespace
