// The advice box and the note windows over the demo park: the advice box's bar from its line count, its
// open state kept against a second request and its scroll to a requested advice line; the notes'
// minimise, drag and restore, their keeping on the screen, the consultant note of a unit that has gone,
// the goal note's two groups, its row bands and its time bar.
#include "animals/animal.h"
#include "data/career/scenario_res.h"
#include "data/living/model_species_res.h"
#include "data/media/advice_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/shell/game.h"
#include "gx2d/game_fonts.h"
#include "tests/support/gx2d/scripted_input.h"
#include "tests/support/ui/ui_game.h"
#include "ui/park/park_panels.h"
#include "units/unit_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// With the game's fonts, which measure the advice's lines.
class ParkNotes : public test::UiGame {
protected:
    void SetUp() override {
        UiGame::SetUp();
        if (HasFatalFailure()) return;
        make_game_fonts();
    }
    // An open advice box ignores a later show_advice(), and the notes are global too, so one left
    // open would carry its state into the next test.
    void TearDown() override {
        free_game_fonts();
        for (NotePanel* n : {&note_consultant_panel, &note_goal_panel, &note_preference_panel}) n->close();
        message_panel.advice_box.close();
        input = Input{};
        UiGame::TearDown();
    }
    // Needs the button laid out beforehand, since the middle is taken before the first draw. No
    // draw follows the release, so callers that check drawn state draw again themselves.
    static void click(Panel& panel, Button& b) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        panel.run_draw();
        test::press_left(x, y);
        panel.run_detect(0);
        panel.run_draw();
        test::release_left(x, y);
        panel.run_detect(0);
        input = Input{};
    }
};

struct LinesCase {
    int lines;
    // Five lines fit, so from six on the range is the line count less 4, which is 2 for six lines
    // and 5 for nine; below that it is 1.
    int range;
    bool bar;
};

class AdviceLines : public ParkNotes, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(AdviceLines, SetTheBarFromSixLinesOn) {
    std::string text;
    for (int k = 1; k <= GetParam().lines; ++k) text += (k > 1 ? "\n" : "") + std::string("Line");
    AdviceBox& box = message_panel.advice_box;
    box.show_text(text.c_str(), 1);
    ASSERT_EQ(box.run_draw(), 1);
    EXPECT_EQ(box.scroll_bar.range, GetParam().range);
    EXPECT_EQ(box.scroll_bar.is_drawn != 0, GetParam().bar);
    // The note button is drawn with a unit's advice, not with plain text.
    EXPECT_FALSE(box.note_button.is_drawn);
}

INSTANTIATE_TEST_SUITE_P(Table, AdviceLines,
                         ::testing::Values(LinesCase{1, 1, false}, LinesCase{5, 1, false}, LinesCase{6, 2, true},
                                           LinesCase{9, 5, true}),
                         [](const auto& info) { return "Lines" + std::to_string(info.param.lines); });

// The second request must change nothing: text and number stay those of the first, and the unit
// stays 0, as plain text has none.
TEST_F(ParkNotes, AnOpenAdviceBoxKeepsWhatItShows) {
    AdviceBox& box = message_panel.advice_box;
    box.show_text("Feed the animals.", 7);
    box.show_advice(uint16_t(zoo->animal(1)->id), 3);
    EXPECT_EQ(box.unit_id, 0);
    EXPECT_STREQ(box.text, "Feed the animals.");
    EXPECT_EQ(box.text_number, 7);
}

// Three advice lines of one line each: every line and its gap take two lines.
TEST_F(ParkNotes, TheBulletTextCountsTheLinesBeforeTheRequestedEntry) {
    std::vector<AdviceLine> lines(3);
    const uint16_t entries[] = {4, 7, 9};
    for (size_t k = 0; k < 3; ++k) {
        lines[k].entry = entries[k];
        std::strcpy(lines[k].text, "Short.");
    }
    // The result is the number of lines above the requested entry: 7 comes second, so one block of
    // two lines stands before it. Entry 99 is not in the list and gives -1, which keeps it apart
    // from 0, the answer for the first entry.
    for (auto [entry, before] : std::vector<std::pair<uint16_t, int32_t>>{{4, 0}, {7, 2}, {9, 4}, {99, -1}}) {
        int32_t count = 0, found = 0;
        const std::string text = AdviceBox::bullet_text(lines, entry, 224, count, found);
        EXPECT_EQ(count, 6);
        EXPECT_EQ(found, before) << "entry " << entry;
        EXPECT_EQ(text, "* Short.\n\n* Short.\n\n* Short.\n\n");
    }
}

TEST_F(ParkNotes, ARequestedLineThatIsNotThereLeavesTheTop) {
    const UAnimal* animal = zoo->animal(1);
    ASSERT_NE(animal, nullptr);
    AdviceBox& box = message_panel.advice_box;
    // Gives the bar a known position, so that the check after the draw shows that the failed
    // search did not move it.
    box.scroll_bar.configure(1, 1, 1);
    box.show_advice(uint16_t(animal->id), 60000);
    ASSERT_EQ(box.run_draw(), 1);
    EXPECT_EQ(box.scroll_bar.position, 1);
    // The request is spent by the draw although nothing matched.
    EXPECT_EQ(box.requested_entry, 0);
    EXPECT_TRUE(box.note_button.is_drawn);
}

TEST_F(ParkNotes, MinimiseDragRestore) {
    NotePanel& note = note_consultant_panel;
    note.note_open_for_message(NotePanel::kind_advice, zoo->animal(1)->id);
    note.run_process();
    click(note, note.minimise_button);
    ASSERT_FALSE(note.expanded);
    EXPECT_EQ(note.width, NotePanel::tab_width);
    EXPECT_EQ(note.height, NotePanel::tab_height);
    // Dragged by the tab's left end, 40 right and 30 down.
    const int32_t from_x = note.x1 + 20, from_y = note.y1 + 20, old_x = note.x1, old_y = note.y1;
    note.run_draw();
    // The pointer travels by 40 and 30 between press and release. The note must move by the same
    // amount, so the grabbed point, 20 in from the corner, stays under the pointer.
    test::press_left(from_x, from_y);
    note.run_detect(0);
    test::hold_left_at(from_x + 40, from_y + 30);
    note.run_detect(0);
    test::release_left(from_x + 40, from_y + 30);
    note.run_detect(0);
    input = Input{};
    note.run_process();
    EXPECT_EQ(note.x1, old_x + 40);
    EXPECT_EQ(note.y1, old_y + 30);
    click(note, note.restore_button);
    EXPECT_TRUE(note.expanded);
    // Restoring returns the size but keeps the dragged place instead of going back to where the
    // note was minimised.
    EXPECT_EQ(note.x1, old_x + 40);
    EXPECT_EQ(note.width, NotePanel::note_width);
    EXPECT_EQ(note.height, NotePanel::note_height);
    // The buttons hold screen positions of their own, so they have to be moved with the note.
    EXPECT_EQ(note.close_button.x1, note.x1 + 352);
    EXPECT_EQ(note.minimise_button.y1, note.y1 + 14);
}

struct EdgeCase {
    const char* name;
    int screen_w, screen_h; // 0: the game's own
    // A negative value counts back from the right or lower edge: -100 on a screen 800 wide starts
    // the note at 700.
    int x, y;
    int want_x, want_y; // -1: screen - note size
};

class NoteEdges : public ParkNotes, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(NoteEdges, KeepTheNoteOnTheScreen) {
    // A copy of the whole preset, because the small-screen case overwrites the width and height of
    // a global that later tests read.
    const DisplayPreset saved = current_display;
    const EdgeCase& c = GetParam();
    if (c.screen_w) current_display.width = c.screen_w, current_display.height = c.screen_h;
    NotePanel& note = note_consultant_panel;
    note.note_open_for_message(NotePanel::kind_advice, 0);
    note.x1 = int16_t(c.x < 0 ? current_display.width + c.x : c.x);
    note.y1 = int16_t(c.y < 0 ? current_display.height + c.y : c.y);
    note.run_process();
    const int want_x = c.want_x < 0 ? current_display.width - NotePanel::note_width : c.want_x;
    const int want_y = c.want_y < 0 ? current_display.height - NotePanel::note_height : c.want_y;
    EXPECT_EQ(note.x1, want_x);
    EXPECT_EQ(note.y1, want_y);
    EXPECT_EQ(note.home_x, want_x);
    EXPECT_EQ(note.x2, want_x + NotePanel::note_width - 1);
    EXPECT_EQ(note.close_button.x1, want_x + 352);
    current_display = saved;
}

// On 320 x 160 the note does not fit, and aligning it to the far edges would give negative places.
// The left and upper edges win, so it goes to 0, 0.
INSTANTIATE_TEST_SUITE_P(Table, NoteEdges,
                         ::testing::Values(EdgeCase{"Inside", 0, 0, 100, 80, 100, 80},
                                           EdgeCase{"PastTheRight", 0, 0, -100, 50, -1, 50},
                                           EdgeCase{"PastTheBottom", 0, 0, 60, -20, 60, -1},
                                           EdgeCase{"PastBoth", 0, 0, -1, -1, -1, -1},
                                           EdgeCase{"SmallerScreen", 320, 160, 10, 10, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParkNotes, AConsultantNoteWhoseUnitHasGoneStaysEmpty) {
    NotePanel& note = note_consultant_panel;
    note.note_open_for_message(NotePanel::kind_advice, int16_t(unit_array.count() + 7));
    // Stands for a range left over from an earlier unit; the draw has to set it back to 0 when it
    // finds no unit.
    note.bar_c.set_range(3);
    EXPECT_EQ(note.run_draw(), 1);
    EXPECT_EQ(note.bar_c.range, 0);
    EXPECT_TRUE(note.close_button.is_drawn);
}

// The preference note shows its animal's portrait (the large one where the set has no small one) and stays
// empty once the animal has gone.
TEST_F(ParkNotes, APreferenceNoteShowsItsAnimalUntilItHasGone) {
    NotePanel& note = note_preference_panel;
    const UAnimal* animal = zoo->animal(1);
    ASSERT_NE(animal, nullptr);
    note.note_open_for_message(NotePanel::kind_preferences, int16_t(animal->id));
    EXPECT_EQ(note.run_draw(), 1);
    const SpeciesModelInfo* m = model_species_res.get(uint16_t(animal->block.model));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(note.portrait_texture.name(), std::string("_") + m->model_name + "U");
    // Opened again without a close in between, now with an id beyond the units present, so what
    // the first animal left has to be cleared.
    note.note_open_for_message(NotePanel::kind_preferences, int16_t(unit_array.count() + 7));
    note.bar_a.set_range(3);
    note.bar_b.set_range(2);
    EXPECT_EQ(note.run_draw(), 1);
    EXPECT_EQ(note.bar_a.range, 0);
    EXPECT_EQ(note.bar_b.range, 0);
    EXPECT_TRUE(note.close_button.is_drawn);
}

// Four bands repeat, numbered from 02, with goals counted from 1: goal 4 has 05 and goal 5 starts
// again at 02.
TEST_F(ParkNotes, GoalBandsCycleWithinEachGroup) {
    const char* want[] = {"gbgbar02", "gbgbar03", "gbgbar04", "gbgbar05", "gbgbar02", "gbgbar03"};
    for (int j = 1; j <= 6; ++j) EXPECT_STREQ(NotePanel::goal_band(j), want[j - 1]) << "goal " << j;
}

struct ShareCase {
    const char* name;
    int start, today, deadline;
    // Days gone over days allowed, for example (150 - 100) / (200 - 100) = 0.5, held at 1.
    float share;
};

class TimeBar : public ::testing::TestWithParam<ShareCase> {};

TEST_P(TimeBar, ShowsTheTimeGone) {
    const ShareCase& c = GetParam();
    EXPECT_FLOAT_EQ(NotePanel::time_share(c.start, c.today, c.deadline), c.share);
}

// Past the deadline 160 / 100 is cut to 1. A deadline on the start day would mean dividing by 0;
// it shows a full bar, as does a deadline of 0, which stands for none.
INSTANTIATE_TEST_SUITE_P(Table, TimeBar,
                         ::testing::Values(ShareCase{"AtTheStart", 100, 100, 200, 0.0f},
                                           ShareCase{"HalfWay", 100, 150, 200, 0.5f},
                                           ShareCase{"PastTheDeadline", 100, 260, 200, 1.0f},
                                           ShareCase{"DeadlineOnTheStartDay", 100, 100, 100, 1.0f},
                                           ShareCase{"NoDeadline", 100, 120, 0, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scenario of its own in the first place of the table, its goals' groups by the flags given.
class GoalNote : public ParkNotes {
protected:
    void SetUp() override {
        ParkNotes::SetUp();
        if (HasFatalFailure()) return;
        std::swap(saved, scenario_res.scenarios);
        scenario_res.scenarios.resize(1);
        std::strcpy(scenario_res.scenarios[0].name, "Harbour Challenge");
        saved_level = game.scenario_level, saved_variant = game.scenario_variant;
        // Level and variant 1 lead to the one scenario made here; a level of 0 means none.
        game.scenario_level = game.scenario_variant = 1;
    }
    // The note closes while the test's scenario is still in place; the swap then brings the real
    // table back.
    void TearDown() override {
        note_goal_panel.close();
        std::swap(saved, scenario_res.scenarios);
        game.scenario_level = saved_level, game.scenario_variant = saved_variant;
        ParkNotes::TearDown();
    }
    // Call it before opening the note, as the rows are built on opening. Flag 1 puts a goal in the
    // first group and 0 in the second.
    void set_goals(const std::vector<uint8_t>& flags) {
        auto& goals = scenario_res.scenarios[0].goals;
        goals.clear();
        for (size_t k = 0; k < flags.size(); ++k) {
            ScenarioGoal& g = goals.emplace_back();
            g.flags = flags[k];
            std::snprintf(g.text, sizeof g.text, "Goal %zu", k);
        }
    }

    std::vector<ScenarioInfo> saved;
    uint16_t saved_level = 0, saved_variant = 0;
};

TEST_F(GoalNote, ListsTheFirstGroupThenTheSecondEachUnderItsHeading) {
    set_goals({0, 1, 0, 1, 0});
    note_goal_panel.note_open_for_message(NotePanel::kind_goals, 0);
    // -1 marks a heading; the other values are indexes into the scenario's goals. Flags 0, 1, 0,
    // 1, 0 put 1 and 3 first and then 0, 2, 4, with the goals' order kept inside a group.
    EXPECT_EQ(note_goal_panel.goal_rows, (std::vector<int16_t>{-1, 1, 3, -1, 0, 2, 4}));
    EXPECT_EQ(note_goal_panel.first_group_size, 2);
    EXPECT_EQ(note_goal_panel.second_group_size, 3);
    EXPECT_EQ(note_goal_panel.bar_a.range, 0);
    EXPECT_EQ(note_goal_panel.width, NotePanel::goal_width);
    EXPECT_EQ(note_goal_panel.run_draw(), 1);
}

// Headings count as rows, and a group without goals has none. Eight goals in one group make 9 rows
// and just fit; a ninth in the other group brings its own heading, so 11 rows leave 11 - 9 = 2 to
// scroll.
TEST_F(GoalNote, ScrollsOnlyPastNineRows) {
    set_goals({1, 1, 1, 1, 1, 1, 1, 1});
    note_goal_panel.note_open_for_message(NotePanel::kind_goals, 0);
    EXPECT_EQ(note_goal_panel.goal_rows.size(), 9u);
    EXPECT_EQ(note_goal_panel.bar_a.range, 0);
    set_goals({1, 1, 1, 1, 1, 1, 1, 1, 0});
    note_goal_panel.note_open_for_message(NotePanel::kind_goals, 0);
    EXPECT_EQ(note_goal_panel.goal_rows.size(), 11u);
    EXPECT_EQ(note_goal_panel.bar_a.range, 2);
}

// The goals are there, but level 0 selects no scenario, so the note must ignore them and still
// draw.
TEST_F(GoalNote, WithoutAScenarioTheListIsEmpty) {
    set_goals({1, 0});
    game.scenario_level = 0;
    note_goal_panel.note_open_for_message(NotePanel::kind_goals, 0);
    EXPECT_TRUE(note_goal_panel.goal_rows.empty());
    EXPECT_EQ(note_goal_panel.run_draw(), 1);
}

} // namespace
