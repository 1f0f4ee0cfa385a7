// The cheetah's tasks, every one a shared big-cat kind.
#include "animals/cats/cheetah.h"

#include "animals/species/species_steps.h"
#include "animals/species_row.h"

namespace {

// Describes the cheetah's behaviour as data: mother-and-cub pairs, a table with one row per task,
// and a list of what to undo when an item task ends. UCat's shared step code gets the running
// task's row through cat_task and acts on its kind, so the cheetah needs no step code of its own.
// The species row at the end ties the factory id to the maker and to the binding of these tasks.
constexpr CatPair cheetah_milk{cheetah_task::feed_child,
                               cheetah_task::drink_milk,
                               CatOffset::one,
                               CatOffset::minus_follower_size,
                               2,
                               "ORDER_FEED_CHILD",
                               "ORDER_DRINK_MILK",
                               CatCount::hunger_tenth,
                               CatMilk::sets_eaten};
constexpr CatPair cheetah_lick{
    cheetah_task::lick_children,   cheetah_task::being_licked,   CatOffset::leader_size,  CatOffset::zero, 4,
    "ORDER_CHEETAH_LICK_CHILDREN", "ORDER_CHEETAH_BEING_LICKED", CatCount::four_to_eight, CatMilk::none};
// The mother leads although both rub. The offset is one cell in x and her own size in y, so a
// mother of size 2 gives 1 and 2.
constexpr CatPair cheetah_rub{
    cheetah_task::rub_child_head,   cheetah_task::rub_mom_head,   CatOffset::one,        CatOffset::leader_size, 0,
    "ORDER_CHEETAH_RUB_CHILD_HEAD", "ORDER_CHEETAH_RUB_MOM_HEAD", CatCount::two_to_four, CatMilk::none};

// Both rows of a pair point to the same CatPair, so mother and cub work from the same offsets and
// orders. The item rows name no source and take cage_rect, which makes 89, 145 and 139 item types
// rather than classes. In the play_fight row the point column holds the partner's order.
const CatTask cheetah_tasks[] = {
    {cheetah_task::feed_child, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &cheetah_milk},
    {cheetah_task::drink_milk, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &cheetah_milk},
    {cheetah_task::lick_children, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &cheetah_lick},
    {cheetah_task::being_licked, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &cheetah_lick},
    {cheetah_task::rub_mom_head, CatKind::pair_follower, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &cheetah_rub},
    {cheetah_task::rub_child_head, CatKind::pair_leader, nullptr, 0, nullptr, CatCount::none, CatSource::cage_rect,
     &cheetah_rub},
    {cheetah_task::play_fight, CatKind::symmetric, "ORDER_PLAY_FIGHT1", 0, "ORDER_PLAY_FIGHT2", CatCount::none},
    {cheetah_task::stretch_body, CatKind::order, "ORDER_STRETCH_BODY", 0, nullptr, CatCount::none},
    {cheetah_task::idle_lie, CatKind::order, "ORDER_CHEETAH_IDLE_LIE", 0, nullptr, CatCount::five_to_ten},
    {cheetah_task::lie_on_cat_rock, CatKind::cage_item, "UNIT_ORDER_CHEETAH_LIE_ON_CAT_ROCK", 89, "USE_CATROCK_LEOPARD",
     CatCount::task},
    {cheetah_task::play_with_scratching_post, CatKind::cage_item, "ORDER_CHEETAH_PLAY_SCRAT_PO", 145,
     "USE_SCRATCHP_LEOPARD", CatCount::task},
    {cheetah_task::play_with_artificial_animal, CatKind::cage_item, "ORDER_CHEETAH_PLAY_AI_ANIMAL", 139,
     "USE_ARTIFIAN_CHEETAH", CatCount::task},
};

} // namespace

// The row lives in a static table, so the pointer stays valid. A task without a row, such as a
// chase, gives null.
const CatTask* UCheetah::cat_task(uint32_t t) const {
    for (const CatTask& row : cheetah_tasks)
        if (row.task == t) return &row;
    return nullptr;
}

namespace {

// These are the tasks that reserve an item's point; it has to be given back however the task ends.
constexpr SpeciesTaskEnd cheetah_ends[] = {
    {cheetah_task::lie_on_cat_rock, &animal_call<USpecies, &USpecies::end_release_points>},
    {cheetah_task::play_with_scratching_post, &animal_call<USpecies, &USpecies::end_release_points>},
    {cheetah_task::play_with_artificial_animal, &animal_call<USpecies, &USpecies::end_release_points>},
};

// The first and last task ids bound the range given to UCat's operations, so a new cheetah task
// must have its id between them.
void bind_cheetah_tasks(bool bind) {
    bind_species_steps(cheetah_task::feed_child, cheetah_task::play_with_artificial_animal,
                       species_step_operations<UCat>(), cheetah_ends, bind);
}

const SpeciesRow cheetah_row{UCheetah::factory_id, &make_species<UCheetah>, &bind_cheetah_tasks};

} // namespace
