// The move mode driven through its input and drawing steps over a small park: an item picked up by a click,
// turned, refused where it cannot stand and put down elsewhere with an undo record that puts it back; the
// pick-up filters; a track point's height steps within its limits; a held unit that goes is let go.
#include "render3d/actor.h"
#include "render3d/plane.h"
#include "tests/support/unit_fixtures.h"
#include "tests/view/park_edit_fixture.h"
#include "units/unit_array.h"
#include "world/items/item.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using test::ParkEdit;

// Drives the move mode of zoo_view frame by frame, starting from one bench at (8, 8) with the mode
// already switched on. Input is given first and takes effect in the step() that follows, so a
// put-down needs pick_bench(), then aim() to carry the held item to a cell, then a click and one
// more step(). Results are read back from zoo_view (held id, target cell, orientation, undo
// record) and from the bench, whose own position changes when it is put down and not while it is
// carried.
class MoveMode : public ParkEdit {
public:
    void SetUp() override {
        ParkEdit::SetUp();
        bench = zoo->add_item(test::edit_bench, 0, 8, 8, false, false);
        ASSERT_NE(bench, nullptr);
        bench_id = bench->id;
        make_actors();
        zoo_view.set_mode(ZOOVIEW_MODE_MOVE, 1);
    }
    // The mouse rests over the cell for one frame: input, then drawing.
    void aim(int x, int z) {
        hover(x, z);
        step();
        step(true);
    }
    void pick_bench() {
        click(8, 8);
        step();
    }
    Item* bench = nullptr;
    uint32_t bench_id = 0;
};

TEST_F(MoveMode, AClickPicksTheBenchUpGhostedAndASecondPutsItDownWithItsUndo) {
    pick_bench();
    ASSERT_EQ(zoo_view.move_item_id, bench_id);
    ASSERT_NE(bench->actor, nullptr);
    EXPECT_EQ(bench->actor->mesh->get_colour().a, 128) << "ghosted while held";
    EXPECT_EQ(zoo_view.undo, nullptr);

    aim(14, 12);
    EXPECT_EQ(zoo_view.move_x, 14);
    EXPECT_EQ(zoo_view.move_z, 12);
    click(14, 12);
    step();
    EXPECT_EQ(bench->x, 14);
    EXPECT_EQ(bench->y, 12);
    EXPECT_EQ(zoo_view.move_item_id, 0u);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_MOVE) << "the mode stays for the next move";
    ASSERT_NE(zoo_view.undo, nullptr);
    EXPECT_EQ(zoo_view.undo->tag, 9);
    EXPECT_EQ(bookings(), std::vector<std::string>{}) << "a move costs nothing";

    // The record is run directly, without another frame, and must take the bench from (14, 12)
    // back to (8, 8).
    zoo_view.undo->undo();
    EXPECT_EQ(bench->x, 8);
    EXPECT_EQ(bench->y, 8);
}

struct HeldCase {
    const char* name;
    std::function<void(MoveMode&)> input;
    int bench_x, bench_z;
    uint8_t orientation;
    bool held;
};

// Starts each case with the bench held, applies its input and then runs one shared step(), which
// handles the last key or click. Cases that need earlier frames, such as TurnedAndPutDown, run
// those inside their own input.
class HeldSteps : public MoveMode, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldSteps, FollowTheInput) {
    const HeldCase& c = GetParam();
    pick_bench();
    ASSERT_EQ(zoo_view.move_item_id, bench_id);
    c.input(*this);
    step();
    EXPECT_EQ(bench->x, c.bench_x);
    EXPECT_EQ(bench->y, c.bench_z);
    EXPECT_EQ(zoo_view.move_orientation, c.orientation);
    EXPECT_EQ(zoo_view.move_item_id != 0, c.held);
    if (!c.held && bench->actor) { // an item put down gets a fresh actor from the next pre-render
        EXPECT_EQ(bench->actor->mesh->get_colour().a, 255) << "its own look back";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Move, HeldSteps,
    ::testing::Values(HeldCase{"ApostropheTurns", [](MoveMode& t) { t.key(0x27); }, 8, 8, 2, true},
                      HeldCase{"LongDragTurns", [](MoveMode& t) { t.hold(8, 8, 8, 3, 1000); }, 8, 8, 6, true},
                      HeldCase{"RightClickLetsGo", [](MoveMode& t) { t.click(12, 12, BUTTON_RIGHT); }, 8, 8, 0, false},
                      HeldCase{"RefusedPlaceKeepsItHeld",
                               [](MoveMode& t) {
                                   // The statue is added at (15, 12), one cell beside the aimed
                                   // one, so the refusal cannot rest on both items having the same
                                   // x and y. The bench stays at (8, 8) and in hand.
                                   t.zoo->add_item(test::edit_statue, 0, 15, 12, false, false);
                                   t.aim(14, 12);
                                   t.click(14, 12);
                               },
                               8, 8, 0, true},
                      HeldCase{"TurnedAndPutDown",
                               [](MoveMode& t) {
                                   t.key(0x27);
                                   t.step();
                                   t.aim(14, 12);
                                   t.click(14, 12);
                               },
                               14, 12, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveMode, TheFiltersAndTheAdjustFlagDecideWhatMayBePickedUp) {
    struct Row {
        const char* name;
        int16_t record;
        uint8_t kind;
        bool taken;
    };
    // All rows use cell (16, 16), well away from the fixture's bench. The statue is refused even
    // with kind 0, which takes the bench, so the filter alone does not decide.
    for (Row r :
         {Row{"anything", test::edit_bench, 0, true}, Row{"items", test::edit_bench, 1, true},
          Row{"animals only", test::edit_bench, 2, false}, Row{"track points only", test::edit_bench, 4, false},
          Row{"not adjustable", test::edit_statue, 0, false}, Row{"track point", test::edit_track_point, 4, true}}) {
        Item* it = zoo->add_item(r.record, 0, 16, 16, false, false);
        ASSERT_NE(it, nullptr) << r.name;
        make_actors();
        zoo_view.move_kind = r.kind;
        click(16, 16);
        step();
        EXPECT_EQ(zoo_view.move_item_id == it->id, r.taken) << r.name;
        // The highlight is cleared while the item still exists; the removal then frees the cell
        // for the next row.
        zoo_view.clear_highlight();
        zoo->remove_item(it, false, false, false);
    }
}

TEST_F(MoveMode, AMoveHandedOverReturnsToTheDefaultMode) {
    // With this flag set before the pick-up, putting the bench down ends the move mode. Without it
    // the mode stays on, as the first test shows.
    zoo_view.move_picked = 1;
    pick_bench();
    aim(14, 12);
    click(14, 12);
    step();
    EXPECT_EQ(bench->x, 14);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

TEST_F(MoveMode, ATrackPointStepsWithinItsHeights) {
    Item* point = zoo->add_item(test::edit_track_point, 0, 16, 16, false, false);
    ASSERT_NE(point, nullptr);
    make_actors();
    click(16, 16);
    step();
    ASSERT_EQ(zoo_view.move_item_id, point->id);
    std::vector<float> seen;
    // A step that would leave the range is dropped whole, not cut to the limit: from 20 the third
    // step up stays at 20 and does not become 25. The way down is then 10, 0, and 0 again.
    for (uint16_t k : {0x4900, 0x4900, 0x4900, 0x5100, 0x5100, 0x5100}) {
        key(k);
        step();
        seen.push_back(zoo_view.move_elevation);
    }
    // 10 a step; 30 would pass the highest (25), below 0 the lowest.
    EXPECT_EQ(seen, (std::vector<float>{10, 20, 20, 10, 0, 0}));
}

TEST_F(MoveMode, AHeldItemThatGoesIsLetGoEvenWhenItsIdComesBack) {
    pick_bench();
    ASSERT_EQ(zoo_view.move_item_id, bench_id);
    // The bench goes while zoo_view still has its id, so the id alone cannot tell whether the held
    // item is the one that was picked up.
    zoo->remove_item(bench, false, false, false);
    // A new item may take the freed id; the click must not move it.
    Item* other = zoo->add_item(test::edit_bench, 0, 2, 2, false, false);
    ASSERT_NE(other, nullptr);
    aim(14, 12);
    click(14, 12);
    step();
    EXPECT_EQ(zoo_view.move_item_id, 0u);
    EXPECT_EQ(other->x, 2);
    EXPECT_EQ(other->y, 2);
    EXPECT_EQ(zoo_view.undo, nullptr);
}

TEST_F(MoveMode, AHeldUnitThatGoesIsLetGo) {
    test::SmallZoo units{*zoo};
    test::FixtureUnit& animal = units.add_unit(UnitClass::animal, 4, 4);
    zoo_view.move_unit_id = animal.id;
    // The unit is put in hand by writing both fields instead of clicking. The stamp is the unit's
    // serial, which goes with the id to name this one unit.
    zoo_view.move_unit_stamp = animal.serial;
    step();
    EXPECT_EQ(zoo_view.move_unit_id, animal.id) << "held while it lives";
    unit_array.remove(animal.id);
    step();
    EXPECT_EQ(zoo_view.move_unit_id, 0);
    // A drawing frame after the unit is gone must also cope with nothing being held.
    step(true);
}

} // namespace
