// The polar bear's tasks: lying down on ice and sliding across it, lying on its back, shaking its head and
// stealing a drink from a stand near it.
#include "animals/species/bear.h"
#include "animals/species/species_frame.h"

#include "data/park/item_res.h"
#include "engine/dyn_array.h"
#include "engine/misc.h"
#include "units/unit_game_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/shop.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t polar_walk_around = 7;
constexpr uint16_t polar_drink_stand_type = 96;
constexpr int polar_message_theft = 58;
// Measured in cells from the edges of the bear's footprint, not from its corner.
constexpr int polar_stand_reach = 20;

// Ice states.
constexpr uint32_t ice_start = 247, ice_go = 248, ice_square = 249, ice_lie = 250, ice_idle = 251,
                   ice_slide_start = 252, ice_slide = 253, ice_slide_end = 254, ice_lying = 255, ice_roll = 256,
                   ice_get_up = 257, ice_finish = 258;
// State 260, between the start and lying down, has no name of its own: it is the step that leaves
// deep water, written as back_start + 1.
constexpr uint32_t back_start = 259, back_lie = 261, back_finish = 262;
constexpr uint32_t steal_start = 264, steal_take = 265, steal_drink = 266, steal_walk = 267, steal_finish = 268;

// Whether a stand still has something to take: a shop needs a goods line; other items count as they are.
bool polar_stand_stocked(Item& it) {
    Shop* shop = it.as_shop();
    if (!shop) return true;
    for (int32_t k = 1; k <= shop->id_count(); ++k)
        if (shop->goods(k)) return true;
    return false;
}

} // namespace

// Each state either gives one order or reports at once through notify_task. A report of 0 from the
// states that check the ground sends lie_on_ice_finished to ice_finish, so the bear gives up
// instead of trying again.
void UBear::process_lie_on_ice() {
    const int s = size;
    const int x = cell_x, y = cell_z;
    switch (task.state) {
    case ice_start:
    case ice_finish: notify_task(1); break;
    case ice_go: {
        int16_t tx = 0, ty = 0;
        // The search can return -1 for a spot that is no valid destination, so the test has to be
        // "above 0" and not just "non-zero".
        if (ground_search(true, tx, ty) > 0)
            set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(tx), static_cast<uint16_t>(ty), 0, 0, -1, 0, 0,
                      order_no_height);
        else notify_task(0);
        break;
    }
    case ice_square: {
        // Clearing the lowest bit rounds the octant down to an even one, because the next state
        // handles only the four straight directions. Octant 3 becomes 2, whose exact heading is 2
        // * 32 = 64. The comparison uses heading units, but the turn order takes the octant.
        const int k = heading.get_octant() & ~1;
        if (heading.heading != k * 32)
            set_order("UNIT_ORDER_TURN", 0, 0, 0, static_cast<uint16_t>(k), -1, 0, 0, order_no_height);
        else notify_task(1);
        break;
    }
    case ice_lie: {
        // The strip the bear lies down along and the cell three ahead where it ends up.
        struct Strip {
            int x1, y1, x2, y2, ax, ay;
        };
        // For a bear of size 2 at (10, 10) facing octant 0, the strip covers x 10 to 14 and y 10
        // to 11, and the bear ends at (13, 10), filling 13 to 14. In octants 4 and 6 the strip
        // starts three cells before the bear instead.
        Strip st{};
        switch (heading.get_octant()) {
        case 0: st = {x, y, x + s + 2, y + s - 1, x + 3, y}; break;
        case 2: st = {x, y, x + s - 1, y + s + 2, x, y + 3}; break;
        case 4: st = {x - 3, y, x + s - 1, y + s - 1, x - 3, y}; break;
        case 6: st = {x, y - 3, x + s - 1, y + s - 1, x, y - 3}; break;
        default: notify_task(0); return;
        }
        // The whole strip: the bear passes over it, so a fence or a taken cell anywhere on it stops the step.
        if (!all_ice(st.x1, st.y1, st.x2, st.y2, false) || !can_stand_at(st.ax, st.ay, false) ||
            !USpecies::step_stays_home(*this, st.x1, st.y1, st.x2, st.y2)) {
            notify_task(0);
            break;
        }
        // The bear is moved to its end cell before the order plays, so the checks on ice, room and
        // the cage have to come first. After this line x and y still hold the old cell.
        set_cell_position(st.ax, st.ay);
        play_in_place("ORDER_PBEAR_LIE_ON_ICE");
        break;
    }
    case ice_idle: play_in_place("ORDER_PBEAR_LIE_ON_ICE_IDLE", static_cast<uint16_t>(task.parameter & 0xFFFF)); break;
    case ice_slide_start: play_in_place("ORDER_PBEAR_LIE_ON_ICE_SLIDE_ST"); break;
    case ice_slide: {
        // The slide starts as an ordinary wander destination within 10 cells, which is then turned
        // down unless the ice reaches all the way.
        MoveArea area(*this);
        area.tries = 20;
        area.radius = 10;
        area.strict = 1;
        int16_t dx = 0, dy = 0;
        if (!pick_wander_destination(dx, dy, &area, false, false) ||
            !all_ice(std::min<int>(x, dx), std::min<int>(y, dy), std::max<int>(x + s - 1, dx + s - 1),
                     std::max<int>(y + s - 1, dy + s - 1), true)) {
            notify_task(0);
            break;
        }
        set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(dx), static_cast<uint16_t>(dy), 0, 0, -1, 3, 0,
                  order_no_height);
        break;
    }
    case ice_slide_end: play_in_place("ORDER_PBEAR_LIE_ON_ICE_SLIDE_END"); break;
    case ice_lying:
        play_in_place("ORDER_PBEAR_LIE_ON_ICE_RIDLE", static_cast<uint16_t>(task.parameter & 0xFFFF));
        break;
    case ice_roll:
        // Only the ground under the bear is checked, as rolling keeps it on its own cells.
        if (!all_ice(x, y, x + s - 1, y + s - 1, true)) notify_task(0);
        else play_in_place("ORDER_PBEAR_LIE_ON_ICE_ROLL");
        break;
    case ice_get_up: play_in_place("ORDER_PBEAR_LIE_ON_ICE_GET_UP"); break;
    default: break;
    }
}

// Picks the next state, partly by chance, so two runs of the task can differ in length and order.
void UBear::lie_on_ice_finished(int16_t result) {
    if (result == 0) {
        if ((task.state >= ice_go && task.state <= ice_slide_end) || task.state == ice_roll || task.state == ice_get_up)
            task.state = ice_finish;
        return;
    }
    switch (task.state) {
    case ice_start:
    case ice_go:
    case ice_square:
    case ice_idle:
    // Adding one relies on the order of the constants: start, go, square and lie follow each
    // other, idle leads to the start of the slide, and the slide to its end.
    case ice_slide: ++task.state; break;
    // Half the time the bear idles first and half the time it goes straight to the slide, so the
    // idle state is optional.
    case ice_lie: task.state = misc.random_range(1, 2) == 1 ? ice_idle : ice_slide_start; break;
    // The start of a slide is followed by a real slide in half the cases. Otherwise the closing
    // pose plays where the bear is, with no search for a destination.
    case ice_slide_start: task.state = misc.random_range(1, 2) == 1 ? ice_slide : ice_slide_end; break;
    case ice_slide_end: {
        const int r = misc.random_range(1, 3);
        // One chance in three each for rolling, getting up and staying down. Staying down leads to
        // a second draw between rolling and getting up.
        task.state = r == 1 ? ice_roll : r == 2 ? ice_get_up : ice_lying;
        break;
    }
    case ice_lying: task.state = misc.random_range(1, 2) == 1 ? ice_roll : ice_get_up; break;
    case ice_roll:
    case ice_get_up: task.state = ice_finish; break;
    case ice_finish: end_task(1); break;
    default: break;
    }
}

// Deep water is left before the search for ice. Walking there and lying down are one order, which
// also carries the low 16 bits of the task's parameter.
void UBear::process_lie_on_back() {
    switch (task.state) {
    case back_start:
    case back_finish: notify_task(1); break;
    case back_start + 1: leave_deep_water(); break;
    case back_lie: {
        int16_t tx = 0, ty = 0;
        if (ground_search(true, tx, ty) > 0)
            set_order("ORDER_PBEAR_LIE_ON_ITS_BACK", static_cast<uint16_t>(tx), static_cast<uint16_t>(ty), 0,
                      static_cast<uint16_t>(task.parameter & 0xFFFF), -1, 0, 0, order_no_height);
        else notify_task(0);
        break;
    }
    default: break;
    }
}

// Returns null when there is no park or no stand qualifies. The result is looked up afresh on each
// call and not remembered.
Item* UBear::nearest_drink_stand() {
    ZooGrid* park = grid_of(zoo());
    if (!park) return nullptr;
    const int x1 = cell_x - polar_stand_reach, y1 = cell_z - polar_stand_reach;
    // The reach is counted from the far edge of the footprint: a bear of size 2 at cell 50 covers
    // 50 to 51, so the search runs from 30 to 71.
    const int x2 = cell_x + size + polar_stand_reach - 1, y2 = cell_z + size + polar_stand_reach - 1;
    DynArray found;
    found.init(sizeof(Item*), 10, 10);
    park->collect_items_in_rect(found, {x1, y1, x2, y2}, 1);
    Item* best = nullptr;
    int32_t best_gap = 0;
    for (int32_t k = found.count; k >= 1; --k) {
        Item* it = nullptr;
        std::memcpy(&it, found.get(k), sizeof it);
        const ItemInfo* info = it ? it->info() : nullptr;
        // The stand must be of the right type, damaged below 100, stocked, and have a point the
        // bear can use. The null arguments ask only whether such a point exists; the caller
        // fetches its numbers later.
        if (!info || info->item_type != polar_drink_stand_type || !(it->damage < 100.0f) ||
            !find_interact_point(*it, nullptr, nullptr, "POLAR_BEAR_STEAL_COLA") || !polar_stand_stocked(*it))
            continue;
        const CellRect f = it->footprint();
        // The gap runs between the two footprints, so a large stand is not put at a disadvantage
        // by where its corner lies.
        const int32_t gap =
            Misc::rect_gap(f.x1, f.z1, f.x2, f.z2, cell_x, cell_z, cell_x + size - 1, cell_z + size - 1);
        // The test is strict and the loop runs from the last item down, so of two stands equally
        // near, the one later in the list wins.
        if (!best || gap < best_gap) best = it, best_gap = gap;
    }
    found.free();
    return best;
}

void UBear::process_steal_drink() {
    switch (task.state) {
    case steal_start:
    case steal_finish: notify_task(1); break;
    case steal_take: {
        Item* stand = nearest_drink_stand();
        if (!stand) {
            notify_task(0);
            break;
        }
        int16_t group = 0, point = 0;
        // Asks again for the point that the search only tested, this time for its group and
        // number, which the reservation needs.
        find_interact_point(*stand, &group, &point, "POLAR_BEAR_STEAL_COLA");
        reserve_interact_point(*stand, group, point);
        // The id is kept instead of the pointer, because the stand may be gone by the time the
        // order ends.
        task.value = stand->id;
        set_order("ORDER_PBEAR_STEAL_COLA", static_cast<uint16_t>(stand->x), static_cast<uint16_t>(stand->y), stand->id,
                  0, -1, 0, 0, order_no_height);
        break;
    }
    case steal_drink: {
        MoveArea area(*this);
        // The drink is carried to a wander destination and drunk there. The order gets a random
        // value from 3 to 5, and with no destination the task goes to its last state.
        area.deep_water = 1;
        int16_t tx = 0, ty = 0;
        if (pick_wander_destination(tx, ty, &area, false, false))
            set_order("ORDER_PBEAR_DRINK_COLA", static_cast<uint16_t>(tx), static_cast<uint16_t>(ty), 0,
                      static_cast<uint16_t>(misc.random_range(3, 5)), -1, 0, 0, order_no_height);
        else notify_task(0);
        break;
    }
    case steal_walk: call_sub_task(polar_walk_around, 0, true); break;
    default: break;
    }
}

void UBear::steal_drink_finished(int16_t result) {
    if (result == 0) {
        // A failure in any working state skips the rest, so a theft that fails posts no message
        // and leaves the thirst alone.
        if (task.state >= steal_take && task.state <= steal_walk) task.state = steal_finish;
        return;
    }
    switch (task.state) {
    case steal_take: {
        Item* stand = item_array.item(task.value);
        if (!stand) break; // taken care of by the caller: a stand gone ends the task
        const ZooGrid* park = grid_of(zoo());
        // The name is held in a local string so that the pointer handed to the message stays valid
        // during the call.
        const std::string bear_name = display_name();
        const char* stand_name = stand->display_name();
        // Posted only after the stealing order has succeeded. Firm id 0 and an empty name stand in
        // when the park or the stand's name is missing.
        unit_game_side().post_unit_message(polar_message_theft, static_cast<uint16_t>(id), park ? park->firm_id : 0,
                                           bear_name.c_str(), stand_name ? stand_name : "");
        task.state = steal_drink;
        break;
    }
    case steal_drink:
        // Thirst is cleared only when the drinking order has finished, not at the theft.
        block.thirsty_level = 0;
        task.state = steal_walk;
        break;
    case steal_start:
    case steal_walk: ++task.state; break;
    case steal_finish: end_task(1); break;
    default: break;
    }
}
