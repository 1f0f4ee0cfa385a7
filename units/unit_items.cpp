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
    clear_thought_bubble();
    return true;
}
