// Sleeping: in the shelter when it takes the animal, else at a spot of its cage (the group's spot when a
// group sleeps), where it stands in the water, or floating at the surface of its tank.
#include "animals/animal.h"
#include "animals/animal_task_states.h"

#include "engine/misc.h"
#include "units/tasks/task_res.h"
#include "units/unit_constants.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t sleep_start = animal_task_state::sleep_first; // 1
constexpr uint32_t sleep_shelter = 2, sleep_walk = 3, sleep_here = 4, sleep_after_search = 5;
constexpr uint32_t sleep_done = animal_task_state::sleep_last; // 6
constexpr int32_t sleep_shelter_chance = 80;
constexpr int32_t sleep_float_parameter = 3;
constexpr int32_t sleep_shelter_parameter = -2;
constexpr int sleep_walk_retries = 6;
constexpr int sleep_float_tries = 100;
// The retry count in the sleeping state: the search for water failed, so an amphibious animal sleeps on land.
constexpr int32_t sleep_water_not_found = 1;

} // namespace

bool UAnimal::sleeps_floating() {
    return task.parameter == sleep_float_parameter || as_USeaLion() || as_USeaOtter() || as_UWalrus() || as_UTurtle();
}

bool UAnimal::tank_surface_under(float& surface) const {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    auto holds = [&](int cx, int cz) {
        const ZooCell* c = park->cell(cx, cz);
        if (!c || c->water_kind() != water_pool || !c->water_level()) return false;
        surface = ZooGrid::level_to_height(c->water_level());
        return true;
    };
    if (holds(static_cast<int>(x / 32.0f), static_cast<int>(z / 32.0f))) return true;
    for (int cx = cell_x; cx < cell_x + size; ++cx)
        for (int cz = cell_z; cz < cell_z + size; ++cz)
            if (holds(cx, cz)) return true;
    return false;
}

void UAnimal::sleep_floating() {
    float h = 0;
    if (!tank_surface_under(h)) {
        if (is_amphibious()) sleep_in_water_or_on_land();
        return;
    }
    const AnimalTaskEntry* entry = task_entry(animal_task::sleep);
    const float w = std::min(entry ? static_cast<float>(entry->water_delta) : 0.0f, 0.0f);
    const float t = h + w;
    if (height == t) {
        set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, order_no_height);
        return;
    }
    const ZooGrid* park = grid_of(zoo());
    const auto need = static_cast<float>(static_cast<int>(2.0f * half_height()));
    // The height it rests at over the cells from (dx, dz), or false when the water there is too shallow.
    auto rest_over = [&](int dx, int dz, float& rest) {
        float floor = -1e9f;
        for (int cx = dx; cx < dx + size; ++cx)
            for (int cz = dz; cz < dz + size; ++cz) {
                const ZooCell* c = park->cell(cx, cz);
                if (!c) return false;
                const float ground = ZooGrid::level_to_height(c->ground_level());
                if (t - ground <= need) return false;
                floor = std::max(floor, ground);
            }
        const float f = floor + half_height();
        rest = f >= t ? t : Misc::clamp_float(h + 2.0f * w, f, t);
        return true;
    };
    MoveArea area(*this);
    area.tries = 1;
    float rest = 0;
    for (int k = 0; k < sleep_float_tries; ++k) {
        int16_t dx = 0, dz = 0;
        if (!pick_wander_destination(dx, dz, &area, true, false) || !rest_over(dx, dz, rest)) continue;
        set_order("UNIT_ORDER_SLEEP", static_cast<uint16_t>(dx), static_cast<uint16_t>(dz), 0, 0, -1, 0, 0,
                  static_cast<int16_t>(rest));
        return;
    }
    // The draw never offers the animal's own cells: where no drawn spot is deep enough (a full or shallow
    // tank) it sleeps where it floats, rather than wait in the task without an order while its needs run out.
    if (rest_over(cell_x, cell_z, rest))
        set_order("UNIT_ORDER_SLEEP", static_cast<uint16_t>(cell_x), static_cast<uint16_t>(cell_z), 0, 0, -1, 0, 0,
                  static_cast<int16_t>(rest));
    else set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, order_no_height);
}

void UAnimal::sleep_in_water_or_on_land() {
    // Where no deep water can be reached (a pond is no tank, a pool may be too shallow), an amphibious animal
    // would never sleep at all: it sleeps where it stands instead.
    if (task.counter == sleep_water_not_found) set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, order_no_height);
    else call_sub_task(animal_task::go_water_tank, 0, false);
}

void UAnimal::begin_sleep() { begin_at(sleep_start); }

void UAnimal::process_sleep() {
    switch (task.state) {
    case sleep_start:
    case sleep_done: notify_task(1); return;
    case sleep_shelter:
        if (misc.random_range(0, 99) < sleep_shelter_chance)
            call_sub_task(animal_task::live_in_shelter, sleep_shelter_parameter, false);
        else notify_task(0);
        return;
    case sleep_walk: {
        MoveArea area = get_move_area(0);
        int16_t sx = 0, sz = 0;
        if (task.parameter > 0 && unpack_cell(task.parameter, sx, sz)) area.centre_x = sx, area.centre_y = sz;
        int16_t dx = 0, dz = 0;
        bool found = pick_wander_destination(dx, dz, &area, false, false);
        if (!found && (as_UHippo() || as_UCrocodile())) {
            MoveArea dry(*this);
            dry.deep_water = 1;
            found = pick_wander_destination(dx, dz, &dry, false, false);
        }
        if (found)
            set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(dx), static_cast<uint16_t>(dz), 0, 0, -1, 2, 0,
                      order_no_height);
        else notify_task(0);
        return;
    }
    case sleep_here: {
        const MoveArea area = get_move_area(0);
        if (!is_marine() && !is_amphibious() && !as_UKoala() &&
            !is_valid_destination(cell_x, cell_z, area, false, false)) {
            notify_task(0);
            return;
        }
        if (sleeps_floating()) sleep_floating();
        else if (is_amphibious() && !in_water) sleep_in_water_or_on_land();
        else set_order("UNIT_ORDER_SLEEP", 0, 0, 0, 0, -1, 0, 0, order_no_height);
        return;
    }
    case sleep_after_search:
        if (misc.random_float(0.0f, 100.0f) <= unit_fwalkcha) call_sub_task(animal_task::walk_around, 0, false);
        else notify_task(1);
        return;
    default: return;
    }
}

void UAnimal::sleep_finished(int16_t result) {
    if (result != 0) {
        task.counter = 0;
        switch (task.state) {
        case sleep_start: task.state = is_marine() || is_amphibious() ? sleep_here : sleep_shelter; break;
        case sleep_walk: task.state = sleep_here; break;
        case sleep_shelter:
        case sleep_here:
        case sleep_after_search: task.state = sleep_done; break;
        case sleep_done: end_task(1); break;
        default: break;
        }
        return;
    }
    switch (task.state) {
    case sleep_shelter: task.state = task.parameter < 0 ? sleep_here : sleep_walk; break;
    case sleep_walk:
        if (++task.counter > sleep_walk_retries) {
            task.counter = 0;
            task.state = sleep_after_search;
        }
        break;
    case sleep_here:
        if (is_amphibious() && !in_water && task.counter != sleep_water_not_found) task.counter = sleep_water_not_found;
        else task.state = sleep_done;
        break;
    case sleep_after_search: task.state = sleep_done; break;
    default: break;
    }
}

void UAnimal::begin_group_sleep() { begin_at(animal_task_state::group_sleep); }

void UAnimal::process_group_sleep() {
    if (task.state == animal_task_state::group_sleep) start_group_task(animal_task::sleep, true);
}

void UAnimal::group_sleep_finished(int16_t result) {
    if (task.state == animal_task_state::group_sleep) end_task(result);
}
