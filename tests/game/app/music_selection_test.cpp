// The music of the moment: one selection step from a state, with a deck that logs its picks.
#include "game/app/music_selection.h"
#include "tests/game/app/app_fixture.h"

#include <gtest/gtest.h>

namespace test {
namespace {

// The four numbers of a state are, in order, the start time, the stop time, the track and whether
// the result music was played. A result of 1 is a win and 255 a loss.
struct MusicCase {
    const char* name;
    int tracks;
    bool playing;
    uint8_t result;
    bool front_end;
    MusicSelectionState before;
    uint32_t now;
    CallLog picks;             // what the deck was asked
    MusicSelectionState after; // the state left
};

class MusicStep : public AppLoop, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicStep, PicksAndKeepsItsState) {
    const MusicCase& c = GetParam();
    music.tracks = c.tracks;
    music.still_playing = c.playing;
    // The deck answers with track 5, which is why 5 appears in the states after an in-game pick.
    // The level of 7 shows up as the middle number of that pick's log entry.
    music.next_pick = 5;
    game.result = c.result;
    game.level = 7;
    if (c.front_end) panels.open.insert(GamePanel::free_game_panel);
    music_selection = c.before;
    game_app.real_time = c.now;
    size_t from = log.size();
    select_music();
    EXPECT_EQ(calls_since(from), c.picks);
    EXPECT_EQ(music.played.size(), c.picks.size());
    EXPECT_EQ(music_selection.music_started_at, c.after.music_started_at);
    EXPECT_EQ(music_selection.music_stopped_at, c.after.music_stopped_at);
    EXPECT_EQ(music_selection.music_track, c.after.music_track);
    EXPECT_EQ(music_selection.result_music_played, c.after.result_music_played);
}

// A pick is logged as kind/level/last track, with kind 1 in the game, 2 the front end, 3 a win and
// 4 a loss. The silence must last longer than 6000 ms: 56000 - 50000 is not enough, 56001 - 50000
// is. A state of zeros has no silence to wait for. An in-game pick also clears
// result_music_played, so a later result gets its theme again.
const MusicCase music_cases[] = {
    {"EmptyCatalogue", 0, false, 0, false, {}, 50000, {}, {}},
    {"StillPlaying", 3, true, 1, false, {30000, 0, 2, 0}, 50000, {}, {30000, 0, 2, 0}},
    {"WonPlaysTheWinTheme", 3, false, 1, false, {30000, 0, 2, 0}, 50000, {"music 3/0/0"}, {0, 0, 0, 1}},
    {"LostPlaysTheLossTheme", 3, false, 255, false, {30000, 0, 2, 0}, 50000, {"music 4/0/0"}, {0, 0, 0, 1}},
    {"AfterTheResultMusicTheFrontEndMusic", 3, false, 1, false, {0, 0, 0, 1}, 50000, {"music 2/0/0"}, {0, 0, 0, 1}},
    {"FrontEndScreenOpen", 3, false, 0, true, {30000, 0, 2, 0}, 50000, {"music 2/0/0"}, {0, 0, 0, 0}},
    {"InGameTrackJustEnded", 3, false, 0, false, {30000, 0, 2, 0}, 50000, {}, {0, 50000, 2, 0}},
    {"SixSecondsOfSilenceAreNotEnough", 3, false, 0, false, {0, 50000, 2, 0}, 56000, {}, {0, 50000, 2, 0}},
    {"AfterTheSilenceTheNextTrack", 3, false, 0, false, {0, 50000, 2, 1}, 56001, {"music 1/7/2"}, {56001, 0, 5, 0}},
    {"TheFirstTrackAtOnce", 3, false, 0, false, {}, 120, {"music 1/7/0"}, {120, 0, 5, 0}},
};

INSTANTIATE_TEST_SUITE_P(States, MusicStep, ::testing::ValuesIn(music_cases),
                         [](const ::testing::TestParamInfo<MusicCase>& info) { return info.param.name; });

// The state is carried from one step to the next here: the first step sets result_music_played,
// and that flag turns the later steps to the front-end music while the result still stands.
TEST_F(AppLoop, TheWinThemePlaysOnceThenTheFrontEndMusic) {
    game.result = 1;
    size_t from = log.size();
    for (int i = 0; i < 3; ++i) select_music();
    EXPECT_EQ(calls_since(from), (CallLog{"music 3/0/0", "music 2/0/0", "music 2/0/0"}));
}

} // namespace
} // namespace test
