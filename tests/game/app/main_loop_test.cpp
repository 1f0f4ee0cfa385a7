// The main loop's passes on a clock the test moves: the clocks, the minimised window, video recording, the
// modes and the order of one pass's calls.
#include "engine/app_globals.h"
#include "game/app/game_app.h"
#include "game/app/panel_steps.h"
#include "game/shell/game.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/surface.h"
#include "tests/game/app/app_fixture.h"
#include "tests/support/data/null_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test {
namespace {

// One row is a gap between two passes and what the pass should make of it. In a minimised row the
// elapsed columns are not compared; the test checks instead that both clocks stayed at start.
struct PassCase {
    const char* name;
    float speed;
    bool minimised;
    bool recording;
    uint32_t gap;
    uint32_t elapsed, game_elapsed; // what the pass measured
    uint32_t ticks, frames;         // what it ran
};

class OnePass : public AppLoop, public ::testing::WithParamInterface<PassCase> {};

// The pass takes an absolute time, so start + gap stands for a pass that comes gap milliseconds
// after the last one. The minimised state is set through game_app.paused, while a game pause is a
// speed of 0: the first stops ticks and frames, the second only the game time.
TEST_P(OnePass, MeasuresTheTimeAndRunsWhatItShould) {
    const PassCase& c = GetParam();
    game_app.speed = c.speed;
    game_app.paused = c.minimised ? 1 : 0;
    video_recording = c.recording ? 1 : 0;
    game_app.pass(start + c.gap);
    if (c.minimised) {
        EXPECT_EQ(game_app.real_time, start) << "no clock moves while minimised";
        EXPECT_EQ(game_app.game_time, start);
    } else {
        EXPECT_EQ(game_app.elapsed, c.elapsed);
        EXPECT_EQ(game_app.game_elapsed, c.game_elapsed);
        EXPECT_EQ(game_app.real_time, start + c.elapsed);
        EXPECT_EQ(game_app.game_time, start + c.game_elapsed);
        // The engine's global copies of the two clocks must agree with the loop's own after a
        // pass.
        EXPECT_EQ(app_real_time_ms, game_app.real_time);
        EXPECT_EQ(app_game_time_ms, game_app.game_time);
    }
    EXPECT_EQ(game_app.tick_count, c.ticks);
    EXPECT_EQ(game_app.frame_count, c.frames);
    // last_pass moves to the given time even when the pass was minimised, capped or recorded, so
    // time that was dropped is not made up for by the next pass.
    EXPECT_EQ(game_app.last_pass, start + c.gap);
}

// The cap comes before the speed: 5000 ms becomes 1000, and at speed 3 that gives 3000 ms of game
// time. The product loses its fraction, so 33 × 2.5 = 82.5 counts as 82. However late a pass is,
// it runs one tick and one frame, not several to catch up. Recording puts 33 in place of the
// measured gap.
const PassCase pass_cases[] = {
    {"OnTime", 1.0f, false, false, 33, 33, 33, 1, 1},
    {"FiveSecondsLateCapsAtOneSecond", 1.0f, false, false, 5000, 1000, 1000, 1, 1},
    {"FiveSecondsLateAtSpeedThree", 3.0f, false, false, 5000, 1000, 3000, 1, 1},
    {"GameSpeedTruncated", 2.5f, false, false, 33, 33, 82, 1, 1},
    {"PausedTicksWithoutGameTime", 0.0f, false, false, 33, 33, 0, 1, 1},
    {"MinimisedNeitherTicksNorDraws", 1.0f, true, false, 5000, 0, 0, 0, 0},
    {"RecordingAlways33", 1.0f, false, true, 250, 33, 33, 1, 1},
    {"RecordingLateStill33", 1.0f, false, true, 5000, 33, 33, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Passes, OnePass, ::testing::ValuesIn(pass_cases),
                         [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

// Ten minimised passes cover five seconds. If they left last_pass behind, the pass after them
// would measure up to the one-second cap instead of 33 ms.
TEST_F(AppLoop, AfterBeingMinimisedTheNextPassSeesOnlyOneTick) {
    game_app.paused = 1;
    for (int i = 0; i < 10; ++i) pass_after(500);
    EXPECT_EQ(game_app.real_time, start);
    game_app.paused = 0;
    pass_after(33);
    EXPECT_EQ(game_app.elapsed, 33u);
    EXPECT_EQ(game_app.real_time, start + 33);
    EXPECT_EQ(game_app.tick_count, 1u);
}

// The time of a frame comes from its number, n × 100 / 3 in whole numbers, and not from adding up
// the 33 ms steps: frame 3 is at 100, where three steps of 33 would give 99. The error therefore
// doesn't grow with the length of the video.
TEST_F(AppLoop, RecordingWritesFrameNAtNTimesAHundredThirds) {
    NullDrawing drawing;
    ASSERT_TRUE(drawing.ready);
    // The capture surface has the size and format of the frame it copies.
    d3d::IDirect3DSurface9* target = nullptr;
    // GetRenderTarget adds a reference to the surface it hands out, hence the Release once the
    // description is read.
    ASSERT_TRUE(d3d::SUCCEEDED(device_object.device->GetRenderTarget(0, &target)));
    d3d::D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    target->Release();
    capture_surface.create_offscreen(int32_t(desc.Width), int32_t(desc.Height), 0, from_d3d_format(desc.Format));
    ASSERT_NE(capture_surface.surface, nullptr);
    video_recording = 1;
    const uint32_t expected[] = {0, 33, 66, 100, 133, 166, 200};
    for (uint32_t n = 0; n < 7; ++n) {
        // Early passes (15 ms) take turns with late ones (400 ms) to show that neither changes the
        // step.
        pass_after(n % 2 ? 15 : 400);
        EXPECT_EQ(game_app.elapsed, 33u);
        // The number has already moved on to the next frame, while video_last_frame_ms still holds
        // the time of the one just written.
        EXPECT_EQ(video_frame_number, n + 1);
        EXPECT_EQ(video_last_frame_ms, expected[n]) << "frame " << n;
    }
    // The surface is let go while drawing is still in scope, because capture_surface is not local
    // to this test.
    capture_surface.deinit();
}

TEST_F(AppLoop, ARecordedFrameThatCannotBeCopiedIsSkipped) {
    // No device: the copy fails and the frame number stays.
    video_recording = 1;
    pass_after(33);
    pass_after(33);
    EXPECT_EQ(video_frame_number, 0u);
    // Both passes still count as frames; a failed copy holds back only the video's own numbering.
    EXPECT_EQ(game_app.frame_count, 2u);
}

TEST_F(AppLoop, ModeZeroSkipsTheParkButNotThePanels) {
    // The log may already hold calls from the set-up, so the test remembers its length and looks
    // only at what the pass adds.
    size_t from = log.size();
    pass_after(33);
    CallLog calls = calls_since(from);
    // rfind with position 0 can match only at the start of the text, so this refuses each entry
    // that begins with "view".
    for (const std::string& c : calls) EXPECT_NE(c.rfind("view", 0), 0u) << c;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "panel 0"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "panel " + std::to_string(ticking_panel_count - 1)), 1);
}

TEST_F(AppLoop, TheTickStepsTheTipsWindowAndThePlayerSelectionAfterTheOthers) {
    size_t from = log.size();
    pass_after(33);
    CallLog calls = calls_since(from);
    // A panel that was not stepped gets the position calls.size(). The two ASSERT_LT lines rule
    // that out first, since a missing panel would otherwise count as coming last and pass the
    // order checks.
    auto at = [&](GamePanel p) {
        return std::find(calls.begin(), calls.end(), "panel " + std::to_string(int(p))) - calls.begin();
    };
    const auto end = std::ptrdiff_t(calls.size());
    ASSERT_LT(at(GamePanel::tips_panel), end);
    ASSERT_LT(at(GamePanel::character_select_panel), end);
    EXPECT_LT(at(GamePanel::staff_info_panel), at(GamePanel::tips_panel));
    EXPECT_LT(at(GamePanel::tips_panel), at(GamePanel::character_select_panel));
    // These four panels are not stepped by the tick in this state, so their position must be the
    // end of the list.
    for (GamePanel idle :
         {GamePanel::demo_screen, GamePanel::scenario_path_panel, GamePanel::zoo_open_panel, GamePanel::ending_screen})
        EXPECT_EQ(at(idle), end) << int(idle);
}

TEST_F(AppLoop, ARequestedModeIsAppliedAtTheStartOfThePass) {
    game_app.request_mode(1);
    // The mark is taken after the request, so "view enter" can only come from the pass:
    // request_mode by itself doesn't switch.
    size_t from = log.size();
    pass_after(33);
    ASSERT_FALSE(calls_since(from).empty());
    EXPECT_EQ(calls_since(from).front(), "view enter");
    EXPECT_EQ(game_app.mode, 1);
    EXPECT_EQ(game_app.previous_mode, 0);
}

// Setting the current mode again is not ignored. Mode 1 is left and entered afresh, and going to
// mode 0 only leaves it. A direct set_mode also leaves requested_mode at the new mode, so the next
// pass finds no older request to apply.
TEST_F(AppLoop, SetModeOneInModeOneLeavesAndEntersAgain) {
    game_app.set_mode(1);
    size_t from = log.size();
    game_app.set_mode(1);
    EXPECT_EQ(calls_since(from), (CallLog{"view leave", "view enter"}));
    from = log.size();
    game_app.set_mode(0);
    EXPECT_EQ(calls_since(from), (CallLog{"view leave"}));
    EXPECT_EQ(game_app.previous_mode, 1);
    EXPECT_EQ(game_app.requested_mode, 0);
}

TEST_F(AppLoop, OnePassCallsEveryoneInItsOrder) {
    game_app.set_mode(1);
    game.autosave_asked = true;
    size_t from = log.size();
    pass_after(33);

    // The frame is drawn first, so it shows the park as it was before this pass's tick. The
    // pre-render call comes after the panels.
    CallLog expected = {"view render", "game autosave", "view process", "game clock", "view tick", "music 1/0/0"};
    for (int p = 0; p < ticking_panel_count; ++p) expected.push_back("panel " + std::to_string(p));
    expected.push_back("view pre-render");
    EXPECT_EQ(calls_since(from), expected);
    EXPECT_FALSE(game.autosave_asked) << "the request is cleared once run";
}

TEST_F(AppLoop, RunFinishesTheLoadingScreenAndEntersTheParkOnTheFirstRun) {
    game_app.closing = 1; // the loop ends at its first look
    progress_screen.init();
    game_app.run(0);
    EXPECT_EQ(progress_screen.mode, ProgressScreen::mode_off) << "the start-up's screen is off";
    EXPECT_EQ(game_app.requested_mode, 1);
    // One tick runs even though closing is set beforehand.
    EXPECT_EQ(game_app.tick_count, 1u);
    // This looks at the whole log, so nothing may be logged before the loading screen finishes.
    EXPECT_EQ(log.front(), "progress finish");
    game_app.closing = 0;
}

} // namespace
} // namespace test
