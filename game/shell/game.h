#pragma once
// The game shell (`game`): brings every long-lived resource object of the program up in one fixed order
// while the loading screen advances, reads every module's tuning constants once, loads the interface's
// sprite sets, creates and clears the in-game lists around each game, runs the main loop and releases
// everything again in its own order. It also carries the facts about the running game that many parts read.
#include "engine/dyn_array.h"

#include <cstdint>

class File;
class GameFileRecord;

class Game {
public:
    static constexpr int sprite_set_count = 92;

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // begin, init, the start into a park, the main loop, then clear_world, deinit, end.
    void run();
    // A running begin ends first.
    void begin();
    // Stops the music and every sound channel and empties researched_species.
    void end();
    // Each guarded by its run flag: a second call does nothing.
    void init();
    void deinit();
    void load_sprite_sets();
    void free_sprite_sets();
    void read_constants();
    void create_world();
    void clear_world();
    // One step of the loading screen with that label.
    void progress_step(const char* label);

    // The save record: the 21 packed bytes and researched_species. Reading keeps the five run flags of the
    // running game (begun to constants_read).
    int write_record(File& file) const;
    int read_record(File& file);

    // The load branch of a game's start. The slot's file is checked first: a refused file leaves the running
    // game as it was. A record that fails once the world was cleared leaves no half-built world: it is
    // cleared and the demo park starts in its place. Either failure shows the save system's message and
    // gives false; nothing ends the program.
    bool load_game(GameFileRecord& record);
    // "SAVE\AUTOSAV.SAV", written paused; the speed (and the fast mode) resume afterwards. A failed save is
    // shown in a box and the previous autosave stays.
    void autosave();
    // The quick-save key's slot "SAVE\QUICKSAV.SAV", and the quick-load key's load of it (false when there
    // is none or it is refused).
    void quick_save();
    bool quick_load();

    // Until the main menu exists: a free game on the demo park, shown by the park view, at speed 1.
    void start_demo_park();

    // The packed fields (saved as one image with researched_species).
    uint8_t game_kind = 0; // 0 free game, 1 scenario
    uint16_t scenario_level = 0;
    uint16_t scenario_variant = 0;
    uint16_t previous_level = 0;
    uint8_t begun = 0;
    uint8_t initialised = 0;
    uint8_t sprites_loaded = 0;
    uint8_t world_created = 0;
    uint8_t constants_read = 0;
    uint32_t time_limit = 0; // months; 999999 in a free game
    uint8_t scenario_result = 0;
    uint8_t autosave_requested = 0;
    uint8_t loading = 0;
    uint8_t all_goals_met = 0;
    uint8_t first_attempt = 0;
    DynArray researched_species; // subspecies ids (u16)
};

extern Game game;

// The loading screen: one step per label while the game starts and stops. Until the interface draws it,
// each step only counts and hands its label to the hook (tests record them there).
class ProgressScreen {
public:
    void init();
    void step(const char* label);
    void deinit();

    uint8_t shown = 0;
    uint32_t steps = 0;
    void (*on_step)(void* context, const char* label) = nullptr;
    void* on_step_context = nullptr;
};

extern ProgressScreen progress_screen;

// The game's answers to the application and to the folders below; the application installs them at
// start-up and takes them away at shut-down.
void install_game_shell();
void uninstall_game_shell();
