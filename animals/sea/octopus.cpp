/*
 * Gives the octopus two poses, lying and raised, and runs its walk and its change of pose. The up
 * flag, the collision box and the condition belong together: whatever changes the flag must change
 * the box too, while the condition is read from the flag. The orient task switches the pose on
 * purpose, and before_order lowers a raised octopus when another kind of order arrives.
 */
#include "animals/sea/octopus.h"

#include "animals/animal_task_ops.h"
#include "animals/species_row.h"
#include "engine/files/file.h"
#include "platform/byte_stream.h"
#include "units/tasks/task_catalogue.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"
#include <vector>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t octopus_walk = 365, octopus_run = 366, octopus_orient = 367, octopus_jet = 368;
constexpr uint32_t octopus_walk_first = 1171, octopus_run_state = 1174, octopus_orient_first = 1175;
constexpr const char* octopus_up_to_down = "ORDER_GOCTOPUS_UP_TO_DOWN";
constexpr const char* octopus_down_to_up = "ORDER_GOCTOPUS_DOWN_TO_UP";

} // namespace

// Writes the words, the pose and the colour bytes in the order read_species_piece takes them; a
// change to one needs the same change in the other and in octopus_record_size.
bool UGOctopus::write_species_piece(File& file) const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    for (uint32_t w : words) out.u32(w);
    out.u8(up);
    for (uint8_t c : colour) out.u8(c);
    return write_species_record(file, bytes);
}

bool UGOctopus::read_species_piece(File& file) {
    std::vector<uint8_t> bytes;
    if (!read_species_record(file, octopus_record_size, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    for (uint32_t& w : words) w = in.u32();
    up = in.u8();
    for (uint8_t& c : colour) c = in.u8();
    // The record holds no body: a raised octopus takes its raised body back.
    if (up) set_raised_box();
    return true;
}

int16_t UGOctopus::get_condition() { return up ? raised_condition : UAnimal::get_condition(); }

void UGOctopus::process_derived() {
    fade_colour(colour.data(), colours, 2);
    UAnimal::process_derived();
}

// Returns true when it has put the lowering order in place of the one asked for, which is not kept
// here. A lying octopus, a null order and the four names below are let through with false. Names
// are compared by their text, not by pointer.
bool UGOctopus::before_order(const char* order) {
    if (!up || !order) return false;
    for (const char* passes : {"UNIT_ORDER_MOVE", octopus_up_to_down, octopus_down_to_up, "UNIT_ORDER_SLEEP"})
        if (std::strcmp(order, passes) == 0) return false;
    up = 0;
    restore_bounds();
    set_order(octopus_up_to_down, 0, 0, 0, 0, -1, 0, 0, order_no_height);
    return true;
}

void UGOctopus::set_raised_box() {
    collision_box.set_extents(raised_half_extents[0], raised_half_extents[1], raised_half_extents[2]);
}

// Leaves the box in the new pose when it returns true, so a caller whose order is then refused
// must change it back. Lying down needs no test. Rising tries the larger pose at the current spot
// and heading, against the position, the items and every cell covered.
bool UGOctopus::fit_orientation_box() {
    if (up) {
        restore_bounds(); // the lying body of its model row
        return true;
    }
    const float kept[3] = {collision_box.half_extents[0], collision_box.half_extents[1], collision_box.half_extents[2]};
    set_raised_box();
    const Vec3 at{x, z, height};
    collision_box = box_at(at, heading);
    bool fits = check_position(x, z, height, heading) == 1 && !check_item3d_collision(at, heading);
    if (fits) {
        const ZooGrid* park = grid_of(zoo());
        int x1 = 0, z1 = 0, x2 = 0, z2 = 0;
        get_cell_bounds(x1, z1, x2, z2);
        for (int cx = x1; fits && cx <= x2; ++cx)
            for (int cz = z1; fits && cz <= z2; ++cz) {
                const ZooCell* c = park ? park->cell(cx, cz) : nullptr;
                // A cell that does not exist, or a missing park, counts as no room.
                fits = c && can_enter_cell(*c);
            }
    }
    // A failed try must not leave a lying octopus with the raised extents.
    if (!fits) collision_box.set_extents(kept[0], kept[1], kept[2]);
    return fits;
}

void UGOctopus::begin_octopus_task() {
    switch (task.task) {
    case octopus_walk: begin_at(octopus_walk_first, false); break;
    case octopus_run:
        begin_at(octopus_run_state, true);
        // Clears the resting flag and sets the running one, leaving the other bits as they were.
        block.animal_flags = static_cast<uint8_t>((block.animal_flags & ~flag_resting_in_water) | flag_running);
        break;
    case octopus_orient: begin_at(octopus_orient_first, false); break;
    default: break;
    }
}

void UGOctopus::process_octopus_task() {
    switch (task.task) {
    case octopus_walk:
        if (one_order_process(octopus_walk_first)) {
            MoveArea area(*this);
            area.centre_x = area.centre_y = -1;
            wander(area, true, 0);
        }
        break;
    case octopus_run:
        if (task.state == octopus_run_state) notify_task(0); // an octopus never runs
        break;
    case octopus_orient: {
        if (!one_order_process(octopus_orient_first)) break;
        if (!fit_orientation_box()) {
            notify_task(0);
            break;
        }
        // The flag turns as the order is given; a refused order leaves the octopus (and its body) as it was,
        // to try again on the next tick.
        const uint8_t was = up;
        up = was ? 0 : 1;
        // For a raised octopus the box is already the lying one here, so a refusal sets up back to
        // 1 and the raised box with it; for a lying one both go the other way.
        if (set_order(was ? octopus_up_to_down : octopus_down_to_up, 0, 0, 0, 0, -1, 0, 0, order_no_height) == 0) {
            up = was;
            if (was) set_raised_box();
            else restore_bounds();
        }
        break;
    }
    case octopus_jet: end_task(0); break; // nothing to do: it gives the octopus back to its task choice
    default: break;
    }
}

void UGOctopus::octopus_task_finished(int16_t result) {
    switch (task.task) {
    case octopus_walk: one_order_finished(octopus_walk_first, result); break;
    case octopus_run:
        if (task.state == octopus_run_state) end_task(result);
        break;
    case octopus_orient: one_order_finished(octopus_orient_first, result); break;
    default: break;
    }
}

// Of the four tasks only the run has something to wind up, as it was begun in the running style.
void UGOctopus::end_octopus_task() {
    if (task.task == octopus_run) run_style_end();
}

namespace {

// Binds (and, with bind false, unbinds) the octopus's tasks.
void bind_octopus_tasks(bool bind) {
    // One set of operations serves all four tasks, since the methods choose by task.task; the jet
    // has a case only in processing, where it ends at once. Unbinding stores an empty set under
    // the same numbers.
    const TaskOperations ops =
        bind ? animal_task_operations<UGOctopus, &UGOctopus::begin_octopus_task, &UGOctopus::process_octopus_task,
                                      &UGOctopus::octopus_task_finished>(
                   &animal_call<UGOctopus, &UGOctopus::end_octopus_task>)
             : TaskOperations();
    for (uint32_t t : {octopus_walk, octopus_run, octopus_orient, octopus_jet}) bind_task_operations(t, ops);
}

const SpeciesRow octopus_row{UGOctopus::factory_id, &make_species<UGOctopus>, &bind_octopus_tasks};

} // namespace
