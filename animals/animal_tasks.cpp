// What an idle animal does next: its task list's entries drawn by priority, frequency and its temper, the
// gate every other starter of a task passes, the cells it may stand on and the water, reach and fence tests.
#include "animals/animal.h"

#include "animals/animal_game_side.h"
#include "animals/animal_task_states.h"
#include "data/game_side.h"
#include "data/living/model_species_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/tasks/task_choice.h"
#include "units/tasks/task_field.h"
#include "units/tasks/task_res.h"
#include "units/unit_constants.h"
#include "world/cell_rect.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"
#include "world/routes/path_finder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t task_first_death = animal_task::first_death, task_last_death = animal_task::last_death;
constexpr uint32_t task_attack_fence = animal_task::attack_fence;
constexpr uint32_t task_walk_around = animal_task::walk_around, task_run_around = animal_task::run_around;
constexpr uint32_t task_orca_play_with_child = 422, task_orca_play_with_mother = 423;
constexpr uint32_t task_idle = 538, task_chasing = 539, task_chased = 540;
constexpr int16_t cond_pbear_lie = 9, cond_penguin_slide = 17;
constexpr uint16_t level_without_deaths = 1;
constexpr uint16_t item_type_crate = 87, item_type_treatment_box = 172;
constexpr uint16_t item_type_fence = 42, item_type_fence2 = 43;
constexpr float crate_needs_cap = 80.0f;

bool tasks_gate_flag(uint32_t task) {
    const TaskDescriptor* d = task_table.get(task);
    return d && (d->flags & TaskDescriptor::flag_gate);
}

// One category word against a draw of 0..100.
bool tasks_category_passes(uint32_t word, int32_t r, int activeness, int playfulness) {
    // The paired words split one range: with activeness 70 a draw of 70 passes active and 71
    // passes inactive. A word that is none of the four passes on any draw.
    switch (word) {
    case task_category_active: return r <= activeness;
    case task_category_inactive: return r > activeness;
    case task_category_playful: return r <= playfulness;
    case task_category_not_playful: return r > playfulness;
    default: return true;
    }
}

// The strip of cells beside a square of side s at (x, y) in a direction; false for another direction.
bool tasks_fence_strip(int x, int y, int s, int direction, CellRect& out) {
    // Directions 0, 2, 4 and 6 are the +x, +y, -x and -y sides. For a square of side 2 at (10,
    // 20), direction 0 gives the cells (12, 20) to (12, 21).
    switch (direction) {
    case 0: out = CellRect{x + s, y, x + s, y + s - 1}; return true;
    case 2: out = CellRect{x, y + s, x + s - 1, y + s}; return true;
    case 4: out = CellRect{x - 1, y, x - 1, y + s - 1}; return true;
    case 6: out = CellRect{x, y - 1, x + s - 1, y - 1}; return true;
    default: return false;
    }
}

bool tasks_is_fence(const Item& it) {
    const ItemInfo* info = it.info();
    return info && (info->item_type == item_type_fence || info->item_type == item_type_fence2);
}

// The cells of the strip that a fence's footprint covers.
int tasks_overlap(const Item& it, const CellRect& strip) {
    // Both rectangles include their end cells, hence the + 1. A fence over x 10 to 13 in one row
    // meets a one-cell strip at x 12 of that row in 1 cell; ranges that do not meet leave x1 above
    // x2 and give 0.
    const int x1 = std::max<int>(it.x, strip.x1), x2 = std::min<int>(it.x2, strip.x2);
    const int y1 = std::max<int>(it.y, strip.z1), y2 = std::min<int>(it.y2, strip.z2);
    return x1 <= x2 && y1 <= y2 ? (x2 - x1 + 1) * (y2 - y1 + 1) : 0;
}

// Carries an animal's strength into Item::hit_by as the destructive force of the blow.
class TasksAnimalForce : public DestructiveUnit {
public:
    explicit TasksAnimalForce(float f) : force(f) {}
    float destructive_force() const override { return force; }

private:
    float force;
};

} // namespace

// Both can_start_entry and can_do_task ask this before they look at the gate flag, so a stopped
// task is refused even when it is flagged. An open front-end screen holds back the death tasks but
// not the fence attack.
bool UAnimal::task_stopped(uint32_t t) {
    const bool level_1 = game_side().scenario_level() == level_without_deaths;
    if (t >= task_first_death && t <= task_last_death) return level_1 || animal_game_side().front_end_open();
    return t == task_attack_fence && level_1;
}

const AnimalTaskList* UAnimal::task_list() const {
    return task_res.find_task_list(static_cast<uint16_t>(block.subspecies));
}

const AnimalTaskEntry* UAnimal::task_entry(uint32_t t) const {
    const AnimalTaskList* list = task_list();
    return list ? list->find_task(t) : nullptr;
}

// The answer for one entry of the list, shared by select_task and can_do_task. A gate-flagged task
// skips every test from the performer to the condition, while any other task must pass them all.
bool UAnimal::can_start_entry(const AnimalTaskEntry& entry) const {
    UAnimal& self = const_cast<UAnimal&>(*this);
    if (inside_item) return false;
    if (task_stopped(entry.task)) return false;
    if (tasks_gate_flag(entry.task)) return true;
    TaskDescriptor* d = task_table.get(entry.task);
    if (!d || !d->is_performer(self)) return false;

    // The temper draws repeat within one tick: the generator starts from the unit id and the frame.
    Misc draws;
    draws.set_seed(static_cast<uint32_t>(id) + app_frame_counter);
    // Each category word takes the next draw, and one miss refuses the entry. Entries with the
    // same words get the same verdict within a frame as long as the animal's temper stays the
    // same.
    for (uint32_t word : entry.category)
        if (!tasks_category_passes(word, draws.random_range(0, 100), block.activeness, block.playfulness)) return false;

    // Looks back over the last min_skip_count tasks, but no further than the history goes: a count
    // of 3 with two tasks recorded compares two. A negative count compares none.
    const int recent = std::min<int>(std::max<int>(entry.min_skip_count, 0), history_count);
    for (int k = 0; k < recent; ++k)
        if (history[history_count - 1 - k].task == entry.task) return false;

    if (!entry.can_under_water) {
        const Zoo* park = zoo();
        // A cell is 32 units wide, so size * 16 steps back half the footprint to its first cell. A
        // size 2 animal at x 112 gives (112 - 32) / 32 = 2.5, cut to cell 2. A position without a
        // cell does not refuse the entry.
        const auto cx = static_cast<int>((x - static_cast<float>(size) * 16.0f) / 32.0f);
        const auto cz = static_cast<int>((z - static_cast<float>(size) * 16.0f) / 32.0f);
        const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
        if (c && c->water_kind() != water_none) return false;
    }

    // A task interrupts only running and saved tasks of a lower priority.
    if (const AnimalTaskList* list = task_list()) {
        // True when the entry must not interrupt the given task: it is the same task, a
        // gate-flagged one, or one of equal or higher priority. A running task that the list does
        // not name does not stand in the way.
        auto outranks = [&](uint32_t running) {
            if (running == entry.task || tasks_gate_flag(running)) return true;
            const AnimalTaskEntry* e = list->find_task(running);
            return e && e->priority >= entry.priority;
        };
        // Saved tasks count only while a task is running, and the scan ends at the first empty
        // slot.
        if (task.task != 0) {
            if (outranks(task.task)) return false;
            for (int k = 0; k < saved_task_count && saved_tasks[k].task != 0; ++k)
                if (outranks(saved_tasks[k].task)) return false;
        }
    }
    return !entry.condition || entry.condition->evaluate_for(&self) != 0;
}

bool UAnimal::can_do_task(uint32_t t) const {
    UAnimal& self = const_cast<UAnimal&>(*this);
    if (inside_item) return false;
    if (task_stopped(t)) return false;
    // With orders queued, an idle, walking or running animal accepts the play and chase tasks at
    // once, ahead of every later test. Any other case needs orders that can be interrupted.
    if (!queue_empty()) {
        const bool roaming = task.task == task_idle || task.task == task_walk_around || task.task == task_run_around;
        const bool at_once =
            t == task_orca_play_with_child || t == task_orca_play_with_mother || t == task_chasing || t == task_chased;
        if (roaming && at_once) return true;
        if (!can_interrupt_orders()) return false;
    }
    const int16_t condition = self.get_condition();
    // These two conditions refuse gate-flagged tasks as well, so the test has to stay above the
    // gate.
    if (condition == cond_penguin_slide || condition == cond_pbear_lie) return false;
    if (tasks_gate_flag(t)) return true;
    TaskDescriptor* d = task_table.get(t);
    if (!d || !d->is_performer(self)) return false;
    const AnimalTaskList* list = task_list();
    // Without a list the performer test alone decides. With one, the task must be on it and pass
    // can_start_entry, temper draws and recent history included.
    if (!list) return true;
    const AnimalTaskEntry* entry = list->find_task(t);
    return entry && can_start_entry(*entry);
}

void UAnimal::select_task() {
    if (task.task) return;
    // The pending health check runs before a task is chosen, so the choice sees its outcome. It
    // also runs for an animal inside an item.
    if (block.animal_flags & flag_health_check) {
        update_health();
        block.animal_flags &= static_cast<uint8_t>(~flag_health_check);
    }
    if (inside_item) {
        // Tries on one frame in 16, picked by the low four bits of the id, which spreads the
        // animals over the frames: unit 37 tries when the counter's low four bits are 5.
        if ((static_cast<uint32_t>(id) & 15u) == (app_frame_counter & 15u)) try_leave_crate();
        return;
    }
    const AnimalTaskList* list = task_list();
    if (!list) return;
    // An entry naming no task of the catalogue is never started.
    const auto weight = [&](const AnimalTaskEntry& e) {
        if (!task_table.get(e.task)) return 0.0;
        const double w = e.frequency_for(*this);
        return w > 0 ? w : 0.0;
    };
    const auto choice =
        choose_task(list->entries, weight, [&](const AnimalTaskEntry& e) { return can_start_entry(e); });
    // No candidate at all leaves the animal without a task.
    if (!choice.last) return;
    // When rounding leaves the draw below every bound, the last candidate takes it rather than no task.
    const AnimalTaskEntry* chosen = choice.drawn ? choice.drawn : choice.last;
    set_task(chosen->task, chosen->parameter_for(*this));
}

// Lets the animal out once its footprint has a square to stand on. Each early return keeps it in
// the box, and select_task tries again later.
void UAnimal::try_leave_crate() {
    Item* box = item_array.item(inside_item);
    Zoo* park = zoo();
    const ItemInfo* info = box ? box->info() : nullptr;
    if (!info || !park) return;
    const ZooCell* at = park->cell(box->x, box->y);
    if (!at) return;
    CellRect square;
    if (info->item_type == item_type_crate) {
        // Outside a cage, a crate with damage below 100 opens only for an amphibious animal and
        // only over a tank whose reserved_byte is 0. Damage of 100 or a cage cell skips this test.
        if (box->damage < 100.0f && at->cage_id() == 0) {
            const Tank* t = at->tank_id() ? park->tanks.get(at->tank_id()) : nullptr;
            if (!is_amphibious() || !t || t->reserved_byte) return;
        }
        const int s = size, w = box->x2 - box->x + 1, h = box->y2 - box->y + 1;
        const int corners[5][2] = {{box->x + s / 2 - w / 2, box->y + s / 2 - h / 2},
                                   {box->x, box->y},
                                   {box->x2 - s + 1, box->y},
                                   {box->x, box->y2 - s + 1},
                                   {box->x2 - s + 1, box->y2 - s + 1}};
        // A crate that marks its cells frees them while the squares are tried.
        const ItemType* type = box->type();
        const bool marks = type && (type->flags & item_type_cell_flag2);
        const CellRect crate{box->x, box->y, box->x2, box->y2};
        if (marks) park->set_cell_kind(crate, cell_free);
        bool found = false;
        // The squares are tried in the order listed, and the first that can_occupy accepts is kept
        // for the move below.
        for (const auto& c : corners) {
            square = CellRect::sized(c[0], c[1], s, s);
            if (can_occupy(square.x1, square.z1, square.x2, square.z2, true)) {
                found = true;
                break;
            }
        }
        // Has to come before the return below, or a crate that stays would leave its cells marked
        // free.
        if (marks) park->set_cell_kind(crate, cell_blocked);
        if (!found) return;
        // Applied only once the exit is certain: a hunger of 95 drops to 80, and one of 60 stays.
        block.hungry_level = std::min(block.hungry_level, crate_needs_cap);
        block.thirsty_level = std::min(block.thirsty_level, crate_needs_cap);
    } else if (info->item_type == item_type_treatment_box && box->inside_count <= 1) {
        // A treatment box with no second occupant releases the animal on the cell it already has,
        // so only that square is tested.
        square = CellRect::sized(cell_x, cell_z, size, size);
        if (!can_occupy(square.x1, square.z1, square.x2, square.z2, true)) return;
    } else {
        return;
    }
    // Out of the box onto the square, facing as it did inside.
    box->remove_inside(static_cast<uint16_t>(id));
    // The link is cut on both sides before the box is removed, so the box no longer holds the
    // animal when it goes.
    inside_item = 0;
    park->remove_item(box, false, true, true);
    set_cell_position(square.x1, square.z1);
    flags = static_cast<uint8_t>(flags & ~flag_actor_built);
}

bool UAnimal::can_enter_cell(const ZooCell& cell) const {
    if (is_marine()) return !cell.has_flag(cell_wall_footprint);
    if (is_amphibious()) {
        if (cell.has_flag(cell_wall_footprint)) return false;
        // The depth must exceed twice the half height rounded down: a half height of 1.6 asks for
        // more than 2, not 3.2. Shallower water and dry ground fall back to the passable bit.
        const float depth = Zoo::level_to_height(cell.water_level()) - Zoo::level_to_height(cell.ground_level());
        if (cell.water_kind() != water_none && depth > 2.0f * std::floor(half_height())) return true;
        return cell.has_flag(cell_animal_passable);
    }
    // A land animal: the passable bit its subspecies' male model of its age reads, never tank water.
    const int row = model_species_res.find_model(block.subspecies, 'M', block.is_adult ? 'A' : 'B');
    const SpeciesModelInfo* m = row > 0 ? model_species_res.get(row) : nullptr;
    // Without a model row the ordinary passable bit is read.
    const uint16_t bit = m && m->first_flag ? cell_animal_passable2 : cell_animal_passable;
    return cell.has_flag(bit) && cell.water_kind() != water_pool;
}

float UAnimal::half_height() const { return collision_box.half_extents[2]; }

bool UAnimal::is_deep_tank_water_rect(int x1, int y1, int x2, int y2) const {
    const Zoo* park = zoo();
    if (!park) return false;
    // The same measure as in can_enter_cell, but a depth exactly equal to it is enough here. One
    // cell that is off the map, not pool water or too shallow fails the whole rectangle.
    const float need = 2.0f * std::floor(half_height());
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = y1; cz <= y2; ++cz) {
            const ZooCell* c = park->cell(cx, cz);
            if (!c || c->water_kind() != water_pool) return false;
            if (Zoo::level_to_height(c->water_level()) - Zoo::level_to_height(c->ground_level()) < need) return false;
        }
    return true;
}

// Any kind of water in one cell, or a cell off the map, makes the whole rectangle count as not
// dry.
bool UAnimal::is_dry_rect(int x1, int y1, int x2, int y2) const {
    const Zoo* park = zoo();
    if (!park) return false;
    for (int cx = x1; cx <= x2; ++cx)
        for (int cz = y1; cz <= y2; ++cz) {
            const ZooCell* c = park->cell(cx, cz);
            if (!c || c->water_kind() != water_none) return false;
        }
    return true;
}

bool UAnimal::can_reach(int tx, int ty) {
    Zoo* park = zoo();
    if (!park || !path_finder.initialised()) return false;
    // The classes split as in can_enter_cell, but a land animal's class comes from its own model
    // row, not from the male model of its age.
    int32_t mode = path_mode::inside_only;
    if (is_marine()) mode |= path_mode::class_marine;
    else if (is_amphibious()) mode |= path_mode::class_amphibious;
    else {
        const SpeciesModelInfo* m = block.model > 0 ? model_species_res.get(block.model) : nullptr;
        mode |= m && m->first_flag ? path_mode::class_animal2 : path_mode::class_animal;
    }
    const auto side = static_cast<uint16_t>(size);
    // The path finder is shared, so the animal's size, class and cage are set anew before the
    // search. The goal is the full square of the animal's size at (tx, ty), and only a result of 1
    // counts as reached.
    path_finder.set_filter(side, side, mode, 0, static_cast<int16_t>(cell_cage_id()), nullptr);
    return path_finder.find_path(*park, cell_x, cell_z, tx, ty, tx, ty, tx + size - 1, ty + size - 1, is_free() ? 1 : 0,
                                 1, unit_pfindmax, 0, &heading, this) == 1;
}

bool UAnimal::can_reach_tank(const Tank& t) {
    MoveArea area(*this);
    area.centre_x = area.centre_y = -1;
    area.tank = static_cast<int16_t>(t.id);
    // Ten picks at most, so false says that none of them served, not that the tank has no suitable
    // place. The path search runs only for squares that are already deep enough.
    for (int k = 0; k < 10; ++k) {
        int16_t dx = 0, dz = 0;
        if (!pick_wander_destination(dx, dz, &area, true, false)) continue;
        if (is_deep_tank_water_rect(dx, dz, dx + size - 1, dz + size - 1) && can_reach(dx, dz)) return true;
    }
    return false;
}

bool UAnimal::reaches_tank(uint16_t tank_id) {
    Zoo* park = zoo();
    Tank* t = park ? park->tanks.get(tank_id) : nullptr;
    return t && can_reach_tank(*t);
}

bool UAnimal::can_break_fence(int fx, int fy, int direction) const {
    const Zoo* park = zoo();
    CellRect strip;
    if (!park || !tasks_fence_strip(fx, fy, size, direction, strip)) return false;
    int covered = 0;
    for (int32_t k = park->list(list_fences).count; k >= 1; --k) {
        const Item* it = park->fence(k);
        if (!it || !tasks_is_fence(*it)) continue;
        const int n = tasks_overlap(*it, strip);
        if (!n) continue;
        // One piece as strong as the animal refuses the whole strip: strength 50 against
        // resistance 50 fails.
        if (static_cast<float>(it->info()->physical_resistance) >= block.strength) return false;
        covered += n;
    }
    // The strip is size cells long, so an animal of size 3 needs overlaps that add up to 3. A lone
    // piece covering two of them is not enough.
    return covered >= size;
}

// Strikes the pieces in the strip that are weaker than the animal. True means that nothing was
// hit, which includes a missing zoo and a direction that has no strip.
bool UAnimal::break_fence(int fx, int fy, int direction) {
    Zoo* park = zoo();
    CellRect strip;
    if (!park || !tasks_fence_strip(fx, fy, size, direction, strip)) return true;
    const TasksAnimalForce force(block.strength);
    bool hit = false;
    for (bool again = true; again;) {
        again = false;
        for (int32_t k = park->list(list_fences).count; k >= 1; --k) {
            Item* it = park->fence(k);
            if (!it || !tasks_is_fence(*it) || !tasks_overlap(*it, strip)) continue;
            if (static_cast<float>(it->info()->physical_resistance) >= block.strength) continue;
            it->hit_by(force);
            hit = true;
            if (it->item_flags & Item::flag_condemned) {
                park->delete_item(it, true);
                // The deletion changes the list being walked, so the scan starts again from its
                // new end. A restart follows only a deletion, which keeps the number of passes
                // bounded by the pieces in the strip.
                again = true;
                break;
            }
        }
    }
    return !hit;
}

bool UAnimal::damage_fence_ahead(int fx, int fy, int direction) {
    // The result is dropped because it tells whether something was hit, not whether the way is
    // open. The strip is searched again for that.
    break_fence(fx, fy, direction);
    // Through when no fence piece is left in the strip (a piece as strong as the animal stays).
    const Zoo* park = zoo();
    CellRect strip;
    if (!park || !tasks_fence_strip(fx, fy, size, direction, strip)) return false;
    for (int32_t k = park->list(list_fences).count; k >= 1; --k) {
        const Item* it = park->fence(k);
        if (it && tasks_is_fence(*it) && tasks_overlap(*it, strip)) return false;
    }
    return true;
}

// Gives task conditions one float per field, with yes or no answers as 1 or 0. Several comfort
// fields are calculated on each request instead of being read from the block.
float UAnimal::task_field(TaskField field) const {
    UAnimal& self = const_cast<UAnimal&>(*this);
    switch (field) {
    case TaskField::hunger: return block.hungry_level;
    case TaskField::thirst: return block.thirsty_level;
    case TaskField::mating_desire: return block.mating_desire;
    case TaskField::fierceness: return block.fierceness;
    case TaskField::sleepiness: return block.sleepy_level;
    case TaskField::injury: return block.injured_level;
    case TaskField::fear: return block.scared_level;
    case TaskField::anger: return block.angry_level;
    case TaskField::comfort: return self.get_comfort();
    case TaskField::age: return get_age();
    case TaskField::health: return block.health;
    case TaskField::is_adult: return block.is_adult ? 1.0f : 0.0f;
    case TaskField::is_female: return block.gender == 'F' ? 1.0f : 0.0f;
    case TaskField::has_eaten: return (block.animal_flags & flag_has_eaten) ? 1.0f : 0.0f;
    case TaskField::stamina: return block.stamina;
    case TaskField::hygiene_comfort: return self.calc_hygiene_comfort();
    case TaskField::space_comfort: return self.calc_space_comfort();
    case TaskField::compatibility_comfort: return self.calc_compatibility_comfort();
    case TaskField::is_leader: {
        // An animal without a herd walk target never counts as leader, and herd_leader is not
        // asked.
        if (!self.herd_walk_target()) return 0.0f;
        return self.herd_leader() == this ? 1.0f : 0.0f;
    }
    default: return 0.0f;
    }
}

// The parameter is written only when the result is true. Without an entry, or with one that has no
// task_para, the caller's value stays as it was.
bool UAnimal::task_list_parameter(uint32_t t, int32_t& parameter) {
    const AnimalTaskEntry* e = task_entry(t);
    if (!e || !e->task_para) return false;
    parameter = e->parameter_for(*this);
    return true;
}
