// A unit's tick: the ten steps, the response-rule scan, the events a unit answers and its head turning.
#include "data/living/respond_res.h"
#include "engine/app_globals.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/regions/tank.h"

#include <algorithm>

namespace {

constexpr float head_turn_per_ms = 0.0015707964f; // π/2 per second of game time

// The codes of the scan: a unit's own and another's, and the pairs that may react to each other.
constexpr int scan_visitor = 256, scan_animal = 512, scan_tour_guide = 1024, scan_worker = 2048;
constexpr int scan_manager = 4096;
// Each code is a scan code plus the other unit's other_code, which stays below 256, so a sum
// stands for one pair only. 258 is a visitor's scan meeting an animal, 260 a visitor's meeting a
// tour guide, 514 an animal's meeting an animal, 1040 a tour guide's meeting a manager, 2064 a
// worker's meeting a manager.
constexpr int pair_codes[] = {258, 260, 514, 1040, 2064};

// A unit of none of these classes gives 0, and a bare scan code is not in pair_codes, so it is
// passed over.
int other_code(const Unit& u) {
    if (u.is_visitor()) return 1;
    if (u.is_animal()) return 2;
    if (u.is_tour_guide()) return 4;
    if (u.is_worker()) return 8;
    if (u.is_manager()) return 16;
    return 0;
}

bool pairs(int code) { return std::find(std::begin(pair_codes), std::end(pair_codes), code) != std::end(pair_codes); }

// A unit as the response rules see it.
class UnitRespondView : public RespondUnit {
public:
    explicit UnitRespondView(const Unit& u) : unit(u) {}
    uint16_t unit_id() const override { return static_cast<uint16_t>(unit.id); }
    int subspecies() const override { return unit.is_animal() ? unit.subspecies() : 0; }
    int human_type() const override { return unit.is_human() ? unit.human_type() : 0; }
    int32_t cell_x() const override { return unit.cell_x; }
    int32_t cell_z() const override { return unit.cell_z; }
    int32_t size() const override { return unit.size; }
    bool can_do_task(int task) const override { return unit.can_do_task(static_cast<uint32_t>(task)); }
    const void* expression_context() const override { return &unit; }

private:
    // Held by reference: a view must not outlive its unit. respond() keeps both views as locals
    // for one rule choice.
    const Unit& unit;
};

} // namespace

// The order matters: the scan in pre_process may hand out tasks before select_task and
// process_task run. A unit flagged as leaving by then gets no action, head turn or upkeep in that
// tick.
void Unit::process() {
    pre_process();
    process_derived();
    select_task();
    process_task();
    if (flags & flag_leaving) return;
    process_action();
    if (is_walrus()) fade_colour();
    process_head_rotate();
    post_process();
    post_process_derived();
}

void Unit::pre_process() {
    if (unit_control_flags & unit_control_no_scan) return;
    const uint32_t tick = app_frame_counter;
    // A unit scans on one tick in eight and then looks only at ids in one of seven slices. As 8
    // and 7 share no factor, the slices rotate: id 3 scans at ticks 3, 11, 19 and 27 with slices
    // 3, 4, 5 and 6, and has met each slice once after 56 ticks.
    if ((static_cast<uint32_t>(id) & 7u) != (tick & 7u)) return;

    int code = 0;
    ZooIdList lists[2];
    int list_count = 0;
    if (is_visitor()) {
        code = scan_visitor;
        lists[list_count++] = list_animals;
        lists[list_count++] = list_staff;
    } else if (is_animal()) {
        code = scan_animal;
        lists[list_count++] = list_animals;
    } else if (is_tour_guide()) {
        code = scan_tour_guide;
        lists[list_count++] = list_staff;
    } else if (is_worker()) {
        code = scan_worker;
        lists[list_count++] = list_staff;
    } else if (is_manager()) {
        code = scan_manager;
    }
    ZooGrid* z0 = grid_of(zoo());
    // A manager has a scan code but no list, so it leaves here and starts no scan of its own.
    if (!z0 || list_count == 0) return;

    const Cage* cage = get_cage();
    const Tank* tank = get_tank(-1, -1);
    const uint32_t slice = tick % 7u;
    for (int l = 0; l < list_count; ++l) {
        const DynArray& list = z0->list(lists[l]);
        for (int32_t k = list.count; k >= 1; --k) {
            // A unit's id is its slot's: the slice is read off the list before the unit is fetched.
            const uint32_t other_id = list.id_at(k);
            if (other_id % 7u != slice) continue;
            Unit* other = unit_array.get(static_cast<int32_t>(other_id));
            if (!other || other == this || static_cast<uint32_t>(other->id) % 7u != slice) continue;
            if (!pairs(code + other_code(*other))) continue;
            // Units react only within the same cage and tank; two units that both have none also
            // match.
            if (other->get_cage() != cage || other->get_tank(-1, -1) != tank) continue;
            UnitEventArgs args{this, 0};
            // The scanned unit is the one that answers: in on_event it calls respond() on itself,
            // with the scanning unit as the other.
            other->send_event(go_event_unit_process, &args);
        }
    }
}

int32_t Unit::on_event(uint32_t event, const void* args) {
    switch (event) {
    case go_event_recalc_z: {
        if (!args) return 0;
        const auto& r = *static_cast<const RecalcZArgs*>(args);
        // Leaves unless the changed rectangle touches the footprint, whose last cell is cell_x +
        // size - 1. Both ends count: a unit of size 2 at x 10 is touched by x1 = 11 but not by x1
        // = 12.
        if (r.x2 < cell_x || r.x1 > cell_x + size - 1 || r.y2 < cell_z || r.y1 > cell_z + size - 1) return 0;
        uint8_t moved = 1;
        // reseat also returns false when the unit may stay where it is. Only false together with
        // moved at 0 means that no place was found, and then the unit is marked as leaving.
        if (!reseat(&moved) && !moved) flags |= flag_leaving;
        update_height();
        return 1;
    }
    case go_event_unit_process: {
        const auto* a = static_cast<const UnitEventArgs*>(args);
        if (a && a->unit) respond(*a->unit);
        return 0;
    }
    case go_event_unit_move_away: {
        // A unit already stepping aside keeps its step: the waiting unit asks again on every tick.
        if (task.task == unit_task::move_away) return 1;
        if (!can_do_task(unit_task::move_away)) return 0;
        set_task(unit_task::move_away, args ? static_cast<const UnitEventArgs*>(args)->parameter : 0);
        return 1;
    }
    case go_event_rts_move: {
        if (!args) return 0;
        const auto& a = *static_cast<const RtsMoveArgs*>(args);
        const ZooGrid* z0 = grid_of(zoo());
        const int32_t tx = a.x < 0 ? 0 : std::min<int32_t>(a.x, (z0 ? z0->width : 0) - size);
        const int32_t tz = a.z < 0 ? 0 : std::min<int32_t>(a.z, (z0 ? z0->depth : 0) - size);
        // Both cells travel in one number, x in the upper 16 bits and z in the lower: x 3 and z 5
        // give 196613.
        const int32_t parameter = tx * 65536 + tz;
        uint16_t first = 0, last = 0, current = 0;
        command_tasks(first, last, current);
        if ((a.modifiers & 3) && is_animal() && first && last) {
            // Repeated orders with a modifier step through the command tasks from first to last
            // and then start again. This relies on their ids being consecutive.
            const uint16_t next = current == 0 || current == last ? first : static_cast<uint16_t>(current + 1);
            set_command_task(next);
            set_task(next, parameter);
            return 1;
        }
        if (!can_do_task(unit_task::rts_move)) return 0;
        set_task(unit_task::rts_move, parameter);
        return 1;
    }
    case go_event_rts_attack: {
        const auto* a = static_cast<const UnitEventArgs*>(args);
        if (!a || !a->unit || !can_do_task(unit_task::rts_move)) return 0;
        set_task(unit_task::rts_move, a->unit->cell_x * 65536 + a->unit->cell_z);
        return 1;
    }
    default: return 0;
    }
}

void Unit::respond(Unit& other) {
    const UnitRespondView self_view(*this), other_view(other);
    const RespondList* rules = respond_res.find_for_unit(self_view);
    const RespondRule* rule =
        rules ? rules->choose(go_event_unit_process, self_view, other_view, app_game_time_ms) : nullptr;
    if (!rule) return;
    // An animal's parameter for this_task is handed on to the other unit if that is an animal too,
    // so both work with the same value. It stays 0 when the rule has no this_task.
    int32_t parameter = 0;
    if (rule->this_task) {
        const auto task_id = static_cast<uint32_t>(rule->this_task);
        if (!is_animal() || !task_list_parameter(task_id, parameter)) parameter = 0;
        set_task(task_id, parameter);
        set_partner(&other);
    }
    if (rule->other_task) {
        other.set_task(static_cast<uint32_t>(rule->other_task), other.is_animal() ? parameter : 0);
        other.set_partner(this);
    }
}

void Unit::process_head_rotate() {
    // The step follows game time, not frames: 100 ms allow about 0.157 rad for each angle. A gap
    // no larger than the step is closed by taking the target itself, so the head neither
    // overshoots nor trembles around it.
    const float step = static_cast<float>(world_frame_game_ms) * head_turn_per_ms;
    for (int i = 0; i < 3; ++i) {
        const float gap = head_targets[i] - head_angles[i];
        if (gap > step) head_angles[i] += step;
        else if (gap < -step) head_angles[i] -= step;
        else head_angles[i] = head_targets[i];
    }
}
