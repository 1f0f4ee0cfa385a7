/*
 * Runs the groundskeeper's work as three step machines: the main task, picking up litter and
 * washing a road tile. In each, a begin method sets the first step, a process method acts on the
 * current step, and a finished method takes the result and chooses the next step. The main task
 * measures the nearest litter against the nearest dirty tile and chains the task for the closer
 * one, passing the target's id in task.parameter. The last target ids and search_count outlive a
 * single task, so a target that keeps failing gets passed over.
 */
#include "people/staff/groundskeeper.h"

#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/staff/animal_carers.h"
#include "people/staff/manager.h"
#include "people/staff/staff_moves.h"
#include "people/staff/worker_training.h"
#include "platform/byte_stream.h"
#include "units/park_tally.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/routes/road_tile.h"

#include <algorithm>

namespace groundskeeper {

// The zoo's list that holds the litter's item type.
int litter_list() {
    // Bit 0 of the type's flags selects list 1. An unknown type falls back to list 0, where
    // is_litter still filters what is found.
    const ItemType* type = item_res.get_item_type(UGroundsKeeper::item_type_litter);
    return type && (type->flags & 1) ? 1 : 0;
}

// Besides filtering the search, this check is repeated on a stored id before the walk, because the
// item may be gone or changed by then.
bool is_litter(const Item& item, uint16_t zoo_id) {
    const ItemInfo* info = item.info();
    return info && item.zoo_id == zoo_id && info->item_type == UGroundsKeeper::item_type_litter;
}

// Another staff member of the zoo runs the task on the target.
bool taken_by_other(const Zoo& zoo, const Unit& self, uint32_t task, uint32_t target) {
    // List positions run from 1 to count. The unit itself is skipped, so its own claim in
    // task.parameter does not hide the target from it.
    for (int16_t k = static_cast<int16_t>(grid_of(&zoo)->list(list_staff).count); k >= 1; --k) {
        const Unit* other = unit_of(grid_of(&zoo)->unit_at(list_staff, k));
        if (other && other != &self && other->task.task == task &&
            static_cast<uint32_t>(other->task.parameter) == target)
            return true;
    }
    return false;
}

// The loops of a wash between the counts at skill 100 and at skill 0.
int wash_loops(uint8_t at_best, uint8_t at_worst, float skill) {
    // The two counts arrive as unsigned bytes but are read as signed ones. The result falls
    // linearly with skill: with counts 2 and 10, skill 50 gives 2 + 8 * 50 * 0.01 = 6 loops, and
    // skill 100 gives 2.
    const int lo = static_cast<int8_t>(at_best), hi = static_cast<int8_t>(at_worst);
    return Misc::round(lo + static_cast<double>(hi - lo) * (100.0 - skill) * 0.01);
}

// The twelve cells round the edge of a 4 by 4 tile, each with the octant that looks inward: octant
// 0 is towards higher x, 2 towards higher z, and odd octants are the diagonals used at the
// corners. Their number plus the five inner stands must equal wash_stand_count.
constexpr UGroundsKeeper::WashStand border_stands[] = {{0, 0, 1}, {0, 1, 0}, {0, 2, 0}, {0, 3, 7},
                                                       {1, 3, 6}, {2, 3, 6}, {3, 3, 5}, {3, 2, 4},
                                                       {3, 1, 4}, {3, 0, 3}, {2, 0, 2}, {1, 0, 2}};

} // namespace groundskeeper

void UGroundsKeeper::init(uint16_t zoo_index_in, int x, int z, int human_type, int gender,
                          const HumanAppearance* look) {
    UStaff::init(zoo_index_in, x, z, human_type, gender, look);
    // The broom is optional: when no item of that type is found the unit is still set up, without
    // the prop.
    if (const ItemInfo* broom = item_res.random_item_info(item_type_broom))
        attach_prop(static_cast<int16_t>(broom->index), 1, 1);
}

void UGroundsKeeper::hourly_training() {
    train_single_skill(
        *this, cleaning, [](UManager& m) { return m.as_UFaciMan() != nullptr; }, uworker_gktrancl, uworker_gktrandl);
}

// A cell is 32 world units wide, so doubling the cell and adding the size gives the footprint's
// centre in half cells of 16 units. A unit of size 1 at cell 10 has its centre at 21 * 16 = 336.
// The result stays squared because callers merely compare distances, and the products are 64-bit.
int64_t UGroundsKeeper::distance_to(int64_t cx, int64_t cz) const {
    const int64_t dx = (2 * cell_x + size) * 16 - cx, dz = (2 * cell_z + size) * 16 - cz;
    return dx * dx + dz * dz;
}

// Scans the litter list from its end and keeps the closest candidate. The distance is written only
// when something is found, so a caller must test the returned pointer before using it. On equal
// distances the item met first stays.
Item* UGroundsKeeper::find_rubbish(int64_t& distance) {
    Zoo* z = zoo();
    if (!z) return nullptr;
    const int which = groundskeeper::litter_list();
    Item* best = nullptr;
    for (int32_t k = grid_of(z)->item_count(which); k >= 1; --k) {
        Item* it = grid_of(z)->item(k, which);
        if (!it || !groundskeeper::is_litter(*it, grid_of(z)->zoo_id)) continue;
        // Passing over a stubborn target also clears the counter, so the next look may try it
        // again. The counter is shared with find_dirty_road, which look_for_work calls after this
        // search and which then sees the cleared value.
        if (it->id == last_rubbish_id && search_count >= 3) {
            search_count = 0;
            continue;
        }
        if (groundskeeper::taken_by_other(*z, *this, task_pick_up, it->id)) continue;
        // x2 and y2 are inclusive, hence the added 1: an item on cells 4 to 5 has its centre at 10
        // * 16 = 160, halfway between 128 and 192.
        const int64_t d = distance_to((it->x + it->x2 + 1) * 16, (it->y + it->y2 + 1) * 16);
        if (!best || d < distance) {
            best = it;
            distance = d;
        }
    }
    return best;
}

// Works like find_rubbish, over the slots of the road tile table, which may be empty. The distance
// is likewise set only when a tile is returned.
RoadTile* UGroundsKeeper::find_dirty_road(int64_t& distance) {
    Zoo* z = zoo();
    if (!z) return nullptr;
    RoadTile* best = nullptr;
    for (int32_t k = grid_of(z)->road_tiles.slot_count(); k >= 1; --k) {
        RoadTile* t = grid_of(z)->road_tiles.tile(static_cast<uint32_t>(k));
        if (!t || !t->is_dirty()) continue;
        if (t->id == last_road_tile_id && search_count >= 3) {
            search_count = 0;
            continue;
        }
        if (groundskeeper::taken_by_other(*z, *this, task_wash_road, t->id)) continue;
        // A tile is four cells wide, so its centre lies two cells from the corner: a tile at x 8
        // gives 20 * 16 = 320.
        const int64_t d = distance_to((2 * t->x + 4) * 16, (2 * t->z + 4) * 16);
        if (!best || d < distance) {
            best = t;
            distance = d;
        }
    }
    return best;
}

void UGroundsKeeper::wash_stands(WashStand out[wash_stand_count]) const {
    // A footprint wider than the inner cells draws from 0 only.
    const int spread = std::max(0, 2 - static_cast<int>(size));
    // The first stand is drawn so that keepers do not all use the same inner cell. Size 1 gives a
    // spread of 1 and offsets 1 or 2, while size 2 gives a spread of 0 and offset 1. The four
    // inner cells follow in fixed order as fallbacks if the drawn one is occupied.
    const int r1 = misc.random_range(0, spread), r2 = misc.random_range(0, spread);
    out[0] = {1 + r1, 1 + r2, -1};
    out[1] = {1, 1, -1};
    out[2] = {2, 1, -1};
    out[3] = {1, 2, -1};
    out[4] = {2, 2, -1};
    std::copy(std::begin(groundskeeper::border_stands), std::end(groundskeeper::border_stands), out + 5);
}

// The main task

void UGroundsKeeper::begin_main() { task.state = task.result_state = step_main_start; }

// The start and done steps have no action of their own. They report success at once, and
// main_finished then moves the task on or ends it.
void UGroundsKeeper::process_main() {
    switch (task.state) {
    case step_main_start:
    case step_main_done: notify_task(1); break;
    case step_main_look: look_for_work(); break;
    case step_main_idle: start_idle_step(*this); break;
    default: break;
    }
}

void UGroundsKeeper::look_for_work() {
    // Counted before the searches because they read the counter. For litter A, the first look
    // leads to approach_rubbish, which sets it to 0. The next two looks make it 1 and 2 and try A
    // again, and the one after makes it 3, so A is passed over.
    search_count = static_cast<int8_t>(search_count + 1);
    int64_t to_rubbish = 0, to_road = 0;
    Item* rubbish = find_rubbish(to_rubbish);
    RoadTile* road = find_dirty_road(to_road);
    // The pointers are tested before the distances, since a distance stays 0 when its search finds
    // nothing. At equal distance litter goes before the road.
    if (!rubbish && !road) notify_task(0);
    else if (rubbish && (!road || to_rubbish <= to_road))
        start_chain_task(*this, task_pick_up, static_cast<int32_t>(rubbish->id));
    else start_chain_task(*this, task_wash_road, road->id);
}

// A look that ends with anything but 1 leads to the idle step, while idling leads to the done step
// whatever its result.
void UGroundsKeeper::main_finished(int16_t result) {
    switch (task.state) {
    case step_main_start:
        if (result == 1) task.state = step_main_look;
        break;
    case step_main_look:
        if (result == 1) {
            task.state = step_main_done;
        } else {
            task.parameter = 0;
            task.state = step_main_idle;
        }
        break;
    case step_main_idle: task.state = step_main_done; break;
    case step_main_done:
        if (result == 1) end_task(1);
        break;
    default: break;
    }
}

// Picking up litter

void UGroundsKeeper::begin_pick_up() { task.state = task.result_state = step_pick_start; }

void UGroundsKeeper::process_pick_up() {
    switch (task.state) {
    case step_pick_start:
    case step_pick_done: notify_task(1); break;
    case step_pick_approach: approach_rubbish(); break;
    case step_pick_clean: clean_rubbish(); break;
    case step_pick_walk_off: walk_off(); break;
    default: break;
    }
}

// The target normally comes in task.parameter from look_for_work. A value of 0 means none was
// given, and the search is then made here.
void UGroundsKeeper::approach_rubbish() {
    if (task.parameter == 0) {
        int64_t d = 0;
        Item* found = find_rubbish(d);
        if (!found) {
            notify_task(0);
            return;
        }
        task.parameter = static_cast<int32_t>(found->id);
    }
    Item* it = item_array.item(static_cast<uint32_t>(task.parameter));
    if (!it || !groundskeeper::is_litter(*it, zoo_index)) {
        notify_task(0);
        return;
    }
    // A new target restarts the failure count, while the same target keeps it, which lets repeated
    // failures add up to the limit in find_rubbish.
    if (it->id != last_rubbish_id) {
        last_rubbish_id = it->id;
        search_count = 0;
    }
    if (approach_four_sides(*this, it->x, it->y, it->x2, it->y2, false)) return;
    // No side is free: a walk anywhere instead, and no cleaning.
    task.parameter = 0;
    if (!walk_to_random_place(*this, -1, -1, -1, 0, false)) notify_task(0);
}

// More skill means fewer loops. At one loop or less the litter may be picked up instead of washed
// away: surely at skill 100, and below that when the draw comes out as 1.
void UGroundsKeeper::clean_rubbish() {
    const uint32_t item_id = static_cast<uint32_t>(task.parameter);
    const int loops = groundskeeper::wash_loops(uworker_gkpminlc, uworker_gkpmaxlc, cleaning);
    if (loops <= 1 && (cleaning >= 100 || misc.random(2) == 1))
        give_staff_order(*this, "UNIT_ORDER_PICK_UP_RUBBISH", 0, 0, item_id, 0, -1);
    else give_staff_order(*this, "UNIT_ORDER_WASH_RUBBISH", 0, 0, item_id, loops, -1);
}

// Shared by both cleaning tasks after a failed cleaning. Clearing the parameter drops the claim
// that taken_by_other would otherwise still see during the walk.
void UGroundsKeeper::walk_off() {
    task.parameter = 0;
    if (!walk_to_random_place(*this, cell_x, cell_z, 0, 15, true)) notify_task(0);
}

// Here any result other than 0 counts as success. A failed approach ends the work, but a failed
// cleaning first sends the unit walking off.
void UGroundsKeeper::pick_up_finished(int16_t result) {
    if (result == 0) {
        switch (task.state) {
        case step_pick_approach: task.state = step_pick_done; break;
        case step_pick_clean: task.state = step_pick_walk_off; break;
        case step_pick_walk_off: task.state = step_pick_done; break;
        default: break;
        }
        return;
    }
    switch (task.state) {
    case step_pick_start: task.state = step_pick_approach; break;
    // A parameter of 0 tells that approach_rubbish made a substitute walk, so there is nothing to
    // clean at its end.
    case step_pick_approach: task.state = task.parameter != 0 ? step_pick_clean : step_pick_done; break;
    case step_pick_clean:
        search_count = 0;
        task.state = step_pick_done;
        park_tally.add("litter picked");
        break;
    case step_pick_walk_off: task.state = step_pick_done; break;
    case step_pick_done: end_task(1); break;
    default: break;
    }
}

// Washing a road tile

void UGroundsKeeper::begin_wash_road() { task.state = task.result_state = step_wash_start; }

void UGroundsKeeper::process_wash_road() {
    switch (task.state) {
    case step_wash_start:
    case step_wash_done: notify_task(1); break;
    case step_wash_approach: approach_road(); break;
    case step_wash: wash_road(); break;
    case step_wash_walk_off: walk_off(); break;
    default: break;
    }
}

// Follows the pattern of approach_rubbish with a tile id in task.parameter, and checks that the
// tile is still dirty before walking.
void UGroundsKeeper::approach_road() {
    Zoo* z = zoo();
    if (task.parameter == 0) {
        int64_t d = 0;
        RoadTile* found = find_dirty_road(d);
        if (!found) {
            notify_task(0);
            return;
        }
        task.parameter = found->id;
    }
    const RoadTile* t = z ? grid_of(z)->road_tiles.tile(static_cast<uint32_t>(task.parameter)) : nullptr;
    if (!t || !t->is_dirty()) {
        notify_task(0);
        return;
    }
    if (t->id != last_road_tile_id) {
        search_count = 0;
        last_road_tile_id = t->id;
    }
    const int s = size;
    // A footprint already wholly on the inner cells needs no walk. For a tile at x 8 these are
    // cells 9 and 10, so a unit of size 1 may be on either, and one of size 2 must start at 9.
    if (cell_x >= t->x + 1 && cell_x + s - 1 <= t->x + 2 && cell_z >= t->z + 1 && cell_z + s - 1 <= t->z + 2) {
        notify_task(1);
        return;
    }
    WashStand stands[wash_stand_count];
    wash_stands(stands);
    // The stands are tried in order, so an inner cell is preferred and the border is used when the
    // whole footprint fits nowhere inside.
    for (const WashStand& p : stands) {
        const int x = t->x + p.dx, zc = t->z + p.dz;
        if (!can_occupy(x, zc, x + s - 1, zc + s - 1, false)) continue;
        give_staff_order(*this, "UNIT_ORDER_MOVE", x, zc, 0, 0, p.octant);
        return;
    }
    // Nowhere on the tile: a walk near it instead.
    task.parameter = 0;
    if (!walk_to_random_place(*this, t->x + stands[0].dx, t->z + stands[0].dz, -1, 10, true)) notify_task(0);
}

void UGroundsKeeper::wash_road() {
    Zoo* z = zoo();
    const RoadTile* t =
        z && task.parameter ? grid_of(z)->road_tiles.tile(static_cast<uint32_t>(task.parameter)) : nullptr;
    const int s = size;
    static constexpr int ahead[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    const int o = heading.get_octant();
    // The cell ahead is taken from the footprint's corner cell by the heading's step.
    const int fx = cell_x + ahead[o][0], fz = cell_z + ahead[o][1];
    // The footprint and the cell ahead must both lie on the tile, so the unit washes the tile and
    // not its neighbour. On a tile with x from 8 to 11, a unit at 11 with octant 0 looks at 12 and
    // is refused.
    if (!t || !t->is_dirty() || cell_x < t->x || cell_x + s - 1 > t->x2() || cell_z < t->z ||
        cell_z + s - 1 > t->z2() || fx < t->x || fx > t->x2() || fz < t->z || fz > t->z2()) {
        notify_task(0);
        return;
    }
    const int loops = groundskeeper::wash_loops(uworker_gkwminlc, uworker_gkwmaxlc, cleaning);
    // The last argument carries the tile's id here, where a move order carries the octant.
    give_staff_order(*this, "UNIT_ORDER_WASH_ROAD", 0, 0, 0, loops, t->id);
}

void UGroundsKeeper::wash_road_finished(int16_t result) {
    if (result == 0) {
        switch (task.state) {
        case step_wash_approach: task.state = step_wash_done; break;
        case step_wash: task.state = step_wash_walk_off; break;
        case step_wash_walk_off: task.state = step_wash_done; break;
        default: break;
        }
        return;
    }
    switch (task.state) {
    case step_wash_start: task.state = step_wash_approach; break;
    // After a substitute walk the parameter is 0, so wash_road finds no tile, reports failure and
    // the unit walks off.
    case step_wash_approach: task.state = step_wash; break;
    case step_wash:
        search_count = 0;
        task.state = step_wash_done;
        break;
    case step_wash_walk_off: task.state = step_wash_done; break;
    case step_wash_done: end_task(1); break;
    default: break;
    }
}

// The worker's part goes first, then 4 + 4 + 2 + 1 = 11 bytes, which must stay equal to
// grounds_record_size and in the order read_record uses.
void UGroundsKeeper::write_record(ByteWriter& out) const {
    UWorker::write_record(out);
    out.f32(cleaning);
    out.u32(last_rubbish_id);
    out.u16(last_road_tile_id);
    out.u8(static_cast<uint8_t>(search_count));
}

bool UGroundsKeeper::read_record(ByteReader& in) {
    // The length is checked before any field is read, so a short record leaves this class's own
    // fields as they were.
    if (!UWorker::read_record(in) || !in.need(grounds_record_size)) return false;
    cleaning = in.f32();
    last_rubbish_id = in.u32();
    last_road_tile_id = in.u16();
    search_count = static_cast<int8_t>(in.u8());
    return in.ok();
}
