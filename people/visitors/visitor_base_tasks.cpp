// What the generic tasks, the rides and the orders of the unit base ask of a visitor.
#include "people/visitors/visitor.h"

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

// The order steps read and change the needs, the carried food and drink, the meal's end (which leaves the
// litter), the balloon, the seat and the umbrella.
bool UVisitor::visitor_step_state(VisitorStepState& out) const {
    out.hunger = hungry_level;
    out.thirst = thirsty_level;
    out.toilet = natural_call_level;
    out.tiredness = tired_level;
    out.bites_left = food_left;
    out.sips_left = drink_left;
    out.food_type = static_cast<int16_t>(food_type);
    out.drink_type = static_cast<int16_t>(drink_type);
    out.meal_flags = visitor_flags;
    out.meal_time = litter_time;
    out.balloon_type = has_balloon ? static_cast<int16_t>(balloon_item_type) : 0;
    out.seat = show_seat;
    out.seat_x = seat_x;
    out.seat_z = seat_z;
    out.seat_height = seat_y;
    out.umbrella = umbrella_item;
    return true;
}

void UVisitor::set_visitor_step_state(const VisitorStepState& in) {
    hungry_level = in.hunger;
    thirsty_level = in.thirst;
    natural_call_level = in.toilet;
    tired_level = in.tiredness;
    food_left = in.bites_left;
    drink_left = in.sips_left;
    food_type = static_cast<uint16_t>(in.food_type);
    drink_type = static_cast<uint16_t>(in.drink_type);
    visitor_flags = in.meal_flags;
    litter_time = in.meal_time;
    show_seat = in.seat;
    seat_x = in.seat_x;
    seat_z = in.seat_z;
    seat_y = in.seat_height;
    umbrella_item = in.umbrella;
}
