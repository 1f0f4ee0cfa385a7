#pragma once
// The music of the moment, chosen once a tick: the won or lost theme once when a scenario ends, the
// front-end music while a front-end screen is open or the scenario is over, and in the park an in-game
// track after each 6 s of silence (the first at once).
#include <cstdint>

// What the selection plays through: the music catalogue and the music player (tests give their own).
class MusicDeck {
public:
    virtual ~MusicDeck() = default;
    virtual int track_count();
    // The current track still plays (and is fed).
    virtual bool playing();
    // A track of the kind (1 in game, 2 front end, 3 won, 4 lost) for the scenario level, other than
    // `previous`; 0 when none.
    virtual int pick(uint32_t kind, int scenario_level, int previous);
    virtual void play(int track);
};

// The selection's state between ticks.
struct MusicSelectionState {
    uint32_t music_started_at = 0;   // real time an in-game track started, 0 none playing
    uint32_t music_stopped_at = 0;   // real time the last in-game track was found finished, 0 none
    uint16_t music_track = 0;        // the last in-game track
    uint8_t result_music_played = 0; // the won or lost music of the finished scenario has started
};

extern MusicSelectionState music_selection;

// One step at the application's real time: with the catalogue and player (or the deck given).
void select_music();
void select_music(MusicDeck& deck);
