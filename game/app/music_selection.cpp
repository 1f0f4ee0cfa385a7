/*
 * Starts music by polling: a call returns at once while a track plays or the catalogue is empty,
 * so a choice is made only in silence. A new result comes first, then the front-end theme, then
 * the in-game track. The two times in music_selection carry the in-game track from started to
 * finished across calls.
 */
#include "game/app/music_selection.h"

#include "data/media/music_res.h"
#include "engine/sound/music_player.h"
#include "game/app/game_app.h"
#include "game/app/game_shell_side.h"
#include "game/app/panel_steps.h"

#include <initializer_list>

MusicSelectionState music_selection;

int MusicDeck::track_count() { return music_res.count; }
bool MusicDeck::playing() { return music_player.is_playing(nullptr); }
int MusicDeck::pick(uint32_t kind, int scenario_level, int previous) {
    return music_res.pick(kind, scenario_level, previous);
}
void MusicDeck::play(int track) {
    // Track numbers count from 1, so the 0 that stands for no track plays nothing.
    if (track >= 1 && track <= music_res.count) music_player.play(music_res[track].path);
}

namespace {

constexpr uint32_t silence_ms = 6000;

bool front_end_open() {
    PanelSteps& panels = panel_steps();
    for (GamePanel p :
         {GamePanel::main_menu, GamePanel::demo_screen, GamePanel::free_game_panel, GamePanel::scenario_panel})
        if (panels.is_open(p)) return true;
    return false;
}

} // namespace

void select_music() {
    MusicDeck deck;
    select_music(game_app.music ? *game_app.music : deck);
}

void select_music(MusicDeck& deck) {
    MusicSelectionState& s = music_selection;
    if (deck.track_count() == 0 || deck.playing()) return;
    GameShellSide& game = game_shell_side();
    uint8_t result = game.scenario_result();
    uint32_t now = game_app.real_time;
    // The won, lost and front-end themes belong to no scenario.
    if (!s.result_music_played && (result == 1 || result == 255)) {
        deck.play(deck.pick(result == 1 ? theme_win : theme_lose, 0, 0));
        s.music_started_at = s.music_stopped_at = 0;
        s.music_track = 0;
        // Stays set until an in-game track starts, so later silences of this result get the
        // front-end theme.
        s.result_music_played = 1;
        return;
    }
    if (front_end_open() || result != 0) {
        deck.play(deck.pick(theme_main_menu, 0, 0));
        s.music_started_at = s.music_stopped_at = 0;
        s.music_track = 0;
        return;
    }
    // The first silent call after an in-game track only notes the time: noted at 10000, the next
    // track waits until the clock passes 16000.
    if (s.music_started_at != 0 && s.music_stopped_at == 0) {
        s.music_started_at = 0;
        s.music_stopped_at = now;
        return;
    }
    // Nothing played yet (the clock may start near 0): the first track at once.
    if (s.music_stopped_at == 0 || now - s.music_stopped_at > silence_ms) {
        int track = deck.pick(theme_background, game.scenario_level(), s.music_track);
        deck.play(track);
        s.music_track = uint16_t(track);
        s.music_stopped_at = 0;
        s.result_music_played = 0;
        s.music_started_at = now;
    }
}
