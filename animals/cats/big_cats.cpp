/*
 * Runs the tasks of the panther and the puma from one table, whose rows give a task its kind,
 * order, item and count. The begin, process and finish methods of UCat find the row of the running
 * task and let its kind choose the path. Item tasks reserve an item before giving the order, and a
 * mother and her young act together through the mother's side. Results come back to
 * task_steps_finished, which moves the state on or ends the task. The end tables release what was
 * reserved and stop the running of a chase.
 */
#include "animals/cats/big_cats.h"

#include "animals/animal_task_states.h"
#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "engine/misc.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"

namespace {

// With a young one of size 1 the two offsets handed to start_meeting are 1 and -1. The count for
// both orders comes from the hunger of the young one, not the mother's.
constexpr CatPair panther_milk{panther_task::feed_child,
                               panther_task::drink_milk,
                               CatOffset::one,
                               CatOffset::minus_follower_size,
                               2,
                               "ORDER_FEED_CHILD",
                               "ORDER_DRINK_MILK",
                               CatCount::hunger_tenth,
                               CatMilk::sets_eaten};
// Differs from panther_milk only in the two task ids, through which pair_step finds the partner's
// steps.
constexpr CatPair puma_milk{puma_task::feed_child,
                            puma_task::drink_milk,
                            CatOffset::one,
                            CatOffset::minus_follower_size,
                            2,
                            "ORDER_FEED_CHILD",
                            "ORDER_DRINK_MILK",
                            CatCount::hunger_tenth,
                            CatMilk::sets_eaten};

// The kind decides which fields of a row are read: order rows use the order name and count, item
// rows also the item number, use point and source, and pair rows take orders and count from their
// CatPair. A task without a row does nothing in the three step methods.
const CatTask cat_tasks[] = {
    {panther_task::sleep_on_tree, CatKind::tree_sleep, "UNIT_ORDER_SLEEP_ON_TREE", 3, "USE_TREE_SLEEP", CatCount::none,
     CatSource::anywhere_class},
    {panther_task::feed_child, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &panther_milk},
    {panther_task::drink_milk, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &panther_milk},
    {panther_task::stretch_body, CatKind::order, "ORDER_STRETCH_BODY", 0, nullptr, CatCount::none},
    {panther_task::idle_lie, CatKind::order, "ORDER_PANTHER_IDLE_LIE", 0, nullptr, CatCount::five_to_ten},
    {panther_task::chasing, CatKind::chasing, nullptr, 0, nullptr, CatCount::none},
    {panther_task::chased, CatKind::chased, nullptr, 0, nullptr, CatCount::none},
    {panther_task::lie_on_cat_rock, CatKind::cage_item, "UNIT_ORDER_PANTHER_LIE_ON_CAT_ROCK", 89, "USE_CATROCK_LEOPARD",
     CatCount::task},
    {panther_task::play_with_scratching_post, CatKind::cage_item, "ORDER_PANTHER_PLAY_SCRAT_PO", 145,
     "USE_SCRATCHP_LEOPARD", CatCount::task},
    {panther_task::play_with_artificial_animal, CatKind::cage_item, "ORDER_PANTHER_PLAY_AI_ANIMAL", 139,
     "USE_ARTIFIAN_PANTHER", CatCount::task},
    {panther_task::play_boomer_ball, CatKind::cage_item, "ORDER_PANTHER_PLAY_BOOMER_BALL", 88, "USE_BOOMBALL_PANTHER",
     CatCount::none},
    {puma_task::feed_child, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &puma_milk},
    {puma_task::drink_milk, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &puma_milk},
    {puma_task::stretch_body, CatKind::order, "ORDER_STRETCH_BODY", 0, nullptr, CatCount::none},
    {puma_task::idle_lie, CatKind::order, "ORDER_PUMA_IDLE_LIE", 0, nullptr, CatCount::five_to_ten},
    {puma_task::chasing, CatKind::chasing, nullptr, 0, nullptr, CatCount::none},
    {puma_task::chased, CatKind::chased, nullptr, 0, nullptr, CatCount::none},
    {puma_task::lie_on_cat_rock, CatKind::cage_item, "UNIT_ORDER_PUMA_LIE_ON_CAT_ROCK", 89, "USE_CATROCK_LEOPARD",
     CatCount::task},
    {puma_task::play_with_scratching_post, CatKind::cage_item, "ORDER_PUMA_PLAY_SCRAT_PO", 145, "USE_SCRATCHP_LEOPARD",
     CatCount::task},
    {puma_task::play_with_artificial_animal, CatKind::cage_item, "ORDER_PUMA_PLAY_AI_ANIMAL", 139, "USE_ARTIFIAN_PUMA",
     CatCount::task},
};

} // namespace

// The first row with the id wins, so an id must not appear twice in the table.
const CatTask* UCat::cat_task(uint32_t task) const {
    for (const CatTask& t : cat_tasks)
        if (t.task == task) return &t;
    return nullptr;
}

// The ranges are drawn anew on each call, so a value that two orders must share has to be taken
// once and kept, as pair_step does.
uint16_t UCat::cat_count(CatCount c, const Unit* young) const {
    switch (c) {
    case CatCount::task: return task_param();
    case CatCount::none: return 0;
    case CatCount::five_to_ten: return static_cast<uint16_t>(misc.random_range(5, 10));
    case CatCount::two_to_three: return static_cast<uint16_t>(misc.random_range(2, 3));
    case CatCount::two_to_four: return static_cast<uint16_t>(misc.random_range(2, 4));
    case CatCount::four_to_eight: return static_cast<uint16_t>(misc.random_range(4, 8));
    case CatCount::two_to_six: return static_cast<uint16_t>(misc.random_range(2, 6));
    case CatCount::hunger_tenth: {
        const auto* a = dynamic_cast<const UAnimal*>(young);
        // A tenth of the hunger with the fraction cut off: a level of 57 gives 5 and a level below
        // 10 gives 0. No partner, or one that is not an animal, also gives 0.
        return static_cast<uint16_t>(a ? static_cast<int>(a->block.hungry_level * 0.1f) : 0);
    }
    // The largest value is 20 * 1000 = 20000, which fits the 16-bit result; a factor of 66 would
    // no longer fit.
    case CatCount::lying_time: return static_cast<uint16_t>(misc.random_range(7, 20) * 1000);
    }
    return 0;
}

Item* UCat::reserve_cat_item(const CatTask& t) {
    const Cage* cage = get_cage();
    const auto value = static_cast<uint16_t>(t.item_type);
    // The first argument of reserve_zoo_item chooses between matching by class and by type. The
    // cage_type and cage_class sources give null without a cage, while same_area_class still
    // searches then, with 0 in place of the cage id.
    switch (t.source) {
    case CatSource::cage_rect: return reserve_cage_item(t.item_type, t.point);
    case CatSource::cage_type: return cage ? reserve_zoo_item(false, value, t.point, cage->id) : nullptr;
    case CatSource::cage_class: return cage ? reserve_zoo_item(true, value, t.point, cage->id) : nullptr;
    case CatSource::same_area_class: return reserve_zoo_item(true, value, t.point, cage ? cage->id : 0);
    case CatSource::anywhere_class: return reserve_zoo_item(true, value, t.point);
    case CatSource::anywhere_type: return reserve_zoo_item(false, value, t.point);
    }
    return nullptr;
}

namespace {

// Sizes are read from the two animals at the time of the meeting: a follower of size 2 makes
// minus_follower_size -2.
int16_t cat_offset(CatOffset o, const Unit& leader, const Unit& follower) {
    switch (o) {
    case CatOffset::zero: return 0;
    case CatOffset::one: return 1;
    case CatOffset::minus_one: return -1;
    case CatOffset::leader_size: return leader.size;
    case CatOffset::minus_follower_size: return static_cast<int16_t>(-follower.size);
    }
    return 0;
}

// The meeting and acting steps of a pair task: the two before its last.
uint32_t cat_meet_step(const SpeciesTaskSteps& s) { return s.last - 2; }

} // namespace

// A middle step of either side of a mother-and-young pair; the partner checks come first.
void UCat::pair_step(const CatTask& t, bool leader) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    const SpeciesTaskSteps* other_steps = species_steps_of(leader ? t.pair->follower : t.pair->leader);
    if (s && task.state < cat_meet_step(*s)) {
        notify_task(1); // the step before the meeting passes
        return;
    }
    Unit* other = holding_partner();
    // This test stands before the follower's early return, so a young one whose partner is gone
    // fails instead of waiting on.
    if (!other || !s || !other_steps) {
        notify_task(0);
        return;
    }
    const uint32_t meet = cat_meet_step(*s);
    if (!leader) return; // the follower waits for the leader
    // The two tasks have state numbers of their own, so their steps are matched by the distance
    // from each one's meeting step. If the leader meets in 102 and the follower in 205, a leader
    // in 103 looks for 206. A partner in any other state leaves nothing queued, and the leader
    // waits.
    const uint32_t other_step = cat_meet_step(*other_steps) + (task.state - meet);
    if (other->task.state != other_step) return;
    const CatPair& p = *t.pair;
    if (task.state == meet) {
        start_meeting(*other, cat_offset(p.dx, *this, *other), cat_offset(p.dy, *this, *other), p.facing, 0);
        return;
    }
    // The count is taken once and given to both orders, so mother and young get the same number.
    const uint16_t n = cat_count(p.count, other);
    order(p.leader_order, 0, 0, 0, n);
    order_on(*other, p.follower_order, n, static_cast<int16_t>(id));
}

void UCat::begin_task_steps() {
    const CatTask* t = cat_task(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!t || !s) return;
    // A chase must keep to its own functions throughout: begun with chase_begin, it continues in
    // chase_process and ends through chase_finished.
    if (t->kind == CatKind::chasing || t->kind == CatKind::chased) chase_begin(s->first);
    else if (t->kind == CatKind::own) own_begin();
    else begin_steps();
}

void UCat::process_task_steps() {
    const CatTask* t = cat_task(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!t || !s) return;
    // Kinds that look after their own states return from this first switch. The rest fall through
    // to steps_process and are sorted by kind a second time for their middle steps.
    switch (t->kind) {
    case CatKind::own: own_process(); return;
    case CatKind::chasing:
    case CatKind::chased: chase_process(s->first, t->kind == CatKind::chasing); return;
    case CatKind::single_order:
        if (task.state == s->first) order(t->order, 0, 0, 0, cat_count(t->param));
        return;
    case CatKind::cage_item: {
        // A task of one step: its order's result ends it.
        if (s->first == s->last ? task.state != s->first : !steps_process(s->first, s->last)) return;
        // A cat in no cage uses none of the cage's items.
        const bool in_cage_only = t->source == CatSource::cage_rect || t->source == CatSource::cage_type ||
                                  t->source == CatSource::cage_class;
        if (in_cage_only && !get_cage()) {
            notify_task(0);
            return;
        }
        // A count drawn from a range comes before the search; a lying time after it.
        const bool count_first = t->param != CatCount::lying_time;
        const uint16_t early = count_first ? cat_count(t->param) : 0;
        // The reservation comes before the order, which needs the item's position and id. It is
        // given back by the task's end function, so an item task also needs a row in the end table
        // of its species.
        Item* it = reserve_cat_item(*t);
        if (!it) {
            notify_task(0);
            return;
        }
        order(t->order, static_cast<uint16_t>(it->x), static_cast<uint16_t>(it->y), it->id,
              count_first ? early : cat_count(t->param));
        return;
    }
    default: break;
    }
    if (!steps_process(s->first, s->last)) return;
    switch (t->kind) {
    case CatKind::tree_sleep:
        // Finding no tree is no failure, unlike a missing item above: the cat then runs the
        // general sleep task as a sub-task.
        if (Item* tree = reserve_cat_item(*t))
            order(t->order, static_cast<uint16_t>(tree->x), static_cast<uint16_t>(tree->y), tree->id);
        else call_sub_task(animal_task::sleep, 1, true);
        break;
    case CatKind::order: order(t->order, 0, 0, 0, cat_count(t->param)); break;
    case CatKind::pair_leader:
    case CatKind::pair_follower: pair_step(*t, t->kind == CatKind::pair_leader); break;
    case CatKind::symmetric:
        // The first middle step brings the two cats together, and the steps after it act.
        if (task.state == s->first + 1) pair_meet(size);
        else pair_act(t->order, t->point);
        break;
    default: break;
    }
}

void UCat::task_steps_finished(int16_t result) {
    const CatTask* t = cat_task(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!t || !s) return;
    switch (t->kind) {
    case CatKind::own: own_finished(result); return;
    case CatKind::chasing:
    case CatKind::chased: chase_finished(s->first, result, own_kind()); return;
    case CatKind::pair_follower:
        // Only the young one's side counts the milk, and only when its acting step, the one before
        // the last, succeeded. With a last state of 208 that is 207; a failed meeting in 206 feeds
        // nobody.
        if (result != 0 && task.state == s->last - 1 && t->pair->milk != CatMilk::none) {
            milk_drunk();
            // The clearing follows milk_drunk, so the flag ends up off whatever that call did to
            // it. The panther and puma pairs use sets_eaten and do not come here.
            if (t->pair->milk == CatMilk::clears_eaten) block.animal_flags &= static_cast<uint8_t>(~flag_has_eaten);
        }
        break;
    case CatKind::single_order:
        if (task.state == s->first) end_task(result);
        return;
    case CatKind::cage_item:
        // When first and last state are the same there is no later step to move to, so the order's
        // result ends the task directly.
        if (s->first == s->last) {
            if (task.state == s->first) end_task(result);
            return;
        }
        break;
    default: break;
    }
    steps_finished(s->first, s->last, result);
}

namespace {

// Tasks that reserve an item, the tree included, release their use points, and both sides of a
// chase stop running.
constexpr SpeciesTaskEnd panther_ends[] = {
    {panther_task::sleep_on_tree, &animal_call<USpecies, &USpecies::end_release_points>},
    {panther_task::lie_on_cat_rock, &animal_call<USpecies, &USpecies::end_release_points>},
    {panther_task::play_with_scratching_post, &animal_call<USpecies, &USpecies::end_release_points>},
    {panther_task::play_with_artificial_animal, &animal_call<USpecies, &USpecies::end_release_points>},
    {panther_task::play_boomer_ball, &animal_call<USpecies, &USpecies::end_release_points>},
    {panther_task::chasing, &animal_call<USpecies, &USpecies::end_stop_running>},
    {panther_task::chased, &animal_call<USpecies, &USpecies::end_stop_running>},
};

// The step methods bound here are UCat's own, the same as for the puma; what sets the species
// apart is the table row found by task id. The two ids are the ends of the bound range.
void bind_panther_tasks(bool bind) {
    bind_species_steps(panther_task::sleep_on_tree, panther_task::play_boomer_ball, species_step_operations<UCat>(),
                       panther_ends, bind);
}

const SpeciesRow panther_row{UPanther::factory_id, &make_species<UPanther>, &bind_panther_tasks};
// The second panther id needs its own function because the id is passed to the constructor. No
// binding function is given, so the panther tasks are bound through panther_row alone.
const SpeciesRow panther2_row{UPanther::factory_id2,
                              [] { return static_cast<Unit*>(new UPanther(UPanther::factory_id2)); }};

// Shorter than the panther's list because the puma has no rows for sleeping on a tree or playing
// with the boomer ball.
constexpr SpeciesTaskEnd puma_ends[] = {
    {puma_task::lie_on_cat_rock, &animal_call<USpecies, &USpecies::end_release_points>},
    {puma_task::play_with_scratching_post, &animal_call<USpecies, &USpecies::end_release_points>},
    {puma_task::play_with_artificial_animal, &animal_call<USpecies, &USpecies::end_release_points>},
    {puma_task::chasing, &animal_call<USpecies, &USpecies::end_stop_running>},
    {puma_task::chased, &animal_call<USpecies, &USpecies::end_stop_running>},
};

// A new puma task must have an id inside this range and a row in cat_tasks; with only one of the
// two, its steps would not run.
void bind_puma_tasks(bool bind) {
    bind_species_steps(puma_task::feed_child, puma_task::play_with_artificial_animal, species_step_operations<UCat>(),
                       puma_ends, bind);
}

const SpeciesRow puma_row{UPuma::factory_id, &make_species<UPuma>, &bind_puma_tasks};

} // namespace
