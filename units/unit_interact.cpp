#include "data/item_res.h"
#include "engine/misc.h"
#include "units/move_area.h"
#include "units/unit.h"
#include "world/items/item.h"
#include "world/items/item_array.h"

#include <strings.h>

namespace {

constexpr int interact_max_candidates = 20;

} // namespace

bool Unit::find_interact_point(const Item& item, int16_t* group, int16_t* point, const char* name) const {
    const ItemInfo* info = item.info();
    if (!info || !name) return false;
    struct Candidate {
        int16_t group, point;
    } found[interact_max_candidates];
    int count = 0;
    const int groups = std::min<int>(info->group_count, ItemInfo::max_groups);
    for (int g = 1; g <= groups && count < interact_max_candidates; ++g) {
        if (item.occupant(g) != 0) continue;
        const InteractGroup& list = info->groups[g - 1];
        for (int p = 1; p <= list.count && count < interact_max_candidates; ++p) {
            const InteractPoint& ip = list.points[p - 1];
            if (ip.size == size && strcasecmp(ip.name, name) == 0)
                found[count++] = {static_cast<int16_t>(g), static_cast<int16_t>(p)};
        }
    }
    if (count == 0) return false;
    const Candidate& c = found[misc.random(count)];
    if (group) *group = c.group;
    if (point) *point = c.point;
    return true;
}

bool Unit::reserve_interact_point(Item& item, int group, int point) {
    if (reservation_count >= max_reservations || !item.set_occupant(group, static_cast<uint16_t>(id), true))
        return false;
    reservations[reservation_count++] = {item.id, static_cast<uint16_t>(group), static_cast<uint16_t>(point)};
    return true;
}

void Unit::release_interact_point(Item& item) {
    for (int16_t k = reservation_count; k-- > 0;) {
        if (reservations[k].item != item.id) continue;
        if (item.occupant(reservations[k].group) == static_cast<uint16_t>(id))
            item.set_occupant(reservations[k].group, static_cast<uint16_t>(id), false);
        for (int16_t j = k + 1; j < reservation_count; ++j) reservations[j - 1] = reservations[j];
        reservations[--reservation_count] = InteractReservation();
        return;
    }
}

// An entry whose item is gone has nothing left to free and is dropped.
void Unit::release_interact_points() {
    while (reservation_count > 0) {
        const uint32_t item_id = reservations[reservation_count - 1].item;
        Item* it = item_id ? item_array.item(item_id) : nullptr;
        if (it) release_interact_point(*it);
        else reservations[--reservation_count] = InteractReservation();
    }
}

void Unit::enter_item(Item& item) {
    item.add_inside(static_cast<uint16_t>(id));
    inside_item = item.id;
    clear_occupancy();
    remove_from_scene(true);
}

bool Unit::leave_item(int to_x, int to_z) {
    Item* item = inside_item ? item_array.item(inside_item) : nullptr;
    if (!inside_item) return false;
    MoveArea area(*this);
    area.random = 0;
    area.radius = 5;
    area.strict = 1;
    area.cage = -1;
    int16_t dx = static_cast<int16_t>(to_x), dz = static_cast<int16_t>(to_z);
    if (to_x < 0 || to_z < 0) {
        area.cage = static_cast<int16_t>(cell_cage_id());
        bool found = pick_wander_destination(dx, dz, &area, false, false);
        if (!found) {
            area.centre_x = area.centre_y = -1;
            area.radius = 0;
            found = pick_wander_destination(dx, dz, &area, false, false);
        }
        if (!found) {
            area.cage = -1;
            found = pick_wander_destination(dx, dz, &area, false, false);
        }
        if (!found) return false;
    }
    if (!is_valid_destination(dx, dz, area, false, false)) return false;
    if (item) item->remove_inside(static_cast<uint16_t>(id));
    inside_item = 0;
    set_cell_position(dx, dz);
    heading.set_heading(static_cast<uint8_t>(heading.heading + 128));
    return true;
}

void Unit::detach_props_of_type(int item_type) {
    for (int k = prop_count - 1; k >= 0; --k) {
        const Item* it = item_array.item(props[k].item);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (!info || info->item_type != item_type) continue;
        item_array.remove(props[k].item);
        for (int j = k; j + 1 < prop_count; ++j) props[j] = props[j + 1];
        props[--prop_count] = AttachedProp();
    }
}
