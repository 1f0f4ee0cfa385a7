// The managers' tasks: the office stay, walking about, the note, inspecting the nearest animal, and the
// inspections of shops, education centres, fence pieces and roads by the kinds that have them.
#include "data/living/human_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "people/staff/manager.h"
#include "people/staff/staff_game_side.h"
#include "people/staff/staff_moves.h"
#include "units/unit_array.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int manager_animal_reach = 20; // cells between the manager and the animal it inspects
// A road tile covers a square of 4 by 4 cells counted from its x and z.
constexpr int manager_road_tile_cells = 4;

// A unit's footprint as a rectangle of cells.
struct ManagerFootprint {
    int x1, z1, x2, z2;
};
// Both corners belong to the rectangle: a unit of size 2 at 5, 8 covers 5 to 6 and 8 to 9.
ManagerFootprint footprint_of(const Unit& u) {
    return {u.cell_x, u.cell_z, u.cell_x + u.size - 1, u.cell_z + u.size - 1};
}

int32_t gap_between(const ManagerFootprint& a, int bx1, int bz1, int bx2, int bz2) {
    return Misc::rect_gap(a.x1, a.z1, a.x2, a.z2, bx1, bz1, bx2, bz2);
}

// Another staff member of the zoo runs the same task on that target.
bool colleague_has_target(const UManager& self, const ZooGrid& zoo, uint32_t item_id) {
    // The match is on task number and task parameter, so it works only because the inspections
    // store the chosen item's id in the parameter before they set off.
    const DynArray& staff = zoo.list(list_staff);
    for (int32_t k = staff.count; k >= 1; --k) {
        const Unit* u = unit_array.get(static_cast<int32_t>(staff.id_at(k)));
        if (u && u != &self && u->task.task == self.task.task && u->task.parameter == static_cast<int32_t>(item_id))
            return true;
    }
    return false;
}

std::string manager_type_name(const UManager& m) {
    const HumanType* t = human_res.get_human_type(m.type);
    return t ? std::string(t->title, strnlen(t->title, sizeof t->title)) : std::string();
}

} // namespace

// ---- shared steps ------------------------------------------------------------------------------------------

void UManager::issue_order(const char* name, int x, int z, int para1, int para2) {
    // For a move, para2 carries the interact point's direction, or -1 where none is asked for; for
    // a turn, para1 carries the octant.
    give_staff_order(*this, name, x, z, 0, para1, para2);
}

// The running inspection is saved and the note set in its place, so a free place on the task stack
// is needed first. A full stack fails the note step, which sends the inspection to its done step.
void UManager::push_note() {
    if (saved_task_count >= max_saved_tasks) {
        notify_task(0);
        return;
    }
    push_task();
    if (can_do_task(task_jot_note)) {
        set_task(task_jot_note, 0);
        return;
    }
    // The inspection must be restored before the failure is reported, otherwise the result would
    // go to the wrong task.
    pop_task();
    notify_task(0);
}

// Works out the one cell ahead of the footprint and tests it against the rectangle, edges
// included. For size 2 at 5, 8 that cell is 7, 9 for octant 0, 5, 10 for octant 2, 4, 8 for octant
// 4 and 6, 7 for octant 6. The odd, diagonal octants count as not facing.
bool UManager::faces_rect(int x1, int z1, int x2, int z2) const {
    const int s = size;
    int fx = 0, fz = 0;
    switch (heading.get_octant()) {
    case 0: fx = cell_x + s, fz = cell_z + s - 1; break;
    case 2: fx = cell_x, fz = cell_z + s; break;
    case 4: fx = cell_x - 1, fz = cell_z; break;
    case 6: fx = cell_x + s - 1, fz = cell_z - 1; break;
    default: return false;
    }
    return fx >= x1 && fx <= x2 && fz >= z1 && fz <= z2;
}

bool UManager::approach_sides(int x1, int z1, int x2, int z2, bool outside_cages) {
    return approach_four_sides(*this, x1, z1, x2, z2, outside_cages);
}

void UManager::begin_inspection(const InspectionSteps& steps) { task.state = task.result_state = steps.start; }

// The start and done steps have no work of their own and report success at once, which lets
// inspection_finished move on to the approach or end the task. Callers return when this gives true
// and handle their own steps otherwise.
bool UManager::process_inspection_frame(const InspectionSteps& steps) {
    if (task.state == steps.start || task.state == steps.done) {
        notify_task(1);
        return true;
    }
    if (task.state == steps.note) {
        push_note();
        return true;
    }
    return false;
}

void UManager::inspection_finished(const InspectionSteps& steps, int16_t result) {
    const uint32_t s = task.state;
    // A failed step skips the rest and goes to done. Done then reports success, so the task ends
    // with 1 even when the inspection was cut short.
    if (result == 0) {
        if (s != steps.start && s != steps.done) task.state = steps.done;
        return;
    }
    // Results other than 0 and 1 leave the step unchanged.
    if (result != 1) return;
    // The step order comes from the table and not from the numbers, because a kind may lack the
    // turn. Fences go from 1749 straight to 1750, while roads go from 1743 through the turn 1744
    // to 1745.
    if (s == steps.start) task.state = steps.approach;
    else if (s == steps.approach) task.state = steps.turn ? steps.turn : steps.inspect;
    else if (steps.turn && s == steps.turn) task.state = steps.inspect;
    else if (s == steps.inspect) task.state = steps.note;
    else if (s == steps.note) task.state = steps.done;
    else if (s == steps.done) end_task(1);
}

// ---- living in the office ----------------------------------------------------------------------------------

void UManager::begin_office_stay() { task.state = task.result_state = step_office_start; }

// Carries out the current step, while office_stay_finished picks the next from the reported
// result. The steps run start, walk, enter, stay, leave, done.
void UManager::process_office_stay() {
    switch (task.state) {
    case step_office_start:
    case step_office_done: notify_task(1); return;
    case step_office_walk: {
        // The office is asked for again in each step that needs it, since it can vanish or fill up
        // during the walk; get_office may then answer with a different one.
        Item* office = get_office();
        int16_t group = 0, point = 0;
        InteractPoint p{};
        const ItemInfo* info = office ? office->info() : nullptr;
        if (!info || !find_interact_point(*office, &group, &point, "USE_OFFICE") ||
            !info->get_interact_point(&p, group, point, office->x, office->y, office->orientation)) {
            notify_task(0);
            return;
        }
        issue_order("UNIT_ORDER_MOVE", p.x, p.z, 0, p.direction);
        return;
    }
    case step_office_enter: {
        Item* office = get_office();
        const ItemInfo* info = office ? office->info() : nullptr;
        if (!info) {
            notify_task(0);
            return;
        }
        const int octant = heading.get_octant();
        // Groups and points are numbered from 1 but stored from 0, and the group count is limited
        // to the array's size before it is used as an index.
        const int groups = std::min<int>(info->group_count, ItemInfo::max_groups);
        for (int g = 1; g <= groups; ++g)
            for (int k = 1; k <= info->groups[g - 1].count; ++k) {
                InteractPoint p{};
                if (!info->get_interact_point(&p, g, k, office->x, office->y, office->orientation)) continue;
                // The point chosen for the walk is not remembered, so the points are searched for
                // one that matches the manager's cell and octant exactly. Standing on the right
                // cell with another heading is not enough to enter.
                if (p.x != cell_x || p.z != cell_z || p.direction != octant) continue;
                enter_item(*office);
                // The stay is measured from this moment.
                office_time = app_game_time_ms;
                notify_task(1);
                return;
            }
        notify_task(0);
        return;
    }
    case step_office_stay:
        // With entry at 1000 and a parameter of 5000 the manager tries to leave once the clock
        // passes 6000. leave_item is not called before that, and if it answers false the step
        // stays and tries again at the next call.
        if (app_game_time_ms - office_time > static_cast<uint32_t>(task.parameter) && leave_item(-1, -1)) {
            office_time = app_game_time_ms;
            notify_task(1);
        }
        return;
    case step_office_leave: {
        // A short stroll of up to 5 cells takes the manager away from the door; if no place is
        // found, the step fails and the task goes to done.
        MoveArea area(*this);
        area.radius = 5;
        area.tries = 20;
        area.strict = 1;
        int16_t dx = 0, dz = 0;
        if (pick_wander_destination(dx, dz, &area, false, false)) issue_order("UNIT_ORDER_MOVE", dx, dz, 0, -1);
        else notify_task(0);
        return;
    }
    default: return;
    }
}

void UManager::office_stay_finished(int16_t result) {
    const uint32_t s = task.state;
    if (result == 1) {
        // Relies on the office steps having consecutive numbers, 1719 to 1724, so that adding 1
        // gives the next step.
        if (s >= step_office_start && s < step_office_done) task.state = s + 1;
        else if (s == step_office_done) end_task(1);
        return;
    }
    if (result != 0) return;
    if (s == step_office_walk) {
        // Forgetting the office makes the next stay choose afresh instead of trying the same one
        // again.
        office_id = 0;
        int offices = 0, full = 0;
        if (const ZooGrid* park = grid_of(zoo()))
            for (int32_t k = park->item_count(1); k >= 1; --k) {
                const Item* it = park->item(k, 1);
                const ItemInfo* info = it ? it->info() : nullptr;
                if (!info || info->item_type != item_type_office) continue;
                ++offices;
                if (it->inside_count >= it->max_inside_count()) ++full;
            }
        // A message is sent only when there is no office or each one is full. With 3 offices of
        // which 2 are full, the walk failed for another reason and the player is told nothing.
        if (offices == 0 || full == offices) {
            const std::string type_name = manager_type_name(*this), name = get_display_name();
            if (const Zoo* park = zoo())
                staff_game_side().post_staff_message(offices == 0 ? message_no_office : message_offices_full, *park,
                                                     type_name.c_str(), name.c_str());
        }
        task.state = step_office_done;
    } else if (s == step_office_enter) {
        // Failing to enter also drops the office, but without a message.
        office_id = 0;
        task.state = step_office_done;
    } else if (s == step_office_stay || s == step_office_leave) {
        task.state = step_office_done;
    }
}

// Cleans up whichever step the task stopped in: the interact points are given back and the manager
// is brought out if still inside. office_time changes only when leave_item succeeds.
void UManager::end_office_stay() {
    release_interact_points();
    if (leave_item(-1, -1)) office_time = app_game_time_ms;
}

// ---- walking about -----------------------------------------------------------------------------------------

void UManager::begin_walk_about() { task.state = task.result_state = step_walk_about; }

void UManager::process_walk_about() {
    if (task.state != step_walk_about) return;
    const ZooGrid* park = grid_of(zoo());
    int16_t cage = 0;
    // The roll runs from 1 to 100, so a parameter of 0 never picks an exhibit, 100 does whenever
    // there is one, and 30 does in 30 of 100 cases.
    if (park && misc.random_range(1, 100) <= task.parameter) {
        std::vector<uint16_t> cages;
        // Slots can be empty, so the ids in use are collected first; drawing a slot number
        // directly could hit a gap.
        for (int32_t k = 1; k <= park->cages.slot_count(); ++k)
            if (const Cage* c = park->cages.get(k)) cages.push_back(c->id);
        if (!cages.empty())
            cage = static_cast<int16_t>(cages[misc.random_range(1, static_cast<int>(cages.size())) - 1]);
    }
    MoveArea area(*this);
    area.centre_x = area.centre_y = -1;
    area.cage = cage;
    area.roads_only = 1;
    int16_t dx = 0, dz = 0;
    // The search is loosened in stages. Without an exhibit it first tries roads only, then other
    // ground as well; with an exhibit the road stage is skipped. The last stage gives up the cage
    // setting, and only if that fails too does the step fail.
    bool found = cage == 0 && pick_wander_destination(dx, dz, &area, false, false);
    if (!found) {
        area.roads_only = 0;
        found = pick_wander_destination(dx, dz, &area, false, false);
    }
    if (!found) {
        area.cage = -1;
        found = pick_wander_destination(dx, dz, &area, false, false);
    }
    if (found) issue_order("UNIT_ORDER_MOVE", dx, dz, 0, -1);
    else notify_task(0);
}

void UManager::walk_about_finished(int16_t result) {
    // Results other than 1 end the task as failed, since there is no other step to fall back on.
    if (task.state == step_walk_about) end_task(result == 1 ? 1 : 0);
}

// ---- the note ----------------------------------------------------------------------------------------------

void UManager::begin_jot_note() { task.state = task.result_state = step_jot_note; }

void UManager::process_jot_note() {
    // The note is a single order, and its result becomes the result of the whole task.
    if (task.state == step_jot_note) issue_order("ORDER_MANAGER_JOT_NOTE", 0, 0, 0, -1);
}

void UManager::jot_note_finished(int16_t result) {
    if (task.state == step_jot_note) end_task(result);
}

void UManager::end_jot_note() {
    // Both props are taken off here, so the manager does not carry them into the task that
    // continues after the note.
    detach_props_of_type(item_type_note_pen, false);
    detach_props_of_type(item_type_note_pad, false);
}

// ---- inspecting an animal ----------------------------------------------------------------------------------

void UManager::begin_inspect_animal() { task.state = task.result_state = step_animal_start; }

// The steps run start, face, note, walk off, done. The animal itself is not stored: it decides
// only the turn, so it may wander off or vanish during the note without harming the task.
void UManager::process_inspect_animal() {
    switch (task.state) {
    case step_animal_start:
    case step_animal_done: notify_task(1); return;
    case step_animal_face: {
        const Cage* cage = get_cage();
        const ManagerFootprint own = footprint_of(*this);
        const Unit* nearest = nullptr;
        int32_t best = 0;
        // Without a cage the loop does not run, nearest stays null and the step fails below.
        for (int32_t k = cage ? cage->animals.count : 0; k >= 1; --k) {
            const Unit* a = unit_array.get(cage->animal_id(k));
            // Animals inside an item are passed over.
            if (!a || a->inside_item) continue;
            const ManagerFootprint f = footprint_of(*a);
            // The gap is measured between footprints and not centres, so a large animal counts
            // from its nearest edge.
            const int32_t gap = gap_between(own, f.x1, f.z1, f.x2, f.z2);
            if (!nearest || gap < best) {
                nearest = a;
                best = gap;
            }
        }
        if (!nearest || best > manager_animal_reach) {
            notify_task(0);
            return;
        }
        const ManagerFootprint f = footprint_of(*nearest);
        // The direction is taken between the centres, with halves kept for even sizes. A manager
        // of size 1 at 10, 10 and an animal of size 2 at 13, 10 give dx = 13.5 - 10 = 3.5 and dz =
        // 10.5 - 10 = 0.5.
        const float dx = static_cast<float>(f.x1 + f.x2) / 2.0f - static_cast<float>(own.x1 + own.x2) / 2.0f;
        const float dz = static_cast<float>(f.z1 + f.z2) / 2.0f - static_cast<float>(own.z1 + own.z2) / 2.0f;
        Direction toward;
        toward.set_from_vector(dx, dz);
        issue_order("UNIT_ORDER_TURN", 0, 0, toward.get_octant(), -1);
        return;
    }
    case step_animal_note: push_note(); return;
    case step_animal_walk_off: {
        MoveArea area(*this);
        area.radius = 10;
        int16_t dx = 0, dz = 0;
        // If no place is found, the manager turns instead, so the step still has an order to wait
        // for. Clearing the lowest bit makes a diagonal octant straight: 3 becomes 2 and 5 becomes
        // 4.
        if (pick_wander_destination(dx, dz, &area, false, false)) issue_order("UNIT_ORDER_MOVE", dx, dz, 0, -1);
        else issue_order("UNIT_ORDER_TURN", 0, 0, heading.get_octant() & ~1, -1);
        return;
    }
    default: return;
    }
}

void UManager::inspect_animal_finished(int16_t result) {
    const uint32_t s = task.state;
    if (result == 1) {
        // Adding 1 is right only while the animal steps keep consecutive numbers from 1727 to
        // 1731.
        if (s >= step_animal_start && s < step_animal_done) task.state = s + 1;
        else if (s == step_animal_done) end_task(1);
    } else if (result == 0 && s >= step_animal_face && s <= step_animal_walk_off) {
        // A failure goes to done, which ends the task with 1, so finding no animal does not count
        // as a failed task.
        task.state = step_animal_done;
    }
}

// ---- the visitor-service manager's shops -------------------------------------------------------------------

bool UVisServ::is_inspectable_shop(Item& item) const {
    if (item.zoo_id != zoo_index || !item.as_shop()) return false;
    const ZooGrid* park = grid_of(zoo());
    // The colleague test applies while the parameter is still 0, that is while choosing. Once a
    // shop is stored it is left out, so a colleague who picks the same shop does not spoil an
    // inspection under way.
    return task.parameter != 0 || !park || !colleague_has_target(*this, *park, item.id);
}

void UVisServ::process_inspect_shop() {
    if (process_inspection_frame(shop_steps)) return;
    if (task.state == shop_steps.approach) {
        ZooGrid* park = grid_of(zoo());
        std::vector<Item*> shops;
        for (int32_t k = park ? park->item_count(1) : 0; k >= 1; --k)
            if (Item* it = park->item(k, 1); it && is_inspectable_shop(*it)) shops.push_back(it);
        if (shops.empty()) {
            notify_task(0);
            return;
        }
        Item* shop = shops[static_cast<size_t>(misc.random_range(1, static_cast<int>(shops.size())) - 1)];
        // Stored before the walk begins, so colleagues who choose from now on pass this shop over.
        task.parameter = static_cast<int32_t>(shop->id);
        if (!approach_sides(shop->x, shop->y, shop->x2, shop->y2, false)) notify_task(0);
    } else if (task.state == shop_steps.inspect) {
        Item* shop = item_array.item(static_cast<uint32_t>(task.parameter));
        // The walk takes time, so the shop is looked up again by id and must still exist, belong
        // to this zoo and lie in front of the manager.
        if (shop && is_inspectable_shop(*shop) && faces_rect(shop->x, shop->y, shop->x2, shop->y2))
            issue_order("ORDER_INSPECT_ITEM", 0, 0, misc.random_range(2, 5), -1);
        else notify_task(0);
    }
}

// ---- the education director's centres ----------------------------------------------------------------------

namespace {

bool working_centre(Item* it, uint16_t zoo_index) {
    // Damage of 100 or more rules a centre out. Null is accepted, so item lookups need no test
    // before the call.
    return it && it->zoo_id == zoo_index && it->as_education_center() && it->damage < 100.0f;
}

} // namespace

void UEducDir::process_inspect_centre() {
    if (process_inspection_frame(centre_steps)) return;
    if (task.state == centre_steps.approach) {
        ZooGrid* park = grid_of(zoo());
        Item* nearest = nullptr;
        int best = 0;
        for (int32_t k = park ? park->item_count(1) : 0; k >= 1; --k) {
            Item* it = park->item(k, 1);
            // The body runs only when there is a park, which is why it can be dereferenced here
            // without a test.
            if (!working_centre(it, zoo_index) || colleague_has_target(*this, *park, it->id)) continue;
            const int distance = std::abs(it->x - cell_x) + std::abs(it->y - cell_z);
            // Only a strictly smaller distance replaces the choice, and the loop runs downwards,
            // so among equally near centres the one with the highest list index wins.
            if (!nearest || distance < best) {
                nearest = it;
                best = distance;
            }
        }
        if (!nearest) {
            notify_task(0);
            return;
        }
        // The id is stored before the point is looked up, so the centre counts as this manager's
        // target even if the step then fails.
        task.parameter = static_cast<int32_t>(nearest->id);
        int16_t group = 0, point = 0;
        InteractPoint p{};
        const ItemInfo* info = nearest->info();
        if (!info || !find_interact_point(*nearest, &group, &point, "USE_INSPECT_EDU") ||
            !info->get_interact_point(&p, group, point, nearest->x, nearest->y, nearest->orientation)) {
            notify_task(0);
            return;
        }
        issue_order("UNIT_ORDER_MOVE", p.x, p.z, 0, p.direction);
    } else if (task.state == centre_steps.inspect) {
        Item* centre = item_array.item(static_cast<uint32_t>(task.parameter));
        // A centre that broke down or was removed during the walk no longer passes, and the
        // inspection goes to done.
        if (working_centre(centre, zoo_index) && faces_rect(centre->x, centre->y, centre->x2, centre->y2))
            issue_order("ORDER_INSPECT_EDUCATION_CENTER", 0, 0, 0, -1);
        else notify_task(0);
    }
}

// ---- the facility manager's fences and roads ---------------------------------------------------------------

void UFaciMan::process_inspect_fence() {
    if (process_inspection_frame(fence_steps)) return;
    if (task.state == fence_steps.approach) {
        ZooGrid* park = grid_of(zoo());
        const ManagerFootprint own = footprint_of(*this);
        std::vector<Item*> pieces;
        for (int32_t k = park ? park->item_count(1) : 0; k >= 1; --k) {
            Item* it = park->item(k, 1);
            const ItemInfo* info = it ? it->info() : nullptr;
            if (!info || (info->item_type != item_type_fence && info->item_type != item_type_fence_post)) continue;
            // The reach includes its limit: a piece with a gap of exactly 20 is still a candidate.
            if (gap_between(own, it->x, it->y, it->x2, it->y2) <= fence_reach) pieces.push_back(it);
        }
        if (pieces.empty()) {
            notify_task(0);
            return;
        }
        Item* piece = pieces[static_cast<size_t>(misc.random_range(1, static_cast<int>(pieces.size())) - 1)];
        // The old parameter is kept so that it can be put back when no side of the piece can be
        // used; the task then does not hold a target it never walked to.
        const int32_t before = task.parameter;
        task.parameter = static_cast<int32_t>(piece->id);
        if (!approach_sides(piece->x, piece->y, piece->x2, piece->y2, true)) {
            task.parameter = before;
            notify_task(0);
        }
    } else if (task.state == fence_steps.inspect) {
        Item* piece = item_array.item(static_cast<uint32_t>(task.parameter));
        // The piece must still be there and lie straight ahead, because the order is given for the
        // heading and carries no item id.
        if (piece && piece->zoo_id == zoo_index && faces_rect(piece->x, piece->y, piece->x2, piece->y2))
            issue_order("ORDER_INSPECT_FENCE", 0, 0, 0, -1);
        else notify_task(0);
    }
}

bool UFaciMan::fits_road_tile(const RoadTile& tile, int octant) const {
    int16_t dx = 0, dz = 0;
    // Octant -1 leaves the offsets at 0 and so tests the present place. On a tile at 8, 8,
    // covering 8 to 11, a manager of size 2 at 10, 9 fits, but one step towards higher x would
    // cover 11 to 12 and does not.
    if (octant >= 0) octant_step(octant, dx, dz);
    const int x1 = cell_x + dx, z1 = cell_z + dz;
    return x1 >= tile.x && z1 >= tile.z && x1 + size - 1 < tile.x + manager_road_tile_cells &&
           z1 + size - 1 < tile.z + manager_road_tile_cells;
}

void UFaciMan::process_inspect_road() {
    if (process_inspection_frame(road_steps)) return;
    ZooGrid* park = grid_of(zoo());
    if (task.state == road_steps.approach) {
        bool any_tile = false;
        // Stops at the first tile found. It spares the search for a destination when there are no
        // roads, and since a tile can be found only with a park, the code below may use park
        // without a test.
        for (int32_t k = park ? park->road_tiles.slot_count() : 0; k >= 1 && !any_tile; --k)
            any_tile = park->road_tiles.tile(static_cast<uint32_t>(k)) != nullptr;
        if (!any_tile) {
            notify_task(0);
            return;
        }
        MoveArea area(*this);
        // The centre is drawn up to 15 cells away on each axis and kept on the grid: from cell 5 a
        // draw of -15 gives -10, which becomes 0.
        area.centre_x = static_cast<int16_t>(std::clamp(cell_x + misc.random_range(-15, 15), 0, park->width - 1));
        area.centre_y = static_cast<int16_t>(std::clamp(cell_z + misc.random_range(-15, 15), 0, park->depth - 1));
        area.cage = 0;
        area.roads_only = 1;
        int16_t dx = 0, dz = 0;
        // One null test covers both a failed search and a destination without a cell.
        const ZooCell* cell = pick_wander_destination(dx, dz, &area, false, false) ? park->cell(dx, dz) : nullptr;
        if (!cell) {
            notify_task(0);
            return;
        }
        // The tile is remembered by id, so the turn and the inspection look it up again and notice
        // when it has gone.
        task.parameter = cell->road_tile_id();
        issue_order("UNIT_ORDER_MOVE", dx, dz, 0, -1);
        return;
    }
    if (task.state != road_steps.turn && task.state != road_steps.inspect) return;
    const RoadTile* tile = park ? park->road_tiles.tile(static_cast<uint32_t>(task.parameter)) : nullptr;
    // The whole footprint must be on the stored tile, so stopping short or partly beside it fails
    // the step.
    if (!tile || !fits_road_tile(*tile, -1)) {
        notify_task(0);
        return;
    }
    if (task.state == road_steps.inspect) {
        issue_order("ORDER_INSPECT_ROAD", 0, 0, 0, -1);
        return;
    }
    // Looking along the road: the present heading when a step that way stays on the tile, else one of the
    // octants that do.
    int octant = heading.get_octant();
    // The present heading is kept when it already fits, which avoids a needless change of
    // direction.
    if (!fits_road_tile(*tile, octant)) {
        int valid[8];
        int count = 0;
        for (int o = 0; o < 8; ++o)
            if (fits_road_tile(*tile, o)) valid[count++] = o;
        // A manager of size 4 would fill the tile, so that no step could stay on it; with nothing
        // to choose from the step fails before the draw.
        if (count == 0) {
            notify_task(0);
            return;
        }
        octant = valid[misc.random(count)];
    }
    issue_order("UNIT_ORDER_TURN", 0, 0, octant, -1);
}
