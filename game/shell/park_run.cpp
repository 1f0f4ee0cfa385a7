#include "game/shell/park_run.h"

#include "data/catalogue_constants.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/biome_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "data/park/decor_res.h"
#include "data/park/item_res.h"
#include "data/park/road_res.h"
#include "data/park/terrain_res.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "engine/files/resource_set_list.h"
#include "engine/misc.h"
#include "game/app/game_app.h"
#include "game/economy/economy_constants.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/save/game_file_record.h"
#include "game/save/save_pieces.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_file_record.h"
#include "platform/clock.h"
#include "platform/d3d/null_adapter.h"
#include "platform/fs.h"
#include "render3d/mesh/bone_name_res.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "world/items/item_constants.h"
#include "world/park/zoo.h"
#include "world/rides/boat_fleet.h"
#include "world/rides/train_system.h"
#include "world/world_object.h"
#include "world/zoo_list.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

constexpr uint32_t park_run_pass_ms = 33;
constexpr uint32_t park_run_epoch = 1700000000; // the virtual clock's first second
// A day that never ends (a stopped clock) ends the run instead of looping for ever.
constexpr uint64_t park_run_passes_per_day_cap = 100000;

uint64_t park_run_real_ms = 0;
uint32_t park_run_ms() { return static_cast<uint32_t>(park_run_real_ms); }
int64_t park_run_seconds() { return park_run_epoch + static_cast<int64_t>(park_run_real_ms / 1000); }
const platform::ClockSource park_run_clock{park_run_ms, park_run_seconds};

std::string park_run_loaded_from;

bool park_run_load_catalogues(const std::string& dir, std::string& error) {
    if (!park_run_loaded_from.empty()) {
        if (park_run_loaded_from != dir) error = "the catalogues are loaded from another game folder";
        return error.empty();
    }
    platform::fs_set_root(dir);
    // The null device: models and their paints load as in the game, nothing is shown.
    d3d::set_backend(d3d::Backend::null);
    if (!device_object.init()) {
        error = "no null device";
        return false;
    }
    texture_manager.init();
    bone_name_res.init(bone_name_seeds, bone_name_seed_count);
    game_play_res.init("RESOURCE\\GAMEPLAY.RES", 0);
    read_firm_constants();
    read_group_constants();
    read_economy_constants();
    read_info_constants();
    catalogue_constants.init();
    item_constants_init();
    zoo_settings_init();
    zoo_slope_limits_init();
    train_constants_init();
    boat_settings_init();
    resource_set_list.init();
    resource_set_list.select(resource_set_list.find("STD"));
    item_res.init();
    biome_res.init();
    terrain_res.init();
    road_res.init();
    species_res.init();
    model_species_res.init();
    resource_set_list.close_set();
    resource_set_list.deinit();
    // The decor types name their models: the models come first.
    animation_res.init();
    model_res.init();
    decor_res.init();
    zoo_file_array.init();
    park_run_loaded_from = dir;
    return true;
}

// One pass of the main loop at that speed: the clocks, the game clock's step and the park's step.
void park_run_pass(int speed) {
    park_run_real_ms += park_run_pass_ms;
    game_app.speed = static_cast<float>(speed);
    game_app.elapsed = park_run_pass_ms;
    game_app.game_elapsed = park_run_pass_ms * static_cast<uint32_t>(speed);
    game_app.real_time += park_run_pass_ms;
    game_app.game_time += game_app.game_elapsed;
    app_real_time_ms = game_app.real_time;
    app_game_time_ms = game_app.game_time;
    app_last_frame_ms = game_app.elapsed;
    world_frame_game_ms = game_app.game_elapsed;
    game_clock.process();
    for (int k = 1; k <= zoo_list.count(); ++k)
        if (Zoo* zoo = zoo_list.zoo(k)) zoo->process();
    ++app_frame_counter; // as the main loop counts its passes
}

// The save's record stream of the whole game, written to that file of the save folder and read back.
bool park_run_write(const char* name, std::string& bytes) {
    GameFileRecord record;
    File file;
    if (!open_save_file(file, name, SaveOpen::create, 1)) return false;
    const bool ok = record.write_records(file) == 1;
    file.close();
    std::ifstream in(platform::fs_host_path(name), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return ok && !bytes.empty();
}

void park_run_clear_world() {
    game.world_created = 1;
    game.clear_world();
}

void park_run_drop_flocks() {
    for (int z = 1; z <= zoo_list.count(); ++z)
        if (Zoo* zoo = zoo_list.zoo(z))
            for (int32_t k = zoo->id_lists[list_flocks].count; k >= 1; --k) zoo->remove_flock(k);
}

// The game saved to that file, the world cleared and the game loaded from it again. Flocks are 3D decoration
// a save does not keep; a load makes them anew while a park placed from its map has none, and their steps
// draw from the game's generator: a run that draws nothing keeps none, so that a load leaves the game as it
// was.
bool park_run_reload(const char* name, std::string& error) {
    // The game's own save (records, compression, trailer) into the slot of that file, and its load.
    GameFileRecord slot;
    if (!slot.set_file(name, 0) || !slot.save("park run", save_kind_player)) {
        error = "the save failed";
        return false;
    }
    park_run_clear_world();
    if (!slot.load()) {
        error = "the load failed";
        return false;
    }
    park_run_drop_flocks();
    return true;
}

} // namespace

uint64_t park_run_digest(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool ParkRun::start(const ParkRunOptions& options, std::string& error) {
    if (options.days < 0 || options.speed < 1 || options.speed > 4 || options.reload_at > options.days) {
        error = "days must be 0 or more, speed 1 to 4 and the reload day within the run";
        return false;
    }
    if (!park_run_load_catalogues(options.game_dir, error)) return false;
    speed = options.speed;
    game_app.real_time = game_app.game_time = 0;
    park_run_virtual_clock(true);
    started = true;
    game_clock.real_seconds = nullptr;
    game_clock.init(2004, 4, 1);
    misc.set_seed(options.seed);
    create_company_groups(100000.0f, 100000.0f);
    ZooFileRecord* map = zoo_file_array.find(options.scenario.c_str());
    if (!map || !add_map_zoo(map, map->group_id, map->width, map->depth, true)) {
        error = "no park from the map " + options.scenario;
        return false;
    }
    // The scratch save of this process, so that runs side by side keep apart.
    platform::fs_make_dir("SAVE");
    scratch = "SAVE\\PR" + std::to_string(getpid() % 1000000) + ".BIN";
    return true;
}

void park_run_virtual_clock(bool on) {
    park_run_real_ms = 0;
    platform::set_clock_source(on ? &park_run_clock : nullptr);
}

void park_run_step(int speed) { park_run_pass(speed); }

uint64_t park_run_day(int speed) {
    const uint32_t start_day = game_clock.day;
    uint64_t passes = 0;
    while (game_clock.day == start_day && passes < park_run_passes_per_day_cap) {
        park_run_pass(speed);
        ++passes;
    }
    return game_clock.day == start_day ? 0 : passes;
}

uint64_t ParkRun::run_day(std::string& error) {
    const uint64_t passes = park_run_day(speed);
    if (!passes) error = "the game clock does not move";
    return passes;
}

bool ParkRun::reload(std::string& error) { return park_run_reload(scratch.c_str(), error); }

void ParkRun::drop_flocks() { park_run_drop_flocks(); }

bool ParkRun::digest(uint64_t& out, std::string& error) {
    std::string bytes;
    if (!reload(error)) return false;
    if (!park_run_write(scratch.c_str(), bytes)) {
        error = "the final save failed";
        return false;
    }
    out = park_run_digest(bytes);
    return true;
}

void ParkRun::finish() {
    if (!started) return;
    if (!scratch.empty()) platform::fs_remove(scratch.c_str());
    park_run_clear_world();
    park_run_virtual_clock(false);
    started = false;
}

ParkRunResult run_park(const ParkRunOptions& options) {
    ParkRunResult result;
    ParkRun run;
    if (run.start(options, result.error)) {
        for (int day = 0; day < options.days || day == options.reload_at; ++day) {
            if (day == options.reload_at && !run.reload(result.error)) break;
            if (day == options.days) break;
            const uint64_t passes = run.run_day(result.error);
            if (!passes) break;
            result.passes += passes;
        }
        // The digest is of the game as a load restores it: the bytes a save writes and a load does not keep
        // (the lists' current places) do not count.
        if (result.error.empty() && run.digest(result.digest, result.error)) result.ok = true;
    }
    run.finish();
    return result;
}
