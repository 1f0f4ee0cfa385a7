// The park view's hot keys: the panel keys over the key and the game's state, the information centre's
// pages with their lock, Esc, the grid key, the undo key out of the route modes, and the quick save and
// quick load through the game's save slots.
#include "game/app/panel_steps.h"
#include "game/economy/economy_constants.h"
#include "tests/game/save/save_fixture.h"
#include "tests/view/modes/default_mode_fixture.h"
#include "view/modes/terrain_modes.h"
#include "view/modes/view_modes.h"
#include "view/view_panels.h"
#include "world/economy_side.h"
#include "world/park/edit/ground_undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t ctrl = 0x0004, shift = 0x0001;
// Key codes of the keyboard.
constexpr int32_t code_esc = 1, code_s = 31, code_l = 38, code_z = 44, code_g = 34, code_h = 35, code_a = 30;
constexpr int32_t code_space = 57, code_f1 = 59, code_f2 = 60, code_f5 = 63, code_f6 = 64, code_f8 = 66;

// Each press is one separate pass of the key step, and the panels log what that pass asked of
// them. Tests compare the joined log, so it shows both what happened and in which order.
class HotKeys : public test::DefaultModeFixture {
protected:
    // The scenario level and the view flags are global state that the tests write directly, so
    // they go back to zero before the base fixture is taken down.
    void TearDown() override {
        game.scenario_level = 0;
        zoo_view.view_flags = 0;
        DefaultModeFixture::TearDown();
    }
    // One pass of the key step with this key under the modifiers.
    void press(int32_t code, uint16_t modifiers = 0) {
        // Input from an earlier press is dropped first, so a test may press several keys in a row
        // and each pass sees just its own key and modifiers.
        clear_input();
        hold(modifiers);
        key(code);
        EXPECT_EQ(zoo_view.modes().hot_keys(), 0);
    }
};

// One row of the table below. Rows are filled by position, so a new field belongs at the end or
// every row shifts. Trailing fields may be left out, and an empty expected text means the key must
// not touch the panels.
struct KeyCase {
    const char* name;
    int32_t code;
    uint16_t modifiers = 0;
    int tutorial = 0;
    uint16_t scenario = 0;
    std::vector<ViewPanel> open = {};
    // The report showing when the key is pressed; a report key compares both numbers with its own
    // before it closes or switches.
    int16_t report_page = 0, report_number = 0;
    bool report_locked = false;
    const char* expected = "";
};

class PanelKeys : public HotKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PanelKeys, OpenOrCloseTheirPanel) {
    const KeyCase& c = GetParam();
    panels.tutorial = c.tutorial;
    game.scenario_level = c.scenario;
    // Goes straight into the set of open panels, so the preparation leaves no entry in the log
    // that is compared.
    for (ViewPanel p : c.open) panels.opened.insert(p);
    panels.values[save_load_panel] = 1; // open in save mode when open
    panels.values[adopt_animal_panel] = 1;
    panels.report_page = c.report_page;
    panels.report_number = c.report_number;
    panels.locked = c.report_locked;
    press(c.code, c.modifiers);
    EXPECT_EQ(panels.joined(), c.expected);
}

// A report key closes the panel when page and number both match: F8 stands for page 2, number 0,
// so it closes (2, 0) but switches (2, 1). While the goals are locked F6 does nothing, yet F5 can
// still close them. The first field becomes part of the test's name, so it must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelKeys,
    ::testing::Values(
        KeyCase{"h_opens_the_staff_panel_on_page_2", code_h, 0, 0, 0, {}, 0, 0, false, "open staff 2"},
        KeyCase{"shift_h_too", code_h, shift, 0, 0, {}, 0, 0, false, "open staff 2"},
        KeyCase{"f1_opens_it_on_page_0", code_f1, 0, 0, 0, {}, 0, 0, false, "open staff 0"},
        KeyCase{"h_closes_it", code_h, 0, 0, 0, {staff_panel}, 0, 0, false, "close staff"},
        KeyCase{"h_in_a_tutorial", code_h, 0, 2}, KeyCase{"h_in_the_first_scenario", code_h, 0, 0, 1},
        KeyCase{"a_in_a_free_game", code_a, 0, 0, 0, {}, 0, 0, false, "open adopt 0"},
        KeyCase{"space_toggles_the_messages", code_space, 0, 0, 0, {}, 0, 0, false, "open messages 0"},
        KeyCase{"s_opens_the_save_list", code_s, 0, 0, 0, {}, 0, 0, false, "open save_load 1"},
        KeyCase{"s_in_a_career_scenario", code_s, 0, 0, 7, {}, 0, 0, false, "open save_load 5"},
        KeyCase{"s_closes_the_save_list", code_s, 0, 0, 0, {save_load_panel}, 0, 0, false, "close save_load"},
        KeyCase{
            "l_turns_the_save_list_to_loading", code_l, 0, 0, 0, {save_load_panel}, 0, 0, false, "open save_load 2"},
        KeyCase{"f2_with_the_animal_panel_open", code_f2, 0, 0, 0, {animal_panel}, 0, 0, false, "close animal"},
        KeyCase{"f2_opens_the_adoption_list", code_f2, 0, 0, 0, {}, 0, 0, false, "open adopt 1"},
        KeyCase{"f8_opens_the_statistics", code_f8, 0, 0, 0, {}, 0, 0, false, "page 2 0"},
        KeyCase{"f8_on_its_own_report_closes", code_f8, 0, 0, 0, {report_panel}, 2, 0, false, "close report"},
        KeyCase{"f8_on_another_report_switches", code_f8, 0, 0, 0, {report_panel}, 2, 1, false, "page 2 0"},
        KeyCase{"f6_on_the_star_list_closes", code_f6, 0, 0, 0, {report_panel}, 1, 1, false, "close report"},
        KeyCase{"f6_on_another_list_shows_the_stars", code_f6, 0, 0, 0, {report_panel}, 1, 2, false, "page 1 1"},
        KeyCase{"f6_with_the_goals_locked", code_f6, 0, 0, 2, {report_panel}, 3, 0, true},
        KeyCase{"f5_on_the_locked_goals_closes", code_f5, 0, 0, 2, {report_panel}, 3, 0, true, "close report"},
        KeyCase{"f5_in_a_free_game", code_f5},
        KeyCase{"esc_with_nothing_open", code_esc, 0, 0, 0, {}, 0, 0, false, "open option_menu 0"},
        KeyCase{"ctrl_h_is_no_panel_key", code_h, ctrl}),
    [](const auto& info) { return std::string(info.param.name); });

// The grid is the bit of value 2 in view_flags. The shifted press comes first, while the bit is
// clear, and the final log holds no entry for it.
TEST_F(HotKeys, TheLowerCaseGTogglesTheGridAndTheEditorsButtonsFollow) {
    panels.opened.insert(terrain_editor);
    press(code_g, shift);
    EXPECT_EQ(zoo_view.view_flags & 2, 0) << "Shift+G is not the grid key";
    press(code_g);
    EXPECT_EQ(zoo_view.view_flags & 2, 2);
    press(code_g);
    EXPECT_EQ(zoo_view.view_flags & 2, 0);
    EXPECT_EQ(panels.joined(), "grid on; grid off");
}

// One press takes one step, even with two panels open, and the popup goes before the panel. The
// log isn't cleared between presses, so each expectation repeats the earlier steps.
TEST_F(HotKeys, EscClosesThePopupThenAPanelThenOpensTheOptions) {
    panels.opened = {popup_box, animal_panel};
    press(code_esc);
    EXPECT_EQ(panels.joined(), "close popup");
    press(code_esc);
    EXPECT_EQ(panels.joined(), "close popup; close animal");
    press(code_esc);
    EXPECT_EQ(panels.joined(), "close popup; close animal; open option_menu 0");
}

// An undo record that notes the mode the view was in when it ran.
class ModeUndo : public ZooUndo {
public:
    // The results go to variables of the test because the record itself is gone once it has been
    // undone. Those variables must outlive any call of undo().
    ModeUndo(int8_t& seen, int& runs) : ZooUndo(1), seen(seen), runs(runs) {}
    void undo() override {
        seen = zoo_view.mode;
        ++runs;
    }

private:
    int8_t& seen;
    int& runs;
};

// The order matters: the record has to run after the route mode is left, so it sees the default
// mode. The first press also uses the record up, which leaves the second with nothing to run and
// the count at 1.
TEST_F(HotKeys, CtrlZInABoatRouteModeReturnsToTheDefaultModeThenUndoesOnce) {
    int8_t seen = -1;
    int runs = 0;
    zoo_view.modes().set_undo(new ModeUndo(seen, runs), 0);
    zoo_view.mode = ZOOVIEW_MODE_BOAT_ROUTE;
    zoo_view.modes().terrain_modes().drag_state = 1;
    press(code_z, ctrl);
    EXPECT_EQ(seen, ZOOVIEW_MODE_DEFAULT);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    EXPECT_EQ(zoo_view.modes().terrain_modes().drag_state, 0);
    press(code_z, ctrl);
    EXPECT_EQ(runs, 1) << "one level of undo";
}

// A stroke undone while the button is still down is over: the next release charges nothing of it.
TEST_F(HotKeys, CtrlZOfAStrokeLeavesTheStrokeEmpty) {
    Zoo& zoo = park->zoo;
    TerrainModes& stroke = zoo_view.modes().terrain_modes();
    zoo_view.modes().set_undo(new TerrainHeightUndo(zoo), 1);
    stroke.drag_state = 1;
    stroke.edit_min_x = 2, stroke.edit_min_y = 3, stroke.edit_max_x = 4, stroke.edit_max_y = 5;
    stroke.stroke_amount = 4.0f;
    stroke.stroke_corner_count = 3;
    press(code_z, ctrl);
    EXPECT_EQ(zoo_view.modes().undo, nullptr);
    // An empty stroke is an inside-out box: the minimum lies past the last cell and the maximum
    // before the first. Any cell touched next then becomes both minimum and maximum, with no trace
    // of the old box from (2, 3) to (4, 5).
    EXPECT_EQ(stroke.edit_min_x, zoo.width);
    EXPECT_EQ(stroke.edit_min_y, zoo.depth);
    EXPECT_EQ(stroke.edit_max_x, -1);
    EXPECT_EQ(stroke.edit_max_y, -1);
    EXPECT_FLOAT_EQ(stroke.stroke_amount, 0.0f);
    EXPECT_EQ(stroke.stroke_corner_count, 0);
}

// The key is ignored, not answered by dropping the record: it must neither run nor disappear.
TEST_F(HotKeys, CtrlZInATutorialUndoesNothing) {
    int8_t seen = -1;
    int runs = 0;
    zoo_view.modes().set_undo(new ModeUndo(seen, runs), 0);
    panels.tutorial = 3;
    press(code_z, ctrl);
    EXPECT_EQ(runs, 0);
    EXPECT_NE(zoo_view.modes().undo, nullptr);
}

// The quick save and load on a small running game in a scratch game folder.
class QuickKeys : public test::SaveGame {
protected:
    // The group's cash for a stroke's charge.
    class Cash : public EconomySide {
    public:
        // A fixed sum well above the 20 that the stroke test charges, so the charge does not
        // depend on the saved game's finances.
        float group_cash(const Zoo&) override { return 1000.0f; }
    };

    // The base fixture builds the game first. The terrain cost is set to a round number so that a
    // stroke's charge can be worked out by hand.
    void SetUp() override {
        SaveGame::SetUp();
        zoo_view.zoo_id = 1;
        economy_constants.terrain_cost = 5.0f;
    }
    // The undo record and the stroke are dropped while the game they belong to still exists; the
    // base fixture comes last. The constants return to their defaults because they are shared with
    // other tests.
    void TearDown() override {
        zoo_view.modes().set_undo(nullptr, 0);
        zoo_view.modes().terrain_modes().drag_state = 0;
        zoo_view.zoo_id = 0;
        game.world_created = 0;
        economy_constants = EconomyConstants();
        SaveGame::TearDown();
    }
    // This fixture doesn't derive from the mode fixture, so it borrows that one's static input
    // helpers. Input is cleared afterwards as well, so that Ctrl does not stay held for whatever
    // runs next.
    void press(int32_t code) {
        test::DefaultModeFixture::clear_input();
        test::DefaultModeFixture::hold(ctrl);
        test::DefaultModeFixture::key(code);
        zoo_view.modes().hot_keys();
        test::DefaultModeFixture::clear_input();
    }

    // The save screen's list is refilled by the game's save, once a save.
    class Refills : public PanelSteps {
    public:
        // A null name is noted as an empty string, so a call without a file still counts as a
        // refill.
        void refill_save_list(const char* file_name) override { refilled.push_back(file_name ? file_name : ""); }
        std::vector<std::string> refilled;
    };

    // Each object is declared before the scope that installs it. Members are destroyed in reverse
    // order, so the scope ends while its object is still alive.
    test::LoggingPanels panels;
    test::Installed<ViewPanels> panels_scope{panels};
    Refills refills;
    test::Installed<PanelSteps> refills_scope{refills};
    Cash cash;
    test::Installed<EconomySide> cash_scope{cash};
};

// The game is saved with a fee of 14.5, then the fee is changed to 30, so finding 14.5 again
// proves that the load read the file. The firm is looked up anew by its number, since the pointer
// from before the load may no longer be valid.
TEST_F(QuickKeys, CtrlSThenCtrlLBringTheGameBackAsSaved) {
    press(code_s);
    ASSERT_TRUE(exists("SAVE\\QUICKSAV.SAV"));
    ASSERT_EQ(refills.refilled.size(), 1u);
    EXPECT_EQ(refills.refilled[0], "SAVE\\QUICKSAV.SAV");
    firm->fee = 30.0f;
    game.world_created = 1;
    press(code_l);
    ASSERT_NE(firm_array.get(1), nullptr);
    EXPECT_FLOAT_EQ(firm_array.get(1)->fee, 14.5f);
}

// With saving switched off by the panels the key must do nothing at all: no file is written and
// the list is not refilled.
TEST_F(QuickKeys, CtrlSAndCtrlLWaitForTheOptionMenusButtons) {
    panels.save_load_on = false;
    press(code_s);
    EXPECT_FALSE(exists("SAVE\\QUICKSAV.SAV"));
    EXPECT_TRUE(refills.refilled.empty());
}

// Without the interface's panels nothing disables the option menu's buttons: the keys save and load.
TEST_F(QuickKeys, CtrlSAndCtrlLWorkWithoutTheInterfacesPanels) {
    // Takes the place of the fixture's logging panels for this test alone. The plain base class
    // gives its default answers, and these have to allow both keys.
    ViewPanels none;
    test::Installed<ViewPanels> neutral(none);
    press(code_s);
    ASSERT_TRUE(exists("SAVE\\QUICKSAV.SAV"));
    firm->fee = 30.0f;
    game.world_created = 1;
    press(code_l);
    ASSERT_NE(firm_array.get(1), nullptr);
    EXPECT_FLOAT_EQ(firm_array.get(1)->fee, 14.5f);
}

// The fee changes between the two saves, so a second save that got through would differ from the
// first. The file must stay the same byte for byte (-1 means no difference), and the player is
// told exactly once.
TEST_F(QuickKeys, AFailedQuickSaveKeepsTheEarlierOne) {
    press(code_s);
    const std::string before = dir.read("SAVE/QUICKSAV.SAV");
    firm->fee = 30.0f;
    test::ScriptedDialogs boxes;
    platform::fs_fail_next_writes(1, 3);
    press(code_s);
    // Ends the forced failures before the file is compared, so they can't reach later writes.
    platform::fs_fail_next_writes(0);
    EXPECT_EQ(first_difference(dir.read("SAVE/QUICKSAV.SAV"), before), -1);
    EXPECT_EQ(boxes.shown_count(), 1u);
}

TEST_F(QuickKeys, CtrlSMidStrokeChargesTheStrokeAndTheStrokeGoesOnAsANewOne) {
    int deleted = 0;
    auto* record = new test::CountedUndo(deleted);
    zoo_view.modes().set_undo(record, 1);
    zoo_view.modes().terrain_modes().drag_state = 1;
    zoo_view.modes().terrain_modes().edit_min_x = 2, zoo_view.modes().terrain_modes().edit_min_y = 3,
    zoo_view.modes().terrain_modes().edit_max_x = 4, zoo_view.modes().terrain_modes().edit_max_y = 5;
    zoo_view.modes().terrain_modes().stroke_amount = 4.0f;
    zoo_view.modes().terrain_modes().stroke_corner_count = 0;
    press(code_s);
    EXPECT_FLOAT_EQ(record->cost.amount, 20.0f) << "the stroke so far is charged into its record";
    EXPECT_FLOAT_EQ(zoo_view.modes().terrain_modes().stroke_amount, 0.0f);
    EXPECT_EQ(zoo_view.modes().terrain_modes().drag_state, 0)
        << "the next brush frame starts a new stroke with its own record";
    EXPECT_TRUE(exists("SAVE\\QUICKSAV.SAV"));
}

} // namespace

namespace {

// Goes through the view's whole input step instead of calling the key step directly. The same key
// opens the staff panel in the park but must do nothing while the main menu is open.
TEST_F(HotKeys, TheInputStepRunsTheKeysUnlessAFrontEndScreenOrATextFieldHasThem) {
    clear_input();
    key(code_h);
    zoo_view.process();
    EXPECT_EQ(panels.joined(), "open staff 2");
    // The log is emptied and the open set replaced, so the second pass is judged on its own.
    panels.log.clear();
    panels.opened = {main_menu};
    zoo_view.process();
    EXPECT_EQ(panels.joined(), "");
}

} // namespace
