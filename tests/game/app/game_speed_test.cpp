// The game speed through the keys: pause and resume, the speed steps, the fast mode with its cursor and
// its drawing every 2 s, the conditions that hold the speed keys back, and the debug keys.
#include "data/living/species_res.h"
#include "engine/display_preset.h"
#include "engine/input/input.h"
#include "game/app/game_app.h"
#include "game/exhibit/cage_file_array.h"
#include "tests/game/app/app_fixture.h"
#include "tests/support/data/data_fixtures.h"
#include "tests/support/engine/installed.h"
#include "tests/support/platform/test_env.h"
#include "world/park/zoo.h"

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

namespace test {
namespace {

// The keys go straight to process_keys without a pass of the main loop, so no tick or drawing
// mixes into the results. The fixture starts each test running at speed 1.
class SpeedKeys : public AppLoop {
protected:
    // The key as the only event of one call of the key handling.
    void type(int32_t key_code, uint16_t modifiers = 0) {
        press_key(key_code, modifiers);
        game_app.process_keys();
    }
    void type_plus() { type(key_keypad_plus); }
    void type_minus() { type(key_minus); }
    // Speed 2 is set first because the fast mode remembers the speed it was entered from. Tests
    // that leave it expect to be back at 2.
    void enter_fast_mode() {
        game_app.set_speed(2, 0);
        game_app.set_speed(4, 1);
    }
};

TEST_F(SpeedKeys, PlusWhilePausedResumesAtSpeedOne) {
    // A speed other than 1 before the pause tells the two ways of resuming apart: plus starts
    // again at 1, while the zero key goes back to the speed kept.
    game_app.speed = 3.0f;
    game_app.pause_game();
    type_plus();
    EXPECT_EQ(game_app.running, 1);
    EXPECT_EQ(game_app.speed, 1.0f);
    EXPECT_EQ(panels.shown_speeds, std::vector<int>{1});
}

// Minus at speed 1 has no lower step and pauses. A second press must not act as a toggle the way
// the zero key does.
TEST_F(SpeedKeys, MinusPausesAtSpeedOneAndNeverEndsAPause) {
    type_minus();
    EXPECT_EQ(game_app.running, 0);
    EXPECT_EQ(game_app.speed, 0.0f);
    type_minus();
    EXPECT_EQ(game_app.running, 0) << "still paused";
    EXPECT_EQ(game_app.speed, 0.0f);
}

TEST_F(SpeedKeys, ZeroTogglesThePauseAndResumesTheKeptSpeed) {
    // The digit keys have consecutive codes starting with "1" at 2, so "3" is code 4.
    type(key_1 + 2); // "3"
    EXPECT_EQ(game_app.speed, 3.0f);
    type(key_0);
    EXPECT_EQ(game_app.running, 0);
    type(key_0);
    EXPECT_EQ(game_app.running, 1);
    EXPECT_EQ(game_app.speed, 3.0f);
}

TEST_F(SpeedKeys, ShiftEqualsIsPlusToo) {
    type(key_equals, shift);
    EXPECT_EQ(game_app.speed, 2.0f);
}

TEST_F(SpeedKeys, PlusAtThreeEntersTheFastModeAndHidesTheCursor) {
    // 3 is the highest ordinary speed, so one more step leads to 4, the fast mode. The clock is
    // set beforehand because the entry is stamped with real_time.
    game_app.set_speed(3, 0);
    game_app.real_time = 7000;
    type_plus();
    EXPECT_EQ(game_app.speed, 4.0f);
    EXPECT_EQ(game_app.fast_since, 7000u);
    EXPECT_TRUE(game_app.fast_mode_active());
    EXPECT_EQ(game_app.speed_before_fast, 3.0f);
    EXPECT_TRUE(cursor.hidden);
    EXPECT_EQ(game_app.cursor_was_visible, 1);
}

struct LeaveCase {
    const char* name;
    bool click; // else a typed "+"
    bool cursor_visible_before;
};

class LeavingTheFastMode : public SpeedKeys, public ::testing::WithParamInterface<LeaveCase> {};

// The event that ends the fast mode is used up by doing so. If the "+" went on to the speed keys,
// the speed would be 3 instead of 2 and the panel would have been told.
TEST_P(LeavingTheFastMode, ReturnsToTheSpeedBeforeIt) {
    const LeaveCase& c = GetParam();
    use_display_preset(1);
    input.reset_mouse_range();
    // The position is far from the centre of the display, so a recentred mouse can be told from
    // one left alone. Only a cursor that was visible before is shown again and centred.
    input.set_mouse_position(10, 20, 0);
    cursor.hidden = !c.cursor_visible_before;
    enter_fast_mode();
    if (c.click) push_event(INPUT_LEFT_PRESSED);
    else press_key(key_keypad_plus);
    game_app.process_keys();
    EXPECT_FALSE(game_app.fast_mode_active());
    EXPECT_EQ(game_app.speed, 2.0f) << "the key did nothing more";
    EXPECT_EQ(game_app.fast_since, 0u);
    EXPECT_TRUE(panels.shown_speeds.empty()) << "the speed keys were not reached";
    if (c.cursor_visible_before) {
        EXPECT_FALSE(cursor.hidden);
        EXPECT_EQ(input.mouse_x, current_display.width / 2);
        EXPECT_EQ(input.mouse_y, current_display.height / 2);
    } else {
        EXPECT_TRUE(cursor.hidden);
        EXPECT_EQ(input.mouse_x, 10);
        EXPECT_EQ(input.mouse_y, 20);
    }
}

const LeaveCase leave_cases[] = {
    {"ClickWithCursorShown", true, true},
    {"ClickWithCursorHidden", true, false},
    {"TypedCharacterWithCursorShown", false, true},
    {"TypedCharacterWithCursorHidden", false, false},
};

INSTANTIATE_TEST_SUITE_P(Events, LeavingTheFastMode, ::testing::ValuesIn(leave_cases),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

// A pause suspends the fast mode without ending it: it counts as inactive and the cursor returns,
// yet the stamp survives. Resuming at 20000 keeps 9000 and does not stamp anew.
TEST_F(SpeedKeys, PauseAndResumeInTheFastModeKeepItsStamp) {
    game_app.real_time = 9000;
    enter_fast_mode();
    game_app.pause_game();
    EXPECT_FALSE(game_app.fast_mode_active());
    EXPECT_FALSE(cursor.hidden) << "the paused game shows the cursor";
    game_app.real_time = 20000;
    game_app.resume_game();
    EXPECT_TRUE(game_app.fast_mode_active());
    EXPECT_EQ(game_app.fast_since, 9000u);
    EXPECT_EQ(game_app.speed, 4.0f);
}

TEST_F(SpeedKeys, TheFastModeDrawsOnlyAfterTwoSeconds) {
    game_app.real_time = 1000;
    enter_fast_mode();
    // Exactly 2000 ms after the entry is still too early; 2001 ms is enough.
    game_app.real_time = 3000;
    EXPECT_FALSE(game_app.fast_mode_may_draw());
    game_app.real_time = 3001;
    EXPECT_TRUE(game_app.fast_mode_may_draw());
    game_app.pause_game();
    // Only 500 ms have passed since the entry, so the pause alone can be what allows the drawing.
    game_app.real_time = 1500;
    EXPECT_TRUE(game_app.fast_mode_may_draw()) << "a paused game always draws";
}

TEST_F(SpeedKeys, TheFastModeSkipsDrawingWhileTicksGoOn) {
    game_app.set_mode(1);
    game_app.speed = 3.0f;
    // The position is taken after set_mode, so that anything logged by the change of mode stays
    // out of the counts.
    size_t from = log.size();
    press_key(key_keypad_plus);
    pass_after(33); // drawn: the key turns the fast mode on, so the next pass draws too
    // With the first pass this makes 21 passes and as many ticks, but only the first two passes
    // draw.
    for (int i = 0; i < 20; ++i) pass_after(33);
    CallLog calls = calls_since(from);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "view tick"), 21);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "view render"), 2);
    // The last drawing was in the second pass. 19 passes of 33 ms followed it and 45 more come
    // here, 2112 ms in all: enough for one more drawing, not for two.
    for (int i = 0; i < 45; ++i) pass_after(33); // past 2000 ms since the last drawing
    calls = calls_since(from);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "view render"), 3);
}

struct BlockCase {
    const char* name;
    GamePanel open_panel; // bot_menu_bar for none
    bool typing;
    int tutorial;
};

class BlockedSpeedKeys : public SpeedKeys, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockedSpeedKeys, AreIgnored) {
    const BlockCase& c = GetParam();
    // bot_menu_bar only marks a row without an open panel and is never put into the set.
    if (c.open_panel != GamePanel::bot_menu_bar) panels.open.insert(c.open_panel);
    panels.typing = c.typing;
    panels.tutorial = c.tutorial;
    // Each of the three keys would change the speed or the pause if it got through. The empty list
    // of shown speeds also catches changes that cancel each other out.
    type_plus();
    type(key_0);
    type_minus();
    EXPECT_EQ(game_app.speed, 1.0f);
    EXPECT_EQ(game_app.running, 1);
    EXPECT_TRUE(panels.shown_speeds.empty());
}

// Each row sets a single condition, so a failing case names the one that no longer holds the keys
// back.
const BlockCase block_cases[] = {
    {"MainMenuOpen", GamePanel::main_menu, false, 0},       {"DemoScreenOpen", GamePanel::demo_screen, false, 0},
    {"InputBoxOpen", GamePanel::input_box, false, 0},       {"ScenarioPanelOpen", GamePanel::scenario_panel, false, 0},
    {"TextFieldFocused", GamePanel::bot_menu_bar, true, 0}, {"TutorialRunning", GamePanel::bot_menu_bar, false, 3},
};

INSTANTIATE_TEST_SUITE_P(Conditions, BlockedSpeedKeys, ::testing::ValuesIn(block_cases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

TEST_F(SpeedKeys, ShiftAltVBringsTenMoreVisitorsUpToAHundred) {
    Zoo zoo;
    view.zoo = &zoo;
    zoo.extra_visitors = 85;
    type(key_v, shift | alt);
    EXPECT_EQ(zoo.extra_visitors, 95);
    // Ten more would make 105, so the count stops at 100.
    type(key_v, shift | alt);
    EXPECT_EQ(zoo.extra_visitors, 100);
    type(key_v, alt);
    EXPECT_EQ(zoo.extra_visitors, 100) << "without Shift nothing happens";
    // The zoo is a local of this test while the view belongs to the fixture and outlives it, so
    // the pointer is taken back before the zoo is destroyed.
    view.zoo = nullptr;
}

// A design in the exhibit list with no file on disk: the next scan of the folders drops it.
void list_design_without_file() {
    std::snprintf(cage_file_array.add()->path, CageFileRecord::path_size, "%s", "EXHIBIT\\UNLOCKED\\00LION.XBT");
}

// find returns 0 for a path that is not listed, so true means that a scan has dropped the entry.
bool list_scanned() { return cage_file_array.find("EXHIBIT\\UNLOCKED\\00LION.XBT") == 0; }

TEST_F(SpeedKeys, ShiftAltEUnlocksEveryDesignAndRefillsTheOpenExhibitPanel) {
    TempGameDir dir;
    // Subspecies are numbered from 1. The pack below holds a design for ZEBRA only, so the LION
    // entry gets no file from the unlocking and the scan has to drop it.
    species_res.subspecies.reset(2);
    std::strcpy(species_res.get_subspecies(1)->name, "LION");
    std::strcpy(species_res.get_subspecies(2)->name, "ZEBRA");
    dir.write("RESOURCE/EXHIBIT.RES", pack_image({{"00ZEBRA", "stripes"}}, tools::PackKind::long_names));
    panels.open.insert(GamePanel::save_load_exhibit_panel);
    const size_t from = log.size();
    list_design_without_file();
    type(key_e, shift | alt);
    EXPECT_EQ(dir.read("EXHIBIT/UNLOCKED/00ZEBRA.XBT"), "stripes");
    EXPECT_TRUE(list_scanned());
    EXPECT_EQ(calls_since(from), CallLog{"exhibit list refill"});
    panels.open.clear();
    // The first scan removed the entry, so it is listed again to show that the folders are scanned
    // even when the panel is closed.
    list_design_without_file();
    type(key_e, shift | alt);
    EXPECT_TRUE(list_scanned());
    EXPECT_EQ(calls_since(from), CallLog{"exhibit list refill"}) << "the panel is closed";
    // The file list and the species are globals and would otherwise keep this test's entries for
    // the next one.
    cage_file_array.clear();
    species_res.deinit();
}

TEST_F(SpeedKeys, ShiftAltAUnlocksEveryScenarioAndRebuildsAnOpenList) {
    const size_t from = log.size();
    type(key_a, shift | alt);
    EXPECT_EQ(calls_since(from), CallLog{"unlock scenarios"}) << "the selection screen is closed";
    panels.open.insert(GamePanel::scenario_path_panel);
    type(key_a, shift | alt);
    // The log is still read from the start of the test, so the first press accounts for one of the
    // two unlocks. The list is rebuilt after the unlocking, so that it can show the new scenarios.
    EXPECT_EQ(calls_since(from), (CallLog{"unlock scenarios", "unlock scenarios", "scenario list"}));
    panels.open.clear();
}

struct ScenarioKeyCase {
    const char* name;
    uint16_t level;
    uint8_t result_before;
    int tutorial;
    uint8_t result_after;
    CallLog calls;
};

class ScenarioKeys : public SpeedKeys, public ::testing::WithParamInterface<ScenarioKeyCase> {};

// The key works only with a scenario level other than 0, a result still at 0 and no tutorial. In
// all other cases the result stays as it was and nothing is logged.
TEST_P(ScenarioKeys, EndTheRunningScenarioOnly) {
    const ScenarioKeyCase& c = GetParam();
    game.level = c.level;
    game.result = c.result_before;
    panels.tutorial = c.tutorial;
    size_t from = log.size();
    type(key_w, shift | alt);
    EXPECT_EQ(game.result, c.result_after);
    EXPECT_EQ(calls_since(from), c.calls);
}

// The win is recorded in the profile before the panel opens at step 3. The tutorial row has a
// level and an open result, so only the tutorial number can hold the key back.
const ScenarioKeyCase scenario_key_cases[] = {
    {"RunningScenarioIsWon", 7, 0, 0, 1, {"profile won", "scenario panel 3"}},
    {"FreeGame", 0, 0, 0, 0, {}},
    {"ScenarioAlreadyLost", 7, 255, 0, 255, {}},
    {"DuringATutorial", 2, 0, 1, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(ShiftAltW, ScenarioKeys, ::testing::ValuesIn(scenario_key_cases),
                         [](const ::testing::TestParamInfo<ScenarioKeyCase>& info) { return info.param.name; });

} // namespace
} // namespace test
