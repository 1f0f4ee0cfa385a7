// The steps every built-in order is written in, and the basic orders: standing, turning, walking to a
// cell, being tranquillised, chasing and fleeing, eating and the marine specialist's forward swim.
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_steps.h"
#include "units/unit.h"
#include "units/walking/move_area.h"

// Shared steps

UnitOrder& running_unit_order(Unit& u) { return u.orders[0].unit_order; }

void order_apply(Unit& u, uint16_t action) {
    ActionRecord r;
    r.set(action, 0, 0, 0, order_no_height);
    u.apply_action(r, 0, 1, 0);
}

void order_face(Unit& u, int octant) {
    Direction d;
    d.set_octant(octant);
    u.walk.turn_to(d);
}

void order_resume(Unit& u) { u.walk.move_to(u.action.x, u.action.z, 0, order_no_height); }

bool order_time_over(const UnitOrder& order, uint16_t duration) {
    const uint32_t elapsed = app_game_time_ms - order.start_ms;
    return elapsed > static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(duration)));
}

uint32_t order_reserved_item(const Unit& u) { return u.reservation_count > 0 ? u.reservations[0].item : 0; }

void order_attach_prop_of_type(Unit& u, int item_type, uint8_t slots) {
    if (const ItemInfo* info = item_res.random_item_info(item_type)) u.attach_prop(info->index, slots, 0);
}

bool is_turn_action(uint16_t kind) { return kind == action_kind::turn_left || kind == action_kind::turn_right; }

void item_order_start(Unit& u, UnitOrder& order) { order_face(u, order.para2); }

// Standing and turning

void idle_order_start(Unit& u, UnitOrder&) { u.go_idle(); }

int idle_order_process(Unit&) { return 1; }

void turn_order_start(Unit& u, UnitOrder& order) { order_face(u, order.para1 & 0xFF); }

int turn_order_process(Unit& u) {
    if (is_turn_action(u.action.kind)) u.go_idle();
    return 1;
}

// Walking to a cell

namespace {

// Turns to the order's octant unless the unit already faces it; true when it went idle instead.
bool move_order_settle(Unit& u, const UnitOrder& order) {
    if (order.para2 >= 0) {
        Direction d;
        d.set_octant(order.para2);
        if (u.heading.heading != d.heading) {
            u.walk.turn_to(d);
            return false;
        }
    }
    u.go_idle();
    return true;
}

} // namespace

void move_order_start(Unit& u, UnitOrder& order) { move_order_settle(u, order); }

int move_order_process(Unit& u) {
    switch (u.action.kind) {
    case action_kind::idle:
    case action_kind::walk:
    case action_kind::wait: return move_order_settle(u, running_unit_order(u)) ? 1 : 0;
    case action_kind::turn_left:
    case action_kind::turn_right:
    case action_kind::u_turn:
        if (u.walk.goal_count == 0) {
            u.go_idle();
            return 1;
        }
        if (u.action.kind == action_kind::u_turn || u.walk.route.curve_index == -1) u.walk.route.curve_index = 0;
        u.walk.move_to(u.action.x, u.action.z, 0, u.action.height);
        return 0;
    case action_kind::jet: {
        const UnitGoal* bottom = u.walk.goal(1);
        if (!bottom) {
            u.go_idle();
            return 1;
        }
        u.walk.move_to(bottom->x, bottom->z, 0, order_no_height);
        return 0;
    }
    default: return 1;
    }
}

// Being tranquillised

void tranquilized_order_start(Unit& u, UnitOrder&) { order_apply(u, action_kind::die); }

int tranquilized_order_process(Unit& u) {
    if (u.action.kind == action_kind::die) u.go_idle();
    return 1;
}

// Chasing and fleeing: the walk's step follows the other unit (UnitWalk::chase_step).

void chase_order_start(Unit& u, UnitOrder&) { u.walk.move_to(0, 0, 0, order_no_height); }

int chase_order_process(Unit& u) {
    if (!is_turn_action(u.action.kind)) return 1;
    u.walk.move_to(0, 0, 0, order_no_height);
    return 0;
}

// Eating: a swimmer swims to a place of its tank with its mouth open; any other unit stays at the food
// until its task takes the order away.

namespace {

// A swimmer's swim to a drawn place; true when it set out.
bool eat_order_swim(Unit& u) {
    if (!u.in_water) return false;
    MoveArea area(u);
    area.centre_x = -1;
    area.centre_y = -1;
    int16_t x = 0, z = 0;
    if (!u.pick_wander_destination(x, z, &area, true, false)) return false;
    u.walk.cancel_motion();
    u.speed = u.walk.walk_distance(1);
    ActionRecord eat;
    eat.set(action_kind::eat_eat, static_cast<uint16_t>(x), static_cast<uint16_t>(z), 0, order_no_height);
    u.apply_action(eat, 1, 1, 0);
    return true;
}

} // namespace

void eat_order_start(Unit& u, UnitOrder&) {
    if (!eat_order_swim(u)) u.go_idle();
}

int eat_order_process(Unit& u) {
    switch (u.action.kind) {
    case action_kind::idle:
    case action_kind::walk:
        // A swimmer's meal (option bit 1) ends where the water grows too shallow to swim in: nothing else
        // would end it, and the animal would stay there hungry for good.
        if (!u.in_water) return running_unit_order(u).para3 & 1 ? 1 : 0;
        if (eat_order_swim(u)) return 0;
        u.go_idle();
        return 1;
    case action_kind::turn_left:
    case action_kind::turn_right: {
        const UnitGoal* bottom = u.walk.goal(1);
        if (!bottom) {
            u.go_idle();
            return 1;
        }
        u.speed = u.walk.walk_distance(1);
        ActionRecord go;
        go.set(u.in_water ? action_kind::eat_eat : action_kind::walk, static_cast<uint16_t>(bottom->x),
               static_cast<uint16_t>(bottom->z), 0, bottom->height);
        u.apply_action(go, 0, 1, 0);
        return 0;
    }
    case action_kind::eat_eat:
        u.speed = u.walk.walk_distance(1);
        u.go_idle();
        return 1;
    default: return 1;
    }
}

// The marine specialist's forward swim: the MS_FORWARD action's step moves it.

int ms_forward_order_process(Unit& u) {
    switch (u.action.kind) {
    case action_kind::idle:
    case action_kind::turn_left:
    case action_kind::turn_right: order_apply(u, action_kind::ms_forward); return 0;
    case action_kind::ms_forward: u.go_idle(); return 1;
    default: return 0;
    }
}
