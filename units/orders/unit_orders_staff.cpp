// The staff's work orders: the keepers' and marine specialists' tranquilliser gun, car and shots; the
// keepers' feeding and sweeping, the maintenance workers' repairs and the groundskeepers' cleaning.
#include "data/park/item_codes.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "units/orders/action_kinds.h"
#include "units/orders/unit_order_steps.h"
#include "units/park_tally.h"
#include "units/unit.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo.h"

#include <algorithm>

namespace {

namespace staff_action {
constexpr uint16_t add_food1 = 337, add_food2 = 338, add_food3 = 339, add_food_penguin = 340;
constexpr uint16_t add_food_anteater1 = 341, add_food_anteater2 = 342, add_food_anteater3 = 343,
                   add_food_anteater4 = 344;
// The l and r pairs are chosen by the side of the car the unit stands on; the action ending in 1
// is the first half of the move and the one ending in 2 the second.
constexpr uint16_t get_on_car_l1 = 345, get_on_car_l2 = 346, get_on_car_r1 = 347, get_on_car_r2 = 348;
constexpr uint16_t get_off_car_l1 = 349, get_off_car_l2 = 350, get_off_car_r1 = 351, get_off_car_r2 = 352;
constexpr uint16_t shoot_on_car = 353, pick_up_gun1 = 354, pick_up_gun2 = 355, pick_down_gun1 = 356,
                   pick_down_gun2 = 357, shoot1 = 358, shoot2 = 359, shoot3 = 360;
// Each is the first of seven consecutive action ids, 361 to 367 for a fence and 368 to 374 for an
// item. The repair process gets its step number by subtraction, so neither run may be broken up or
// overlapped.
constexpr uint16_t repair_fence1 = 361, repair_item1 = 368;
constexpr uint16_t pick_up_rubbish1 = 375, pick_up_rubbish2 = 376;
constexpr uint16_t sweep1 = 377, sweep2 = 378, sweep3 = 379;
} // namespace staff_action

// Item types the orders make or look for.
constexpr int staff_type_gun = 80;
constexpr int staff_type_car_prop1 = 81;
// Attached in the second half of getting on the car. The tranquilliser order looks for this prop
// to choose the shooting action used from the car.
constexpr int staff_type_car_prop2 = 82;
constexpr int staff_type_car_placeholder = 170;
constexpr int staff_type_food_prop = 70;
constexpr int staff_type_penguin_food = 162;
constexpr int staff_type_anteater_food = 158;
constexpr int staff_type_droppings = 63;
constexpr int staff_type_litter = 64;

constexpr uint32_t staff_task_tranquilized = 28;
constexpr float staff_aim_degrees = 30.0f;
// Skills run up to 100, so the tranquilliser formulas multiply them by 0.01 to get a fraction.
constexpr float staff_skill_cap = 100.0f;

// Looks each carried prop up by its item id; a prop whose item or item info cannot be found is
// passed over.
bool staff_carries_type(const Unit& u, int item_type) {
    for (int k = 0; k < u.prop_count; ++k) {
        const Item* it = item_array.item(u.props[k].item);
        const ItemInfo* info = it ? it->info() : nullptr;
        if (info && info->item_type == item_type) return true;
    }
    return false;
}

void staff_gain(Unit& u, StaffSkill skill, float amount) {
    // The sum is clamped, so with a skill of 99.5 a gain of 1 stores 100 and not 100.5.
    u.set_staff_skill(skill, std::min(staff_skill_cap, u.staff_skill(skill) + amount));
}

// The item p3 when it is live, in the unit's zoo and of the item type; null otherwise.
Item* staff_target(const Unit& u, uint32_t id, int item_type) {
    Item* it = id ? item_array.item(id) : nullptr;
    const ItemInfo* info = it ? it->info() : nullptr;
    return info && it->zoo_id == u.zoo_index && info->item_type == item_type ? it : nullptr;
}

// Does nothing for id 0, for an item that is gone or for a unit without a zoo, so callers may pass
// an id they have not checked.
void staff_remove_item(Unit& u, uint32_t id, bool fade) {
    Item* it = id ? item_array.item(id) : nullptr;
    Zoo* park = u.zoo();
    if (it && park) park->remove_item(it, false, fade, fade);
}

uint32_t staff_split_id(const UnitOrder& order) {
    // Para1 holds the high 16 bits and para2 the low 16. Para2 is signed, so it goes through
    // uint16_t first: for id 0x0001FFFE it holds -2, and without that cast its sign bits would
    // overwrite the high half.
    return static_cast<uint32_t>(order.para1) << 16 | static_cast<uint16_t>(order.para2);
}

} // namespace

// The tranquilliser

std::optional<float> Unit::tranquilizer_range() const {
    // The range runs in a straight line from the minimum at skill 0 to the maximum at skill 100.
    // With limits of 10 and 30, for example, skill 50 gives 10 + 20 * 0.5 = 20.
    const float skill = staff_skill(StaffSkill::subdue) * 0.01f;
    if (is_zoo_keeper()) return uworker_zkcmintd + (uworker_zkcmaxtd - uworker_zkcmintd) * skill;
    if (is_marine_specialist()) return uworker_mscmintd + (uworker_mscmaxtd - uworker_mscmintd) * skill;
    // No value means no limit: the shot then skips its distance test.
    return std::nullopt;
}

bool Unit::tranquilizer_hit() {
    const bool keeper = is_zoo_keeper();
    if (!keeper && !is_marine_specialist()) return true;
    // From a count of 5 on the shot is a certain hit, which bounds the run of misses whatever the
    // skill.
    if (count_shot() > 4) return true;
    const float lo = keeper ? uworker_zkcmintc : uworker_mscmintc;
    const float hi = keeper ? uworker_zkcmaxtc : uworker_mscmaxtc;
    // A draw from 0 to 1 hits when it is not above the chance, which rises with skill like the
    // range does. Limits of 0.4 and 0.8 at skill 50 give a chance of 0.6.
    return misc.random_float(0, 1) <= lo + (hi - lo) * staff_skill(StaffSkill::subdue) * 0.01f;
}

// The gun

void carry_gun_order_start(Unit& u, UnitOrder&) { order_apply(u, staff_action::pick_up_gun1); }

int carry_gun_order_process(Unit& u) {
    switch (u.action.kind) {
    case staff_action::pick_up_gun1:
        // The gun is attached between the two halves of the movement, once the first has
        // completed; putting it away detaches it at the same point.
        order_attach_prop_of_type(u, staff_type_gun, 2);
        order_apply(u, staff_action::pick_up_gun2);
        return 0;
    case staff_action::pick_up_gun2: u.go_idle(); return 1;
    default: return 1;
    }
}

void uncarry_gun_order_start(Unit& u, UnitOrder&) { order_apply(u, staff_action::pick_down_gun1); }

int uncarry_gun_order_process(Unit& u) {
    switch (u.action.kind) {
    case staff_action::pick_down_gun1:
        u.detach_props(false);
        order_apply(u, staff_action::pick_down_gun2);
        return 0;
    case staff_action::pick_down_gun2: u.go_idle(); return 1;
    default: return 1;
    }
}

// The car

namespace {

// Which side of the car the unit stands on: 1 left, 0 right, -1 no side (no car, or a diagonal one).
int staff_car_side(const Unit& u, uint32_t car_id) {
    const Item* c = car_id ? item_array.item(car_id) : nullptr;
    if (!c) return -1;
    // The item's y is compared with the unit's cell_z, as both lie on the same axis. For a car of
    // orientation 0 at y 10, a unit at z 12 is on the left (1) and one at z 9 on the right (0); an
    // equal coordinate counts as right.
    switch (c->orientation) {
    case 0: return c->y < u.cell_z;
    case 2: return u.cell_x < c->x;
    case 4: return u.cell_z < c->y;
    case 6: return c->x < u.cell_x;
    default: return -1;
    }
}

void staff_car_start(Unit& u, uint32_t car_id, uint16_t left, uint16_t right) {
    const int side = staff_car_side(u, car_id);
    // Without a side no action is applied and the unit keeps the one it has.
    if (side >= 0) order_apply(u, side ? left : right);
}

} // namespace

void carry_car_order_start(Unit& u, UnitOrder& order) {
    staff_car_start(u, order.item, staff_action::get_on_car_l1, staff_action::get_on_car_r1);
}

// Works in two halves. After the first the placeholder goes and the first car prop is attached;
// after the second the unit takes over the car's footprint, cell and heading, and the car item is
// removed from the park.
int carry_car_order_process(Unit& u) {
    UnitOrder& order = running_unit_order(u);
    const uint16_t kind = u.action.kind;
    if (kind == staff_action::get_on_car_l1 || kind == staff_action::get_on_car_r1) {
        staff_remove_item(u, staff_split_id(order), false);
        // The unit's own record of the placeholder is cleared together with the item, so it does
        // not keep the id of a removed item.
        u.set_car_placeholder(0);
        order_attach_prop_of_type(u, staff_type_car_prop1, 2);
        order_apply(u, kind == staff_action::get_on_car_l1 ? staff_action::get_on_car_l2 : staff_action::get_on_car_r2);
        return 0;
    }
    if (kind != staff_action::get_on_car_l2 && kind != staff_action::get_on_car_r2) return 1;
    order_attach_prop_of_type(u, staff_type_car_prop2, 8);
    // Sound: the car may have gone meanwhile; then the unit stays as it is.
    if (Item* car = item_array.item(order.item)) {
        // The old footprint is cleared at its own size before the unit takes the car's.
        u.clear_occupancy();
        // Both x and x2 belong to the car, hence the 1: a car from x 10 to x 12 gives size 3.
        u.size = static_cast<int16_t>(car->x2 - car->x + 1);
        u.set_cell_position(car->x, car->y);
        u.heading.set_octant(car->orientation);
        u.remove_from_scene(false);
        u.flags |= Unit::flag_actor_built;
        for (int k = 0; k < u.prop_count; ++k)
            if (Item* p = item_array.item(u.props[k].item)) p->item_flags |= Item::flag_carried;
        // The car is removed last because size, position and heading above are read from it.
        staff_remove_item(u, order.item, false);
    }
    // Reached with or without the car, so the order ends as done and leaves no parked car recorded
    // in either case.
    u.set_parked_car(0);
    u.go_idle();
    return 1;
}

void uncarry_car_order_start(Unit& u, UnitOrder& order) {
    staff_car_start(u, order.item, staff_action::get_off_car_l1, staff_action::get_off_car_r1);
}

int uncarry_car_order_process(Unit& u) {
    UnitOrder& order = running_unit_order(u);
    const uint16_t kind = u.action.kind;
    if (kind == staff_action::get_off_car_l1 || kind == staff_action::get_off_car_r1) {
        u.detach_props(false);
        const Item* car = item_array.item(order.item);
        const ItemInfo* info = item_res.random_item_info(staff_type_car_placeholder);
        Zoo* park = u.zoo();
        // The placeholder takes the car's cell and orientation. It stays null when the car, a
        // placeholder item type or the zoo cannot be found, and id 0 is then recorded.
        Item* placed =
            car && info && park ? park->add_item(info->index, car->orientation, car->x, car->y, false, false) : nullptr;
        const uint32_t placed_id = placed ? placed->id : 0;
        if (placed) placed->item_flags |= Item::flag_carried;
        u.set_car_placeholder(placed_id);
        // The id must outlast this call, as the second half needs it, so it is split over two
        // fields of the order: 0x00012345 becomes para1 1 and para2 0x2345. staff_split_id joins
        // them again.
        order.para1 = static_cast<uint16_t>(placed_id >> 16);
        order.para2 = static_cast<int16_t>(placed_id & 0xFFFF);
        order_apply(u,
                    kind == staff_action::get_off_car_l1 ? staff_action::get_off_car_l2 : staff_action::get_off_car_r2);
        return 0;
    }
    if (kind != staff_action::get_off_car_l2 && kind != staff_action::get_off_car_r2) return 1;
    staff_remove_item(u, order.item, false);
    u.set_parked_car(0);
    // Id 0, stored when no placeholder was placed, makes this call do nothing.
    staff_remove_item(u, staff_split_id(order), false);
    u.set_car_placeholder(0);
    u.go_idle();
    return 1;
}

// Shooting

namespace {

// The heading from the shooter's centre to the animal's (cells plus half the footprint).
Direction staff_aim_at(const Unit& u, const Unit& animal, float& distance_sq) {
    // Half the size is added so that units of different footprints are aimed centre to centre: a
    // unit at cell 10 with size 3 has its centre at 11.5.
    const float dx = (animal.cell_x + animal.size * 0.5f) - (u.cell_x + u.size * 0.5f);
    const float dz = (animal.cell_z + animal.size * 0.5f) - (u.cell_z + u.size * 0.5f);
    // Left squared to save a root; the caller compares it with the range squared.
    distance_sq = dx * dx + dz * dz;
    Direction d;
    d.set_from_vector(dx, dz);
    return d;
}

bool staff_aimed(const Unit& u, const Direction& to) {
    Direction between;
    to.angle_between(between, u.heading);
    return between.get_degree() <= staff_aim_degrees;
}

// The animal is looked up by its id at every step instead of being kept as a pointer, since it may
// be gone between two actions. Callers must handle null.
Unit* staff_quarry(const Unit& u) {
    const UnitOrder& order = const_cast<Unit&>(u).orders[0].unit_order;
    return order.para1 ? unit_array.get(order.para1) : nullptr;
}

// The shot at the animal; true when it missed and the shooting action plays again.
bool staff_shoot(Unit& u) {
    // False covers a hit as well as a shot that had no valid target, so the caller finishes the
    // shooting movement the same way for both.
    Unit* animal = staff_quarry(u);
    if (!animal || animal == &u || animal->zoo_index != u.zoo_index || animal->task.task == staff_task_tranquilized)
        return false;
    // Only an animal standing outside every cage (cage id 0) can be shot.
    if (animal->cell_cage_id() != 0) return false;
    float d2 = 0;
    const Direction to = staff_aim_at(u, *animal, d2);
    if (const std::optional<float> r = u.tranquilizer_range(); r && d2 > *r * *r) return false;
    if (!staff_aimed(u, to)) return false;
    if (!u.tranquilizer_hit()) {
        // The same action is applied again, so when it completes this function runs once more and
        // repeats all the checks on where the animal is by then.
        order_apply(u, u.action.kind);
        return true;
    }
    // The animal's current task is ended first, so that the question below is asked of an animal
    // that is no longer busy with it.
    animal->stop_task(0);
    if (!animal->can_do_task(staff_task_tranquilized)) return false;
    // An animal whose footprint is not marked must first take its own cell. If it cannot stand
    // there, the shot has no effect.
    if (!(animal->flags & Unit::flag_footprint_marked)) {
        if (!animal->can_step_to(animal->cell_x, animal->cell_z)) return false;
        animal->set_cell(animal->cell_x, animal->cell_z);
    }
    animal->set_task(staff_task_tranquilized, 0);
    // Reached only when the task was set, so misses and blocked shots teach nothing. Staff under
    // the player's control gain nothing either.
    if ((u.is_zoo_keeper() && !u.is_player_zoo_keeper()) ||
        (u.is_marine_specialist() && !u.is_player_marine_specialist()))
        staff_gain(u, StaffSkill::subdue, uworker_wsupazsd);
    return false;
}

} // namespace

void tranquilize_order_start(Unit& u, UnitOrder& order) {
    Unit* animal = order.para1 ? unit_array.get(order.para1) : nullptr;
    if (!animal) return;
    float d2 = 0;
    // Only the heading is needed here; the distance is tested when the shot is fired.
    u.walk.turn_to(staff_aim_at(u, *animal, d2));
}

// Runs from the turn to the shot: on foot through shoot1, shoot2 and shoot3 with the shot after
// shoot2, in the car through the single shoot_on_car action with the shot at its end.
int tranquilize_order_process(Unit& u) {
    switch (u.action.kind) {
    case action_kind::turn_left:
    case action_kind::turn_right: {
        if (Unit* animal = staff_quarry(u)) {
            float d2 = 0;
            const Direction to = staff_aim_at(u, *animal, d2);
            // The animal may have moved during the turn, so the aim is measured again and the unit
            // keeps turning until it is within 30 degrees. If the animal is gone the shooting
            // movement still plays, and staff_shoot then finds no target.
            if (!staff_aimed(u, to)) {
                u.walk.turn_to(to);
                return 0;
            }
        }
        const bool in_car =
            (u.is_zoo_keeper() || u.is_marine_specialist()) && staff_carries_type(u, staff_type_car_prop2);
        order_apply(u, in_car ? staff_action::shoot_on_car : staff_action::shoot1);
        return 0;
    }
    case staff_action::shoot1: order_apply(u, staff_action::shoot2); return 0;
    case staff_action::shoot2:
        // On a miss staff_shoot has already applied the next action, so nothing more may be
        // applied here.
        if (staff_shoot(u)) return 0;
        order_apply(u, staff_action::shoot3);
        return 0;
    case staff_action::shoot_on_car:
        if (staff_shoot(u)) return 0;
        u.go_idle();
        return 1;
    case staff_action::shoot3: u.go_idle(); return 1;
    default: return 1;
    }
}

// Feeding

void add_food_order_start(Unit& u, UnitOrder& order) {
    const int16_t food = static_cast<int16_t>(order.para1);
    const ItemInfo* info = item_res.get_item_info(food);
    const int type = info ? info->item_type : 0;
    if (type == staff_type_penguin_food) {
        // Penguin food has a single action, so it is put down at the start. The other foods are
        // put down in the process function, partway through their chains.
        u.put_food_down(food);
        order_apply(u, staff_action::add_food_penguin);
    } else {
        order_apply(u, type == staff_type_anteater_food ? staff_action::add_food_anteater1 : staff_action::add_food1);
    }
}

// Three chains meet here: 337 to 339 for ordinary food, put down after the first action; 341 to
// 344 for anteater food, put down after the second; and 340 alone for penguin food, which only has
// to end.
int add_food_order_process(Unit& u) {
    const int16_t food = static_cast<int16_t>(running_unit_order(u).para1);
    switch (u.action.kind) {
    case staff_action::add_food1:
        u.put_food_down(food);
        order_apply(u, staff_action::add_food2);
        return 0;
    case staff_action::add_food_anteater2:
        u.put_food_down(food);
        order_apply(u, staff_action::add_food_anteater3);
        return 0;
    case staff_action::add_food2: order_apply(u, staff_action::add_food3); return 0;
    case staff_action::add_food3:
    case staff_action::add_food_penguin:
    case staff_action::add_food_anteater4: u.go_idle(); return 1;
    case staff_action::add_food_anteater1:
        // This prop is held through the second and third anteater actions and detached when the
        // third completes.
        order_attach_prop_of_type(u, staff_type_food_prop, 1);
        order_apply(u, staff_action::add_food_anteater2);
        return 0;
    case staff_action::add_food_anteater3:
        u.detach_props(false);
        order_apply(u, staff_action::add_food_anteater4);
        return 0;
    default: return 1;
    }
}

int add_food_to_shelter_order_process(Unit& u) {
    const UnitOrder& order = running_unit_order(u);
    switch (u.action.kind) {
    case action_kind::idle:
    case action_kind::walk: order_face(u, order.para2); return 0;
    case action_kind::turn_left:
    case action_kind::turn_right: {
        // Goals left after a turn mean the unit turned on its way and has not arrived, so it walks
        // on. Only a turn with no goals left starts the feeding.
        if (u.walk.goal_count > 0) {
            order_resume(u);
            return 0;
        }
        // The food is looked at before the station is filled. It decides the movement: penguin
        // food fills the station at once, anything else after add_food1.
        const ItemInfo* first = item_res.get_item_info(u.first_food_info());
        if (first && first->item_type == staff_type_penguin_food) {
            u.fill_feeding_station(order.item);
            order_apply(u, staff_action::add_food_penguin);
        } else {
            order_apply(u, staff_action::add_food1);
        }
        return 0;
    }
    case staff_action::add_food1:
        u.fill_feeding_station(order.item);
        order_apply(u, staff_action::add_food2);
        return 0;
    case staff_action::add_food2: order_apply(u, staff_action::add_food3); return 0;
    case staff_action::add_food3:
    case staff_action::add_food_penguin: u.go_idle(); return 1;
    default: return 1;
    }
}

// Repairs: seven steps, the fence's or the item's, the work done at the fifth. The order's length (p4, the
// worker's skill and the damage give it) counts the plays of the third and fourth steps, which repeat in turn.

namespace {

constexpr int staff_repair_steps = 7;

bool staff_repairs_fence(uint32_t item) {
    const Item* it = item ? item_array.item(item) : nullptr;
    const ItemInfo* info = it ? it->info() : nullptr;
    // An item that no longer exists counts as no fence, so the worker plays the item repair.
    return info && info->item_class == item_class_fence;
}

} // namespace

void repair_order_start(Unit& u, UnitOrder& order) {
    order_apply(u, staff_repairs_fence(order.item) ? staff_action::repair_fence1 : staff_action::repair_item1);
}

int repair_order_process(Unit& u) {
    const uint16_t kind = u.action.kind;
    uint16_t first = 0;
    // Accepts only the seven ids of a run, 361 to 367 for the fence; any other action ends the
    // order as done.
    if (kind >= staff_action::repair_fence1 && kind < staff_action::repair_fence1 + staff_repair_steps)
        first = staff_action::repair_fence1;
    else if (kind >= staff_action::repair_item1 && kind < staff_action::repair_item1 + staff_repair_steps)
        first = staff_action::repair_item1;
    else return 1;
    // Steps count from 1: action 365 is 365 - 361 + 1 = 5, the fence step at which the work is
    // done.
    const int step = kind - first + 1;
    switch (step) {
    case 1:
        // The toolbox stops being a carried prop and is set down; step 6 picks it up again. The
        // tool is held in the same way from the end of step 2 to the end of step 5.
        u.detach_props_of_info(u.toolbox_info(), false);
        u.put_toolbox_down();
        break;
    case 2: u.attach_prop(u.tool_info(), 2, 0); break;
    case 3:
    case 4: {
        UnitOrder& order = running_unit_order(u);
        // Each completed play of step 3 or 4 takes one off, stopping at 0, and only step 4 may go
        // back. A length of 5 is at 3 after the first pair and at 1 after the second, so a third
        // pair plays: six plays in all. A length of 0 still plays each step once.
        if (order.para1 > 0) --order.para1;
        if (step == 4 && order.para1 > 0) {
            order_apply(u, static_cast<uint16_t>(kind - 1));
            return 0;
        }
        break;
    }
    case 5:
        u.detach_props_of_info(u.tool_info(), false);
        // Sound: an item sold meanwhile (or of another zoo) is none; the repair plays on without gain.
        if (Item* it = item_array.item(running_unit_order(u).item); it && it->zoo_id == u.zoo_index) {
            // Only an item that was really damaged enters the tally, but the skill gain below is
            // given for an undamaged one too.
            if (it->damage > 0) {
                park_tally.add("repairs");
                park_tally.add(it->as_fence() || it->as_fence_door() ? "fence repairs" : "machine repairs");
            }
            it->set_damage(0);
            staff_gain(u, StaffSkill::technical, uworker_wsupamtc);
        }
        break;
    case 6: u.take_toolbox(false); break;
    case staff_repair_steps: u.go_idle(); return 1;
    default: break;
    }
    // Moves to the next id of the same run. The replay at step 4 and the end at step 7 return
    // earlier, so this never steps past the last id.
    order_apply(u, static_cast<uint16_t>(kind + 1));
    return 0;
}

// Sweeping and picking up

void sweep_order_start(Unit& u, UnitOrder&) { order_apply(u, staff_action::sweep1); }

namespace {

// Droppings swept up by a keeper (animal care, not for the player's keeper); litter by a groundskeeper.
void staff_clear_droppings(Unit& u) {
    // The target is checked again when the work is done, as it may have been removed since the
    // order was given; then there is no gain.
    if (!staff_target(u, running_unit_order(u).item, staff_type_droppings)) return;
    staff_remove_item(u, running_unit_order(u).item, true);
    if (!u.is_player_zoo_keeper()) staff_gain(u, StaffSkill::animal_care, uworker_wsupazac);
}

void staff_clear_litter(Unit& u) {
    if (!staff_target(u, running_unit_order(u).item, staff_type_litter)) return;
    staff_remove_item(u, running_unit_order(u).item, true);
    staff_gain(u, StaffSkill::cleaning, uworker_wsupagcl);
}

void staff_clean_road(Unit& u) {
    Zoo* park = u.zoo();
    // The cast restores tile indexes above 32767, which the signed field holds as negative
    // numbers: 40000 is stored as -25536 and reads back as 40000.
    RoadTile* tile = park ? park->road_tiles.tile(static_cast<uint16_t>(running_unit_order(u).para2)) : nullptr;
    if (!tile) return;
    tile->set_dirty(*park, false);
    staff_gain(u, StaffSkill::cleaning, uworker_wsupagcl);
}

// The broom's three strokes with the work at the second.
int staff_sweep(Unit& u, void (*work)(Unit&)) {
    switch (u.action.kind) {
    case staff_action::sweep1: order_apply(u, staff_action::sweep2); return 0;
    case staff_action::sweep2:
        // The work is done once the second stroke has completed, and the third plays whether or
        // not anything was left to clean.
        work(u);
        order_apply(u, staff_action::sweep3);
        return 0;
    case staff_action::sweep3: u.go_idle(); return 1;
    default: return 1;
    }
}

} // namespace

// These three orders share one chain of strokes, 377 to 379, and differ only in the work function
// they pass. The chain has to be begun with sweep1, as sweep_order_start does.
int pick_up_droppings_order_process(Unit& u) { return staff_sweep(u, staff_clear_droppings); }
int wash_rubbish_order_process(Unit& u) { return staff_sweep(u, staff_clear_litter); }
int wash_road_order_process(Unit& u) { return staff_sweep(u, staff_clean_road); }

void pick_up_rubbish_order_start(Unit& u, UnitOrder&) { order_apply(u, staff_action::pick_up_rubbish1); }

int pick_up_rubbish_order_process(Unit& u) {
    switch (u.action.kind) {
    case staff_action::pick_up_rubbish1:
        // The litter goes between the two halves of the movement; if it is already gone, the
        // second half still plays and the order ends as done.
        staff_clear_litter(u);
        order_apply(u, staff_action::pick_up_rubbish2);
        return 0;
    case staff_action::pick_up_rubbish2: u.go_idle(); return 1;
    default: return 1;
    }
}
