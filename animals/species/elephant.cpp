// The elephant herd: the leader, the herd walk, bathing, mud and sand with the herd recruited and waited
// for, the paired plays and the idles.
#include "animals/species/elephant.h"

#include "animals/animal_pairs.h"
#include "animals/animal_task_rows.h"
#include "animals/species_row.h"
#include "data/park/terrain_res.h"
#include "engine/files/file.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/world_object.h"
#include <vector>

#include <vector>

namespace {

// Drives the elephant's tasks as numbered states: a process method issues the order or movement
// for task.state, and its finished method takes the result and moves the state on or ends the
// task. Bathing, mud and sand share one five-step machine, told apart by a HerdTask record. The
// herd is tied together by herd_target, which the leader's wandering fills in and the others read
// through leaders_target. The paired plays hand their states to the shared pair functions. The
// table at the end binds each task number to its first state, its methods and its end call.
constexpr uint32_t ele_walk_task = 106, ele_bath_task = 107, ele_mud_task = 108, ele_sand_task = 115;
constexpr uint32_t ele_flap_task = 118;
constexpr uint32_t ele_walk_start = 375, ele_walk_ear = 376, ele_walk_go = 377, ele_walk_done = 378;
// Each value opens a run of consecutive states, so a new step must not spill into the next run:
// bathing holds 379 to 383, mud 384 to 388, and the heads play starts at 389.
constexpr uint32_t ele_bath_first = 379, ele_mud_first = 384, ele_sand_first = 413;
constexpr uint32_t ele_heads_first = 389, ele_fight_first = 394, ele_mother_first = 401, ele_calf_first = 405;
constexpr uint32_t ele_trunk_state = 393, ele_flap_state = 424, ele_log_first = 418, ele_tire_first = 421;
constexpr uint16_t ele_log_type = 147, ele_tire_type = 148;
constexpr int ele_spot_tries = 100, ele_spot_reach = 20;
// A corner must be strictly higher than this to serve as a mud or sand spot; exactly -20 is
// refused.
constexpr float ele_dry_above = -20.0f;
constexpr uint16_t ele_mud_class = 10, ele_sand_class = 12;

// The -1 stands where process_spray passes a facing, so this move gives none of its own.
void ele_move(Unit& u, int x, int y) {
    u.set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0, -1, 0, 0, order_no_height);
}

uint16_t ele_terrain_class(const ZooCorner& c) {
    return static_cast<uint16_t>(terrain_res.terrain_group(c.terrain_id()));
}

// Passes null through, so callers can feed it a missing leader or an empty cage slot and test only
// the result.
UElephan* ele_of(UAnimal* a) { return a ? static_cast<UElephan*>(a->as_UElephan()) : nullptr; }

// The repeat count both elephants of a play get: lo to 5.
uint16_t pair_repeats(int lo) { return static_cast<uint16_t>(misc.random_range(lo, 5)); }

} // namespace

// States from `first`: start, go, act, follow back, wait for the herd.
struct UElephan::HerdTask {
    // Recruiting and waiting compare this number with a mate's current task to tell who has joined
    // in.
    uint32_t task;
    // The step is task.state minus this value; with mud's 384, state 386 is step 2, the act.
    uint32_t first;
    uint16_t terrain_class; // 0: deep water
    const char* order;
};

// When the gate refuses the task, the event is answered with 0 and is not passed on to UAnimal.
int32_t UElephan::on_event(uint32_t event, const void* args) {
    if (event != go_event_lightning && event != go_event_start_snow) return UAnimal::on_event(event, args);
    if (!can_do_task(ele_flap_task)) return 0;
    set_task(ele_flap_task, 0);
    return 1;
}

// Two 16-bit values make the 4 bytes of record_size; the order here must match read_species_piece,
// and a new field means changing all three together.
bool UElephan::write_species_piece(File& file) const {
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    out.i16(herd_target[0]);
    out.i16(herd_target[1]);
    return write_species_record(file, bytes);
}

// A record that can't be read returns before anything is assigned, so herd_target keeps its old
// value.
bool UElephan::read_species_piece(File& file) {
    std::vector<uint8_t> bytes;
    if (!read_species_record(file, record_size, bytes)) return false;
    ByteReader in(bytes.data(), bytes.size());
    herd_target[0] = in.i16();
    herd_target[1] = in.i16();
    return true;
}

const int16_t* UElephan::leaders_target() {
    UElephan* leader = ele_of(find_leader());
    return leader && leader != this ? leader->herd_target : nullptr;
}

// The herd walk (task 106).

void UElephan::process_herd_walk() {
    // The start and done states have nothing to play, so they report success at once and
    // herd_walk_finished moves on.
    switch (task.state) {
    case ele_walk_start:
    case ele_walk_done: notify_task(1); break;
    case ele_walk_ear: play_in_place("ORDER_ELEPHANT_PAR_EAR"); break;
    case ele_walk_go: {
        MoveArea area(*this);
        UElephan* leader = ele_of(find_leader());
        // A leader, or an elephant without one, chooses freely and passes herd_target to wander,
        // so that its destination becomes the one followers read.
        if (!leader || leader == this) {
            area.centre_x = area.centre_y = -1;
            wander(area, false, 0, herd_target);
            break;
        }
        // A parameter of 0 lets a follower wander without regard to the leader; otherwise the low
        // 16 bits are the radius around the leader's target.
        if (task.parameter == 0) {
            area.centre_x = area.centre_y = -1;
        } else {
            const int16_t* t = leader->herd_target;
            // The target counts as unset only when both coordinates are negative, which is how
            // end_herd_task leaves it; the follower then gathers round the cell where the leader
            // stands.
            const bool has_target = t[0] >= 0 || t[1] >= 0;
            area.centre_x = has_target ? t[0] : static_cast<int16_t>(leader->cell_x);
            area.centre_y = has_target ? t[1] : static_cast<int16_t>(leader->cell_z);
            area.radius = static_cast<int16_t>(task.parameter & 0xFFFF);
        }
        wander(area, false, 0);
        break;
    }
    default: break;
    }
}

// A failed ear play or walk advances just as a successful one does, so a walk that finds no
// destination still ends the task with 1. From the start, one draw in three (0 out of 0 to 2)
// plays the ears first.
void UElephan::herd_walk_finished(int16_t result) {
    if (result != 0) {
        if (task.state == ele_walk_start) task.state = misc.random_range(0, 2) == 0 ? ele_walk_ear : ele_walk_go;
        else if (task.state == ele_walk_ear) task.state = ele_walk_go;
        else if (task.state == ele_walk_go) task.state = ele_walk_done;
        else if (task.state == ele_walk_done) end_task(1);
    } else if (task.state == ele_walk_ear) {
        task.state = ele_walk_go;
    } else if (task.state == ele_walk_go) {
        task.state = ele_walk_done;
    }
}

// Clears the target when a herd task ends, so that followers don't keep heading for a spot the
// leader has given up.
void UElephan::end_herd_task() { herd_target[0] = herd_target[1] = -1; }

// Bathing (107), mud (108) and sand (115).

namespace {
// The terrain class picks the branch at several steps: 0 makes the machine wander to deep water
// and walk back out after a failed act, while a nonzero class searches for matching corners and
// goes straight to the wait.
const UElephan::HerdTask ele_bath{ele_bath_task, ele_bath_first, 0, "ORDER_ELEPHANT_BATHING"};
const UElephan::HerdTask ele_mud{ele_mud_task, ele_mud_first, ele_mud_class, "ORDER_ELEPHANT_PLAY_WITH_MUD"};
const UElephan::HerdTask ele_sand{ele_sand_task, ele_sand_first, ele_sand_class, "ORDER_ELEPHANT_FILL_WITH_SAND"};
} // namespace

void UElephan::process_bathing() { herd_task_process(ele_bath); }
void UElephan::bathing_finished(int16_t result) { herd_task_finished(ele_bath, result); }
// The table names this as the end call of task 107, so both the target and the named effect are
// cleared there and not in bathing_finished.
void UElephan::end_bathing() {
    end_herd_task();
    stop_effect_named("BATHING");
}
void UElephan::process_mud() { herd_task_process(ele_mud); }
void UElephan::mud_finished(int16_t result) { herd_task_finished(ele_mud, result); }
void UElephan::process_sand() { herd_task_process(ele_sand); }
void UElephan::sand_finished(int16_t result) { herd_task_finished(ele_sand, result); }
void UElephan::end_sand() {
    end_herd_task();
    stop_effect_named("SAND");
}

// Step is unsigned, so a state below `first` wraps to a huge number; the check below turns away
// such states and those past the fifth.
void UElephan::herd_task_process(const HerdTask& t) {
    const uint32_t step = task.state - t.first;
    if (task.state < t.first || step > 4) return;
    switch (step) {
    case 0: notify_task(1); break;
    case 1:
        if (t.terrain_class) {
            find_terrain_spot(t);
            break;
        } else {
            MoveArea area(*this);
            area.centre_x = area.centre_y = -1;
            area.deep_water = -1;
            // The herd is called only once the walk is under way, and only by the leader.
            // Recruited mates are not leaders, so they don't recruit in turn.
            if (wander(area, false, 0, herd_target) && is_own_leader() && get_cage()) recruit_herd(t.task);
        }
        break;
    case 2: {
        // The far corner is inclusive: size 3 at cell 10 covers 10 to 12. The whole footprint is
        // tested on arrival, because the search looked at a single corner or left the choice to
        // wander.
        const int x2 = cell_x + size - 1, y2 = cell_z + size - 1;
        bool ready = true;
        if (!t.terrain_class) {
            ready = is_deep_water_rect(cell_x, cell_z, x2, y2);
        } else {
            const ZooGrid* park = grid_of(zoo());
            for (int x = cell_x; ready && x <= x2; ++x)
                for (int y = cell_z; ready && y <= y2; ++y) {
                    const ZooCorner* c = park ? park->corner(x, y) : nullptr;
                    ready = c && ele_terrain_class(*c) == t.terrain_class;
                }
        }
        // Reporting 0 skips the act without ending the task; herd_task_finished then picks the
        // walk back or the wait.
        if (!ready) notify_task(0);
        else play_in_place(t.order, task.parameter & 0xFFFF);
        break;
    }
    case 3: follow_back(); break;
    case 4: wait_for_herd(t); break;
    default: break;
    }
}

// Success moves one step on, and success at the wait ends the task. A failed search doesn't end
// it: sand goes from 414 to 417, waits for the herd and then finishes with 1. A failure at the
// start or the wait leaves the state alone.
void UElephan::herd_task_finished(const HerdTask& t, int16_t result) {
    const uint32_t step = task.state - t.first;
    if (task.state < t.first || step > 4) return;
    if (result != 0) {
        if (step == 4) end_task(1);
        else ++task.state;
        return;
    }
    // A failed act: the bather still walks back out of the water, mud and sand go straight to the wait.
    if (step == 1) task.state = t.first + 4;
    else if (step == 2) task.state = t.terrain_class ? t.first + 4 : t.first + 3;
    else if (step == 3) task.state = t.first + 4;
}

// Draws random corners in a box until one has the right terrain. A leader searches its cage, and
// an elephant with neither leader nor cage searches around itself.
void UElephan::find_terrain_spot(const HerdTask& t) {
    ZooGrid* park = grid_of(zoo());
    if (!park) {
        notify_task(0);
        return;
    }
    Cage* cage = get_cage();
    const int16_t* led = leaders_target();
    // The box reaches 20 cells past each side of the footprint: size 3 at cell 50 gives 30 to 72.
    int x1 = cell_x - ele_spot_reach, y1 = cell_z - ele_spot_reach;
    int x2 = cell_x + size + ele_spot_reach - 1, y2 = cell_z + size + ele_spot_reach - 1;
    if (led) {
        x1 = led[0] - ele_spot_reach, x2 = led[0] + ele_spot_reach;
        y1 = led[1] - ele_spot_reach, y2 = led[1] + ele_spot_reach;
    } else if (cage) {
        x1 = cage->x1, y1 = cage->z1, x2 = cage->x2, y2 = cage->z2;
    }
    for (int k = 0; k < ele_spot_tries; ++k) {
        const int x = misc.random_range(x1, x2);
        const int y = misc.random_range(y1, y2);
        // The bounds let in x equal to width and y equal to depth, because corners are looked up
        // here, not cells. A point outside still uses up one of the 100 tries.
        if (x < 0 || y < 0 || x > park->width || y > park->depth) continue;
        const ZooCorner* c = park->corner(x, y);
        if (!c || !(c->height > ele_dry_above) || ele_terrain_class(*c) != t.terrain_class) continue;
        MoveArea area(*this);
        area.centre_x = static_cast<int16_t>(x);
        area.centre_y = static_cast<int16_t>(y);
        // The first corner with the right terrain decides: if it can't be a destination, the step
        // fails at once and the remaining tries are not used.
        if (!is_valid_destination(x, y, area, false, false)) {
            notify_task(0);
            return;
        }
        ele_move(*this, x, y);
        if (!led && cage) recruit_herd(t.task);
        return;
    }
    notify_task(0);
}

// Walks the one-based animal list from its end. A mate already on the task is skipped, since
// setting it again would restart its steps, and so is one whose gate refuses. Outside a cage the
// loop doesn't run.
void UElephan::recruit_herd(uint32_t herd_task) {
    Cage* cage = get_cage();
    for (int32_t k = cage ? cage->animals.count : 0; k >= 1; --k) {
        UAnimal* mate = ele_of(cage->animal(k));
        if (!mate || mate == this || mate->task.task == herd_task || !mate->can_do_task(herd_task)) continue;
        mate->set_task(herd_task, 0);
    }
}

void UElephan::follow_back() {
    MoveArea area(*this);
    if (const int16_t* led = leaders_target()) {
        area.centre_x = led[0];
        area.centre_y = led[1];
        wander(area, false, 0);
        return;
    }
    // With no other leader, this elephant picks the new place itself and stores it for the
    // followers.
    wander(area, false, 0, herd_target);
}

// Returns without reporting while a mate on the same task is at start, go or act, so the state
// stays put. Mates walking back or waiting don't hold it up, which keeps two waiting elephants
// from blocking each other: in mud, a mate at 386 delays the end and one at 387 doesn't.
void UElephan::wait_for_herd(const HerdTask& t) {
    Cage* cage = get_cage();
    for (int32_t k = cage ? cage->animals.count : 0; k >= 1; --k) {
        UAnimal* mate = ele_of(cage->animal(k));
        if (mate && mate != this && mate->task.task == t.task && mate->task.state >= t.first &&
            mate->task.state < t.first + 3)
            return;
    }
    notify_task(1);
}

// The paired plays: touching heads (109), the calves' play fight (111), mother (112) and calf (113).

void UElephan::process_touch_heads() {
    // Both elephants run the same states here, so the first state is given twice.
    pair_drive_process(*this,
                       {ele_heads_first, ele_heads_first, static_cast<int16_t>(size),
                        static_cast<int16_t>(block.is_adult ? 3 : 2), 4, "ORDER_ELEPHANT_TOUCH_OTHER_HEAD1",
                        "ORDER_ELEPHANT_TOUCH_OTHER_HEAD2", 1},
                       pair_repeats(3));
}
void UElephan::touch_heads_finished(int16_t result) { pair_finished(*this, ele_heads_first, result); }

void UElephan::process_play_fight() {
    pair_drive_process(*this,
                       {ele_fight_first, ele_fight_first, static_cast<int16_t>(size), 2, 4,
                        "ORDER_ELEPHANT_CHILD_PLAY_FIGHT1", "ORDER_ELEPHANT_CHILD_PLAY_FIGHT2", 1},
                       pair_repeats(3));
}
void UElephan::play_fight_finished(int16_t result) { pair_finished(*this, ele_fight_first, result); }

void UElephan::process_play_with_calf() {
    // The mother drives from 401 and the calf runs its own states from 405, so the second value
    // must stay the one process_calf_play uses.
    pair_drive_process(*this,
                       {ele_mother_first, ele_calf_first, static_cast<int16_t>(size), 0, 4,
                        "ORDER_ELEPHANT_PLAY_WITH_CHILD", "ORDER_ELEPHANT_PLAY_WITH_MOTHER", 1},
                       pair_repeats(2));
}
void UElephan::play_with_calf_finished(int16_t result) { pair_finished(*this, ele_mother_first, result); }

// The calf's side only waits on the pair; the orders for both come from the mother's
// process_play_with_calf.
void UElephan::process_calf_play() { pair_wait_process(*this, ele_calf_first); }
void UElephan::calf_play_finished(int16_t result) { pair_finished(*this, ele_calf_first, result); }

namespace {

using ElephantRow = AnimalTaskRow<UElephan>;
constexpr auto ele_herd_end = &animal_call<UElephan, &UElephan::end_herd_task>;
// End call for the tasks that reserve an interaction point, so that the point is given back when
// the task ends.
constexpr auto ele_release_end = &animal_call<UAnimal, &UAnimal::release_points_end>;

// The eating (114), taking (119) and spraying (120) states are elephant_items.cpp's.
constexpr ElephantRow elephant_tasks[] = {
    ElephantRow::own(106, ele_walk_start, false, &UElephan::process_herd_walk, &UElephan::herd_walk_finished,
                     ele_herd_end),
    ElephantRow::own(107, ele_bath_first, false, &UElephan::process_bathing, &UElephan::bathing_finished,
                     &animal_call<UElephan, &UElephan::end_bathing>),
    ElephantRow::own(108, ele_mud_first, false, &UElephan::process_mud, &UElephan::mud_finished, ele_herd_end),
    ElephantRow::own(109, ele_heads_first, false, &UElephan::process_touch_heads, &UElephan::touch_heads_finished),
    {110, ele_trunk_state, false, RowShape::single, RowAct::play, "ORDER_ELEPHANT_MOVE_TRUNK_N_EAR"},
    ElephantRow::own(111, ele_fight_first, false, &UElephan::process_play_fight, &UElephan::play_fight_finished),
    ElephantRow::own(112, ele_mother_first, false, &UElephan::process_play_with_calf,
                     &UElephan::play_with_calf_finished),
    ElephantRow::own(113, ele_calf_first, false, &UElephan::process_calf_play, &UElephan::calf_play_finished),
    ElephantRow::own(114, 409, false, &UElephan::process_eat_with_mouth, &UElephan::eat_with_mouth_finished,
                     ele_release_end),
    ElephantRow::own(115, ele_sand_first, false, &UElephan::process_sand, &UElephan::sand_finished,
                     &animal_call<UElephan, &UElephan::end_sand>),
    // The swinging log and tire: the use-item recipe inside the elephant's cage only.
    {116, ele_log_first, true, RowShape::one_order, RowAct::use_item, "ORDER_ELEPHANT_PLAY_SWINGING_LOG",
     RowCount::task, RowGuard::cage_cell, ele_log_type, "USE_SWINGLOG_ELEPHANT", ele_release_end},
    {117, ele_tire_first, true, RowShape::one_order, RowAct::use_item, "ORDER_ELEPHANT_PLAY_SWING_TIRE", RowCount::task,
     RowGuard::cage_cell, ele_tire_type, "USE_SWINGTCH_ELEPHANT", ele_release_end},
    {ele_flap_task, ele_flap_state, true, RowShape::single, RowAct::play, "ORDER_ELEPHANT_FLAPEAR_RATRUNK"},
    ElephantRow::own(119, 425, true, &UElephan::process_pick_up, &UElephan::pick_up_finished, ele_release_end),
    ElephantRow::own(120, 429, true, &UElephan::process_spray, &UElephan::spray_finished,
                     &animal_call<UElephan, &UElephan::end_spray>),
};

// Ties the factory number to the function that makes the elephant and to the table above; a task
// added to the table needs no further entry here.
const SpeciesRow elephant_row{UElephan::factory_id, &make_species<UElephan>, &bind_task_rows<elephant_tasks>};

} // namespace
