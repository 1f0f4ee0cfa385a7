// The roster: every panel set up in the start-up order after its loading-screen step, with the start-up's
// arguments (only the bottom bar open, the note windows draggable where the player leaves them, the
// win-and-lose screen full-screen), taken down in the shut-down order, and a panel taken down before it
// is destroyed releasing nothing again.
#include "engine/display_preset.h"
#include "game/interface_side.h"
#include "game/shell/game.h"
#include "gx2d/panel.h"
#include "render3d/textures/texture.h"
#include "tests/support/gx2d/sprite_fixtures.h"
#include "tests/support/ui/cost_timing.h"
#include "ui/front/front_screens.h"
#include "ui/panel_roster.h"
#include "ui/park/park_panels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The start-up order of the game's panels (the boxes and the cost display have no panel here).
const std::vector<std::string> init_names = {"popup_box",
                                             "fade_io_box",
                                             "input_box",
                                             "bot_menu_bar",
                                             "terrain_editor",
                                             "option_menu",
                                             "animal_panel",
                                             "main_menu",
                                             "game_option_menu",
                                             "save_load_panel",
                                             "save_load_exhibit_panel",
                                             "mini_map",
                                             "report_panel",
                                             "report_goal_panel",
                                             "report_list_panel",
                                             "report_management_panel",
                                             "report_report_panel",
                                             "report_research_panel",
                                             "message_panel",
                                             "photo_album",
                                             "visitor_panel",
                                             "item_detail_panel",
                                             "touring_facility_panel",
                                             "animal_show_panel",
                                             "research_panel",
                                             "goods_panel",
                                             "action_cost_display",
                                             "end_of_month_report",
                                             "free_game_panel",
                                             "win_lose_screen",
                                             "staff_panel",
                                             "visitor_panel2",
                                             "add_item_visitor_panel",
                                             "adopt_animal_panel",
                                             "transfer_animal_panel",
                                             "career_panel",
                                             "edu_center_panel",
                                             "animal_enrichment_panel",
                                             "scenario_panel",
                                             "scenario_path_panel",
                                             "character_creation_panel",
                                             "character_select_panel",
                                             "rename_panel",
                                             "tutorial_panel",
                                             "note_preference_panel",
                                             "note_consultant_panel",
                                             "note_goal_panel",
                                             "tips_panel",
                                             "video_capture_panel",
                                             "photo_capture_panel",
                                             "zoo_open_panel",
                                             "ending_screen",
                                             "staff_info_panel",
                                             "demo_screen"};

// The shut-down order; "" is the extra step after the fade box.
const std::vector<std::string> deinit_names = {"option_menu",
                                               "terrain_editor",
                                               "bot_menu_bar",
                                               "input_box",
                                               "popup_box",
                                               "fade_io_box",
                                               "",
                                               "animal_panel",
                                               "main_menu",
                                               "game_option_menu",
                                               "save_load_panel",
                                               "save_load_exhibit_panel",
                                               "mini_map",
                                               "report_panel",
                                               "report_goal_panel",
                                               "report_list_panel",
                                               "report_management_panel",
                                               "report_report_panel",
                                               "report_research_panel",
                                               "message_panel",
                                               "photo_album",
                                               "visitor_panel",
                                               "item_detail_panel",
                                               "touring_facility_panel",
                                               "animal_show_panel",
                                               "research_panel",
                                               "goods_panel",
                                               "action_cost_display",
                                               "end_of_month_report",
                                               "free_game_panel",
                                               "win_lose_screen",
                                               "staff_panel",
                                               "visitor_panel2",
                                               "add_item_visitor_panel",
                                               "adopt_animal_panel",
                                               "transfer_animal_panel",
                                               "career_panel",
                                               "edu_center_panel",
                                               "animal_enrichment_panel",
                                               "character_creation_panel",
                                               "character_select_panel",
                                               "scenario_panel",
                                               "scenario_path_panel",
                                               "rename_panel",
                                               "note_preference_panel",
                                               "note_consultant_panel",
                                               "note_goal_panel",
                                               "tips_panel",
                                               "tutorial_panel",
                                               "video_capture_panel",
                                               "photo_capture_panel",
                                               "zoo_open_panel",
                                               "ending_screen",
                                               "staff_info_panel",
                                               "demo_screen"};

// At each loading-screen step, which panels of the order are set up: the record the step sees.
class RosterSteps : public ::testing::Test {
protected:
    // Hooks the global progress screen, so each step reported while panels are set up or taken
    // down adds one entry to labels and one to states. The two vectors grow together, and a test
    // can read both with the same index.
    void SetUp() override {
        use_display_preset(0);
        progress_screen.init();
        // The callback captures nothing, so this pointer is its one way back to the fixture. It is
        // set before the callback, which casts it without a check.
        progress_screen.on_step_context = this;
        progress_screen.on_step = [](void* context, const char* label) {
            auto* self = static_cast<RosterSteps*>(context);
            self->labels.emplace_back(label);
            // One digit for each watched name that has a panel, in watched order. A name that
            // yields a null panel adds no digit, so the string can be shorter than the list: two
            // panels with only the first set up give "10".
            std::string up;
            for (const std::string& name : self->watched)
                if (const Panel* p = roster_panel_named(name.c_str())) up += p->initialised ? '1' : '0';
            // Pushed even when nothing is watched; the entry is then an empty string, which keeps
            // states as long as labels.
            self->states.push_back(up);
        };
    }
    // The panels go down while the callback is still in place, so these steps still write to the
    // fixture's vectors. After the shut-down test this is a second take-down, run on panels that
    // are already down.
    void TearDown() override {
        ui_deinit_panels();
        // The progress screen outlives the fixture. A callback left here would be handed a pointer
        // to a destroyed object at the next step of a later test.
        progress_screen.on_step = nullptr;
        progress_screen.on_step_context = nullptr;
        progress_screen.deinit();
        progress_screen.set_mode(ProgressScreen::mode_off);
        // The preset is state outside the fixture too, so the preset 0 chosen in SetUp is replaced
        // before another test runs.
        use_display_preset(1);
    }
    // The panels' set-up flags in the order's panels, as the step before the k-th entry must see them:
    // those before it up (or down, for the take-down), the rest not.
    std::string expected_before(const std::vector<std::string>& order, size_t k, bool setting_up) const {
        // Builds the same kind of string as the callback, so the two compare directly. With three
        // panels and k = 1 it gives "100" for setting up and "011" for taking down.
        std::string out;
        for (size_t i = 0; i < order.size(); ++i) {
            // Names without a panel add no digit but still count in i, because k is a place in the
            // whole order and not among the panels alone.
            if (!roster_panel_named(order[i].c_str())) continue;
            // The comparison is made first and picks the digit: an entry before k is 1 when
            // setting up and 0 when taking down, and an entry from k on is the reverse.
            out += (i < k) == setting_up ? '1' : '0';
        }
        return out;
    }

    // A test fills watched before the call it wants to observe, since the callback reads it during
    // each step. The other two are filled by the callback alone.
    std::vector<std::string> watched, labels, states;
    test::CostTiming timing; // the floating amounts' step reads it
};

// The roster code runs once with the callback recording, and the records are compared afterwards.
// The order is proved by the flags seen at each step, not only by the labels.
TEST_F(RosterSteps, StartUpSetsEachPanelUpAfterItsLabelledStep) {
    watched = init_names;
    ui_init_panels();
    // Fatal on a mismatch, because the loop below indexes labels and states by the position in the
    // name list.
    ASSERT_EQ(labels.size(), init_names.size());
    for (size_t k = 0; k < init_names.size(); ++k) {
        // The label is the name with a suffix, such as "popup_box.init()". It is checked against
        // the list above and then against the table the game uses, so the two cannot drift apart.
        EXPECT_EQ(labels[k], init_names[k] + ".init()");
        EXPECT_EQ(labels[k], panel_init_labels[k]) << "the game's own labels";
        // At step k the k-th panel must still be down, so its step comes before its set-up. At k =
        // 0 the string is all zeros.
        EXPECT_EQ(states[k], expected_before(init_names, k, true)) << "at the step of " << init_names[k];
    }
    int open = 0;
    // No step follows the last set-up, so the recorded states cannot show the last panel up. This
    // pass after the call covers it.
    for (const std::string& name : init_names)
        if (const Panel* p = roster_panel_named(name.c_str())) {
            EXPECT_TRUE(p->initialised) << name;
            EXPECT_TRUE(p->takes_input) << name;
            open += p->is_open;
        }
    // The total alone would accept any single open panel; the next check says which one it must
    // be.
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(bot_menu_bar.is_open);
}

TEST_F(RosterSteps, ShutDownTakesEachPanelDownAfterAnEmptyStep) {
    ui_init_panels();
    watched = deinit_names;
    // The set-up above was recorded as well. Without clearing, index 0 would be a start-up step
    // and the sizes would not match.
    labels.clear();
    states.clear();
    ui_deinit_panels();
    ASSERT_EQ(labels.size(), deinit_names.size());
    for (size_t k = 0; k < deinit_names.size(); ++k) {
        // Take-down steps carry an empty label, so the order can be read only from the flags. An
        // entry without a panel leaves the flags as they were and is checked by its place in the
        // count.
        EXPECT_EQ(labels[k], "");
        // Taken down before the step: the entries before k; the set-up flags read 0 for those.
        std::string want;
        // Entry k itself still reads 1, since its step comes before its take-down. If the first
        // three entries have panels, the string at k = 2 starts with "001".
        for (size_t i = 0; i < deinit_names.size(); ++i)
            if (roster_panel_named(deinit_names[i].c_str())) want += i < k ? '0' : '1';
        EXPECT_EQ(states[k], want) << "at the step of " << deinit_names[k];
    }
    // Walks the start-up list, not the shut-down one, so a panel set up but left out of the
    // shut-down order would be found here. It also covers the last panel, whose take-down no step
    // follows.
    for (const std::string& name : init_names)
        if (const Panel* p = roster_panel_named(name.c_str())) {
            EXPECT_FALSE(p->initialised) << name;
        }
}

// The expected places are worked out for an 800 by 600 screen. The goal note is centred as a 565
// by 322 window, at 117, 139, and keeps that corner although it then becomes 400 by 200; centred
// at its new size it would stand at 200, 200.
TEST_F(RosterSteps, TheStartUpsArgumentsPlaceTheNotesAndTheWinAndLoseScreen) {
    ui_init_panels();
    struct Case {
        const Panel* panel;
        int x, y, w, h;
        bool draggable, home_reset;
    } cases[] = {
        // The notes make themselves 400 x 200 once set up.
        {&note_preference_panel, 250, 60, 400, 200, true, false},
        {&note_consultant_panel, 250, 60, 400, 200, true, false},
        {&note_goal_panel, (800 - 565) / 2, (600 - 322) / 2, 400, 200, true, false},
        // The result screen centres itself once set up.
        {&win_lose_screen, (800 - 625) / 2, (600 - 384) / 2, 625, 384, false, true},
        {&bot_menu_bar, 0, 417, 178, 184, false, true}, // it places itself in the lower-left corner
        {&option_menu, (800 - 518) / 2, (600 - 306) / 2, 518, 306, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.panel->x1, c.x);
        EXPECT_EQ(c.panel->y1, c.y);
        EXPECT_EQ(c.panel->width, c.w);
        EXPECT_EQ(c.panel->height, c.h);
        // Both flags are converted to bool, so a nonzero value counts as set. In each row of the
        // table exactly one of the two is true.
        EXPECT_EQ(bool(c.panel->draggable), c.draggable);
        EXPECT_EQ(bool(c.panel->home_reset), c.home_reset);
    }
}

// The drag is imitated by writing the corners directly, without mouse input. The close and open
// that follow are what is tested: a note put back at its start-up place would fail, for instance
// at 250, 60 for the first two.
TEST_F(RosterSteps, ADraggedNoteWindowReopensWhereItWasLeft) {
    ui_init_panels();
    for (NotePanel* note : {&note_preference_panel, &note_consultant_panel, &note_goal_panel}) {
        note->open();
        // Dragged to (40, 30).
        note->x1 = 40;
        note->y1 = 30;
        // The far corner is inclusive, hence the minus one: a note 400 by 200 at 40, 30 ends at
        // 439, 229. The sum is an int and is narrowed back to the 16-bit field.
        note->x2 = int16_t(40 + note->width - 1);
        note->y2 = int16_t(30 + note->height - 1);
        note->close();
        note->open();
        EXPECT_EQ(note->x1, 40);
        EXPECT_EQ(note->y1, 30);
        // Closed again so that no note is left open when the next one is tried.
        note->close();
    }
}

// A panel holding a texture reference: taken down at shut-down, its destruction releases nothing again;
// still set up at exit, its destruction releases it once.
class RosterLife : public test::OverlayBench {};

TEST_F(RosterLife, APanelTakenDownReleasesNothingWhenDestroyed) {
    test::write_plain_texture(dir, "PanelBg", 4, 4);
    // The test keeps this reference of its own through both passes, so the texture stays alive and
    // its count can still be read after the panel is gone.
    Texture* held = texture_manager.load("PanelBg", 1);
    ASSERT_NE(held, nullptr);
    for (bool taken_down : {true, false}) {
        // Taken afresh in each pass as the level to return to. If it is 1, the count goes to 2 at
        // the load and must be 1 again at the end, whichever of the two ways the panel goes.
        const int32_t refs = held->reference_count;
        {
            // A panel separate from the roster's, held in an optional so that the test chooses the
            // moment of its destruction.
            std::optional<MainMenu> panel(std::in_place);
            panel->init(-1, -1, 0, 0, 0, 1, 0, 0, 1, 0);
            // Loading the same name again gives one more reference to the same texture, as the
            // next check confirms. The panel owns that reference from here on.
            panel->background_texture = texture_manager.load("PanelBg", 1);
            ASSERT_EQ(held->reference_count, refs + 1);
            if (taken_down) {
                EXPECT_EQ(panel->deinit(), 1);
                // The reference must be given back by the take-down itself. Only then can the
                // check after the destruction tell a second release, which would leave the count
                // one below refs.
                EXPECT_EQ(held->reference_count, refs);
            }
            panel.reset();
        }
        EXPECT_EQ(held->reference_count, refs) << (taken_down ? "taken down first" : "destroyed set up");
    }
    // Gives back the test's own reference, after the last read of the count.
    texture_manager.release(held);
}

} // namespace
