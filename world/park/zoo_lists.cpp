// The zoo's item and unit lists read by position: the k-th item of a kind, the k-th unit of a kind.
#include "world/animal_side.h"
#include "world/human_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/unit_side.h"
#include "world/visitor_side.h"

namespace {

// Turns a position in one of the zoo's id lists into the object behind the id stored there. Item
// getters go through item_in to item_array, and unit getters go through unit_id_in to the unit,
// human, animal or visitor side. Positions count from 1, and an id of 0 means nothing is there, so
// the getters answer null for it. The visitor surplus is worked out from the same visitor list,
// and the two avatar getters start from avatar_unit_id instead of a list.
Item* item_in(const DynArray& list, int32_t k) {
    const uint32_t id = list.id_at(k);
    return id ? item_array.item(id) : nullptr;
}

// Unit ids are 16 bits wide, so the list value is cut to its low half before a side is asked; 0
// still means no unit.
uint16_t unit_id_in(const DynArray& list, int32_t k) { return static_cast<uint16_t>(list.id_at(k)); }

// The task of a visitor on its way out of the park (the catalogue's UNIT_TASK_VISITOR_LEAVE_ZOO).
constexpr uint32_t visitor_leave_zoo_task = 462;

} // namespace

Item* ZooGrid::type66_item(int32_t k) const { return item_in(id_lists[list_items_66], k); }

BoatLake* ZooGrid::boat_lake(int32_t k) const {
    Item* it = item_in(id_lists[list_boat_lakes], k);
    return it ? it->as_boat_lake() : nullptr;
}

WaterAttraction* ZooGrid::item_group258(int32_t k) const {
    Item* it = item_in(id_lists[list_water_attractions], k);
    return it ? it->as_water_attraction() : nullptr;
}

ExhibitMarker* ZooGrid::item52(int32_t k) const {
    Item* it = item_in(id_lists[list_exhibit_markers], k);
    return it ? it->as_exhibit_marker() : nullptr;
}

FenceDoor* ZooGrid::fence_door(int32_t k) const {
    Item* it = item_in(id_lists[list_fence_doors], k);
    return it ? it->as_fence_door() : nullptr;
}

TankStair* ZooGrid::item208(int32_t k) const {
    Item* it = item_in(id_lists[list_tank_stairs], k);
    return it ? it->as_tank_stair() : nullptr;
}

Item* ZooGrid::animal_use_item(int32_t k) const { return item_in(id_lists[list_animal_use_items], k); }
Item* ZooGrid::type117_item(int32_t k) const { return item_in(id_lists[list_items_117], k); }
Item* ZooGrid::type61_item(int32_t k) const { return item_in(id_lists[list_items_61], k); }

Shop* ZooGrid::shop(int32_t k) const {
    Item* it = item_in(id_lists[list_shops], k);
    return it ? it->as_shop() : nullptr;
}

Item* ZooGrid::type108_item(int32_t k) const { return item_in(id_lists[list_items_108], k); }

TrainStation* ZooGrid::train_station(int32_t k) const {
    Item* it = item_in(id_lists[list_train_stations], k);
    return it ? it->as_train_station() : nullptr;
}

Item* ZooGrid::fence(int32_t k) const { return item_in(id_lists[list_fences], k); }
Item* ZooGrid::class41_item(int32_t k) const { return item_in(id_lists[list_tank_pieces], k); }

// Reads list_walkable_items, so an item has to be entered in that list to be found here.
WalkableItem* ZooGrid::water_item(int32_t k) const {
    Item* it = item_in(id_lists[list_walkable_items], k);
    return it ? it->as_walkable_item() : nullptr;
}

UnitBody* ZooGrid::unit(int16_t k) const {
    const uint16_t id = unit_id_in(id_lists[list_units], k);
    return id ? unit_side().get(id) : nullptr;
}

UStaff* ZooGrid::staff_member(int16_t k) const {
    const uint16_t id = unit_id_in(id_lists[list_staff], k);
    return id ? human_side().staff(id) : nullptr;
}

UAnimal* ZooGrid::animal(int16_t k) const {
    const uint16_t id = unit_id_in(id_lists[list_animals], k);
    return id ? animal_side().animal(id) : nullptr;
}

UVisitor* ZooGrid::visitor(int16_t k) const {
    const DynArray& list = id_lists[list_visitors];
    // A position past the end answers null before the list is read; k equal to the count is still
    // the last valid entry.
    if (k > static_cast<int16_t>(list.count)) return nullptr;
    const uint16_t id = unit_id_in(list, k);
    return id ? visitor_side().visitor(id) : nullptr;
}

// Visitors above the target, less those already leaving. With 120 visitors, a target of 100 and 15
// counted as leaving, the answer is 5; at or below the target it is 0.
int32_t Zoo::too_many_visitors() const {
    if (visitor_count < visitor_target) return 0;
    const int32_t surplus = visitor_count - visitor_target;
    const DynArray& list = id_lists[list_visitors];
    int32_t leaving = 0;
    for (int32_t k = static_cast<int32_t>(list.count); k >= 1; --k) {
        const uint16_t id = unit_id_in(list, k);
        UnitBody* unit = id ? unit_side().get(id) : nullptr;
        if (!unit) continue;
        // A visitor alone leads itself.
        UnitBody* leader = visitor_side().group_leader(unit);
        // Members led by someone else are passed over, so a departing group of four adds 1 to
        // leaving, through its leader.
        if (leader && leader != unit) continue;
        if (unit->current_task() == visitor_leave_zoo_task) ++leaving;
        // Stops as soon as the departures cover the surplus, which also keeps the result from
        // going negative.
        if (surplus - leaving <= 0) return 0;
    }
    return surplus - leaving;
}

UZooKeeper* ZooGrid::player_keeper() const {
    // An avatar_unit_id of 0 means there is no avatar unit to look up.
    return avatar_unit_id ? human_side().player_keeper(avatar_unit_id) : nullptr;
}

UMarineSpec* ZooGrid::player_marine_specialist() const {
    return avatar_unit_id ? human_side().player_marine_specialist(avatar_unit_id) : nullptr;
}
