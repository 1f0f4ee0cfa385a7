/*
 * Translates between the names of the built-in orders and their ids through one fixed list. An id
 * is the list position plus one, which leaves 0 free to mean no such order. Both directions read
 * the same list, so they cannot disagree.
 */
#include "units/orders/unit_order_names.h"

#include "data/living/order_desc_res.h"

#include <strings.h>

#include <iterator>

namespace {

// The sequence must match the rows of the order table, which are indexed by the same ids; moving a
// name here would give it another order's behaviour.
const char* const names[] = {
    "UNIT_ORDER_IDLE",
    "UNIT_ORDER_TURN",
    "UNIT_ORDER_MOVE",
    "UNIT_ORDER_SLEEP",
    "UNIT_ORDER_SLEEP_ON_TREE",
    "UNIT_ORDER_BEING_TRANQUILIZED",
    "UNIT_ORDER_LION_LIE_DOWN",
    "UNIT_ORDER_LION_LIE_ON_CAT_ROCK",
    "UNIT_ORDER_LEOPARD_LIE_ON_CAT_ROCK",
    "UNIT_ORDER_PUMA_LIE_ON_CAT_ROCK",
    "UNIT_ORDER_CHEETAH_LIE_ON_CAT_ROCK",
    "UNIT_ORDER_PANTHER_LIE_ON_CAT_ROCK",
    "UNIT_ORDER_TIGER_LIE_DOWN",
    "UNIT_ORDER_HIPPO_LIE_DOWN",
    "UNIT_ORDER_HIPPO_LIE_ON_SUN_ROCK",
    "UNIT_ORDER_GORILLA_SIT",
    "UNIT_ORDER_CHASING",
    "UNIT_ORDER_CHASED",
    "UNIT_ORDER_ADD_FOOD",
    "UNIT_ORDER_ADD_FOOD_TO_SHELTER",
    "UNIT_ORDER_CARRY_GUN",
    "UNIT_ORDER_CARRY_CAR",
    "UNIT_ORDER_UNCARRY_GUN",
    "UNIT_ORDER_UNCARRY_CAR",
    "UNIT_ORDER_TRANQUILIZE_ANIMAL",
    "UNIT_ORDER_PICK_UP_C",
    "UNIT_ORDER_REPAIR_ITEM",
    "UNIT_ORDER_PICK_UP_RUBBISH",
    "UNIT_ORDER_WASH_RUBBISH",
    "UNIT_ORDER_WASH_ROAD",
    "UNIT_ORDER_VISITOR_SIT",
    "UNIT_ORDER_SEE_ANIMAL",
    "UNIT_ORDER_VISITOR_STEAL",
    "UNIT_ORDER_DEER_LIE",
    "UNIT_ORDER_CAMEL_LIE",
    "UNIT_ORDER_KDRAGON_LIE",
    "UNIT_ORDER_KDRAGON_HEAD_ON_ROCK",
    "UNIT_ORDER_KDRAGON_CLIMB_ROCK",
    "UNIT_ORDER_KDRAGON_CLIMB_SB_ROCK",
    "UNIT_ORDER_KDRAGON_CLIMB_HOLLOW_LOG",
    "UNIT_ORDER_EAT",
    "UNIT_ORDER_MS_FORWARD",
};
// Stops the build when a name is added or dropped without changing the count.
static_assert(std::size(names) == unit_order_count);

} // namespace

// A plain scan that ignores case; a null name gives 0.
int find_unit_order(const char* name) {
    if (!name) return 0;
    for (int i = 0; i < unit_order_count; ++i)
        if (::strcasecmp(names[i], name) == 0) return i + 1;
    return 0;
}

const char* unit_order_name(int id) { return id >= 1 && id <= unit_order_count ? names[id - 1] : ""; }
