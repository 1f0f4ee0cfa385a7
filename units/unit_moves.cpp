// The data orders' step events.
#include "data/order_res.h"
#include "units/unit.h"

void Unit::on_sub_order_start(Order& order, const SubOrderDef& sub) {
    action_start_ms = order.sub_order_start_ms;
    action_mapping = order.mapping;
    // Loop and blend bits are both cleared first, so a loop left by the step before ends here
    // unless this one loops too; the other flags stay.
    flags = static_cast<uint8_t>((flags & ~(flag_loop_action | flag_blend_mask)) |
                                 ((sub.flags & sub_order_looping) ? flag_loop_action : 0));
}

void Unit::on_sub_order_done(Order&, const SubOrderDef&) {}

int Unit::advance_sub_order(Order&, const SubOrderDef&) { return 1; }

int Unit::order_start_test(Order&) { return 0; }
