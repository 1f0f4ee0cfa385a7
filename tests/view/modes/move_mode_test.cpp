// The move mode driven through its input and drawing steps over a small park: an item picked up by a click,
// turned, refused where it cannot stand and put down elsewhere with an undo record that puts it back; the
// pick-up filters; a track point's height steps within its limits; a held unit that goes is let go.
#include "data/living/animation_res.h"
#include "data/living/model_species_res.h"
#include "render3d/scene/actor.h"
#include "render3d/scene/plane.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/support/units/unit_fixtures.h"
#include "tests/view/modes/park_edit_fixture.h"
#include "units/orders/action_kinds.h"
#include "units/unit_array.h"
#include "view/modes/move_mode.h"
#include "view/modes/view_modes.h"
#include "world/items/item.h"
#include "world/park/edit/park_editor.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using test::ParkEdit;

// A click picks a unit or an item up, the mode then keeps its id and follows the mouse, and a
// second click puts it down and leaves an undo record. An id of 0 means that nothing is held. The
// input step has to run after each click or key for the mode to take it in, and the drawing step
// is a separate call. The setup places one bench at (8, 8) and enters the mode, and the later
// fixtures add a tank with water or a fence with a door on top of that.
class MoveModeTest : public ParkEdit {
public:
    void SetUp() override {
        ParkEdit::SetUp();
        bench = zoo->add_item(test::edit_bench, 0, 8, 8, false, false);
        ASSERT_NE(bench, nullptr);
        bench_id = bench->id;
        // The items get their actors before the mode starts, since the ghosting of a held item is
        // read from its actor.
        make_actors();
        zoo_view.set_mode(ZOOVIEW_MODE_MOVE, 1);
    }
    // The mouse rests over the cell for one frame: input, then drawing.
    void aim(int x, int z) {
        hover(x, z);
        step();
        step(true);
    }
    // Picking up takes two parts: the click, and the step in which the mode acts on it.
    void pick_bench() {
        click(8, 8);
        step();
    }
    Item* bench = nullptr;
    uint32_t bench_id = 0;
};

TEST_F(MoveModeTest, AClickPicksTheBenchUpGhostedAndASecondPutsItDownWithItsUndo) {
    pick_bench();
    ASSERT_EQ(zoo_view.modes().move_mode().move_item_id, bench_id);
    ASSERT_NE(bench->actor, nullptr);
    EXPECT_EQ(bench->actor->mesh->get_colour().a, 128) << "ghosted while held";
    // Lifting alone records nothing; the undo record comes with the putting down.
    EXPECT_EQ(zoo_view.modes().undo, nullptr);

    aim(14, 12);
    // The target cell follows the mouse while the bench itself still stands at (8, 8).
    EXPECT_EQ(zoo_view.modes().move_mode().move_x, 14);
    EXPECT_EQ(zoo_view.modes().move_mode().move_z, 12);
    click(14, 12);
    step();
    EXPECT_EQ(bench->x, 14);
    // An item's y is its cell along z, so it is compared with the second map coordinate.
    EXPECT_EQ(bench->y, 12);
    EXPECT_EQ(zoo_view.modes().move_mode().move_item_id, 0u);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_MOVE) << "the mode stays for the next move";
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    // The tag gives the kind of move: 9 for an item, 10 for a unit and 15 for a tank's water in
    // the tests below.
    EXPECT_EQ(zoo_view.modes().undo->tag, 9);
    EXPECT_EQ(bookings(), std::vector<std::string>{}) << "a move costs nothing";

    zoo_view.modes().undo->undo();
    EXPECT_EQ(bench->x, 8);
    EXPECT_EQ(bench->y, 8);
}

// The input is played once the bench is held, and the other fields are the state expected after
// one more step.
struct HeldCase {
    const char* name;
    std::function<void(MoveModeTest&)> input;
    int bench_x, bench_z;
    uint8_t orientation;
    bool held;
};

class HeldSteps : public MoveModeTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldSteps, FollowTheInput) {
    const HeldCase& c = GetParam();
    pick_bench();
    ASSERT_EQ(zoo_view.modes().move_mode().move_item_id, bench_id);
    c.input(*this);
    // This step lets the mode act on the last click or key that the row has sent.
    step();
    EXPECT_EQ(bench->x, c.bench_x);
    EXPECT_EQ(bench->y, c.bench_z);
    EXPECT_EQ(zoo_view.modes().move_mode().move_orientation, c.orientation);
    EXPECT_EQ(zoo_view.modes().move_mode().move_item_id != 0, c.held);
    if (!c.held && bench->actor) { // an item put down gets a fresh actor from the next pre-render
        EXPECT_EQ(bench->actor->mesh->get_colour().a, 255) << "its own look back";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Move, HeldSteps,
    ::testing::Values(HeldCase{"ApostropheTurns", [](MoveModeTest& t) { t.key(0x27); }, 8, 8, 2, true},
                      HeldCase{"LongDragTurns", [](MoveModeTest& t) { t.hold(8, 8, 8, 3, 1000); }, 8, 8, 6, true},
                      HeldCase{"RightClickLetsGo", [](MoveModeTest& t) { t.click(12, 12, BUTTON_RIGHT); }, 8, 8, 0,
                               false},
                      HeldCase{"RefusedPlaceKeepsItHeld",
                               [](MoveModeTest& t) {
                                   // The bench is two cells wide, so at (14, 12) it would also
                                   // cover (15, 12), where this statue stands. The place is
                                   // refused and the bench stays held.
                                   t.zoo->add_item(test::edit_statue, 0, 15, 12, false, false);
                                   t.aim(14, 12);
                                   t.click(14, 12);
                               },
                               8, 8, 0, true},
                      HeldCase{"TurnedAndPutDown",
                               [](MoveModeTest& t) {
                                   // The turn is made before the move, so the row shows that the
                                   // orientation of 2 is carried along to the new place.
                                   t.key(0x27);
                                   t.step();
                                   t.aim(14, 12);
                                   t.click(14, 12);
                               },
                               14, 12, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A bench that digs its two cells 6 deep carries its dug ground while held: picked up, the ground is
// level again; put down elsewhere, it is dug there and level where it stood; a right click puts it back dug
// where it stood.
struct CarriedGroundRow {
    const char* name;
    // The rows take the base fixture, so one that needs aim has to cast to the test's own class.
    // The cast holds because just this suite runs them.
    std::function<void(ParkEdit&)> after_pick_up;
    float old_place, new_place; // corner heights at (8, 8) and (14, 12) afterwards
};

class MoveCarriedGround : public MoveModeTest, public ::testing::WithParamInterface<CarriedGroundRow> {};

TEST_P(MoveCarriedGround, TheHeldItemsDugGroundGoesAndComesBackOnce) {
    const CarriedGroundRow& row = GetParam();
    // The plain bench is taken away before its record gets a dig list, and then added again.
    // Ground is dug when an item is placed, so changing the record under a standing bench would
    // leave the corner level.
    zoo->remove_item(bench, false, false, false);
    test::set_cells(item_res.get_item_info(test::edit_bench)->dig_list, {{0, 0}, {1, 0}}, 6.0f);
    bench = zoo->add_item(test::edit_bench, 0, 8, 8, false, false);
    ASSERT_NE(bench, nullptr);
    make_actors();
    ASSERT_FLOAT_EQ(zoo->corner(8, 8)->height, -6.0f) << "dug where it stands";
    pick_bench();
    // The new bench is compared by its own id, because bench_id still belongs to the one that was
    // removed.
    ASSERT_EQ(zoo_view.modes().move_mode().move_item_id, bench->id);
    row.after_pick_up(*this);
    // Each corner must end at exactly 0 or -6. Digging or filling twice would show here as -12 or
    // 6.
    EXPECT_FLOAT_EQ(zoo->corner(8, 8)->height, row.old_place);
    EXPECT_FLOAT_EQ(zoo->corner(14, 12)->height, row.new_place);
}

INSTANTIATE_TEST_SUITE_P(Rows, MoveCarriedGround,
                         ::testing::Values(CarriedGroundRow{"Held", [](ParkEdit&) {}, 0.0f, 0.0f},
                                           CarriedGroundRow{"PutDownElsewhere",
                                                            [](ParkEdit& t) {
                                                                // The target is (14, 12), so the old corner ends
                                                                // level at 0 and the new one at -6.
                                                                static_cast<MoveCarriedGround&>(t).aim(14, 12);
                                                                t.click(14, 12);
                                                                t.step();
                                                            },
                                                            0.0f, -6.0f},
                                           CarriedGroundRow{"PutBackByARightClick",
                                                            [](ParkEdit& t) {
                                                                // The right click drops the move, so the ground at
                                                                // (8, 8) is dug again to -6 and (14, 12) is never
                                                                // touched.
                                                                t.click(8, 8, BUTTON_RIGHT);
                                                                t.step();
                                                            },
                                                            -6.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveModeTest, TheFiltersAndTheAdjustFlagDecideWhatMayBePickedUp) {
    // The kind is the pick-up filter: 0 lets anything through, 1 items, 2 animals and 4 track
    // points. The statue is refused even with 0, because its record does not allow adjusting.
    struct Row {
        const char* name;
        int16_t record;
        uint8_t kind;
        bool taken;
    };
    for (Row r :
         {Row{"anything", test::edit_bench, 0, true}, Row{"items", test::edit_bench, 1, true},
          Row{"animals only", test::edit_bench, 2, false}, Row{"track points only", test::edit_bench, 4, false},
          Row{"not adjustable", test::edit_statue, 0, false}, Row{"track point", test::edit_track_point, 4, true}}) {
        Item* it = zoo->add_item(r.record, 0, 16, 16, false, false);
        ASSERT_NE(it, nullptr) << r.name;
        make_actors();
        // The filter must be set before the click, as the pick-up reads it.
        zoo_view.modes().move_mode().move_kind = r.kind;
        click(16, 16);
        step();
        EXPECT_EQ(zoo_view.modes().move_mode().move_item_id == it->id, r.taken) << r.name;
        // The highlight is cleared before the item is removed, so that the mode does not keep it
        // on an item that is gone.
        zoo_view.modes().move_mode().clear_highlight();
        // The same cell serves all the rows, so it has to be free again for the next item.
        zoo->remove_item(it, false, false, false);
    }
}

TEST_F(MoveModeTest, AMoveHandedOverReturnsToTheDefaultMode) {
    // With this mark set, the putting down also ends the mode. Without it the mode stays on, as
    // the first test shows.
    zoo_view.modes().move_mode().move_picked = 1;
    pick_bench();
    aim(14, 12);
    click(14, 12);
    step();
    EXPECT_EQ(bench->x, 14);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

TEST_F(MoveModeTest, ATrackPointStepsWithinItsHeights) {
    Item* point = zoo->add_item(test::edit_track_point, 0, 16, 16, false, false);
    ASSERT_NE(point, nullptr);
    make_actors();
    click(16, 16);
    step();
    ASSERT_EQ(zoo_view.modes().move_mode().move_item_id, point->id);
    std::vector<float> seen;
    // The first code raises the point by 10 and the second lowers it by 10. A step past a limit is
    // dropped whole and not cut short: from 20 the next would be 30, and the height stays at 20
    // instead of going to 25.
    for (uint16_t k : {0x4900, 0x4900, 0x4900, 0x5100, 0x5100, 0x5100}) {
        key(k);
        step();
        seen.push_back(zoo_view.modes().move_mode().move_elevation);
    }
    // 10 a step; 30 would pass the highest (25), below 0 the lowest.
    EXPECT_EQ(seen, (std::vector<float>{10, 20, 20, 10, 0, 0}));
}

TEST_F(MoveModeTest, AHeldItemThatGoesIsLetGoEvenWhenItsIdComesBack) {
    pick_bench();
    ASSERT_EQ(zoo_view.modes().move_mode().move_item_id, bench_id);
    // The bench is taken out behind the mode's back, while the mode still keeps its id.
    zoo->remove_item(bench, false, false, false);
    // A new item may take the freed id; the click must not move it.
    Item* other = zoo->add_item(test::edit_bench, 0, 2, 2, false, false);
    ASSERT_NE(other, nullptr);
    aim(14, 12);
    click(14, 12);
    step();
    EXPECT_EQ(zoo_view.modes().move_mode().move_item_id, 0u);
    // The click was aimed at (14, 12), so a mode that trusted the id alone could have moved this
    // second bench there.
    EXPECT_EQ(other->x, 2);
    EXPECT_EQ(other->y, 2);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
}

TEST_F(MoveModeTest, AHeldUnitThatGoesIsLetGo) {
    test::SmallZoo units{*zoo};
    test::FixtureUnit& animal = units.add_unit(UnitClass::animal, 4, 4);
    // The unit is put into the mode's hands directly, without a click. The id and the serial go
    // together and must come from the same unit.
    zoo_view.modes().move_mode().move_unit_id = animal.id;
    zoo_view.modes().move_mode().move_unit_stamp = animal.serial;
    step();
    EXPECT_EQ(zoo_view.modes().move_mode().move_unit_id, animal.id) << "held while it lives";
    // The mode is not told of the removal; it has to notice by itself in its next step.
    unit_array.remove(animal.id);
    step();
    EXPECT_EQ(zoo_view.modes().move_mode().move_unit_id, 0);
    // The drawing step must also manage once the held unit no longer exists.
    step(true);
}

} // namespace

namespace {

// A walled tank over cells 6..9 × 6..9, its floor at -100 in the middle, water 130 deep (surface at 30),
// with a water-level piece on its flat rim at (6, 6).
class MoveTankLevel : public MoveModeTest {
public:
    void SetUp() override {
        MoveModeTest::SetUp();
        // The numbers belong together: a floor at -100 with 130 of water has its surface at 30,
        // and the cells store that as 960 + 30 = 990.
        tank = make_tank(test::edit_level_piece, -100.0f, 990, 130.0f, &piece);
        ASSERT_NE(tank, nullptr);
    }
    // The level piece stands on the rim at (6, 6), so a click there picks up the piece and with it
    // the water of its tank.
    void lift() {
        click(6, 6);
        step();
    }
    // Gives the height after each key, so a refused step shows as a repeated value.
    std::vector<float> press(std::initializer_list<uint16_t> keys) {
        std::vector<float> seen;
        for (uint16_t k : keys) {
            key(k);
            step();
            seen.push_back(zoo_view.modes().move_mode().move_elevation);
        }
        return seen;
    }
    Tank* tank = nullptr;
    Item* piece = nullptr;
};

constexpr uint16_t page_up = 0x4900, page_down = 0x5100;

TEST_F(MoveTankLevel, ThreePageUpsRaiseTheWaterByThirtyAndUndoLowersItAgain) {
    lift();
    ASSERT_EQ(zoo_view.modes().move_mode().move_item_id, piece->id);
    EXPECT_EQ(zoo_view.modes().move_mode().move_tank_previews.count, 1) << "the tank's one level piece shown lifted";
    EXPECT_EQ(press({page_up, page_up, page_up}), (std::vector<float>{10, 20, 30}));
    // The piece is put down on the cell it came from. The water changes by the height gathered
    // from the keys, here 30, and not by where the piece stands.
    click(6, 6);
    step();
    EXPECT_FLOAT_EQ(tank->water_depth, 160.0f);
    // The surface is the floor plus the depth, -100 + 160 = 60, and it is stored with 960 added.
    EXPECT_EQ(zoo->cell(7, 7)->water_level(), 960 + 60) << "the floor at -100 plus 160";
    EXPECT_EQ(zoo->cell(7, 7)->water_kind(), 2);
    EXPECT_EQ(zoo_view.modes().move_mode().move_item_id, 0u);
    // The lifted previews must be gone once the move has ended.
    EXPECT_EQ(zoo_view.modes().move_mode().move_tank_previews.count, 0);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    // Water has its own undo record; it brings back the depth as well as the level stored in the
    // cells.
    EXPECT_EQ(zoo_view.modes().undo->tag, 15);

    zoo_view.modes().undo->undo();
    EXPECT_FLOAT_EQ(tank->water_depth, 130.0f);
    EXPECT_EQ(zoo->cell(7, 7)->water_level(), 990);
}

TEST_F(MoveTankLevel, TheSurfaceStaysTwentyFiveAboveTheHighestGround) {
    lift();
    // 130 - 30 is the lowest depth allowed (100); a fourth step down is refused.
    EXPECT_EQ(press({page_down, page_down, page_down, page_down}), (std::vector<float>{-10, -20, -30, -30}));
    // Three steps were accepted, so the piece is put down 30 lower, with a depth of 100. A fourth
    // would have made it 90.
    click(6, 6);
    step();
    // The surface would come out at 0 and the cells would store 960. The limit lifts it to 25, so
    // they store 985.
    EXPECT_EQ(zoo->cell(7, 7)->water_level(), 960 + 25) << "-100 + 100 is below the highest ground (0) + 25";
}

TEST_F(MoveTankLevel, ARightClickLeavesTheWaterAsItWas) {
    lift();
    // One step up is made first, so that there is a change for the right click to throw away.
    press({page_up});
    click(6, 6, BUTTON_RIGHT);
    step();
    EXPECT_FLOAT_EQ(tank->water_depth, 130.0f);
    EXPECT_EQ(zoo->cell(7, 7)->water_level(), 990);
    EXPECT_EQ(zoo_view.modes().move_mode().move_tank_previews.count, 0);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
}

} // namespace

namespace {

// A held swimmer's ghost floats at the target cell's surface less half its height; a land animal's and a
// swimmer's over dry ground stand at the move height.
TEST_F(MoveModeTest, ASwimmersGhostFloatsAtTheTargetsSurface) {
    test::SmallZoo units{*zoo};
    // Water is put on cells 12 to 13 with its surface at 0; cell 2, used by the last case, stays
    // dry.
    units.water(12, 12, 13, 13, 0.0f);
    model_species_res.init_records(2);
    // The model rows count from 1. The land animal takes row 1, which is not marine, and the
    // swimmer takes row 2.
    model_species_res.get(2)->marine = 1;
    // The height is counted in cells of 32 units, so 2 is 64 high. Half of that below a surface of
    // 0 gives the -32 expected over the water.
    model_species_res.get(2)->sizes[2] = 2;
    test::FixtureUnit& land = units.add_unit(UnitClass::animal, 4, 4);
    land.species_model_row = 1;
    test::FixtureUnit& swimmer = units.add_unit(UnitClass::animal, 5, 5);
    swimmer.species_model_row = 2;
    // This is the height expected wherever the floating does not apply: for the land animal over
    // water, and for the swimmer over dry ground.
    zoo_view.modes().move_mode().move_height = 7.0f;
    struct Case {
        const test::FixtureUnit& unit;
        int16_t x;
        float height;
    } cases[] = {{land, 12, 7.0f}, {swimmer, 12, -32.0f}, {swimmer, 2, 7.0f}};
    for (const Case& c : cases) {
        // The cases lie on the diagonal, so one number serves as both x and z.
        zoo_view.modes().move_mode().move_x = zoo_view.modes().move_mode().move_z = c.x;
        EXPECT_FLOAT_EQ(zoo_view.modes().move_mode().move_unit_height(*zoo, c.unit), c.height)
            << c.unit.id << " at " << c.x;
    }
    // The model rows are shared by all tests, so they are dropped again at the end.
    model_species_res.deinit();
}

// A held unit's preview stands on the target cells' centre; an animal whose model row has an offset point
// stands where that point of the turned preview lies: the height goes up by its upward part and its
// level part swings round the centre with the turn. A person ignores the animal rows.
TEST_F(MoveModeTest, AnAnimalsPreviewStandsAtItsModelsOffsetPoint) {
    test::SmallZoo units{*zoo};
    model_species_res.init_records(2);
    float* offset = model_species_res.get(2)->values;
    // The point lies 10 out on the level and 6 up, which turns the base height of 3 into 9.
    offset[0] = 10.0f, offset[2] = 6.0f;
    test::FixtureUnit& plain = units.add_unit(UnitClass::animal, 4, 4, 2);
    plain.species_model_row = 1;
    test::FixtureUnit& shifted = units.add_unit(UnitClass::animal, 8, 4, 2);
    shifted.species_model_row = 2;
    test::FixtureUnit& person = units.add_unit(UnitClass::visitor, 12, 4);
    // The person gets the row with the offset on purpose: the preview must still stand at the
    // plain centre.
    person.species_model_row = 2;
    zoo_view.modes().move_mode().move_x = 5, zoo_view.modes().move_mode().move_z = 7;
    // The animals are two cells wide, so their centre is 32 from the corner of cell (5, 7). The
    // person covers one cell, and the centre expected further down is 16 from it.
    const Vec3 centre{32.0f * 5 + 32.0f, 32.0f * 7 + 32.0f, 3.0f};
    // A new actor is used for each placing, so nothing from an earlier one can show in the
    // position. The turn is set first, because the placing reads it from the mode.
    auto place = [&](Unit& u, int8_t orientation) {
        Actor preview;
        preview.init(0);
        zoo_view.modes().move_mode().move_orientation = orientation;
        zoo_view.modes().move_mode().place_unit_preview(preview, u, 3.0f);
        return preview.get_position();
    };
    const struct {
        Unit& unit;
        Vec3 at;
    } centred[] = {{plain, centre}, {person, {32.0f * 5 + 16.0f, 32.0f * 7 + 16.0f, 3.0f}}};
    for (const auto& c : centred) {
        const Vec3 p = place(c.unit, 2);
        EXPECT_FLOAT_EQ(p.x, c.at.x) << c.unit.id;
        EXPECT_FLOAT_EQ(p.y, c.at.y) << c.unit.id;
        EXPECT_FLOAT_EQ(p.z, c.at.z) << c.unit.id;
    }
    // Orientations 0 and 4 are half a turn apart, so the two points lie opposite each other.
    const Vec3 a = place(shifted, 0), b = place(shifted, 4);
    EXPECT_FLOAT_EQ(a.z, 9.0f);
    EXPECT_FLOAT_EQ(b.z, 9.0f);
    // The level distance from the centre must stay 10 however the preview is turned. The test does
    // not fix the direction, just the distance and the midpoint.
    EXPECT_NEAR(std::hypot(a.x - centre.x, a.y - centre.y), 10.0f, 1e-3f);
    EXPECT_NEAR((a.x + b.x) / 2.0f, centre.x, 1e-3f) << "opposite turns put the point on opposite sides";
    EXPECT_NEAR((a.y + b.y) / 2.0f, centre.y, 1e-3f);
    model_species_res.deinit();
}

// A held unit's preview stands idle with the unit's own idle for its condition (a swimmer its swimming one).
TEST_F(MoveModeTest, AHeldUnitsPreviewStandsIdleAsTheUnitWould) {
    // The group gets two idle animations that differ in their condition, 0 and 3, so the unit's
    // own condition has to decide which of them is used.
    AnimationGroup g;
    g.index = 1;
    for (const auto& [condition, name] : {std::pair<int16_t, const char*>{0, "STAND_IDLE"}, {3, "SWIM_IDLE"}}) {
        AnimationMapping m;
        m.group = 1;
        // Positions count from 1, so the first entry gets 1 and the second gets 2.
        m.position = static_cast<int16_t>(g.mappings.size() + 1);
        m.action = action_kind::idle;
        m.condition = condition;
        std::strcpy(m.anim_name, name);
        g.mappings.push_back(m);
    }
    animation_res.groups.push_back(g);
    test::SmallZoo units{*zoo};
    test::FixtureUnit& walker = units.add_unit(UnitClass::animal, 4, 4);
    test::FixtureUnit& swimmer = units.add_unit(UnitClass::animal, 6, 4);
    walker.animation_group = swimmer.animation_group = 1;
    // The condition is the one difference between the two units; they share the same group.
    swimmer.condition = 3;
    const struct {
        test::FixtureUnit& unit;
        const char* idle;
    } rows[] = {{walker, "STAND_IDLE"}, {swimmer, "SWIM_IDLE"}};
    for (const auto& r : rows) {
        Actor preview;
        preview.init(0);
        zoo_view.modes().move_mode().place_unit_preview(preview, r.unit, 0.0f);
        EXPECT_STREQ(preview.last_request.action, r.idle);
        // The idle has to repeat, since the preview stands for as long as the unit is held.
        EXPECT_EQ(preview.last_request.loop, 1u);
    }
    // The animation groups are shared between tests, so the added one is taken out again.
    animation_res.groups.clear();
}

TEST_F(MoveModeTest, AHeldAnimalIsPutDownWithItsUndo) {
    test::SmallZoo units{*zoo};
    test::FixtureUnit& animal = units.add_unit(UnitClass::animal, 4, 4);
    // The animal is held from the start, so the first click of this test already puts it down.
    zoo_view.modes().move_mode().move_unit_id = animal.id;
    zoo_view.modes().move_mode().move_unit_stamp = animal.serial;
    aim(12, 14);
    click(12, 14);
    step();
    EXPECT_EQ(animal.cell_x, 12);
    EXPECT_EQ(animal.cell_z, 14);
    EXPECT_EQ(animal.carrying_drops, 1) << "a koala would let go of its tree";
    EXPECT_EQ(zoo_view.modes().move_mode().move_unit_id, 0);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    // A unit's move has a tag of its own, 10, where an item's has 9.
    EXPECT_EQ(zoo_view.modes().undo->tag, 10);
    zoo_view.modes().undo->undo();
    EXPECT_EQ(animal.cell_x, 4);
    EXPECT_EQ(animal.cell_z, 4);
}

} // namespace

namespace {

// A wooden line along x at z 10 (posts at 4, 8 and 12, walls 200 high, so that a ray towards the cell
// past the line meets them) with a door cut in at 5..7.
class MoveDoor : public MoveModeTest {
public:
    // The order matters: the wall heights are set first, then the fence is built, the door is cut
    // into it, and the fence mesh is made last so that it shows the finished line.
    void SetUp() override {
        MoveModeTest::SetUp();
        // The rays are tested against the height of the wall, so both fence records get a known
        // range from 0 to 200.
        for (int16_t k : {test::edit_fence_1, test::edit_fence_3}) {
            ItemInfo& info = *item_res.get_item_info(k);
            info.more_flags |= item_height_range_known;
            info.model_min_z = 0.0f;
            info.model_max_z = 200.0f;
        }
        item_res.get_item_info(test::edit_door_3)->model = 1;
        ParkEditor(*zoo).build_fence(test::edit_post, 0, 4, 10, 12, 10, 0, 0, nullptr, true);
        // The door is three cells long and takes the place of the piece between the posts at 4 and
        // 8.
        door = ParkEditor(*zoo).place_fence_door(test::edit_door_3, 0, 0, 5, 10, nullptr, true);
        ASSERT_NE(door, nullptr);
        // The mesh is dropped and built again, because it has to hold the new fence and its door
        // before the mouse is aimed at them.
        drawing_of(*zoo).reset_fence_mesh();
        drawing_of(*zoo).build_fence_mesh();
        make_actors();
    }
    Item* door = nullptr;
};

TEST_F(MoveDoor, ADoorSlidesIntoTheFencePieceUnderTheMouseAndItsUndoPutsItBack) {
    click(6, 10);
    step();
    ASSERT_EQ(zoo_view.modes().move_mode().move_item_id, door->id);
    aim(10, 11); // just past the line, so that the ray meets the piece's wall
    // The mouse is over x = 10, but a door of three cells fits between the posts at 8 and 12 only
    // if it starts at 9.
    EXPECT_EQ(zoo_view.modes().move_mode().move_x, 9) << "clamped into the piece 9..11";
    EXPECT_EQ(zoo_view.modes().move_mode().move_z, 10);
    click(10, 11);
    step();
    // The door is looked up again by its record instead of through the old pointer, so the test
    // holds even if sliding makes a new item. One match also shows that no second door was left at
    // 5.
    const std::vector<Item*> doors = items_of(test::edit_door_3);
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_EQ(doors[0]->x, 9);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 9);
    zoo_view.modes().undo->undo();
    // After the undo there must again be one door, this time starting at 5.
    const std::vector<Item*> back = items_of(test::edit_door_3);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->x, 5);
}

} // namespace

namespace {

TEST_F(MoveModeTest, ARightClickWithNothingHeldHandsBackToThePanelThatAskedForTheMove) {
    // The first list is the panels open at the click, and the second is the ones that the mode is
    // expected to open again.
    struct Row {
        const char* name;
        std::vector<ViewPanel> open;
        std::vector<ViewPanel> again;
    };
    // With both panels open, the adoption panel wins and the staff panel is not opened again. With
    // neither open, the mode just ends.
    for (const Row& r : {Row{"adoption first", {staff_panel, adopt_animal_panel}, {adopt_animal_panel}},
                         Row{"staff", {staff_panel}, {staff_panel}}, Row{"none", {}, {}}}) {
        // The row before has ended in the default mode, so the move mode is entered anew each
        // time.
        zoo_view.set_mode(ZOOVIEW_MODE_MOVE, 1);
        panels.open = r.open;
        // The reopened panels are recorded in a list that grows, so it is emptied before each
        // click.
        panels.opened_again.clear();
        click(12, 12, BUTTON_RIGHT);
        step();
        EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT) << r.name;
        EXPECT_EQ(panels.opened_again, r.again) << r.name;
    }
    panels.open.clear();
}

} // namespace
