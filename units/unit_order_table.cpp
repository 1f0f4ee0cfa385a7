/*
 * Holds the flags and the start and process handlers of the unit orders. The constant rows are the
 * reference; the global table works on its own copy, which the constructor fills, reset puts back
 * and as_built compares with the reference. Rows stand in id order from 1, so IDLE sits at index 0
 * and CHASING, id 17, at index 16, and a row put in between would shift those after it. Several
 * orders share handlers and differ by flags or template argument alone. Rows 19 to 33 have null
 * handlers, which must be tested for before a call.
 */
#include "units/unit_order_table.h"

#include "units/unit_order_steps.h"

// Built during static initialization. Its constructor reads the rows defined further down, which
// works because they are constexpr and so have their values before any constructor runs.
UnitOrderTable unit_order_table;

namespace {

constexpr uint8_t A = unit_order_approach;
constexpr uint8_t I = unit_order_item_target;
constexpr uint8_t N = unit_order_interruptible;

// The rows by id; the orders of the keepers, workers and visitors (19 to 33) are not written yet.
constexpr UnitOrderDef built_in_rows[unit_order_count] = {
    {N, idle_order_start, idle_order_process},                                           // 1 IDLE
    {N, turn_order_start, turn_order_process},                                           // 2 TURN
    {A | N, move_order_start, move_order_process},                                       // 3 MOVE
    {A, sleep_order_start, sleep_order_process},                                         // 4 SLEEP
    {A | I, sleep_order_start, sleep_order_process},                                     // 5 SLEEP_ON_TREE
    {N, tranquilized_order_start, tranquilized_order_process},                           // 6 BEING_TRANQUILIZED
    {N, lie_order_start_of<lie_lion>, lie_order_process_of<lie_lion>},                   // 7 LION_LIE_DOWN
    {A | I, item_order_start, rest_order_process_of<rest_lion>},                         // 8 LION_LIE_ON_CAT_ROCK
    {A | I, item_order_start, rest_order_process_of<rest_leopard>},                      // 9
    {A | I, item_order_start, rest_order_process_of<rest_puma>},                         // 10
    {A | I, item_order_start, rest_order_process_of<rest_cheetah>},                      // 11
    {A | I, item_order_start, rest_order_process_of<rest_panther>},                      // 12
    {N, lie_order_start_of<lie_tiger>, lie_order_process_of<lie_tiger>},                 // 13 TIGER_LIE_DOWN
    {N, lie_order_start_of<lie_hippo>, lie_order_process_of<lie_hippo>},                 // 14 HIPPO_LIE_DOWN
    {A | I, item_order_start, rest_order_process_of<rest_hippo>},                        // 15 HIPPO_LIE_ON_SUN_ROCK
    {N, lie_order_start_of<lie_gorilla>, lie_order_process_of<lie_gorilla>},             // 16 GORILLA_SIT
    {N, chase_order_start, chase_order_process},                                         // 17 CHASING
    {N, chase_order_start, chase_order_process},                                         // 18 CHASED
    {N, nullptr, nullptr},                                                               // 19 ADD_FOOD
    {A | I | N, nullptr, nullptr},                                                       // 20 ADD_FOOD_TO_SHELTER
    {0, nullptr, nullptr},                                                               // 21 CARRY_GUN
    {0, nullptr, nullptr},                                                               // 22 CARRY_CAR
    {0, nullptr, nullptr},                                                               // 23 UNCARRY_GUN
    {0, nullptr, nullptr},                                                               // 24 UNCARRY_CAR
    {0, nullptr, nullptr},                                                               // 25 TRANQUILIZE_ANIMAL
    {N, nullptr, nullptr},                                                               // 26 PICK_UP_C
    {N, nullptr, nullptr},                                                               // 27 REPAIR_ITEM
    {N, nullptr, nullptr},                                                               // 28 PICK_UP_RUBBISH
    {N, nullptr, nullptr},                                                               // 29 WASH_RUBBISH
    {N, nullptr, nullptr},                                                               // 30 WASH_ROAD
    {A | I | N, nullptr, nullptr},                                                       // 31 VISITOR_SIT
    {N, nullptr, nullptr},                                                               // 32 SEE_ANIMAL
    {A | I | N, nullptr, nullptr},                                                       // 33 VISITOR_STEAL
    {N, lie_order_start_of<lie_deer>, lie_order_process_of<lie_deer>},                   // 34 DEER_LIE
    {N, lie_order_start_of<lie_camel>, lie_order_process_of<lie_camel>},                 // 35 CAMEL_LIE
    {N, lie_order_start_of<lie_kdragon>, lie_order_process_of<lie_kdragon>},             // 36 KDRAGON_LIE
    {A | I | N, item_order_start, rest_order_process_of<rest_kdragon_head>},             // 37 KDRAGON_HEAD_ON_ROCK
    {A | I | N, item_order_start, rest_order_process_of<rest_kdragon_rock>},             // 38 KDRAGON_CLIMB_ROCK
    {A | I | N, item_order_start, rest_order_process_of<rest_kdragon_sb_rock>},          // 39 KDRAGON_CLIMB_SB_ROCK
    {A | I | N, item_order_start, rest_order_process_of<rest_kdragon_log>},              // 40 KDRAGON_CLIMB_HOLLOW_LOG
    {A | I, eat_order_start, eat_order_process},                                         // 41 EAT
    {0, item_order_start, ms_forward_order_process},                                     // 42 MS_FORWARD
};

} // namespace

// Filling the rows here means a new table passes as_built at once.
UnitOrderTable::UnitOrderTable() { reset(); }

// The count bounds this loop and also sizes the constant array, so raising it without writing a
// new row still compiles and copies a default row for the last id.
void UnitOrderTable::reset() {
    // Rows are copied by value, so a later change to the table leaves the built-in row as it was
    // and another reset can undo it.
    for (int k = 0; k < unit_order_count; ++k) rows[k] = built_in_rows[k];
}

bool UnitOrderTable::as_built() const {
    for (int k = 0; k < unit_order_count; ++k) {
        const UnitOrderDef& r = rows[k];
        const UnitOrderDef& b = built_in_rows[k];
        // All three fields count: SLEEP and SLEEP_ON_TREE share their handlers and differ in
        // flags, while the lying orders share their flags and differ in handlers. CHASING and
        // CHASED are equal in all three, so swapping those two rows would go unnoticed. A field
        // added to UnitOrderDef has to be compared here too.
        if (r.flags != b.flags || r.start != b.start || r.process != b.process) return false;
    }
    return true;
}
