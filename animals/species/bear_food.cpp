// A bear's meals: food picked up in its cage and carried off to be eaten, and fishing at a fishing spot.
#include "animals/species/bear_food.h"
#include "animals/life/food_reach.h"
#include "animals/species/bear.h"

#include "data/living/species_res.h"
#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include <vector>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Interact groups, points and item classes are compared as plain numbers here. An item is loose
// food only when its class is 15, while a fishing spot is recognised by its item type, 53.
constexpr uint16_t bear_food_item_class = 15, bear_fishing_spot_type = 53;
// Eating runs through states 220 to 224 and fishing through 229 to 234. The process and finished
// methods both count from these bases, so a step added in one has to be added in the other.
constexpr uint32_t bear_eat_first = 220, bear_fish_first = 229;

// The first point of a group of the animal's size named for eating, with room for the animal in its area; 0 none.
int16_t bear_food_point(UAnimal& a, const Item& it, const ItemInfo& info, int16_t group) {
    // Groups and points are numbered from 1 while the arrays start at 0, hence the -1 here and in
    // the loop. A return of 0 can therefore mean "no point".
    const InteractGroup& g = info.groups[group - 1];
    for (int16_t p = 1; p <= g.count && g.points; ++p) {
        if (g.points[p - 1].size != a.size || ::strcasecmp(g.points[p - 1].name, "USE_ANIMAL_EAT") != 0) continue;
        InteractPoint pt;
        if (info.get_interact_point(&pt, group, p, it.x, it.y, it.orientation) && eat_place_free(a, pt.x, pt.z))
            return p;
        // The first point of the right size and name decides for the whole group: when it is
        // blocked or cannot be placed, later points are not tried.
        return 0;
    }
    return 0;
}

} // namespace

// Works in two passes over one list of the cage's items: feeding stations, then loose food if the
// stations gave nothing. An animal outside a cage gets cage id 0, which matches cells that belong
// to no cage.
std::vector<FoodCandidate> cage_food_candidates(UAnimal& a) {
    std::vector<FoodCandidate> found;
    ZooGrid* park = grid_of(a.zoo());
    if (!park) return found;
    const Cage* cage = a.get_cage();
    const uint16_t cage_id = cage ? cage->id : 0;
    const SubspeciesInfo* sub = species_res.get_subspecies(a.block.subspecies);
    std::vector<Item*> items;
    for (int32_t k = park->item_count(1); k >= 1; --k) {
        Item* it = park->item(k, 1);
        const ZooCell* c = it ? park->cell(it->x, it->y) : nullptr;
        // Items without info or off the map are dropped here, which is why both passes below may
        // dereference info() without checking it.
        if (c && c->cage_id() == cage_id && it->info()) items.push_back(it);
    }
    for (Item* it : items) {
        FeedingStation* station = it->as_feeding_station();
        if (!station) continue;
        const ItemInfo& info = *station->info();
        // Slot n of a station is eaten from at interact group n, so the loop stops at the smaller
        // of the two counts. The slot is 1-based for occupant and the group, but 0-based for
        // food_item.
        for (int16_t slot = 1; slot <= FeedingStation::slot_count && slot <= info.group_count; ++slot) {
            const Item* food = station->food_item(slot - 1);
            if (!food || food->portions == 0 || station->occupant(slot) != 0) continue;
            const int weight = eat_weight(sub, food->info_index);
            if (weight <= 0) continue;
            if (const int16_t p = bear_food_point(a, *station, info, slot)) found.push_back({station, slot, p, weight});
        }
    }
    // A single usable station slot is enough to keep loose food out of the draw, whatever the
    // weights.
    if (!found.empty()) return found;
    for (Item* it : items) {
        const ItemInfo& info = *it->info();
        const int weight = eat_weight(sub, it->info_index);
        if (it->portions == 0 || info.item_class != bear_food_item_class || weight <= 0) continue;
        const int groups = std::min<int>(info.group_count, ItemInfo::max_groups);
        for (int16_t g = 1; g <= groups; ++g) {
            // An occupant blocks the whole group, not just the point it stands on.
            if (it->occupant(g) != 0) continue;
            const InteractGroup& group = info.groups[g - 1];
            for (int16_t p = 1; p <= group.count && group.points; ++p) {
                InteractPoint pt;
                if (group.points[p - 1].size != a.size ||
                    ::strcasecmp(group.points[p - 1].name, "USE_ANIMAL_EAT") != 0 ||
                    !info.get_interact_point(&pt, g, p, it->x, it->y, it->orientation))
                    continue;
                // Every usable point is entered with the item's full weight, so an item of weight
                // 5 with two free points counts for 10 in the draw. A station slot is entered at
                // most once.
                if (eat_place_free(a, pt.x, pt.z)) found.push_back({it, g, p, weight});
            }
        }
    }
    return found;
}

// Returns a pointer into the caller's vector, so that vector must outlive the result. An empty
// list gives a total of 0 and null.
const FoodCandidate* draw_food(const std::vector<FoodCandidate>& candidates) {
    int total = 0;
    for (const FoodCandidate& c : candidates) total += c.weight;
    if (total <= 0) return nullptr;
    int r = misc.random_range(1, total);
    // With weights 3 and 5 the total is 8: a draw of 1 to 5 takes the second candidate, and 6 to 8
    // takes the first, since 6 - 5 leaves 1 and 1 - 3 falls below zero.
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        r -= c->weight;
        if (r <= 0) return &*c;
    }
    return nullptr;
}

// Shared by both meals, each with its own radius and number of tries. Finding no spot is reported
// as success, so the finished method steps on to the eating state instead of ending the meal.
void UBear::carry_away(int16_t radius, int16_t tries) {
    MoveArea area(*this);
    area.radius = radius;
    area.tries = tries;
    area.strict = 1;
    area.deep_water = 1;
    int16_t x = 0, y = 0;
    if (pick_wander_destination(x, y, &area, false, false))
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0, -1, 0, 0,
                  order_no_height);
    else notify_task(1); // eats where it stands
}

// A tenth of the hunger, cut to a whole number, goes along with the order: a level of 57 passes 5,
// and a level below 10 passes 0.
void UBear::eat_carried() { play_in_place("ORDER_BEAR_EAT", static_cast<int>(block.hungry_level * 0.1f), -1); }

void UBear::process_eat_carried() {
    switch (task.state) {
    // The first and last states have no order to wait for, so they report success at once and
    // leave the move to the finished method.
    case bear_eat_first:
    case bear_eat_first + 4: notify_task(1); break;
    case bear_eat_first + 1: {
        // The list is kept in a local because the drawn candidate points into it until the order
        // is given.
        const std::vector<FoodCandidate> found = cage_food_candidates(*this);
        const FoodCandidate* c = draw_food(found);
        if (!c) {
            notify_task(0);
            break;
        }
        Item& it = *c->item;
        // The point is reserved before the bear sets off, so that it is held during the walk. The
        // item's id goes into the task's value, where used_item_gone looks for it.
        reserve_interact_point(it, c->group, c->point);
        task.value = it.id;
        set_order("ORDER_BEAR_PICK_UP_FOOD", static_cast<uint16_t>(it.x), static_cast<uint16_t>(it.y), it.id, 0, -1, 0,
                  0, order_no_height);
        break;
    }
    case bear_eat_first + 2: carry_away(10, 20); break;
    case bear_eat_first + 3: eat_carried(); break;
    default: break;
    }
}

// Moves the meal on from the state that just ended. A success adds one to the state, and the last
// state ends the task.
void UBear::eat_carried_finished(int16_t result) {
    const uint32_t first = bear_eat_first, last = first + 4;
    if (result == 0) {
        // The piece was bitten off at the pick-up: a carry that fails is eaten where the bear stands, so no
        // portion goes without a meal.
        if (task.state == first + 2) task.state = first + 3;
        else if (task.state > first && task.state < last) task.state = last;
        return;
    }
    // The flag is set only after the pick-up has succeeded, and the tests below read the state
    // before it is advanced.
    if (task.state == first + 1) carrying_food = 1;
    if (task.state == first + 3) {
        // Hunger is cleared only by a finished meal. If eating fails, the branch above jumps to
        // the last state and the level stays as it was.
        carrying_food = 0;
        block.hungry_level = 0;
        block.animal_flags |= flag_has_eaten;
    }
    if (task.state == last) end_task(1);
    else if (task.state >= first) ++task.state;
}

void UBear::process_fish_spot() {
    ZooGrid* park = grid_of(zoo());
    switch (task.state) {
    case bear_fish_first:
    case bear_fish_first + 5: notify_task(1); break;
    case bear_fish_first + 1: {
        if (!park) {
            notify_task(0);
            break;
        }
        // Without a cage the whole map is searched. With one, its bounding rectangle is used,
        // which may also hold cells of other cages, so the cage id is compared again for each item
        // found.
        CellRect area{0, 0, park->width - 1, park->depth - 1};
        if (const Cage* cage = get_cage()) area = {cage->x1, cage->z1, cage->x2, cage->z2};
        DynArray found;
        found.init(sizeof(Item*), 10, 10);
        park->collect_items_in_rect(found, area, 0);
        std::vector<Item*> spots;
        const uint16_t own = cell_cage_id();
        for (int32_t k = 1; k <= found.count; ++k) {
            Item* it = nullptr;
            // The array stores the pointers as raw bytes and counts from 1, so each is copied out
            // into a typed pointer.
            std::memcpy(&it, found.get(k), sizeof it);
            const ItemInfo* info = it ? it->info() : nullptr;
            const ZooCell* c = it ? park->cell(it->x, it->y) : nullptr;
            if (info && c && info->item_type == bear_fishing_spot_type && c->cage_id() == own) spots.push_back(it);
        }
        // The array can be freed here because the matching item pointers have already been copied
        // into spots.
        found.free();
        if (spots.empty()) {
            notify_task(0);
            break;
        }
        // The draw runs from 1 to the number of spots, and the -1 turns it into an index. The
        // empty list has to be ruled out first.
        const Item& spot = *spots[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(spots.size())) - 1)];
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(spot.x), static_cast<uint16_t>(spot.y), 0, 0, -1, 0, 0,
                  order_no_height);
        break;
    }
    case bear_fish_first + 2: play_in_place("ORDER_BEAR_FISHING", 0, -1); break;
    case bear_fish_first + 3: carry_away(20, 0); break;
    case bear_fish_first + 4: eat_carried(); break;
    default: break;
    }
}

void UBear::fish_spot_finished(int16_t result) {
    const uint32_t first = bear_fish_first, last = first + 5;
    if (result == 0) {
        // Unlike the meal of picked-up food, a failed carry here goes straight to the last state,
        // without eating on the spot.
        if (task.state > first && task.state < last) task.state = last;
        return;
    }
    if (task.state == last) end_task(1);
    else if (task.state >= first) ++task.state;
}

void UBear::release_and_detach_end() {
    release_interact_points();
    detach_props(true);
    // Whatever stopped the meal, the bear no longer carries it.
    carrying_food = 0;
}
