// The terrain tools driven through their input steps on the null device over a flat 16 × 16 park: a stroke
// runs from the frame after the press while the button is held, camera gestures and small jitters are
// ignored, the right click leaves, and the stroke is charged once and undone in one step.
#include "engine/input/input.h"
#include "engine/misc.h"
#include "game/economy/economy_constants.h"
#include "render3d/scene/view3d.h"
#include "tests/view/view_fixture.h"
#include "tests/world/zoo_map_fixture.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/view_modes.h"
#include "view/picking.h"
#include "view/zoo_view.h"
#include "world/park/edit/ground_undo.h"
#include "world/park/zoo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One firm with bookings recorded and a cash the test sets.
class TmCashEconomy : public test::OneFirmEconomy {
public:
    using test::OneFirmEconomy::OneFirmEconomy;
    // The answer stays what the test set: bookings do not lower it, so a stroke can be charged
    // without changing whether the next frame can be paid.
    float group_cash(const Zoo&) override { return cash; }
    float cash = 1000.0f;
};

// Tests steer the view through the global `input`: aim() turns a cell into a mouse position,
// press(), held_frame(), release_frame() and right_click() set up one frame each, and step() runs
// it. The brush, the prices and the input are globals, so SetUp gives them known values and
// TearDown puts them back.
class TerrainModesTest : public test::ViewFixture {
public:
    void SetUp() override {
        ViewFixture::SetUp();
        // The recalculation at a stroke's end reads how far visitors see and how high roads lie.
        load_gameplay(default_view3d, {{"UVISITOR", test::crlf("{UVISITOR}\n[SEANMDIS] 2\n[VUPROADH] 64.0\n"
                                                               "[VLOROADH] 64.0\n[UPROADH] 32.0\n[LOROADH] 32.0\n")}});
        add_terrains();
        zoo_view.init();
        zoo_view.view->set_viewport(nullptr, nullptr, 0, 0, 639, 479);
        zoo = &add_zoo(16, 16);
        zoo->firm_id = 1;
        zoo_view.set_zoo(1);
        // Cells are 32 units wide, so (256, 256) is corner (8, 8), the middle of the 16 × 16 park.
        // The tests press near it, where the ground projects into the viewport.
        Camera c = zoo_view.view->current_camera;
        c.centre = {256.0f, 256.0f, 0.0f};
        c.distance = 900.0f;
        c.pitch = 0.9f;
        zoo_view.view->set_camera(c);
        // Picking works on the drawn ground, so the blocks must be built before the first aimed
        // frame.
        drawing_of(*zoo).draw_terrain(0);
        // Prices that can be worked out by hand: one corner raised by 20 costs 20, and painting n
        // corners costs n / 2.
        economy_constants.terrain_cost = 1.0f;
        economy_constants.terrain_paint_cost = 0.5f;
        terrain_brush = TerrainBrush();
        terrain_brush.size = 2;
        terrain_brush.strength = 0.0f;
        terrain_brush.raise_tool = 1;
    }
    // The mode is left first, since leaving it can also end a stroke that still runs and settle
    // its record; after that the undo records are dropped, and both happen while the view is still
    // initialised.
    void TearDown() override {
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        zoo_view.modes().set_undo(nullptr, 0);
        zoo_view.modes().set_terrain_undo(nullptr);
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        terrain_brush = TerrainBrush();
        economy_constants.terrain_cost = 0.0f;
        economy_constants.terrain_paint_cost = 0.0f;
        // Several tests finish with a button down. A held flag left over here would reach the next
        // test as a stroke or a camera gesture.
        input.held[BUTTON_LEFT] = input.held[BUTTON_RIGHT] = input.held[BUTTON_MIDDLE] = 0;
        ViewFixture::TearDown();
    }

    // Projects the middle of the cell, 32 * x + 16, at its present ground height, so the mouse
    // stays over the same cell after the ground has moved. World positions are given as map x, map
    // z, height. The optional dx shifts the mouse in pixels, after the projection.
    void aim(int x, int z, int dx = 0) {
        int32_t sx = 0, sy = 0;
        const float gx = 32.0f * x + 16.0f, gz = 32.0f * z + 16.0f;
        ASSERT_TRUE(zoo_view.view->project({gx, gz, zoo->ground_height(gx, gz)}, sx, sy, nullptr));
        input.mouse_x = sx + dx, input.mouse_y = sy;
    }
    // The frame of the left press over the cell (the button then held).
    void press(int x, int z) {
        // The aim comes first because the button record copies the mouse position.
        aim(x, z);
        input.mouse_event = 1;
        input.event_kind = BUTTON_LEFT;
        input.buttons[BUTTON_LEFT] = {input.mouse_x, input.mouse_y, 0, 0, 1, 1000, 0};
        input.held[BUTTON_LEFT] = 1;
        step();
    }
    // Posts no mouse event, as step() has cleared the one from the press: a stroke goes on from
    // the held flag alone.
    void held_frame(int x, int z, int dx = 0) {
        aim(x, z, dx);
        input.held[BUTTON_LEFT] = 1;
        step();
    }
    // The stroke's end is likewise seen from the flag dropping; no release event is posted.
    void release_frame() {
        input.held[BUTTON_LEFT] = 0;
        step();
    }
    // The click arrives as an event and a filled button record while held[BUTTON_RIGHT] stays as
    // it was. The record repeats one mouse position in both pairs, so the click has no drag in it.
    void right_click() {
        input.mouse_event = 1;
        input.event_kind = BUTTON_RIGHT + 5;
        input.buttons[BUTTON_RIGHT] = {input.mouse_x, input.mouse_y, input.mouse_x, input.mouse_y, 1, 1000, 1050};
        step();
    }
    // Both calls make up one frame and see the same input, so the event is cleared only after the
    // second. An edit still happens once a frame: a held frame raises by 10, not 20.
    void step() {
        zoo_view.run_mode_step(false);
        zoo_view.run_mode_step(true);
        input.mouse_event = 0;
        input.event_kind = 0;
    }
    // Heights belong to corners, which run from 0 to 16 in a park of 16 cells.
    float h(int x, int z) const { return zoo->corner(x, z)->height; }
    // The drawn ground follows the map (mode 0 merged blocks, -1 plain ones), so that picking does.
    void redraw(int8_t mode) {
        // A single draw_terrain call may leave work over, so it is repeated until it reports none.
        // Tests that write corner heights directly need this before they aim.
        drawing_of(*zoo).invalidate_all(7);
        while (drawing_of(*zoo).draw_terrain(mode)) {}
    }
    // Adds up one kind of the firm's expenses, the one the terrain tools book; other bookings are
    // passed over.
    float expenses() const {
        float sum = 0.0f;
        for (const test::Booking& b : bookings)
            if (b.who == "firm" && b.what == "expense" && b.a == 10) sum += b.amount;
        return sum;
    }

    // The declaration order matters from here to the end of the class: the firm refers to the
    // bookings, the economy to the firm and the scope to the economy. Members are built in this
    // order and destroyed in reverse, so the scope goes before what it installed.
    Zoo* zoo = nullptr;
    std::vector<test::Booking> bookings;
    test::RecordingFirm firm{bookings};
    TmCashEconomy economy{firm};
    test::Installed<EconomySide> economy_scope{economy};
};

// Square brush of 2 × 2 cells round cell (8, 8): it raises the corner in its middle.
TEST_F(TerrainModesTest, AStrokeRaisesWhileHeldFromTheFrameAfterThePress) {
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 1);
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    ParkPicker::square_around(8, 8, 2, x1, z1, x2, z2);
    // The square's bounds are cells with both ends included. Two cells have three corners, x1 to
    // x1 + 2, so x1 + 1 is the middle one and the others lie on the rim.
    const int mx = x1 + 1, mz = z1 + 1;

    press(8, 8);
    EXPECT_EQ(h(mx, mz), 0.0f) << "the press frame changes nothing";
    // The undo record is opened by the first held frame, not by the press.
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    held_frame(8, 8);
    EXPECT_EQ(h(mx, mz), 10.0f);
    const int16_t cx = zoo_view.modes().terrain_modes().cursor_x, cz = zoo_view.modes().terrain_modes().cursor_z;
    held_frame(8, 8, 2); // a jitter of two pixels keeps the cell
    EXPECT_EQ(zoo_view.modes().terrain_modes().cursor_x, cx);
    EXPECT_EQ(zoo_view.modes().terrain_modes().cursor_z, cz);
    EXPECT_EQ(h(mx, mz), 20.0f) << "a held still button keeps raising";
    EXPECT_EQ(expenses(), 0.0f) << "charged only when the stroke ends";
    release_frame();
    EXPECT_EQ(zoo_view.modes().terrain_modes().drag_state, 0);
    // Two held frames of 10 on one corner at a price of 1 make 20.
    EXPECT_FLOAT_EQ(expenses(), 20.0f);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().undo->tag, 1);
    // A single undo takes back both frames, so they share one record.
    zoo_view.modes().undo->undo();
    EXPECT_EQ(h(mx, mz), 0.0f);
}

struct TmGestureCase {
    // Becomes part of the test's name, for which googletest takes only letters, digits and
    // underscores.
    const char* name;
    bool right, middle;
};

class TerrainGestures : public TerrainModesTest, public ::testing::WithParamInterface<TmGestureCase> {};

TEST_P(TerrainGestures, CameraGesturesChangeNothing) {
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 1);
    press(8, 8);
    // The second button goes down after a plain left press and before the first held frame, which
    // would otherwise start the stroke. held_frame() touches the left flag only, so it stays down
    // for both frames.
    input.held[BUTTON_RIGHT] = GetParam().right;
    input.held[BUTTON_MIDDLE] = GetParam().middle;
    held_frame(8, 8);
    held_frame(8, 8);
    // A 2 × 2 square holding cell (8, 8) begins at 7 or 8, so its middle corner lies at 8 or 9;
    // both are checked.
    EXPECT_EQ(h(8, 8), 0.0f);
    EXPECT_EQ(h(9, 9), 0.0f);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerrainGestures,
                         ::testing::Values(TmGestureCase{"left_and_right", true, false},
                                           TmGestureCase{"middle", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TmLeaveCase {
    const char* name;
    int8_t mode;
};

class TerrainLeave : public TerrainModesTest, public ::testing::WithParamInterface<TmLeaveCase> {};

TEST_P(TerrainLeave, ARightClickWithTheLeftButtonUpLeaves) {
    zoo_view.set_mode(GetParam().mode, 1);
    // No press comes before the click, so the left button is up as the test's name requires.
    aim(8, 8);
    right_click();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerrainLeave,
                         ::testing::Values(TmLeaveCase{"height", ZOOVIEW_MODE_TERRAIN_HEIGHT},
                                           TmLeaveCase{"mix", ZOOVIEW_MODE_TERRAIN_MIX},
                                           TmLeaveCase{"pond", ZOOVIEW_MODE_TERRAIN_POND},
                                           TmLeaveCase{"texture", ZOOVIEW_MODE_TERRAIN_TEXTURE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerrainModesTest, AStrokeThatCannotBePaidChangesNothingAndKeepsNoRecord) {
    // The stroke is refused before a corner moves, and a refused stroke must leave neither kind of
    // undo record and book nothing at the release.
    economy.cash = 0.0f;
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 1);
    press(8, 8);
    held_frame(8, 8);
    held_frame(8, 8);
    release_frame();
    EXPECT_EQ(h(8, 8), 0.0f);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().terrain_undo, nullptr);
    EXPECT_EQ(expenses(), 0.0f);
}

TEST_F(TerrainModesTest, AStrokeThatChangedNothingLeavesNoUndoRecord) {
    terrain_brush.size = 1; // a single cell without falloff moves no corner
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 1);
    press(8, 8);
    held_frame(8, 8);
    // The record is opened before it is known whether a corner will move; the release drops it
    // again when none did.
    EXPECT_NE(zoo_view.modes().undo, nullptr) << "the stroke's record while it runs";
    release_frame();
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
}

TEST_F(TerrainModesTest, LeavingTheModeDuringAStrokeThatChangedNothingLeavesNoUndoRecord) {
    terrain_brush.size = 1;
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 1);
    press(8, 8);
    held_frame(8, 8);
    // Makes sure the stroke really runs, as otherwise the change of mode below would have nothing
    // to end.
    ASSERT_EQ(zoo_view.modes().terrain_modes().drag_state, 1);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
}

TEST_F(TerrainModesTest, PondBrushDigsTheBedUnderTheRoundBrush) {
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_POND, 1);
    // Entering the mode changes the shared brush itself; the fixture resets it afterwards.
    EXPECT_EQ(terrain_brush.shape, 2) << "the pond brush is round";
    press(8, 8);
    held_frame(8, 8);
    release_frame();
    EXPECT_LT(h(8, 8), -30.0f);
    EXPECT_GT(expenses(), 0.0f);
}

TEST_F(TerrainModesTest, TexturePaintingRunsWhileHeldAndChargesTheCorners) {
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_TEXTURE, 1);
    zoo_view.modes().terrain_modes().terrain_tool_kind = 1;
    // The ground starts as terrain 1, so painting with 2 can be told from leaving it alone.
    zoo_view.modes().terrain_modes().terrain_tool_item = 2;
    press(8, 8);
    EXPECT_EQ(zoo->corner(8, 8)->terrain_id(), 1) << "the press frame paints nothing";
    held_frame(8, 8);
    EXPECT_EQ(zoo->corner(8, 8)->terrain_id(), 2);
    // The number is read back rather than fixed, since it depends on the brush. The second held
    // frame covers the same corners and must not raise it, so each is paid for once: nine corners
    // would cost 4.5.
    const int16_t painted = zoo_view.modes().terrain_modes().stroke_corner_count;
    EXPECT_GT(painted, 0);
    held_frame(8, 8);
    EXPECT_EQ(zoo_view.modes().terrain_modes().stroke_corner_count, painted) << "painted corners are not counted again";
    release_frame();
    EXPECT_FLOAT_EQ(expenses(), painted * 0.5f);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
}

TEST_F(TerrainModesTest, BorderBrushLaysTheSecondTextureRoundTheFirst) {
    mix_terrain_res.mixes.reset(1);
    // The first terrain of the mix goes under the brush and the second round it; both differ from
    // the ground's terrain 1.
    mix_terrain_res.get(1)->terrains[0] = 2;
    mix_terrain_res.get(1)->terrains[1] = 3;
    terrain_brush.strength = 2.0f;
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_BORDER, 1);
    zoo_view.modes().terrain_modes().terrain_tool_item = 1;
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    ParkPicker::square_around(8, 8, 2, x1, z1, x2, z2);
    press(8, 8);
    held_frame(8, 8);
    release_frame();
    EXPECT_EQ(zoo->corner(x1, z1)->terrain_id(), 2);
    EXPECT_EQ(zoo->corner(x2 + 1, z2 + 1)->terrain_id(), 2);
    // The border is two corners wide: x1 - 2 has the second texture and x1 - 3 keeps the old one.
    // On the far side the square ends at corner x2 + 1, so the border reaches x2 + 3.
    EXPECT_EQ(zoo->corner(x1 - 2, z1)->terrain_id(), 3);
    EXPECT_EQ(zoo->corner(x2 + 3, z2 + 3)->terrain_id(), 3);
    EXPECT_EQ(zoo->corner(x1 - 3, z1)->terrain_id(), 1);
    EXPECT_GT(h(x1 + 1, z1 + 1), 0.0f);
    // The mix table is global, so it is emptied for the tests that follow.
    mix_terrain_res.deinit();
}

TEST_F(TerrainModesTest, SmoothingHalvesASpikeEachHeldFrame) {
    terrain_brush.size = 4;
    zoo->corner(8, 8)->height = 90.0f;
    // The spike was written straight into the map, so the drawn ground has to catch up before the
    // mouse is aimed at it.
    redraw(0);
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_SMOOTH, 1);
    press(8, 8);
    EXPECT_EQ(h(8, 8), 90.0f);
    held_frame(8, 8);
    // The values fit a move half way to the mean of the nine corners round the spike. First the
    // mean is 90 / 9 = 10, giving (90 + 10) / 2 = 50. The eight neighbours then stand at 5, the
    // mean is (50 + 40) / 9 = 10 again, and the next step gives 30.
    EXPECT_FLOAT_EQ(h(8, 8), 50.0f);
    held_frame(8, 8);
    EXPECT_FLOAT_EQ(h(8, 8), 30.0f);
    release_frame();
    EXPECT_GT(expenses(), 0.0f);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    zoo_view.modes().undo->undo();
    EXPECT_EQ(h(8, 8), 90.0f);
}

// ---- Flatten tool ----

class FlattenTool : public TerrainModesTest {
public:
    void SetUp() override {
        TerrainModesTest::SetUp();
        // A slope rising 4 a corner along x.
        for (int x = 0; x <= zoo->width; ++x)
            for (int z = 0; z <= zoo->depth; ++z) zoo->corner(x, z)->height = 4.0f * x;
        // The base SetUp drew flat ground, so the slope must be drawn before a test aims at it.
        redraw(0);
        zoo_view.set_mode(ZOOVIEW_MODE_FLATTEN, 1);
        zoo_view.modes().terrain_modes().terrain_tool_item = 2;
    }
    int16_t texture(int x, int z) const { return zoo->corner(x, z)->terrain_id(); }
};

TEST_F(FlattenTool, AClickWithoutADragLevelsNothing) {
    press(6, 8);
    release_frame();
    // Corner 7 keeps its slope height of 4 * 7 = 28, as no held frame came between press and
    // release.
    EXPECT_EQ(h(7, 8), 28.0f);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
}

TEST_F(FlattenTool, TheSnapToolLevelsToTheHeightProbedWhereTheStrokeBegan) {
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    ParkPicker::square_around(6, 8, 2, x1, z1, x2, z2);
    // If the square covers cells 5 and 6, its corners are 5 to 7 and the height is 4 * 7 = 28.
    const float probed = 4.0f * (x2 + 1); // the highest corner under the brush at the anchor
    press(6, 8);
    held_frame(6, 8);
    // The brush moves up the slope, but the height is not probed again: the ground here comes down
    // to the level of the first cell.
    held_frame(9, 8);
    EXPECT_EQ(zoo_view.modes().terrain_modes().flatten_height, probed);
    ParkPicker::square_around(9, 8, 2, x1, z1, x2, z2);
    // Unlike the height brush, the tool also moves the corners on the square's rim, hence the loop
    // up to x2 + 1.
    for (int x = x1; x <= x2 + 1; ++x) EXPECT_EQ(h(x, 8), probed) << x;
    EXPECT_EQ(texture(x1, z1), 2) << "painted with the chosen texture";
    release_frame();
    EXPECT_GT(expenses(), 0.0f);
    ASSERT_NE(zoo_view.modes().undo, nullptr);
    zoo_view.modes().undo->undo();
    for (int x = 0; x <= zoo->width; ++x) ASSERT_EQ(h(x, 8), 4.0f * x) << "every corner restored";
}

TEST_F(FlattenTool, TheSnapToolCarriesALakeOverItsShore) {
    // Salt water at -10 over cells 3..9, its bed at -40; the slope rises from x = 10.
    for (int x = 3; x <= 9; ++x)
        for (int z = 3; z <= 12; ++z) {
            zoo->cell(x, z)->set_water_kind(water_pool);
            // Water levels are stored with an offset, so a level of -10 is written as
            // zoo_level_offset - 10.
            zoo->cell(x, z)->set_water_level(zoo_level_offset - 10);
        }
    // Only corners with water on all sides belong to the bed. Corner x lies between cells x - 1
    // and x, so cells 3 to 9 give corners 4 to 9; corners 3 and 10 stay on the shore.
    for (int x = 4; x <= 9; ++x)
        for (int z = 4; z <= 12; ++z) zoo->corner(x, z)->height = -40.0f;
    redraw(0);
    press(6, 8);
    held_frame(6, 8);
    held_frame(11, 8);
    // The brush at cell (6, 8) touches bed corners only, so even the highest one is at -40.
    EXPECT_EQ(zoo_view.modes().terrain_modes().flatten_height, -40.0f);
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    ParkPicker::square_around(11, 8, 2, x1, z1, x2, z2);
    EXPECT_EQ(h(x2 + 1, z1), -40.0f);
    // The cells dug out of the dry slope take over the kind and level of the water where the
    // stroke began.
    for (int x = x1; x <= x2; ++x) {
        EXPECT_EQ(zoo->cell(x, z1)->water_kind(), water_pool) << x;
        EXPECT_EQ(zoo->cell(x, z1)->water_level(), zoo_level_offset - 10) << x;
    }
}

TEST_F(FlattenTool, TheDefaultHeightToolLevelsToZeroAndPaintsNothingWithoutATexture) {
    terrain_brush.default_height_tool = 1;
    zoo_view.modes().terrain_modes().flatten_height = 0.0f;
    // A kind of -1 turns painting off, although SetUp has chosen texture 2.
    zoo_view.modes().terrain_modes().flatten_texture_kind = -1;
    redraw(-1); // plain blocks, so that a height edit marks only their heights
    press(9, 8);
    held_frame(9, 8);
    int16_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    ParkPicker::square_around(9, 8, 2, x1, z1, x2, z2);
    EXPECT_EQ(h(x1, z1), 0.0f);
    EXPECT_EQ(h(x2 + 1, z2 + 1), 0.0f);
    EXPECT_EQ(texture(x1, z1), 1);
    EXPECT_EQ(zoo_view.modes().terrain_modes().stroke_corner_count, 0);
    const TerrainBlock* block = drawing_of(*zoo).terrain_block_at(x1, z1);
    ASSERT_NE(block, nullptr);
    // The mask leaves other dirty flags out of the comparison; a texture flag beside the height
    // flag would fail it.
    EXPECT_EQ(block->dirty & (TERRAIN_DIRTY_HEIGHTS | TERRAIN_DIRTY_TEXTURES), TERRAIN_DIRTY_HEIGHTS)
        << "only the heights are rebuilt";
}

TEST_F(FlattenTool, AStrokeWhoseTankIsGoneEnds) {
    Tank& tank = *zoo->tanks.create(zoo->zoo_id);
    tank.x1 = tank.z1 = 4;
    tank.x2 = tank.z2 = 12;
    // The link is made by hand on both sides: the bounds in the tank and its id on each cell from
    // 4 to 12.
    for (int x = 4; x <= 12; ++x)
        for (int z = 4; z <= 12; ++z) zoo->cell(x, z)->set_tank_id(tank.id);
    press(8, 8);
    held_frame(8, 8);
    EXPECT_EQ(zoo_view.modes().terrain_modes().flatten_tank_id, tank.id);
    EXPECT_EQ(zoo_view.modes().terrain_modes().drag_state, 1);
    // The button stays down, so the next frame has to end the stroke because the tank can no
    // longer be found. The reference `tank` is not read after this.
    zoo->tanks.remove(tank.id);
    held_frame(8, 8);
    EXPECT_EQ(zoo_view.modes().terrain_modes().drag_state, 0);
    EXPECT_EQ(zoo_view.modes().terrain_modes().cursor_x, -1);
    EXPECT_EQ(zoo_view.modes().terrain_modes().flatten_tank_id, 0);
}

TEST_F(TerrainModesTest, TheWorldsRectangleEditLevelsTheGround) {
    for (int x = 3; x <= 7; ++x) zoo->corner(x, 5)->height = 40.0f;
    // The edit goes straight to the world, without a mode or input. Cells 3 to 6 have corners 3 to
    // 7, so corner 5 lies inside and is levelled while corner 3 is on the rim.
    EXPECT_GT(side.edit_terrain_rect(*zoo, {3, 3, 6, 6}, 0, 0, 0), 0.0f);
    EXPECT_EQ(h(5, 5), 0.0f);
    EXPECT_EQ(h(3, 5), 40.0f); // the rectangle's border stays
}

} // namespace
