// The elephant beyond its herd: eating with the mouth by the weighted food search, the swinging log and tire,
// taking lamps and benches near the enclosure, and spraying water at a visitor who watches it.
#include "animals/species/elephant.h"

#include "animals/animal_visitors.h"
#include "animals/life/food_reach.h"

#include "data/living/species_res.h"
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include <vector>

#include <strings.h>
#include <vector>

namespace {

// Carries out the elephant's eating, item-taking and spraying tasks, together with the food search
// and portion-taking functions declared for any animal. Eating and taking first reserve an
// interaction point and then queue an order at the item; the finished method looks at that
// reservation again, because the item may be gone by then. Spraying keeps its target cell in
// task.parameter between the approach and the spray. In all three tasks a failed middle step
// normally leads to the done state, which ends the task with 1.
constexpr uint32_t ele_walk_on_task = 7;
constexpr uint32_t ele_eat_first = 409;
constexpr uint32_t ele_pick_first = 425, ele_spray_first = 429;
constexpr uint16_t ele_lamp_type = 115, ele_bench_type = 66;
constexpr int ele_pick_reach = 20, ele_spray_reach = 8, ele_spray_splash = 5;
constexpr const char* ele_eat_point = "USE_ANIMAL_EAT";

// Holds a plain pointer to the item, so a candidate is good only within the search that built it.
// Group and point count from 1, as the reservation expects.
struct FoodCandidate {
    Item* item;
    int16_t group;
    int16_t point;
    int weight;
};

// The eating points of group g of the item for an animal of size s that it can stand on in its area; with `first` only
// the first point of the size and name counts.
void ele_add_points(UAnimal& a, Item& it, const ItemInfo& info, int16_t g, int weight, bool first,
                    std::vector<FoodCandidate>& out) {
    // Groups are numbered from 1 but stored from 0, so g must lie between 1 and the item's group
    // count.
    const InteractGroup& group = info.groups[g - 1];
    const int s = a.size;
    for (int16_t p = 1; p <= group.count && group.points; ++p) {
        // The size must match exactly: a point made for size 2 is not offered to an animal of size
        // 3. The name is compared without regard to case.
        if (group.points[p - 1].size != s || ::strcasecmp(group.points[p - 1].name, ele_eat_point) != 0) continue;
        InteractPoint pt{};
        if (info.get_interact_point(&pt, g, p, it.x, it.y, it.orientation) && eat_place_free(a, pt.x, pt.z))
            out.push_back({&it, g, p, weight});
        // This runs even when the point was not free, so with `first` set a blocked first point
        // leaves the group without a candidate.
        if (first) return;
    }
}

// Measures from the unit's whole footprint, with both far edges inclusive, and not from its origin
// cell alone.
int32_t ele_gap(const Unit& u, const CellRect& r) {
    return Misc::rect_gap(r.x1, r.z1, r.x2, r.z2, u.cell_x, u.cell_z, u.cell_x + u.size - 1, u.cell_z + u.size - 1);
}

} // namespace

int take_reserved_food(UAnimal& a) {
    if (a.reservation_count < 1) return 0;
    // The item is looked up afresh from the reservation, since it can vanish while the animal
    // walks and eats.
    Item* it = item_array.item(a.reservations[0].item);
    if (!it) {
        a.release_interact_points();
        return -1;
    }
    take_food_portion(a, *it, static_cast<int16_t>(a.reservations[0].group));
    return 1;
}

// Gathers candidates from feeding stations, falls back to food lying in the cage, then draws one
// by weight. On every failure it has already called notify_task(0), so callers need not report it
// again.
bool weighted_food_search(UAnimal& a, const char* order, uint16_t p4) {
    ZooGrid* park = grid_of(a.zoo());
    if (!park) {
        a.notify_task(0);
        return false;
    }
    const uint16_t cage = a.cell_cage_id();
    const SubspeciesInfo* sub = species_res.get_subspecies(a.block.subspecies);
    std::vector<FoodCandidate> found;
    // Tests only the cell at the item's own position, so an item counts as in the cage by that
    // cell whatever its footprint covers.
    auto in_cage = [&](const Item& it) {
        const ZooCell* c = park->cell(it.x, it.y);
        return c && c->cage_id() == cage;
    };
    for (int32_t k = park->item_count(1); k >= 1; --k) {
        Item* it = park->item(k, 1);
        FeedingStation* station = it ? it->as_feeding_station() : nullptr;
        const ItemInfo* info = station ? station->info() : nullptr;
        if (!info || !in_cage(*station)) continue;
        // Slot s belongs to interaction group s, while food_item counts from 0. An empty or
        // occupied slot is passed over.
        for (int16_t s = 1; s <= FeedingStation::slot_count && s <= info->group_count; ++s) {
            const Item* food = station->food_item(s - 1);
            if (!food || food->portions == 0 || station->occupant(s) != 0) continue;
            const int weight = eat_weight(sub, food->info_index);
            if (sub && sub->find_food(food->info_index) > 0) ele_add_points(a, *station, *info, s, weight, true, found);
        }
    }
    // Loose food is considered only if no station point was found. The test comes before the
    // weights are looked at, so a station candidate with weight 0 still keeps loose food out, and
    // the search then fails below.
    if (found.empty()) {
        for (int32_t k = park->item_count(1); k >= 1; --k) {
            Item* it = park->item(k, 1);
            const ItemInfo* info = it ? it->info() : nullptr;
            if (!info || it->portions == 0 || info->item_class != item_class_feeder || !in_cage(*it)) continue;
            if (!sub || sub->find_food(it->info_index) <= 0) continue;
            const int weight = eat_weight(sub, it->info_index);
            const int groups = std::min<int>(info->group_count, ItemInfo::max_groups);
            for (int16_t g = 1; g <= groups; ++g)
                if (it->occupant(g) == 0) ele_add_points(a, *it, *info, g, weight, false, found);
        }
    }
    // A weight of 0 or below is never drawn.
    int total = 0;
    // Only positive weights are kept, so each subtraction in the draw lowers r and the total
    // equals the sum of the shares.
    std::vector<FoodCandidate> drawn;
    for (const FoodCandidate& c : found)
        if (c.weight > 0) drawn.push_back(c), total += c.weight;
    if (drawn.empty()) {
        a.notify_task(0);
        return false;
    }
    // Each candidate gets as many values of r as its weight. With weights 10, 30 and 60 the total
    // is 100; walking from the back, r = 75 becomes 15 and then -15, so the second is chosen.
    // Values 1 to 60 pick the third, and 91 to 100 the first.
    int r = misc.random_range(1, total);
    const FoodCandidate* chosen = &drawn.front();
    for (auto c = drawn.rbegin(); c != drawn.rend(); ++c) {
        r -= c->weight;
        if (r < 1) {
            chosen = &*c;
            break;
        }
    }
    Item& it = *chosen->item;
    // The reservation comes before the order, because take_reserved_food later finds the food
    // through it.
    a.reserve_interact_point(it, chosen->group, chosen->point);
    a.set_order(order, static_cast<uint16_t>(it.x), static_cast<uint16_t>(it.y), it.id, p4, -1, 0, 0, order_no_height);
    return true;
}

void UElephan::walk_off() { call_sub_task(ele_walk_on_task, 0, true); }

// Eating with the mouth (task 114): start, eat, walk instead, done.

void UElephan::process_eat_with_mouth() {
    switch (task.state - ele_eat_first) {
    case 0:
    case 3: notify_task(1); break;
    case 1:
        // The result can be ignored: a failed search has already told the task 0, which leads to
        // eat_with_mouth_finished.
        weighted_food_search(*this, "ORDER_ELEPHANT_EAT_WITH_MOUTH", static_cast<uint16_t>(task.parameter & 0xFFFF));
        break;
    case 2: walk_off(); break;
    default: break;
    }
}

// Only a finished meal reaches the lines at the end; start and walk just move one state on, and
// done ends the task.
void UElephan::eat_with_mouth_finished(int16_t result) {
    const uint32_t step = task.state - ele_eat_first;
    if (task.state < ele_eat_first || step > 3) return;
    if (result == 0) {
        // When eating fails, a draw from 0 to 100 is held against unit_fwalkcha: if that were 30,
        // a draw of 12 would send the elephant walking (411) and a draw of 64 straight to done
        // (412).
        if (step == 1)
            task.state = misc.random_float(0.0f, 100.0f) <= unit_fwalkcha ? ele_eat_first + 2 : ele_eat_first + 3;
        else if (step == 2) task.state = ele_eat_first + 3;
        return;
    }
    if (step == 3) {
        end_task(1);
        return;
    }
    if (step == 0 || step == 2) {
        ++task.state;
        return;
    }
    // The state moves to done before the food is taken, so an order that ended with nothing
    // reserved still finishes normally. If the food has gone, the task ends with 0; only a portion
    // really taken clears the hunger.
    task.state = ele_eat_first + 3;
    const int taken = take_reserved_food(*this);
    if (taken < 0) end_task(0);
    if (taken <= 0) return;
    block.hungry_level = 0;
    block.animal_flags |= flag_has_eaten;
}

// Taking a lamp or a bench (task 119): start, take, walk off, done.

void UElephan::process_pick_up() {
    const uint32_t step = task.state - ele_pick_first;
    if (task.state < ele_pick_first || step > 3) return;
    if (step == 0 || step == 3) {
        notify_task(1);
        return;
    }
    if (step == 2) {
        walk_off();
        return;
    }
    ZooGrid* park = grid_of(zoo());
    Item* chosen = nullptr;
    int32_t best = 0;
    // The search box reaches 20 cells beyond each side of the elephant's footprint; without a park
    // the list is empty and the step fails below.
    const std::vector<Item*> items =
        park ? park->items_in_rect(CellRect{cell_x - ele_pick_reach, cell_z - ele_pick_reach,
                                            cell_x + size + ele_pick_reach - 1, cell_z + size + ele_pick_reach - 1},
                                   1)
             : std::vector<Item*>();
    // Goes from the end of the list and replaces the choice only for a strictly smaller gap, so of
    // two equally near items the later one in the list wins.
    for (auto k = items.rbegin(); k != items.rend(); ++k) {
        Item* it = *k;
        const ItemInfo* info = it->info();
        if (!info || (info->item_type != ele_lamp_type && info->item_type != ele_bench_type) || it->damage >= 100.0f)
            continue;
        int16_t g = 0, p = 0;
        if (!find_interact_point(*it, &g, &p, "ELEPHANT_PICK_UP")) continue;
        InteractPoint pt{};
        // The elephant's whole footprint must fit at the point, so a near item it can't stand
        // beside loses to a farther one it can.
        if (!info->get_interact_point(&pt, g, p, it->x, it->y, it->orientation) ||
            !can_occupy(pt.x, pt.z, pt.x + size - 1, pt.z + size - 1, false))
            continue;
        const int32_t gap = ele_gap(*this, it->footprint());
        if (!chosen || gap < best) chosen = it, best = gap;
    }
    if (!chosen) {
        notify_task(0);
        return;
    }
    // The loop kept only the item, so its point is looked up once more; nothing has been reserved
    // in between that could change the answer.
    int16_t g = 0, p = 0;
    find_interact_point(*chosen, &g, &p, "ELEPHANT_PICK_UP");
    reserve_interact_point(*chosen, g, p);
    const bool lamp = chosen->info()->item_type == ele_lamp_type;
    set_order(lamp ? "ORDER_ELEPHANT_PICK_LAMP" : "ORDER_ELEPHANT_PICK_BENCH", static_cast<uint16_t>(chosen->x),
              static_cast<uint16_t>(chosen->y), chosen->id, 0, -1, 0, 0, order_no_height);
}

// A failed search or walk goes to done (428), so finding no lamp or bench still ends the task with
// 1. Only an item that vanished while its point was held ends it with 0.
void UElephan::pick_up_finished(int16_t result) {
    const uint32_t step = task.state - ele_pick_first;
    if (task.state < ele_pick_first || step > 3) return;
    if (result == 0) {
        if (step == 1 || step == 2) task.state = ele_pick_first + 3;
        return;
    }
    if (step == 3) {
        end_task(1);
        return;
    }
    // The pick-up gives back the point as it takes the item; a point still held on an item that is gone
    // means there was nothing left to take.
    if (step == 1 && reservation_count > 0 && !item_array.item(reservations[0].item)) {
        release_interact_points();
        end_task(0);
        return;
    }
    ++task.state;
}

// Spraying water at a watching visitor (task 120): start, approach, spray, done.

bool UElephan::spray_reaches(int vx, int vy) const {
    const int s = size, mx = cell_x, my = cell_z;
    switch (heading.get_octant()) {
    case 0: return my <= vy && vy <= my + s - 1 && mx + s - 1 <= vx && vx <= mx + s - 1 + ele_spray_reach;
    case 2: return mx <= vx && vx <= mx + s - 1 && my + s - 1 <= vy && vy <= my + s - 1 + ele_spray_reach;
    case 4: return my <= vy && vy <= my + s - 1 && mx - ele_spray_reach <= vx && vx <= mx;
    case 6: return mx <= vx && vx <= mx + s - 1 && my - ele_spray_reach <= vy && vy <= my;
    default: return false;
    }
}

void UElephan::process_spray() {
    const uint32_t step = task.state - ele_spray_first;
    if (task.state < ele_spray_first || step > 3) return;
    if (step == 0 || step == 3) {
        notify_task(1);
        return;
    }
    ZooGrid* park = grid_of(zoo());
    const uint16_t cage = cell_cage_id();
    const DynArray* visitors = park ? &park->list(list_visitors) : nullptr;
    // The visitor may have moved during the approach, so the target is checked again. Any visitor
    // within 5 cells of the stored cell will do, not just the one first chosen. With nobody there
    // the task ends with 0; a cell outside the strip only fails the step.
    if (step == 2) {
        int16_t vx = 0, vy = 0;
        bool still_there = false;
        if (visitors && unpack_cell(task.parameter, vx, vy))
            for (int32_t k = visitors->count; k >= 1 && !still_there; --k) {
                Unit* v = unit_array.get(static_cast<int16_t>(visitors->id_at(k)));
                still_there = v && v->is_visitor() &&
                              ele_gap(*v, CellRect{vx - ele_spray_splash, vy - ele_spray_splash, vx + ele_spray_splash,
                                                   vy + ele_spray_splash}) < 1;
            }
        // Nobody left near the target: nothing to spray at.
        if (!still_there) end_task(0);
        else if (!spray_reaches(vx, vy)) notify_task(0);
        else play_in_place("ORDER_ELEPHANT_SHOT_WATER");
        return;
    }
    Unit* target = nearest_watcher(*this, cage);
    VisitorPlace place;
    if (!target || !place_by_visitor(*this, target->cell_x, target->cell_z, ele_spray_reach, place)) {
        notify_task(0);
        return;
    }
    // Packs the visitor's cell into one number, x in the high half and z in the low: (12, 34)
    // becomes 786466. The spray step unpacks it, so the target stays this cell even if the visitor
    // walks off.
    task.parameter = target->cell_x * 65536 + target->cell_z;
    set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(place.x), static_cast<uint16_t>(place.y), 0, 0, place.facing, 0,
              0, order_no_height);
}

// A failed approach or spray goes to done (432) and ends the task with 1 from there.
void UElephan::spray_finished(int16_t result) {
    const uint32_t step = task.state - ele_spray_first;
    if (task.state < ele_spray_first || step > 3) return;
    if (result == 0) {
        if (step == 1 || step == 2) task.state = ele_spray_first + 3;
        return;
    }
    if (step == 3) end_task(1);
    else ++task.state;
}

// The table names this as the end call of task 120, which is why spray_finished doesn't stop the
// effect itself.
void UElephan::end_spray() { stop_effect_named("SHOT-WARTER"); }
