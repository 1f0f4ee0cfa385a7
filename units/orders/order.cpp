// The data-order runtime: a unit's running ORDER.RES order steps through its sub-orders, each playing one
// animation of the unit's set until its advance rule holds.
#include "data/living/animation_res.h"
#include "data/living/order_res.h"
#include "engine/app_globals.h"
#include "render3d/scene/actor.h"
#include "units/unit.h"
#include "world/items/item_orders.h"

void Order::clear() { *this = Order(); }

// Clearing first drops the old mapping, sub-order position and start time, which the parameters do
// not cover.
void Order::set(Unit* owner, const OrderDef* def, uint16_t new_x, uint16_t new_z, int16_t new_value, uint32_t new_item,
                uint16_t p1, uint16_t p2, uint16_t p3) {
    clear();
    unit = owner;
    definition = def;
    x = new_x;
    z = new_z;
    value = new_value;
    item = new_item;
    para1 = p1;
    para2 = p2;
    para3 = p3;
}

// sub_order counts from 1, and 0 means not started: with three sub-orders, 1 to 3 give entries 0
// to 2, while 0 and 4 give nullptr.
const SubOrderDef* Order::current() const {
    if (!definition || sub_order < 1 || sub_order > definition->sub_order_count()) return nullptr;
    return &definition->sub_orders[static_cast<size_t>(sub_order - 1)];
}

// Returns 0 with nothing to run, 2 when the unit's start test stops a moving order before its
// first sub-order, 1 once that sub-order has started.
int Order::start() {
    if (!definition || !unit) return 0;
    if ((definition->flags & order_is_moving) && unit->order_start_test(*this)) return 2;
    if (definition->sub_order_count() == 0) return 0;
    start_sub_order(1);
    return 1;
}

// Returns 1 when the order is over, else 0. One call finishes at most one sub-order: the next is
// started here but first tested in the following call.
int Order::process() {
    if (!definition || definition->sub_order_count() == 0) return 1;
    if (sub_order == 0) start_sub_order(1);
    if (!process_sub_order()) return 0;
    if (sub_order >= definition->sub_order_count()) return 1;
    start_sub_order(sub_order + 1);
    return 0;
}

void Order::start_sub_order(int n) {
    sub_order = static_cast<int16_t>(n);
    sub_order_start_ms = app_game_time_ms;
    const SubOrderDef* sub = current();
    if (!sub || !unit) return;
    const int16_t group = unit->get_animation_group();
    mapping =
        group ? animation_res.find_mapping(group, sub->action, unit->get_condition(), unit->get_condition2()) : nullptr;
    unit->on_sub_order_start(*this, *sub);
    // Turned after on_sub_order_start, so that call still sees the old heading. Octants wrap: 6
    // with a turn of 3 gives 1.
    if (sub->turn != 0) unit->heading.set_octant((unit->heading.get_octant() + sub->turn) % 8);
}

bool Order::process_sub_order() {
    const SubOrderDef* sub = current();
    if (!sub || !unit) return true;
    // The 32-bit cast keeps the time right when the clock wraps: started at 4294967290 and now at
    // 4 gives 10 ms.
    const int64_t elapsed = static_cast<uint32_t>(app_game_time_ms - sub_order_start_ms);
    bool done = false;
    switch (sub_order_advance(*sub, mapping, para1, elapsed)) {
    case SubOrderAdvance::not_yet: break;
    case SubOrderAdvance::done: done = true; break;
    case SubOrderAdvance::program: done = unit->advance_sub_order(*this, *sub) != 0; break;
    case SubOrderAdvance::unknown: return true; // done at once, without the done event
    }
    if (done) unit->on_sub_order_done(*this, *sub);
    return done;
}

// The sub-order's start time is passed on, so repeated calls name the same starting moment.
int Order::play_animation(Actor* actor) {
    if (!actor && unit) actor = unit->actor;
    const SubOrderDef* sub = current();
    if (!actor || !sub || !mapping) return 0;
    actor->set_action(mapping->get_animation(), mapping->anim_name, sub_order_start_ms,
                      (sub->flags & sub_order_looping) ? 1u : 0u, 1u, static_cast<float>(mapping->blend_time));
    return 1;
}
