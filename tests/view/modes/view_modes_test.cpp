// The park view's modes: switching with its enter and leave steps, the panels closed in their order, the
// status text, the undo holders and the charge of a terrain stroke.
#include "view/modes/view_modes.h"

#include "data/game_side.h"
#include "engine/error_reporter.h"
#include "game/economy/economy_constants.h"
#include "render3d/scene/light.h"
#include "render3d/scene/plane.h"
#include "render3d/scene/scene.h"
#include "tests/support/data/item_catalogue.h"
#include "tests/view/view_fixture.h"
#include "view/modes/build_modes.h"
#include "view/modes/look_modes.h"
#include "view/modes/map_designer_modes.h"
#include "view/modes/move_mode.h"
#include "view/modes/tank_modes.h"
#include "view/modes/terrain_modes.h"
#include "view/view_panels.h"
#include "view/zoo_view.h"
#include "world/economy_side.h"
#include "world/park/edit/zoo_undo.h"
#include "world/park/zoo_item_services.h"
#include "world/park_view_side.h"
#include "world/regions/tank.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Runs the view's modes against recorders in place of the park's money and the cost display, then
// reads back what they left. The main fixture installs a fake economy whose firm and group write
// their expenses to one shared log, and a view side that keeps the cells, amounts and colour of
// the costs shown. Tests that need a park call shown_zoo() before switching modes, and terrain
// strokes are set up by writing their fields rather than by moving ground. Two derived fixtures
// add a small item catalogue to check what the move tool gives back when it lets go, and the panel
// tests at the end need neither view nor park.
struct Expense {
    std::string who;
    int category;
    float amount;
};

// Asset moves and income are dropped, so the size of the log counts expenses and nothing else.
class LoggedAccounts : public ZooAccounts {
public:
    LoggedAccounts(std::vector<Expense>& log, const char* who) : log(log), who(who) {}
    void move_asset(int, int, float) override {}
    void add_expense(int category, float amount) override { log.push_back({who, category, amount}); }
    void add_income(int, float) override {}

private:
    // A reference to the fixture's log, so bookings of the firm and of its group stay in the order
    // in which they were made.
    std::vector<Expense>& log;
    const char* who;
};

// The firm is itself a set of accounts and hands out a second set as its group. Both write to the
// same log under different names, so a charge booked on both sides shows up as two entries.
class LoggedFirm : public ZooFirm {
public:
    explicit LoggedFirm(std::vector<Expense>& log) : own(log, "firm"), group_accounts(log, "group") {}
    void move_asset(int from, int to, float amount) override { own.move_asset(from, to, amount); }
    void add_expense(int category, float amount) override { own.add_expense(category, amount); }
    void add_income(int category, float amount) override { own.add_income(category, amount); }
    ZooAccounts* group() override { return &group_accounts; }

private:
    LoggedAccounts own;
    LoggedAccounts group_accounts;
};

// One firm (id 1) whose group holds `cash`.
class FakeEconomy : public EconomySide {
public:
    explicit FakeEconomy(ZooFirm& firm) : only(firm) {}
    // An unknown id gives null. shown_zoo() sets the park's firm_id to 1 so that this lookup
    // succeeds.
    ZooFirm* firm(uint16_t id) override { return id == 1 ? &only : nullptr; }
    float group_cash(const Zoo&) override { return cash; }
    // Enough to pay the 20.0 of the usual test stroke in full. The charge tests lower it to reach
    // the cap.
    float cash = 1000.0f;

private:
    ZooFirm& only;
};

// Areas and amounts grow together, one pair per call, while the colour is kept for the last call
// alone.
class CostShown : public ParkViewSide {
public:
    void show_cost(CellRect area, float amount, CostColour colour, uint8_t, float) override {
        shown.push_back(area);
        amounts.push_back(amount);
        // Blue is not looked at: full red without green counts as red.
        red = colour.r == 255 && colour.g == 0;
    }
    std::vector<CellRect> shown;
    std::vector<float> amounts;
    bool red = false;
};

// Panels that close when asked and record the order.
class ClosingPanels : public ViewPanels {
public:
    bool is_open(ViewPanel panel) override { return open.count(panel) != 0; }
    void close(ViewPanel panel) override {
        // Logged without asking whether the panel was open, so a close call on a shut panel is
        // seen too. The last test depends on this for the note panels.
        closed.push_back(panel);
        // The panel must stop being open here, or a second close_park_panels() would find it
        // again.
        open.erase(panel);
    }
    std::set<ViewPanel> open;
    std::vector<ViewPanel> closed;
};

class ViewModesTest : public test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        zoo_view.init();
        // With these prices a stroke of 4.0 height costs 4.0 * 5.0 = 20.0. The constants are
        // global, so TearDown puts the defaults back.
        economy_constants.terrain_cost = 5.0f;
        economy_constants.terrain_paint_cost = 2.0f;
    }
    void TearDown() override {
        // The view is shut down before the base fixture takes its own parts away.
        zoo_view.deinit();
        zoo_view.zoo_id = 0;
        economy_constants = EconomyConstants();
        ViewFixture::TearDown();
    }
    // The park has 16 * 16 = 256 cells, the size the cell buffers are compared with. set_zoo(1)
    // names the park by a fixed id, so this is meant to be called once in a test.
    Zoo& shown_zoo() {
        Zoo& zoo = add_zoo(16, 16);
        zoo.firm_id = 1;
        zoo_view.set_zoo(1);
        return zoo;
    }
    // A stroke over cells (2, 3)..(4, 5) that moved `amount` of height and painted no corner.
    static void open_stroke(float amount) {
        // No ground is changed: the end of a stroke is tested from these totals alone. The
        // rectangle includes both of its corners.
        zoo_view.modes().terrain_modes().edit_min_x = 2;
        zoo_view.modes().terrain_modes().edit_min_y = 3;
        zoo_view.modes().terrain_modes().edit_max_x = 4;
        zoo_view.modes().terrain_modes().edit_max_y = 5;
        zoo_view.modes().terrain_modes().stroke_amount = amount;
        // Without painted corners terrain_paint_cost adds nothing, and the charge depends on the
        // height alone.
        zoo_view.modes().terrain_modes().stroke_corner_count = 0;
    }

    // The order of these members matters. Firm takes the log, economy takes the firm, and the
    // installers come after the objects they install, so on destruction each installer goes before
    // its object.
    std::vector<Expense> log;
    LoggedFirm firm{log};
    FakeEconomy economy{firm};
    test::Installed<EconomySide> installed_economy{economy};
    CostShown costs;
    test::Installed<ParkViewSide> installed_costs{costs};
};

TEST_F(ViewModesTest, SkipIfSameKeepsTheModeAndZeroReentersIt) {
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ITEM);
    EXPECT_EQ(zoo_view.prev_mode, ZOOVIEW_MODE_DEFAULT);
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 1);
    // prev_mode is the witness: had the second call entered the mode again, it would now be
    // ZOOVIEW_MODE_PLACE_ITEM, as it is after the call with 0 below.
    EXPECT_EQ(zoo_view.prev_mode, ZOOVIEW_MODE_DEFAULT);
    zoo_view.set_mode(ZOOVIEW_MODE_PLACE_ITEM, 0);
    EXPECT_EQ(zoo_view.prev_mode, ZOOVIEW_MODE_PLACE_ITEM);
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_PLACE_ITEM);
}

TEST_F(ViewModesTest, FenceAndSegmentLineStartWithAnUnsetDragButOnlyTheFenceHasACellBuffer) {
    shown_zoo();
    BuildModes& fence = zoo_view.modes().build_modes();
    MapDesignerModes& segment = zoo_view.modes().map_designer_modes();
    struct Row {
        int8_t mode;
        size_t buffer;
    };
    for (Row r : {Row{ZOOVIEW_MODE_FENCE, 256u}, Row{ZOOVIEW_MODE_SEGMENT_LINE, 0u}}) {
        const bool is_fence = r.mode == ZOOVIEW_MODE_FENCE;
        // Both tools keep drag ends of the same names, but in separate objects, so the row's mode
        // decides which four are watched.
        int16_t* drag[4] = {
            is_fence ? &fence.fence_x0 : &segment.fence_x0, is_fence ? &fence.fence_z0 : &segment.fence_z0,
            is_fence ? &fence.fence_x1 : &segment.fence_x1, is_fence ? &fence.fence_z1 : &segment.fence_z1};
        // Any value but -1 will do. It proves that entering the mode resets the ends, rather than
        // finding them unset already.
        for (int16_t* end : drag) *end = 7;
        zoo_view.set_mode(r.mode, 1);
        EXPECT_EQ(*drag[0], -1);
        EXPECT_EQ(*drag[3], -1);
        // The fence's buffer is read in both rows: 256 entries for the fence, and still none after
        // entering the segment line.
        EXPECT_EQ(fence.fence_cell_state.size(), r.buffer) << int(r.mode);
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        EXPECT_TRUE(fence.fence_cell_state.empty());
    }
    zoo_view.set_mode(ZOOVIEW_MODE_WALL, 1);
    // The wall tool has a cell buffer and drag ends of its own, kept with the tank modes.
    EXPECT_EQ(zoo_view.modes().tank_modes().wall_cell_state.size(), 256u);
    EXPECT_EQ(zoo_view.modes().tank_modes().wall_x0, -1);
}

TEST_F(ViewModesTest, TheCellKindModeGivesTheGridBackAsItFoundIt) {
    // Starting from both states tells restoring apart from switching off: with 2 at the start, a
    // leave step that simply cleared the bit would fail.
    for (uint8_t flags : {uint8_t(0), uint8_t(2)}) {
        zoo_view.view_flags = flags;
        zoo_view.set_mode(ZOOVIEW_MODE_CELL_KIND, 1);
        EXPECT_EQ(zoo_view.view_flags & 2, 2);
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        EXPECT_EQ(zoo_view.view_flags, flags);
    }
    // The outside-area mode turns the grid on and keeps it on.
    zoo_view.view_flags2 = 0xFF;
    zoo_view.set_mode(ZOOVIEW_MODE_OUTSIDE_AREA, 1);
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    EXPECT_EQ(zoo_view.view_flags & 2, 2);
    // 0xC9 already contains 0x08, so the expected value is 0xC9: out of 0xFF the bits 0x36 have
    // been cleared.
    EXPECT_EQ(zoo_view.view_flags2, 0xC9 | 0x08);
}

TEST_F(ViewModesTest, TheLightShowRestoresExactlyTheLightsThatWereOn) {
    shown_zoo();
    Scene& scene = *zoo_view.park_scene();
    Light* on = scene.add_light();
    Light* off = scene.add_light();
    on->enabled = 1;
    off->enabled = 0;
    Sector* sector = scene.get_sector(1);
    ASSERT_NE(sector, nullptr);
    Light* sector_light = sector->add_light();
    sector_light->enabled = 1;
    // Counted before the show begins, so that a light the show leaves behind would appear as a
    // surplus.
    const int32_t own = scene.light_count();

    zoo_view.set_mode(ZOOVIEW_MODE_LIGHT_SHOW, 1);
    // The two are `on` and the sector's light. `off` was dark already and is not saved.
    EXPECT_EQ(zoo_view.modes().look_modes().saved_light_count, 2);
    EXPECT_EQ(on->enabled, 0);
    EXPECT_EQ(sector_light->enabled, 0);
    scene.add_light()->enabled = 1; // a light of the show

    // Entering again first gives back, then saves the same lights again.
    zoo_view.set_mode(ZOOVIEW_MODE_LIGHT_SHOW, 0);
    EXPECT_EQ(scene.light_count(), own);
    // Saving before giving back would find both lights still dark and lose them from the list, so
    // the count of 2 also checks the order of the two steps.
    EXPECT_EQ(zoo_view.modes().look_modes().saved_light_count, 2);
    EXPECT_EQ(on->enabled, 0);

    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    EXPECT_EQ(on->enabled, 1);
    // A leave step that simply switched on all lights would fail here.
    EXPECT_EQ(off->enabled, 0);
    EXPECT_EQ(sector_light->enabled, 1);
    EXPECT_EQ(scene.light_count(), own);
    EXPECT_TRUE(zoo_view.modes().look_modes().saved_lights.empty());
    EXPECT_EQ(zoo_view.modes().look_modes().saved_light_count, 0);
}

TEST_F(ViewModesTest, TheLightShowEndsWhenTheParkSceneGoes) {
    Zoo& zoo = shown_zoo();
    // A lit light gives the show something to save, so the empty list at the end means that it was
    // dropped.
    zoo_view.park_scene()->add_light()->enabled = 1;
    zoo_view.set_mode(ZOOVIEW_MODE_LIGHT_SHOW, 1);
    // No mode change is asked for: taking the park down must itself bring the view back to the
    // default mode.
    zoo.deinit();
    EXPECT_EQ(zoo_view.mode, ZOOVIEW_MODE_DEFAULT);
    EXPECT_TRUE(zoo_view.modes().look_modes().saved_lights.empty());
}

TEST_F(ViewModesTest, ModesOutsideTheTableRunNoStep) {
    shown_zoo();
    // A negative number and 17 are among them, so a plain upper bound on the mode would not be
    // enough.
    for (int8_t m : {int8_t(41), int8_t(42), int8_t(-3), int8_t(17)}) {
        zoo_view.view_flags = 0;
        zoo_view.set_mode(m, 1);
        zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
        // The flags and the log are the traces looked for: a step that raised the grid would set a
        // flag, and one that ended a stroke with a cost would book an expense.
        EXPECT_EQ(zoo_view.view_flags, 0) << int(m);
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(ViewModesTest, EnteringATerrainToolStartsAnEmptyStroke) {
    terrain_brush.shape = 1;
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_POND, 1);
    EXPECT_EQ(terrain_brush.shape, 2);
    // The rectangle starts inside out, with its minimum far above its maximum. The first cell
    // widened into it then becomes both ends, without a separate flag for an empty stroke.
    EXPECT_EQ(zoo_view.modes().terrain_modes().edit_min_x, 9999);
    EXPECT_EQ(zoo_view.modes().terrain_modes().edit_max_y, -9999);
    EXPECT_FLOAT_EQ(zoo_view.modes().terrain_modes().height_step, 10.0f);
    EXPECT_EQ(zoo_view.modes().terrain_modes().cursor_x, -1);
    zoo_view.set_mode(ZOOVIEW_MODE_FLATTEN, 1);
    EXPECT_FLOAT_EQ(zoo_view.modes().terrain_modes().flatten_height, 548.0f);
    EXPECT_EQ(zoo_view.modes().terrain_modes().flatten_texture_kind, 1);
}

TEST_F(ViewModesTest, LeavingATerrainModeMidStrokeChargesIt) {
    Zoo& zoo = shown_zoo();
    zoo_view.set_mode(ZOOVIEW_MODE_TERRAIN_HEIGHT, 1);
    open_stroke(4.0f);
    // Nothing ends the stroke by hand. The leave step does it, or work done before switching tools
    // would be free.
    zoo_view.set_mode(ZOOVIEW_MODE_DEFAULT, 1);
    // This is one charge, not two: 20.0 is booked on the firm and the same sum on its group, in
    // that order.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].who, "firm");
    EXPECT_EQ(log[1].who, "group");
    EXPECT_EQ(log[1].category, 10);
    EXPECT_FLOAT_EQ(log[1].amount, 20.0f);
    ASSERT_EQ(costs.amounts.size(), 1u);
    EXPECT_TRUE(costs.red);
    EXPECT_EQ(costs.shown[0].x1, 2);
    EXPECT_EQ(costs.shown[0].z2, 5);
    // The next stroke starts empty.
    EXPECT_EQ(zoo_view.modes().terrain_modes().edit_min_x, zoo.width);
    // With a park shown the empty rectangle uses the park's width and -1, which is inside out just
    // as 9999 and -9999 are.
    EXPECT_EQ(zoo_view.modes().terrain_modes().edit_max_x, -1);
    // Were the amount kept, the next end of a stroke would charge the same height again.
    EXPECT_FLOAT_EQ(zoo_view.modes().terrain_modes().stroke_amount, 0.0f);
}

TEST_F(ViewModesTest, AChargedStrokeLeavesItsRefundAndItsCellsInTheHeldRecord) {
    // A record that keeps the cells it is given.
    class AreaUndo : public ZooUndo {
    public:
        AreaUndo() : ZooUndo(1) {}
        void undo() override {}
        void set_area(const CellRect& r) override {
            area = r;
            ++areas;
        }
        CellRect area{};
        int areas = 0;
    };
    Zoo& zoo = shown_zoo();
    // The holder takes the record over, and this pointer serves for reading it afterwards. The
    // test does not delete it.
    auto* record = new AreaUndo;
    zoo_view.modes().set_undo(record, 0);
    open_stroke(0.0f);
    zoo_view.modes().terrain_modes().end_terrain_stroke(zoo, false);
    EXPECT_EQ(record->areas, 0) << "a stroke that cost nothing leaves the record alone";
    open_stroke(4.0f);
    zoo_view.modes().terrain_modes().end_terrain_stroke(zoo, false);
    ASSERT_EQ(record->areas, 1);
    EXPECT_EQ(record->area.x1, 2);
    EXPECT_EQ(record->area.z1, 3);
    EXPECT_EQ(record->area.x2, 4);
    EXPECT_EQ(record->area.z2, 5);
    // The same category the expense was booked under, so that the refund can go back to where the
    // charge was made.
    EXPECT_EQ(record->cost.expense_category, 10u);
    EXPECT_FLOAT_EQ(record->cost.amount, 20.0f);
    // Green for the refund, where the charge itself is shown in red.
    EXPECT_EQ(record->cost.colour, 0xFF00FF00u);
}

struct ChargeCase {
    // Becomes part of the test's name, so it may hold letters, digits and underscores but no
    // spaces.
    const char* name;
    float amount; // height moved, at 5.0 a unit
    float cash;
    float charged; // 0: nothing booked
};

class StrokeCharge : public ViewModesTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(StrokeCharge, IsTheCostCappedByTheCashAndNeverNegative) {
    const ChargeCase& c = GetParam();
    Zoo& zoo = shown_zoo();
    economy.cash = c.cash;
    int deleted = 0;
    // This goes into the terrain holder, not the ordinary one used above: the end of a stroke must
    // write its cost there as well.
    zoo_view.modes().set_terrain_undo(new test::CountedUndo(deleted));
    open_stroke(c.amount);
    zoo_view.modes().terrain_modes().end_terrain_stroke(zoo, false);
    // Without a charge there is no booking, no cost on screen and no refund. The early return
    // keeps such rows from the check for two log entries.
    if (c.charged == 0.0f) {
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(costs.amounts.empty());
        EXPECT_FLOAT_EQ(zoo_view.modes().terrain_undo->cost.amount, 0.0f);
        return;
    }
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FLOAT_EQ(log[0].amount, c.charged);
    EXPECT_FLOAT_EQ(log[1].amount, c.charged);
    // The refund equals what was paid, not the full price. For 4.0 of height with 12.0 in cash it
    // is 12.0 and not 20.0, or undoing would earn money.
    EXPECT_FLOAT_EQ(zoo_view.modes().terrain_undo->cost.amount, c.charged);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrokeCharge,
                         ::testing::Values(ChargeCase{"below_one_unit_charges_one", 0.06f, 1000.0f, 1.0f},
                                           ChargeCase{"nothing_moved_charges_nothing", 0.0f, 1000.0f, 0.0f},
                                           ChargeCase{"group_in_debt_pays_nothing", 4.0f, -500.0f, 0.0f},
                                           ChargeCase{"short_of_cash_pays_its_cash", 4.0f, 12.0f, 12.0f},
                                           ChargeCase{"full_price", 4.0f, 1000.0f, 20.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewModesTest, StatusTextIsWrittenOnlyInsideAModeStepAndCutAt800) {
    zoo_view.modes().set_status_text("outside");
    EXPECT_STREQ(zoo_view.modes().status_text, "");
    // Set by hand in place of running a real mode step, and cleared again below to test the
    // refusal.
    zoo_view.modes().in_mode_step = 1;
    const std::string long_text(900, 'x');
    zoo_view.modes().set_status_text(long_text.c_str());
    // A text that is too long is cut, not refused: the first 800 of the 900 characters remain.
    EXPECT_EQ(std::string(zoo_view.modes().status_text), long_text.substr(0, 800));
    // The percent sign must come through unchanged, so the text is not to be used as a format
    // string.
    zoo_view.modes().set_status_text("Feed %s now");
    EXPECT_STREQ(zoo_view.modes().status_text, "Feed %s now");
    zoo_view.modes().in_mode_step = 0;
    zoo_view.modes().set_status_text("later");
    // A write outside a step leaves the old text standing and does not clear it.
    EXPECT_STREQ(zoo_view.modes().status_text, "Feed %s now");
}

TEST_F(ViewModesTest, AReplacedUndoRecordIsDestroyedAndLeaveDropsBoth) {
    int deleted = 0;
    auto* first = new test::CountedUndo(deleted);
    zoo_view.modes().set_undo(first, 7);
    EXPECT_EQ(first->tag, 7);
    zoo_view.modes().set_undo(new test::CountedUndo(deleted), 0);
    EXPECT_EQ(deleted, 1);
    // The two holders are independent: filling this one must not destroy the record in the other.
    // One record is gone so far, and leave() drops the remaining two, which makes 3.
    zoo_view.modes().set_terrain_undo(new test::CountedUndo(deleted));
    zoo_view.leave();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().terrain_undo, nullptr);
}

TEST_F(ViewModesTest, TerrainModesAreTheHeightToolsOnly) {
    // 5 is left out although it lies between terrain modes, so the check cannot be a plain range.
    std::set<int> terrain = {1, 2, 3, 4, 6, 7};
    for (int m = 0; m <= 41; ++m) {
        // Written directly, without set_mode(), so no enter or leave step runs for these numbers.
        zoo_view.mode = int8_t(m);
        EXPECT_EQ(ViewModes::is_terrain_mode(zoo_view.mode), terrain.count(m) != 0) << m;
    }
    // No mode was really entered, so the number is put back by hand before TearDown.
    zoo_view.mode = 0;
}

// A tank's walls ghosted by the move tool, beside a bench that is ghosted for another reason.
class TankHighlight : public ViewModesTest {
protected:
    void SetUp() override {
        ViewModesTest::SetUp();
        test::ItemCatalogueBuilder catalogue(320, 1, item_type_ground);
        catalogue.item(1, "TANK_WALL_A", 5, 193, 1, 1);
    }
    void TearDown() override {
        // The highlight is let go while the items it refers to by id still exist. The items go
        // next, and the catalogue that describes them goes last.
        zoo_view.modes().move_mode().clear_highlight();
        item_array.clear();
        item_res.deinit();
        ViewModesTest::TearDown();
    }
    // An item whose actor draws a mesh of its own colour `own`, ghosted translucent.
    static Item& ghosted(Zoo& zoo, int x, int z, Colour own) {
        Item& item = add_item(zoo, 1, 0, x, z);
        // The actor is expected to exist after this call, and the lines below give it its mesh.
        zoo_view.pre_render_item();
        EXPECT_NE(item.actor, nullptr);
        item.actor->mesh = new plane(VERTEX_STANDARD, 0); // the actor owns it
        item.actor->mesh->add_materials(1);
        item.actor->mesh->set_colour(own);
        // The item now shows both signs of a ghost, a translucent actor and a mesh colour with
        // alpha 90. Clearing the highlight has to undo both.
        item.actor->set_translucent(1);
        return item;
    }
};

TEST_F(TankHighlight, ClearingTheHighlightOfAPickedUpTankGivesItsWallsTheirColourBack) {
    Zoo& zoo = shown_zoo();
    Tank* tank = zoo.tanks.create(1);
    ASSERT_NE(tank, nullptr);
    // The tank's one cell lies between its two walls, at x 5 and x 7 in the same row.
    zoo.cell(6, 6)->set_tank_id(tank->id);
    Item& glass = ghosted(zoo, 5, 6, {255, 255, 255, 90});
    Item& tinted = ghosted(zoo, 7, 6, {120, 200, 255, 90});
    // The same colour and ghosting as `glass`, but in no tank, so a clearing that went over all
    // translucent items would be caught.
    Item& other = ghosted(zoo, 12, 12, {255, 255, 255, 90});
    tank->add_wall_item(glass.id);
    tank->add_wall_item(tinted.id);
    zoo_view.modes().move_mode().move_item_id = glass.id;
    // The move position is the tank's own cell, while the held item is one of its walls.
    zoo_view.modes().move_mode().move_x = 6;
    zoo_view.modes().move_mode().move_z = 6;
    WorldObject* preview = new WorldObject;
    // The list takes the address of the pointer. Afterwards the test asks that the list is empty
    // and does not touch the preview again.
    zoo_view.modes().move_mode().move_tank_previews.add(&preview);
    zoo_view.modes().move_mode().clear_highlight();

    for (Item* wall : {&glass, &tinted}) {
        EXPECT_EQ(wall->actor->translucency, 0u) << wall->id;
        // The alpha goes from 90 back to 255. The red of 120 checked below shows that the rest of
        // the colour is not replaced by white.
        EXPECT_EQ(wall->actor->mesh->get_colour().a, 255) << wall->id;
    }
    EXPECT_EQ(tinted.actor->mesh->get_colour().r, 120) << "a coloured wall keeps its colour, opaque";
    EXPECT_EQ(other.actor->translucency, 1u) << "an item of no tank is left alone";
    EXPECT_EQ(zoo_view.modes().move_mode().move_item_id, 0u);
    EXPECT_EQ(zoo_view.modes().move_mode().move_tank_previews.count, 0);
}

// An item with water of its own, lifted by the move tool's pick-up and let go again.
class MovedItemGround : public ViewModesTest {
protected:
    void SetUp() override {
        ViewModesTest::SetUp();
        // The recalculation after the water reads how far visitors see and how high roads lie.
        load_gameplay(default_view3d, {{"UVISITOR", test::crlf("{UVISITOR}\n[SEANMDIS] 2\n[VUPROADH] 64.0\n"
                                                               "[VLOROADH] 64.0\n[UPROADH] 32.0\n[LOROADH] 32.0\n")}});
        test::ItemCatalogueBuilder catalogue(320, 1, item_type_ground);
        ItemInfo& fountain = catalogue.item(1, "FOUNTAIN", 6, 10, 3, 3);
        ItemCellList& water = fountain.water_list;
        water.given = 1;
        water.level = 10.0f;
        water.count = 1;
        water.cells = static_cast<ItemCell*>(engine_alloc(sizeof(ItemCell)));
        // The cell is an offset from the item's corner: for the fountain placed at (5, 5) the
        // water lies at (5 + 1, 5 + 1) = (6, 6), the cell the test reads.
        water.cells[0] = ItemCell{1.0f, 1.0f, 0.0f};
    }
    void TearDown() override {
        // Letting go can put water back, which needs the item and its catalogue entry, so it comes
        // before both are cleared.
        zoo_view.modes().move_mode().clear_highlight();
        item_array.clear();
        clear_item_map_parts();
        item_res.deinit();
        ViewModesTest::TearDown();
    }
    // Takes away the water the item brought, by handing its own list, position and id to
    // add_item_water() with the last argument true. The test checks right afterwards that the cell
    // is dry.
    static void lift_water(Zoo& zoo, const Item& item) {
        const ItemCellList& w = item.info()->water_list;
        zoo.add_item_water(item.x, item.y, item.orientation, item.x2 - item.x, item.y2 - item.y, w.count, w.cells,
                           w.level, item.id, true);
    }
};

TEST_F(MovedItemGround, LettingGoOfALiftedItemBringsItsWaterBackOnce) {
    Zoo& zoo = shown_zoo();
    Item* fountain = zoo.add_item(1, 0, 5, 5, false, false);
    ASSERT_NE(fountain, nullptr);
    const uint16_t level = zoo.cell(6, 6)->water_level();
    // The level alone would not reveal a second surface laid over the first, so the number of
    // surfaces is compared too.
    const int32_t surfaces = zoo.list(list_water_surfaces).count;
    // Without water to begin with, the comparisons below would hold even if nothing were restored.
    ASSERT_NE(level, zoo_no_water_level);
    lift_water(zoo, *fountain);
    ASSERT_EQ(zoo.cell(6, 6)->water_level(), zoo_no_water_level);

    zoo_view.modes().move_mode().move_item_id = fountain->id;
    // Id and stamp together name the held item, and both must match for its water to come back.
    zoo_view.modes().move_mode().move_item_stamp = fountain->created_at;
    zoo_view.modes().move_mode().clear_highlight();
    EXPECT_EQ(zoo.cell(6, 6)->water_level(), level);
    EXPECT_EQ(zoo.list(list_water_surfaces).count, surfaces);
    // Held again without lifting (the move tool's own pick-up): letting go adds no second surface.
    zoo_view.modes().move_mode().move_item_id = fountain->id;
    zoo_view.modes().move_mode().move_item_stamp = fountain->created_at;
    zoo_view.modes().move_mode().clear_highlight();
    EXPECT_EQ(zoo.list(list_water_surfaces).count, surfaces);
    // A held id that names another item now (another stamp) restores nothing.
    lift_water(zoo, *fountain);
    zoo_view.modes().move_mode().move_item_id = fountain->id;
    // One more than the real stamp stands for another item that has taken over the same id.
    zoo_view.modes().move_mode().move_item_stamp = fountain->created_at + 1;
    zoo_view.modes().move_mode().clear_highlight();
    EXPECT_EQ(zoo.cell(6, 6)->water_level(), zoo_no_water_level);
}

class ClosePanels : public ::testing::Test {
protected:
    ClosingPanels panels;
    test::Installed<ViewPanels> installed{panels};
};

TEST_F(ClosePanels, OnlyFirstClosesThePopupAloneWhenItIsOpen) {
    panels.open = {popup_box, staff_panel};
    // The popup goes first and the staff panel stays. With the popup gone the next call closes the
    // staff panel, and the third finds nothing and returns 0.
    EXPECT_EQ(close_park_panels(1, 0), 1);
    EXPECT_EQ(panels.closed, std::vector<ViewPanel>{popup_box});
    EXPECT_EQ(close_park_panels(1, 0), 1);
    EXPECT_EQ(panels.closed.back(), staff_panel);
    EXPECT_EQ(close_park_panels(1, 0), 0);
}

TEST_F(ClosePanels, EverythingOpenClosesInOrderAndTheNotesAreNotCounted) {
    panels.open = {option_menu, input_box, animal_panel_box, mini_map, note_goal_panel};
    // Five panels are open, but note_goal_panel is not counted, which leaves 4.
    EXPECT_EQ(close_park_panels(0, 1), 4);
    // Seven closings are logged for five open panels: all three note panels are told to close,
    // although two of them were not open. The option menu comes after the other counted panels.
    EXPECT_EQ(panels.closed, (std::vector<ViewPanel>{input_box, animal_panel_box, mini_map, option_menu,
                                                     note_preference_panel, note_consultant_panel, note_goal_panel}));
}

} // namespace
