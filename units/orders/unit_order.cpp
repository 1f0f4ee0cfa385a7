// The order layer of a unit: the queue of three orders, setting and starting orders, the running order's
// tick and its report to the task, the room some orders reserve in front of the unit and the collision box
// others ask for.
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "render3d/scene/actor.h"
#include "units/orders/unit_order_table.h"
#include "units/unit.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float max_step = 31.0f;    // one cell less one unit a tick
constexpr float height_slack = 5.0f; // a queued order's height test
constexpr uint8_t room_cell = 5;     // occupancy kind of a reserved cell
constexpr float blend_fixed_ms = 500.0f;

// Null both for a built-in entry and for a data entry without a definition, so callers need a
// single null test.
const OrderDef* data_definition(const OrderQueueEntry& e) {
    return e.kind == OrderQueueEntry::data_order ? e.order.definition : nullptr;
}

// The room in front of a unit: the cells from (x1, z1) to (x2, z2).
struct RoomRect {
    int x1, z1, x2, z2;
};

// W cells across and L along the facing octant (0, 2, 4 or 6) of a footprint of `size` at (cx, cz).
RoomRect room_rect(int cx, int cz, int size, int octant, int w, int l) {
    // The strip is centred on the footprint by whole-cell division. With size 2 at (10, 10),
    // octant 0, w 2 and l 4, a is 0 and b is 2, giving (12, 10) to (16, 12).
    const int a = (size - w) / 2, b = (size + w) / 2;
    switch (octant) {
    case 0: return {cx + size, cz + a, cx + size + l, cz + b};
    case 4: return {cx - l, cz + a, cx, cz + b};
    case 2: return {cx + a, cz + size, cx + b, cz + size + l};
    default: return {cx + a, cz - l, cx + b, cz};
    }
}

// Both corners are included, so x1 = 12 and x2 = 16 visit five columns. Testing, reserving and
// releasing a room all go through here and so cover the same cells.
template <class F>
void each_cell(const RoomRect& r, F&& f) {
    for (int x = r.x1; x <= r.x2; ++x)
        for (int z = r.z1; z <= r.z2; ++z) f(x, z);
}

} // namespace

// Built-in order records

void UnitOrder::init() {
    // Id 1 is the idle order. set_order also calls this for data orders, so the built-in half of
    // their entry holds plain values.
    id = 1;
    item = 0;
    x = z = 0;
    para1 = 0;
    // Negative means no wanted facing: start_unit_order hands para2 to the walk only from 0 up.
    para2 = -1;
    para3 = 0;
    extra = 0;
    start_ms = app_game_time_ms;
}

void UnitOrder::set(uint32_t new_id, uint32_t new_item, uint16_t new_x, uint16_t new_z, uint16_t p1, int16_t p2,
                    uint16_t p3, uint16_t new_extra, int16_t new_value) {
    id = new_id;
    item = new_item;
    x = new_x;
    z = new_z;
    para1 = p1;
    para2 = p2;
    para3 = p3;
    extra = new_extra;
    value = new_value;
    start_ms = app_game_time_ms;
}

// The queue

bool Unit::can_interrupt_orders() const {
    // Every queued order must agree, not just the running one, and an empty queue agrees. A
    // built-in id without a table row refuses, while a data entry without a definition does not.
    for (int k = 0; k < order_count; ++k) {
        const OrderQueueEntry& e = orders[k];
        if (e.kind == OrderQueueEntry::built_in_order) {
            const UnitOrderDef* d = unit_order_table.get(e.unit_order.id);
            if (!d || !(d->flags & unit_order_interruptible)) return false;
        } else if (e.order.definition && !(e.order.definition->flags & order_can_interrupt)) {
            return false;
        }
    }
    return true;
}

// Drops the queue with all it holds on the map and on the collision box. It reports nothing to the
// task; callers do that themselves where it is due.
void Unit::clear_orders() {
    for (OrderQueueEntry& e : orders) e = OrderQueueEntry();
    order_count = 0;
    release_room();
    if (flags & flag_order_bounds) {
        restore_bounds();
        flags &= static_cast<uint8_t>(~flag_order_bounds);
    }
}

// Positions count from 1, and order_count + 1 appends. The shift runs from the back so that no
// entry is overwritten before it is copied: with two orders queued, position 1 moves [1] to [2]
// and [0] to [1]. Returns 0 when the queue is full or the position is outside it.
int Unit::insert_order(const OrderQueueEntry& entry, int position) {
    if (order_count >= max_orders || position < 1 || position > order_count + 1) return 0;
    for (int k = order_count; k >= position; --k) orders[k] = orders[k - 1];
    orders[position - 1] = entry;
    ++order_count;
    return position;
}

// Closes the gap and resets the vacated last entry. The room and the order's box are left alone;
// process_action deals with them once it knows whether another order follows.
void Unit::remove_order(int n) {
    if (n < 1 || n > order_count) return;
    for (int k = n; k < order_count; ++k) orders[k - 1] = orders[k];
    orders[--order_count] = OrderQueueEntry();
}

// A positive n asks about that one position. Otherwise every queued order must match, which an
// empty queue does trivially.
bool Unit::is_unit_order_queued(uint32_t order_id, int n) const {
    auto is = [&](const OrderQueueEntry& e) {
        return e.kind == OrderQueueEntry::built_in_order && e.unit_order.id == order_id;
    };
    if (n > 0) return n <= order_count && is(orders[n - 1]);
    return std::all_of(orders, orders + order_count, is);
}

// Takes n as is_unit_order_queued does. Case is ignored, and a null name matches no entry.
bool Unit::is_data_order_queued(const char* name, int n) const {
    auto is = [&](const OrderQueueEntry& e) {
        const OrderDef* d = data_definition(e);
        return d && name && strcasecmp(d->name, name) == 0;
    };
    if (n > 0) return n <= order_count && is(orders[n - 1]);
    return std::all_of(orders, orders + order_count, is);
}

// Setting an order

int Unit::set_order(const char* name, uint16_t order_x, uint16_t order_z, uint32_t item, uint16_t para1, int16_t para2,
                    uint16_t para3, uint16_t extra, int16_t value) {
    if (!can_interrupt_orders()) return 0;
    // The old queue goes before the name is looked up, so a null or unknown name still leaves the
    // unit without orders.
    clear_orders();
    if (!name) return 0;
    const int built_in = find_unit_order(name);
    const bool unit_first = strncasecmp(name, "UNIT", 4) == 0;
    // A UNIT name with a built-in order never looks among the data orders.
    const uint16_t data = unit_first && built_in != 0 ? 0 : order_res.find_order(name);
    const bool use_built_in = unit_first ? built_in != 0 : data == 0 && built_in != 0;
    if (!use_built_in && !data) return 0;

    OrderQueueEntry e;
    if (use_built_in) {
        e.kind = OrderQueueEntry::built_in_order;
        e.unit_order.set(static_cast<uint32_t>(built_in), item, order_x, order_z, para1, para2, para3, extra, value);
        // When queued_transition_first returns true the order is only appended here, and
        // process_action starts it once the one ahead of it has finished. Otherwise it starts on
        // the local entry, so a para2 changed by the start is what gets queued.
        if (!queued_transition_first(name) && start_unit_order(e.unit_order) == 0) return 0;
    } else {
        const OrderDef* def = order_res.get(data);
        e.kind = OrderQueueEntry::data_order;
        e.unit_order.init();
        e.order.set(this, def, order_x, order_z, value, item, para1, static_cast<uint16_t>(para2), para3);
        if (!queued_transition_first(name)) {
            if (def->bound_length > 0 && !(def->flags & order_is_moving)) {
                // An order that never started fails its task.
                if (!can_take_bounds(def->bound_length, def->bound_width, def->bound_depth)) {
                    report_order_result(0);
                    return 0;
                }
                // The box is changed before start() and flagged, because the flag is what makes
                // clear_orders and process_action put the normal box back.
                apply_order_bounds(def->bound_length, def->bound_width, def->bound_depth);
                flags |= flag_order_bounds;
            }
            if (e.order.start() == 0) {
                // A refused start gives the box back at once only if the queue is empty. With
                // orders queued the flag stays, and the box is restored when they are gone.
                if (order_count == 0 && (flags & flag_order_bounds)) {
                    restore_bounds();
                    flags &= static_cast<uint8_t>(~flag_order_bounds);
                }
                return 0;
            }
        }
    }
    // The pending callback becomes the current one only for an order that was accepted, and is
    // then zeroed so that the next order does not inherit it.
    cell_callback = pending_cell_callback;
    pending_cell_callback = 0;
    callback_byte = pending_callback_byte;
    pending_callback_byte = 0;
    return append_order(e);
}

// Starting built-in orders

int Unit::start_unit_order(UnitOrder& order) {
    // Returns 0 when the order cannot start, 1 when it started on the spot and 2 when the unit
    // must walk to its target first.
    UnitOrderDef* def = unit_order_table.get(order.id);
    if (!def || (!def->start && !def->process)) return 0; // an order not written yet
    walk.cancel_motion();
    const uint8_t f = def->flags;
    auto begin = [&] {
        if (def->start) def->start(*this, order);
        return 1;
    };
    if ((f & unit_order_in_place) || !(f & unit_order_approach)) return begin();

    int tx = order.x, tz = order.z;
    bool from_item = false;
    if ((f & unit_order_item_target) && order.item) {
        const Item* it = item_array.item(order.item);
        const ItemInfo* info = it ? it->info() : nullptr;
        // The first of the unit's own reservations on this item that yields an interaction point
        // replaces the order's cell, and the point's direction becomes the facing on arrival.
        for (int k = 0; info && k < reservation_count; ++k) {
            const InteractReservation& r = reservations[k];
            InteractPoint p;
            if (r.item != order.item || !info->get_interact_point(&p, r.group, r.index, it->x, it->y, it->orientation))
                continue;
            tx = p.x;
            tz = p.z;
            order.para2 = p.direction;
            from_item = true;
            break;
        }
    }
    // Cell (0, 0) stands for no target, unless it came from an interaction point.
    if (!from_item && tx == 0 && tz == 0) return begin();

    // Bit 4 of para3 lets the order start from nearby: a unit of size 2 may be 2 + 1 = 3 cells off
    // on each axis. Without it only half a world unit is tolerated.
    const float reach = (order.para3 & 4) ? static_cast<float>((size + size / 2) * zoo_cell_size) : 0.0f;
    // x and z are the unit's centre, so half the footprint is taken off to compare its corner with
    // the target cell's.
    const float edge = static_cast<float>(size * 16);
    if (std::fabs(x - edge - static_cast<float>(tx * zoo_cell_size)) <= reach + 0.5f &&
        std::fabs(z - edge - static_cast<float>(tz * zoo_cell_size)) <= reach + 0.5f)
        return begin();
    if (order.para2 >= 0) walk.arrival_octant = order.para2;
    walk.move_to(tx, tz, 1, order.value);
    // def->start has not run at this point; callers treat any non-zero result as started.
    return 2;
}

// The order's own process runs only on ticks when step_action returns 1; other results go straight
// to the caller. The count is tested again because the step may have emptied the queue. An order
// without a process is finished at that point.
int Unit::process_unit_order() {
    const int result = step_action();
    if (result != 1 || order_count == 0) return result;
    const UnitOrderDef* def = unit_order_table.get(orders[0].unit_order.id);
    return def && def->process ? def->process(*this) : 1;
}

// The tick of the queue

namespace {

// Starts the queued data order e after the one before it finished: non-zero when it started.
int start_queued_data_order(Unit& u, Order& order) {
    const OrderDef* def = order.definition;
    if (!def) return 0;
    // A height of 104 passes for an order value of 100, while 106 is refused.
    if (order.value != order_no_height && std::fabs(static_cast<float>(order.value) - u.height) > height_slack)
        return 0;
    if (def->check_width == 0 && def->check_length == 0) {
        if (def->bound_length > 0) {
            // A failure here or below needs no undoing on the spot, since process_action answers 0
            // with clear_orders, which restores the box.
            if (!u.can_take_bounds(def->bound_length, def->bound_width, def->bound_depth)) return 0;
            u.apply_order_bounds(def->bound_length, def->bound_width, def->bound_depth);
            u.flags |= Unit::flag_order_bounds;
        }
        return order.start();
    }
    if (def->bound_depth > 0) {
        u.collision_box.set_extents(def->bound_length / 2, def->bound_width / 2, def->bound_depth / 2);
        u.flags |= Unit::flag_order_bounds;
    }
    // Three cells are added to the checked length: 4 becomes 7. Both sizes are stored because
    // release_room rebuilds the rectangle from them.
    const int w = def->check_width, l = def->check_length + 3;
    u.room_width = static_cast<int16_t>(w);
    u.room_length = static_cast<int16_t>(l);
    ZooGrid* z0 = grid_of(u.zoo());
    // A room is laid out only along an axis, so a diagonal heading refuses the order.
    if (!z0 || !u.heading.is_axis()) return 0;
    const int octant = u.heading.get_octant();
    const int cx = static_cast<int>((u.x - u.size * 16) / zoo_cell_size);
    const int cz = static_cast<int>((u.z - u.size * 16) / zoo_cell_size);
    const ZooCell* own = z0->cell(cx, cz);
    const uint16_t tank = own ? own->tank_id() : 0;
    const RoomRect room = room_rect(cx, cz, u.size, octant, w, l);
    // The marking is switched on just for the test and must be switched off again before any
    // return.
    u.mark_tank_mates(true);
    bool free = true;
    each_cell(room, [&](int x, int z) {
        const ZooCell* c = z0->cell(x, z);
        if (!c || c->kind() != cell_free || c->tank_id() != tank || !u.can_stand_at(x, z, false)) free = false;
    });
    u.mark_tank_mates(false);
    if (!free) return 0;
    // The cells are reserved only after the order has started, so a refused start leaves no marks
    // on the grid.
    const int result = order.start();
    if (result == 0) return 0;
    each_cell(room, [&](int x, int z) { z0->cell(x, z)->set_kind(room_cell); });
    u.room_reserved = 1;
    // The starting cell and octant are kept because the unit moves while the order runs, and
    // release_room must find the cells reserved here.
    u.room_x = static_cast<int16_t>(cx);
    u.room_z = static_cast<int16_t>(cz);
    u.room_octant = static_cast<uint8_t>(octant);
    return result;
}

} // namespace

void Unit::release_room() {
    if (!room_reserved) return;
    room_reserved = 0;
    ZooGrid* z0 = grid_of(zoo());
    if (!z0) return;
    // Only cells that still carry the reservation are freed; one that has since taken another kind
    // keeps it.
    each_cell(room_rect(room_x, room_z, size, room_octant, room_width, room_length), [&](int cx, int cz) {
        ZooCell* c = z0->cell(cx, cz);
        if (c && c->kind() == room_cell) c->set_kind(cell_free);
    });
}

void Unit::process_action() {
    if (order_count == 0) return;
    OrderQueueEntry& first = orders[0];
    int result;
    bool reports = true;
    if (first.kind == OrderQueueEntry::data_order) {
        const OrderDef* def = first.order.definition;
        // Read before process(), which may replace the queue that `first` refers to. Built-in
        // orders always report, data orders only with this flag.
        reports = def && (def->flags & order_should_advance_state);
        result = first.order.process();
        if (def && def->check_length > 0)
            walk.walk_straight(std::min(static_cast<float>(world_frame_game_ms) * def->animation_speed, max_step));
    } else {
        result = process_unit_order();
    }
    if (order_count == 0) return; // a callback replaced or stopped the queue

    // 1 means finished and 2 failed; any other result keeps the order running. Success is reported
    // only when the last order ends, so a queue gives one report.
    if (result == 1) {
        remove_order(1);
        if (order_count > 0) {
            OrderQueueEntry& next = orders[0];
            const int started = next.kind == OrderQueueEntry::built_in_order
                                    ? start_unit_order(next.unit_order)
                                    : start_queued_data_order(*this, next.order);
            if (started == 0) {
                // The queue is emptied before the report, so an order set in answer to it is not
                // wiped out.
                clear_orders();
                if (reports) report_order_result(0);
            }
        } else {
            release_room();
            if (reports) report_order_result(1);
        }
    } else if (result == 2) {
        clear_orders();
        if (reports) report_order_result(0);
    }
    // Covers the finished queue, which does not pass through clear_orders. The count is read after
    // the report, so an order set meanwhile keeps its box.
    if ((flags & flag_order_bounds) && order_count == 0) {
        restore_bounds();
        flags &= static_cast<uint8_t>(~flag_order_bounds);
    }
}

int Unit::play_queue_animation(Actor* target) {
    if (order_count == 0) return 0;
    if (orders[0].kind == OrderQueueEntry::data_order) return orders[0].order.play_animation(target);
    if (!target) target = actor;
    if (!target) return 0;
    // Rule 0 blends over the mapping's own time, 2 switches without a blend, 3 plays nothing, and
    // otherwise the fixed 500 ms apply.
    const int rule = (flags & flag_blend_mask) >> 5;
    if (rule == 3 || !action_mapping) return 0;
    const float blend_ms = rule == 0 ? static_cast<float>(action_mapping->blend_time) : blend_fixed_ms;
    target->set_action(action_mapping->get_animation(), action_mapping->anim_name, action_start_ms,
                       (flags & flag_loop_action) ? 1u : 0u, rule == 2 ? 0u : 1u, rule == 2 ? 0.0f : blend_ms);
    return 1;
}

// Bounds

bool Unit::can_take_bounds(float length, float width, float depth) const {
    const ZooGrid* z0 = grid_of(zoo());
    if (!z0) return false;
    // On a diagonal heading the longer side is used for both axes; on an axis, length lies along
    // the way the unit faces.
    float ex = std::max(length, width), ez = ex;
    if (heading.is_axis()) {
        const bool along_x = heading.get_octant() == 0 || heading.get_octant() == 4;
        ex = along_x ? length : width;
        ez = along_x ? width : length;
    }
    // Cells to test beyond the footprint on each side. For 100 units and size 2, 131 / 32 gives 4
    // cells, 2 more than the footprint, raised to 3 and halved to 1. An exact fit gives 0, and a
    // much smaller box a negative margin that narrows the tested area.
    auto half = [&](float e) {
        int d = static_cast<int>(std::floor(static_cast<double>(static_cast<int>(e + 31.0f)) / 32.0)) - size;
        d = d <= 0 ? d - 1 : d + 1;
        return d / 2;
    };
    const int hx = half(ex), hz = half(ez);
    // The unit's own occupancy mark never refuses it.
    const bool marked = (flags & flag_footprint_marked) != 0;
    const CellRect own = CellRect::sized(cell_x, cell_z, size, size);
    for (int cx = cell_x - hx; cx <= cell_x + size - 1 + hx; ++cx)
        for (int cz = cell_z - hz; cz <= cell_z + size - 1 + hz; ++cz) {
            const ZooCell* c = z0->cell(cx, cz);
            if (!c) return false;
            const bool own_mark =
                marked && own.contains(cx, cz) && (c->kind() == cell_free_unit || c->kind() == cell_walkable_unit);
            if (c->kind() != cell_free && c->kind() != cell_walkable && !own_mark) return false;
            // Over water, half the depth must fit between the unit's height and the ground: at
            // height 100 over ground 40, a depth of 128 is refused because 2 * 60 is 120.
            if (c->water_level() != zoo_no_water_level &&
                2.0f * (height - ZooGrid::level_to_height(c->ground_level())) < depth)
                return false;
        }
    return true;
}

// Other units keep their box, although callers set the flag for them too; restore_bounds passes
// over the same kinds.
void Unit::apply_order_bounds(float length, float width, float depth) {
    if (is_animal() || (is_human() && in_water)) collision_box.set_extents(length / 2, width / 2, depth / 2);
}

void Unit::restore_bounds() {
    if (is_animal()) {
        int cells[3];
        body_cells(cells);
        // Extents are half sizes, hence 16 per cell. The 0.1 keeps the sides just short of the
        // cell border: two cells give 31.9.
        collision_box.set_extents(static_cast<float>(cells[0]) * 16 - 0.1f, static_cast<float>(cells[1]) * 16 - 0.1f,
                                  static_cast<float>(cells[2]) * 16);
    } else if (is_human() && in_water) {
        collision_box.set_extents(127.9f, 95.9f, 128.0f);
    }
}
