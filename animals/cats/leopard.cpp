// The leopard's tasks: the shared big-cat kinds from its rows, and its meal, its log and its weather.
#include "animals/cats/leopard.h"

#include "animals/animal_task_states.h"
#include "animals/species/bear_food.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"
#include "platform/byte_stream.h"
#include "units/unit_constants.h"
#include "units/walking/move_area.h"
#include "world/items/attractions/feeding_station.h"
#include "world/items/item.h"
#include "world/items/item_array.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include "world/world_object.h"
#include <vector>

namespace {

// Adds to the shared cat rows two tasks that need code: a meal and sitting on a log. The meal is a
// state machine split in two: process_eat starts the step of the current state, and eat_finished
// takes its result and picks the next state. The food is found once and kept as the first
// reservation, which the later steps look up again because the item can vanish meanwhile. The
// carrying_food flag is shared with the animation condition and the saved record, so each way out
// of the meal has to clear it.
constexpr uint32_t leopard_eat_first = 660, leopard_eat_last = 666;
// The usual path is 660, 661, 662, then either 665 or 663 and 664, and last 666. The first three
// must stay consecutive, because eat_finished moves through the early states by adding one.
constexpr uint32_t leopard_eat_find = 661, leopard_eat_decide = 662, leopard_eat_pick_up = 663, leopard_eat_carry = 664,
                   leopard_eat_in_place = 665;
constexpr uint32_t leopard_log_first = 731, leopard_log_last = 733;
constexpr int leopard_near_cells = 5;

constexpr CatPair leopard_lick{
    leopard_task::lick_children,   leopard_task::being_licked,   CatOffset::leader_size,  CatOffset::zero, 4,
    "ORDER_LEOPARD_LICK_CHILDREN", "ORDER_LEOPARD_BEING_LICKED", CatCount::four_to_eight, CatMilk::none};
// The mother leads by having her tail played with, and the cub follows. With a cub of size 1 the
// offset is -1 and -1.
constexpr CatPair leopard_tail{leopard_task::tail_being_played,
                               leopard_task::play_mom_tail,
                               CatOffset::minus_one,
                               CatOffset::minus_follower_size,
                               2,
                               "ORDER_LEOPARD_TAIL_BEING_PLAYED",
                               "ORDER_LEOPARD_PLAY_MOM_TAIL",
                               CatCount::four_to_eight,
                               CatMilk::none};
// Unlike the cheetah's and the lion's milk, this one clears has-eaten when the cub's order
// completes.
constexpr CatPair leopard_milk{
    leopard_task::feed_child, leopard_task::drink_milk, CatOffset::one,         CatOffset::minus_follower_size, 2,
    "ORDER_FEED_CHILD",       "ORDER_DRINK_MILK",       CatCount::hunger_tenth, CatMilk::clears_eaten};
constexpr CatPair leopard_rub{
    leopard_task::rub_child_head,   leopard_task::rub_mom_head,   CatOffset::one,         CatOffset::leader_size, 0,
    "ORDER_LEOPARD_RUB_CHILD_HEAD", "ORDER_LEOPARD_RUB_MOM_HEAD", CatCount::two_to_three, CatMilk::none};

// The eat and sit_on_log rows carry no order; their kind hands them to own_process and
// own_finished. For the two tree rows the source searches by class, so 3 is an item class there,
// while 89 and 145 are item types. Sleeping on a tree also works for a leopard in no cage, since
// its source then looks outside the cages.
const CatTask leopard_tasks[] = {
    {leopard_task::sleep_on_tree, CatKind::tree_sleep, "UNIT_ORDER_SLEEP_ON_TREE", 3, "USE_TREE_SLEEP", CatCount::none,
     CatSource::same_area_class},
    {leopard_task::eat, CatKind::own, nullptr, 0, nullptr, CatCount::none},
    {leopard_task::lick_children, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &leopard_lick},
    {leopard_task::being_licked, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &leopard_lick},
    {leopard_task::play_mom_tail, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &leopard_tail},
    {leopard_task::tail_being_played, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &leopard_tail},
    {leopard_task::claw_tree, CatKind::cage_item, "ORDER_CLAW_TREE", 3, "USE_TREE_LEOPARD2", CatCount::task,
     CatSource::cage_class},
    {leopard_task::feed_child, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &leopard_milk},
    {leopard_task::drink_milk, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &leopard_milk},
    {leopard_task::stretch_body, CatKind::order, "ORDER_STRETCH_BODY", 0, nullptr, CatCount::none},
    {leopard_task::idle_lie, CatKind::order, "ORDER_LEOPARD_IDLE_LIE", 0, nullptr, CatCount::task},
    {leopard_task::idle_look_around, CatKind::single_order, "ORDER_LOOK_AROUND", 0, nullptr, CatCount::task},
    {leopard_task::chasing, CatKind::chasing, nullptr, 0, nullptr, CatCount::none},
    {leopard_task::chased, CatKind::chased, nullptr, 0, nullptr, CatCount::none},
    {leopard_task::lie_on_cat_rock, CatKind::cage_item, "UNIT_ORDER_LEOPARD_LIE_ON_CAT_ROCK", 89, "USE_CATROCK_LEOPARD",
     CatCount::task},
    {leopard_task::play_with_scratching_post, CatKind::cage_item, "ORDER_LEOPARD_PLAY_SCRATCHP", 145,
     "USE_SCRATCHP_LEOPARD", CatCount::task},
    {leopard_task::wrap_tail, CatKind::order, "ORDER_LEOPARD_WRAP_TAIL", 0, nullptr, CatCount::none},
    {leopard_task::rub_mom_head, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &leopard_rub},
    {leopard_task::rub_child_head, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &leopard_rub},
    {leopard_task::dig_with_back_leg, CatKind::order, "ORDER_LEOPARD_DIG_WITH_BACK_LEG", 0, nullptr, CatCount::task},
    {leopard_task::sit_on_log, CatKind::own, nullptr, 0, nullptr, CatCount::none},
};

} // namespace

const CatTask* ULeopard::cat_task(uint32_t t) const {
    for (const CatTask& row : leopard_tasks)
        if (row.task == t) return &row;
    return nullptr;
}

// Returns 1 when snow starts a climb, otherwise what the shelter search or UAnimal returns. Other
// events go straight to UAnimal, past UCat's own weather answer, because rain, lightning and snow
// are decided here.
int32_t ULeopard::on_event(uint32_t event, const void* args) {
    bool shelter = event == go_event_lightning || event == go_event_start_rain;
    if (event == go_event_start_snow) {
        // A draw of 85 tries the tree, a draw of 40 goes on to the shelter. When the climb is not
        // possible the event is answered with 0 and no shelter is sought.
        if (misc.random_range(0, 100) > 70) {
            if (!can_do_task(animal_task::climb_tree)) return 0;
            set_task(animal_task::climb_tree, 0);
            return 1;
        }
        shelter = true;
    }
    return shelter ? seek_shelter() : UAnimal::on_event(event, args);
}

// Four zero bytes and the flag make up the 5 bytes of record_size. read_own has to skip the same
// four bytes, or the flag would be read from the wrong place.
void ULeopard::write_own(ByteWriter& out) const {
    out.u32(0);
    out.u8(carrying_food);
}

void ULeopard::read_own(ByteReader& in) {
    in.u32();
    carrying_food = in.u8();
}

void ULeopard::own_begin() { begin_steps(); }

void ULeopard::own_process() {
    if (task.task == leopard_task::eat) process_eat();
    else if (task.task == leopard_task::sit_on_log) process_sit_on_log();
}

// The log uses the shared step counting, while the meal needs its own handler because its next
// state depends on the cage and on the food.
void ULeopard::own_finished(int16_t result) {
    if (task.task == leopard_task::eat) eat_finished(result);
    else if (task.task == leopard_task::sit_on_log) steps_finished(leopard_log_first, leopard_log_last, result);
}

// The log: any in the park; without one a walk now and then.
void ULeopard::process_sit_on_log() {
    if (!steps_process(leopard_log_first, leopard_log_last)) return;
    // The reserved point is given back by end_sit_on_log, listed in leopard_ends.
    if (Item* log = reserve_zoo_item(false, 68, "USE_LOG_LEOPARD")) {
        order("ORDER_LEOPARD_SIT_ON_LOG", static_cast<uint16_t>(log->x), static_cast<uint16_t>(log->y), log->id,
              task_param());
        return;
    }
    // A draw above unit_fwalkcha fails the step, otherwise a walk runs as a sub-task. If the
    // constant were 30, a draw of 45 would fail and one of 12 would walk.
    if (misc.random_float(0.0f, 100.0f) > unit_fwalkcha) notify_task(0);
    else call_sub_task(animal_task::walk_around, 0, false);
}

// The meal

void ULeopard::process_eat() {
    // The reservation keeps an item id, so the item is looked up afresh on each call; null means
    // nothing is reserved or the item is gone.
    Item* reserved = reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr;
    // The order's count is a tenth of the hunger, rounded down: 57 gives 5, and anything below 10
    // gives 0.
    const auto n = static_cast<uint16_t>(static_cast<int>(block.hungry_level * 0.1f));
    switch (task.state) {
    case leopard_eat_first:
        carrying_food = 0;
        notify_task(1);
        return;
    // These states have no order to wait for, so they report success at once and leave the choice
    // to eat_finished.
    case leopard_eat_decide:
    case leopard_eat_last: notify_task(1); return;
    case leopard_eat_find: {
        const std::vector<FoodCandidate> found = cage_food_candidates(*this);
        const FoodCandidate* c = draw_food(found);
        if (!c) {
            notify_task(0);
            return;
        }
        // Must come before the order: picking up, eating in place and take_portion all find the
        // food through this first reservation.
        reserve_interact_point(*c->item, c->group, c->point);
        order("ORDER_LOOK_AROUND", static_cast<uint16_t>(c->item->x), static_cast<uint16_t>(c->item->y), c->item->id,
              static_cast<uint16_t>(misc.random_range(2, 4)));
        return;
    }
    case leopard_eat_pick_up:
    case leopard_eat_in_place:
        // The food may have left the park since it was reserved.
        if (!reserved) {
            // The zero result makes eat_finished go to the last state, so missing food ends the
            // meal in the normal way instead of failing the task.
            notify_task(0);
            return;
        }
        if (task.state == leopard_eat_pick_up)
            order("ORDER_LEOPARD_PICK_UP_FOOD", static_cast<uint16_t>(reserved->x), static_cast<uint16_t>(reserved->y),
                  reserved->id);
        else
            order("ORDER_EAT", static_cast<uint16_t>(reserved->x), static_cast<uint16_t>(reserved->y), reserved->id, n);
        return;
    case leopard_eat_carry: {
        // Width and depth add up to three times the size, so the area is long one way or the
        // other. For size 2, a factor of 1 gives 2 by 4 and a factor of 2 gives 4 by 2.
        const int16_t d = static_cast<int16_t>(size * misc.random_range(1, 2));
        MoveArea area(*this);
        area.centre_x = -1;
        area.width = d;
        area.depth = static_cast<int16_t>(3 * size - d);
        area.deep_water = 1;
        int16_t x = 0, y = 0;
        if (pick_wander_destination(x, y, &area, false, false))
            order("ORDER_LEOPARD_RELEASE_FOOD", static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, n);
        else notify_task(0);
        return;
    }
    default: return;
    }
}

// Looks the item up again, since it may have gone while the order was running. The reservation's
// group tells which portion is used.
bool ULeopard::take_portion() {
    Item* it = reservation_count > 0 ? item_array.item(reservations[0].item) : nullptr;
    if (!it) return false;
    take_food_portion(*this, *it, static_cast<int16_t>(reservations[0].group));
    return true;
}

void ULeopard::eat_finished(int16_t result) {
    const uint32_t s = task.state;
    if (s < leopard_eat_first || s > leopard_eat_last) return;
    // A failed step skips to the last state, whose end reports 1 whatever its own result. The
    // first and the deciding state stay where they are.
    if (result == 0) {
        if (s == leopard_eat_last) end_task(1);
        else if (s != leopard_eat_first && s != leopard_eat_decide) task.state = leopard_eat_last;
        return;
    }
    switch (s) {
    case leopard_eat_decide: {
        // Another animal of its cage within 5 cells: the food is carried off.
        ZooGrid* park = grid_of(zoo());
        const Cage* cage = park ? park->cage_at(cell_x, cell_z) : nullptr;
        // Cage id 0 counts as no cage, and the meal then ends without eating.
        if (!cage || cage->id == 0) {
            task.state = leopard_eat_last;
            return;
        }
        // Eating in place is the default; the loop replaces it at the first animal that is near
        // enough.
        task.state = leopard_eat_in_place;
        // Cage animals are numbered from 1 to count inclusive. Empty slots and the leopard itself
        // are passed over.
        for (int32_t k = 1; k <= cage->animals.count; ++k) {
            const UAnimal* other = cage->animal(k);
            if (!other || other == this) continue;
            // The corners are inclusive, hence the minus one: size 2 at cell 10 covers 10 and 11.
            // A gap of exactly 5 still counts as near.
            if (Misc::rect_gap(cell_x, cell_z, cell_x + size - 1, cell_z + size - 1, other->cell_x, other->cell_z,
                               other->cell_x + other->size - 1,
                               other->cell_z + other->size - 1) <= leopard_near_cells) {
                task.state = leopard_eat_pick_up;
                return;
            }
        }
        return;
    }
    case leopard_eat_pick_up:
        // The portion is used up here, at the pick-up, so the end of the carrying step takes none.
        if (!take_portion()) {
            task.state = leopard_eat_last;
            return;
        }
        // From here get_condition reports 16, until the food is put down or end_eat runs.
        carrying_food = 1;
        task.state = leopard_eat_carry;
        return;
    case leopard_eat_carry:
        carrying_food = 0;
        // The hunger is stilled once the release order has completed, not at the pick-up.
        block.hungry_level = 0;
        block.animal_flags |= flag_has_eaten;
        task.state = leopard_eat_last;
        return;
    case leopard_eat_in_place:
        // Without the food, hunger and has-eaten stay as they were, but the meal still ends.
        if (take_portion()) {
            block.hungry_level = 0;
            block.animal_flags |= flag_has_eaten;
        }
        task.state = leopard_eat_last;
        return;
    case leopard_eat_last: end_task(1); return;
    // Reached from the first and the finding state: 660 goes to 661, and 661 to 662.
    default: task.state = s + 1; return;
    }
}

// Runs as the eat task's entry in leopard_ends, so it also covers a meal broken off while the food
// was being carried.
void ULeopard::end_eat() {
    release_interact_points();
    detach_props(true);
    // However the meal stopped, the leopard no longer holds food.
    carrying_food = 0;
}

namespace {

// Tasks that reserve a point release it, and both chase tasks stop the running. The meal has its
// own end because it must also drop the food.
constexpr SpeciesTaskEnd leopard_ends[] = {
    {leopard_task::eat, &animal_call<ULeopard, &ULeopard::end_eat>},
    {leopard_task::sit_on_log, &animal_call<USpecies, &USpecies::end_sit_on_log>},
    {leopard_task::sleep_on_tree, &animal_call<USpecies, &USpecies::end_release_points>},
    {leopard_task::claw_tree, &animal_call<USpecies, &USpecies::end_release_points>},
    {leopard_task::lie_on_cat_rock, &animal_call<USpecies, &USpecies::end_release_points>},
    {leopard_task::play_with_scratching_post, &animal_call<USpecies, &USpecies::end_release_points>},
    {leopard_task::chasing, &animal_call<USpecies, &USpecies::end_stop_running>},
    {leopard_task::chased, &animal_call<USpecies, &USpecies::end_stop_running>},
};

void bind_leopard_tasks(bool bind) {
    bind_species_steps(leopard_task::sleep_on_tree, leopard_task::sit_on_log, species_step_operations<UCat>(),
                       leopard_ends, bind);
}

const SpeciesRow leopard_row{ULeopard::factory_id, &make_species<ULeopard>, &bind_leopard_tasks};

} // namespace
