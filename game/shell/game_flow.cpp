// The game's states: the live park behind the main menu, a new free game, a new scenario game, and the
// scenario's goal and deadline tests.
#include "data/career/scenario_res.h"
#include "data/game_play_res.h"
#include "data/living/animation_res.h"
#include "data/living/human_res.h"
#include "data/living/model_human_res.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "data/media/model_res.h"
#include "data/media/tips_res.h"
#include "data/park/item_res.h"
#include "engine/calendar.h"
#include "engine/error_reporter.h"
#include "engine/misc.h"
#include "engine/service.h"
#include "engine/sound/music_player.h"
#include "engine/sound/sound_man.h"
#include "game/app/game_app.h"
#include "game/app/park_view_shell.h"
#include "game/career/animal_record.h"
#include "game/career/player_profile.h"
#include "game/economy/firm.h"
#include "game/economy/group.h"
#include "game/media/media_folders.h"
#include "game/media/photo_collection.h"
#include "game/shell/flow_screens.h"
#include "game/shell/game.h"
#include "game/shell/game_clock.h"
#include "game/shell/message_system.h"
#include "game/zoomap/zoo_file_array.h"
#include "game/zoomap/zoo_file_record.h"
#include "people/human.h"
#include "units/animal_state.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/zoo_units.h"
#include "world/items/item.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/zoo_list.h"

#include <cstring>
#include <string>
#include <vector>

FlowScreens& flow_screens() { return ServiceSlot<FlowScreens>::get(); }
void install_flow_screens(FlowScreens* screens) { ServiceSlot<FlowScreens>::install(screens); }

namespace {

constexpr uint32_t free_time_limit = 999999;
constexpr float other_group_cash = 1000000.0f;
// Both groups hold this much while the scenario's history is simulated; set_group_cash then puts
// the scenario's own sums in place.
constexpr float scenario_group_cash = 10000000.0f;
constexpr int message_zoo_founded = 23;
constexpr uint16_t entrance_type = 56;
constexpr uint16_t wall_type = 37;
constexpr int wall_style_at = 7; // the eighth character of a wall's name
constexpr int tutorial_levels = 6;

// Indexed by the same size number as blank_sides below, so the two tables must keep the same
// order.
const char* const size_letters[4] = {"s", "m", "l", "xl"};
constexpr int blank_sides[4] = {100, 150, 200, 250};

const char* const photo_folder = "PHOTO\\CURRENT\\";

// Builds the zoo's terrain drawing before the first frame, a piece a call; bounded, should a view never
// say it is done.
void draw_all_terrain(int pass) {
    for (int i = zoo_list.count(); i >= 1; --i)
        if (Zoo* zoo = zoo_list.zoo(i))
            for (int piece = 0; piece < 100000 && park_view_shell().draw_terrain(*zoo, pass); ++piece) {}
}

void show_zoo(Zoo& zoo) {
    park_view_shell().set_current_zoo(zoo.zoo_id);
    flow_screens().look_at_entrance(zoo, zoo.entrance_item());
}

// Every item of both lists that the test picks, the last first, gathered before any is replaced.
template <class Pick>
std::vector<Item*> items_where(const Zoo& zoo, Pick pick) {
    // Replacing an item removes and adds list entries, which would upset a walk by index. The
    // pointers are therefore collected first and the callers change the zoo afterwards.
    std::vector<Item*> found;
    for (int which : {1, 0})
        for (int32_t k = zoo.item_count(which); k >= 1; --k)
            if (Item* it = zoo.item(k, which); it && it->info() && pick(*it)) found.push_back(it);
    return found;
}

void replace_item(Zoo& zoo, Item* item, int16_t info) {
    // The place and orientation are copied out first, because the item must not be read once it
    // has been removed.
    const uint8_t orientation = item->orientation;
    const int x = item->x, z = item->y;
    zoo.remove_item(item, false, false, false);
    zoo.add_item(info, orientation, x, z, false, false);
}

void replace_entrances(Zoo& zoo, int16_t entrance) {
    // An entrance number without item information leaves the map's own entrances as they are.
    // Entrances that already have the wanted number are not touched either.
    if (!item_res.get_item_info(entrance)) return;
    for (Item* it : items_where(
             zoo, [&](const Item& i) { return i.info()->item_type == entrance_type && i.info_index != entrance; }))
        replace_item(zoo, it, entrance);
}

// The chosen wall only lends its style letter; each wall keeps the rest of its name. With the
// style letter B, a wall named "abcdefgA" is looked up as "abcdefgB" and replaced by that item.
void restyle_walls(Zoo& zoo, int16_t wall) {
    const ItemInfo* wall_info = item_res.get_item_info(wall);
    if (!wall_info || std::strlen(wall_info->name) <= wall_style_at) return;
    const char style = wall_info->name[wall_style_at];
    for (Item* it : items_where(zoo, [](const Item& i) { return i.info()->item_type == wall_type; })) {
        char name[sizeof it->info()->name];
        std::memcpy(name, it->info()->name, sizeof name);
        // A name of seven characters or fewer has no style letter to change.
        if (std::strlen(name) <= wall_style_at) continue;
        name[wall_style_at] = style;
        const uint16_t other = item_res.find_item_info(name);
        // A wall whose name has no counterpart in the new style, or which already has that style,
        // stays as it is.
        if (other && other != static_cast<uint16_t>(it->info_index)) replace_item(zoo, it, static_cast<int16_t>(other));
    }
}

void set_generated_terrain(Zoo& zoo, uint8_t terrain) {
    const uint8_t bits = terrain & ZooCorner::terrain_mask;
    // Corners outnumber cells by one in each direction, hence the <= in both loops: a map of 100 x
    // 100 cells has 101 x 101 corners. Only the bits under terrain_mask change; the corner's other
    // flags are kept.
    for (int z = 0; z <= zoo.depth; ++z)
        for (int x = 0; x <= zoo.width; ++x)
            if (ZooCorner* c = zoo.corner(x, z)) c->flags = (c->flags & ~ZooCorner::terrain_mask) | bits;
    zoo.outside_terrain = (zoo.outside_terrain & ~ZooCorner::terrain_mask) | bits;
    flow_screens().refresh_terrain(zoo);
}

void choose_free_species(int16_t share) {
    game.researched_species.clear(1);
    std::vector<uint16_t> pool;
    // Only subspecies with a positive research speed can be drawn, so the share is a percentage of
    // those and not of the whole table. The pool holds 1-based subspecies numbers.
    for (int i = 1; i <= species_res.subspecies_count(); ++i)
        if (const SubspeciesInfo* s = species_res.get_subspecies(i); s && s->research_speed > 0)
            pool.push_back(static_cast<uint16_t>(i));
    const int count = static_cast<int>(pool.size());
    // Random swaps, two for each entry, mix the pool, and its first entries are then taken as the
    // draw. With an empty pool the loop does not run, so no number is asked for from an empty
    // range.
    for (int n = 0; n < 2 * count; ++n) {
        const int a = misc.random_range(1, count), b = misc.random_range(1, count);
        std::swap(pool[static_cast<size_t>(a - 1)], pool[static_cast<size_t>(b - 1)]);
    }
    // The fraction is dropped: 30 percent of 25 subspecies is 7.5 and gives 7. The second bound in
    // the loop below keeps a share above 100 from reading past the pool.
    const int free_count = static_cast<int>(static_cast<float>(share) * static_cast<float>(count) * 0.01f);
    for (int i = 0; i < free_count && i < count; ++i) game.add_researched_species(pool[static_cast<size_t>(i)]);
}

// The map name of a scenario's zoo block: its file name without the extension.
std::string block_map_name(const ScenarioZoo& block) {
    std::string name = block.zoo_file;
    // Only the part from the last dot on is cut, and a name without a dot stays whole.
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

// Moves the birth day of each animal later by the given months, making it that much younger. This
// makes up for the simulated history, during which the calendar runs from the earlier date. Units
// that give no animal state are passed over.
void shift_animal_birth_days(int months) {
    if (months == 0) return;
    for (int32_t id = unit_array.count(); id >= 1; --id) {
        Unit* unit = unit_array.get(id);
        AnimalState state;
        if (!unit || !unit->animal_state(state)) continue;
        state.birth_day = static_cast<uint32_t>(calendar.add_months(static_cast<int32_t>(state.birth_day), months));
        // state is a local copy, so the new birth day takes effect only when it is written back.
        unit->set_animal_state(state);
    }
}

// Each group's cash becomes its target by booking the difference on its cash account.
void set_group_cash(float player, float rival) {
    for (int32_t id = 1; id <= group_array.slot_count(); ++id)
        if (Group* g = group_array.get(static_cast<uint32_t>(id)))
            g->add_asset(0, (id == 1 ? player : rival) - g->cash());
}

// The player's own character: a keeper or a marine specialist by the profile, near the entrance on a road
// if it can stand there, else anywhere on the map. Each search tries a bounded number of cells, so a park
// without room starts without the character; one character is placed at most.
constexpr int character_tries = 99999;
constexpr int character_keeper = 12;
constexpr int character_marine = 13;
constexpr int entrance_margin = 4;

bool has_player_character(const Zoo& zoo) { return zoo.player_keeper() || zoo.player_marine_specialist(); }

// The first of up to character_tries random cells of the area whose square the character may take.
bool find_character_cell(const Zoo& zoo, CellRect area, int type, int side, bool on_road, int& x, int& z) {
    // An area can be empty when the map is smaller than the character's square. When the result is
    // false, x and z hold no usable cell.
    if (area.x1 > area.x2 || area.z1 > area.z2) return false;
    for (int tries = 0; tries < character_tries; ++tries) {
        x = misc.random_range(area.x1, area.x2);
        z = misc.random_range(area.z1, area.z2);
        const ZooCell* cell = zoo.cell(x, z);
        // The area around an entrance may reach past the map's edge. Such a draw finds no cell and
        // just uses up one try.
        if (!cell || (cell->flags() & cell_outside_area)) continue;
        if (on_road && cell->road_tile_id() == 0) continue;
        if (zoo.can_place_human(type, CellRect::sized(x, z, side, side), nullptr)) return true;
    }
    return false;
}

// The animation entries a model loads with: its own, else every one its animation group maps to.
std::vector<int16_t> model_animations(const ModelInfo& model) {
    std::vector<int16_t> entries;
    if (animation_res.entry(model.anim_file)) entries.push_back(model.anim_file);
    else if (const AnimationGroup* group = animation_res.group(model.anim_group))
        for (const AnimationMapping& m : group->mappings)
            if (animation_res.entry(m.file)) entries.push_back(m.file);
    return entries;
}

void reset_current_photos() {
    delete_folder(photo_folder);
    current_photos.init(photo_folder);
}

} // namespace

// A career scenario plays on the selected profile (a restart on the copy its first start kept): its
// animals are born as many days later as this scenario starts after the last one played, and the animal
// serials go on from the profile's.
void Game::take_career_profile(bool restart) {
    player_profile.clear();
    if (restart) {
        // The copy still holds the profile as it was at the scenario's first start, so what
        // happened in the attempt now given up does not carry over.
        player_profile.copy_from(player_profile_backup);
    } else {
        player_profile_backup.clear();
        // The profile is loaded twice: player_profile changes during play, while the backup is
        // kept for a later restart.
        player_profile_array.load_working(player_profile);
        player_profile_array.load_working(player_profile_backup);
    }
    // start_game has put the last running game's level here. The profile's own last level takes
    // its place, since the shift of the birth days below is worked out from it.
    if (static_cast<uint16_t>(player_profile.last_level) != previous_level)
        previous_level = static_cast<uint16_t>(player_profile.last_level);
    player_profile.animals.shift_birth_days(previous_level, scenario_level);
    const PlayerProfile* selected = player_profile_array.current();
    // The serial comes from the selected profile even on a restart, and from the working profile
    // only when none is selected. It is written to all three holders so that they agree on the
    // next number.
    const uint32_t serial = selected ? selected->animal_serial : player_profile.animal_serial;
    unit_array.serial = serial;
    player_profile.animal_serial = serial;
    player_profile_backup.animal_serial = serial;
    first_attempt = is_first_attempt(selected, scenario_level);
}

uint8_t Game::is_first_attempt(const PlayerProfile* profile, int level) {
    if (!profile) return 1;
    // find_scenario counts from 1 and gives 0 when the level has no entry, so entry 3 is
    // progress[2]. A recorded status of 0 still counts as a first attempt.
    const int entry = profile->find_scenario(level);
    return entry == 0 || profile->progress[static_cast<size_t>(entry - 1)].status == 0;
}

Unit* Game::place_player_character() {
    const Group* group = group_array.get(1);
    // The character goes to the first firm of group 1. If the group, the firm or its zoo is
    // missing, nothing is placed.
    const Firm* firm = group && group->firm_count() > 0 ? group->firm(1) : nullptr;
    Zoo* zoo = firm ? firm->zoo() : nullptr;
    if (!zoo) return nullptr;
    const PlayerProfile* profile = player_profile_array.current();
    if (!profile) profile = &player_profile;
    // Any character letter other than 'Z' gives the marine specialist.
    const int type = profile->character == 'Z' ? character_keeper : character_marine;
    const HumanType* info = human_res.get_human_type(type);
    const int side = info && info->unit_size > 0 ? info->unit_size : 1;
    HumanAppearance look;
    if (const HumanModelInfo* model =
            model_human_res.pick_model(type, static_cast<char>(profile->gender), 0, false, 0, 1))
        look.model = model->index;

    Unit* placed = nullptr;
    // Pass 1 looks for a road cell around the entrance and pass 2 looks over the whole map without
    // asking for a road. A park without an entrance goes straight to pass 2.
    for (int pass = 1; pass <= 2; ++pass) {
        // The area limits corner cells, so the square's side is taken off: with a width of 100 and
        // a side of 2 the last x is 98, covering cells 98 and 99.
        CellRect area{0, 0, zoo->width - side, zoo->depth - side};
        if (pass == 1) {
            const Item* entrance = zoo->entrance_item();
            if (!entrance) continue;
            const CellRect f = entrance->footprint();
            area = {f.x1 - entrance_margin, f.z1 - entrance_margin, f.x2 + entrance_margin, f.z2 + entrance_margin};
        }
        int x = 0, z = 0;
        if (find_character_cell(*zoo, area, type, side, pass == 1, x, z))
            placed = zoo_add_staff(*zoo, x, z, type, profile->gender, &look);
        // The park is asked as well as the returned pointer, so the second pass cannot add another
        // character when the park already reports one.
        if (placed || has_player_character(*zoo)) break;
    }
    return placed;
}

// Dry cells outside every tank of the parks get the no-water level (the level's top bit kept); each park
// is then recalculated as a whole.
void Game::settle_dry_cells() {
    for (int i = zoo_list.count(); i >= 1; --i) {
        Zoo* zoo = zoo_list.zoo(i);
        if (!zoo) continue;
        for (int z = 0; z < zoo->depth; ++z)
            for (int x = 0; x < zoo->width; ++x) {
                ZooCell* cell = zoo->cell(x, z);
                if (!cell || cell->water_kind() != 0) continue;
                // A cell may carry the id of a tank that the zoo no longer has; it is then treated
                // as lying outside.
                if (cell->tank_id() != 0 && zoo->tanks.get(cell->tank_id())) continue;
                cell->set_water_level(static_cast<uint16_t>(zoo_no_water_level));
            }
        // The recalculation runs once per park, after all its cells have their level, over the
        // inclusive rectangle of the whole map.
        zoo->recal_everything_after_adjust_z(CellRect{0, 0, zoo->width - 1, zoo->depth - 1}, true, false);
    }
}

// Every human model stays loaded, and every animal model some animal of a park uses. The others are
// released, except what a loaded model shares with them.
void Game::sync_models() {
    // The table's rows count from 1, so one element more is needed and element 0 stays unused.
    std::vector<bool> used_rows(static_cast<size_t>(model_species_res.count()) + 1, false);
    for (const Unit* animal : park_animals_last_first()) {
        AnimalState state;
        // A model number of 0 or beyond the table marks nothing, which keeps the index in range.
        if (animal->animal_state(state) && state.model >= 1 && state.model < used_rows.size())
            used_rows[state.model] = true;
    }
    std::vector<bool> model_kept(static_cast<size_t>(model_res.count) + 1, false);
    std::vector<bool> animation_kept(static_cast<size_t>(animation_res.entry_count()) + 1, false);
    // Loads a model with its animations and marks them as kept. All calls of keep must come before
    // the first release below, which relies on complete marks to spare what is shared.
    auto keep = [&](int16_t index) {
        ModelInfo* model = model_res.get(index);
        if (!model) return;
        model_kept[static_cast<size_t>(index)] = true;
        for (int16_t e : model_animations(*model)) {
            animation_kept[static_cast<size_t>(e)] = true;
            animation_res.entry(e)->get_animation();
        }
        model->get_model();
    };
    for (int i = 1; i <= model_human_res.count(); ++i) keep(model_human_res.get(i)->model);
    for (int i = 1; i <= model_species_res.count(); ++i)
        if (used_rows[static_cast<size_t>(i)]) keep(model_species_res.get(i)->model);
    for (int i = 1; i <= model_species_res.count(); ++i) {
        const int16_t index = model_species_res.get(i)->model;
        ModelInfo* model = model_res.get(index);
        // Two species rows can name the same model, so an unused row must not release a model that
        // another row or a person keeps.
        if (used_rows[static_cast<size_t>(i)] || !model || model_kept[static_cast<size_t>(index)]) continue;
        // The same holds for animations: one that a kept model also loads stays, even though this
        // model goes.
        for (int16_t e : model_animations(*model))
            if (!animation_kept[static_cast<size_t>(e)]) animation_res.entry(e)->release();
        model->release_model();
    }
}

void Game::open_main_menu(bool clear_first) {
    progress_step("Game::open_main_menu()");
    flow_screens().close_panels();
    // The clearing is optional because at the program's start there is no running game to tear
    // down.
    if (clear_first) {
        clear_world();
        game_app.set_mode(1);
    }
    create_world();
    game_kind = 0;
    // Level 0 makes check_goals return at once, so the park behind the menu cannot win anything.
    scenario_level = 0;
    scenario_result = 0;
    game_clock.init(2004, 4, 1);
    time_limit = free_time_limit;
    help_create_groups(other_group_cash, other_group_cash);
    Zoo* zoo = help_create_zoo("MAINMENU", 0, 0, true, nullptr);
    // Without the menu's map a blank park of 100 x 100 cells takes its place, so the menu still
    // has something behind it.
    if (!zoo) zoo = help_create_zoo("", blank_sides[0], blank_sides[0], true, nullptr);
    if (zoo) park_view_shell().set_current_zoo(zoo->zoo_id);
    flow_screens().set_camera_distance(game_play_res.get_float("DEF_CAM", "mcamdist"));
    game_app.set_speed(1, 0);
    flow_screens().open_main_menu();
    draw_all_terrain(-1);
    sync_models();
    music_player.stop();
    sound_man.stop_all(0);
    progress_step("");
}

bool Game::start_game(const GameRequest& request) {
    // A saved game is checked before anything of the running game is cleared: a refused file leaves it.
    if (request.load) return request.file && load_game(*request.file);
    game_app.set_mode(0);
    clear_world();
    flow_screens().close_panels();
    {
        create_world();
        // This must be read before scenario_level is overwritten two lines below.
        previous_level = scenario_level;
        game_kind = request.mode;
        scenario_level = request.level;
        scenario_variant = request.variant;
        scenario_result = 0;
        first_attempt = 0;
        bool started = false;
        if (game_kind == 0) {
            player_profile.clear();
            player_profile_backup.clear();
            reset_current_photos();
            FreeGameSettings plain;
            started = start_free_game(request.settings ? *request.settings : plain);
        } else if (game_kind == 1) {
            // Levels 1 to 6 are the tutorials; they do not play on the career profile.
            if (scenario_level > tutorial_levels) take_career_profile(request.restart != 0);
            reset_current_photos();
            // Each level has three variants, counted from 1: level 7 with variant 1 gives 6 x 3 +
            // 1 = 19.
            started = start_scenario_game((scenario_level - 1) * 3 + scenario_variant);
        } else {
            return false;
        }
        if (!started) {
            error_reporter.message("No park could be opened for this game: its map is missing.");
            // Passing true clears the world that was created above but got no park.
            open_main_menu(true);
            return false;
        }
    }
    draw_all_terrain(0);
    // The start functions have placed the parks and their animals by now, and both calls need
    // them: this one walks the cells, and sync_models decides from the animals which models to
    // load.
    settle_dry_cells();
    sync_models();
    music_player.stop();
    sound_man.stop_all(0);
    return true;
}

bool Game::start_free_game(const FreeGameSettings& settings) {
    progress_step("Game::start_free_game()");
    game_app.set_mode(1);
    game_clock.init(2004, 4, 1);
    time_limit = free_time_limit;
    help_create_groups(static_cast<float>(settings.cash), other_group_cash);

    // An empty map name counts as no name. The name is then built from size and landscape: size 2
    // gives "free-l-" followed by the landscape.
    const bool named = settings.map_file && *settings.map_file;
    const int size = settings.size < 4 ? settings.size : 0;
    const std::string map_name =
        named ? std::string(settings.map_file)
              : std::string("free-") + size_letters[size] + "-" + (settings.landscape ? settings.landscape : "");
    Zoo* zoo = help_create_zoo(map_name.c_str(), 0, 0, settings.keep_map_units, settings.firm_name);
    // This is also true when a named map was not found, as the blank park made in its place needs
    // the chosen terrain too.
    const bool generated = !named || !zoo;
    if (!zoo) zoo = help_create_zoo("", blank_sides[size], blank_sides[size], false, settings.firm_name);
    if (!zoo) return false;

    show_zoo(*zoo);
    zoo->close();
    if (generated) set_generated_terrain(*zoo, settings.terrain);
    replace_entrances(*zoo, settings.entrance_item);
    if (settings.wall_item) restyle_walls(*zoo, settings.wall_item);
    choose_free_species(settings.species_share);

    game_app.set_speed(1, 0);
    progress_step("");
    tip_queue.fill();
    return true;
}

bool Game::start_scenario_game(int index) {
    progress_step("Game::start_scenario_game()");
    // check_goals takes this flag alone as a win, so a value left by an earlier scenario would end
    // the new one at its first test.
    all_goals_met = 0;
    game_app.set_mode(1);
    const ScenarioInfo* info = scenario_res.scenario_at(index - 1);
    if (!info) return false;

    // init also fixes the start day, from which deadline counts. The date is moved back further
    // down with set_date, which leaves the start day alone, so the simulated months do not use up
    // the time limit.
    game_clock.init(info->start_year, info->start_month, info->start_day);
    game_clock.set_base_year(info->virtual_start_year);
    game_clock.minutes = static_cast<float>(info->start_hour * 60 + info->start_minute);
    time_limit = static_cast<uint32_t>(info->time_limit);
    const int history = info->simulated_months;
    // With 12 simulated months a start on 1 April 2004 puts the clock at 1 April 2003, and the
    // park's records begin there.
    const int32_t back = calendar.add_months(static_cast<int32_t>(game_clock.day), -history);
    const int32_t y = calendar.date_part(back, 'Y'), m = calendar.date_part(back, 'M'),
                  d = calendar.date_part(back, 'D');
    game_clock.set_date(y, m, d);
    game_clock.set_history_date(y, m, d);

    help_create_groups(scenario_group_cash, scenario_group_cash);
    bool any_zoo = false;
    for (int i = 0; i < info->zoo_count; ++i) {
        const ScenarioZoo& block = info->zoos[i];
        Zoo* zoo = help_create_zoo(block_map_name(block).c_str(), 0, 0, true, block.name);
        // A block whose map is missing is skipped. The scenario fails only when no block gave a
        // zoo, and the first zoo made is the one shown.
        if (!zoo) continue;
        if (!any_zoo) show_zoo(*zoo);
        any_zoo = true;
        if (Firm* firm = firm_array.get(zoo->firm_id)) firm->fee = block.admission_fee;
        if (block.status) zoo->close();
        else zoo->open();
    }
    if (!any_zoo) return false;

    researched_species.clear(1);
    sim_history(index);
    shift_animal_birth_days(history);
    // The cash is set after the history, so that nothing earned or spent in the simulated months
    // changes the sums the scenario starts with. The character also comes afterwards and takes no
    // part in the history.
    set_group_cash(info->player_cash, info->rival_cash);
    place_player_character();
    game_app.set_speed(info->game_speed, info->game_speed >= 4);
    progress_step("");
    // This only sets the flag, because start_game still has to settle the dry cells and load the
    // models after this returns.
    autosave_requested = 1;
    // This turns the index back into its level: 19, 20 and 21 all give 7.
    const int level = (index + 2) / 3;
    if (level >= 1 && level <= tutorial_levels) flow_screens().start_tutorial(level);
    tip_queue.fill();
    return true;
}

void Game::help_create_groups(float player_cash, float rival_cash) {
    progress_step("Game::help_create_groups()");
    create_company_groups(player_cash, rival_cash);
}

Zoo* Game::help_create_zoo(const char* map_name, int width, int depth, bool keep_units, const char* firm_name) {
    progress_step("Game::help_create_zoo()");
    Zoo* zoo = nullptr;
    if (map_name && *map_name) {
        ZooFileRecord* record = zoo_file_array.find(map_name);
        if (record) zoo = add_map_zoo(record, record->group_id, record->width, record->depth, keep_units);
    } else {
        // A blank zoo belongs to group 1 and passes false for the units, whatever keep_units says.
        zoo = add_map_zoo(nullptr, 1, width, depth, false);
    }
    if (!zoo) {
        progress_step("");
        return nullptr;
    }
    Firm* firm = firm_array.get(zoo->firm_id);
    // The name is set before the founding message is posted, because the message carries it. A
    // null or empty name keeps the one the firm already has.
    if (firm && firm_name && *firm_name) firm->set_name(firm_name);
    if (firm) message_system.post_all(message_zoo_founded, 0, static_cast<const char*>(firm->name));
    progress_step("");
    return zoo;
}

int32_t Game::deadline() const {
    // A start on 1 April 2004 with a limit of 24 months gives 1 April 2006.
    return calendar.add_months(static_cast<int32_t>(game_clock.start_day), static_cast<int32_t>(time_limit));
}

void Game::check_goals() {
    // Once a result is set the test stops, so the win is recorded and the panel opened only once.
    // A free game has level 0 and is not tested.
    if (scenario_result != 0 || scenario_level == 0) return;
    const ScenarioInfo* info = scenario_res.get_scenario(scenario_level, scenario_variant);
    if (!all_goals_met && !(info && info->all_goals_met(true))) return;
    scenario_result = 1;
    player_profile.scenario_won(scenario_level, scenario_variant);
    flow_screens().open_scenario_panel(3);
}

void Game::check_deadline() {
    if (scenario_result != 0) return;
    // A deadline past the calendar's last year (a free game's 999999 months) is never reached.
    const int32_t last_day = deadline();
    // The deadline day itself already counts as reached. The clock moves to the first of a month
    // before it calls this, so a deadline on 15 May is noticed on 1 June.
    if (last_day < 0 || static_cast<int64_t>(game_clock.day) < last_day) return;
    scenario_result = 255;
    // Without a scenario the result is still set, but there is no profile entry to mark and no
    // panel to open.
    if (scenario_level == 0) return;
    player_profile.scenario_lost(scenario_level, scenario_variant);
    flow_screens().open_scenario_panel(3);
}

// The index is not looked up first, so adding a subspecies twice lists it twice.
void Game::add_researched_species(uint16_t index) { researched_species.add(&index); }

SubspeciesInfo* Game::researched_species_at(int i) const {
    if (i < 1 || i > researched_species.count) return nullptr;
    uint16_t index = 0;
    // The list hands back the raw bytes of an entry; copying them into a u16 avoids any demand on
    // their alignment.
    std::memcpy(&index, researched_species.get(i), sizeof index);
    return species_res.get_subspecies(index);
}

bool Game::is_researched_species(uint16_t subspecies) const {
    for (int i = 1; i <= researched_species.count; ++i) {
        uint16_t index = 0;
        std::memcpy(&index, researched_species.get(i), sizeof index);
        if (index == subspecies) return true;
    }
    return false;
}

float rating_stars(float rating, uint8_t& half) {
    // Each full ten points is half a star, and the rest is dropped: 73 gives 7, so 3.5 stars with
    // half set, and 100 gives 10, so 5 stars without it.
    const int tenths = static_cast<int>(rating * 0.1f);
    half = static_cast<uint8_t>(tenths % 2 != 0);
    return static_cast<float>(tenths) * 0.5f;
}
