/*
 * Binds each built-in order id to its flags and its start and process operations. A constant set
 * of rows holds the defaults, and the global table works on a copy that can be changed and put
 * back with reset(). Unit::start_unit_order looks a row up to decide whether to walk first and
 * then runs its start, while Unit::process_unit_order runs its process on later ticks. Rows follow
 * the order of the name list, so both must change together. Orders of one family share code
 * through templates that fix the family member at compile time.
 */
#include "units/orders/unit_order_table.h"

#include "units/orders/unit_order_steps.h"

// Shared by all units, so a changed row affects every unit that starts or runs that order
// afterwards.
UnitOrderTable unit_order_table;

namespace {

// The unit walks to the target cell before the order starts, unless it has no target or is already
// there.
constexpr uint8_t row_a = unit_order_approach;
// Matters only together with row_a: the walk then aims at the interaction point the unit has
// reserved on the order's item, if there is one.
constexpr uint8_t row_i = unit_order_item_target;
// Without this flag Unit::set_order refuses a new order for as long as the row's order is queued.
// SLEEP lacks it, so a sleeping unit cannot be given another order that way, while IDLE gives way
// at once.
constexpr uint8_t row_n = unit_order_interruptible;

// The rows by id.
constexpr UnitOrderDef built_in_rows[unit_order_count] = {
    {row_n, idle_order_start, idle_order_process},                                          // 1 IDLE
    {row_n, turn_order_start, turn_order_process},                                          // 2 TURN
    {row_a | row_n, move_order_start, move_order_process},                                  // 3 MOVE
    {row_a, sleep_order_start, sleep_order_process},                                        // 4 SLEEP
    {row_a | row_i, sleep_order_start, sleep_order_process},                                // 5 SLEEP_ON_TREE
    {row_n, tranquilized_order_start, tranquilized_order_process},                          // 6 BEING_TRANQUILIZED
    {row_n, lie_order_start_of<lie_lion>, lie_order_process_of<lie_lion>},                  // 7 LION_LIE_DOWN
    {row_a | row_i, item_order_start, rest_order_process_of<rest_lion>},                    // 8 LION_LIE_ON_CAT_ROCK
    {row_a | row_i, item_order_start, rest_order_process_of<rest_leopard>},                 // 9
    {row_a | row_i, item_order_start, rest_order_process_of<rest_puma>},                    // 10
    {row_a | row_i, item_order_start, rest_order_process_of<rest_cheetah>},                 // 11
    {row_a | row_i, item_order_start, rest_order_process_of<rest_panther>},                 // 12
    {row_n, lie_order_start_of<lie_tiger>, lie_order_process_of<lie_tiger>},                // 13 TIGER_LIE_DOWN
    {row_n, lie_order_start_of<lie_hippo>, lie_order_process_of<lie_hippo>},                // 14 HIPPO_LIE_DOWN
    {row_a | row_i, item_order_start, rest_order_process_of<rest_hippo>},                   // 15 HIPPO_LIE_ON_SUN_ROCK
    {row_n, lie_order_start_of<lie_gorilla>, lie_order_process_of<lie_gorilla>},            // 16 GORILLA_SIT
    {row_n, chase_order_start, chase_order_process},                                        // 17 CHASING
    {row_n, chase_order_start, chase_order_process},                                        // 18 CHASED
    {row_n, add_food_order_start, add_food_order_process},                                  // 19 ADD_FOOD
    {row_a | row_i | row_n, item_order_start, add_food_to_shelter_order_process},           // 20 ADD_FOOD_TO_SHELTER
    {0, carry_gun_order_start, carry_gun_order_process},                                    // 21 CARRY_GUN
    {0, carry_car_order_start, carry_car_order_process},                                    // 22 CARRY_CAR
    {0, uncarry_gun_order_start, uncarry_gun_order_process},                                // 23 UNCARRY_GUN
    {0, uncarry_car_order_start, uncarry_car_order_process},                                // 24 UNCARRY_CAR
    {0, tranquilize_order_start, tranquilize_order_process},                                // 25 TRANQUILIZE_ANIMAL
    {row_n, sweep_order_start, pick_up_droppings_order_process},                            // 26 PICK_UP_C
    {row_n, repair_order_start, repair_order_process},                                      // 27 REPAIR_ITEM
    {row_n, pick_up_rubbish_order_start, pick_up_rubbish_order_process},                    // 28 PICK_UP_RUBBISH
    {row_n, sweep_order_start, wash_rubbish_order_process},                                 // 29 WASH_RUBBISH
    {row_n, sweep_order_start, wash_road_order_process},                                    // 30 WASH_ROAD
    {row_a | row_i | row_n, item_order_start, visitor_sit_order_process},                   // 31 VISITOR_SIT
    {row_n, see_animal_order_start, see_animal_order_process},                              // 32 SEE_ANIMAL
    {row_a | row_i | row_n, item_order_start, visitor_steal_order_process},                 // 33 VISITOR_STEAL
    {row_n, lie_order_start_of<lie_deer>, lie_order_process_of<lie_deer>},                  // 34 DEER_LIE
    {row_n, lie_order_start_of<lie_camel>, lie_order_process_of<lie_camel>},                // 35 CAMEL_LIE
    {row_n, lie_order_start_of<lie_kdragon>, lie_order_process_of<lie_kdragon>},            // 36 KDRAGON_LIE
    {row_a | row_i | row_n, item_order_start, rest_order_process_of<rest_kdragon_head>},    // 37 KDRAGON_HEAD_ON_ROCK
    {row_a | row_i | row_n, item_order_start, rest_order_process_of<rest_kdragon_rock>},    // 38 KDRAGON_CLIMB_ROCK
    {row_a | row_i | row_n, item_order_start, rest_order_process_of<rest_kdragon_sb_rock>}, // 39 KDRAGON_CLIMB_SB_ROCK
    {row_a | row_i | row_n, item_order_start, rest_order_process_of<rest_kdragon_log>}, // 40 KDRAGON_CLIMB_HOLLOW_LOG
    {row_a | row_i, eat_order_start, eat_order_process},                                // 41 EAT
    {0, item_order_start, ms_forward_order_process},                                    // 42 MS_FORWARD
};

} // namespace

// Filling the global during static initialisation works because the default rows are compile-time
// constants and exist before any constructor runs.
UnitOrderTable::UnitOrderTable() { reset(); }

// Row k belongs to id k + 1. Copying whole rows also undoes changes made through the pointers that
// get() hands out.
void UnitOrderTable::reset() {
    for (int k = 0; k < unit_order_count; ++k) rows[k] = built_in_rows[k];
}

// Compares the live rows with the defaults field by field, operations by address. Template
// instances count as different functions, so a lion row given the tiger's process is noticed.
bool UnitOrderTable::as_built() const {
    for (int k = 0; k < unit_order_count; ++k) {
        const UnitOrderDef& r = rows[k];
        const UnitOrderDef& b = built_in_rows[k];
        if (r.flags != b.flags || r.start != b.start || r.process != b.process) return false;
    }
    return true;
}
