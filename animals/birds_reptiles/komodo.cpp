/*
 * Steps the Komodo dragon through its resting tasks and through the use of items in its cage. The
 * special idle and looking around play at once, while lying down and the item tasks go through the
 * common stepping first. An item task finds its row in a small table, picks the nearest usable
 * item, reserves a point on it and then orders the animation there. The reservation outlives the
 * order and is let go by the end operation bound to those tasks, so a new item task needs both a
 * table row and an end entry.
 */
#include "animals/birds_reptiles/komodo.h"

#include "animals/species/species_steps.h"
#include "animals/species_row.h"
#include "data/park/item_res.h"
#include "engine/misc.h"
#include "world/items/item.h"
#include "world/park/zoo_grid.h"
#include "world/regions/cage.h"
#include <vector>

#include <vector>

namespace {

// An item wears out to 100: a broken one is not used.
constexpr float komodo_broken_damage = 100.0f;

// The item tasks: the item type, its point and the order played there.
struct KomodoItemUse {
    uint32_t task;
    int item_type;
    const char* point;
    const char* order;
};
constexpr KomodoItemUse komodo_item_uses[] = {
    {komodo_task::lie_on_sunbathing_rock, 146, "USE_SUNBROCK_KDRAGON_START", "UNIT_ORDER_KDRAGON_CLIMB_SB_ROCK"},
    {komodo_task::lie_on_hollow_log, 152, "KDRAGON_LIE_HOLLOW_LOG", "UNIT_ORDER_KDRAGON_CLIMB_HOLLOW_LOG"},
    {komodo_task::lie_head_on_rock, 36, "KDRAGON_HEAD_ON_LOG", "UNIT_ORDER_KDRAGON_HEAD_ON_ROCK"},
    {komodo_task::climb_on_rock, 32, "KDRAGON_CLIMB_ROCK", "UNIT_ORDER_KDRAGON_CLIMB_ROCK"},
};

// Null for the idle, look and lie tasks, which use no item.
const KomodoItemUse* komodo_item_use(uint32_t task) {
    for (const KomodoItemUse& u : komodo_item_uses)
        if (u.task == task) return &u;
    return nullptr;
}

bool komodo_in_deep_water(const Unit& u) {
    return u.has_deep_water_cell(u.cell_x, u.cell_z, u.cell_x + u.size - 1, u.cell_z + u.size - 1);
}

} // namespace

Item* UKomodo::nearest_usable_item(int item_type, const char* point) const {
    const ZooGrid* park = grid_of(zoo());
    const Cage* cage = park ? get_cage() : nullptr;
    // Outside a park or a cage there is nothing to search, and the caller reports the failure.
    if (!cage) return nullptr;
    const std::vector<Item*> items = park->items_in_rect(CellRect{cage->x1, cage->z1, cage->x2, cage->z2}, 1);
    Item* best = nullptr;
    int32_t best_gap = 0;
    for (auto k = items.size(); k-- > 0;) {
        Item* it = items[k];
        const ItemInfo* info = it ? it->info() : nullptr;
        const ZooCell* c = info ? park->cell(it->x, it->y) : nullptr;
        // The search covers the rectangle around the cage, which can take in cells of others, so
        // the cell under the item must carry this cage's id.
        if (!c || c->cage_id() != cage->id || info->item_type != item_type || it->damage >= komodo_broken_damage)
            continue;
        int16_t group = 0, index = 0;
        InteractPoint pt{};
        // The order of the tests matters: the first fills in group and index, the second turns
        // them into a place on the map for the item's position and orientation, and the third asks
        // whether the animal can stand there.
        if (!find_interact_point(*it, &group, &index, point) ||
            !info->get_interact_point(&pt, group, index, it->x, it->y, it->orientation) ||
            !can_occupy(pt.x, pt.z, pt.x + pt.size - 1, pt.z + pt.size - 1, false))
            continue;
        const CellRect f = it->footprint();
        // Measured between the two footprints and not their corners, so the size of a large rock
        // does not make it seem farther away.
        const int32_t gap =
            Misc::rect_gap(f.x1, f.z1, f.x2, f.z2, cell_x, cell_z, cell_x + size - 1, cell_z + size - 1);
        // The strict comparison settles ties. With gaps 2, 5 and 2 in list order, the last item is
        // taken first and the first one, no nearer, does not replace it.
        if (!best || gap < best_gap) best = it, best_gap = gap;
    }
    return best;
}

void UKomodo::process_task_steps() {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    switch (task.task) {
    // These two tasks return before the common stepping and play their animation straight from the
    // task.
    case komodo_task::idle_special: play_in_place("ORDER_KOMODO_DRAGON_IDLE_SP"); return;
    case komodo_task::look_around:
        if (!zoo() || komodo_in_deep_water(*this)) notify_task(0);
        else play_in_place("ORDER_KOMO_DRAGON_LOOK_AROUND", task_param());
        return;
    default: break;
    }
    if (!steps_process(s->first, s->last)) return;
    if (task.task == komodo_task::lie_down) {
        if (komodo_in_deep_water(*this)) notify_task(0);
        else play_in_place("UNIT_ORDER_KDRAGON_LIE", task_param());
        return;
    }
    const KomodoItemUse* use = komodo_item_use(task.task);
    if (!use) return;
    Item* it = nearest_usable_item(use->item_type, use->point);
    int16_t group = 0, index = 0;
    // The search returns only the item, so its point is looked up again before it is reserved. It
    // must be reserved before the order sends the animal there.
    if (!it || !find_interact_point(*it, &group, &index, use->point) || !reserve_interact_point(*it, group, index)) {
        notify_task(0);
        return;
    }
    // A refused order fails the step only if the queue is empty; while an order is still queued,
    // no failure is reported here.
    if (!order(use->order, static_cast<uint16_t>(it->x), static_cast<uint16_t>(it->y), it->id, task_param()) &&
        order_count == 0)
        notify_task(0);
}

void UKomodo::task_steps_finished(int16_t result) {
    const SpeciesTaskSteps* s = species_steps_of(task.task);
    if (!s) return;
    switch (task.task) {
    // Played without the common stepping, so its result ends the task directly.
    case komodo_task::idle_special: end_task(result); return;
    // Looking around ends well even when the animation was cut short.
    case komodo_task::look_around: end_task(1); return;
    default: steps_finished(s->first, s->last, result);
    }
}

namespace {

// The four tasks that reserve a point. Without an entry here the point would stay reserved after
// the task ended.
constexpr SpeciesTaskEnd komodo_ends[] = {
    {komodo_task::lie_on_sunbathing_rock, &animal_call<USpecies, &USpecies::end_release_points>},
    {komodo_task::lie_on_hollow_log, &animal_call<USpecies, &USpecies::end_release_points>},
    {komodo_task::lie_head_on_rock, &animal_call<USpecies, &USpecies::end_release_points>},
    {komodo_task::climb_on_rock, &animal_call<USpecies, &USpecies::end_release_points>},
};

void bind_komodo_tasks(bool bind) {
    // The range must span all the Komodo tasks, from the special idle to climbing on a rock, since
    // they share these operations.
    bind_species_steps(komodo_task::idle_special, komodo_task::climb_on_rock, species_step_operations<UKomodo>(),
                       komodo_ends, bind);
}

const SpeciesRow komodo_row{UKomodo::factory_id, &make_species<UKomodo>, &bind_komodo_tasks};

} // namespace
