// The events of a data order's steps: what each sub-order picks up, shows and starts as it begins, what it
// puts down as it ends, the per-order code of the Program advance rule (climbing out of water, diving,
// eating and drinking, props handed over, rubbish and droppings), and the walk to a moving order's spot.
#include "data/game_side.h"
#include "data/living/order_res.h"
#include "data/park/item_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/items/prop.h"
#include "world/park/zoo.h"
#include "world/regions/tank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>

namespace {

// Carry slots.
constexpr uint8_t slot_left_hand = 1, slot_right_hand = 2, slot_mouth = 4, slot_box = 64;
// Item types of the props and the things dropped.
constexpr uint16_t type_droppings = 63, type_rubbish = 64, type_fish = 179, type_umbrella = 192;
constexpr uint16_t type_snack = 212, type_ice_cream = 214, type_pizza = 216, type_burger = 218, type_hot_dog = 220,
                   type_popcorn = 222, type_coffee = 224, type_juice = 226, type_soda = 228, type_money = 229,
                   type_coin = 230, type_shark = 286, type_pour = 301, type_souvenir = 308;
constexpr int16_t action_throw_rubbish = 88;
constexpr uint32_t task_run_from_elephant_shot = 463;
constexpr int message_elephant_took_item = 56;
constexpr int rubbish_tries = 20;

bool same(const char* a, const char* b) { return ::strcasecmp(a, b) == 0; }

bool any_of(const char* name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return same(name, n); });
}

// A random ITEM record of the item type; 0 when the type has none.
int16_t random_record(uint16_t type) {
    // Record 0 doubles as "nothing" for the callers, which test it before they attach or place an
    // item.
    const ItemInfo* info = item_res.random_item_info(type);
    return info ? static_cast<int16_t>(info->index) : 0;
}

void attach_random(Unit& u, uint16_t type, uint8_t slots, int fade) {
    if (const int16_t record = random_record(type)) u.attach_prop(record, slots, fade);
}

// Only the first reservation counts, so the steps built on this expect the item in use to be held
// there.
Item* first_reserved_item(const Unit& u) {
    return u.reservation_count > 0 ? item_array.item(u.reservations[0].item) : nullptr;
}

// Moves the unit along the axis it faces.
void move_along_facing(Unit& u, float d) {
    // Octant 0 is +x, 2 is +z, 4 is -x and the remaining one -z, so a positive distance is
    // forward.
    switch (u.heading.get_axis_octant()) {
    case 0: u.x += d; break;
    case 2: u.z += d; break;
    case 4: u.x -= d; break;
    default: u.z -= d; break;
    }
}

// The climb of a tick: a tenth of the whole units of 0.21 a scaled millisecond, at most 31.
float climb_step() { return std::min(std::trunc(static_cast<float>(world_frame_game_ms) * 0.21f) * 0.1f, 31.0f); }

// Gives 0 without a park or a corner, so the diving steps then measure their depth from zero.
float corner_height(const Unit& u) {
    const Zoo* park = u.zoo();
    const ZooCorner* c = park ? park->corner(u.cell_x, u.cell_z) : nullptr;
    return c ? c->height : 0.0f;
}

// A step of the rule: in_row says whether the order's row names the sub-order; the result completes it.
struct ProgramStep {
    // False sends advance_sub_order on to hand_over_step; the result of such a step is then
    // ignored.
    bool in_row;
    int result;
};

// Marks a step as handled: 0 keeps the sub-order running for another tick, 1 completes it.
ProgramStep named(int result) { return {true, result}; }

// The state of a visitor, kept while a step changes it.
class VisitorState {
public:
    // The state is declared before the valid flag, so it already exists when the flag's
    // initialiser fills it.
    explicit VisitorState(Unit& u) : unit(u), valid(u.visitor_step_state(state)) {}
    ~VisitorState() {
        // Written back once, at the end of the scope, so early returns keep their changes too. A
        // state that couldn't be read is not stored.
        if (valid && changed) unit.set_visitor_step_state(state);
    }
    // A copy would write its own older state back a second time, so copying is ruled out.
    VisitorState(const VisitorState&) = delete;
    VisitorState& operator=(const VisitorState&) = delete;

    VisitorStepState* operator->() {
        // Any access through the arrow counts as a change, even a plain read; testing validity
        // with bool does not.
        changed = true;
        return &state;
    }
    explicit operator bool() const { return valid; }

private:
    Unit& unit;
    VisitorStepState state;
    bool valid;
    bool changed = false;
};

// Shared by the last bite and the last sip; the caller must have checked that the state is valid.
void finish_meal(VisitorState& v) {
    v->meal_flags |= VisitorStepState::meal_finished;
    v->meal_time = game_side().minute_of_day();
}

// Keeps needs between 0 and 100: 95 with a change of 10 gives 100, and 5 with -10 gives 0.
float toward(float value, float change) { return std::clamp(value + change, 0.0f, 100.0f); }

// A bite of what the visitor eats.
struct FoodRow {
    const char* order;
    const char* chewing;
    // A pointer, so the value is read at the time of each bite and not when the table is built.
    const float* energy;
    uint16_t type;
};

const FoodRow food_rows[] = {
    {"ORDER_VISITOR_EAT_BURGER", "VISITOR_EAT_BURGER_CHEWING", &uvisitor_burgere, type_burger},
    {"ORDER_VISITOR_EAT_HOTDOG", "VISITOR_EAT_HOTDOG_CHEWING", &uvisitor_hotdoge, type_hot_dog},
    {"ORDER_VISITOR_EAT_POPCORN", "VISITOR_EAT_POPCORN_CHEWING", &uvisitor_popcorne, type_popcorn},
    {"ORDER_VISITOR_EAT_PIZZA", "VISITOR_EAT_PIZZA_CHEWING", &uvisitor_pizzae, type_pizza},
    {"ORDER_VISITOR_EAT_ICE_CREAM", "VISITOR_EAT_ICE_CREAM_CHEWING", &uvisitor_i_creame, type_ice_cream},
    {"ORDER_VISITOR_EAT_SNACK", "VISITOR_EAT_SNACK_CHEWING", &uvisitor_snacke, type_snack},
};

void eat_bite(Unit& u, const FoodRow& food) {
    VisitorState v(u);
    if (!v) return;
    // One bite is counted for each chewing action played to its end, because the caller runs this
    // through when_played.
    --v->bites_left;
    v->hunger = toward(v->hunger, -*food.energy);
    v->toilet = toward(v->toilet, uvisitor_nc_incea);
    // Popcorn makes thirsty and ice cream quenches; the other foods leave thirst alone.
    if (food.type == type_popcorn) v->thirst = toward(v->thirst, uvisitor_popcornx);
    if (food.type == type_ice_cream) v->thirst = toward(v->thirst, -uvisitor_i_creamx);
    // With bites left the function stops here, and the destructor of the state still stores the
    // new needs. Only the last bite removes the food and closes the meal.
    if (v->bites_left > 0) return;
    u.detach_props_of_type(food.type, true);
    v->food_type = -1;
    finish_meal(v);
}

void drink_sip(Unit& u) {
    VisitorState v(u);
    if (!v) return;
    --v->sips_left;
    // A drink type outside these three quenches nothing, yet it still uses up a sip and raises the
    // need for a toilet.
    const float quench = v->drink_type == type_coffee  ? uvisitor_coffeee
                         : v->drink_type == type_juice ? uvisitor_juicee
                         : v->drink_type == type_soda  ? uvisitor_sdrinke
                                                       : 0.0f;
    v->thirst = toward(v->thirst, -quench);
    v->toilet = toward(v->toilet, uvisitor_nc_incdr);
    if (v->drink_type == type_coffee) v->tiredness = toward(v->tiredness, -uvisitor_coffeex);
    if (v->sips_left > 0) return;
    // All three kinds are taken from the hand, whichever was drunk, before the type is reset to
    // -1.
    for (uint16_t t : {type_soda, type_coffee, type_juice}) u.detach_props_of_type(t, true);
    v->drink_type = -1;
    finish_meal(v);
}

// The goods a cashier hands over, by the order; 0 nothing.
uint16_t goods_handed_over(Unit& u, const char* order) {
    struct Goods {
        const char* order;
        uint16_t type;
    };
    static constexpr Goods goods[] = {
        {"ORDER_VISITOR_STDSVR_BURGERST", type_burger},    {"ORDER_VISITOR_STDSVR_DRINKSTA", type_soda},
        {"ORDER_VISITOR_STDSVR_FJUICEST", type_juice},     {"ORDER_VISITOR_STDSVR_HOTDOGST", type_hot_dog},
        {"ORDER_VISITOR_STDSVR_ICREAMST", type_ice_cream}, {"ORDER_VISITOR_STDSVR_PCORNSTA", type_popcorn},
        {"ORDER_VISITOR_STDSVR_PIZZASTA", type_pizza},     {"ORDER_VISITOR_STDSVR_SNACKSTA", type_snack},
        {"ORDER_VISITOR_STDSVR_CAFE", type_coffee},        {"ORDER_VISITOR_STDSVR_SOUVENIR", type_souvenir},
    };
    // The cashier sub-orders have the same names at different stalls, so the goods have to be told
    // by the order's name.
    for (const Goods& g : goods)
        if (same(order, g.order)) return g.type;
    // A balloon has no fixed type: it comes from the visitor's state, and only a positive value
    // counts. The plain struct is enough because nothing is written back.
    VisitorStepState v;
    if (same(order, "ORDER_VISITOR_STDSVR_BALLOON") && u.visitor_step_state(v) && v.balloon_type > 0)
        return static_cast<uint16_t>(v.balloon_type);
    return 0;
}

// The cell behind an animal of its size facing an octant, where its droppings fall.
void droppings_cell(const Unit& u, int& cx, int& cz) {
    const int s = u.size, h = u.size / 2;
    // Each pair picks the first, middle or last cell along x and z. An animal of size 4 has
    // offsets 0, 2 and 3: facing octant 0 it gets (0, 2), at its back edge, and facing octant 4 it
    // gets (3, 2).
    static constexpr int8_t along[8][2] = {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}};
    const int8_t* a = along[u.heading.get_octant()];
    auto offset = [&](int8_t k) { return k == 0 ? 0 : k == 1 ? h : s - 1; };
    cx = u.cell_x + offset(a[0]);
    cz = u.cell_z + offset(a[1]);
}

void drop_droppings(Unit& u) {
    Zoo* park = u.zoo();
    // Marine animals that aren't amphibious always count as being in water, amphibious ones only
    // while they are. The tank's water takes the droppings then, and no item is placed even when
    // no tank is found.
    if ((u.is_marine() && !u.is_amphibious()) || (u.is_amphibious() && u.in_water)) {
        if (Tank* t = u.get_tank(-1, -1)) t->update_water_state(0.5f);
    } else if (park) {
        // Animals below size 3 leave one fixed kind of item, larger ones a random record of the
        // type.
        const int16_t record = u.size < 3 ? static_cast<int16_t>(item_res.find_item_info("AnimalDroppings03"))
                                          : random_record(type_droppings);
        int cx = 0, cz = 0;
        droppings_cell(u, cx, cz);
        // The cell may lie outside the park, and a lookup may find no record; nothing is placed
        // then. The rotation drawn is even: 0, 2, 4 or 6.
        if (record && park->cell(cx, cz))
            park->add_item(record, static_cast<uint8_t>(misc.random(4) * 2), cx, cz, false, false);
    }
    // Cleared on every path, even if nothing could be placed, so the animal isn't left waiting to
    // try again.
    u.clear_droppings_due();
}

void throw_rubbish(Unit& u) {
    Zoo* park = u.zoo();
    if (!park) return;
    int16_t dx = 0, dz = 0;
    Unit::octant_step(u.heading.get_octant(), dx, dz);
    // The loop doesn't stop at the first hit: each try that finds a fitting cell drops a piece, so
    // one throw can leave up to twenty.
    for (int k = 0; k < rubbish_tries; ++k) {
        // The scatter is centred three steps ahead. With dx at 1 the cells lie from 1 behind to 7
        // ahead of the visitor along x.
        const int cx = u.cell_x + misc.random_range(-4, 4) + 3 * dx;
        const int cz = u.cell_z + misc.random_range(-4, 4) + 3 * dz;
        const ZooCell* c = park->cell(cx, cz);
        // Only road cells inside the park without this flag get rubbish; a miss uses up its try.
        if (!c || c->has_flag(1u << 2) || c->road_tile_id() == 0) continue;
        if (const int16_t record = random_record(type_rubbish))
            park->add_item(record, static_cast<uint8_t>(misc.random(4) * 2), cx, cz, false, true);
    }
}

// The elephant's trunk spray: the effect at the trunk's tip and, for the shot of water, the visitors near
// the cell its task names run off.
void trunk_effect(Unit& u, const char* name, bool own_trunk_bone) {
    // The heading goes in as the third angle, in radians, so the spray points where the elephant
    // faces.
    const float aim[3] = {0, 0, u.heading.get_radian()};
    u.add_effect(name, 2, 1, own_trunk_bone && !u.trunk_raised() ? 11 : 10, nullptr, aim);
}

void scare_visitors(Unit& u) {
    Zoo* park = u.zoo();
    if (!park) return;
    // The target cell is packed into one number, x in the upper 16 bits and z in the lower. 786472
    // is 12 * 65536 + 40, so cell (12, 40). The unsigned cast keeps a sign bit from spreading in
    // the shift.
    const int px = static_cast<int>(static_cast<uint32_t>(u.task.parameter) >> 16);
    const int pz = static_cast<int>(static_cast<uint32_t>(u.task.parameter) & 0xFFFF);
    const DynArray& visitors = park->list(list_visitors);
    // The list counts from 1 and is walked from its end to its start.
    for (int32_t k = visitors.count; k >= 1; --k) {
        Unit* v = unit_array.get(static_cast<int16_t>(visitors.id_at(k)));
        if (!v) continue;
        // The visitor's whole footprint is measured against the square of 5 cells around the
        // target; for cell (12, 40) that is 7 to 17 by 35 to 45. A gap of 1 or more leaves the
        // visitor alone.
        if (Misc::rect_gap(v->cell_x, v->cell_z, v->cell_x + v->size - 1, v->cell_z + v->size - 1, px - 5, pz - 5,
                           px + 5, pz + 5) >= 1)
            continue;
        // The running task is stopped before the new one is set. The new task gets the elephant's
        // octant, so it knows which way the shot went.
        v->stop_task(0);
        v->set_task(task_run_from_elephant_shot, u.heading.get_octant());
    }
}

// A bear takes a bite of the food it reserved, at a feeding station or lying about.
void take_portion(Unit& u) {
    Item* it = first_reserved_item(u);
    if (!it) return;
    Zoo* park = u.zoo();
    if (FeedingStation* station = it->as_feeding_station()) {
        // Reservation groups count from 1 and the station's food slots from 0, so group 3 eats
        // from slot 2.
        const int slot = u.reservations[0].group - 1;
        Item* food = station->food_item(slot);
        if (!food) return;
        // The count doesn't go below zero. Food without portions left is taken out of its slot at
        // once, including food that was already at zero.
        if (food->portions > 0) --food->portions;
        if (food->portions == 0) station->set_food(slot, 0);
        return;
    }
    if (it->portions > 0) --it->portions;
    if (it->portions > 0) return;
    // Marked before the removal is tried, so food that can't be removed right now is still known
    // as eaten.
    it->item_flags |= Item::flag_condemned; // eaten
    if (park && park->can_remove_item(it, false)) park->remove_item(it, false, false, true);
}

// The elephant lifts the lamp or bench it stands at into its trunk: whoever uses it moves away, and the
// park is told.
void pick_up_item(Unit& u) {
    Item* it = first_reserved_item(u);
    const ItemInfo* info = it ? it->info() : nullptr;
    if (!it || !info) return;
    // Users are sent off first, while the item and its occupants can still be read. The elephant
    // itself and units already leaving are skipped.
    for (int g = 1; g <= 8; ++g) {
        Unit* other = unit_array.get(static_cast<int16_t>(it->group_occupants[g]));
        if (other && other != &u && !other->leaving()) other->reseat();
    }
    // The carried prop is looked up by the item's name with a suffix. Names are cut at 47
    // characters, and if no such record exists the elephant lifts the item without showing it.
    char boxed[48];
    std::snprintf(boxed, sizeof boxed, "%s_Box06", info->name);
    if (const uint16_t record = item_res.find_item_info(boxed))
        u.attach_prop(static_cast<int16_t>(record), slot_box, 1);
    // The hold on the item is given up before the item is removed, so no reservation is left
    // pointing at it. From the removal on, neither the item nor its info is used again.
    u.release_interact_points();
    Zoo* park = u.zoo();
    if (park) park->remove_item(it, false, true, false);
    game_side().post_message(message_elephant_took_item, static_cast<uint16_t>(u.id), park ? park->firm_id : 0,
                             u.name());
}

// Leaving a log or rock the animal rested on: back onto the point it came from, or the nearest free cell.
void leave_rest_item(Unit& u) {
    Item* it = first_reserved_item(u);
    const ItemInfo* info = it ? it->info() : nullptr;
    InteractPoint p{};
    if (!info ||
        !info->get_interact_point(&p, u.reservations[0].group, u.reservations[0].index, it->x, it->y, it->orientation))
        return;
    // A point without a size of its own is tested with the animal's size. Both corners are
    // included: size 2 at (10, 10) needs cells 10 to 11 each way.
    const int s = p.size ? p.size : u.size;
    if (u.can_occupy(p.x, p.z, p.x + s - 1, p.z + s - 1, true)) {
        u.set_cell(p.x, p.z);
        return;
    }
    // The point is blocked, so a free place is searched for within 5 cells of it.
    MoveArea area(u);
    area.random = 0;
    area.radius = 5;
    area.strict = 1;
    int16_t fx = p.x, fz = p.z;
    // A failed search may have changed the cell, so it is set back to the point; the animal then
    // goes there although the point was refused above. It must not stay on the item.
    if (!u.pick_wander_destination(fx, fz, &area, false, false)) {
        fx = p.x;
        fz = p.z;
    }
    u.set_cell_position(fx, fz);
}

// The rows of the rule by the order's name; in_row false when no row names the order.
ProgramStep program_step(Unit& u, const char* order, const char* sub, int16_t action) {
    // Read once for all rows. Most steps just wait for their action to play through.
    const int played = u.action_played(1);
    // The act runs only in the tick that also completes the step, so props, moves and bites happen
    // once for each sub-order.
    auto when_played = [&](auto&& act) {
        if (!played) return named(0);
        act();
        return named(1);
    };

    if (same(order, "ORDER_VISITOR_UM_PICK_UP")) {
        // This row doesn't wait for the action: the umbrella appears in the first tick, and the
        // carrying test keeps later ticks from adding another.
        if (!u.carries_prop_of_type(type_umbrella)) {
            VisitorState v(u);
            // The visitor's own umbrella is used again if one is known. Otherwise a random one is
            // drawn and remembered, so the next rain brings out the same one.
            int16_t record = v ? static_cast<int16_t>(v->umbrella) : 0;
            if (!record) {
                record = random_record(type_umbrella);
                if (v && record) v->umbrella = static_cast<uint16_t>(record);
            }
            if (record) u.attach_prop(record, slot_right_hand, 1);
        }
        return named(played);
    }
    if (same(order, "ORDER_VISITOR_UM_PICK_DOWN")) {
        // Goes in the first tick as well, while the step itself lasts until the action has played.
        if (u.carries_prop_of_type(type_umbrella)) u.detach_props_of_type(type_umbrella, true);
        return named(played);
    }
    if (any_of(order, {"ORDER_DUGONG_DIVE", "ORDER_MANATEE_PADDLE_DIVE"})) {
        if (any_of(sub,
                   {"DUGONG_DIVE_START", "MANATEE_PADDLE_DIVE_START", "DUGONG_DIVE_END", "MANATEE_PADDLE_DIVE_END"}))
            return named(played);
        if (any_of(sub, {"DUGONG_DIVE_LOOP", "MANATEE_PADDLE_DIVE_LOOP"})) {
            // Sinks 10 a tick until at most 100 above the ground: from 135 over ground 0 it passes
            // 125, 115 and 105 and stops at 95.
            if (corner_height(u) < u.height - 100) {
                u.height -= 10;
                return named(0);
            }
            return named(1);
        }
        return named(0);
    }
    if (same(order, "ORDER_EAT_SEAOTTER")) {
        if (same(sub, "WALK")) return named(1);
        if (any_of(sub, {"IDLE_TO_FLOAT", "EAT_HEAD_DOWN", "EAT_EAT", "EAT_HEAD_UP", "FLOAT_TO_IDLE"}))
            return named(played);
        // Not in a row: hand_over_step gets its turn with the sub-order's name, as in the similar
        // exits below.
        return {false, 1};
    }
    if (same(order, "ORDER_CANTH_HEAD_STAND")) {
        const float g = std::trunc(corner_height(u));
        // Near the bottom, less than 50 above the ground, the step completes without waiting for
        // the action to end.
        if (any_of(sub, {"CANTH_HEAD_STAND_START", "CANTH_HEAD_STAND_END"}))
            return named(played || u.height - g < 50 ? 1 : 0);
        if (same(sub, "CANTH_HEAD_STAND_LOOP")) {
            if (u.height - 100 <= g) return named(1);
            u.height -= 10;
            return named(0);
        }
        return {false, 1};
    }
    if (same(order, "ORDER_MARINE_CLIMBUP_FRM_WATER")) {
        if (same(sub, "MARINE_CLIMB_UP_WATER_START"))
            return when_played([&] {
                // Moves the unit to where the played action has brought it, so that the next
                // action starts from the right place.
                move_along_facing(u, 84);
                u.height -= 53;
            });
        if (same(sub, "MARINE_CLIMB_UP_WATER_LOOP")) {
            // The loop climbs to 82 below the target in floor_height, and the end step adds those
            // 82. With a target of 200 it stops at 118 or a little above and ends near 200.
            if (u.height < u.floor_height - 82) {
                // At 50 scaled milliseconds the step is 10.5 cut to 10, then a tenth of it, 1.0.
                // The height follows the game's speed, while the dives sink a fixed amount each
                // tick.
                u.height += climb_step();
                return named(0);
            }
            move_along_facing(u, 11.5f);
            // The target is used up here; the end step works with fixed distances and no longer
            // needs it.
            u.floor_height = 0;
            return named(1);
        }
        if (same(sub, "MARINE_CLIMB_UP_WATER_END"))
            return when_played([&] {
                move_along_facing(u, 68);
                u.height += 82;
            });
        return {false, 1};
    }
    if (same(order, "ORDER_MARINE_CLIMB_UP")) {
        if (same(sub, "MARINE_CLIMB_UP_START")) return when_played([&] { u.height += 5.5f; });
        if (same(sub, "MARINE_CLIMB_UP_LOOP")) {
            // Same scheme as the climb from the water, with 91 left for the end step. The two
            // numbers must match, or the unit ends above or below the edge.
            if (u.floor_height - 91 <= u.height) {
                u.floor_height = 0;
                return named(1);
            }
            u.height += climb_step();
            return named(0);
        }
        if (same(sub, "MARINE_CLIMB_UP_END"))
            return when_played([&] {
                move_along_facing(u, 97.5f);
                u.height += 91;
            });
        return {false, 1};
    }
    if (same(order, "ORDER_MARINE_CLIMB_DOWN")) {
        if (same(sub, "MARINE_CLIMB_DOWN_START"))
            return when_played([&] {
                move_along_facing(u, 97.5f);
                u.height -= 76.8f;
            });
        if (same(sub, "MARINE_CLIMB_DOWN_LOOP")) {
            const Zoo* park = u.zoo();
            // Measured under the unit's exact position, after the start step has carried it
            // forward over the lower ground.
            const float ground = park ? park->ground_height(u.x, u.z) : 0.0f;
            // The last 5.5 belong to the end step. A climb step can be as large as 31, so the loop
            // may pass this mark by part of a step.
            if (u.height <= ground + 5.5f) return named(1);
            u.height -= climb_step();
            return named(0);
        }
        if (same(sub, "MARINE_CLIMB_DOWN_END")) return when_played([&] { u.height -= 5.5f; });
        return {false, 1};
    }
    if (same(order, "ORDER_MARINE_CURE_WITH_POUR")) {
        if (same(sub, "MARINE_CURE_WITH_POUR1"))
            return when_played([&] {
                // Only a marine specialist holds the prop; any other unit playing this order just
                // waits for the action to end.
                if (u.is_marine_specialist()) attach_random(u, type_pour, slot_left_hand, 0);
            });
        if (same(sub, "MARINE_CURE_WITH_POUR2"))
            return when_played([&] {
                if (u.is_marine_specialist()) u.detach_props_of_type(type_pour, true);
            });
        return {false, 1};
    }
    // One row for each order of resting on an item: the sub-order that gets the animal on and the
    // one that takes it off.
    struct RestRow {
        const char* order;
        const char* on;
        const char* leave;
    };
    static constexpr RestRow rest_rows[] = {
        {"ORDER_PANDA_EAT_SIT_ON_LOG", "SIT_ON", "LEAVE_LOG"},
        {"ORDER_PANDA_SIT_ON_LOG", "PANDA_SIT_ON", "PANDA_LEAVE_LOG"},
        {"ORDER_PANDA_LIE_ON_LOG", "PANDA_LIE_ON", "LEAVE_LOG"},
        {"ORDER_PANDA_CLIMB_ROCK", "PANDA_CLIMB_UP", "PANDA_LEAVE_ROCK"},
        {"ORDER_LEOPARD_SIT_ON_LOG", "LEOPARD_SIT_ON", "LEOPARD_LEAVE_LOG"},
        {"ORDER_BEAR_LIE_ON_LOG", "BEAR_LIE_ON", "BEAR_LEAVE_LOG"},
    };
    for (const RestRow& r : rest_rows) {
        if (!same(order, r.order)) continue;
        // Once on the item the animal gives up its own cells; leave_rest_item puts it on cells
        // again at the end.
        if (same(sub, r.on)) return when_played([&] { u.clear_occupancy(); });
        if (same(sub, r.leave)) return when_played([&] { leave_rest_item(u); });
        return {false, 1};
    }
    struct TrunkRow {
        const char* order;
        const char* start;
        const char* stop;
        const char* effect;
        bool own_trunk_bone; // bone 11, or 10 with the trunk raised; else always 10
    };
    static constexpr TrunkRow trunk_rows[] = {
        {"ORDER_ELEPHANT_BATHING", "ELEPHANT_BATHING1", "ELEPHANT_BATHING2", "BATHING", true},
        {"ORDER_ELEPHANT_FILL_WITH_SAND", "ELEPHANT_FILL_WITH_SAND1", "ELEPHANT_FILL_WITH_SAND2", "SAND", false},
        {"ORDER_ELEPHANT_SHOT_WATER", "ELEPHANT_SHOT_WATER1", "ELEPHANT_SHOT_WATER2", "SHOT-WARTER", false},
    };
    for (const TrunkRow& r : trunk_rows) {
        if (!same(order, r.order)) continue;
        if (same(sub, r.start))
            return when_played([&] {
                // The effect runs on after this step. The stop row ends it by the same name, so
                // both have to use the row's text.
                trunk_effect(u, r.effect, r.own_trunk_bone);
                // Bathing and sand frighten nobody; only the shot of water sends visitors running.
                if (same(r.effect, "SHOT-WARTER")) scare_visitors(u);
            });
        if (same(sub, r.stop)) return when_played([&] { u.stop_effect_named(r.effect); });
        return {false, 1};
    }
    if (same(order, "ORDER_BEAR_FISHING")) {
        // The fish shows in the mouth once the bear's head has gone down, not when the order
        // begins.
        if (same(sub, "BEAR_FISHING_DOWN")) return when_played([&] { attach_random(u, type_fish, slot_mouth, 1); });
        return named(0);
    }
    if (same(order, "ORDER_BEAR_PICK_UP_FOOD")) {
        if (same(sub, "BEAR_EAT_HEAD_DOWN")) return when_played([&] { take_portion(u); });
        return {false, 1};
    }
    if (same(order, "ORDER_BEAR_EAT")) {
        if (any_of(sub, {"BEAR_EAT_PUT_DOWN", "BEAR_EAT_END"})) return named(played);
        return {false, 1};
    }
    if (same(order, "ORDER_TURN_AROUND_B4_SLEEP")) {
        // The heading changes only when the turning action has played: octant 6 becomes 2.
        if (same(sub, "TURN_AROUND_B4_SLEEP"))
            return when_played([&] { u.heading.set_octant((u.heading.get_octant() + 4) % 8); });
        return {false, 1};
    }
    if (any_of(order, {"ORDER_ELEPHANT_PICK_LAMP", "ORDER_ELEPHANT_PICK_BENCH"})) {
        // The first action ends with the item in the trunk, the second with every prop the
        // elephant carries taken away at once.
        if (same(sub, "ELEPHANT_PICK_UP_VITEM1")) return when_played([&] { pick_up_item(u); });
        if (same(sub, "ELEPHANT_PICK_UP_VITEM2")) return when_played([&] { u.detach_props(false); });
        return {false, 1};
    }
    if (same(order, "ORDER_OR_C")) {
        // What falls, and whether it falls on land or into a tank, is settled in drop_droppings.
        if (same(sub, "OR_C1")) return when_played([&] { drop_droppings(u); });
        return {false, 1};
    }
    if (same(order, "ORDER_THROW_RUBBISH_EVERYWHERE3")) {
        // This row goes by the action's number, the others by the sub-order's name.
        if (action == action_throw_rubbish) return when_played([&] { throw_rubbish(u); });
        return {false, 1};
    }
    for (const FoodRow& food : food_rows) {
        if (!same(order, food.order)) continue;
        // Only the chewing step takes a bite. Other steps of the meal fall through to the
        // hand-over rows.
        if (same(sub, food.chewing)) return when_played([&] { eat_bite(u, food); });
        return {false, 1};
    }
    if (same(order, "ORDER_VISITOR_DRINK")) {
        if (same(sub, "VISITOR_DRINK_CHEWING")) return when_played([&] { drink_sip(u); });
        return {false, 1};
    }
    return {false, 1};
}

// The steps every order may have, and the visitors' small hand-overs, by the sub-order's name.
ProgramStep hand_over_step(Unit& u, const char* order, const char* sub) {
    // Read again here, because this function runs only after program_step found no row for the
    // step.
    const int played = u.action_played(1);
    auto when_played = [&](auto&& act) {
        if (!played) return named(0);
        act();
        return named(1);
    };
    // Shared by the cashier steps and the shark catch, which both pay with a note in the right
    // hand.
    auto money_in_hand = [&] { attach_random(u, type_money, slot_right_hand, 1); };
    auto money_gone = [&] { u.detach_props_of_type(type_money, true); };

    if (same(sub, "VISITOR_STDSVR_CASHIER_W_PICKUP1")) return when_played(money_in_hand);
    if (same(sub, "VISITOR_STDSVR_CASHIER_W_PICKUP2")) return when_played(money_gone);
    if (same(sub, "VISITOR_STDSVR_CASHIER_W_PICKUP3")) return named(played);
    if (same(sub, "VISITOR_STDSVR_CASHIER_W_PICKUP4"))
        return when_played([&] {
            // An order without goods still completes the step; the hand just stays empty.
            if (const uint16_t goods = goods_handed_over(u, order)) attach_random(u, goods, slot_right_hand, 1);
        });
    if (same(sub, "VISITOR_STDSVR_CASHIER_W_PICKUP5"))
        return when_played([&] { u.detach_props_of_type(type_souvenir, true); });

    if (same(order, "ORDER_VISITOR_MAKE_DONATIONS")) {
        if (same(sub, "VISITOR_MAKE_DONATIONS1"))
            return when_played(
                [&] { attach_random(u, misc.random_range(0, 1) == 1 ? type_money : type_coin, slot_right_hand, 1); });
        if (same(sub, "VISITOR_MAKE_DONATIONS2"))
            return when_played([&] {
                // The draw between note and coin isn't remembered, so both types are taken away.
                u.detach_props_of_type(type_money, true);
                u.detach_props_of_type(type_coin, true);
            });
        return {false, 1};
    }
    // Orders whose first step takes something in hand and whose second lets it go.
    struct PairRow {
        const char* order;
        const char* take;
        const char* give;
        uint16_t type;
        uint8_t slot;
    };
    static constexpr PairRow pair_rows[] = {
        {"ORDER_VISITOR_USE_BSTAND_START", "VISITOR_USE_BSTAND_START1", "VISITOR_USE_BSTAND_START2", type_coin,
         slot_right_hand},
        {"ORDER_VISITOR_MAKE_WISH", "VISITOR_MAKE_WISH1", "VISITOR_MAKE_WISH2", type_coin, slot_right_hand},
    };
    // Taking and giving use the same type from the row, so whatever the first step put in the hand
    // is what the second removes.
    for (const PairRow& r : pair_rows) {
        if (!same(order, r.order)) continue;
        if (same(sub, r.take)) return when_played([&] { attach_random(u, r.type, r.slot, 1); });
        if (same(sub, r.give)) return when_played([&] { u.detach_props_of_type(r.type, true); });
        return {false, 1};
    }
    if (same(order, "ORDER_VISITOR_USE_BSTAND_MOVE")) {
        // The balloon stand's own adjustment is the stand's; the step ends when played.
        if (same(sub, "VISITOR_USE_BSTAND_END")) return named(played);
        return {false, 1};
    }
    if (same(order, "ORDER_VISITOR_STDSVR_SHKCATCH")) {
        if (same(sub, "VISITOR_SHARK_CATCH1")) return when_played(money_in_hand);
        if (same(sub, "VISITOR_SHARK_CATCH2")) return when_played(money_gone);
        // The catch appears only after the money has gone, and the fourth step takes it away
        // again.
        if (same(sub, "VISITOR_SHARK_CATCH3"))
            return when_played([&] { attach_random(u, type_shark, slot_right_hand, 1); });
        if (same(sub, "VISITOR_SHARK_CATCH4")) return when_played([&] { u.detach_props_of_type(type_shark, true); });
        return {false, 1};
    }
    // Machines: a coin in the left hand, then the goods in the right.
    struct MachineRow {
        const char* order;
        const char* prefix;
        uint16_t goods;
    };
    static constexpr MachineRow machine_rows[] = {
        {"ORDER_USE_SNACK_MACHINE", "USE_SNACK_MACHINE", type_snack},
        {"ORDER_USE_VENDING_MACHINE", "USE_VENDING_MACHINE", type_soda},
        {"ORDER_VISITOR_BUY_PETTING_FOOD", "BUY_PETTING_FOOD", type_popcorn},
    };
    for (const MachineRow& r : machine_rows) {
        if (!same(order, r.order)) continue;
        char step[40];
        // The step names are the prefix plus a number, such as USE_SNACK_MACHINE2. Steps 1 and 2
        // show and remove the coin, and step 4 brings the goods.
        for (int k : {1, 2, 4}) {
            std::snprintf(step, sizeof step, "%s%d", r.prefix, k);
            if (!same(sub, step)) continue;
            if (k == 1) return when_played([&] { attach_random(u, type_coin, slot_left_hand, 1); });
            if (k == 2) return when_played([&] { u.detach_props_of_type(type_coin, true); });
            return when_played([&] { attach_random(u, r.goods, slot_right_hand, 1); });
        }
        return {false, 1};
    }
    // The 18 characters are the length of the prefix, so this covers every order whose name starts
    // with it, whatever the sub-order.
    if (::strncasecmp(order, "ORDER_VISITOR_SIT_", 18) == 0) {
        VisitorStepState v;
        if (u.visitor_step_state(v)) {
            // Set again in each tick until the action has played, which holds the visitor on the
            // stored seat. Without a visitor state the step only waits.
            u.x = v.seat_x;
            u.z = v.seat_z;
            u.height = v.seat_height;
        }
        return named(played);
    }
    return {false, 1};
}

// The parameter a sub-order's snap takes its id from: the order's item, or para1..3.
uint32_t snap_id(const Order& order, const SubOrderDef& sub) {
    switch (sub.snap_source()) {
    case 1: return order.para1;
    case 2: return order.para2;
    case 3: return order.para3;
    default: return order.item;
    }
}

} // namespace

// Runs as a step begins, in a fixed order: animation, props, effects, looks, position, and last
// the orders of the server and the item, which start from the new position.
void Unit::on_sub_order_start(Order& order, const SubOrderDef& sub) {
    action_start_ms = order.sub_order_start_ms;
    action_mapping = order.mapping;
    // The loop flag and blend bits of the step before are cleared first, so a step that doesn't
    // loop can't inherit them.
    flags = static_cast<uint8_t>((flags & ~(flag_loop_action | flag_blend_mask)) |
                                 ((sub.flags & sub_order_looping) ? flag_loop_action : 0));

    for (const CarryItemDef& c : sub.carried) {
        // The same list serves both ends of the step: entries with this flag are picked up here,
        // the others put down in on_sub_order_done.
        if (!(c.flags & carry_attach)) continue;
        // A given record wins over a type, and a type draws a random record. With neither, nothing
        // is attached.
        const int16_t record = c.item ? static_cast<int16_t>(c.item) : c.item_type ? random_record(c.item_type) : 0;
        if (record) attach_prop(record, c.carry_point, (c.flags & carry_fade_in) ? 1 : 0);
    }
    // At most two effects are started, even if the count is higher.
    for (int k = 0; k < sub.effect_count && k < 2; ++k)
        add_effect(sub.effects[k].script, sub.effects[k].number, 1, static_cast<int32_t>(sub.effects[k].bone), nullptr,
                   nullptr);

    Item* reserved = first_reserved_item(*this);
    Prop* server = reserved ? reserved->server : nullptr;
    // Disable is tested first and wins if both flags are set. Without a reserved item the head
    // targets stay as they are.
    if (reserved && (sub.flags & sub_order_head_look_disable)) {
        for (float& t : head_targets) t = 0;
        if (server) server->set_target(0, 0, 0);
    } else if (reserved && (sub.flags & sub_order_head_look_enable)) {
        // Unit and server look at each other: the unit at the item, the server's head at the unit.
        look_at_item(*reserved);
        if (server) server->face_point(this);
    }

    if (sub.flags & sub_order_snap_given) {
        // The id is 0 when the chosen parameter is empty, and the snap is then made with no
        // target. A snap with neither the item nor the unit flag puts the unit on the ground.
        const uint32_t target = snap_id(order, sub);
        if (sub.flags & sub_order_snap_item) stand_on_item(target ? item_array.item(target) : nullptr);
        else if (sub.flags & sub_order_snap_unit)
            stand_on_unit(target ? unit_array.get(static_cast<int16_t>(target)) : nullptr);
        else stand_on_ground();
    }

    // Sub-orders count from 1, so the server's own order starts once, with the first step; the
    // item's order below can start at any step that names one.
    if (reserved && order.sub_order == 1 && order.definition && order.definition->server_order_name[0] && server)
        server->start_order(order.definition->server_order_name, 0, -1, 0);
    if (reserved && sub.item_order_name[0]) reserved->start_order(sub.item_order_name, 0, -1, 0);
}

// Entries are matched by type, then by record, then by carry slot. An entry with none of the three
// takes away everything the unit carries.
void Unit::on_sub_order_done(Order& order, const SubOrderDef& sub) {
    for (const CarryItemDef& c : sub.carried) {
        if (c.flags & carry_attach) continue;
        const bool fade = (c.flags & carry_fade_out) != 0;
        if (c.item_type) detach_props_of_type(c.item_type, fade);
        else if (c.item) detach_props_of_info(static_cast<int16_t>(c.item), fade);
        else if (c.carry_point == 0) detach_props(fade);
        else detach_props_by_slot(c.carry_point, fade);
    }
    // The count starts at 1, so step 4 of 4 is the last. Only then is the unit put back on the
    // ground and set idle; between steps it keeps its place on an item or unit.
    if (order.definition && order.sub_order >= order.definition->sub_order_count()) {
        for (float& t : head_targets) t = 0;
        stand_on_ground();
        go_idle();
    }
}

// Rows tied to the order come first and settle the step if they match; the steps shared by name
// are tried only after that. A result of 1 completes the sub-order.
int Unit::advance_sub_order(Order& order, const SubOrderDef& sub) {
    const char* name = order.definition ? order.definition->name : "";
    const ProgramStep step = program_step(*this, name, sub.name, sub.action);
    if (step.in_row) return step.result;
    return hand_over_step(*this, name, sub.name).result;
}

// 0 means the unit can begin where it is. Otherwise a walking order is set to bring it to the
// spot, and that call's result is returned.
int Unit::order_start_test(Order& order) {
    int tx = order.x, tz = order.z;
    // Read as signed 16 bits, so 65535 means -1. A negative octant accepts any heading.
    int octant = static_cast<int16_t>(order.para2);
    int16_t value = order.value;
    if (order.item) {
        const Item* it = item_array.item(order.item);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (!info) return 0;
        const InteractReservation* held = nullptr;
        // The unit must already hold a place at this very item; the point's cell and direction
        // then replace those given in the order.
        for (int k = 0; k < reservation_count && !held; ++k)
            if (reservations[k].item == order.item) held = &reservations[k];
        InteractPoint p{};
        // Without a point of its own at the item the unit starts where it stands.
        if (!held || !info->get_interact_point(&p, held->group, held->index, it->x, it->y, it->orientation)) return 0;
        tx = p.x;
        tz = p.z;
        octant = p.direction;
        if (value == 999 || value == 0) value = -999;
    } else if (tx == 0 && tz == 0) {
        // Neither item nor cell: the order is played where the unit stands.
        return 0;
    }
    // With this bit set the unit may start from further off: size 2 gives a reach of three cells
    // and size 3 of four, since half of 3 is cut to 1.
    const float reach = (order.para3 & 4) ? static_cast<float>((size + size / 2) * zoo_cell_size) : 0.0f;
    // The position is the middle of the footprint, and half its width leads back to its first
    // cell. At size 2 and x 352, taking off 32 gives 320, the edge of cell 10.
    const float edge = static_cast<float>(size * 16);
    // Both axes and the heading have to fit; the extra 0.5 absorbs rounding in the position. A
    // unit on the right cell but facing the wrong way still gets the walking order, which carries
    // the octant.
    if (std::fabs(x - edge - static_cast<float>(tx * zoo_cell_size)) <= reach + 0.5f &&
        std::fabs(z - edge - static_cast<float>(tz * zoo_cell_size)) <= reach + 0.5f &&
        (octant < 0 || heading.get_octant() == octant))
        return 0;
    return set_order("UNIT_ORDER_MOVE", static_cast<uint16_t>(tx), static_cast<uint16_t>(tz), order.item, order.para1,
                     static_cast<int16_t>(octant), order.para3, 0, value);
}
