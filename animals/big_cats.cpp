/*
 * Runs the tasks of both cats from one table, so a new task mostly means a new row rather than new
 * code. Beginning, processing and finishing a step look up two records by the running task's
 * number: the row here, which says what the middle step does, and the species steps, which give
 * its range of states. If either is missing, nothing is done. The row's kind then picks the shared
 * chase code, a cage item, or the common stepping with one action in the middle, whose result
 * comes back through the finishing method.
 */
#include "animals/big_cats.h"

#include "animals/animal_task_states.h"
#include "animals/species_steps.h"
#include "engine/misc.h"
#include "world/items/item.h"

namespace {

// What a cat's task does in its middle step.
enum class CatKind : uint8_t { tree_sleep, feed_child, drink_milk, order, chasing, chased, cage_item };

// The order's parameter: the task's, none, or a count drawn from 5 to 10.
enum class CatParam : uint8_t { task, none, five_to_ten };

// The kind decides which fields count. Only cage_item reads the item type, only cage_item and
// tree_sleep read the point, and the order is null where the kind brings its own orders (feeding,
// drinking, chasing).
struct CatTask {
    uint32_t task;
    CatKind kind;
    const char* order;
    int item_type;
    const char* point;
    CatParam param;
};

// Given to reserve_zoo_item for the tree, so the tree_sleep row leaves its item type at 0.
constexpr uint16_t cat_tree_class = 3;

const CatTask cat_tasks[] = {
    {panther_task::sleep_on_tree, CatKind::tree_sleep, "UNIT_ORDER_SLEEP_ON_TREE", 0, "USE_TREE_SLEEP", CatParam::none},
    {panther_task::feed_child, CatKind::feed_child, nullptr, 0, nullptr, CatParam::none},
    {panther_task::drink_milk, CatKind::drink_milk, nullptr, 0, nullptr, CatParam::none},
    {panther_task::stretch_body, CatKind::order, "ORDER_STRETCH_BODY", 0, nullptr, CatParam::none},
    {panther_task::idle_lie, CatKind::order, "ORDER_PANTHER_IDLE_LIE", 0, nullptr, CatParam::five_to_ten},
    {panther_task::chasing, CatKind::chasing, nullptr, 0, nullptr, CatParam::none},
    {panther_task::chased, CatKind::chased, nullptr, 0, nullptr, CatParam::none},
    {panther_task::lie_on_cat_rock, CatKind::cage_item, "UNIT_ORDER_PANTHER_LIE_ON_CAT_ROCK", 89, "USE_CATROCK_LEOPARD",
     CatParam::task},
    {panther_task::play_with_scratching_post, CatKind::cage_item, "ORDER_PANTHER_PLAY_SCRAT_PO", 145,
     "USE_SCRATCHP_LEOPARD", CatParam::task},
    {panther_task::play_with_artificial_animal, CatKind::cage_item, "ORDER_PANTHER_PLAY_AI_ANIMAL", 139,
     "USE_ARTIFIAN_PANTHER", CatParam::task},
    {panther_task::play_boomer_ball, CatKind::cage_item, "ORDER_PANTHER_PLAY_BOOMER_BALL", 88, "USE_BOOMBALL_PANTHER",
     CatParam::none},
    {puma_task::feed_child, CatKind::feed_child, nullptr, 0, nullptr, CatParam::none},
    {puma_task::drink_milk, CatKind::drink_milk, nullptr, 0, nullptr, CatParam::none},
    {puma_task::stretch_body, CatKind::order, "ORDER_STRETCH_BODY", 0, nullptr, CatParam::none},
    {puma_task::idle_lie, CatKind::order, "ORDER_PUMA_IDLE_LIE", 0, nullptr, CatParam::five_to_ten},
    {puma_task::chasing, CatKind::chasing, nullptr, 0, nullptr, CatParam::none},
    {puma_task::chased, CatKind::chased, nullptr, 0, nullptr, CatParam::none},
    {puma_task::lie_on_cat_rock, CatKind::cage_item, "UNIT_ORDER_PUMA_LIE_ON_CAT_ROCK", 89, "USE_CATROCK_LEOPARD",
     CatParam::task},
    {puma_task::play_with_scratching_post, CatKind::cage_item, "ORDER_PUMA_PLAY_SCRAT_PO", 145, "USE_SCRATCHP_LEOPARD",
     CatParam::task},
    {puma_task::play_with_artificial_animal, CatKind::cage_item, "ORDER_PUMA_PLAY_AI_ANIMAL", 139, "USE_ARTIFIAN_PUMA",
     CatParam::task},
};

// Null for a task with no row, which the callers test before they use the result.
const CatTask* cat_task_of(uint32_t task) {
    for (const CatTask& t : cat_tasks)
        if (t.task == task) return &t;
    return nullptr;
}

} // namespace

void UCat::begin_task_steps() {
    const CatTask* t = cat_task_of(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!t || !s) return;
    // Chases keep their own sequence, counted from the task's first state, so they must begin,
    // process and finish through the chase methods and not the common stepping.
    if (t->kind == CatKind::chasing || t->kind == CatKind::chased) chase_begin(s->first);
    else begin_steps();
}

void UCat::process_task_steps() {
    const CatTask* t = cat_task_of(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!t || !s) return;
    uint16_t param = 0;
    // Only rows marked task take the running task's parameter; the others keep 0 unless a count is
    // drawn further down.
    if (t->param == CatParam::task) param = task_param();
    switch (t->kind) {
    case CatKind::chasing:
    case CatKind::chased: chase_process(s->first, t->kind == CatKind::chasing); return;
    case CatKind::cage_item:
        // A task of one step: its order's result ends it.
        if (s->first == s->last) {
            // With a single state the common stepping is passed over, and the item is used
            // directly while the task stands in that state.
            if (task.state == s->first) use_cage_item(t->item_type, t->point, t->order, param);
        } else if (steps_process(s->first, s->last)) {
            use_cage_item(t->item_type, t->point, t->order, param);
        }
        return;
    default: break;
    }
    // True only when the row's own action is due; otherwise there is nothing more to do in this
    // call.
    if (!steps_process(s->first, s->last)) return;
    switch (t->kind) {
    case CatKind::tree_sleep:
        // The point is reserved before the order goes out, and the order carries the tree's cell
        // and id. With no tree to be had the task does not fail: the ordinary sleep runs as a sub
        // task instead.
        if (Item* tree = reserve_zoo_item(true, cat_tree_class, t->point))
            order(t->order, static_cast<uint16_t>(tree->x), static_cast<uint16_t>(tree->y), tree->id);
        else call_sub_task(animal_task::sleep, 1, true);
        break;
    case CatKind::feed_child: {
        // The young's steps follow the mother's in the table.
        const SpeciesTaskSteps* young = species_steps_of(task.task + 1);
        // This relies on the young's task number being exactly one above the mother's. Without
        // steps under that number no feeding order is given.
        if (young)
            feed_child_step(s->first + 1, young->first + 1, young->first + 2, "ORDER_FEED_CHILD", "ORDER_DRINK_MILK");
        break;
    }
    case CatKind::drink_milk: drink_milk_step(); break;
    case CatKind::order:
        // The count is drawn when the order is given, so it differs from one rest to the next.
        if (t->param == CatParam::five_to_ten) param = static_cast<uint16_t>(misc.random_range(5, 10));
        order(t->order, 0, 0, 0, param);
        break;
    default: break;
    }
}

void UCat::task_steps_finished(int16_t result) {
    const CatTask* t = cat_task_of(task.task);
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!t || !s) return;
    switch (t->kind) {
    case CatKind::chasing:
    case CatKind::chased: chase_finished(s->first, result, own_kind()); return;
    case CatKind::drink_milk:
        // The milk counts as drunk only when the third state (first + 2) ends well. This is tested
        // before steps_finished, which deals with moving on from that state.
        if (result != 0 && task.state == s->first + 2) milk_drunk();
        break;
    case CatKind::cage_item:
        if (s->first == s->last) {
            // Success and failure alike end a one-state task with the order's own result; a result
            // that arrives in another state is ignored.
            if (task.state == s->first) end_task(result);
            return;
        }
        break;
    default: break;
    }
    steps_finished(s->first, s->last, result);
}
