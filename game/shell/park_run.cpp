#include "game/shell/park_run.h"

#include "animals/animal.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "game/app/config_record.h"
#include "game/app/game_app.h"
#include "game/app/park_view_shell.h"
#include "game/app/start_up.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/save/game_file_record.h"
#include "game/save/save_pieces.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_system.h"
#include "game/zoomap/zoo_file_array.h"
#include "platform/clock.h"
#include "platform/d3d/null_adapter.h"
#include "platform/fs.h"
#include "render3d/park_scene_side.h"
#include "render3d/scene/actor.h"
#include "render3d/states/device_object.h"
#include "render3d/textures/texture_manager.h"
#include "units/park_tally.h"
#include "units/unit_array.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/zoo_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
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

// The animals' needs watched every 30 passes: the last value and whether it has fallen since the run began.
struct ParkRunNeeds {
    float hunger = 0, sleepiness = 0;
    bool hunger_fell = false, sleepiness_fell = false;
};
std::map<int32_t, ParkRunNeeds> park_run_needs;
std::set<int32_t> park_run_known_animals;   // at the last day's end
std::map<int32_t, uint8_t> park_run_topped; // the needs (bits 0-2: hunger, thirst, sleepiness) at 100 then

// Each animal of the park's list.
template <class Visit>
void park_run_each_animal(const Zoo& zoo, Visit&& visit) {
    const DynArray& list = zoo.id_lists[list_animals];
    for (int32_t k = 1; k <= list.count; ++k)
        if (auto* a = dynamic_cast<UAnimal*>(unit_array.get(static_cast<int32_t>(list.id_at(k))))) visit(a);
}

void park_run_watch_needs() {
    for (int z = 1; z <= zoo_list.count(); ++z) {
        Zoo* zoo = zoo_list.zoo(z);
        if (!zoo) continue;
        park_run_each_animal(*zoo, [](UAnimal* a) {
            auto [it, fresh] = park_run_needs.try_emplace(a->id);
            ParkRunNeeds& n = it->second;
            if (!fresh) {
                n.hunger_fell = n.hunger_fell || a->block.hungry_level < n.hunger;
                n.sleepiness_fell = n.sleepiness_fell || a->block.sleepy_level < n.sleepiness;
            }
            n.hunger = a->block.hungry_level;
            n.sleepiness = a->block.sleepy_level;
        });
    }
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
    // The game's tick, in which the park view steps the park it shows and takes its messages; without a park
    // view (a start-up that installs none) the park's step and its messages run here as the view would run them.
    game_app.tick();
    if (!park_view_shell().current_zoo()) {
        for (int k = 1; k <= zoo_list.count(); ++k)
            if (Zoo* zoo = zoo_list.zoo(k)) zoo->process();
        message_system.process();
    }
    ++app_frame_counter; // as the main loop counts its passes
    if (app_frame_counter % 30 == 0) park_run_watch_needs();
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
    if (options.days < 0 || options.speed < 1 || options.speed > 4 || options.reload_at > options.days ||
        options.visitors < 0) {
        error = "days must be 0 or more, speed 1 to 4, the reload day within the run and visitors 0 or more";
        return false;
    }
    // The game as its start-up brings it up, without a window: the null device, the silent sound output and
    // the settings' defaults (the folder's settings file is neither read nor written).
    setenv("TW_HEADLESS", "1", 1);
    platform::fs_set_root(options.game_dir);
    if (!Misc::folder_exists("RESOURCE")) {
        error = "the game folder " + options.game_dir + " has no RESOURCE folder";
        return false;
    }
    config.set_defaults();
    game_app.save_settings = false;
    d3d::set_backend(d3d::Backend::null);
    if (!device_object.init()) {
        error = "no null device";
        return false;
    }
    texture_manager.init();
    game_app.init_resources();
    started = true;
    speed = options.speed;
    // The clocks and the pass counter start as in a new process.
    game_app.real_time = game_app.game_time = 0;
    app_frame_counter = 0;
    park_run_virtual_clock(true);
    game_clock.real_seconds = nullptr;
    misc.set_seed(options.seed);
    second_misc.set_seed(options.seed);
    game.start_up();
    game.start_demo_park();
    if (!zoo_file_array.find(Game::demo_park_map())) {
        error = std::string("the game folder has no map ") + Game::demo_park_map();
        return false;
    }
    Zoo* zoo = zoo_list.count() >= 1 ? zoo_list.zoo(1) : nullptr;
    if (!zoo || !zoo->firm() || !zoo->entrance_item()) {
        error = std::string("the park could not be placed from the map ") + Game::demo_park_map();
        return false;
    }
    game_app.speed = static_cast<float>(speed);
    zoo->extra_visitors = static_cast<int8_t>(std::clamp(options.visitors, 0, 127));
    // The scratch save of this process, so that runs side by side keep apart.
    platform::fs_make_dir("SAVE");
    scratch = "SAVE\\PR" + std::to_string(getpid() % 1000000) + ".BIN";
    park_tally.clear();
    park_run_needs.clear();
    park_run_watch_needs();
    park_run_known_animals.clear();
    park_run_topped.clear();
    for (const auto& [id, needs] : park_run_needs) park_run_known_animals.insert(id);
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
    // The game goes down as it came up, before the catalogues' globals do; the 3D side without a window
    // as the window would take it down.
    game.deinit();
    game.end();
    game_app.release_resources();
    park_scene_side().clear_fading_models();
    actor_list.destroy_all();
    texture_manager.deinit();
    device_object.deinit();
    game_app.deinit();
}

namespace {

std::string park_run_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string park_run_format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

long park_run_count(const char* key) { return std::lround(park_tally.get(key)); }

// A task's name without its "UNIT_TASK_" and in lower case: "visitor_see_animal".
std::string park_run_task_label(const std::string& name) {
    std::string label = name.rfind("UNIT_TASK_", 0) == 0 ? name.substr(10) : name;
    for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return label;
}

} // namespace

std::vector<std::string> ParkRun::day_report(int day) {
    std::vector<std::string> lines;
    Zoo* zoo = zoo_list.count() >= 1 ? zoo_list.zoo(1) : nullptr;
    ZooFirm* firm = zoo ? zoo->firm() : nullptr;
    const long departed = park_run_count("visitors departed");
    const double satisfaction = departed ? park_tally.get("departure satisfaction") / static_cast<double>(departed) : 0;
    lines.push_back(park_run_format(
        "day %d visitors: arrived %ld in %ld groups, paid %ld, inside %d, departed %ld (mean satisfaction %.1f), "
        "groups that gave up at the gate %ld, complaint level %.0f",
        day, park_run_count("visitors arrived"), park_run_count("groups arrived"), park_run_count("visitors paid"),
        zoo ? zoo->visitor_count : 0, departed, satisfaction, park_run_count("groups gave up"),
        firm ? firm->complaint_level() : 0.0));

    // The visitors' activities by task: sightings, purchases per stand, rest rooms, rides, shows.
    std::string visits;
    for (const auto& [key, count] : park_tally.all())
        if (key.rfind("UNIT_TASK_", 0) == 0)
            visits += park_run_format("%s%s %ld", visits.empty() ? "" : ", ", park_run_task_label(key).c_str(),
                                      std::lround(count));
    lines.push_back(park_run_format("day %d visits: ", day) + (visits.empty() ? "none" : visits));

    // The animals' needs now, the animals whose hunger or sleepiness has not fallen since the run began or their
    // birth (by subspecies; the day's newborns not yet), the births since the last day and the deaths by cause.
    int animals = 0;
    float sum[3] = {}, worst[3] = {};
    std::set<int32_t> now;
    std::map<std::string, int> hunger_kept, sleepiness_kept;
    // The animals at 100 of a need now, and those of them that were at 100 of it at the last day's end too.
    std::map<std::string, int> topped[3], pinned[3];
    std::map<int32_t, uint8_t> topped_now;
    if (zoo) {
        park_run_each_animal(*zoo, [&](UAnimal* a) {
            ++animals;
            now.insert(a->id);
            const float needs[3] = {a->block.hungry_level, a->block.thirsty_level, a->block.sleepy_level};
            for (int n = 0; n < 3; ++n) {
                sum[n] += needs[n];
                worst[n] = std::max(worst[n], needs[n]);
            }
            const auto it = park_run_needs.find(a->id);
            const SubspeciesInfo* kind = species_res.get_subspecies(a->subspecies());
            const std::string name = kind ? kind->name : "?";
            const auto before = park_run_topped.find(a->id);
            for (int n = 0; n < 3; ++n) {
                if (needs[n] < 100.0f) continue;
                topped_now[a->id] |= static_cast<uint8_t>(1 << n);
                ++topped[n][name];
                if (before != park_run_topped.end() && (before->second & (1 << n))) ++pinned[n][name];
            }
            // One born since the last day is not judged yet: it may not have been hungry or sleepy.
            if (!park_run_known_animals.count(a->id)) return;
            // A need that never rose from nothing (a suckling's hunger) is not kept high.
            if ((it == park_run_needs.end() || !it->second.hunger_fell) && needs[0] > 0) ++hunger_kept[name];
            if ((it == park_run_needs.end() || !it->second.sleepiness_fell) && needs[2] > 0) ++sleepiness_kept[name];
        });
    }
    int births = 0;
    for (int32_t id : now) births += !park_run_known_animals.count(id);
    const float mean = animals ? 1.0f / static_cast<float>(animals) : 0.0f;
    auto listed = [](const std::map<std::string, int>& counts) {
        std::string text;
        for (const auto& [name, count] : counts)
            text += park_run_format("%s%s %d", text.empty() ? "" : ", ", name.c_str(), count);
        return text.empty() ? std::string("none") : text;
    };
    std::string deaths;
    for (const auto& [key, count] : park_tally.all())
        if (key.rfind("death ", 0) == 0)
            deaths += park_run_format("%s%s %ld", deaths.empty() ? "" : ", ",
                                      park_run_task_label(key.substr(6)).c_str(), std::lround(count));
    lines.push_back(park_run_format("day %d animals: %d, hunger mean %.1f worst %.1f, thirst mean %.1f worst %.1f, "
                                    "sleepiness mean %.1f worst %.1f; births %d; deaths ",
                                    day, animals, static_cast<double>(sum[0] * mean), static_cast<double>(worst[0]),
                                    static_cast<double>(sum[1] * mean), static_cast<double>(worst[1]),
                                    static_cast<double>(sum[2] * mean), static_cast<double>(worst[2]), births) +
                    (deaths.empty() ? "none" : deaths));
    lines.push_back(park_run_format("day %d animals whose hunger has not fallen since the start: ", day) +
                    listed(hunger_kept) + "; whose sleepiness has not: " + listed(sleepiness_kept));
    auto by_need = [&](const std::map<std::string, int>(&counts)[3]) {
        return "hunger " + listed(counts[0]) + "; thirst " + listed(counts[1]) + "; sleepiness " + listed(counts[2]);
    };
    lines.push_back(park_run_format("day %d animals at 100: ", day) + by_need(topped));
    lines.push_back(park_run_format("day %d animals at 100 at the last day's end too: ", day) + by_need(pinned));

    // The items worn or broken now.
    int damaged = 0;
    float worst_damage = 0;
    for (int which = 0; zoo && which < 2; ++which)
        for (int32_t k = zoo->item_count(which); k >= 1; --k)
            if (const Item* it = zoo->item(k, which); it && it->damage > 0) {
                ++damaged;
                worst_damage = std::max(worst_damage, it->damage);
            }
    lines.push_back(park_run_format("day %d staff: meals served %ld, litter picked %ld, droppings cleaned %ld, "
                                    "repairs %ld, fence repairs %ld, machine repairs %ld, cures %ld; items damaged %d, "
                                    "the worst %.0f",
                                    day, park_run_count("meals served"), park_run_count("litter picked"),
                                    park_run_count("droppings cleaned"), park_run_count("repairs"),
                                    park_run_count("fence repairs"), park_run_count("machine repairs"),
                                    park_run_count("cures"), damaged, static_cast<double>(worst_damage)));
    const ZooAccounts* group = firm ? firm->group() : nullptr;
    const auto* ledger = firm ? static_cast<const Firm*>(firm) : nullptr;
    lines.push_back(park_run_format("day %d money: cash %.0f, income this year %.0f, expense this year %.0f", day,
                                    group ? static_cast<double>(static_cast<const Group*>(group)->cash()) : 0.0,
                                    ledger ? static_cast<double>(ledger->year_income()) : 0.0,
                                    ledger ? static_cast<double>(ledger->year_expense()) : 0.0));

    // The next day counts afresh.
    park_tally.clear();
    park_run_known_animals = now;
    park_run_topped = std::move(topped_now);
    return lines;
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
            if (options.report)
                for (std::string& line : run.day_report(day + 1)) result.report.push_back(std::move(line));
        }
        // The digest is of the game as a load restores it: the bytes a save writes and a load does not keep
        // (the lists' current places) do not count.
        if (result.error.empty() && run.digest(result.digest, result.error)) result.ok = true;
    }
    run.finish();
    return result;
}
