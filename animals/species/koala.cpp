/*
 * Runs the koala's life in trees: climbing, eating leaves, feeding and carrying young, and mating
 * in the female's tree. Where a koala sits is held in seat, with tree_id naming the tree and aloft
 * telling that it is up there; a mother and her young name each other through carried_id and
 * carrier_id, and through awaited_baby_id and loading_mother_id while the young is climbing on.
 * process_task_steps gives the orders for the current state, and task_steps_finished applies their
 * effects to seat and links before it moves the state on. Links count only when both sides agree,
 * so the two ends have to be changed together.
 */
#include "animals/species/koala.h"

#include "animals/animal_game_side.h"
#include "animals/animal_task_states.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "data/living/model_species_res.h"
#include "data/living/species_res.h"
#include "engine/app_globals.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/script/unit_variable.h"
#include "units/tasks/task_field.h"
#include "units/unit_array.h"
#include "units/unit_constants.h"
#include "world/human_side.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"

#include <algorithm>
#include <vector>

namespace {

// The steps of the tasks whose states are not one run.
constexpr uint32_t koala_idle_state = 587;
// The handlers compare task.state with these numbers, so they must match the runs given by
// species_steps_of. Feeding and drinking have separate runs, which lets the mother tell from the
// young's state that it is ready. In both, the acting state is the start plus 2, and feed_finished
// jumps straight to it.
constexpr uint32_t koala_up_start = 588, koala_up_choose = 589, koala_up_done = 590;
constexpr uint32_t koala_down_start = 591, koala_down_place = 592, koala_down_climb = 593, koala_down_done = 594;
constexpr uint32_t koala_leaf_eat = 596;
constexpr uint32_t koala_sleep_start = 598, koala_sleep_order = 599;
constexpr uint32_t koala_feed_start = 616, koala_feed_act = 618, koala_feed_done = 619;
constexpr uint32_t koala_drink_start = 620, koala_drink_act = 622, koala_drink_done = 623;
constexpr uint32_t koala_load_start = 637, koala_load_act = 638, koala_load_done = 639;
// The mating steps.
constexpr uint32_t km_start = 625, km_place = 626, km_down = 627, km_up_to_her = 628, km_mate = 629, km_birth = 630,
                   km_after = 631, km_place_back = 632, km_down_back = 633, km_home = 634, km_together = 635,
                   km_done = 636;
// The tasks of a mother that no young may climb onto.
constexpr uint32_t koala_busy_mother_tasks[] = {koala_task::mate, koala_task::climb_up_tree, animal_task::tranquilized,
                                                animal_task::being_cured};
// The bone a young rides on.
constexpr uint32_t koala_back_bone = 4;

const char* const koala_climb_point = "USE_KOALA_CLIMB";
const char* const koala_mate_point = "USE_KOALA_MATE";
const char* const koala_load_point = "USE_KOALA_LOAD";

// Tasks that process_task_steps ends with result 0 as soon as it sees them. A young's ride on its
// mother is kept by the links, not by one of these tasks.
bool koala_placeholder(uint32_t task) {
    return task == koala_task::ride_adult || task == koala_task::unride_adult || task == koala_task::carry_baby ||
           task == koala_task::uncarry_baby || task == koala_task::play_boomer_ball;
}

// Either sign is enough: one of the two health values, or an injury above the limit. It chooses
// between the two conditions of each pair in get_condition.
bool koala_sick(const UAnimal& a) {
    return a.block.health == 3 || a.block.health == 4 || a.block.injured_level > uanimal_condsick;
}

// Accepts null and units of other kinds and answers null for both, so lookups can be passed in
// unchecked.
UKoala* koala_of(Unit* u) {
    auto* a = dynamic_cast<UAnimal*>(u);
    return a ? dynamic_cast<UKoala*>(a->as_UKoala()) : nullptr;
}

// 0 means nobody, so the range starts at 1. The upper end keeps the id within the single byte it
// gets in the saved record.
bool koala_id_fits(int16_t id) { return id >= 1 && id <= UKoala::max_loading_id; }

} // namespace

// Links

UKoala* UKoala::get_carrying_mother() {
    // A link holds only if the other koala is an adult that names this one back. A stale id is
    // cleared on the way, so merely asking can change carrier_id.
    UKoala* m = koala_of(carrier_id ? unit_array.get(carrier_id) : nullptr);
    if (m && m->block.is_adult && m->carried_id == id) return m;
    carrier_id = 0;
    return nullptr;
}

UKoala* UKoala::get_carried_child() {
    // The mirror of get_carrying_mother. A young that has grown up no longer counts as carried,
    // and the mother's id for it is cleared at the next call.
    UKoala* c = koala_of(carried_id ? unit_array.get(carried_id) : nullptr);
    if (c && !c->block.is_adult && c->carrier_id == id) return c;
    carried_id = 0;
    return nullptr;
}

Unit* UKoala::carrying_mother() const {
    // The same test as get_carrying_mother for const callers: a stale id yields null but stays
    // stored.
    UKoala* m = koala_of(carrier_id ? unit_array.get(carrier_id) : nullptr);
    return m && m->block.is_adult && m->carried_id == id ? m : nullptr;
}

Unit* UKoala::carried_child() const {
    UKoala* c = koala_of(carried_id ? unit_array.get(carried_id) : nullptr);
    return c && !c->block.is_adult && c->carrier_id == id ? c : nullptr;
}

// Gives up the tree point and the seat; the links between mother and young stay as they are.
void UKoala::drop_carrying() {
    release_interact_points();
    seat.tree_id = 0;
    seat.aloft = 0;
}

// Her side is cleared only if it still names this koala, so another young that she has since taken
// up stays linked.
void UKoala::leave_mother() {
    if (auto* m = koala_of(carrier_id ? unit_array.get(carrier_id) : nullptr); m && m->carried_id == id)
        m->carried_id = 0;
    carrier_id = 0;
}

UKoala* UKoala::loading_mother() const {
    // This does not check that she still waits for this young. Callers that clear her wait compare
    // awaited_baby_id with their own id first.
    return koala_of(loading_mother_id ? unit_array.get(loading_mother_id) : nullptr);
}

Item* UKoala::live_tree(int16_t tree) const {
    return tree > 0 ? item_array.item(static_cast<uint32_t>(tree)) : nullptr;
}

// Sets both ends of the link and one common start time, then moves the young to her position and
// fixes it to her back bone with no offset. The young gets her tree_id but its aloft stays as it
// was, so it does not count as sitting in the tree itself.
void UKoala::take_on_back(UKoala& young) {
    carry_start_time = young.carry_start_time = app_game_time_ms;
    carried_id = young.id;
    young.carrier_id = id;
    young.clear_occupancy();
    young.x = x;
    young.z = z;
    young.height = height;
    young.heading = heading;
    young.seat.tree_id = seat.tree_id;
    const float zero[3] = {};
    young.attach_to(this, koala_back_bone, zero, zero);
    young.remove_from_scene(false);
    young.flags |= flag_actor_built;
}

// Undoes take_on_back: both ends of the link go, and the young lands on the mother's own cell with
// her facing before it is detached from the bone.
void UKoala::set_down(UKoala& young) {
    carried_id = 0;
    young.carrier_id = 0;
    young.set_cell_position(cell_x, cell_z);
    young.heading.set_octant(heading.get_octant());
    const float zero[3] = {};
    young.attach_to(nullptr, 0, zero, zero);
    young.remove_from_scene(false);
    young.flags |= flag_actor_built;
}

// The class's answers

int16_t UKoala::get_condition() {
    // Riding is tested before the tree, so a young on its mother's back reports a riding condition
    // even while she sits aloft.
    if (get_carrying_mother()) return koala_sick(*this) ? condition_riding_sick : condition_riding;
    if (seat.aloft) return koala_sick(*this) ? condition_on_tree_sick : condition_on_tree;
    return UAnimal::get_condition();
}

void UKoala::deinit() {
    // Reservations and the wait are given up before the base class takes the koala out. Her wait
    // is cleared only if it is for this young.
    release_interact_points();
    // A young that leaves the park while climbing on leaves no mother waiting.
    if (UKoala* m = loading_mother(); m && m->awaited_baby_id == id) m->awaited_baby_id = 0;
    loading_mother_id = 0;
    UAnimal::deinit();
}

void UKoala::update_height() {
    // Aloft, the height comes from the tree, which is reseated first so that its z is current. A
    // koala whose tree is gone falls back to the ground height.
    Item* tree = seat.aloft ? live_tree(static_cast<int16_t>(seat.tree_id)) : nullptr;
    if (!tree) {
        Unit::update_height();
        return;
    }
    // Has to be kept before height is overwritten below.
    previous_height = height;
    tree->reseat();
    height = tree->z;
}

// Moves and enlarges the sphere for a koala in a tree. If the base gives none, it starts from a
// zero offset and factor 1, so the result is (70, 30, 125) with factor 1.2, and the answer becomes
// true.
bool UKoala::sphere_offset(Vec3& offset, float& factor) const {
    const bool found = USpecies::sphere_offset(offset, factor);
    if (!seat.aloft) return found;
    if (!found) offset = Vec3{}, factor = 1.0f;
    offset.x += 70.0f;
    offset.y += 30.0f;
    offset.z += 125.0f;
    factor *= 1.2f;
    return true;
}

// The young on her back leaves the scene with her, using the same fade.
void UKoala::remove_from_scene(bool fade) {
    if (Unit* young = carried_child()) young->remove_from_scene(fade);
    USpecies::remove_from_scene(fade);
}

// A carried young is never free, so whoever asks for a free animal passes it over.
bool UKoala::is_free() const { return carrying_mother() ? false : USpecies::is_free(); }

// The young is moved along, so that mother and young share one cell while she carries it.
void UKoala::set_cell(int cx, int cz) {
    if (Unit* young = carried_child()) young->set_cell(cx, cz);
    USpecies::set_cell(cx, cz);
}

void UKoala::select_task() {
    // A wait for a young that no longer climbs onto this koala is let go.
    if (awaited_baby_id != 0) {
        UKoala* young = koala_of(unit_array.get(awaited_baby_id));
        if (!young || young->loading_mother_id != id || young->task.task != koala_task::load) awaited_baby_id = 0;
    }
    // A mother who waits for a young picks no new task, which keeps her in place while it climbs
    // on.
    if (task.task || awaited_baby_id) return;
    UKoala* mother = get_carrying_mother();
    const SubspeciesInfo* sub = species_res.get_subspecies(block.subspecies);
    // Growing up is considered before the base class chooses, and it is the one task that a riding
    // young can pick for itself here.
    if (!block.is_adult && sub && get_age() >= sub->adult_age && can_do_task(animal_task::grow_up)) {
        if (mother) {
            // The mother's current task may be a sub task, so the last saved task is looked at
            // when there is one. While she is tranquilized or being cured, the young puts off
            // growing up and tries again later.
            const uint32_t outer = mother->saved_task_count > 0 ? mother->saved_tasks[mother->saved_task_count - 1].task
                                                                : mother->task.task;
            if (outer == animal_task::tranquilized || outer == animal_task::being_cured) return;
            // With the mother on the ground, the young is detached and both links are cleared
            // before it grows. While she is aloft this is skipped and the links stay.
            if (!mother->seat.aloft) {
                reseat(nullptr);
                const float zero[3] = {};
                attach_to(nullptr, 0, zero, zero);
                remove_from_scene(false);
                carrier_id = 0;
                flags |= flag_actor_built;
                mother->carried_id = 0;
            }
        }
        set_task(animal_task::grow_up, 0);
        return;
    }
    // A young with a mother under it goes without a task; it moves where she does.
    if (!mother) UAnimal::select_task();
}

float UKoala::task_field(TaskField field) const {
    // The cast is needed because the link getters may clear a stale id. Reading a field can
    // therefore tidy the links.
    auto& self = const_cast<UKoala&>(*this);
    switch (field) {
    // Both parts are needed: tree_id is already set while the climb up is still under way, and
    // aloft stays set for part of the climb down.
    case TaskField::koala_is_on_tree: return seat.tree_id != 0 && seat.aloft ? 1.0f : 0.0f;
    case TaskField::koala_is_waiting_for_baby: return awaited_baby_id;
    case TaskField::koala_is_riding_adult: return self.get_carrying_mother() ? 1.0f : 0.0f;
    case TaskField::koala_is_carrying_baby: return self.get_carried_child() ? 1.0f : 0.0f;
    case TaskField::koala_baby_cond_id: {
        UKoala* young = self.get_carried_child();
        return young ? young->get_condition() : 0.0f;
    }
    case TaskField::koala_mother_is_on_tree: {
        const UKoala* m = self.get_carrying_mother();
        return m && m->seat.tree_id != 0 && m->seat.aloft ? 1.0f : 0.0f;
    }
    default: return UAnimal::task_field(field);
    }
}

// The tree's id, or 0 for none; other variables are left to the base class.
float UKoala::unit_variable(UnitVariable v) {
    return v == UnitVariable::tree ? static_cast<float>(seat.tree_id) : UAnimal::unit_variable(v);
}

// The fields add up to 20 bytes, and read_own must read them in this very order and width. The two
// loading ids have one byte each, so an id outside the allowed range is written as 0, meaning no
// wait.
void UKoala::write_own(ByteWriter& out) const {
    out.i16(static_cast<int16_t>(seat.tree_id));
    out.i16(home_tree_id);
    out.u8(seat.aloft);
    out.i8(static_cast<int8_t>(koala_id_fits(awaited_baby_id) ? awaited_baby_id : 0));
    out.i8(static_cast<int8_t>(koala_id_fits(loading_mother_id) ? loading_mother_id : 0));
    out.i16(seat.unload_x);
    out.i16(seat.unload_y);
    out.u8(seat.unload_heading);
    out.u32(carry_start_time);
    out.i16(carrier_id);
    out.i16(carried_id);
}

void UKoala::read_own(ByteReader& in) {
    seat.tree_id = static_cast<uint16_t>(in.i16());
    home_tree_id = in.i16();
    seat.aloft = in.u8();
    awaited_baby_id = in.i8();
    loading_mother_id = in.i8();
    seat.unload_x = in.i16();
    seat.unload_y = in.i16();
    seat.unload_heading = in.u8();
    carry_start_time = in.u32();
    carrier_id = in.i16();
    carried_id = in.i16();
}

// Tasks

void UKoala::begin_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    const bool set_first = task.task == koala_task::climb_up_tree || task.task == koala_task::climb_down_tree ||
                           task.task == koala_task::eat_leaf || task.task == koala_task::load;
    begin_at(s->first, set_first);
}

void UKoala::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    // A task that only has its begin holds nobody.
    if (koala_placeholder(task.task)) {
        end_task(0);
        return;
    }
    switch (task.task) {
    case koala_task::idle:
        // A refused order ends the task only if no order is queued; otherwise the queued one is
        // left to finish.
        if (task.state == koala_idle_state &&
            !order("ORDER_KOALA_IDLE", 0, 0, 0, static_cast<uint16_t>(misc.random_range(2, 4))) && order_count == 0)
            end_task(0);
        return;
    case koala_task::sleep:
        // The starting state has nothing to do; its report makes task_steps_finished move on to
        // the state that gives the sleep order.
        if (task.state == koala_sleep_start) notify_task(1);
        else if (task.state == koala_sleep_order && !order("UNIT_ORDER_KOALA_SLEEP") && order_count == 0) end_task(0);
        return;
    case koala_task::feed_child: feed_process(true); return;
    case koala_task::drink_milk: feed_process(false); return;
    case koala_task::mate: mate_process(); return;
    default: break;
    }
    // Only the tasks that follow the shared scheme get here; those above handle each of their
    // states themselves.
    if (!steps_process(s->first, s->last)) return;
    switch (task.task) {
    case koala_task::climb_up_tree: climb_up_step(); break;
    case koala_task::climb_down_tree:
        if (task.state == koala_down_place) {
            // Only looks for a place. A failure goes to climb_down_finished, which counts the
            // tries.
            notify_task(set_descent_place() ? 1 : 0);
        } else if (task.state == koala_down_climb) {
            // The koala is put on the landing cell with its facing before the order is given. The
            // tree id goes once the order is accepted, while aloft stays set until the climb has
            // finished.
            set_cell_position(seat.unload_x, seat.unload_y);
            heading.set_octant(seat.unload_heading);
            if (order("ORDER_KOALA_CLIMB_DOWN_TREE")) seat.tree_id = 0;
        }
        break;
    case koala_task::eat_leaf:
        order("ORDER_KOALA_EAT_LEAF", 0, 0, 0, static_cast<uint16_t>(misc.random_range(2, 4)));
        break;
    case koala_task::stretch_arm: play_in_place("ORDER_KOALA_STRETCH_ARM"); break;
    case koala_task::load: load_step(); break;
    default: break;
    }
}

void UKoala::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    switch (task.task) {
    case koala_task::idle:
        if (result) end_task(1); // a failed idle plays again
        return;
    case koala_task::sleep:
        // A failed start changes nothing, so the same state is processed again.
        if (task.state == koala_sleep_start) {
            if (result) task.state = koala_sleep_order;
        } else if (task.state == koala_sleep_order) {
            end_task(result);
        }
        return;
    case koala_task::climb_up_tree:
        // The order matters: the ground cells are given up, then aloft is set, and only then
        // update_height runs, since it takes the tree's height only for a koala that is aloft.
        if (result && task.state == koala_up_choose && reservation_count > 0) {
            clear_occupancy();
            seat.aloft = 1;
            update_height();
        } else if (!result && task.state == koala_up_choose) {
            // climb_up_step notes the tree before the climb is done, so a failed climb has to take
            // back both the reservation and the id.
            release_interact_points();
            seat.tree_id = 0;
        }
        break;
    case koala_task::climb_down_tree: climb_down_finished(result); return;
    case koala_task::eat_leaf:
        if (result && task.state == koala_leaf_eat) {
            // Leaves still some hunger after a meal, at 20, but takes the thirst away completely.
            block.hungry_level = 20;
            block.thirsty_level = 0;
        }
        break;
    case koala_task::feed_child: feed_finished(true, result); return;
    case koala_task::drink_milk: feed_finished(false, result); return;
    case koala_task::mate: mate_finished(result); return;
    case koala_task::load: load_finished(result); return;
    default: break;
    }
    steps_finished(s->first, s->last, result);
}

void UKoala::walk_or_fail() {
    // The chance is a percentage: with unit_fwalkcha at 25, about one call in four starts a stroll
    // and the others report failure.
    if (misc.random_float(0.0f, 100.0f) <= unit_fwalkcha) call_sub_task(animal_task::walk_around, 0, false);
    else notify_task(0);
}

// Climbing up and down

void UKoala::climb_up_step() {
    // The reservation made here is what task_steps_finished looks for before it lets the koala sit
    // in the tree. It is kept after the climb, for as long as the koala stays up.
    Item* tree = reserve_cage_item(tree_type, koala_climb_point);
    if (!tree) {
        walk_or_fail();
        return;
    }
    order("ORDER_KOALA_CLIMB_UP_TREE", static_cast<uint16_t>(tree->x), static_cast<uint16_t>(tree->y), tree->id);
    seat.tree_id = static_cast<uint16_t>(tree->id);
}

// Picks the cell to land on from the koala's facing, with the opposite facing for the landing. At
// cell (10, 20) with octant 2 the row is {-1, 0, 6}, so it lands on (9, 20) facing 6. An odd
// octant keeps the place stored before. Nothing moves yet; the answer tells whether the cell can
// be stood on.
bool UKoala::set_descent_place() {
    static constexpr int places[4][3] = {{0, 1, 4}, {-1, 0, 6}, {0, -1, 0}, {1, 0, 2}};
    const int o = heading.get_octant();
    if (o % 2 == 0) {
        const int* p = places[o / 2];
        seat.unload_x = static_cast<int16_t>(cell_x + p[0]);
        seat.unload_y = static_cast<int16_t>(cell_z + p[1]);
        seat.unload_heading = static_cast<uint8_t>(p[2]);
    }
    return can_stand_at(seat.unload_x, seat.unload_y, false);
}

// The final result travels in task.parameter: the climb sets it to 1, a failure to 0, and the last
// state passes it to end_task.
void UKoala::climb_down_finished(int16_t result) {
    if (result) {
        task.counter = 0;
        switch (task.state) {
        case koala_down_start: task.state = koala_down_place; break;
        case koala_down_place: task.state = koala_down_climb; break;
        case koala_down_climb:
            task.parameter = 1;
            // Only now does the koala leave the tree for good: its point becomes free for others
            // and it counts as being on the ground.
            release_interact_points();
            seat.aloft = 0;
            task.state = koala_down_done;
            break;
        case koala_down_done: end_task(task.parameter & 0xFF); break;
        default: break;
        }
        return;
    }
    // No room to land is retried in the same state. With descent_retries at 3, three failures are
    // counted and the fourth gives up.
    if (task.state == koala_down_place) {
        if (task.counter < descent_retries) {
            ++task.counter;
            return;
        }
        task.counter = 0;
        task.parameter = 0;
        task.state = koala_down_done;
    } else if (task.state == koala_down_climb) {
        // A failed climb is not tried again; the task goes to its last state with result 0.
        task.parameter = 0;
        task.state = koala_down_done;
    }
}

// Feeding: the mother sets her young down for it and takes it up again

void UKoala::feed_process(bool mother) {
    // Mother and young run the same code, each with its own state numbers.
    const uint32_t start = mother ? koala_feed_start : koala_drink_start;
    const uint32_t done = mother ? koala_feed_done : koala_drink_done;
    if (task.state == start || task.state == done) {
        notify_task(1);
        return;
    }
    Unit* held = holding_partner();
    if (!held) {
        end_task(0); // the partner is gone or paired elsewhere
        return;
    }
    UKoala* other = koala_of(held);
    if (!other) {
        notify_task(0); // a partner of another kind is not set down or taken up
        return;
    }
    // The mother acts for both, and only when the young has reached its acting state. The young's
    // own pass ends here without a report, so it waits for the order she gives it.
    if (!mother || task.state != koala_feed_act || other->task.state != koala_drink_act) return;
    // The young must be off her back before the two orders start, because it drinks standing
    // beside her as a unit of its own.
    set_down(*other);
    // A tenth of the hunger, cut to a whole number: hunger 75 gives 7, and below 10 gives 0. Both
    // orders get the same number, so the two match.
    const auto n = static_cast<uint16_t>(static_cast<int>(other->block.hungry_level * 0.1f));
    order("ORDER_FEED_CHILD", 0, 0, 0, n);
    order_on(*other, "ORDER_DRINK_MILK", n, id);
}

void UKoala::feed_finished(bool mother, int16_t result) {
    const uint32_t start = mother ? koala_feed_start : koala_drink_start;
    const uint32_t act = mother ? koala_feed_act : koala_drink_act;
    const uint32_t done = mother ? koala_feed_done : koala_drink_done;
    if (task.state == start) {
        if (result) task.state = act;
    } else if (task.state == act) {
        if (result && mother) {
            // The partner is looked up again, since it may have gone during the feeding; in that
            // case the task ends with 0 instead of going to its last state.
            Unit* held = holding_partner();
            if (!held) {
                end_task(0);
                return;
            }
            if (UKoala* young = koala_of(held)) take_on_back(*young);
        } else if (result) {
            block.hungry_level = 0;
            block.thirsty_level = 0;
            block.animal_flags &= static_cast<uint8_t>(~flag_has_eaten);
        }
        // Reached after a failed act as well as a successful one, so the task then ends with 1
        // either way; only the effects above depend on the result.
        task.state = done;
    } else if (task.state == done && result) {
        end_task(1);
    }
}

// Loading: a young climbs onto its mother in her tree

void UKoala::load_step() {
    Zoo* park = zoo();
    // Outside a cage the id is 0 and there is no mother to look for.
    const uint16_t cage = park ? cell_cage_id() : 0;
    if (!cage) {
        walk_or_fail();
        return;
    }
    std::vector<UKoala*> mothers;
    // The saved record holds the two ids in a byte each: a young or a mother above that does not load.
    if (koala_id_fits(id)) {
        const DynArray& animals = grid_of(park)->list(list_animals);
        for (int32_t k = animals.count; k >= 1; --k) {
            UKoala* m = koala_of(grid_of(park)->animal(static_cast<int16_t>(k)));
            // She has to sit aloft in a tree of the same cage, with no young on her back and none
            // awaited, so that two young never climb onto one mother. get_carried_child also
            // clears a stale link, which lets such a mother qualify.
            if (!m || m == this || !koala_id_fits(m->id) || m->get_gender() != 'F' || !m->block.is_adult ||
                m->seat.tree_id == 0 || m->awaited_baby_id != 0 || !m->seat.aloft || m->get_carried_child() ||
                m->cell_cage_id() != cage || m->is_dying())
                continue;
            if (std::find(std::begin(koala_busy_mother_tasks), std::end(koala_busy_mother_tasks), m->task.task) !=
                std::end(koala_busy_mother_tasks))
                continue;
            // Her tree must still exist and offer the loading point; otherwise the young would
            // have no way up to her.
            Item* tree = live_tree(static_cast<int16_t>(m->seat.tree_id));
            if (tree && find_interact_point(*tree, nullptr, nullptr, koala_load_point)) mothers.push_back(m);
        }
    }
    if (mothers.empty()) {
        walk_or_fail();
        return;
    }
    // The list is not empty here, and the tree was found while collecting. A draw from 1 to the
    // count, less one, gives each mother the same chance.
    UKoala& m = *mothers[static_cast<size_t>(misc.random_range(1, static_cast<int32_t>(mothers.size())) - 1)];
    Item& tree = *live_tree(static_cast<int16_t>(m.seat.tree_id));
    int16_t group = 0, point = 0;
    // The point is searched again because the list did not keep its group and number. Failing here
    // leaves nothing to undo, as neither koala has been marked yet.
    if (!find_interact_point(tree, &group, &point, koala_load_point) || !reserve_interact_point(tree, group, point)) {
        notify_task(0);
        return;
    }
    // Both ends of the wait are set together. From now on the mother's select_task holds still,
    // and drops the wait if the young no longer names her or has left the load task.
    m.awaited_baby_id = id;
    loading_mother_id = m.id;
    order("ORDER_KOALA_LOAD", static_cast<uint16_t>(tree.x), static_cast<uint16_t>(tree.y), tree.id);
    seat.tree_id = m.seat.tree_id;
}

void UKoala::load_finished(int16_t result) {
    // The young is taken up only if its mother is still there and the point is still reserved. The
    // task goes on to its last state in any case, and a failed climb forgets the tree.
    if (task.state == koala_load_act) {
        if (!result) {
            seat.tree_id = 0;
        } else if (UKoala* m = loading_mother(); m && reservation_count > 0) {
            m->take_on_back(*this);
        }
        task.state = koala_load_done;
        return;
    }
    steps_finished(koala_load_start, koala_load_done, result);
}

// Releases the point and both ends of the wait when the load ends, so the mother can choose tasks
// again. If the young got on, carrier_id and carried_id keep the two together from here.
void UKoala::end_load() {
    release_interact_points();
    if (UKoala* m = loading_mother(); m && m->awaited_baby_id == id) m->awaited_baby_id = 0;
    loading_mother_id = 0;
}

// Mating in the female's tree

void UKoala::mate_process() {
    // Both partners run this method, each in its own state. The male does the travelling: down
    // from his tree, up into hers, and back afterwards, while the female goes from the start
    // straight to km_mate and waits there.
    const bool male = get_gender() == 'M';
    Unit* other = holding_partner();
    auto* mate = koala_of(other);
    // Worked out afresh on each pass, so a pair that stops being able to mate midway fails at its
    // next checked step.
    const bool pair_holds = mate && can_mate(mate);
    switch (task.state) {
    case km_start:
    case km_done: notify_task(1); return;
    case km_place:
    case km_place_back:
        if (male) notify_task(set_descent_place() ? 1 : 0);
        return;
    case km_down:
        if (!male) return;
        // The landing cell was chosen in an earlier step and may be taken by now, so it is tested
        // again before the male is put there.
        if (!pair_holds || !can_stand_at(seat.unload_x, seat.unload_y, false)) {
            notify_task(0);
            return;
        }
        set_cell_position(seat.unload_x, seat.unload_y);
        heading.set_octant(seat.unload_heading);
        if (order("ORDER_KOALA_CLIMB_DOWN_TREE")) {
            // His own tree is remembered before tree_id is cleared; km_home needs it for the way
            // back.
            home_tree_id = static_cast<int16_t>(seat.tree_id);
            seat.tree_id = 0;
        }
        return;
    case km_up_to_her: {
        if (!male) return;
        // He heads for the tree she sits in, not one of his choosing, and needs the mating point
        // on it.
        Item* tree = pair_holds ? live_tree(static_cast<int16_t>(mate->seat.tree_id)) : nullptr;
        int16_t group = 0, point = 0;
        if (!tree || !find_interact_point(*tree, &group, &point, koala_mate_point) ||
            !reserve_interact_point(*tree, group, point)) {
            notify_task(0);
            return;
        }
        order("ORDER_KOALA_CLIMB_UP_TREE_MATE", static_cast<uint16_t>(tree->x), static_cast<uint16_t>(tree->y),
              tree->id);
        seat.tree_id = static_cast<uint16_t>(tree->id);
        return;
    }
    case km_mate:
        if (!pair_holds) {
            notify_task(0);
            return;
        }
        // Whoever gets here first waits. Once both are in km_mate, the one being processed gives
        // both orders, so that the two start together.
        if (other->task.state == km_mate) {
            UKoala& him = male ? *this : *mate;
            UKoala& her = male ? *mate : *this;
            order_on(him, "ORDER_KOALA_MATE", 0);
            order_on(her, "ORDER_MATE", 0);
        }
        return;
    case km_birth:
        // Both partners may pass this state, but only the one with the higher id tries for the
        // birth: of ids 12 and 30, 12 just reports success and 30 calls give_birth_in_tree. This
        // keeps one mating from giving two births.
        if (!pair_holds) notify_task(0);
        else if (id < other->id) notify_task(1);
        else notify_task(give_birth_in_tree(male ? *mate : *this) ? 1 : 0);
        return;
    case km_after:
    case km_together:
        // km_after needs only a partner who is still there, while km_together also waits until the
        // other has reached the same state.
        if (!other) notify_task(0);
        else if (task.state == km_after || other->task.state == km_together) notify_task(1);
        return;
    case km_down_back:
        if (!male) return;
        // Here a partner is enough; can_mate is no longer asked, as the mating is over and he only
        // has to come down.
        if (!partner() || !can_stand_at(seat.unload_x, seat.unload_y, false)) {
            notify_task(0);
            return;
        }
        set_cell_position(seat.unload_x, seat.unload_y);
        heading.set_octant(seat.unload_heading);
        if (order("ORDER_KOALA_CLIMB_DOWN_TREE_MATE")) {
            seat.aloft = 0;
            seat.tree_id = 0;
        }
        return;
    case km_home: {
        if (!male) return;
        if (!partner() || home_tree_id == 0) {
            notify_task(0);
            return;
        }
        // The remembered tree becomes the current one and the memory is cleared, so it serves for
        // one way home.
        seat.tree_id = static_cast<uint16_t>(home_tree_id);
        home_tree_id = 0;
        Item* tree = live_tree(static_cast<int16_t>(seat.tree_id));
        const uint16_t cage = cell_cage_id();
        // His tree must still stand, and in the cage he is in now, before its climbing point is
        // searched and reserved.
        const ZooCell* c = tree && zoo() ? grid_of(zoo())->cell(tree->x, tree->y) : nullptr;
        int16_t group = 0, point = 0;
        if (!c || !cage || c->cage_id() != cage || !find_interact_point(*tree, &group, &point, koala_climb_point) ||
            !reserve_interact_point(*tree, group, point)) {
            notify_task(0);
            return;
        }
        order("ORDER_KOALA_CLIMB_UP_TREE", static_cast<uint16_t>(tree->x), static_cast<uint16_t>(tree->y), tree->id);
        return;
    }
    default: return;
    }
}

void UKoala::mate_finished(int16_t result) {
    const bool male = get_gender() == 'M';
    // After mating, the male sits in her tree and has to climb down first, while the female is
    // already in her own and can finish.
    const uint32_t failed = male ? km_place_back : km_done;
    if (!result) {
        switch (task.state) {
        case km_start:
        case km_down:
        case km_up_to_her: task.state = km_done; break;
        case km_place:
            // The same counting as in climb_down_finished, except that giving up ends the mating
            // instead of the descent.
            if (task.counter < descent_retries) ++task.counter;
            else task.counter = 0, task.state = km_done;
            break;
        case km_mate:
        case km_birth:
        case km_after: task.state = failed; break;
        case km_down_back:
            if (!male) task.state = km_done; // the male tries again
            break;
        case km_home:
            // mate_process put the home tree in tree_id before the climb, so a failed way home has
            // to clear it again.
            seat.tree_id = 0;
            task.state = km_done;
            break;
        case km_together: task.state = km_done; break;
        default: break; // the male's place back is tried again
        }
        return;
    }
    task.counter = 0;
    switch (task.state) {
    case km_start: task.state = male ? km_place : km_mate; break;
    case km_place: task.state = km_down; break;
    case km_down:
        // His own tree's point is freed before he goes for a point on hers, so that he holds one
        // place at a time.
        seat.aloft = 0;
        release_interact_points();
        task.state = km_up_to_her;
        break;
    case km_up_to_her:
        // As in climbing up, aloft has to be set before update_height, or the ground height would
        // be used.
        clear_occupancy();
        seat.aloft = 1;
        update_height();
        task.state = km_mate;
        break;
    case km_mate:
        // Each partner clears its own desire when its own result arrives.
        block.mating_desire = 0;
        // An even chance, drawn by each partner for itself. As only the higher id acts in
        // km_birth, it is that partner's draw that decides whether a birth is tried.
        task.state = misc.random_range(1, 2) == 1 ? km_birth : failed;
        break;
    case km_birth: task.state = km_after; break;
    case km_after: task.state = male ? km_place_back : km_together; break;
    case km_place_back: task.state = km_down_back; break;
    case km_down_back:
        // The point on her tree is given back before he reserves one on his own.
        seat.aloft = 0;
        release_interact_points();
        task.state = km_home;
        break;
    case km_home:
        clear_occupancy();
        seat.aloft = 1;
        task.state = km_together;
        break;
    case km_together: task.state = km_done; break;
    case km_done: end_task(1); break;
    default: break;
    }
}

bool UKoala::give_birth_in_tree(UKoala& female) {
    // Called by whichever partner has the higher id, so the female is passed in and the father is
    // the other of the two. A false answer counts as a failed birth, and both stay as they were.
    Zoo* park = zoo();
    UKoala* mate = koala_of(holding_partner());
    if (!park || !mate) return false;
    uint16_t rows[max_young_rows] = {};
    // Collects the rows that a young can be born as and draws one evenly: with three rows the
    // index is 0 to 2. No row means no birth.
    const int count = age_rows('B', 0, rows, max_young_rows);
    if (count == 0) return false;
    const uint16_t row = rows[misc.random_range(0, count - 1)];
    UKoala& father = &female == this ? *mate : *this;
    UAnimal* young = animal_game_side().add_young(*park, row, female.cell_x, female.cell_z, father, female);
    if (!young) return false;
    const SpeciesModelInfo* m = model_species_res.get(row);
    // The young rides on her from its first moment, but only if the drawn row is of this species
    // and the new animal is a koala; any other stays on her cell.
    if (UKoala* k = koala_of(young); k && m && m->species == factory_id) female.take_on_back(*k);
    young->set_task(animal_task::new_born, 0);
    // The birth is announced and booked only after the young has its place and its first task.
    human_side().animal_born(*park, *young);
    animal_game_side().book_birth(*young, father, female);
    return true;
}

namespace {

// These run when the task ends. Loading needs it to free the tree point and let the mother out of
// her wait.
constexpr SpeciesTaskEnd koala_ends[] = {
    {koala_task::eat_leaf, &animal_call<UKoala, &UKoala::end_eat_leaf>},
    {koala_task::load, &animal_call<UKoala, &UKoala::end_load>},
};

// One call covers the run of ids from idle to load, so each task in it shares the same begin,
// process and finished functions.
void bind_koala_tasks(bool bind) {
    bind_species_steps(koala_task::idle, koala_task::load, species_step_operations<UKoala>(), koala_ends, bind);
}

const SpeciesRow koala_row{UKoala::factory_id, &make_species<UKoala>, &bind_koala_tasks};

} // namespace
