/*
 * Drives a zoo worker who finds damaged items and repairs them in a task made of steps.
 * process_repair runs the current step, and repair_finished turns the reported result into the
 * next one: start, choose, approach, repair, done, with a rest when nothing was found. The chosen
 * item's id stays in task.parameter, where later steps look it up afresh and other workers see it
 * as claimed. Items of one class are repaired from a cell beside them, the other types from named
 * repair points. The worker's props, work sign, training and saved record are handled here too.
 */
#include "people/staff/maintenance_worker.h"

#include "data/park/item_res.h"
#include "engine/misc.h"
#include "people/staff/animal_carers.h"
#include "people/staff/manager.h"
#include "people/staff/staff_moves.h"
#include "people/staff/worker_training.h"
#include "platform/byte_stream.h"
#include "units/unit_constants.h"
#include "world/cell_rect.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace maint_worker {

// The zoo's item list that repairable items are searched in.
constexpr int repair_list = 1;
// Item types repaired at their USE_REPAIR points whatever their class.
constexpr uint16_t repaired_types[] = {58, 59, 60, 114, 124, 244};

bool repairable_kind(const ItemInfo& info) {
    if (info.item_class == UMaintWorker::item_class_beside) return true;
    for (uint16_t t : repaired_types)
        if (info.item_type == t) return true;
    return false;
}

// Another staff member of the zoo already repairs the item.
bool taken_by_other(const Zoo& zoo, const Unit& self, uint32_t item_id) {
    // The list is 1-based. The parameter is compared only for staff on the repair task, since for
    // another task the same number need not be an item id.
    for (int16_t k = static_cast<int16_t>(zoo.list(list_staff).count); k >= 1; --k) {
        const Unit* other = unit_of(zoo.unit_at(list_staff, k));
        if (other && other != &self && other->task.task == UMaintWorker::task_repair &&
            static_cast<uint32_t>(other->task.parameter) == item_id)
            return true;
    }
    return false;
}

// The first point of the item with that name: its group and point (1-based) and where it lies.
bool find_named_point(const Item& item, const char* name, int& group, int& point, InteractPoint& at) {
    const ItemInfo* info = item.info();
    if (!info) return false;
    for (int g = 1; g <= info->group_count; ++g)
        for (int p = 1; p <= info->groups[g - 1].count; ++p) {
            if (std::strcmp(info->groups[g - 1].points[p - 1].name, name) != 0) continue;
            // A point that cannot be placed for the item's orientation is passed over, so a later
            // one of the same name may still match. The outputs are written only on success, apart
            // from at, which the call itself may fill.
            if (!info->get_interact_point(&at, g, p, item.x, item.y, item.orientation)) continue;
            group = g;
            point = p;
            return true;
        }
    return false;
}

// Items repaired at a point need a repair point the worker can stand on: one in a tank's water or walled
// in would have it walk there again and again and repair nothing else.
bool has_repair_point(const Item& item, const Unit& worker) {
    const ItemInfo* info = item.info();
    for (int g = 1; info && g <= info->group_count; ++g)
        for (int p = 1; p <= info->groups[g - 1].count; ++p) {
            const char* name = info->groups[g - 1].points[p - 1].name;
            if (std::strcmp(name, "USE_REPAIR1") != 0 && std::strcmp(name, "USE_REPAIR2") != 0) continue;
            InteractPoint at{};
            if (!info->get_interact_point(&at, g, p, item.x, item.y, item.orientation)) continue;
            // The point names the low corner of a square of at.size cells, so the last cell is
            // corner + size - 1: size 2 at x 10 covers 10 and 11.
            if (worker.can_occupy(at.x, at.z, at.x + at.size - 1, at.z + at.size - 1, false)) return true;
        }
    return false;
}

// A cell to stand on next to an item, with the octant to face so that faces_item holds there.
struct Stand {
    int x, z, facing;
};

} // namespace maint_worker

void UMaintWorker::init(uint16_t zoo_index_in, int x, int z, int human_type, int gender, const HumanAppearance* look) {
    UStaff::init(zoo_index_in, x, z, human_type, gender, look);
    // Zero means no tool chosen yet, so a worker who already has one keeps it. Both choices come
    // before equip_tool, which can attach nothing while tool_item_info is 0.
    if (tool_item_info == 0)
        if (const ItemInfo* info = item_res.random_item_info(item_type_toolbox)) tool_item_info = info->index;
    if (second_prop_item_info == 0)
        if (const ItemInfo* info = item_res.random_item_info(item_type_repair_tool))
            second_prop_item_info = info->index;
    equip_tool(true);
}

void UMaintWorker::hourly_training() {
    train_single_skill(
        *this, technical_skill, [](UManager& m) { return m.as_UFaciMan() != nullptr; }, uworker_mttrantn,
        uworker_mttrandl);
}

// Zero means the item is not for this worker now; otherwise a higher number is served first.
// choose_item uses it to select, and target uses it again to check that the choice still holds.
int16_t UMaintWorker::repair_priority(const Item& item) const {
    if (item.zoo_id != zoo_index) return 0;
    const ItemInfo* info = item.info();
    if (!info || !maint_worker::repairable_kind(*info)) return 0;
    // Otherwise the worker would pick the same unreachable item again and again.
    if (info->item_class != item_class_beside && !maint_worker::has_repair_point(item, *this)) return 0;
    const ItemType* type = item_res.get_item_type(info->item_type);
    if (!type || (type->breakage() != 1 && type->breakage() != 2)) return 0;
    if (item.damage < uworker_mttminbl) return 0;
    // Claims by others count only while choosing. Once this worker has a target the check is
    // skipped, so two workers who hold the same item do not both drop it.
    if (task.parameter == 0) {
        const Zoo* z = zoo();
        if (z && maint_worker::taken_by_other(*z, *this, item.id)) return 0;
    }
    return info->item_class == item_class_beside && item.damage >= 100 ? 2 : 1;
}

// True when the cells directly ahead lie wholly inside the item's rectangle. A straight heading
// tests a strip as wide as the worker, a diagonal one the single cell off the corner. With size 2
// at (10, 5) and octant 0 the strip is x 12, y 5 to 6.
bool UMaintWorker::faces_item(const Item& item) const {
    const int x = cell_x, y = cell_z, w = size;
    CellRect strip;
    switch (heading.get_octant()) {
    case 0: strip = {x + w, y, x + w, y + w - 1}; break;
    case 1: strip = {x + w, y + w, x + w, y + w}; break;
    case 2: strip = {x, y + w, x + w - 1, y + w}; break;
    case 3: strip = {x - 1, y + w, x - 1, y + w}; break;
    case 4: strip = {x - 1, y, x - 1, y + w - 1}; break;
    case 5: strip = {x - 1, y - 1, x - 1, y - 1}; break;
    case 6: strip = {x, y - 1, x + w - 1, y - 1}; break;
    default: strip = {x + w, y - 1, x + w, y - 1}; break;
    }
    return strip.x1 >= item.x && strip.x2 <= item.x2 && strip.z1 >= item.y && strip.z2 <= item.y2;
}

// Puts the worker back to carrying just the tool: the work sign is taken away and other props are
// detached. The sign's id is cleared even if the item no longer exists, so a stale id is not
// looked up again.
void UMaintWorker::equip_tool(bool fade) {
    if (work_sign_id != 0) {
        Item* sign = item_array.item(work_sign_id);
        Zoo* z = zoo();
        if (sign && z) z->remove_item(sign, false, false, fade);
        work_sign_id = 0;
    }
    // Runs from the last prop down, so detaching one does not disturb the indexes still to be
    // visited.
    for (int k = prop_count - 1; k >= 0; --k)
        if (prop_info(k) != static_cast<int16_t>(tool_item_info)) detach_prop(k, fade);
    if (prop_count == 0 && tool_item_info != 0) attach_prop(static_cast<int16_t>(tool_item_info), 1, 1);
}

// Places the sign one cell to the side, at octant + 2, turned to octant - 2: for heading 0 it goes
// to y + 1 with orientation 6. Diagonal headings get no sign. The id is kept so that equip_tool
// can remove it later.
Item* UMaintWorker::place_work_sign() {
    int x = cell_x, y = cell_z, orientation = 0;
    switch (heading.get_octant()) {
    case 0: y += 1, orientation = 6; break;
    case 2: x -= 1, orientation = 0; break;
    case 4: y -= 1, orientation = 2; break;
    case 6: x += 1, orientation = 4; break;
    default: return nullptr;
    }
    const ItemInfo* info = item_res.random_item_info(item_type_work_sign);
    Zoo* z = zoo();
    Item* sign = info && z ? z->add_item(static_cast<int16_t>(info->index), static_cast<uint8_t>(orientation), x, y,
                                         false, false)
                           : nullptr;
    if (!sign) return nullptr;
    sign->item_flags |= Item::flag_carried;
    work_sign_id = sign->id;
    return sign;
}

// Grows from lo towards hi with damage and shrinks with skill. With lo 2 and hi 10, damage 50 and
// skill 50 give 2 + 8 * 0.5 * 0.5 = 4, while skill 100 always gives lo. The limits are read as
// signed bytes, so start_repair clamps the result at 0.
int UMaintWorker::repair_length(const Item& item) const {
    const int lo = static_cast<int8_t>(uworker_mtrminlc), hi = static_cast<int8_t>(uworker_mtrmaxlc);
    return Misc::round(lo + static_cast<double>(hi - lo) * item.damage * 0.01 * (100.0 - technical_skill) * 0.01);
}

// Checked again at each step that needs it, because the item may have been removed, repaired or
// cut off while the worker was walking. Null makes the calling step report failure.
Item* UMaintWorker::target() const {
    Item* it = task.parameter ? item_array.item(static_cast<uint32_t>(task.parameter)) : nullptr;
    return it && repair_priority(*it) != 0 ? it : nullptr;
}

// The task

void UMaintWorker::begin_repair() { task.state = task.result_state = step_start; }

void UMaintWorker::process_repair() {
    switch (task.state) {
    case step_start:
    case step_done: notify_task(1); break;
    case step_choose: choose_item(); break;
    case step_approach: approach_item(); break;
    case step_repair: start_repair(); break;
    case step_rest: start_idle_step(*this); break;
    default: break;
    }
}

// Zero is failure. A failed choice leads to a rest, a failure in the later steps ends the attempt
// through step_done, which then reports success and so reaches end_task.
void UMaintWorker::repair_finished(int16_t result) {
    if (result == 0) {
        switch (task.state) {
        case step_choose: task.state = step_rest; break;
        case step_approach:
        case step_repair:
        case step_rest: task.state = step_done; break;
        default: break;
        }
        return;
    }
    switch (task.state) {
    case step_start: task.state = step_choose; break;
    case step_choose: task.state = step_approach; break;
    case step_approach: task.state = step_repair; break;
    case step_repair:
        // The repair order has ended: the target is done with.
        if (task.counter == repair_given) {
            // Forgetting the target restarts the visit count in approach_item, so that count
            // covers only visits that led to no finished repair.
            last_target_id = 0;
            release_interact_points();
            task.state = step_done;
        } else if (++task.counter >= max_waits) {
            // Here the repair point was held by another unit. Below max_waits the state stays
            // step_repair, so start_repair tries again; at the limit the worker gives up.
            task.state = step_done;
        }
        break;
    case step_rest: task.state = step_done; break;
    case step_done: end_task(1); break;
    default: break;
    }
}

// Frees reserved points and removes the sign however far the task got.
void UMaintWorker::end_repair() {
    release_interact_points();
    equip_tool(true);
}

void UMaintWorker::choose_item() {
    Zoo* z = zoo();
    Item* best = nullptr;
    int16_t best_priority = 1;
    int32_t best_gap = 0;
    if (z) {
        for (int32_t k = z->item_count(maint_worker::repair_list); k >= 1; --k) {
            Item* it = z->item(k, maint_worker::repair_list);
            const int16_t p = it ? repair_priority(*it) : 0;
            // Items below the best priority so far are dropped here, so the gap test further down
            // only compares equals.
            if (p == 0 || p < best_priority) continue;
            const int32_t gap =
                Misc::rect_gap(it->x, it->y, it->x2, it->y2, cell_x, cell_z, cell_x + size - 1, cell_z + size - 1);
            // Priority beats distance: an item of priority 2 at gap 30 replaces one of priority 1
            // at gap 2. On equal priority and gap the one found first, with the higher list index,
            // stays.
            if (!best || p > best_priority || gap < best_gap) {
                best = it;
                best_priority = p;
                best_gap = gap;
            }
        }
    }
    if (!best) {
        notify_task(0);
        return;
    }
    task.parameter = static_cast<int32_t>(best->id);
    notify_task(1);
}

void UMaintWorker::approach_item() {
    Item* it = target();
    if (!it) {
        notify_task(0);
        return;
    }
    // Counts repeated approaches to one item. The first sets 0, so the fifth in a row reaches 4
    // and switches to USE_REPAIR2, in case the first point keeps failing; the count then starts
    // over.
    if (last_target_id == it->id) {
        ++same_target_visits;
    } else {
        last_target_id = it->id;
        same_target_visits = 0;
    }
    const ItemInfo* info = it->info();
    if (info->item_class != item_class_beside) {
        int k = 1;
        if (same_target_visits > 3) {
            k = 2;
            same_target_visits = 0;
        }
        int group = 0, point = 0;
        InteractPoint at{};
        bool found = maint_worker::find_named_point(*it, k == 1 ? "USE_REPAIR1" : "USE_REPAIR2", group, point, at);
        // Falls back to the second point when the first is absent or the worker cannot stand
        // there.
        if (k == 1 && (!found || !can_occupy(at.x, at.z, at.x + at.size - 1, at.z + at.size - 1, false)))
            found = maint_worker::find_named_point(*it, "USE_REPAIR2", group, point, at);
        // The facing is part of the order because start_repair accepts the worker only when the
        // heading equals the point's direction.
        if (found) give_staff_order(*this, "UNIT_ORDER_MOVE", at.x, at.z, 0, 0, at.direction);
        else notify_task(0);
        return;
    }
    // Already in place, so the step succeeds without a move.
    if (faces_item(*it)) {
        notify_task(1);
        return;
    }
    const int x1 = it->x, y1 = it->y, x2 = it->x2, y2 = it->y2, w = size;
    const ZooCell* own = zoo()->cell(cell_x, cell_z);
    const uint16_t own_cage = own ? own->cage_id() : 0;
    std::vector<maint_worker::Stand> best;
    // One worse than the worst rank, so the first usable cell is accepted.
    int best_rank = 3;
    auto consider = [&](int x, int z, int facing) {
        if (!can_occupy(x, z, x + w - 1, z + w - 1, false)) return;
        const ZooCell* c = zoo()->cell(x, z);
        const uint16_t cage = c ? c->cage_id() : 0;
        // Prefers the worker's own cage, then cells with cage id 0, then other cages. Only cells
        // of the best rank found are kept, and go picks one of them at random.
        const int rank = cage == own_cage ? 0 : cage == 0 ? 1 : 2;
        if (rank > best_rank) return;
        if (rank < best_rank) {
            best.clear();
            best_rank = rank;
        }
        best.push_back({x, z, facing});
    };
    auto go = [&]() {
        if (best.empty()) return false;
        const maint_worker::Stand& s =
            best[static_cast<size_t>(misc.random_range(1, static_cast<int>(best.size())) - 1)];
        give_staff_order(*this, "UNIT_ORDER_MOVE", s.x, s.z, 0, 0, s.facing);
        return true;
    };
    // The four sides, each with the facing that looks at the item. The bounds keep the worker's
    // full width against it: an item over y 5 to 8 and a worker of size 2 give y 5, 6 and 7. An
    // item narrower than the worker yields no cells on that side.
    for (int y = y1; y <= y2 - w + 1; ++y) consider(x1 - w, y, 0);
    for (int x = x1; x <= x2 - w + 1; ++x) consider(x, y1 - w, 2);
    for (int y = y1; y <= y2 - w + 1; ++y) consider(x2 + 1, y, 4);
    for (int x = x1; x <= x2 - w + 1; ++x) consider(x, y2 + 1, 6);
    if (go()) return;
    // Corners are tried only when no side cell was usable; the worker then faces the item
    // diagonally.
    consider(x1 - w, y1 - w, 1);
    consider(x2 + 1, y1 - w, 3);
    consider(x2 + 1, y2 + 1, 5);
    consider(x1 - w, y2 + 1, 7);
    if (!go()) notify_task(0);
}

void UMaintWorker::start_repair() {
    Item* it = target();
    if (!it) {
        notify_task(0);
        return;
    }
    if (it->info()->item_class == item_class_beside) {
        // The move may have ended somewhere else, so the position is tested again before work
        // starts.
        if (!faces_item(*it)) {
            notify_task(0);
            return;
        }
    } else {
        // The repair point the worker stands on, facing its way.
        const ItemInfo* info = it->info();
        int group = 0, point = 0;
        for (int g = 1; g <= info->group_count && !group; ++g)
            for (int p = 1; p <= info->groups[g - 1].count; ++p) {
                InteractPoint at{};
                if (!info->get_interact_point(&at, g, p, it->x, it->y, it->orientation)) continue;
                // Cell, direction and size must all match, so standing on the right cell with the
                // wrong heading does not count.
                if (at.x != cell_x || at.z != cell_z || at.direction != heading.get_octant() || at.size != size)
                    continue;
                if (std::strcmp(at.name, "USE_REPAIR1") != 0 && std::strcmp(at.name, "USE_REPAIR2") != 0) continue;
                group = g;
                point = p;
                break;
            }
        if (!group) {
            notify_task(0);
            return;
        }
        const uint16_t holder = it->occupant(group);
        if (holder != 0 && holder != static_cast<uint16_t>(id)) {
            // Another unit holds this group. Success is reported without setting repair_given,
            // which repair_finished takes as one more wait.
            notify_task(1);
            return;
        }
        // A group this worker already holds is not reserved a second time.
        if (holder == 0) reserve_interact_point(*it, static_cast<int16_t>(group), static_cast<int16_t>(point));
    }
    // Set before the order is given, so that repair_finished can tell the end of a repair from a
    // wait.
    task.counter = repair_given;
    give_staff_order(*this, "UNIT_ORDER_REPAIR_ITEM", 0, 0, it->id, std::max(repair_length(*it), 0), -1);
}

// read_record must read the same fields in the same order and widths. A field added here also has
// to be counted in maint_record_size, which is checked before reading.
void UMaintWorker::write_record(ByteWriter& out) const {
    UWorker::write_record(out);
    out.f32(technical_skill);
    out.u16(tool_item_info);
    out.u16(second_prop_item_info);
    out.u32(work_sign_id);
    out.u32(last_target_id);
    out.u8(same_target_visits);
}

bool UMaintWorker::read_record(ByteReader& in) {
    // The base part comes first, and nothing of this class is changed if it fails or too few bytes
    // remain.
    if (!UWorker::read_record(in) || !in.need(maint_record_size)) return false;
    technical_skill = in.f32();
    tool_item_info = in.u16();
    second_prop_item_info = in.u16();
    work_sign_id = in.u32();
    last_target_id = in.u32();
    same_target_visits = in.u8();
    return in.ok();
}
