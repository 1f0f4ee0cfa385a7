// The boat lake's route tools and the pier removal driven frame by frame over a park with one lake: the
// drag snapped to route tiles, the L turned by Ctrl, the tiles added and charged or removed with their
// undo records, a lake gone in the middle of a drag, and piers sold by a dragged rectangle.
#include "data/park/item_codes.h"
#include "game/economy/economy_constants.h"
#include "tests/view/modes/construction_fixture.h"
#include "view/modes/lake_modes.h"
#include "view/modes/view_modes.h"
#include "world/park/edit/item_edit_undo.h"
#include "world/park/edit/park_editor.h"
#include "world/rides/boat_lake.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// These tests feed mouse and key input to the view frame by frame, then read the result from the
// lake's route slots, the bookings, the shown costs and the undo record. The setup puts one lake
// at (16, 16), and its route tiles lie on multiples of 8 around it. The numbers here are one-based
// positions in the catalogue that the setup builds, so the two lists must keep the same order. The
// pier tests start from the same lake with a finished route and one pier, and they drive the area
// removal mode instead.
enum Entry : int16_t { lake_info = 1, pier_info, bench_info };

class LakeTools : public test::ConstructionFixture {
protected:
    // The catalogue has to exist before the lake is added, because the lake is made from its
    // record. A failed assertion here ends the setup, and the test body is then skipped instead of
    // using a null lake.
    void SetUp() override {
        ConstructionFixture::SetUp();
        load_gameplay(default_view3d, {{"ECONCOST", test::crlf("{ECONCOST}\n[ADDPATH] 25.0\n[BOATTRAC] 40.0\n")},
                                       {"ITEM", test::crlf("{ITEM}\n[BTMinZ] -32.0\n[BTMaxZ] 64.0\n")}});
        test::build_item_catalogue({{"LAKE", 60, item_type_boat_lake, 8, 8, item_player_delete, 0, 400.0f},
                                    {"PIER", 61, item_type_pier, 3, 9, item_player_delete, 0, 50.0f},
                                    {"PARK_BENCH", 2, 3, 1, 1, item_player_delete, 0, 30.0f}});
        item_res.get_item_info(lake_info)->max_inside_count = 8;
        // This is the charge for one route tile, so three tiles come to 120.
        economy_constants.boat_track_cost = 40.0f;
        make_park(48, 48);
        Item* it = zoo->add_item(lake_info, 0, 16, 16, false, false);
        ASSERT_NE(it, nullptr);
        lake = it->as_boat_lake();
        ASSERT_NE(lake, nullptr);
    }
    void TearDown() override {
        // The economy constants outlive the fixture, so the cost goes back to 0 for whatever test
        // runs next.
        economy_constants.boat_track_cost = 0.0f;
        ConstructionFixture::TearDown();
    }
    // Slot by slot, "x,z" of a tile or "-" for an empty slot.
    std::string layout() const {
        std::string out;
        // Slots count from 1, and the count takes in empty slots. A removed tile therefore shows
        // as "-" in its old place and the later ones do not move up.
        for (int32_t k = 1; k <= lake->route_tile_count(false); ++k) {
            const BoatRouteTile* t = lake->route_tile(uint32_t(k));
            if (!out.empty()) out += ' ';
            out += t ? std::to_string(t->x) + "," + std::to_string(t->z) : "-";
        }
        return out;
    }
    // The route round the lake's west side.
    void lay_u() {
        // The first run is the start tile (16, 8) alone. The second goes down the column from (8,
        // 8) to (8, 24) and along to (16, 24), which makes five tiles in all. They are laid on the
        // lake directly and not through the tool, so nothing is booked.
        lake->add_route_run({16, 8, 16, 8}, false);
        lake->add_route_run({8, 8, 16, 24}, false);
        lake->carve_channel();
    }

    BoatLake* lake = nullptr;
};

TEST_F(LakeTools, TheDragIsSnappedToRouteTiles) {
    zoo_view.set_mode(ZOOVIEW_MODE_BOAT_ROUTE, 1);
    // Both ends round down to a multiple of 8: (13, 21) gives (8, 16) and (30, 17) gives (24, 16).
    // The button is not released, so the drag is still open when its corners are read.
    press(13, 21);
    move(30, 17);
    EXPECT_EQ(zoo_view.modes().lake_modes().boat_lake_id, lake->id) << "the zoo's lake is taken";
    EXPECT_EQ(
        std::vector<int16_t>(zoo_view.modes().lake_modes().boat_drag, zoo_view.modes().lake_modes().boat_drag + 4),
        (std::vector<int16_t>{8, 16, 24, 16}));
}

// One way of turning the L, with the slots expected afterwards in the order they were laid.
struct TurnRow {
    const char* name;
    bool ctrl;
    const char* layout;
};

class LakeTurns : public LakeTools, public ::testing::WithParamInterface<TurnRow> {};

// The plain drag goes down the start column and then along: (24, 8), (24, 16), (32, 16). With Ctrl
// the column at x = 32 is laid first and (24, 8) comes last. Either way three tiles are charged.
TEST_P(LakeTurns, CtrlTurnsTheLAtTheEndColumn) {
    zoo_view.set_mode(ZOOVIEW_MODE_BOAT_ROUTE, 1);
    input.modifiers = GetParam().ctrl ? KEYMOD_CONTROL : 0;
    drag(25, 9, 33, 17); // tiles (24, 8) to (32, 16)
    EXPECT_EQ(layout(), GetParam().layout);
    EXPECT_FLOAT_EQ(expenses(10), 3 * 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Turns, LakeTurns,
                         ::testing::Values(TurnRow{"plain", false, "24,8 24,16 32,16"},
                                           TurnRow{"ctrl", true, "32,8 32,16 24,8"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LakeTools, AddedTilesArePaidAndAClosedRouteEndsTheTool) {
    zoo_view.set_mode(ZOOVIEW_MODE_BOAT_ROUTE, 1);
    // The drag runs from right to left, and the slots keep that direction: the start tile (16, 8)
    // comes before (8, 8). Two tiles do not close the route, so the tool stays on.
    drag(17, 9, 9, 9); // the start tile and the corner beside it
    ASSERT_EQ(layout(), "16,8 8,8");
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_BOAT_ROUTE);
    // The first drag has already paid for two tiles. Without clearing both records, the sums below
    // would take in its 80 as well.
    bookings.clear();
    park_side.costs.clear();

    // The cells snap to (8, 16) and (16, 24). The column gives (8, 16) and (8, 24), the row adds
    // (16, 24), and the cost is 3 × 40 = 120.
    drag(9, 17, 17, 25); // down the west side and along to the end tile: 3 tiles
    EXPECT_EQ(layout(), "16,8 8,8 8,16 8,24 16,24");
    EXPECT_TRUE(lake->route_complete);
    EXPECT_FLOAT_EQ(expenses(10), 120.0f);
    // The same 120 is booked a second time for the group, beside the firm's own entry.
    EXPECT_FLOAT_EQ(group_expenses(10), 120.0f);
    ASSERT_EQ(park_side.costs.size(), 1u);
    EXPECT_FLOAT_EQ(park_side.costs[0].amount, 120.0f);
    EXPECT_EQ(park_side.costs[0].x1, 8);
    EXPECT_EQ(park_side.costs[0].z2, 24);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    // The tag tells the kinds of undo record apart: 12 for added tiles here, 13 for removed tiles
    // and 3 for sold piers in the tests below.
    EXPECT_EQ(zoo_view.modes().undo->tag, 12);
    EXPECT_FLOAT_EQ(zoo_view.modes().undo->cost.amount, 120.0f);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

TEST_F(LakeTools, ARefusedOrCancelledReleaseAddsNothing) {
    zoo_view.set_mode(ZOOVIEW_MODE_BOAT_ROUTE, 1);
    // Over the lake itself no tile can be laid.
    drag(17, 17, 17, 17);
    EXPECT_EQ(layout(), "");
    // This drag starts on a tile that could be laid, so what stops it is the right button being
    // down in the frame of the release.
    press(17, 9);
    input.held[BUTTON_RIGHT] = 1;
    release(17, 9);
    input.held[BUTTON_RIGHT] = 0;
    EXPECT_EQ(layout(), "");
    EXPECT_TRUE(bookings.empty());
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    // A first value of -1 means that no drag is open.
    EXPECT_EQ(zoo_view.modes().lake_modes().boat_drag[0], -1);
}

TEST_F(LakeTools, APressOverTheOpenItemPanelStartsNoDrag) {
    zoo_view.set_mode(ZOOVIEW_MODE_BOAT_ROUTE, 1);
    int32_t sx = 0, sy = 0;
    screen_of(17, 9, sx, sy);
    // The panel covers 20 × 20 pixels centred on the point of the press.
    panels.rects[item_detail_panel] = {sx - 10, sy - 10, sx + 10, sy + 10, true};
    press(17, 9);
    EXPECT_EQ(zoo_view.modes().lake_modes().boat_drag[0], -1);
    // The rectangle stays where it was and just the open flag changes, so the second press shows
    // that a closed panel no longer blocks the tool.
    panels.rects[item_detail_panel].open = false;
    press(17, 9);
    EXPECT_EQ(zoo_view.modes().lake_modes().boat_drag[0], 16);
}

TEST_F(LakeTools, RemovedTilesLeaveAnUndoRecordAndNothingRemovedLeavesNone) {
    lay_u();
    zoo_view.set_mode(ZOOVIEW_MODE_BOAT_ROUTE_REMOVE, 1);
    // The tool's lake is set by hand as a pair, its id and its creation stamp, and both must
    // belong to the same lake.
    zoo_view.modes().lake_modes().boat_lake_remove_id = lake->id;
    zoo_view.modes().lake_modes().boat_lake_remove_stamp = lake->created_at;
    // The cell snaps to (32, 32), where the route has no tile. Without this case, an empty undo
    // record left behind by a removal that found nothing would go unnoticed.
    drag(33, 33, 33, 33);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    // The cell snaps to (8, 16), the third slot. It becomes a gap, the route stops being complete
    // and the money is not given back.
    drag(9, 17, 9, 17);
    EXPECT_EQ(layout(), "16,8 8,8 - 8,24 16,24");
    EXPECT_FALSE(lake->route_complete);
    EXPECT_TRUE(bookings.empty());
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 13);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_BOAT_ROUTE_REMOVE);
    // Undoing fills the same third slot again, so the order of the route is what it was.
    zoo_view.modes().undo->undo();
    EXPECT_EQ(layout(), "16,8 8,8 8,16 8,24 16,24");
}

TEST_F(LakeTools, ALakeGoneDuringTheDragEndsIt) {
    for (int8_t mode : {ZOOVIEW_MODE_BOAT_ROUTE, ZOOVIEW_MODE_BOAT_ROUTE_REMOVE}) {
        // A second lake is added for each mode, and the later assertion makes sure that the tool
        // has taken this one and not the fixture's lake.
        Item* it = zoo->add_item(lake_info, 0, 32, 32, false, false);
        ASSERT_NE(it, nullptr) << int(mode);
        zoo_view.set_mode(mode, 1);
        press(17, 9);
        move(25, 9);
        const uint32_t held = mode == ZOOVIEW_MODE_BOAT_ROUTE ? zoo_view.modes().lake_modes().boat_lake_id
                                                              : zoo_view.modes().lake_modes().boat_lake_remove_id;
        ASSERT_EQ(held, it->id) << int(mode);
        // The lake goes between the move and the release, so the release finds a drag whose lake
        // id no longer leads to a lake.
        ParkEditor(*zoo).delete_item(it, nullptr, false);
        release(25, 9);
        const int16_t* drag = mode == ZOOVIEW_MODE_BOAT_ROUTE ? zoo_view.modes().lake_modes().boat_drag
                                                              : zoo_view.modes().lake_modes().boat_remove_drag;
        EXPECT_EQ(drag[0], -1) << int(mode);
        EXPECT_EQ(layout(), "") << "nothing laid for the other lake";
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1); // the leave step finds no lake to unmark
    }
}

// ---- Piers ----

class PierRemoval : public LakeTools {
protected:
    // The route is laid before the pier is joined to the lake, and dock_count confirms the join.
    // The mode is entered last, when the park is ready.
    void SetUp() override {
        LakeTools::SetUp();
        lay_u();
        ASSERT_NE(zoo->add_boat_lake_dock(pier_info, 0, 6, 19, false), nullptr);
        ASSERT_EQ(lake->dock_count(), 1);
        ASSERT_NE(zoo->add_item(bench_info, 0, 10, 30, false, false), nullptr);
        zoo_view.set_mode(ZOOVIEW_MODE_REMOVE_AREA, 1);
    }
    // Both item lists are added up, so a lost item shows whichever list it was in.
    int items() const { return zoo->item_count(0) + zoo->item_count(1); }
};

TEST_F(PierRemoval, ARectangleSellsOnlyThePiers) {
    const int before = items();
    // The drag runs from the high corner to the low one, so the removal must also work with its
    // corners in reverse. The total falls by one, which means that the lake and the bench stay.
    drag(30, 34, 4, 12); // over the lake, its pier and a bench
    EXPECT_EQ(items(), before - 1);
    EXPECT_EQ(lake->dock_count(), 0);
    EXPECT_EQ(zoo->list(list_boat_lakes).count, 1);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 3);
    // Sold for its price less the deductions.
    const std::vector<test::Booking> sale = {{"firm", "move", 1, 0, 50.0f},
                                             {"firm", "expense", 9, 0, 40.0f},
                                             {"group", "move", 1, 0, 50.0f},
                                             {"group", "expense", 9, 0, 40.0f}};
    // The sizes are compared first with an assertion, because the loop below indexes both lists.
    ASSERT_EQ(bookings.size(), sale.size());
    for (size_t i = 0; i < sale.size(); ++i) {
        EXPECT_EQ(bookings[i].who, sale[i].who) << i;
        EXPECT_EQ(bookings[i].what, sale[i].what) << i;
        EXPECT_EQ(bookings[i].a, sale[i].a) << i;
        EXPECT_FLOAT_EQ(bookings[i].amount, sale[i].amount) << i;
    }
    ASSERT_EQ(park_side.costs.size(), 1u);
    // The shown amount is the net of the sale: 50 received less 40 deducted.
    EXPECT_FLOAT_EQ(park_side.costs[0].amount, 10.0f);
    EXPECT_EQ(park_side.costs[0].colour.g, 255);
    // The corners are not sorted for the display: x1 keeps the 30 where the drag began, and z2 the
    // 12 where it ended.
    EXPECT_EQ(park_side.costs[0].x1, 30) << "at the rectangle as dragged";
    EXPECT_EQ(park_side.costs[0].z2, 12);
}

// Three inputs run in a row without a reset between them, and the checks at the end cover them
// together: a click without a drag, a release with the right button down, and a rectangle away
// from the pier.
TEST_F(PierRemoval, NothingHappensWithoutADragOrWithTheRightButtonHeld) {
    const int before = items();
    press(7, 20);
    release(7, 20); // a click on the pier
    press(30, 34);
    move(4, 12);
    input.held[BUTTON_RIGHT] = 1;
    release(4, 12);
    input.held[BUTTON_RIGHT] = 0;
    press(34, 34);
    move(40, 40);
    release(40, 40); // a rectangle over no pier
    EXPECT_EQ(items(), before);
    EXPECT_TRUE(bookings.empty());
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().lake_modes().dock_x1, -1);
}

TEST_F(PierRemoval, ADoubleClickOnTheGroundKeepsAnUnfinishedRectangle) {
    press(30, 34);
    ASSERT_EQ(zoo_view.modes().lake_modes().dock_x1, 30);
    // A left button event with a click count of 2 is put together by hand. The press above has
    // left a rectangle open from x = 30, and the event must not reset it to -1.
    input.event_kind = BUTTON_LEFT;
    input.mouse_event = 1;
    input.buttons[BUTTON_LEFT].click_count = 2;
    frame();
    EXPECT_EQ(zoo_view.modes().lake_modes().dock_x1, 30);
}

} // namespace
