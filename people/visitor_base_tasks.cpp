// What the generic tasks, the rides and the orders of the unit base ask of a visitor.
#include "people/visitor.h"

#include "world/items/item.h"

void UVisitor::set_chase_marks(bool on) {
    if (on) visitor_flags |= flag_running_from_shot;
    else visitor_flags &= static_cast<uint8_t>(~flag_running_from_shot);
}

void UVisitor::record_opinion(int kind) { opinion_list.record_opinion(kind, opinion_side, nullptr); }

void UVisitor::log_ride(const TaskRecord& record, Item& item) {
    const int16_t position = log_activity(record, static_cast<uint16_t>(item.id), item.display_name(), nullptr);
    set_log_value(position, enjoy(&item, 0));
}

void UVisitor::set_fleeing(bool on) {
    if (on) visitor_flags |= flag_stealing;
    else visitor_flags &= static_cast<uint8_t>(~flag_stealing);
}
