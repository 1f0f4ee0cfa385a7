// The items a unit uses: the interaction points it reserves, the props it carries and the item it goes
// inside.
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/unit.h"
#include "units/walking/move_area.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/park/zoo_item_services.h"
#include "world/regions/tank.h"
#include "world/unit_panels_side.h"

#include <strings.h>

namespace {

constexpr int16_t items_leave_radius = 5;
constexpr int items_seats_in_row = 12;

// An animal theatre's audience counts in the firm's ratings: they are computed again when a unit goes in
// or out.
void items_mark_theatre_ratings(const Unit& unit, const Item& item) {
    const ItemInfo* info = item.info();
    if (!info || info->item_type != item_type_animal_theater) return;
    if (const Zoo* zoo = unit.zoo())
        if (ZooFirm* f = grid_of(zoo)->firm()) f->state |= ZooFirm::state_ratings_changed;
}

bool items_is_seating(const Item& item) {
    const ItemInfo* info = item.info();
    return info && (info->item_type == item_type_seal_show || info->item_type == item_type_walrus_show);
}

} // namespace

// Inside an item

bool Unit::take_seat(Item& item) {
    // Returns true without a seat for an item that has no seating or a unit with no visitor step
    // state, so enter_item goes on; false means that every seat is taken.
    VisitorStepState v;
    if (!items_is_seating(item) || !visitor_step_state(v)) return true;
    int free_seats = 0;
    for (uint8_t taken : item.seats) free_seats += taken ? 0 : 1;
    if (!free_seats) return false;
    int s = 0;
    // Draws until it hits an empty seat; the count above has shown there is one, without which
    // this would never end.
    do s = static_cast<int>(misc.random(Item::seat_count));
    while (item.seats[s]);
    const int row = s / items_seats_in_row + 1;
    // The first eleven seats of a row get columns 1 to 11 and the last gets column 0: seat 11 is
    // row 1, column 0, and seat 12 is row 2, column 1.
    const int column = (s + 1) % items_seats_in_row;
    const ItemInfo& info = *item.info();
    const float a = info.item_type == item_type_seal_show ? 4.0f : 5.0f;
    // Columns from 6 on shift by five more cells: in the seal show column 5 lies at 9.5 and column
    // 6 at 15.5.
    const float su = a + static_cast<float>(column) + 0.5f + (column >= 6 ? 5.0f : 0.0f);
    const float sv = 2.0f + static_cast<float>(row - 1) * 1.5f + 0.5f;
    const float w = info.get_width(item.orientation), h = info.get_height(item.orientation);
    const float x1 = item.x, y1 = item.y;
    float sx = x, sz = z;
    // su runs along a row and sv across the rows, both in cells; the cases swap or mirror them
    // within the footprint, and 32 turns cells into world units.
    switch (item.orientation) {
    case 0: sx = (x1 + su) * 32.0f, sz = (y1 + sv) * 32.0f; break;
    case 2: sx = (x1 + w - sv) * 32.0f, sz = (y1 + su) * 32.0f; break;
    case 4: sx = (x1 + w - su) * 32.0f, sz = (y1 + h - sv) * 32.0f; break;
    case 6: sx = (x1 + sv) * 32.0f, sz = (y1 + h - su) * 32.0f; break;
    default: break;
    }
    item.seats[s] = 1;
    v.seat = static_cast<int16_t>(s);
    v.seat_x = static_cast<int16_t>(sx);
    v.seat_z = static_cast<int16_t>(sz);
    // Row 1 sits at item.z + 242 and each further row 36 lower, so row 2 is at item.z + 206.
    v.seat_height = static_cast<int16_t>(item.z + 274.0f - 36.0f * static_cast<float>(row - 1) - 32.0f);
    set_visitor_step_state(v);
    return true;
}

void Unit::free_seat(Item& item) {
    VisitorStepState v;
    if (!items_is_seating(item) || !visitor_step_state(v)) return;
    if (v.seat >= 0 && v.seat < Item::seat_count) item.seats[v.seat] = 0;
    v.seat = v.seat_x = v.seat_z = v.seat_height = 0;
    set_visitor_step_state(v);
}

// The seat comes first because it alone can refuse: a full show returns false before the unit is
// listed inside or leaves the scene.
bool Unit::enter_item(Item& item) {
    if (!take_seat(item)) return false;
    item.add_inside(static_cast<uint16_t>(id));
    inside_item = item.id;
    if (is_animal())
        if (Tank* t = get_tank(-1, -1)) t->remove_animal(static_cast<uint16_t>(id));
    clear_occupancy();
    remove_from_scene(true);
    if (is_animal()) {
        unit_panels_side().animal_moved(static_cast<uint16_t>(id));
        items_mark_theatre_ratings(*this, item);
    }
    return true;
}

bool Unit::enter_item_by_id(uint32_t item) {
    Item* it = item ? item_array.item(item) : nullptr;
    return it && enter_item(*it);
}

// The destination is settled before anything else changes, so a false return leaves the unit
// inside and in its seat.
bool Unit::leave_item(int16_t to_x, int16_t to_z) {
    if (!inside_item) return false;
    MoveArea area(*this);
    area.random = 0;
    area.radius = items_leave_radius;
    area.strict = 1;
    area.cage = -1;
    int16_t dx = to_x, dz = to_z;
    // A negative coordinate asks for a search, in up to three passes: radius 5 with the unit's
    // cage, then the cage with centre and radius unset, then the cage unset too.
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
    Item* it = item_array.item(inside_item);
    if (it) {
        free_seat(*it);
        it->remove_inside(static_cast<uint16_t>(id));
    }
    inside_item = 0;
    set_cell_position(dx, dz);
    // A heading has 256 steps, so 128 is a half turn, and the cast wraps the sum: 200 becomes 72.
    heading.set_heading(static_cast<uint8_t>(heading.get_heading() + 128));
    clear_thought_bubble();
    if (it) items_mark_theatre_ratings(*this, *it);
    return true;
}
