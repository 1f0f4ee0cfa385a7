/*
 * Takes the program from start to exit in three layers: begin and end around the session, init and
 * deinit around the resources and panels, create_world and clear_world around the world of a game.
 * Each layer keeps a flag against being built or taken down twice. run enters the outer two, hands
 * control to game_app and then takes down all three from the inside out, since world objects use
 * catalogues that deinit releases. The stages report to the shared progress_screen, which moves
 * the display while their work blocks.
 */
#include "game/shell/game.h"

#include "data/career/award_res.h"
#include "data/career/education_res.h"
#include "data/career/scenario_res.h"
#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/biome_res.h"
#include "data/living/bounding_sphere_res.h"
#include "data/living/disease_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/name_table_res.h"
#include "data/living/opinion_res.h"
#include "data/living/order_desc_res.h"
#include "data/living/order_res.h"
#include "data/living/respond_res.h"
#include "data/living/species_res.h"
#include "data/living/thought_bubble_res.h"
#include "data/media/advice_res.h"
#include "data/media/media_res.h"
#include "data/media/message_res.h"
#include "data/media/model_res.h"
#include "data/media/music_res.h"
#include "data/media/particle_emitter_res.h"
#include "data/media/texture_effect_loader.h"
#include "data/media/tips_res.h"
#include "data/park/decor_res.h"
#include "data/park/dynamic_grass_res.h"
#include "data/park/environment_sys_res.h"
#include "data/park/goods_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/error_reporter.h"
#include "engine/files/resource_set_list.h"
#include "engine/sound/music_player.h"
#include "engine/sound/sound_man.h"
#include "engine/sound/sound_res.h"
#include "game/app/game_app.h"
#include "game/app/panel_steps.h"
#include "game/app/park_view_shell.h"
#include "game/career/player_data.h"
#include "game/career/player_profile.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/goods_array.h"
#include "game/economy/group.h"
#include "game/exhibit/cage_file_array.h"
#include "game/interface_side.h"
#include "game/media/photo_collection.h"
#include "game/media/video_array.h"
#include "game/save/game_file_array.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_log.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_file_record.h"
#include "game/zoomap/zoo_name_res.h"
#include "gx2d/sprite_set.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/particles/lens_flare.h"
#include "render3d/textures/texture_manager.h"
#include "units/tasks/task_constants.h"
#include "units/tasks/task_desc_res.h"
#include "units/tasks/task_res.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item_array.h"
#include "world/items/item_constants.h"
#include "world/nature/decor.h"
#include "world/nature/dynamic_grass.h"
#include "world/nature/environment_system.h"
#include "world/nature/flock_list.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_settings.h"
#include "world/regions/water_surface.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/car_system.h"
#include "world/rides/train_system.h"
#include "world/routes/path_finder.h"
#include "world/thought_bubble.h"
#include "world/zoo_list.h"

#include <cstdio>
#include <cstdlib>
#include <string>

Game game;
ProgressScreen progress_screen;

namespace {

// One table row: the text for the progress display and the work to do. A lambda without captures
// converts to the plain function pointer; a row without work still counts as a step.
struct InitStep {
    const char* label;
    void (*run)(); // null: an object that does not exist yet
};

// The first and last rows of the sprite table, which free_sprite_sets holds back and frees after
// the others.
constexpr int progress_set = 0;
constexpr int commonin_set = interface_sprite_table_count - 1;

// The resource objects after the constants, in start-up order.
const InitStep resource_steps[] = {
    {"bone_name_res.init()", [] { bone_name_res.init(bone_name_seeds, bone_name_seed_count); }},
    {"animation_res.init()", [] { animation_res.init(); }},
    {"model_species_res.create_rare_models()", [] { ModelSpeciesRes::create_rare_models(); }},
    {"model_res.init()", [] { model_res.init(); }},
    {"particle_emitter_res.init()", [] { particle_emitter_res.init(); }},
    {"item_res.init()", [] { item_res.init(); }},
    {"biome_res.init()", [] { biome_res.init(); }},
    {"country_res.init()", [] { country_res.init(); }},
    {"unit_name_res.init()", [] { unit_name_res.init(); }},
    {"dynamic_grass_res.init()", [] { dynamic_grass_res.init(); }},
    {"terrain_res.init()", [] { terrain_res.init(); }},
    {"mix_terrain_res.init()", [] { mix_terrain_res.init(); }},
    {"species_res.init()", [] { species_res.init(); }},
    {"model_species_res.init()", [] { model_species_res.init(); }},
    {"human_res.init()", [] { human_res.init(); }},
    {"model_human_res.init()", [] { model_human_res.init(); }},
    {"road_res.init()", [] { road_res.init(); }},
    {"order_res.init()", [] { order_res.init(); }},
    {"texture_effect_res.init()", [] { texture_effect_loader.init(); }},
    {"task_res.init()", [] { task_res.init(); }},
    {"decor_res.init()", [] { decor_res.init(); }},
    {"environment_sys_res.init()", [] { environment_sys_res.init(); }},
    {"award_res.init()", [] { award_res.init(); }},
    {"message_res.init()", [] { message_res.init(); }},
    {"tips_res.init()", [] { tips_res.init(); }},
    {"respond_res.init()", [] { respond_res.init(); }},
    {"opinion_res.init()", [] { opinion_res.init(); }},
    {"animal_name_res.init()", [] { animal_name_res.init(); }},
    {"disease_res.init()", [] { disease_res.init(); }},
    {"goods_res.init()", [] { goods_res.init(); }},
    {"media_res.init()", [] { media_res.init(); }},
    {"education_res.init()", [] { education_res.init(); }},
    {"scenario_res.init()", [] { scenario_res.init(); }},
    {"sound_res.init()", [] { sound_res.init(); }},
    {"thought_bubble_res.init()", [] { thought_bubble_res.init(3); }},
    {"zoo_name_res.init()", [] { zoo_name_res.init(); }},
    {"advice_res.init()", [] { advice_res.init(); }},
    {"task_desc_res.init()", [] { task_desc_res.init(); }},
    {"music_res.init()", [] { music_res.init(); }},
    {"order_desc_res.init()", [] { order_desc_res.init(); }},
    {"sub_order_desc_res.init()", [] { sub_order_desc_res.init(); }},
    {"bounding_sphere_res.init()", [] { bounding_sphere_res.init(); }},
    {"player_data.init()", [] { player_data.init(); }},
    {"sound_man.init()", [] { sound_man.init(); }},
    {"player_profile.init()", [] { player_profile.init(); }},
    {"player_profile_array.init()", [] { player_profile_array.init(true); }},
    {"photo_collection.init()", [] { photo_collection.init("PHOTO\\COLLECT\\"); }},
    {"game_file_array.init()", [] { game_file_array.init(); }},
    {"zoo_file_array.init()", [] { zoo_file_array.init(); }},
    {"cage_file_array.init()", [] { cage_file_array.init(); }},
    {"video_array.init()", [] { video_array.init(); }},
    {"zoo_view.init()", [] { park_view_shell().init(); }},
    {"zoo_edit_menu.init()", nullptr},
};

// The objects released after the panels, in their order; null: nothing to release yet.
const InitStep release_steps[] = {
    {"", [] { park_view_shell().deinit(); }},
    {"", [] { cage_file_array.clear(); }},
    {"", [] { zoo_file_array.clear(); }},
    {"", [] { game_file_array.clear(); }},
    {"", [] { video_array.clear(); }},
    {"", [] { player_data.clear(); }},
    {"", [] { album_video_stream.close(); }},
    {"", [] { sound_man.deinit(); }},
    {"", [] { player_profile.clear(); }},
    {"", [] { player_profile_array.clear(); }},
    {"", [] { opinion_res.deinit(); }},
    {"", [] { respond_res.deinit(); }},
    {"", [] { message_res.deinit(); }},
    {"", [] { tips_res.deinit(); }},
    {"", [] { award_res.deinit(); }},
    {"", [] { scenario_res.deinit(); }},
    {"", [] { environment_sys_res.deinit(); }},
    {"", [] { decor_res.deinit(); }},
    {"", [] { task_res.deinit(); }},
    {"", [] { texture_effect_loader.deinit(); }},
    {"", [] { order_res.deinit(); }},
    {"", [] { road_res.deinit(); }},
    {"", [] { model_human_res.deinit(); }},
    {"", [] { human_res.deinit(); }},
    {"", [] { model_species_res.deinit(); }},
    {"", [] { species_res.deinit(); }},
    {"", [] { mix_terrain_res.deinit(); }},
    {"", [] { terrain_res.deinit(); }},
    {"", [] { dynamic_grass_res.deinit(); }},
    {"", [] { unit_name_res.deinit(); }},
    {"", [] { country_res.deinit(); }},
    {"", [] { biome_res.deinit(); }},
    {"", [] { item_res.deinit(); }},
    {"", [] { model_res.deinit(); }},
    {"", [] { animation_res.deinit(); }},
    {"", [] { particle_emitter_res.deinit(); }},
    {"", [] { bone_name_res.deinit(); }},
    {"", [] { game_play_res.release(); }},
    {"", [] { dynamic_grass.clear(); }},
    {"", [] { path_finder.deinit(); }},
    {"", nullptr},
    {"", [] { animal_name_res.deinit(); }},
    {"", [] { disease_res.deinit(); }},
    {"", [] { goods_res.deinit(); }},
    {"", [] { media_res.deinit(); }},
    {"", [] { education_res.deinit(); }},
    {"", [] { sound_res.deinit(); }},
    {"", [] { thought_bubble_res.deinit(); }},
    {"", [] { zoo_name_res.deinit(); }},
    {"", [] { advice_res.deinit(); }},
    {"", [] { task_desc_res.clear(); }},
    {"", [] { music_res.deinit(); }},
    {"", [] { order_desc_res.deinit(); }},
    {"", [] { sub_order_desc_res.deinit(); }},
    {"", [] { bounding_sphere_res.deinit(); }},
};

} // namespace

void ProgressScreen::init() {
    // Drops the textures of an earlier showing, so init can be called again without losing them.
    deinit();
    shown = 1;
    set_mode(mode_start);
}

// Entering a mode restarts its count at 0. finish sets the mode directly and so leaves the count
// as it stood.
void ProgressScreen::set_mode(uint8_t new_mode) {
    mode = new_mode;
    steps = 0;
}

void ProgressScreen::step(const char* label) {
    // Steps are ignored while the screen is off, so code such as the save writer can report them
    // without asking whether a progress display is running.
    if (mode == mode_off) return;
    panel_steps().progress_step();
    ++steps;
    // The hook is optional and runs after the count is raised, so the count it finds includes this
    // step.
    if (on_step) on_step(on_step_context, label);
}

void ProgressScreen::finish() {
    panel_steps().finish_progress();
    mode = mode_off;
}

void ProgressScreen::deinit() {
    // The slots are taken by reference and set to null, so a second deinit releases nothing twice.
    // The mode is not touched here.
    for (Texture*& t : textures) {
        if (t) texture_manager.release(t);
        t = nullptr;
    }
    shown = 0;
}

// 2 is the size of an id in bytes and 20 the grow step, as in the id lists of the saves.
Game::Game() { researched_species.init(2, 20, 0); }

// end empties the list and free then gives up its storage. After an ordinary run, end has already
// been called and returns at once.
Game::~Game() {
    end();
    researched_species.free();
}

void Game::run() {
    start_up();
    open_main_menu(false);
    game_app.run(0);
    // Does nothing when no world stands, so leaving from the main menu can take the same path as
    // leaving a game.
    clear_world();
    deinit();
    end();
}

void Game::start_up() {
    begin();
    init();
}

void Game::begin() {
    // A second begin closes the running session first, which stops the sound and releases the
    // message log.
    if (begun) end();
    begun = 1;
}

void Game::end() {
    if (!begun) return;
    music_player.stop();
    sound_man.stop_all(0);
    researched_species.clear(1);
    message_log.release();
    // Clearing the flag is what lets run and the destructor both call end.
    begun = 0;
}

void Game::progress_step(const char* label) { progress_screen.step(label); }

// Builds everything that outlives a single game. The exit handler is registered on the first call
// only, because exit_step is static. It is registered after game was constructed, so it runs
// before game's destructor; following an ordinary run it finds no world and does nothing.
void Game::init() {
    if (initialised) return;
    // A program that ends without its shut-down (the exit of a fatal error) takes its world down first, while
    // the catalogues its objects share (the particle scripts of a train's smoke among them) are still there.
    static const bool exit_step = std::atexit([] { game.clear_world(); }) == 0;
    (void)exit_step;
    // Puts the screen in its start mode with a count of 0, so it must come before the sprite sets,
    // which already report steps.
    progress_screen.init();
    load_sprite_sets();
    uint16_t std_set = resource_set_list.find("STD");
    // The STD set is optional: find gives 0 when there is none, and nothing is selected.
    if (std_set) resource_set_list.select(std_set);
    path_finder.init();

    progress_step("game_play_res.init()");
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    read_constants();
    for (const InitStep& s : resource_steps) {
        // Reported before the work, so the label names the step that is about to run and not one
        // that has finished.
        progress_step(s.label);
        if (s.run) s.run();
    }
    // The panels are built after the sprite sets and the resource table, and deinit takes them
    // down before either.
    interface_side().init_panels();
    progress_step("");
    resource_set_list.close_set();
    // The lake-dressing display option is on from the start; the options panels may turn it off.
    zoo_lake_dressing_switch = 1;
    // Set only at the end: if start-up breaks off earlier, deinit returns without releasing
    // anything.
    initialised = 1;
}

void Game::deinit() {
    if (!initialised) return;
    zoo_lake_dressing_switch = 0;
    interface_side().deinit_panels();
    // The release table has its own order and is not derived from resource_steps, so a resource
    // added there needs its release entered here by hand.
    for (const InitStep& s : release_steps) {
        progress_step(s.label);
        if (s.run) s.run();
    }
    progress_step("");
    // The progress textures go only after the last step has been reported.
    progress_screen.deinit();
    // The sprite sets go after the panels and the park view, which have been taken down by now.
    free_sprite_sets();
    initialised = 0;
}

// Loads the interface's sprite tables and shared texture once. Without an INTERFAC set nothing is
// loaded, but the flag is still set, so the search is not repeated.
void Game::load_sprite_sets() {
    if (sprites_loaded) return;
    if (uint16_t set = resource_set_list.find("INTERFAC")) {
        // The set must be selected before the loop, which looks up each table in the selected
        // set's pack.
        resource_set_list.select(set);
        for (int i = 0; i < interface_sprite_table_count; ++i) {
            const InterfaceSpriteTable& t = interface_sprite_tables[i];
            // A missing table is a broken installation.
            if (!resource_set_list.pack.find(t.table))
                error_reporter.fatal("RESOURCE\\INTERFAC.SET has no sprite set %s", t.table);
            t.set->load(t.table);
            // No step follows the last table: with 5 tables, i = 0 to 3 report one and i = 4 does
            // not.
            if (i + 1 < interface_sprite_table_count) progress_step("");
        }
        // Loaded while INTERFAC is still selected, so it has to stay ahead of close_set.
        common_texture = texture_manager.load("COMMONIN", 1);
        resource_set_list.close_set();
    }
    // A borrowed pointer to a sprite set; free_sprite_sets clears it before it frees any set.
    lens_flare_sprites = &flare_sprites;
    sprites_loaded = 1;
}

void Game::free_sprite_sets() {
    if (!sprites_loaded) return;
    lens_flare_sprites = nullptr;
    for (int i = 0; i < interface_sprite_table_count; ++i)
        if (i != progress_set && i != commonin_set) interface_sprite_tables[i].set->free();
    // The set in the last row goes next and the progress set after it, as the last of them all.
    interface_sprite_tables[commonin_set].set->free();
    interface_sprite_tables[progress_set].set->free();
    if (common_texture) texture_manager.release(common_texture);
    // Set to null so that the released texture cannot be used or released again through this
    // member.
    common_texture = nullptr;
    sprites_loaded = 0;
}

void Game::read_constants() {
    // deinit does not reset this flag, so a second init goes on with the constants read by the
    // first.
    if (constants_read) return;
    read_firm_constants();
    environment_constants_init();
    catalogue_constants.init();
    item_constants_init();
    train_constants_init();
    boat_settings_init();
    zoo_settings_init();
    zoo_slope_limits_init();
    visitor_arrival_settings_init();
    read_group_constants();
    read_info_constants();
    read_economy_constants();
    load_tbubble_constants();
    load_task_constants();
    tip_queue.read_constants();
    bus_settings_init();
    load_unit_constants();
    PlayerProfile::read_constants();
    constants_read = 1;
}

// The lists are objects that already exist, so many of the 15 steps only move the progress
// display. The work is emptying the units and the tip queue, setting up the grass and entering the
// view's game mode.
void Game::create_world() {
    if (world_created) return;
    progress_step(""); // group_array
    progress_step(""); // item list
    progress_step(""); // flock list
    progress_step("");
    unit_array.clear();
    progress_step(""); // water surfaces
    progress_step(""); // decor
    progress_step(""); // firm_array
    progress_step(""); // zoo list
    progress_step(""); // message_log
    progress_step("");
    tip_queue.clear();
    progress_step(""); // visitor opinions
    progress_step(""); // thought bubbles
    progress_step(""); // goods_array
    progress_step("");
    dynamic_grass.init();
    progress_step(""); // tutorial
    // The view enters the game once the units, tips and grass are ready; clear_world makes it
    // leave before any list is emptied.
    park_view_shell().enter_game_mode();
    world_created = 1;
}

void Game::clear_world() {
    // This makes the call harmless when no world stands, which matters because both run and the
    // exit handler call it.
    if (!world_created) return;
    // The application and the view leave the game first, so that neither works on lists that are
    // half emptied.
    game_app.set_mode(0);
    park_view_shell().leave_game_mode();
    progress_step(""); // tutorial
    interface_side().end_tutorial();
    progress_step("");
    dynamic_grass.clear();
    progress_step("");
    message_log.clear();
    progress_step("");
    tip_queue.clear();
    // The parks go before the items and units: removing a lake or a station edits its park.
    progress_step("");
    zoo_list.clear();
    progress_step("");
    // The firms go after the parks, whose grids name their firm by firm_id, and before the groups,
    // which a firm reaches through group().
    firm_array.clear();
    progress_step("");
    flock_list.clear();
    progress_step("");
    decor_array.clear();
    progress_step("");
    water_surface_list.clear();
    progress_step("");
    unit_array.clear();
    progress_step("");
    opinion_list.clear();
    progress_step("");
    thought_bubble_list.clear();
    progress_step("");
    // The goods lines refer to an animal and a shop by id. They are dropped after the units and
    // before the items.
    goods_array.clear();
    progress_step("");
    item_array.clear();
    progress_step("");
    // The groups are the last list to go, when no firm is left that could ask for its group.
    group_array.clear();
    progress_step(""); // tutorial panel
    progress_step(""); // tips panel
    interface_side().reset_tips();
    // From here create_world can build a new world, and a further clear_world returns at once.
    world_created = 0;
}
