/*
 * Runs the penguin's tasks as numbered steps: the begin, process and finish methods look up the
 * first and last state of the running task and choose the work from them. A step queues an order
 * or starts a sub-task, whose result later reaches task_steps_finished, or it reports at once
 * through notify_task, 0 for failure and 1 for passing on. Group tasks pick a cell and hand it to
 * other penguins packed into the task parameter. The ice tasks get onto ice and turn to an axis
 * before moving on the belly. The leader is worked out from the cage on each request and is not
 * stored.
 */
#include "animals/birds_reptiles/penguin.h"

#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"
#include "units/tasks/task_field.h"
#include "units/walking/move_area.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

#include <algorithm>

namespace {

// Radius around the leader's cell in which looking around as a group and idling in a group choose
// their destination.
constexpr int16_t penguin_group_range = 20;
constexpr uint32_t penguin_idle_task = 538;
// Ice: the two terrain kinds, the draws and the box searched for it outside a cage, and the slide's draws and
// reach.
constexpr int16_t penguin_ice_kind = 7, penguin_deep_ice_kind = 14;
constexpr int penguin_ice_tries = 100, penguin_ice_reach = 20;
constexpr int16_t penguin_slide_tries = 20, penguin_slide_range = 10;

// Packs a cell into one task parameter, x in the high 16 bits and z in the low: cell (30, 20)
// becomes 30 * 65536 + 20 = 1966100. The mask keeps the sign bits of a negative z out of the x
// half. Cell (0, 0) packs to 0, which move_to_packed_target reads as no cell.
int32_t penguin_pack(int x, int z) { return static_cast<int32_t>((static_cast<uint32_t>(x) << 16) | (z & 0xFFFF)); }

} // namespace

bool UPenguin::is_free() const {
    if (inside_item) return false;
    if (!in_water) return true;
    const ZooGrid* park = grid_of(zoo());
    const ZooCell* c = park ? park->cell(cell_x, cell_z) : nullptr;
    // A position with no cell counts as no tank, so the penguin still holds its cells there.
    return !(c && c->tank_id() != 0);
}

int16_t UPenguin::get_condition() {
    // The slide's move is the step after the two belly steps.
    if (task.task == penguin_task::slide) {
        const SpeciesTaskSteps* s = species_steps_of(task.task);
        // State first + 5 is the step in which process_task_steps calls slide_on_ice, so this
        // offset must change with any step added or removed before it.
        if (s && task.state == s->first + 5) return condition_sliding;
    }
    return USpecies::get_condition();
}

float UPenguin::task_field(TaskField field) const {
    if (field != TaskField::is_leader) return USpecies::task_field(field);
    // The cast only lets this const method call get_leader, which is not const because it can
    // return this penguin itself.
    return const_cast<UPenguin*>(this)->get_leader() == this ? 1.0f : 0.0f;
}

// Keeps the earliest birth date found in the cage's list, which is numbered from 1. The strict
// comparison leaves the first one met in place when dates are equal, so calls on an unchanged list
// agree on the leader. Animals that are not penguins are passed over, and the result is never
// null.
UPenguin* UPenguin::get_leader() {
    Cage* cage = get_cage();
    if (!cage) return this;
    UPenguin* oldest = nullptr;
    for (int64_t k = cage->animals.count; k >= 1; --k) {
        UAnimal* a = cage->animal(k);
        auto* p = a ? dynamic_cast<UPenguin*>(a->as_UPenguin()) : nullptr;
        if (p && (!oldest || p->block.birth_date < oldest->block.birth_date)) oldest = p;
    }
    return oldest ? oldest : this;
}

// Off the map this is false, so gestures fail there just as they do in water.
bool UPenguin::on_dry_ground() const {
    const ZooGrid* park = grid_of(zoo());
    const ZooCell* c = park ? park->cell(cell_x, cell_z) : nullptr;
    return c && c->water_kind() == water_none;
}

void UPenguin::leader_cell(int16_t& out_x, int16_t& out_z) {
    const UPenguin* lead = get_leader();
    // The world position is the middle of the footprint at 32 units a cell, so half the footprint,
    // 16 units per cell of size, comes off first. A leader of size 2 at x = 352 gives (352 - 32) /
    // 32 = cell 10.
    out_x = static_cast<int16_t>((lead->x - static_cast<float>(lead->size) * 16.0f) / 32.0f);
    out_z = static_cast<int16_t>((lead->z - static_cast<float>(lead->size) * 16.0f) / 32.0f);
}

void UPenguin::send_group(uint32_t task_id, bool count_drawn, const std::function<int32_t(UAnimal&)>& parameter) {
    Cage* cage = get_cage();
    if (!cage) return;
    // The counter goes down only for animals that were really given the task. A start of -1 never
    // reaches 0, so without a drawn count everyone eligible is sent, while a drawn 0 sends nobody.
    int left = count_drawn ? misc.random_range(0, static_cast<int32_t>(cage->animals.count)) : -1;
    for (int64_t k = cage->animals.count; k >= 1 && left != 0; --k) {
        UAnimal* a = cage->animal(k);
        // The caller is left out because it gives itself its own order or sub-task after this
        // returns.
        if (!a || a == this || a->block.subspecies != block.subspecies || !a->can_do_task(task_id)) continue;
        a->set_task(task_id, parameter(*a));
        if (left > 0) --left;
    }
}

// One destination is picked for the whole group, and the others are sent before the starter
// begins. With no cage or no destination nobody else is sent and the starter's parameter is 0:
// looking around then happens on the spot, while running around fails.
void UPenguin::group_start(uint32_t follower_task) {
    const bool look = follower_task == penguin_task::look_around;
    int16_t dx = 0, dz = 0;
    bool found = false;
    if (get_cage()) {
        MoveArea area = get_move_area(0);
        if (look) {
            leader_cell(area.centre_x, area.centre_y);
            area.radius = penguin_group_range;
        } else {
            area.centre_x = area.centre_y = -1;
        }
        found = pick_wander_destination(dx, dz, &area, false, false);
    }
    if (found) {
        // Looking around, some go to the same cell; running, every one keeps its offset from the starter.
        if (look) send_group(follower_task, true, [&](UAnimal&) { return penguin_pack(dx, dz); });
        else
            send_group(follower_task, false, [&](UAnimal& other) {
                // The starter's displacement is added to the follower's own cell: with the starter
                // at (10, 10) bound for (30, 20), one at (12, 8) is sent to (32, 18).
                return penguin_pack(other.cell_x + dx - cell_x, other.cell_z + dz - cell_z);
            });
    }
    call_sub_task(follower_task, found ? penguin_pack(dx, dz) : 0, true);
}

// Step 1 walks to a place near the leader, step 2 idles and step 3 makes a gesture. After steps 2
// and 3 task_steps_finished draws whether to go on or end.
void UPenguin::idle_in_group_step(uint32_t step) {
    if (step == 1) {
        if (!get_cage()) {
            notify_task(0);
            return;
        }
        MoveArea area = get_move_area(0);
        leader_cell(area.centre_x, area.centre_y);
        area.radius = penguin_group_range;
        int16_t tx = 0, tz = 0;
        if (!pick_wander_destination(tx, tz, &area, false, false)) {
            notify_task(0);
            return;
        }
        // Only the leader calls others into the task, so a penguin that was called does not call
        // the group again.
        if (get_leader() == this) send_group(penguin_task::idle_in_group, true, [](UAnimal&) { return int32_t{0}; });
        order_move(tx, tz, -1, 2, order_no_height);
    } else if (step == 2) {
        // The draw is made anew for each animal, and once more for this penguin below, so the
        // values need not match across the group.
        send_group(penguin_idle_task, true, [](UAnimal&) { return misc.random_range(10, 20); });
        call_sub_task(penguin_idle_task, misc.random_range(10, 20), true);
    } else if (step == 3) {
        static const char* const gestures[] = {"ORDER_PENGUIN_LICK_FLIPPER", "ORDER_PENGUIN_SWING_HEAD",
                                               "ORDER_PENGUIN_SWING_FLIPPER"};
        // A draw of 1 to 3 less 1 indexes the three gestures, so the range must change together
        // with the array.
        if (on_dry_ground()) order(gestures[misc.random_range(1, 3) - 1], 0, 0, 0, 1);
        else notify_task(0);
    }
}

bool UPenguin::move_to_packed_target() {
    // Zero or less means no cell, which also refuses a packed negative x, since that sets the sign
    // bit. Otherwise the two halves become the centre of a search, so the penguin may end up near
    // the packed cell and not on it.
    if (task.parameter <= 0) return false;
    MoveArea area = get_move_area(0);
    area.centre_x = static_cast<int16_t>(task.parameter >> 16);
    area.centre_y = static_cast<int16_t>(task.parameter & 0xFFFF);
    int16_t tx = 0, tz = 0;
    if (!pick_wander_destination(tx, tz, &area, false, false)) return false;
    order_move(tx, tz, -1, 2, order_no_height);
    return true;
}

void UPenguin::dry_ground_order(const char* order_name, uint16_t param) {
    if (on_dry_ground()) order(order_name, 0, 0, 0, param);
    else notify_task(0);
}

bool UPenguin::is_ice(int x, int z) const {
    const int16_t kind = terrain_kind(x, z);
    return kind == penguin_ice_kind || kind == penguin_deep_ice_kind;
}

// Both bounds are included. The cell test comes before is_ice so that terrain is read only on the
// map. Without a grid the answer is false even when corners off the map are to be skipped.
bool UPenguin::all_ice(int x1, int z1, int x2, int z2, bool skip_off_map) const {
    const ZooGrid* park = grid_of(zoo());
    if (!park) return false;
    for (int x = x1; x <= x2; ++x)
        for (int z = z1; z <= z2; ++z) {
            if (!park->cell(x, z)) {
                if (skip_off_map) continue;
                return false;
            }
            if (!is_ice(x, z)) return false;
        }
    return true;
}

// Passes at once when the penguin already stands on ice. Otherwise the first ice cell drawn
// decides: if it is no valid destination, the loop stops and the step fails without using the
// remaining draws.
void UPenguin::get_onto_ice() {
    // A footprint has one more corner than cells along each side, hence bounds up to cell_x + size
    // and cell_z + size.
    if (all_ice(cell_x, cell_z, cell_x + size, cell_z + size, false)) {
        notify_task(1);
        return;
    }
    int x1 = cell_x - penguin_ice_reach, z1 = cell_z - penguin_ice_reach;
    // For a penguin of size 1 at x = 50 the box runs from 30 to 70, twenty cells beyond the
    // footprint on both sides.
    int x2 = cell_x + size + penguin_ice_reach - 1, z2 = cell_z + size + penguin_ice_reach - 1;
    if (const Cage* cage = get_cage()) x1 = cage->x1, z1 = cage->z1, x2 = cage->x2, z2 = cage->z2;
    const ZooGrid* park = grid_of(zoo());
    for (int n = 0; park && n < penguin_ice_tries; ++n) {
        const int x = misc.random_range(x1, x2);
        const int z = misc.random_range(z1, z2);
        if (!park->cell(x, z) || !is_ice(x, z)) continue;
        MoveArea area = get_move_area(0);
        area.centre_x = static_cast<int16_t>(x);
        area.centre_y = static_cast<int16_t>(z);
        if (!is_valid_destination(x, z, area, false, false)) break;
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, 0, -1, 0, 0,
                  order_no_height);
        return;
    }
    notify_task(0);
}

void UPenguin::face_axis(bool odd_only) {
    const int octant = heading.get_octant();
    // Clearing the lowest bit turns octant 3 into 2 and leaves an even octant alone. Headings
    // count 32 to an octant, so octant 2 is exactly 64. A heading of 70 in octant 2 is turned to
    // the axis normally, but is left as it is with odd_only.
    const int target = octant & ~1;
    const bool turn = odd_only ? octant != target : heading.heading != target * 32;
    if (turn) set_order("UNIT_ORDER_TURN", 0, 0, 0, static_cast<uint16_t>(target), -1, 0, 0, order_no_height);
    else notify_task(1);
}

void UPenguin::belly_step(const char* order_name, uint16_t param) {
    // The footprint with the row or column ahead must be ice on the map; then it moves one cell on.
    int x1 = cell_x, z1 = cell_z, x2 = cell_x + size - 1, z2 = cell_z + size - 1, dx = 0, dz = 0;
    switch (heading.get_octant()) {
    // A penguin of size 1 at (10, 10) facing octant 0 has x 10 to 11 checked at z 10 and then
    // takes cell (11, 10). Diagonal octants fail below, which is why face_axis runs earlier.
    case 0: x2 = cell_x + size, dx = 1; break;
    case 2: z2 = cell_z + size, dz = 1; break;
    case 4: x1 = cell_x - 1, dx = -1; break;
    case 6: z1 = cell_z - 1, dz = -1; break;
    default: notify_task(0); return;
    }
    const int nx = cell_x + dx, nz = cell_z + dz;
    if (!all_ice(x1, z1, x2, z2, false) || !can_stand_at(nx, nz, false) ||
        !step_stays_home(*this, nx, nz, nx + size - 1, nz + size - 1)) {
        notify_task(0);
        return;
    }
    // The position changes only after the ice, standing and home tests have passed, so a failed
    // step leaves the penguin where it was.
    set_cell_position(nx, nz);
    order(order_name, 0, 0, 0, param);
}

void UPenguin::slide_on_ice() {
    MoveArea area(*this);
    area.tries = penguin_slide_tries;
    area.radius = penguin_slide_range;
    area.strict = 1;
    int16_t dx = 0, dz = 0;
    // The whole rectangle between the start and the destination footprint must be ice, not just
    // its ends: from (10, 10) to (16, 13) with size 1 that is x 10 to 16 and z 10 to 13. Only one
    // picked destination is tested, and if it is refused the step fails.
    if (!pick_wander_destination(dx, dz, &area, false, false) ||
        !all_ice(std::min<int>(cell_x, dx), std::min<int>(cell_z, dz), std::max<int>(cell_x, dx) + size - 1,
                 std::max<int>(cell_z, dz) + size - 1, true)) {
        notify_task(0);
        return;
    }
    set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(dx), static_cast<uint16_t>(dz), 0, 0, -1, 3, 0, order_no_height);
}

void UPenguin::begin_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // Running around has its own start, and its counterpart is end_stop_running in penguin_ends.
    if (task.task == penguin_task::run_around) chase_begin(s->first);
    else begin_steps();
}

void UPenguin::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // The one-step tasks: their order's result ends them.
    switch (task.task) {
    case penguin_task::lick_flipper:
        if (task.state == s->first) dry_ground_order("ORDER_PENGUIN_LICK_FLIPPER", task_param());
        return;
    case penguin_task::swing_head:
        if (task.state == s->first) dry_ground_order("ORDER_PENGUIN_SWING_HEAD", task_param());
        return;
    case penguin_task::swing_flipper:
        if (task.state == s->first) dry_ground_order("ORDER_PENGUIN_SWING_FLIPPER", task_param());
        return;
    case penguin_task::run_around:
        if (task.state == s->first && !move_to_packed_target()) notify_task(0);
        return;
    case penguin_task::group_look_around:
        if (task.state == s->first) group_start(penguin_task::look_around);
        return;
    case penguin_task::group_run_around:
        if (task.state == s->first) group_start(penguin_task::run_around);
        return;
    default: break;
    }
    // The tasks left go on only when this returns true; their step is then counted from the first
    // state, so the step after the start is 1.
    if (!steps_process(s->first, s->last)) return;
    const uint32_t step = task.state - s->first;
    switch (task.task) {
    case penguin_task::play_polar_bear_rock:
        use_cage_item(polar_bear_rock_type, "USE_POLAR_BEAR_ROCK_PENGUIN", "ORDER_PENGUIN_PLAY_PBEAR_ROCK", 0);
        break;
    case penguin_task::look_around:
        // Without a cell to go to it looks around where it is.
        if (step == 1) {
            if (!move_to_packed_target()) notify_task(1);
        } else {
            dry_ground_order("ORDER_PENGUIN_LOOK_AROUND", static_cast<uint16_t>(misc.random_range(2, 5)));
        }
        break;
    case penguin_task::begin_asked_for_feed: {
        Unit* asker = holding_partner();
        if (!asker) {
            notify_task(0);
            break;
        }
        const uint32_t asker_first = species_steps_of(penguin_task::ask_for_feed)->first;
        // The asked penguin directs both sides. If the asker's first state is 200, step 1 here
        // needs it in 201 and step 2 in 202; until then nothing is queued and this penguin waits.
        // The meeting must come before the pair of orders.
        if (step == 1 && asker->task.state == asker_first + 1) start_meeting(*asker, size, 0, 4, 0);
        else if (step == 2 && asker->task.state == asker_first + 2) {
            order("ORDER_PENGUIN_ASKED_FEED");
            order_on(*asker, "ORDER_PENGUIN_ASK_FOR_FEED", 0, id);
        }
        break;
    }
    case penguin_task::lie_on_ice:
        // The belly step refuses ground that is not ice and a diagonal heading, so getting onto
        // ice and turning have to come first.
        if (step == 1) get_onto_ice();
        else if (step == 2) face_axis(false);
        else belly_step("ORDER_PENGUIN_LIE_ON_ICE", task_param());
        break;
    case penguin_task::slide:
        // Steps 3 and 4 advance one cell each, step 5 makes the longer move, and step 6 brings the
        // heading back from an odd octant before the closing order.
        switch (step) {
        case 1: get_onto_ice(); break;
        case 2:
        case 6: face_axis(true); break;
        case 3: belly_step("ORDER_PENGUIN_SLIDE_LIE", 0); break;
        case 4: belly_step("ORDER_PENGUIN_SLIDE_START", 0); break;
        case 5: slide_on_ice(); break;
        default: order("ORDER_PENGUIN_SLIDE_END"); break;
        }
        break;
    case penguin_task::ask_for_feed: drink_milk_step(); break;
    case penguin_task::idle_in_group: idle_in_group_step(step); break;
    default: break;
    }
}

void UPenguin::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    switch (task.task) {
    case penguin_task::lick_flipper:
        // Licking ends as a success whatever the order's result was; the other one-step tasks pass
        // their result on.
        if (task.state == s->first) end_task(1);
        return;
    case penguin_task::swing_head:
    case penguin_task::swing_flipper:
    case penguin_task::run_around:
    case penguin_task::group_look_around:
    case penguin_task::group_run_around:
        if (task.state == s->first) end_task(result);
        return;
    case penguin_task::idle_in_group:
        // After idling it may gesture, after a gesture idle again, each time with two chances in six.
        if (result != 0 && (task.state == s->first + 2 || task.state == s->first + 3)) {
            // True for a draw of 2 to 5, four of the six values. After idling that leads to the
            // last step and otherwise to a gesture; after a gesture it leads back to idling and
            // otherwise to the last step. A result of 0 makes no draw and takes the common path
            // below.
            const bool more = misc.random_range(0, 5) > 1;
            if (task.state == s->first + 2) task.state = more ? s->last : s->first + 3;
            else task.state = more ? s->first + 2 : s->last;
            return;
        }
        break;
    case penguin_task::look_around:
        // A failed walk still looks around.
        if (result == 0 && task.state == s->first + 1) {
            task.state = s->first + 2;
            return;
        }
        break;
    default: break;
    }
    steps_finished(s->first, s->last, result);
}

namespace {

// Work to be done when a task ends. A task that reserves an item's use point or begins with
// chase_begin needs a row here.
constexpr SpeciesTaskEnd penguin_ends[] = {
    {penguin_task::play_polar_bear_rock, &animal_call<USpecies, &USpecies::end_release_points>},
    {penguin_task::run_around, &animal_call<USpecies, &USpecies::end_stop_running>},
};

// The two task ids are the ends of the range served by the three step methods, so a new penguin
// task has to lie between them.
void bind_penguin_tasks(bool bind) {
    bind_species_steps(penguin_task::play_polar_bear_rock, penguin_task::idle_in_group,
                       species_step_operations<UPenguin>(), penguin_ends, bind);
}

const SpeciesRow penguin_row{UPenguin::factory_id, &make_species<UPenguin>, &bind_penguin_tasks};

} // namespace
