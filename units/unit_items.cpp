// The items a unit uses: the interaction points it reserves, the props it carries and the item it goes
// inside.
#include "data/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/move_area.h"
#include "units/unit.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <strings.h>

namespace {

constexpr int16_t items_leave_radius = 5;

} // namespace

// Interaction points

void Unit::reserve_interact_point(const Item& item, int16_t group, int16_t point) {
    if (reservation_count >= max_reservations) return;
    Item* it = item_array.item(item.id);
    if (!it) return;
    reservations[reservation_count++] = {item.id, static_cast<uint16_t>(group), static_cast<uint16_t>(point)};
    it->set_occupant(group, static_cast<uint16_t>(id), true);
}

void Unit::release_interact_point(uint32_t item) {
    for (int16_t k = reservation_count; k-- > 0;) {
        if (reservations[k].item != item) continue;
        if (Item* it = item_array.item(item); it && it->occupant(reservations[k].group) == static_cast<uint16_t>(id))
            it->set_occupant(reservations[k].group, static_cast<uint16_t>(id), false);
        for (int16_t j = k + 1; j < reservation_count; ++j) reservations[j - 1] = reservations[j];
        reservations[--reservation_count] = InteractReservation();
        return;
    }
}

void Unit::release_interact_points() {
    // An entry whose item is gone is dropped as well: nothing else would ever free its slot.
    while (reservation_count > 0) {
        const int16_t before = reservation_count;
        const uint32_t item = reservations[reservation_count - 1].item;
        release_interact_point(item);
        if (reservation_count == before) reservations[--reservation_count] = InteractReservation();
    }
}

// Props

void Unit::detach_prop(int index, bool fade) {
    if (index < 0 || index >= prop_count) return;
    if (Item* it = item_array.item(props[index].item)) {
        it->release_models(fade);
        item_array.remove(props[index].item);
    }
    for (int j = index + 1; j < prop_count; ++j) props[j - 1] = props[j];
    props[--prop_count] = AttachedProp();
}

void Unit::detach_props(bool fade) {
    while (prop_count > 0) detach_prop(prop_count - 1, fade);
}

void Unit::detach_props_of_type(int item_type, bool fade) {
    for (int k = prop_count - 1; k >= 0; --k) {
        const Item* it = item_array.item(props[k].item);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (info && info->item_type == item_type) detach_prop(k, fade);
    }
}

void Unit::detach_props_of_info(int16_t info, bool fade) {
    for (int k = prop_count - 1; k >= 0; --k) {
        const Item* it = item_array.item(props[k].item);
        if (it && it->info_index == info) detach_prop(k, fade);
    }
}

void Unit::attach_prop(int16_t info, uint8_t slot_mask, int flag) {
    if (prop_count >= max_props) return;
    const uint32_t item_id = item_array.add(zoo_index, info, 0, cell_x, cell_z);
    Item* it = item_array.item(item_id);
    if (!it) return;
    if (flag == 0) it->item_flags |= Item::flag_carried;
    else it->item_flags &= static_cast<uint8_t>(~Item::flag_carried);
    props[prop_count++] = {slot_mask, item_id};
}

// Inside an item

void Unit::enter_item(Item& item) {
    item.add_inside(static_cast<uint16_t>(id));
    inside_item = item.id;
    if (is_animal())
        if (Tank* t = get_tank(-1, -1)) t->remove_animal(static_cast<uint16_t>(id));
    clear_occupancy();
    remove_from_scene(true);
}

void Unit::enter_item_by_id(uint32_t item) {
    if (Item* it = item ? item_array.item(item) : nullptr) enter_item(*it);
}

bool Unit::leave_item(int16_t to_x, int16_t to_z) {
    if (!inside_item) return false;
    MoveArea area(*this);
    area.random = 0;
    area.radius = items_leave_radius;
    area.strict = 1;
    area.cage = -1;
    int16_t dx = to_x, dz = to_z;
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
    if (Item* it = item_array.item(inside_item)) it->remove_inside(static_cast<uint16_t>(id));
    inside_item = 0;
    set_cell_position(dx, dz);
    heading.set_heading(static_cast<uint8_t>(heading.get_heading() + 128));
    return true;
}
