// Going to the water: to the edge of (or into) deep open water of the enclosure, into deep tank water,
// fishing at a fishing spot near the river, and drinking from a water container of the cage.
#include "animals/animal.h"
#include "animals/animal_task_states.h"

#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "units/unit_constants.h"
#include "world/cell_rect.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include <vector>

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Each of the two tasks has three states in a row: start, walk and check (57 to 59 for the river,
// 60 to 62 for the tank). process_go_water and go_water_finished work by the offset from the
// first, so the numbers must stay consecutive.
constexpr uint32_t river_first = 57, tank_water_first = 60;
constexpr uint32_t fish_start = 63, fish_river = 64, fish_fish = 65, fish_walk = 66, fish_done = 67;
constexpr uint32_t container_start = 109, container_drink = 110, container_walk = 111, container_done = 112,
                   container_failed = 113;
constexpr uint16_t fishing_spot_type = 53, water_container_type = 186;
constexpr int water_walk_tries = 100;
constexpr int water_walk_failures = 3;

// Young animals take the common point whatever their kind, so the age test must come before the
// kinds.
const char* water_drink_point(UAnimal& a) {
    if (!a.block.is_adult) return "USE_ANIMAL_DRINK";
    if (a.as_UGorilla() || a.as_UDeer() || a.as_UAnteater()) return "USE_ANIMAL_DRINK_LEFT";
    if (a.as_UPanda()) return "USE_PANDA_DRINK";
    return "USE_ANIMAL_DRINK";
}

// One free place to drink: the container with the group and point numbers, both counted from 1,
// that reserve_interact_point takes. The item is only pointed to, not owned.
struct WaterPoint {
    Item* item;
    int16_t group;
    int16_t point;
};

} // namespace

// A tenth of the thirst, or a third for a camel, cut to a whole number: a thirst of 95 gives 9
// repeats, for a camel 31.
uint16_t UAnimal::drink_repeats() {
    const float share = as_UCamel() ? 1.0f / 3.0f : 0.1f;
    return static_cast<uint16_t>(static_cast<int>(block.thirsty_level * share));
}

// For a tank the whole footprint must lie in deep tank water and the octant is ignored: size 2 at
// 10, 20 tests cells 10 to 11 by 20 to 21. For open water the octant counts, and so does the low
// byte of the task's parameter.
bool UAnimal::at_water(int x, int y, int octant, bool tank) const {
    if (tank) return is_deep_tank_water_rect(x, y, x + size - 1, y + size - 1);
    return is_deep_water_footprint(x, y, size, octant, (task.parameter & 0xFF) != 0);
}

void UAnimal::begin_go_river() { begin_at(river_first); }
void UAnimal::begin_go_water_tank() { begin_at(tank_water_first); }

void UAnimal::process_go_water(bool tank) {
    const uint32_t first = tank ? tank_water_first : river_first;
    const int own = heading.get_octant();
    if (task.state == first) {
        notify_task(1);
    } else if (task.state == first + 2) {
        notify_task(at_water(cell_x, cell_z, own, tank) ? 1 : 0);
    } else if (task.state == first + 1) {
        // Already in place: the walk reports success without an order, and the check state tests
        // the same cell and heading once more.
        if (at_water(cell_x, cell_z, own, tank)) {
            notify_task(1);
            return;
        }
        MoveArea area(*this);
        area.centre_x = area.centre_y = -1;
        if (tank) area.tries = 1;
        for (int k = 0; k < water_walk_tries; ++k) {
            // For open water one of the even octants 0, 2, 4 or 6 is drawn together with the cell.
            // The spot is tested with that facing and the order carries it too, so the animal
            // arrives turned the way the check state expects.
            const int facing = tank ? -1 : misc.random_range(0, 3) * 2;
            int16_t dx = 0, dz = 0;
            if (!pick_wander_destination(dx, dz, &area, false, false)) continue;
            if (!at_water(dx, dz, facing, tank)) continue;
            set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(dx), static_cast<uint16_t>(dz), 0, 0,
                      static_cast<int16_t>(facing), 0, 0, order_no_height);
            return;
        }
        // No draw gave a fitting cell. This counts as one failed walk, and go_water_finished lets
        // the state run again until the third failure.
        notify_task(0);
    }
}

// A success moves one state on and clears the failure count. A failed walk keeps its state, so new
// spots are drawn, and the third failure ends the task with 0; a failed check ends it at once.
void UAnimal::go_water_finished(bool tank, int16_t result) {
    const uint32_t first = tank ? tank_water_first : river_first;
    if (result != 0) {
        task.counter = 0;
        if (task.state == first || task.state == first + 1) ++task.state;
        else if (task.state == first + 2) end_task(1);
        return;
    }
    if (task.state == first + 1) {
        if (++task.counter >= water_walk_failures) {
            task.counter = 0;
            end_task(0);
        }
    } else if (task.state == first + 2) {
        end_task(0);
    }
}

void UAnimal::process_go_river() { process_go_water(false); }
void UAnimal::go_river_finished(int16_t result) { go_water_finished(false, result); }
void UAnimal::process_go_water_tank() { process_go_water(true); }
void UAnimal::go_water_tank_finished(int16_t result) { go_water_finished(true, result); }

void UAnimal::begin_fishing() { begin_at(fish_start); }

// The usual path is start, river, fish, done. fish_walk is a side step, taken when the river could
// not be reached or, by chance, when the fishing failed.
void UAnimal::process_fishing() {
    switch (task.state) {
    case fish_start:
    case fish_done: notify_task(1); return;
    case fish_river: call_sub_task(animal_task::go_river, 0, false); return;
    case fish_walk: call_sub_task(animal_task::walk_around, 0, false); return;
    case fish_fish: break;
    default: return;
    }
    ZooGrid* park = grid_of(zoo());
    if (!park) {
        notify_task(0);
        return;
    }
    // The lowest cell of the footprint, from the animal's centre: a cell is 32 units wide, so half
    // the footprint is 16 units per cell of size. With x at 352 and size 2 this is (352 - 32) / 32
    // = 10.
    const int x0 = static_cast<int>((x - 16.0f * static_cast<float>(size)) / 32.0f);
    const int y0 = static_cast<int>((z - 16.0f * static_cast<float>(size)) / 32.0f);
    DynArray found;
    found.init(sizeof(Item*), 10, 10);
    // Ten cells beyond the footprint on each side: from cell 10 with size 2 the range is 0 to 21.
    park->collect_items_in_rect(found, CellRect{x0 - 10, y0 - 10, x0 + 9 + size, y0 + 9 + size}, 0);
    std::vector<Item*> spots;
    for (int32_t k = found.count; k >= 1; --k) {
        Item* it = nullptr;
        std::memcpy(&it, found.get(k), sizeof it);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (info && info->item_type == fishing_spot_type && find_interact_point(*it, nullptr, nullptr, "USE_FISHING"))
            spots.push_back(it);
    }
    // The item pointers are copied into spots by now, so the array can go before the returns
    // below.
    found.free();
    if (spots.empty()) {
        notify_task(0);
        return;
    }
    Item& spot = *spots[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(spots.size())) - 1)];
    int16_t group = 0, point = 0;
    find_interact_point(spot, &group, &point, "USE_FISHING");
    reserve_interact_point(spot, group, point);
    // A refused order must be reported, or the task would stay in this state with nothing under
    // way to finish it.
    if (!set_order("ORDER_FISH", static_cast<uint16_t>(spot.x), static_cast<uint16_t>(spot.y), spot.id, 0, -1, 0, 0,
                   order_no_height))
        notify_task(0);
}

void UAnimal::fishing_finished(int16_t result) {
    if (result != 0) {
        task.counter = 0;
        // Only these two states may step by one: after fish_fish the next number is fish_walk,
        // which a successful catch has to skip.
        if (task.state == fish_start || task.state == fish_river) ++task.state;
        else if (task.state == fish_fish || task.state == fish_walk) task.state = fish_done;
        else if (task.state == fish_done) end_task(1);
        return;
    }
    if (task.state == fish_river) {
        // Two failures repeat the way to the river; the third gives up on it and walks about
        // instead.
        if (++task.counter >= water_walk_failures) {
            task.counter = 0;
            task.state = fish_walk;
        }
    } else if (task.state == fish_fish) {
        task.state = misc.random_float(0.0f, 100.0f) <= unit_fwalkcha ? fish_walk : fish_done;
    } else if (task.state == fish_walk) {
        task.state = fish_done;
    }
}

void UAnimal::begin_use_water_container() { begin_at(container_start); }

// The path is start, drink, walk, done. A failed drink goes to container_failed instead, so that
// the task ends with 0 rather than 1.
void UAnimal::process_use_water_container() {
    switch (task.state) {
    case container_start:
    case container_done:
    case container_failed: notify_task(1); return;
    case container_walk: call_sub_task(animal_task::walk_around, 0, false); return;
    case container_drink: break;
    default: return;
    }
    ZooGrid* park = grid_of(zoo());
    const char* name = water_drink_point(*this);
    const uint16_t cage = cell_cage_id();
    std::vector<WaterPoint> found;
    for (int32_t k = park ? park->item_count(1) : 0; k >= 1; --k) {
        Item* it = park->item(k, 1);
        const ItemInfo* info = it ? it->info() : nullptr;
        const ZooCell* c = it ? park->cell(it->x, it->y) : nullptr;
        if (!info || !c || info->item_type != water_container_type || c->cage_id() != cage) continue;
        const int groups = std::min<int>(info->group_count, ItemInfo::max_groups);
        for (int16_t g = 1; g <= groups; ++g) {
            // One user blocks the whole group, even when other points of it are unused.
            if (it->occupant(g) != 0) continue;
            for (int16_t p = 1; p <= info->groups[g - 1].count && info->groups[g - 1].points; ++p) {
                InteractPoint pt;
                if (!info->get_interact_point(&pt, g, p, it->x, it->y, it->orientation)) continue;
                // The point must be made for exactly this animal's size, and names compare without
                // regard to case.
                if (pt.size != size || ::strcasecmp(pt.name, name) != 0) continue;
                // Each fitting point is its own entry, so a container with three of them is drawn
                // three times as often as one with a single point.
                if (can_occupy(pt.x, pt.z, pt.x + size - 1, pt.z + size - 1, false)) found.push_back({it, g, p});
            }
        }
    }
    if (found.empty()) {
        notify_task(0);
        return;
    }
    const WaterPoint& w = found[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(found.size())) - 1)];
    reserve_interact_point(*w.item, w.group, w.point);
    if (!set_order("ORDER_USE_WATER_CONTAINER", static_cast<uint16_t>(w.item->x), static_cast<uint16_t>(w.item->y),
                   w.item->id, drink_repeats(), -1, 0, 0, order_no_height))
        notify_task(0);
}

void UAnimal::use_water_container_finished(int16_t result) {
    switch (task.state) {
    case container_start:
        if (result != 0) task.state = container_drink;
        break;
    // Only a completed drink clears the thirst and frees the reserved point. The walk that follows
    // leads to the done state whatever its result.
    case container_drink:
        if (result != 0) {
            release_interact_points();
            block.thirsty_level = 0;
            task.state = container_walk;
        } else {
            task.state = container_failed;
        }
        break;
    case container_walk: task.state = container_done; break;
    case container_done:
        if (result != 0) end_task(1);
        break;
    case container_failed:
        if (result != 0) end_task(0);
        break;
    default: break;
    }
}
