// The first versions of the movement steps and of the data orders' step events: a walk arrives at once, a
// wait lasts its duration, a turn faces its heading, and speeds come from the unit constants.
#include "data/order_res.h"
#include "engine/app_globals.h"
#include "units/action_kinds.h"
#include "units/unit.h"
#include "units/unit_constants.h"

int Unit::follow_path(float) { return 1; }

int Unit::chase_step(float) { return 1; }

int Unit::wait_step(float) { return app_game_time_ms - action_start_ms >= wait_ms ? 1 : 0; }

int Unit::walk_straight(float) { return 1; }

int Unit::pass_fence_door() { return 1; }

void Unit::move_to(int cx, int cz, int push, int16_t target_height) {
    ActionRecord walk;
    walk.set(action_kind::walk, static_cast<uint16_t>(cx), static_cast<uint16_t>(cz), 0, target_height);
    apply_action(walk, push, 1, 0);
}

float Unit::walk_distance(uint32_t ms) { return static_cast<float>(ms) * unit_walkmult * 0.001f; }

float Unit::turn_amount(uint32_t ms) { return static_cast<float>(ms) * unit_turnspee * 0.001f; }

int Unit::turn_step(int amount, int sense) {
    const int gap = static_cast<uint8_t>(sense > 0 ? action.value - heading.heading : heading.heading - action.value);
    if (gap <= amount) {
        heading.heading = static_cast<uint8_t>(action.value);
        return 1;
    }
    heading.heading = static_cast<uint8_t>(heading.heading + sense * amount);
    return 0;
}

void Unit::on_sub_order_start(Order& order, const SubOrderDef& sub) {
    action_start_ms = order.sub_order_start_ms;
    action_mapping = order.mapping;
    flags = static_cast<uint8_t>((flags & ~(flag_loop_action | flag_blend_mask)) |
                                 ((sub.flags & sub_order_looping) ? flag_loop_action : 0));
}

void Unit::on_sub_order_done(Order&, const SubOrderDef&) {}

int Unit::advance_sub_order(Order&, const SubOrderDef&) { return 1; }

int Unit::order_start_test(Order&) { return 0; }
