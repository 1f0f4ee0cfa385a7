#pragma once
// What the application asks of the game shell (the `Game` object and its clock): the run itself, the
// shut-down steps, the clock's tick, the autosave and the running scenario. The game shell installs its
// answers; until it does the run is the main loop alone, the clock stands still, no autosave is asked for
// and the game is a free game (level 0) whose result is open.
//
/// The slot borrows the installed object; its owner keeps it alive until it installs null again.
#include <cstdint>

class GameShellSide {
public:
    virtual ~GameShellSide() = default;
    // Initialises every resource and panel, opens the main menu and runs the main loop until the player
    // quits (Game::run). The neutral run is game_app.run (0).
    virtual void run();
    // The shut-down inside the window's destroy message, in this order.
    virtual void clear_world();
    virtual void deinit();
    virtual void end();
    // The game clock's per-tick step (minutes, calendar ticks).
    virtual void process_clock();
    // The autosave the calendar asked for, run by the next drawn pass.
    virtual bool autosave_requested();
    virtual void clear_autosave_request();
    virtual void autosave();
    // The running scenario: its level (0 in a free game), its variant and its result (0 running, 1 won,
    // 255 lost).
    virtual uint16_t scenario_level();
    virtual uint16_t scenario_variant();
    virtual uint8_t scenario_result();
    virtual void set_scenario_result(uint8_t result);
    // Every goal counts as met from now on.
    virtual void set_all_goals_met();
    // The player's profile records the running scenario as won or lost.
    virtual void record_scenario(bool won);
};

// The installed game shell (the neutral one while none is); installing null restores the neutral one.
GameShellSide& game_shell_side();
void install_game_shell_side(GameShellSide* side);
