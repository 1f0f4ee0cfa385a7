// The short tasks between meals and sleep: sitting, cleaning, roaring, yawning, the OR_C pose, rolling,
// looking around, a mother playing with her young, and the colour change with its fade.
#include "animals/animal.h"

#include "animals/animal_task_states.h"
#include "data/living/species_res.h"
#include "engine/misc.h"
#include "render3d/scene/actor.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/world_object.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t sit_start = 53, sit_leave_water = 54, sit_sit = 55, sit_finish = 56;
constexpr uint32_t clean_first = 68, roar_first = 71, yawn_state = 74, look_state = 99;
constexpr uint32_t pose_start = 75, pose_position = 76, pose_pose = 77, pose_walk = 78, pose_finish = 79;
constexpr uint32_t roll_start = 80, roll_leave_water = 81, roll_roll = 82, roll_finish = 83;
constexpr uint32_t colour_start = 114, colour_choose = 115, colour_finish = 116;
// The finished handlers of both play tasks step through these states with ++, so each group must
// stay consecutive and in this order.
constexpr uint32_t play_mother_start = 123, play_mother_meet = 124, play_mother_play = 125, play_mother_finish = 126;
constexpr uint32_t play_child_start = 127, play_child_meet = 128, play_child_play = 129, play_child_finish = 130;
constexpr uint32_t idle_go_water_tank = 19;
constexpr int colour_draws = 10;
constexpr int idle_dry_rings = 20;     // outside a cage
constexpr double colour_rate = 0.0002; // of the distance between the colours per game millisecond

void idle_order(UAnimal& a, const char* order, int p4 = 0, int16_t p5 = -1) { a.play_in_place(order, p4, p5); }

void idle_move(UAnimal& a, int16_t x, int16_t z, int16_t facing = -1) {
    a.set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, facing, 0, 0,
                order_no_height);
}

// Tests the whole footprint, not just the corner cell: a unit of size 2 at (5, 5) is checked over
// cells 5 to 6 both ways.
bool idle_in_deep_water(const UAnimal& a) {
    return a.has_deep_water_cell(a.cell_x, a.cell_z, a.cell_x + a.size - 1, a.cell_z + a.size - 1);
}

// The nearest destination of the unit's area, searched outward from (x, z), that touches no deep open water.
// The area's rule against deep cells binds land animals only: for an amphibious one (a hippo in its pond)
// the search would give back its own deep cell, so each place is tested here, ring by ring outward as the
// area's own search goes.
bool idle_dry_destination(UAnimal& a, int x, int z, int16_t& out_x, int16_t& out_z) {
    MoveArea area(a);
    area.centre_x = static_cast<int16_t>(x);
    area.centre_y = static_cast<int16_t>(z);
    area.random = 0;
    area.deep_water = 1;
    if (!a.is_amphibious()) return a.pick_wander_destination(out_x, out_z, &area, false, false);
    // Writes the output cell only when a place is accepted, so a failed search leaves the caller's
    // values alone.
    const auto dry = [&](int cx, int cz) {
        if (!a.is_valid_destination(cx, cz, area, false, false) ||
            a.has_deep_water_cell(cx, cz, cx + a.size - 1, cz + a.size - 1))
            return false;
        out_x = static_cast<int16_t>(cx);
        out_z = static_cast<int16_t>(cz);
        return true;
    };
    const Cage* cage = a.get_cage();
    // The longer cage side is the ring limit, so a start near one edge can still reach the far
    // one. A cage from 4 to 13 by 2 to 7 gives 10.
    return search_rings(x, z, cage ? std::max(cage->x2 - cage->x1 + 1, cage->z2 - cage->z1 + 1) : idle_dry_rings, dry);
}

// A one-state task: its order, then the task ends with the order's result.
void idle_one_state_finished(UAnimal& a, uint32_t state, int16_t result) {
    // A result that arrives in any other state is ignored, so it cannot end the task.
    if (a.task.state == state) a.end_task(result);
}

// The partner still names this animal: -1 after the failed check's result 0, else whether it is in `state`.
int idle_partner_in(UAnimal& a, uint32_t state) {
    const int ready = a.partner_ready(false);
    // Must come before the next line, which dereferences the partner.
    if (ready < 0) return -1;
    return a.partner()->task.state == state ? 1 : 0;
}

} // namespace

// Sitting (task 17).

void UAnimal::begin_sit() { begin_at(sit_start); }

// Carries out the current state only; sit_finished picks the next one from the result. The usual
// path is start, leave water, sit, finish.
void UAnimal::process_sit() {
    switch (task.state) {
    case sit_start:
    case sit_finish: notify_task(1); break;
    case sit_leave_water: {
        if (!zoo()) {
            notify_task(0);
            break;
        }
        if (!idle_in_deep_water(*this)) {
            notify_task(1);
            break;
        }
        // Away from the water without sitting: the walk's end finishes the task.
        int16_t x = 0, z = 0;
        if (idle_dry_destination(*this, cell_x, cell_z, x, z)) {
            idle_move(*this, x, z);
            // This early success moves the state on to sit_sit while the walk is under way. The
            // walk's own result then takes sit_sit to sit_finish, so no sit order is given.
            notify_task(1);
        } else {
            // Two results are needed to skip the sitting: the 0 takes sit_leave_water to sit_sit,
            // and the 1 takes sit_sit to sit_finish.
            notify_task(0);
            notify_task(1);
        }
        break;
    }
    case sit_sit: {
        // Tested again because sit_finished also comes here after a failed sit_leave_water. The 0
        // leads to sit_finish.
        if (!zoo() || idle_in_deep_water(*this)) {
            notify_task(0);
            break;
        }
        idle_order(*this, "ORDER_SIT", sit_length());
        break;
    }
    default: break;
    }
}

int UAnimal::sit_length() const {
    // Only the low 16 bits of the parameter hold the length.
    int n = task.parameter & 0xFFFF;
    const SubspeciesInfo* s = species_res.get_subspecies(block.subspecies);
    // A panda sits by its activeness; an empty activeness range keeps the task's length.
    if (const_cast<UAnimal*>(this)->as_UPanda() && s && s->max_activeness != s->min_activeness)
        n = static_cast<int>(static_cast<float>(block.activeness) /
                             static_cast<float>(s->max_activeness - s->min_activeness) * 20.0f);
    return n;
}

void UAnimal::sit_finished(int16_t result) {
    // A failure still moves the task forward, so it cannot hang in the middle states. In the start
    // and finish states a 0 changes nothing.
    if (result == 0) {
        if (task.state == sit_leave_water) task.state = sit_sit;
        else if (task.state == sit_sit) task.state = sit_finish;
        return;
    }
    switch (task.state) {
    case sit_start: task.state = sit_leave_water; break;
    case sit_leave_water: task.state = sit_sit; break;
    case sit_sit: task.state = sit_finish; break;
    case sit_finish: end_task(1); break;
    default: break;
    }
}

// Cleaning (task 21) and roaring (task 22): one order each.

void UAnimal::begin_clean() { begin_at(clean_first, false); }

void UAnimal::process_clean() {
    // The shared helper works from the task's first state number, so process and finished must be
    // given the same constant.
    if (one_order_process(clean_first)) idle_order(*this, "ORDER_CLEAN");
}

void UAnimal::clean_finished(int16_t result) { one_order_finished(clean_first, result); }

void UAnimal::begin_roar() { begin_at(roar_first, false); }

void UAnimal::process_roar() {
    if (one_order_process(roar_first)) idle_order(*this, "ORDER_ROAR");
}

void UAnimal::roar_finished(int16_t result) { one_order_finished(roar_first, result); }

// Yawning (task 23) and looking around (task 30): one state.

void UAnimal::begin_yawn() { begin_at(yawn_state, false); }

void UAnimal::process_yawn() {
    if (task.state == yawn_state) idle_order(*this, "ORDER_IDLE_YAWN");
}

void UAnimal::yawn_finished(int16_t result) { idle_one_state_finished(*this, yawn_state, result); }

void UAnimal::begin_idle_look_around() { begin_at(look_state); }

void UAnimal::process_idle_look_around() {
    if (task.state == look_state) idle_order(*this, "ORDER_IDLE_STAND_LOOK_AROUND", task.parameter & 0xFFFF);
}

void UAnimal::idle_look_around_finished(int16_t result) { idle_one_state_finished(*this, look_state, result); }

// The OR_C pose (task 24).

void UAnimal::begin_pose() { begin_at(pose_start, false); }

void UAnimal::process_pose() {
    switch (task.state) {
    case pose_start:
    case pose_finish: notify_task(1); break;
    case pose_position: {
        if (!zoo()) {
            notify_task(0);
        } else if (is_marine()) {
            notify_task(1);
        } else if (is_amphibious()) {
            // An amphibious animal poses in the water and is sent there by a sub-task first; a
            // land animal below has to leave deep water instead.
            if (in_water) notify_task(1);
            else call_sub_task(idle_go_water_tank, 0, false);
        } else if (idle_in_deep_water(*this)) {
            int16_t x = 0, z = 0;
            // The pose on land needs an odd octant, so the walk already ends in one: halving and
            // doubling turns draws 0 to 7 into 1, 3, 5 or 7, each equally often. A draw of 5 gives
            // 5, a draw of 6 gives 7.
            if (idle_dry_destination(*this, cell_x, cell_z, x, z))
                idle_move(*this, x, z, static_cast<int16_t>(2 * (misc.random_range(0, 7) / 2) + 1));
            else notify_task(0);
        } else {
            const int octant = heading.get_octant();
            // An even octant is turned one step to either side. From octant 0 the draws give 7 or
            // 1; the added 8 keeps the remainder from going negative.
            if (octant % 2 == 0)
                set_order("UNIT_ORDER_TURN", 0, 0, 0,
                          static_cast<uint16_t>((octant + 2 * misc.random_range(0, 1) - 1 + 8) % 8), -1, 0, 0,
                          order_no_height);
            else notify_task(1);
        }
        break;
    }
    case pose_pose: {
        // The conditions of pose_position are checked afresh, since a walk or turn lies between
        // the two states.
        const bool land_ready = !idle_in_deep_water(*this) && heading.get_octant() % 2 == 1;
        if (zoo() && (is_marine() || is_amphibious() || land_ready)) idle_order(*this, "ORDER_OR_C");
        else notify_task(0);
        break;
    }
    case pose_walk: call_sub_task(animal_task::walk_around, 0, false); break;
    default: break;
    }
}

// A failure to get into position skips both the pose and the walk, while a failed pose still goes
// on to the walk.
void UAnimal::pose_finished(int16_t result) {
    if (result == 0) {
        if (task.state == pose_position || task.state == pose_walk) task.state = pose_finish;
        else if (task.state == pose_pose) task.state = pose_walk;
        return;
    }
    switch (task.state) {
    case pose_start: task.state = pose_position; break;
    case pose_position: task.state = pose_pose; break;
    case pose_pose: task.state = pose_walk; break;
    case pose_walk: task.state = pose_finish; break;
    case pose_finish: end_task(1); break;
    default: break;
    }
}

// Rolling (task 26).

void UAnimal::begin_roll() { begin_at(roll_start); }

void UAnimal::process_roll() {
    switch (task.state) {
    case roll_start:
    case roll_finish: notify_task(1); break;
    case roll_leave_water: {
        if (!zoo()) {
            notify_task(0);
            break;
        }
        if (!idle_in_deep_water(*this)) {
            notify_task(1);
            break;
        }
        int16_t cx = static_cast<int16_t>(cell_x), cz = static_cast<int16_t>(cell_z), x = 0, z = 0;
        // A positive parameter is a packed cell to search around; otherwise the search starts from
        // the animal's own cell.
        if (task.parameter > 0) unpack_cell(task.parameter, cx, cz);
        // Unlike sitting, no result is reported here, so the walk's own result decides whether
        // rolling follows.
        if (idle_dry_destination(*this, cx, cz, x, z)) idle_move(*this, x, z);
        else notify_task(0);
        break;
    }
    // Needs no second water check: roll_finished sends a failed roll_leave_water straight to
    // roll_finish.
    case roll_roll: idle_order(*this, "ORDER_ROLL"); break;
    default: break;
    }
}

void UAnimal::roll_finished(int16_t result) {
    if (result == 0) {
        if (task.state == roll_leave_water || task.state == roll_roll) task.state = roll_finish;
        return;
    }
    switch (task.state) {
    case roll_start: task.state = roll_leave_water; break;
    case roll_leave_water: task.state = roll_roll; break;
    case roll_roll: task.state = roll_finish; break;
    case roll_finish: end_task(1); break;
    default: break;
    }
}

// The colour change (task 34) and the fade.

void UAnimal::begin_colour_change() { begin_at(colour_start, false); }

void UAnimal::process_colour_change() {
    if (task.state == colour_start || task.state == colour_finish) {
        notify_task(1);
        return;
    }
    if (task.state != colour_choose) return;
    // Draws until the target differs from the present colour, at most ten times. A target that
    // already differs is kept without a draw. With a parameter of 0 and colour 0 each draw gives 0
    // again, and the task reports failure.
    for (int k = 0; k < colour_draws && block.target_colour_index == block.colour_index; ++k)
        block.target_colour_index = static_cast<uint8_t>(misc.random_range(0, task.parameter));
    // This only settles the target index. The visible change is made by fade_colour, which works
    // as long as the two indices differ.
    notify_task(block.target_colour_index == block.colour_index ? 0 : 1);
}

void UAnimal::colour_change_finished(int16_t result) {
    if (result == 0) {
        if (task.state == colour_choose) task.state = colour_finish;
        return;
    }
    if (task.state == colour_start) task.state = colour_choose;
    else if (task.state == colour_choose) task.state = colour_finish;
    else if (task.state == colour_finish) end_task(1);
}

bool UAnimal::step_colour(uint8_t colour[3], const uint8_t start[4], const uint8_t target[4]) {
    // The step is a share of the whole distance from start to target, not of what remains, so the
    // fade runs evenly. A 16 ms frame gives 0.0032, or 0.64 of a level over a span of 200; the
    // full span takes about 5000 ms.
    const double f = static_cast<double>(world_frame_game_ms) * colour_rate;
    bool arrived = true;
    for (int c = 0; c < 3; ++c) {
        const int span = target[c] - start[c];
        double v = std::clamp(static_cast<double>(colour[c]) + static_cast<double>(span) * f, 0.0, 255.0);
        // A rising channel whose step rounds away to nothing still moves by one, so every fade arrives.
        if (std::trunc(v) == static_cast<double>(colour[c]) && span > 0 && f > 0.0) v += 1.0;
        v = std::trunc(v);
        // Stops a large step at the target; a channel that overshot would never compare equal and
        // the fade would not end.
        v = span > 0 ? std::min(v, static_cast<double>(target[c])) : std::max(v, static_cast<double>(target[c]));
        colour[c] = static_cast<uint8_t>(v);
        arrived = arrived && colour[c] == target[c];
    }
    // The colour itself advances even without an actor, so the fade still reaches its end.
    if (actor) {
        actor->set_translucent(2);
        actor->set_colour(Colour{colour[0], colour[1], colour[2], 255});
    }
    return arrived;
}

// Call it repeatedly with the same shown array, which carries the colour between calls. It does
// nothing while both indices match.
void UAnimal::fade_colour(uint8_t shown[3], const uint8_t (*table)[4], int count) {
    if (!table || count < 1 || block.colour_index == block.target_colour_index) return;
    // An index past the table takes its last colour.
    const auto entry = [&](uint8_t index) { return table[std::min<int>(index, count - 1)]; };
    if (!step_colour(shown, entry(block.colour_index), entry(block.target_colour_index))) return;
    // Making the indices equal is what ends the fade; until then each call starts from the old
    // table entry again.
    block.colour_index = block.target_colour_index;
    if (actor) actor->set_translucent(0);
}

// A mother playing with her young (task 37) and the young with its mother (task 38).

void UAnimal::begin_play_with_child() { begin_at(play_mother_start, false); }

// The mother drives both animals. In each middle state she acts only once her young has reached
// the matching state; until then she reports nothing and stays where she is.
void UAnimal::process_play_with_child() {
    switch (task.state) {
    case play_mother_start:
    case play_mother_finish: notify_task(1); break;
    case play_mother_meet:
        if (idle_partner_in(*this, play_child_meet) == 1) start_meeting(*partner(), size, 0, 4, 0);
        break;
    case play_mother_play: {
        if (idle_partner_in(*this, play_child_play) != 1) break;
        Unit* child = partner();
        // One draw serves both orders, so mother and young get the same count, and each order
        // names the other animal's id.
        const int n = misc.random_range(2, 5);
        idle_order(*this, "ORDER_ANIMAL_PLAY_WITH_CHILD", n, static_cast<int16_t>(child->id));
        child->set_order("ORDER_ANIMAL_PLAY_WITH_MOTHER", 0, 0, 0, static_cast<uint16_t>(n), static_cast<int16_t>(id),
                         0, 0, order_no_height);
        break;
    }
    default: break;
    }
}

void UAnimal::play_with_child_finished(int16_t result) {
    if (result == 0) {
        if (task.state == play_mother_meet || task.state == play_mother_play) task.state = play_mother_finish;
        return;
    }
    // Success moves on by one state, from start through meeting and play to finish, where the task
    // ends.
    if (task.state == play_mother_finish) end_task(1);
    else if (task.state >= play_mother_start && task.state < play_mother_finish) ++task.state;
}

void UAnimal::begin_play_with_mother() { begin_at(play_child_start, false); }

void UAnimal::process_play_with_mother() {
    switch (task.state) {
    case play_child_start:
    case play_child_finish: notify_task(1); break;
    case play_child_meet:
    // The returned value is not needed: the call is made for its check, which fails this task once
    // the mother no longer names the young as partner. State 0 is just a filler.
    case play_child_play: idle_partner_in(*this, 0); break; // waits while the mother drives
    default: break;
    }
}

void UAnimal::play_with_mother_finished(int16_t result) {
    if (result == 0) {
        if (task.state == play_child_meet || task.state == play_child_play) task.state = play_child_finish;
        return;
    }
    if (task.state == play_child_finish) end_task(1);
    else if (task.state >= play_child_start && task.state < play_child_finish) ++task.state;
}
