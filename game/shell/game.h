#pragma once
// The game shell (`game`): brings every long-lived resource object of the program up in one fixed order
// while the loading screen advances, reads every module's tuning constants once, loads the interface's
// sprite sets, creates and clears the in-game lists around each game, runs the main loop and releases
// everything again in its own order. It also carries the facts about the running game that many parts read.
#include "engine/dyn_array.h"

#include <cstdint>

class File;
class GameFileRecord;
class PlayerProfile;
class Texture;
class Unit;
struct SubspeciesInfo;
class Zoo;

// The choices of the free-game set-up screen.
struct FreeGameSettings {
    const char* firm_name = nullptr; // the player's zoo; none keeps the default name
    int32_t cash = 0;
    int16_t species_share = 0;      // percent of the researchable subspecies free without research
    int16_t entrance_item = 0;      // replaces every entrance of the map
    int16_t wall_item = 0;          // 0, or the wall whose style letter every wall takes
    uint8_t size = 0;               // 0..3: "s", "m", "l", "xl"
    const char* map_file = nullptr; // empty or the zoo map to use
    uint8_t terrain = 0;            // terrain id of every corner of a generated map
    const char* landscape = "";     // ends the generated map's name
    bool keep_map_units = false;    // the map's animals, staff and visitors stay (the demo park's residents)
};

// What the front-end screens ask of Game::start_game.
struct GameRequest {
    uint8_t mode = 0; // game_kind of a new game: 0 free, 1 scenario
    uint16_t level = 0;
    uint16_t variant = 0;
    uint8_t restart = 0; // the same career scenario again
    uint8_t load = 0;    // load file rather than start a new game
    GameFileRecord* file = nullptr;
    const FreeGameSettings* settings = nullptr;
};

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // start_up, the main menu over its park, the main loop, then clear_world, deinit, end.
    void run();
    // begin and init: the game up to its first park, with or without a window.
    void start_up();
    // A running begin ends first.
    void begin();
    // Stops the music and every sound channel, empties researched_species and frees the message log.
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
    // cleared and the running game, kept beside the saves before the clear, is read back (the demo park
    // starts when there was none or it cannot be). Either failure shows the save system's message and
    // gives false; nothing ends the program.
    bool load_game(GameFileRecord& record);
    // A load's last steps, once its records are read: the tips, the tanks and terrain, the dry cells and
    // the models.
    void finish_load();
    // "SAVE\AUTOSAV.SAV", written paused; the speed (and the fast mode) resume afterwards. A failed save is
    // shown in a box and the previous autosave stays.
    void autosave();
    // The quick-save key's slot "SAVE\QUICKSAV.SAV", and the quick-load key's load of it (false when there
    // is none or it is refused). The load shows the loading screen in the mode of the saved game's kind
    // and ends it afterwards.
    void quick_save();
    bool quick_load();
    // The loading screen for loading that slot: mode 4 for a scenario game, else 2, shown at once.
    static void show_load_progress(const GameFileRecord& record);

    // A free game on the demo park through start_game, open to visitors at once: the main menu's free game
    // until its set-up screen exists, and the headless run's park.
    void start_demo_park();
    // The map the demo park is placed from.
    static const char* demo_park_map();

    // The live park behind the main menu; clear_first tears the running game down first.
    void open_main_menu(bool clear_first);
    // Leaves the current state and starts or loads the requested game. False when no park could be had:
    // the message has been shown and the main menu opened.
    bool start_game(const GameRequest& request);
    // The load branch of start_game (the save games'); false when nothing was loaded.
    bool load_game(const GameRequest& request);
    // False when the zoo could not be made.
    bool start_free_game(const FreeGameSettings& settings);
    // index = (level - 1) x 3 + variant. False when the scenario is missing or gave no zoo.
    bool start_scenario_game(int index);
    void sim_history(int index);
    // A career start's profile steps: the working profile and its start-of-scenario copy from the selected
    // profile (restart: from that copy), previous_level, the stored animals' birth days, the serial
    // counter and first_attempt.
    void take_career_profile(bool restart);
    // 1 unless the profile has already won the level (no profile: 1).
    static uint8_t is_first_attempt(const PlayerProfile* profile, int level);
    // The player's character in the park of the player's first firm: on a road near the entrance, else
    // anywhere it may stand, each search bounded. Null when none could be added (or the park already
    // reports the player's keeper or marine specialist).
    Unit* place_player_character();
    // Every park's dry cells outside its tanks get the no-water level, then each park is recalculated
    // whole (the end of every start, a loaded game's too).
    void settle_dry_cells();
    // Loads the models the parks need (every person's, and the animals' in use) and releases the animal
    // models no animal uses.
    void sync_models();
    // The player's group (id 1) first, then the rival's (id 2).
    void help_create_groups(float player_cash, float rival_cash);
    // A zoo from the listed map of that name (size and owner from its header), or without a name a blank
    // width x depth zoo of group 1; keep_units keeps the map's units. Null when the map is not listed.
    Zoo* help_create_zoo(const char* map_name, int width, int depth, bool keep_units, const char* firm_name);
    // The last day of the scenario: the start day moved by the time limit.
    int32_t deadline() const;
    // The clock's 10-minute goal test and its monthly deadline test; neither runs once a result is set.
    void check_goals();
    void check_deadline();
    void add_researched_species(uint16_t index);
    // The subspecies record of the i-th entry (1-based); null outside the list.
    SubspeciesInfo* researched_species_at(int i) const;
    bool is_researched_species(uint16_t subspecies) const;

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
    // The interface's common texture "COMMONIN", held from the sprite sets' load to their release.
    Texture* common_texture = nullptr;
};

extern Game game;

// Stars for a rating of 0..100 in half steps; half tells whether they end in a half star.
float rating_stars(float rating, uint8_t& half);

// The loading screen: one step per label while the game starts and stops. Each step hands itself to the
// interface, which draws and presents the frame, then counts and hands its label to the hook (tests record
// them there). Its mode is chosen before a long operation and picks the picture, the caption and the bar:
// 0 is off (steps draw nothing).
class ProgressScreen {
public:
    static constexpr uint8_t mode_off = 0, mode_start = 1, mode_load_free = 2, mode_start_free = 3,
                             mode_load_scenario = 4, mode_start_scenario = 5, mode_exit = 6, mode_leave_game = 7;
    static constexpr int texture_slots = 5;

    // Starts in mode 1 with no texture loaded.
    void init();
    void set_mode(uint8_t new_mode);
    void step(const char* label);
    // The interface ends the screen with its final steps; then it is off.
    void finish();
    // Releases the textures the steps loaded.
    void deinit();

    uint8_t shown = 0;
    uint8_t mode = mode_off;
    uint32_t steps = 0; // since the mode was set
    // The bar atlas, then the pictures of mode 1, modes 2 to 5, mode 6 and mode 7; each loaded by the first
    // step that draws it.
    Texture* textures[texture_slots] = {};
    // A step hid the mouse cursor; the park view's next frame shows it again.
    uint8_t cursor_hidden = 0;
    void (*on_step)(void* context, const char* label) = nullptr;
    void* on_step_context = nullptr;
};

extern ProgressScreen progress_screen;

// The game's answers to the application and to the folders below; the application installs them at
// start-up and takes them away at shut-down.
void install_game_shell();
void uninstall_game_shell();
