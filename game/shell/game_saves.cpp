// The game's saves: the autosave, the quick save and quick load, and the load branch of a game's start.
#include "data/career/scenario_res.h"
#include "data/media/tips_res.h"
#include "engine/error_reporter.h"
#include "engine/sound/music_player.h"
#include "engine/sound/sound_man.h"
#include "engine/text/game_text.h"
#include "engine/text/text_res.h"
#include "game/app/game_app.h"
#include "game/app/panel_steps.h"
#include "game/app/park_view_shell.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/media/media_folders.h"
#include "game/save/game_file_array.h"
#include "game/save/park_view_saves.h"
#include "game/shell/game.h"
#include "units/unit_array.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <string>

namespace {

constexpr const char* autosave_file = "SAVE\\AUTOSAV.SAV";
constexpr const char* quick_save_file = "SAVE\\QUICKSAV.SAV";
constexpr int32_t quick_save_name_text = 55;
constexpr int32_t autosave_name_text = 57;

// The slot of a fixed save file, added (without a header) when the list has none.
GameFileRecord* fixed_slot(const char* file_name) {
    GameFileRecord* r = game_file_array.find(file_name);
    return r ? r : game_file_array.add(file_name, 0);
}

// The scenario's title in a scenario game, else the name of the shown zoo's firm.
const char* game_title() {
    if (game.game_kind == 1)
        if (const ScenarioInfo* s = scenario_res.get_scenario(game.scenario_level, game.scenario_variant))
            return s->name;
    if (const Zoo* zoo = park_view_shell().current_zoo())
        for (int32_t k = 1; k <= firm_array.slot_count(); ++k)
            if (const Firm* f = firm_array.get(static_cast<uint32_t>(k)); f && f->zoo() == zoo) return f->name;
    return "";
}

// The save file's name without its folder and extension.
std::string save_base_name(const char* file_name) {
    std::string name = file_name;
    if (const size_t slash = name.find_last_of("\\/"); slash != std::string::npos) name.erase(0, slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

void show_save_message() {
    if (game_file_array.message[0]) error_reporter.message("%s", game_file_array.message);
}

// Saves into a fixed slot paused, with the loading screen off; the speed and the fast mode resume
// afterwards. The save screen's list shows the slot selected.
void save_fixed(const char* file_name, const char* save_name, uint8_t kind) {
    const float speed = game_app.speed;
    const bool fast = speed == 4.0f;
    game_app.set_speed(0, 0);
    game_file_array.set_message("");
    progress_screen.set_mode(ProgressScreen::mode_off);
    GameFileRecord* slot = fixed_slot(file_name);
    if (!slot || !slot->save(save_name, kind)) show_save_message();
    else if (View3D* view = park_view_saves().main_view()) slot->save_thumbnail(*view);
    game_file_array.scan(".\\", 1);
    panel_steps().refill_save_list(game_file_array.find(file_name) ? file_name : nullptr);
    game_app.set_speed(static_cast<int16_t>(speed), fast ? 1 : 0);
}

} // namespace

void Game::autosave() { save_fixed(autosave_file, t_basic.get(autosave_name_text, game_title()), save_kind_auto); }

void Game::quick_save() { save_fixed(quick_save_file, t_basic.get(quick_save_name_text), save_kind_quick); }

void Game::show_load_progress(const GameFileRecord& record) {
    progress_screen.set_mode(record.header.game_kind == 1 ? ProgressScreen::mode_load_scenario
                                                          : ProgressScreen::mode_load_free);
    progress_screen.step("");
    progress_screen.step("");
}

bool Game::quick_load() {
    GameFileRecord* slot = game_file_array.find(quick_save_file);
    if (!slot) return false;
    show_load_progress(*slot);
    GameRequest request;
    request.mode = slot->header.game_kind;
    request.level = slot->header.scenario_level;
    request.variant = slot->header.scenario_variant;
    request.load = 1;
    request.file = slot;
    const bool loaded = start_game(request);
    progress_screen.finish();
    return loaded;
}

bool Game::load_game(GameFileRecord& record) {
    game_file_array.set_message("");
    SaveGameLoad load(record);
    if (!load.check()) {
        show_save_message();
        return false;
    }
    // The records can still be refused once the world is cleared: the running game waits beside the saves.
    const int8_t mode = game_app.mode;
    const int8_t previous_mode = game_app.previous_mode;
    KeptGame kept;
    const bool keeping = world_created && kept.keep();
    game_app.set_mode(0);
    clear_world();
    park_view_saves().close_panels();
    player_profile.clear();
    player_profile_backup.clear();
    if (!load.read()) {
        // What was read is taken down again; the running game comes back, else the demo park starts.
        world_created = 1;
        clear_world();
        if (keeping && kept.put_back()) {
            finish_load();
            game_app.set_mode(mode);
            game_app.previous_mode = previous_mode;
        } else {
            world_created = 1;
            clear_world();
            player_profile.clear();
            player_profile_backup.clear();
            start_demo_park();
        }
        show_save_message();
        return false;
    }
    if (game_kind == 1 && (scenario_level < 1 || scenario_level > PlayerProfile::tutorial_levels)) {
        // The saved profile is selected again; its animal serials and the game's meet at the larger.
        player_profile_array.select(player_profile_array.find(player_profile));
        unit_array.serial = player_profile_array.reconcile_animal_serial(unit_array.serial);
        const PlayerProfile* profile = player_profile_array.current();
        first_attempt = is_first_attempt(profile ? profile : &player_profile, scenario_level);
    }
    restore_save_photos(save_base_name(record.file_name).c_str());
    finish_load();
    music_player.stop();
    sound_man.stop_all(0);
    return true;
}

void Game::finish_load() {
    tip_queue.fill();
    world_created = 1;
    // The tanks are found again over each whole map before its terrain is drawn.
    for (int32_t k = zoo_list.count(); k >= 1; --k)
        if (Zoo* zoo = zoo_list.zoo(k)) {
            zoo->recal_all_tanks(CellRect::sized(0, 0, zoo->width, zoo->depth), nullptr);
            for (int piece = 0; piece < 100000 && park_view_shell().draw_terrain(*zoo, 0); ++piece) {}
        }
    // As every start ends: the dry cells settled and each park recalculated, the models the parks need. A
    // saved park keeps the lake plants and waves it was saved with: its lakes are not dressed a second time.
    const uint8_t dressing = zoo_lake_dressing_switch;
    zoo_lake_dressing_switch = 0;
    settle_dry_cells();
    zoo_lake_dressing_switch = dressing;
    sync_models();
}
