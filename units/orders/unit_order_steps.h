#pragma once
// The steps the built-in orders are written in, and the orders' start and process operations that the
// order table names (units/orders/unit_orders_basic.cpp, units/orders/unit_orders_rest.cpp,
// units/orders/unit_orders_staff.cpp, units/orders/unit_orders_visitor.cpp).
#include <cstdint>

class Unit;
struct UnitOrder;

// The running order of the unit (the first of its queue).
UnitOrder& running_unit_order(Unit& u);
// Plays an action where the unit stands: {action, 0, 0, -999, 0}, no push, looping, the mapping's blend.
void order_apply(Unit& u, uint16_t action);
// Turns toward octant o (taken modulo 8 on the heading: -1 is octant 7).
void order_face(Unit& u, int octant);
// A turn made inside a walk goes on with the walk.
void order_resume(Unit& u);
// Whether the time since the order's start is past the duration (a negative one never passes).
bool order_time_over(const UnitOrder& order, uint16_t duration);
// The item of the unit's first reserved interaction point, 0 when it holds none.
uint32_t order_reserved_item(const Unit& u);
bool is_turn_action(uint16_t kind);
// Carries a prop of a random record of the item type at the slots (nothing when the catalogue has none).
void order_attach_prop_of_type(Unit& u, int item_type, uint8_t slots);

// Faces the order's octant (p5): the start of the orders on an item's interaction point.
void item_order_start(Unit& u, UnitOrder& order);

void idle_order_start(Unit& u, UnitOrder& order);
int idle_order_process(Unit& u);
void turn_order_start(Unit& u, UnitOrder& order);
int turn_order_process(Unit& u);
void move_order_start(Unit& u, UnitOrder& order);
int move_order_process(Unit& u);
void tranquilized_order_start(Unit& u, UnitOrder& order);
int tranquilized_order_process(Unit& u);
void chase_order_start(Unit& u, UnitOrder& order);
int chase_order_process(Unit& u);
void eat_order_start(Unit& u, UnitOrder& order);
int eat_order_process(Unit& u);
int ms_forward_order_process(Unit& u);

void sleep_order_start(Unit& u, UnitOrder& order);
int sleep_order_process(Unit& u);

// The staff's work: the tranquilliser gun, the car and the shots; feeding, repairs and cleaning.
void carry_gun_order_start(Unit& u, UnitOrder& order);
int carry_gun_order_process(Unit& u);
void uncarry_gun_order_start(Unit& u, UnitOrder& order);
int uncarry_gun_order_process(Unit& u);
void carry_car_order_start(Unit& u, UnitOrder& order);
int carry_car_order_process(Unit& u);
void uncarry_car_order_start(Unit& u, UnitOrder& order);
int uncarry_car_order_process(Unit& u);
void tranquilize_order_start(Unit& u, UnitOrder& order);
int tranquilize_order_process(Unit& u);
void add_food_order_start(Unit& u, UnitOrder& order);
int add_food_order_process(Unit& u);
int add_food_to_shelter_order_process(Unit& u);
void repair_order_start(Unit& u, UnitOrder& order);
int repair_order_process(Unit& u);
// The broom's start, shared by the sweeping orders.
void sweep_order_start(Unit& u, UnitOrder& order);
int pick_up_droppings_order_process(Unit& u);
int wash_rubbish_order_process(Unit& u);
int wash_road_order_process(Unit& u);
void pick_up_rubbish_order_start(Unit& u, UnitOrder& order);
int pick_up_rubbish_order_process(Unit& u);

// The visitors' sitting, watching an animal and stealing.
int visitor_sit_order_process(Unit& u);
void see_animal_order_start(Unit& u, UnitOrder& order);
int see_animal_order_process(Unit& u);
int visitor_steal_order_process(Unit& u);
// Where a thief that stepped to (x, z) runs for: 10 cells on along an axis octant (a diagonal one stays),
// kept on a map of width × depth cells.
void thief_flee_centre(int width, int depth, int x, int z, int octant, int16_t& out_x, int16_t& out_z);

// The lie-down and sit orders, by their place in the family (0 lion .. 6 Komodo dragon).
enum LieOrder : int { lie_lion, lie_tiger, lie_hippo, lie_gorilla, lie_deer, lie_camel, lie_kdragon };
void lie_order_start(Unit& u, int which);
int lie_order_process(Unit& u, int which);
template <int Which>
void lie_order_start_of(Unit& u, UnitOrder&) {
    lie_order_start(u, Which);
}
template <int Which>
int lie_order_process_of(Unit& u) {
    return lie_order_process(u, Which);
}

// The resting-on-item orders, by their place in the family (cat rocks and the sun rock, then the Komodo
// dragon's rocks and log).
enum RestOrder : int {
    rest_lion,
    rest_leopard,
    rest_puma,
    rest_cheetah,
    rest_panther,
    rest_hippo,
    rest_kdragon_head,
    rest_kdragon_rock,
    rest_kdragon_sb_rock,
    rest_kdragon_log,
};
int rest_order_process(Unit& u, int which);
template <int Which>
int rest_order_process_of(Unit& u) {
    return rest_order_process(u, Which);
}
